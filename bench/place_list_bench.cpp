// The place list and the rename of a place against the bare engine, on the database imported from the
// generated GEDCOM file of 100,000 persons. Goals: the place list with its places grouped into a hierarchy
// opens in under 1 s (under Wine, as the program runs); renaming a place used by 10,000 rows commits in one
// transaction in under 2 s. Every answer is checked: a failure ends the run with a message instead of
// printing a figure for work not done.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "build_paths.h"

#ifdef VESTRADA_BENCH_TREE_VIEW
#include <windows.h>

#include <commctrl.h>

#include "records/ui/list_window.h"
#include "records/ui/place_list_window.h"
#include "ui_common/frame_globals.h"
#endif

#include "bench/index_walk.h"
#include "bench/bench_support.h"
#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/open_create.h"
#include "core/place_record.h"
#include "exchange/gedcom_import.h"
#include "exchange/import_data.h"
#include "exchange/import_log.h"
#include "exchange/wexmor_import.h"
#include "language/language_table.h"
#include "persons/place_usage.h"
#include "records/place_list.h"
#include "tests/support/gedcom_generate.h"

namespace {

namespace fs = std::filesystem;

constexpr int GeneratedPersons = 100'000;
constexpr int RenamedRows = 10'000;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "place_list_bench: %s\n", what.c_str());
    std::exit(1);
}

using bench::Best;
using bench::Seconds;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Imports the generated file into a new database at `path`, as the import wizard does.
void ImportGenerated(const std::string& path)
{
    const std::string folder = std::string(VESTRADA_TESTDATA) + "/gedcom/";
    const std::string royal = ReadFile(folder + "royal92.ged");
    const std::string presidents = ReadFile(folder + "pres2020.ged");
    if (royal.empty() || presidents.empty())
        Fail("test files not found in " + folder);
    const fs::path gedcom = fs::path(path).parent_path() / "generated.ged";
    const std::string text = bench::MakeLargeFile(royal, presidents, GeneratedPersons);
    std::ofstream(gedcom, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    std::unique_ptr<Database> database(CreateDatabase(path.c_str(), true));
    if (!database)
        Fail("cannot create " + path);
    ImportWizardData block;
    if (!InitImportWizardData(block, gedcom.string().c_str()))
        Fail("cannot prepare the import");
    ImportLog log;
    log.Create((fs::path(path).parent_path() / "import.log").string().c_str());
    block.log = &log;
    GedcomImport import(block);
    if (!import.Prepare() || import.Convert(nullptr, {}) != CONVERT_OK)
        Fail("the conversion failed");
    if (!ImportWexmorFile(*database, import.ConvertedBlock()))
        Fail("the import failed");
    log.Close();
    fs::remove(gedcom);
}

// The floor of the lists: the index walked with each row read, in one transaction; the rows met.
std::size_t WalkIndex(Database& database, std::int32_t column)
{
    const long count = bench::WalkIndexReadingRows(database.file, database.TableId(TablePlace2), column);
    if (count < 0)
        Fail("a place row of the index does not read");
    return static_cast<std::size_t>(count);
}

// Adds `count` rows of one place name (each owned by an event of its own) in one transaction; a row of it.
PlaceRow AddRowsNamed(Database& database, const char* name, int count)
{
    EngineTransaction transaction(database.file, TLV_READWRITE);
    PlaceRecord place(database);
    for (int i = 0; i < count; ++i) {
        place.SetId(0);
        place.Parse(name);
        place.row.eventId = tlvNewID(database.TableId(TableEvent2), database.file);
        if (place.row.eventId <= 0 || !place.SaveOrDelete())
            Fail("cannot write the rows of the renamed place");
    }
    if (transaction.End(true) != 0)
        Fail("cannot commit the rows of the renamed place");
    return place.row;
}

// Adds place rows of names of their own (each owned by an event of its own), a few thousand to a transaction,
// until the table holds `total` rows: a larger database than the generated one, for the reading's measures.
void AddRowsUpTo(Database& database, long total)
{
    long rows = static_cast<long>(WalkIndex(database, PlaceSortColumn));
    while (rows < total) {
        EngineTransaction transaction(database.file, TLV_READWRITE);
        PlaceRecord place(database);
        for (int i = 0; i < 5000 && rows < total; ++i, ++rows) {
            place.SetId(0);
            const std::string name = "Farm " + std::to_string(rows) + ", Benchshire, Benchland";
            place.Parse(name.c_str());
            place.row.eventId = tlvNewID(database.TableId(TableEvent2), database.file);
            if (place.row.eventId <= 0 || !place.SaveOrDelete())
                Fail("cannot add place row " + std::to_string(rows) + ": engine error " +
                     std::to_string(tlvGetLastError(database.file)));
        }
        if (transaction.End(true) != 0)
            Fail("cannot commit the place rows");
    }
}

// The rename's floor, the walk: the rows of the name found through the sort index and read.
std::size_t WalkNamed(Database& database, const PlaceRow& named)
{
    EngineTransaction transaction(database.file, TLV_READ);
    return PlaceRowsNamed(database, named).size();
}

// The rename's floor, the writes: the same rows given the other name by the engine alone (their texts made
// beforehand), in one transaction.
double RewriteBare(Database& database, const PlaceRow& from, const PlaceRow& to)
{
    std::vector<std::int32_t> ids;
    {
        EngineTransaction transaction(database.file, TLV_READ);
        ids = PlaceRowsNamed(database, from);
    }
    PlaceRecord texts(database);
    std::memcpy(texts.row.parts, to.parts, sizeof texts.row.parts);
    texts.ComputeSortTexts();
    return Seconds([&] {
        EngineTransaction transaction(database.file, TLV_READWRITE);
        const std::int32_t table = database.TableId(TablePlace2);
        PlaceRow row = {};
        for (std::int32_t id : ids) {
            if (tlvReadRecord(table, id, &row, database.file) != 0)
                Fail("a renamed row does not read");
            std::memcpy(row.parts, texts.row.parts, sizeof row.parts);
            std::memcpy(row.sortText, texts.row.sortText, sizeof row.sortText);
            std::memcpy(row.indexText, texts.row.indexText, sizeof row.indexText);
            if (tlvWriteRecord(table, id, &row, database.file) != 0)
                Fail("a bare rewrite failed");
        }
        if (transaction.End(true) != 0)
            Fail("the bare rewrite did not commit");
    });
}

#ifdef VESTRADA_BENCH_TREE_VIEW
// The hierarchy filled into a tree view by the place list's own code, from the list as the cache keeps it.
double FillTreeView(Database& database, std::size_t& items)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    HWND owner = CreateWindowExA(0, "STATIC", "bench", WS_OVERLAPPEDWINDOW, 0, 0, 400, 400, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    HWND tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, 0, 0, 380,
                                380, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
    const double seconds = Seconds([&] { FillPlaceTree(owner, tree, database); });
    items = static_cast<std::size_t>(SendMessageA(tree, TVM_GETCOUNT, 0, 0));
    DestroyWindow(owner);
    return seconds;
}

// The longest the program left a message waiting while the list was read in its reading dialog: the largest
// gap between two ticks of a timer of 10 ms, which is served only where the reading lets messages through.
struct WaitWatch {
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        const auto now = bench::Clock::now();
        longest = std::max(longest, std::chrono::duration<double>(now - last).count());
        last = now;
    }
    static inline bench::Clock::time_point last;
    static inline double longest = 0;
};

// The flat list read as the place list reads it, in the program's reading dialog: its time; in `longestWait` the
// longest a message waited meanwhile, and in `longestStep` the longest the reading went without telling its
// progress (which no answering of messages can shorten).
double ReadInDialog(Database& database, double& longestWait, double& longestStep)
{
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, WaitWatch::Tick);
    const auto start = bench::Clock::now();
    longestStep = 0;
    RunReadingDialog(nullptr, "PLACE_LIST_INIT", [&](const std::function<void(int)>& progress) {
        WaitWatch::last = bench::Clock::now();
        WaitWatch::longest = 0;
        auto told = bench::Clock::now();
        const std::function<void(int)> timed = [&](int percent) {
            longestStep = std::max(longestStep, bench::Seconds(told));
            progress(percent);
            told = bench::Clock::now();
        };
        if (!LoadPlaceList(database, PlaceListKind::Flat, timed))
            Fail("the flat list did not load in its dialog");
    });
    const double seconds = bench::Seconds(start);
    KillTimer(nullptr, timer);
    longestWait = WaitWatch::longest;
    return seconds;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<LanguageTable> language = LanguageTable::LoadFile(VESTRADA_ENGLISH);
    CurrentLanguageTable = language.get();
    std::string path = argc > 1 ? argv[1] : "";
    if (path.empty() || !fs::exists(path)) {
        const fs::path folder = fs::temp_directory_path() / "vestrada_place_list_bench";
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = (folder / "generated.vdb").string();
        const double imported = Seconds([&] { ImportGenerated(path); });
        std::printf("imported the generated file of %d persons in %.1f s into %s\n", GeneratedPersons, imported,
                    path.c_str());
    }
    // The runs below change the file: they work on a copy.
    const fs::path copy = fs::path(path).parent_path() / "place_list_bench_run.vdb";
    // A copy that a failed run left is replaced (copying over it fails under Wine).
    fs::remove(copy);
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    std::unique_ptr<Database> database(OpenDatabase(nullptr, copy.string().c_str(), nullptr));
    if (!database)
        Fail("cannot open " + copy.string());
    Database& db = *database;
    if (argc > 2)
        AddRowsUpTo(db, std::atol(argv[2]));

    std::size_t rows = 0;
    const double sortWalk = Best(3, [&] { rows = WalkIndex(db, PlaceSortColumn); });
    const double indexWalk = Best(3, [&] { WalkIndex(db, PlaceIndexColumn); });
    if (rows == 0)
        Fail("the database holds no places");
    std::size_t flatEntries = 0;
    const double flat = Best(3, [&] {
        db.Places().Clear();
        if (!LoadPlaceList(db, PlaceListKind::Flat, {}))
            Fail("the flat list did not load");
        flatEntries = CachedPlaceList(db, PlaceListKind::Flat).size();
    });
    std::size_t treeEntries = 0;
    std::size_t treeItems = 0;
    const double hierarchy = Best(3, [&] {
        db.Places().Clear();
        if (!LoadPlaceList(db, PlaceListKind::Hierarchy, {}))
            Fail("the hierarchy's list did not load");
        treeEntries = CachedPlaceList(db, PlaceListKind::Hierarchy).size();
        treeItems = BuildPlaceTree(CachedPlaceList(db, PlaceListKind::Hierarchy)).size();
    });
    if (flatEntries == 0 || treeItems < treeEntries)
        Fail("the lists hold no places");
    // The floors once more, now that everything ran: the engine's caches are as warm for them as for the lists.
    const double sortWalkFloor = std::min(sortWalk, Best(3, [&] { WalkIndex(db, PlaceSortColumn); }));
    const double indexWalkFloor = std::min(indexWalk, Best(3, [&] { WalkIndex(db, PlaceIndexColumn); }));

    std::printf("place rows                                 %8zu\n", rows);
    std::printf("floor: walk of the sort index               %8.1f ms\n", sortWalkFloor * 1000);
    std::printf("flat list read (%6zu places)              %8.1f ms   %.2f x floor\n", flatEntries, flat * 1000,
                flat / sortWalkFloor);
    std::printf("floor: walk of the index texts              %8.1f ms\n", indexWalkFloor * 1000);
    std::printf("hierarchy read and built (%6zu items)     %8.1f ms   %.2f x floor\n", treeItems, hierarchy * 1000,
                hierarchy / indexWalkFloor);
#ifdef VESTRADA_BENCH_TREE_VIEW
    AppInstance = GetModuleHandleA(nullptr);
    double longestWait = 1e30;
    double longestStep = 1e30;
    const double inDialog = Best(3, [&] {
        db.Places().Clear();
        double wait = 0;
        double step = 0;
        ReadInDialog(db, wait, step);
        longestWait = std::min(longestWait, wait);
        longestStep = std::min(longestStep, step);
        if (CachedPlaceList(db, PlaceListKind::Flat).size() != flatEntries)
            Fail("the list read in the dialog differs");
    });
    std::printf("flat list read in its reading dialog         %8.1f ms   %.2f x the bare read\n", inDialog * 1000,
                inDialog / flat);
    std::printf("  longest a message waited meanwhile         %8.1f ms\n", longestWait * 1000);
    std::printf("  longest between two tellings of progress   %8.1f ms\n", longestStep * 1000);
    std::size_t shown = 0;
    const double filled = Best(3, [&] { FillTreeView(db, shown); });
    if (shown != treeItems)
        Fail("the tree view holds " + std::to_string(shown) + " items, not " + std::to_string(treeItems));
    std::printf("hierarchy filled into the tree view          %8.1f ms\n", filled * 1000);
    std::printf("place list opened on the hierarchy           %8.1f ms   (goal: under 1000 ms)\n",
                (hierarchy + filled) * 1000);
#else
    std::printf("place list's hierarchy read and built         %8.1f ms   (the tree view is filled in the Windows "
                "build)\n",
                hierarchy * 1000);
#endif

    // The rename: a place of 10,000 rows among the others, renamed back and forth.
    const PlaceRow first = AddRowsNamed(db, "Benchtown, Benchshire, Benchland", RenamedRows);
    PlaceRecord other(db);
    other.Parse("Newtown, Benchshire, Benchland");
    other.ComputeSortTexts();
    std::size_t walked = 0;
    const double walk = Best(3, [&] { walked = WalkNamed(db, first); });
    if (walked != static_cast<std::size_t>(RenamedRows))
        Fail("the walk met " + std::to_string(walked) + " rows of the place");
    double rename = 1e30;
    for (int run = 0; run < 3; ++run) {
        const PlaceRow& from = run % 2 == 0 ? first : other.row;
        const PlaceRow& to = run % 2 == 0 ? other.row : first;
        int changed = 0;
        rename = std::min(rename, Seconds([&] { changed = RenamePlace(db, from, to.parts); }));
        if (changed != RenamedRows)
            Fail("the rename changed " + std::to_string(changed) + " rows");
    }
    // The rows carry the other name after an odd number of renames.
    const double bareThere = RewriteBare(db, other.row, first);
    const double bareBack = RewriteBare(db, first, other.row);
    const double bare = std::min(bareThere, bareBack);
    std::printf("floor: walk of the place's %d rows        %8.1f ms\n", RenamedRows, walk * 1000);
    std::printf("floor: the same rows rewritten, engine alone %8.1f ms\n", bare * 1000);
    std::printf("rename of a place of %d rows (commit)     %8.1f ms   %.2f x rewrite   (goal: under 2000 ms)\n",
                RenamedRows, rename * 1000, rename / bare);
    database.reset();
    fs::remove(copy);
    return 0;
}
