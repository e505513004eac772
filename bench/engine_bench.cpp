// Tolvane against SQLite on the same data: rows shaped like a person row (an indexed 40-byte text key, an
// indexed 32-bit key, 100 bytes of other fields). Both compare the text key with the platform's locale
// comparison (SQLite through a collation) and run with full durability; SQLite once with its rollback
// journal and once with its write-ahead log.
//
// Each engine runs in a process of its own (this program started again with --engine=NAME), so that the
// peak memory reported is the whole process's, measured alike for every engine. Every call's answer is
// checked: a failure ends the run with a message instead of printing a figure for work not done.
//
// After the table, Tolvane's own count of where the writes of its one-row commits go: blocks changed by kind
// (data, index node, page map, header...), the journal's entries and bytes, the bytes written to the file
// (only the changed 4 KB pieces of each block) and the syncs with the time spent in them.
#include "engine/database_file.h"
#include "engine/tolvane.h"
#include "platform/text_compare.h"
#include "bench/process_memory.h"
#include "bench/bench_support.h"
#include "bench/busy_load.h"

#ifdef VESTRADA_BENCH_SQLITE
#include <sqlite3.h>
#endif

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <random>
#include <string>
#include <vector>

namespace {

// Each row's name field is 40 bytes including its terminator; the longest generated name, a
// ten-letter surname, an eight-letter given name and eight digits, takes 29 characters, so
// snprintf never truncates.
constexpr int NameBytes = 40;
constexpr int OtherBytes = 100;
// With the default million rows, the batched run commits 1,000,000 / 50,000 = 20 transactions.
constexpr int BatchRows = 50000;
// Lookup ids are drawn with repetition, so the same row may be looked up more than once.
constexpr int LookupCount = 100000;

// The row is the record image both engines store: Tolvane writes it whole, and SQLite gets its
// three fields bound one by one.
struct PersonRow {
    char name[NameBytes];
    std::int32_t number;
    std::uint8_t other[OtherBytes];
};
// No padding is allowed, 144 bytes in all, so the memcmp read-backs in RunTolvane compare only
// field bytes, including the zeroed tail of the name past its terminator.
static_assert(sizeof(PersonRow) == NameBytes + 4 + OtherBytes);

// Some names carry bytes above 127, so the locale comparison sees more than plain ASCII. A literal
// is split in two wherever a hex escape would otherwise take in the letters that follow it.
const char* const Surnames[] = {"Andersson",
                                "Bauer",
                                "Castillo",
                                "Dubois",
                                "Eriksen",
                                "Fischer",
                                "Garc\xED"
                                "a",
                                "Hansen",
                                "Ivanova",
                                "Jensen",
                                "Kowalski",
                                "Larsen",
                                "M\xFCller",
                                "Nielsen",
                                "O'Brien",
                                "Petersen",
                                "Quist",
                                "Rossi",
                                "Schmidt",
                                "Tak\xE1"
                                "cs",
                                "Ulrich",
                                "Vald\xE9"
                                "s",
                                "Weber",
                                "Xavier",
                                "Young",
                                "Zimmermann"};
const char* const Givens[] = {"Anna",
                              "Bertil",
                              "Carl",
                              "Dagny",
                              "\xC9"
                              "mile",
                              "Frida",
                              "Gustav",
                              "Helga",
                              "Ingrid",
                              "Johan",
                              "Karin",
                              "Lars",
                              "Maria",
                              "Nils",
                              "Olga",
                              "Per",
                              "Ragnhild",
                              "Sven"};

// A cheap, well-mixed sequence from a seed (the rows are made on the fly for every engine alike).
class SplitMix {
public:
    // The same seed always gives the same sequence, which is how the parent and every child
    // process rebuild identical rows without passing them along.
    explicit SplitMix(std::uint64_t seed) : state_(seed) {}
    std::uint32_t operator()()
    {
        // Each call advances the state by a fixed step and mixes it with two xor-shift-multiply
        // rounds and a final xor-shift. Bits 16 to 47 of the result are returned.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
    }

private:
    std::uint64_t state_;
};

// The draws from the seed go in a fixed order: surname, given name, the eight-digit suffix, the
// number column, then 25 words filling the 100 other bytes. Reordering them would change every
// row, and with it the checksums.
PersonRow MakeRow(std::uint32_t seed)
{
    // The braces zero the whole row, so the bytes of the name past snprintf's terminator are
    // always zero. The read-back comparison relies on that.
    PersonRow row{};
    SplitMix random(seed);
    std::snprintf(row.name, sizeof row.name, "%s, %s %08u", Surnames[random() % std::size(Surnames)],
                  Givens[random() % std::size(Givens)], static_cast<unsigned>(random() % 100000000));
    // With 1,000,000 rows and 200,000 possible values, each number appears about five times, so
    // the integer index holds duplicates.
    row.number = static_cast<std::int32_t>(random() % 200000);
    for (int i = 0; i < OtherBytes; i += 4) {
        std::uint32_t bits = random();
        std::memcpy(row.other + i, &bits, 4);
    }
    return row;
}

using bench::Seconds;

// stderr is flushed before the exit code of 1 is sent, so the message appears and the parent's
// pclose sees a failure status.
[[noreturn]] void Stop(const std::string& what)
{
    std::fprintf(stderr, "engine_bench: %s\n", what.c_str());
    std::fflush(stderr);
    std::exit(1);
}

// The message gets " failed" appended. Use Stop directly for messages that already say what went
// wrong.
void Require(bool ok, const std::string& what)
{
    if (!ok)
        Stop(what + " failed");
}

// Bytes this process has handed to the system to write so far, or -1 when the system does not tell (Wine
// answers 0).
long long BytesWritten()
{
#ifdef _WIN32
    // GetProcessIoCounters sums the bytes of every write this process issued, whether to files or
    // elsewhere.
    IO_COUNTERS counters{};
    if (!GetProcessIoCounters(GetCurrentProcess(), &counters))
        return -1;
    return static_cast<long long>(counters.WriteTransferCount);
#else
    // The wchar: line counts the bytes passed to write calls, including any the page cache absorbs
    // before they reach the disk.
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "wchar:")
            return value;
    return -1;
#endif
}

// The defaults match main's defaults, but main always fills rows, memoryKb and commits from the
// command line and sets spillBatch afterwards.
struct Workload {
    int rows = 1000000;
    int memoryKb = 2048;
    int commits = 10000;
    int spillBatch = 0; // Tolvane's batch of early writes in blocks; 0 for the engine's own
    // The vector holds rows + commits entries: the first rows seeds make the bulk rows, and the
    // rest the one-row inserts.
    std::vector<std::uint32_t> seeds;  // row i (id i + 1) is MakeRow(seeds[i])
    std::vector<std::int32_t> lookups; // ids whose name is looked up
    std::vector<std::int32_t> updated; // ids rewritten with a new row
    std::vector<std::int32_t> deleted; // ids deleted
    std::vector<std::int32_t> touched; // ids rewritten one commit each, none of them deleted
};

// The generator has a fixed seed, so each child process calls this independently and still gets
// the same ids, lookups and row contents. Equal checksums across engines depend on that.
Workload MakeWorkload(int rows, int memoryKb, int commits)
{
    Workload w;
    w.rows = rows;
    w.memoryKb = memoryKb;
    w.commits = commits;
    // The mt19937 draws are consumed in a fixed order: seeds, then lookups, then the shuffle.
    // Inserting a draw anywhere shifts all that follow.
    std::mt19937 random(2024);
    for (int i = 0; i < rows + commits; ++i)
        w.seeds.push_back(static_cast<std::uint32_t>(random()));
    std::vector<std::int32_t> ids(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        ids[i] = i + 1;
    // Lookups are picked before the shuffle, from ids still in order, and may include ids that are
    // later updated or deleted. They run before either of those phases, though.
    for (int i = 0; i < LookupCount; ++i)
        w.lookups.push_back(ids[random() % ids.size()]);
    std::shuffle(ids.begin(), ids.end(), random);
    auto at = [&](std::size_t i) { return ids.begin() + static_cast<std::ptrdiff_t>(i); };
    // For 1,000,000 rows, tenth is 100,000: shuffled ids 0 to 99,999 are updated and ids 100,000
    // to 199,999 deleted. The one-row updates cycle through the remaining 800,000.
    std::size_t tenth = ids.size() / 10;
    w.updated.assign(at(0), at(tenth));
    w.deleted.assign(at(tenth), at(2 * tenth));
    for (int i = 0; i < commits; ++i)
        w.touched.push_back(ids[2 * tenth + static_cast<std::size_t>(i) % (ids.size() - 2 * tenth)]);
    return w;
}

// A row's replacement in the updates: the same id, another row.
PersonRow UpdatedRow(const Workload& w, std::int32_t id, std::uint32_t round)
{
    // XOR-ing the original seed with a multiple of the round gives the bulk update (round 1) and
    // the one-row updates (round 2) different rows. Round 0 would give back the original row.
    return MakeRow(w.seeds[id - 1] ^ (0x5A5A5A5Au * round));
}

// A timed line also notes what it ran beside: the page faults and processor seconds of its work and the machine's
// load average at its end, under the line's name with a prefix.
const char* const FaultsPrefix = "faults|";
// The lines these prefixes form are filtered by PrintTable on the prefix plus the timed line's
// name, so they must stay distinct from every plain line name.
const char* const ProcessorPrefix = "cpu|";
const char* const LoadPrefix = "load|";
const char* const WrittenPrefix = "written|";

// The figures of one engine, in the order of the table; a name the engine does not run is left out.
struct Figures {
    // A vector rather than a map keeps lines in the order they were added. The child prints them
    // in that order, and the parent takes its row order from it.
    std::vector<std::pair<std::string, double>> lines;
    // The checksum adds up values read back in every read phase. Since the same rows are read,
    // engines that did the same work report the same sum.
    long long checksum = 0;
    void Add(const std::string& name, double value) { lines.emplace_back(name, value); }
    // Runs the work of a line: its seconds, and the figures it ran beside.
    double Time(const std::string& name, const std::function<void()>& work)
    {
        // Page faults, processor time and written bytes are sampled before and after, so each side
        // figure is the difference over this work alone.
        long long faults = bench::PageFaults();
        double processor = bench::ProcessorSeconds();
        long long written = BytesWritten();
        double seconds = Seconds(work);
        // The time goes in before its side figures, so within the child's output each timed line
        // comes first and its prefixed companions follow.
        Add(name, seconds);
        long long writtenAfter = BytesWritten();
        // The later reading must be positive, not merely non-negative, because under Wine the
        // counter answers 0 and the difference would otherwise claim no writes.
        if (written >= 0 && writtenAfter > 0)
            Add(WrittenPrefix + name, static_cast<double>(writtenAfter - written) / 1048576.0);
        if (faults >= 0)
            Add(FaultsPrefix + name, static_cast<double>(bench::PageFaults() - faults));
        if (processor >= 0)
            Add(ProcessorPrefix + name, bench::ProcessorSeconds() - processor);
        Add(LoadPrefix + name, bench::LoadAverage());
        return seconds;
    }
};

// The parent finds each figure by exact name through its order list, so these strings are the keys
// linking child output to table rows.
const char* const LineBulk = "bulk insert, one transaction";
const char* const LineLookups = "100,000 lookups by text key";
const char* const LineWalk = "walk of the text index in order";
const char* const LineReadAll = "read every record by id";
const char* const LineUpdate = "update 10%, one transaction";
const char* const LineDelete = "delete 10%, one transaction";
const char* const LineOneInsert = "inserts, one commit each";
const char* const LineOneUpdate = "updates, one commit each";
const char* const LineBatched = "batched insert, commit per 50,000";
const char* const LinePerCommit = "KB written per one-row commit";
const char* const LinePeak = "peak memory, all resident (KB)";
const char* const LinePeakPrivate = "peak memory, private (KB)";
const char* const LineSize = "file size (MB)";
// Lines of Tolvane's own, on where the writes of its one-row commits go: printed after the table.
const char* const WritesPrefix = "writes|";

// Where the time of a run of work went, per unit (a commit in ms, a row in microseconds), from the engine's
// statistics before and after and the run's own seconds: starting transactions, the operations themselves
// (what is left), the early writes of changed blocks and the ends of transactions; within those two, comparing
// with the file, writing the journal, writing the file, the syncs and the rest (closing the files, letting
// blocks go); then the cache's misses, the index nodes read and the blocks written early.
void AddTimes(Figures& f, const std::string& phase, const tolvane::WriteStatistics& before,
              const tolvane::WriteStatistics& after, double seconds, double units, bool perCommit)
{
    using Stats = tolvane::WriteStatistics;
    // Per commit, seconds times 1e3 over commits gives milliseconds: 20 s over 10,000 commits is 2
    // ms. Per row, 1e6 over rows gives microseconds: 5 s over 1,000,000 rows is 5 us.
    const double scale = (perCommit ? 1e3 : 1e6) / units;
    const std::string unit = perCommit ? "ms " : "us ";
    auto add = [&](const std::string& what, double total) { f.Add(WritesPrefix + phase + ": " + what, total); };
    // Pointers to members let one lambda take the difference of any timing field of the two
    // statistics snapshots.
    auto delta = [&](double Stats::*figure) { return after.*figure - before.*figure; };
    auto count = [&](std::int64_t Stats::*figure) { return static_cast<double>(after.*figure - before.*figure) / units; };
    // Sync time joins the journal's flushes and the database file's, so the "in syncs" line covers
    // both files.
    double syncs = after.journal.flushSeconds - before.journal.flushSeconds + delta(&Stats::databaseFlushSeconds);
    double start = delta(&Stats::startSeconds);
    double end = delta(&Stats::endSeconds);
    double spills = delta(&Stats::spillSeconds);
    double compare = delta(&Stats::compareSeconds);
    double journal = delta(&Stats::journalWriteSeconds);
    double written = delta(&Stats::databaseWriteSeconds);
    add(unit + "in all", seconds * scale);
    add(unit + "  starting transactions", start * scale);
    // The operations get no counter of their own: they are whatever is left of the run's seconds
    // after starting, early writes and ending transactions.
    add(unit + "  the operations", (seconds - start - spills - end) * scale);
    add(unit + "  early writes", spills * scale);
    add(unit + "  ending transactions", end * scale);
    add(unit + "    of these two: comparing with the file", compare * scale);
    add(unit + "    writing the journal", journal * scale);
    add(unit + "    writing the file", written * scale);
    add(unit + "    in syncs", syncs * scale);
    // The remainder of early writes plus transaction ends is what comparing, journaling, writing
    // and syncing leave over. It can only be as exact as those counters.
    add(unit + "    the rest", (spills + end - compare - journal - written - syncs) * scale);
    add(unit + "outside the syncs", (seconds - syncs) * scale);
    add("blocks read from the file", count(&Stats::blocksRead));
    add("blocks read in place", count(&Stats::blocksInPlace));
    add("index nodes read", count(&Stats::nodeReads));
    // Per-commit callers skip these counts, because AddWritesPerCommit reports its own per-commit
    // breakdown of blocks and syncs.
    if (!perCommit) {
        add("early writes", count(&Stats::spills));
        add("blocks written early", count(&Stats::spilledBlocks));
        add("changed blocks parked in lines", count(&Stats::parkedBlocks));
        for (int k = 0; k < Stats::Kinds; ++k) {
            double parked = static_cast<double>(after.parked[k] - before.parked[k]) / units;
            // Only kinds with parked blocks in the run are printed, keeping the list to kinds that
            // occurred.
            if (parked > 0)
                add(std::string("  of them ") + tolvane::BlockKindName(static_cast<tolvane::BlockKind>(k)) + " blocks",
                    parked);
        }
        add("nodes and records changed as parked lines", count(&Stats::changesParked));
        add("reads under parked lines", count(&Stats::readsUnderLines));
        // Sync counts are totals for the run, not divided by units, unlike the counts above.
        add("syncs of the journal, in all", static_cast<double>(after.journal.fileFlushes - before.journal.fileFlushes));
        add("syncs of the database file, in all", static_cast<double>(after.databaseFlushes - before.databaseFlushes));
    }
}

// The writes of a run of one-row commits, per commit, from the engine's statistics before and after.
void AddWritesPerCommit(Figures& f, const std::string& phase, const tolvane::WriteStatistics& before,
                        const tolvane::WriteStatistics& after, int commits, double seconds)
{
    // Zero commits would divide by zero in the per-commit averages, so nothing is added.
    if (commits <= 0)
        return;
    const double n = commits;
    auto add = [&](const std::string& what, double total) { f.Add(WritesPrefix + phase + ": " + what, total / n); };
    // The timing breakdown comes first, so the per-commit lines of a phase appear after its time
    // lines in the child's output.
    AddTimes(f, phase, before, after, seconds, n, true);
    double changed = 0;
    double journaled = 0;
    for (int k = 0; k < tolvane::WriteStatistics::Kinds; ++k) {
        changed += static_cast<double>(after.changed[k] - before.changed[k]);
        journaled += static_cast<double>(after.journaled[k] - before.journaled[k]);
    }
    add("blocks changed", changed);
    for (int k = 0; k < tolvane::WriteStatistics::Kinds; ++k) {
        double blocks = static_cast<double>(after.changed[k] - before.changed[k]);
        double pieces = static_cast<double>(after.pieces[k] - before.pieces[k]);
        // Kinds with no changed blocks are skipped. The pieces line converts 4 KB write pieces to
        // KB: 3 pieces of 4096 bytes give 12 KB.
        if (blocks == 0)
            continue;
        std::string kind = tolvane::BlockKindName(static_cast<tolvane::BlockKind>(k));
        add("  " + kind + " blocks changed", blocks);
        add("  " + kind + " KB written to the file", pieces * tolvane::WritePiece / 1024.0);
    }
    // Both fields are cumulative totals whose difference is divided by the commit count inside
    // add.
    add("blocks flagged changed but unchanged", static_cast<double>(after.unchanged - before.unchanged));
    add("journal entries (4 KB pieces)", journaled);
    add("KB written to the journal", static_cast<double>(after.journal.bytes - before.journal.bytes) / 1024.0);
    add("KB written to the database file", static_cast<double>(after.databaseBytes - before.databaseBytes) / 1024.0);
    add("syncs of the journal", static_cast<double>(after.journal.fileFlushes - before.journal.fileFlushes));
    add("syncs of the folder", static_cast<double>(after.journal.folderFlushes - before.journal.folderFlushes));
    add("syncs of the database file", static_cast<double>(after.databaseFlushes - before.databaseFlushes));
    add("ms in syncs", 1000.0 * (after.journal.flushSeconds - before.journal.flushSeconds +
                                 after.databaseFlushSeconds - before.databaseFlushSeconds));
}

// ---- Tolvane ----

class Tolvane {
public:
    // The constructor creates the file, applies the cache budget and spill batch, then adds the
    // PERSON table inside its own read-write transaction. A table number of zero or less stops the
    // run.
    Tolvane(const std::string& path, int memoryKb, int spillBatch)
    {
        db_ = tlvCreateDatabaseEx(path.c_str(), 0);
        Require(db_ != nullptr, "tlvCreateDatabaseEx " + path);
        tlvSetMemory(memoryKb, db_);
        tlvSetSpillBatch(spillBatch, db_);
        ColumnDefinition columns[] = {
            {TLV_TEXT, 0, NameBytes, 1, 0}, {TLV_INT32, 0, 1, 1, 0}, {TLV_BYTE, 0, OtherBytes, 0, 0}};
        TableDefinition definition{"PERSON", columns, 3, 0};
        Begin(TLV_READWRITE);
        table_ = tlvAddTable(&definition, db_);
        Require(table_ > 0, "tlvAddTable");
        Commit("tlvAddTable");
    }
    // Copies are deleted because each object closes its handle once, in this destructor.
    ~Tolvane() { tlvCloseDatabase(db_); }
    Tolvane(const Tolvane&) = delete;
    Tolvane& operator=(const Tolvane&) = delete;

    // The dereference hands out the raw handle for the tlv calls and for Statistics, while
    // ownership stays here.
    DatabaseFile* operator*() const { return db_; }
    std::int32_t Table() const { return table_; }
    void Begin(std::uint32_t access) { Check(tlvStartTransaction(access, db_), "tlvStartTransaction"); }
    void Commit(const char* what) { Check(tlvEndTransaction(1, db_), std::string("commit after ") + what); }
    // Any nonzero code ends the process. The engine's last error is added to the message, since
    // the returned code alone may not say which step failed.
    void Check(std::int32_t code, const std::string& what)
    {
        if (code != 0)
            Stop(what + " failed with error " + std::to_string(code) + " (last error " +
                 std::to_string(tlvGetLastError(db_)) + ")");
    }
    std::int32_t Insert(const PersonRow& row)
    {
        // A non-positive id stops the run through Check(-1), which also reports the engine's last
        // error.
        std::int32_t id = tlvNewID(table_, db_);
        if (id <= 0)
            Check(-1, "tlvNewID");
        Check(tlvWriteRecord(table_, id, &row, db_), "tlvWriteRecord of a new row");
        return id;
    }

private:
    DatabaseFile* db_ = nullptr;
    std::int32_t table_ = 0;
};

// Equality is judged with the same locale comparison the index uses, so a row the index finds for
// a name counts as a match.
bool SameName(const char* a, const char* b)
{
    return platform::CompareLocaleText(a, b) == 0;
}

// All checks happen inside the timed work or right after it. A wrong answer ends the run instead
// of producing a figure.
Figures RunTolvane(const Workload& w, const std::string& path)
{
    Figures f;
    {
        // The inner scope closes the database before the file size is read and the file removed,
        // so the size reflects a closed file.
        Tolvane db(path, w.memoryKb, w.spillBatch);
        const std::int32_t table = db.Table();
        tolvane::WriteStatistics beforeBulk = (*db)->Statistics();
        double bulkSeconds = f.Time(LineBulk, [&] {
                  db.Begin(TLV_READWRITE);
                  for (int i = 0; i < w.rows; ++i)
                      db.Insert(MakeRow(w.seeds[i]));
                  db.Commit("the bulk insert");
              });
        // Statistics are taken after the timed work finishes, so the bulk breakdown covers exactly
        // the transaction that was timed.
        AddTimes(f, "bulk insert, a row", beforeBulk, (*db)->Statistics(), bulkSeconds, w.rows, false);
        // The depth that a row's search and insert climb: the heights of both index trees.
        db.Begin(TLV_READ);
        // Columns 1 and 2 are the text and integer columns. Their heights are read in a read
        // transaction of their own, outside any timed line.
        for (int column : {1, 2})
            f.Add(WritesPrefix + std::string("bulk insert: height of the index of column ") + std::to_string(column),
                  (*db)->IndexHeight(table, column));
        db.Commit("reading the index heights");
        f.Time(LineLookups, [&] {
                  db.Begin(TLV_READ);
                  for (std::int32_t id : w.lookups) {
                      PersonRow wanted = MakeRow(w.seeds[id - 1]);
                      PersonRow row;
                      // The search goes through column 1, the text index, using the name rebuilt
                      // from the lookup id's seed. A result of zero or less means nothing was
                      // found.
                      std::int32_t found = tlvFindNextRecord(0, table, 1, wanted.name, *db);
                      Require(found > 0, std::string("tlvFindNextRecord of ") + wanted.name);
                      db.Check(tlvReadRecord(table, found, &row, *db), "tlvReadRecord of a row found");
                      Require(SameName(row.name, wanted.name), std::string("the row found for ") + wanted.name);
                      f.checksum += row.number;
                  }
                  db.Commit("the lookups");
              });
        f.Time(LineWalk, [&] {
                  db.Begin(TLV_READ);
                  PersonRow row;
                  PersonRow previous{};
                  int count = 0;
                  // A next id of 0 ends the walk and a negative one is an error. Each name must
                  // not sort before the previous one, and every one of the rows must be seen,
                  // since updates and deletes come later.
                  for (std::int32_t id = tlvGetFirstRecord(table, 1, *db); id != 0;
                       id = tlvGetNextRecord(table, 1, id, 1, *db)) {
                      Require(id > 0, "tlvGetNextRecord");
                      db.Check(tlvReadRecord(table, id, &row, *db), "tlvReadRecord in the walk");
                      Require(count == 0 || platform::CompareLocaleText(previous.name, row.name) <= 0,
                              "the order of the walk");
                      previous = row;
                      f.checksum += static_cast<unsigned char>(row.name[0]);
                      ++count;
                  }
                  Require(count == w.rows, "the walk (" + std::to_string(count) + " rows seen)");
                  db.Commit("the walk");
              });
        f.Time(LineReadAll, [&] {
                  db.Begin(TLV_READ);
                  PersonRow row;
                  Require(tlvNumberOfRecords(table, *db) == w.rows, "tlvNumberOfRecords");
                  // Reading ids 1 through rows assumes the bulk insert on a fresh table issued
                  // exactly those ids in order, as the workload's id-to-seed mapping does.
                  for (std::int32_t id = 1; id <= w.rows; ++id) {
                      db.Check(tlvReadRecord(table, id, &row, *db), "tlvReadRecord by id");
                      f.checksum += row.number;
                  }
                  db.Commit("the reads");
              });
        // A snapshot before the timed update gives AddTimes the engine's counters for this one
        // transaction.
        tolvane::WriteStatistics beforeUpdate = (*db)->Statistics();
        double updateTenthSeconds = f.Time(LineUpdate, [&] {
                  db.Begin(TLV_READWRITE);
                  for (std::int32_t id : w.updated) {
                      PersonRow row = UpdatedRow(w, id, 1);
                      db.Check(tlvWriteRecord(table, id, &row, *db), "tlvWriteRecord of an update");
                  }
                  db.Commit("the updates");
              });
        AddTimes(f, "update 10%, a row", beforeUpdate, (*db)->Statistics(), updateTenthSeconds,
                 static_cast<double>(w.updated.size()), false);
        f.Time(LineDelete, [&] {
                  db.Begin(TLV_READWRITE);
                  for (std::int32_t id : w.deleted)
                      db.Check(tlvDeleteRecord(table, id, *db), "tlvDeleteRecord");
                  db.Commit("the deletes");
              });
        // One byte counter spans both one-row phases, so the KB-per-commit figure below divides by
        // twice the commit count.
        long long writtenBefore = BytesWritten();
        // Tolvane chooses the ids of new rows, which may reuse deleted ones. The map records each
        // id's seed index so the read-back can rebuild the expected row.
        std::map<std::int32_t, int> issued; // the id of each one-row insert, and its row
        tolvane::WriteStatistics beforeInserts = (*db)->Statistics();
        // The line's name includes the commit count, as does the entry main puts in its order
        // list. Both must build the same string.
        double insertSeconds = f.Time(std::to_string(w.commits) + " " + LineOneInsert, [&] {
                  for (int i = 0; i < w.commits; ++i) {
                      db.Begin(TLV_READWRITE);
                      issued[db.Insert(MakeRow(w.seeds[w.rows + i]))] = w.rows + i;
                      db.Commit("a one-row insert");
                  }
              });
        tolvane::WriteStatistics beforeUpdates = (*db)->Statistics();
        double updateSeconds = f.Time(std::to_string(w.commits) + " " + LineOneUpdate, [&] {
                  for (std::size_t i = 0; i < w.touched.size(); ++i) {
                      db.Begin(TLV_READWRITE);
                      PersonRow row = UpdatedRow(w, w.touched[i], 2);
                      db.Check(tlvWriteRecord(table, w.touched[i], &row, *db), "tlvWriteRecord of a one-row update");
                      db.Commit("a one-row update");
                  }
              });
        long long writtenAfter = BytesWritten();
        if (writtenBefore >= 0 && writtenAfter > writtenBefore && w.commits > 0)
            f.Add(LinePerCommit, static_cast<double>(writtenAfter - writtenBefore) / 1024.0 / (2.0 * w.commits));
        tolvane::WriteStatistics afterUpdates = (*db)->Statistics();
        // The insert phase is measured between its own snapshot and the one taken before the
        // updates, so the two phases' counters do not overlap.
        AddWritesPerCommit(f, "one-row insert", beforeInserts, beforeUpdates, w.commits, insertSeconds);
        AddWritesPerCommit(f, "one-row update", beforeUpdates, afterUpdates, w.commits, updateSeconds);
        // What is left is what was committed: the deleted rows are gone (unless their ids were issued again),
        // the rest answer as written last.
        db.Begin(TLV_READ);
        PersonRow row;
        // A repeated id would collapse to one entry in the map, so a size below the commit count
        // means an id was issued twice.
        Require(issued.size() == static_cast<std::size_t>(w.commits), "issuing a new id for every insert");
        for (const auto& [id, seed] : issued) {
            PersonRow wanted = MakeRow(w.seeds[seed]);
            db.Check(tlvReadRecord(table, id, &row, *db), "tlvReadRecord of a one-row insert");
            Require(std::memcmp(&row, &wanted, sizeof row) == 0, "a one-row insert read back");
        }
        // A nonzero result from tlvReadRecord is what proves a deleted id is gone, unless a
        // one-row insert was given that id again. Only the first 1000 are checked.
        for (std::size_t i = 0; i < 1000 && i < w.deleted.size(); ++i)
            Require(issued.count(w.deleted[i]) || tlvReadRecord(table, w.deleted[i], &row, *db) != 0,
                    "a deleted row is still there: the delete");
        // Touched ids are never deleted or part of the bulk update, so each must now hold exactly
        // its round-2 row.
        for (std::size_t i = 0; i < 1000 && i < w.touched.size(); ++i) {
            PersonRow wanted = UpdatedRow(w, w.touched[i], 2);
            db.Check(tlvReadRecord(table, w.touched[i], &row, *db), "tlvReadRecord after the updates");
            Require(std::memcmp(&row, &wanted, sizeof row) == 0, "a one-row update read back");
        }
        db.Commit("the read-back");
    }
    f.Add(LineSize, static_cast<double>(std::filesystem::file_size(path)) / 1048576.0);
    // The file is removed so the batched run below creates a new database instead of opening the
    // old one.
    std::filesystem::remove(path);
    tolvane::WriteStatistics beforeBatches;
    tolvane::WriteStatistics afterBatches;
    // Creating the database falls inside the timed work, and the object is destroyed before the
    // lambda returns, so closing is timed too. Statistics are captured before it goes out of
    // scope.
    double batchedSeconds = f.Time(LineBatched, [&] {
              Tolvane db(path, w.memoryKb, w.spillBatch);
              beforeBatches = (*db)->Statistics();
              for (int first = 0; first < w.rows; first += BatchRows) {
                  db.Begin(TLV_READWRITE);
                  for (int i = first; i < w.rows && i < first + BatchRows; ++i)
                      db.Insert(MakeRow(w.seeds[i]));
                  db.Commit("a batch of inserts");
              }
              afterBatches = (*db)->Statistics();
              db.Begin(TLV_READ);
              Require(tlvNumberOfRecords(db.Table(), *db) == w.rows, "tlvNumberOfRecords after the batches");
              db.Commit("the count");
          });
    AddTimes(f, "batched insert, a row", beforeBatches, afterBatches, batchedSeconds, w.rows, false);
    std::filesystem::remove(path);
    return f;
}

// ---- SQLite ----

#ifdef VESTRADA_BENCH_SQLITE

int LocaleCollation(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    // SQLite passes lengths without terminators, so the bytes are wrapped in string_views. The
    // comparison's sign is returned as is.
    return platform::CompareLocaleText(
        std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(lengthA)),
        std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lengthB)));
}

class Statement {
public:
    // A failed prepare stops the run with the SQL text itself as the message.
    Statement(sqlite3* db, const char* sql) : db_(db)
    {
        Require(sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) == SQLITE_OK, sql);
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* operator*() const { return statement_; }
    // True for a row, false when done; anything else ends the run.
    bool Step()
    {
        int code = sqlite3_step(statement_);
        if (code != SQLITE_ROW && code != SQLITE_DONE)
            Stop(std::string("sqlite3_step: ") + sqlite3_errmsg(db_));
        return code == SQLITE_ROW;
    }
    // Runs a statement that changes one row.
    void ChangeOne(const char* what)
    {
        // A statement that changes one row must finish without returning a row and report exactly
        // one change. Resetting lets the same prepared statement be bound and stepped again.
        Require(!Step() && sqlite3_changes(db_) == 1, what);
        Reset();
    }
    void Reset() { sqlite3_reset(statement_); }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

void Exec(sqlite3* db, const std::string& sql)
{
    // When SQLite gives no message text, "failed" stands in its place.
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
        Stop(sql + ": " + (message ? message : "failed"));
}

void BindRow(sqlite3_stmt* s, int first, const PersonRow& row)
{
    sqlite3_bind_text(s, first, row.name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(s, first + 1, row.number);
    sqlite3_bind_blob(s, first + 2, row.other, OtherBytes, SQLITE_TRANSIENT);
}

// Any old file is removed first, so every open starts empty. The negative cache_size sets the
// budget in KB rather than pages, and FULL synchronous matches Tolvane's full durability.
sqlite3* OpenSqlite(const std::string& path, int memoryKb, bool wal)
{
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    Require(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "sqlite3_open");
    Require(sqlite3_create_collation(db, "VLOCALE", SQLITE_UTF8, nullptr, LocaleCollation) == SQLITE_OK, "collation");
    Exec(db, "PRAGMA cache_size = -" + std::to_string(memoryKb));
    Exec(db, wal ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE");
    Exec(db, "PRAGMA synchronous = FULL");
    // The collation on the name column makes both the person_name index and ORDER BY name use the
    // locale comparison registered above.
    Exec(db, "CREATE TABLE person(id INTEGER PRIMARY KEY, name TEXT COLLATE VLOCALE, number INTEGER, other BLOB)");
    Exec(db, "CREATE INDEX person_name ON person(name)");
    Exec(db, "CREATE INDEX person_number ON person(number)");
    return db;
}

// Explicit ids i + 1 give SQLite the same id-to-seed mapping as Tolvane, so the lookups and reads
// by id find the same rows.
void InsertRows(sqlite3* db, const Workload& w, int first, int end)
{
    Statement insert(db, "INSERT INTO person(id, name, number, other) VALUES (?, ?, ?, ?)");
    for (int i = first; i < end; ++i) {
        sqlite3_bind_int(*insert, 1, i + 1);
        BindRow(*insert, 2, MakeRow(w.seeds[i]));
        insert.ChangeOne("insert");
    }
}

Figures RunSqlite(const Workload& w, const std::string& path, bool wal)
{
    Figures f;
    sqlite3* db = OpenSqlite(path, w.memoryKb, wal);
    f.Time(LineBulk, [&] {
              Exec(db, "BEGIN");
              InsertRows(db, w, 0, w.rows);
              Exec(db, "COMMIT");
          });
    f.Time(LineLookups, [&] {
              Exec(db, "BEGIN");
              Statement select(db, "SELECT id, name, number, other FROM person WHERE name = ? LIMIT 1");
              for (std::int32_t id : w.lookups) {
                  PersonRow wanted = MakeRow(w.seeds[id - 1]);
                  // SQLITE_STATIC is enough here, because `wanted` lives until after the step and
                  // reset of this iteration.
                  sqlite3_bind_text(*select, 1, wanted.name, -1, SQLITE_STATIC);
                  Require(select.Step(), std::string("the lookup of ") + wanted.name);
                  // Column 2 of the result is number, the same field Tolvane adds to its checksum.
                  f.checksum += sqlite3_column_int(*select, 2);
                  select.Reset();
              }
              Exec(db, "COMMIT");
          });
    f.Time(LineWalk, [&] {
              Exec(db, "BEGIN");
              Statement walk(db, "SELECT id, name, number, other FROM person ORDER BY name");
              int count = 0;
              while (walk.Step()) {
                  // Adding the first byte of each name mirrors Tolvane's walk checksum. Both read
                  // it as unsigned: sqlite3_column_text returns unsigned chars.
                  f.checksum += sqlite3_column_text(*walk, 1)[0];
                  ++count;
              }
              Require(count == w.rows, "the walk (" + std::to_string(count) + " rows seen)");
              Exec(db, "COMMIT");
          });
    f.Time(LineReadAll, [&] {
              Exec(db, "BEGIN");
              Statement read(db, "SELECT id, name, number, other FROM person WHERE id = ?");
              for (int id = 1; id <= w.rows; ++id) {
                  sqlite3_bind_int(*read, 1, id);
                  Require(read.Step(), "the read by id");
                  f.checksum += sqlite3_column_int(*read, 2);
                  read.Reset();
              }
              Exec(db, "COMMIT");
          });
    {
        // The update statement is prepared once, outside the timing, and shared by the 10% update
        // and the one-row updates. Every use rebinds all four parameters.
        Statement update(db, "UPDATE person SET name = ?, number = ?, other = ? WHERE id = ?");
        f.Time(LineUpdate, [&] {
                  Exec(db, "BEGIN");
                  for (std::int32_t id : w.updated) {
                      BindRow(*update, 1, UpdatedRow(w, id, 1));
                      sqlite3_bind_int(*update, 4, id);
                      update.ChangeOne("update");
                  }
                  Exec(db, "COMMIT");
              });
        f.Time(LineDelete, [&] {
                  Exec(db, "BEGIN");
                  Statement erase(db, "DELETE FROM person WHERE id = ?");
                  for (std::int32_t id : w.deleted) {
                      sqlite3_bind_int(*erase, 1, id);
                      erase.ChangeOne("delete");
                  }
                  Exec(db, "COMMIT");
              });
        long long writtenBefore = BytesWritten();
        f.Time(std::to_string(w.commits) + " " + LineOneInsert, [&] {
                  // Without an id, SQLite assigns the rowid itself, just as Tolvane issues its own
                  // ids for these inserts.
                  Statement insert(db, "INSERT INTO person(name, number, other) VALUES (?, ?, ?)");
                  for (int i = 0; i < w.commits; ++i) {
                      BindRow(*insert, 1, MakeRow(w.seeds[w.rows + i]));
                      insert.ChangeOne("a one-row insert"); // a statement outside BEGIN commits by itself
                  }
              });
        f.Time(std::to_string(w.commits) + " " + LineOneUpdate, [&] {
                  for (std::int32_t id : w.touched) {
                      BindRow(*update, 1, UpdatedRow(w, id, 2));
                      sqlite3_bind_int(*update, 4, id);
                      update.ChangeOne("a one-row update");
                  }
              });
        long long writtenAfter = BytesWritten();
        if (writtenBefore >= 0 && writtenAfter > writtenBefore && w.commits > 0)
            f.Add(LinePerCommit, static_cast<double>(writtenAfter - writtenBefore) / 1024.0 / (2.0 * w.commits));
    }
    // The connection is closed before the file size is read.
    Require(sqlite3_close(db) == SQLITE_OK, "sqlite3_close");
    f.Add(LineSize, static_cast<double>(std::filesystem::file_size(path)) / 1048576.0);
    f.Time(LineBatched, [&] {
              // OpenSqlite removes the old file first, so the batched run starts on an empty
              // database like Tolvane's.
              sqlite3* batched = OpenSqlite(path, w.memoryKb, wal);
              for (int first = 0; first < w.rows; first += BatchRows) {
                  Exec(batched, "BEGIN");
                  InsertRows(batched, w, first, std::min(w.rows, first + BatchRows));
                  Exec(batched, "COMMIT");
              }
              Require(sqlite3_close(batched) == SQLITE_OK, "sqlite3_close");
          });
    std::filesystem::remove(path);
    // The -wal and -shm files are removed along with the database, in case the WAL mode left them
    // beside it.
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    return f;
}

#endif

// Which build ran, and where: the figures of a 32-bit and a 64-bit Windows build, or of Wine and Windows,
// are not the same. And which SQLite, so that the native and the Windows run are seen to measure one version.
std::string BuildName()
{
    // The pointer size in bytes times 8 gives 32 or 64.
    std::string bits = std::to_string(8 * sizeof(void*)) + "-bit";
#ifdef _WIN32
    using WineVersion = const char*(__cdecl*)();
    // Only Wine's ntdll exports wine_get_version, so finding it tells Wine apart from Windows.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    auto wine = ntdll ? reinterpret_cast<WineVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")))
                      : nullptr;
    std::string name = bits + " Windows build, " + (wine ? std::string("under Wine ") + wine() : std::string("on Windows"));
#else
    std::string name = bits + " native build";
#endif
#ifdef VESTRADA_BENCH_SQLITE
    name += std::string(", SQLite ") + sqlite3_libversion();
#endif
    return name;
}

// The name is what a child process gets after --engine= and what --only matches. The title heads
// the table column.
struct Engine {
    const char* name;
    const char* title;
};

// Tolvane comes first. The table's ratio columns, the medians[0] lookups and the Tolvane-only
// breakdown in main all assume index 0 is Tolvane whenever it is selected.
const Engine Engines[] = {
    {"tolvane", "Tolvane"},
#ifdef VESTRADA_BENCH_SQLITE
    {"sqlite", "SQLite journal"},
    {"sqlite-wal", "SQLite WAL"},
#endif
};

// One engine's run, in this process: its figures on standard output, one "name<TAB>value" a line.
int RunOne(const std::string& engine, const Workload& w, const std::filesystem::path& folder)
{
    // The meter is created before any work, so the peak covers the whole run of the engine in this
    // process.
    bench::PeakMemoryMeter meter;
    Figures f;
    if (engine == "tolvane")
        f = RunTolvane(w, (folder / "bench.vdb").string());
#ifdef VESTRADA_BENCH_SQLITE
    else if (engine == "sqlite" || engine == "sqlite-wal")
        f = RunSqlite(w, (folder / (engine + ".sqlite")).string(), engine == "sqlite-wal");
#endif
    else
        Stop("no engine " + engine);
    const bench::PeakMemory peak = meter.Peak();
    f.Add(LinePeak, static_cast<double>(peak.residentKb));
    if (peak.privateKb >= 0)
        f.Add(LinePeakPrivate, static_cast<double>(peak.privateKb));
    // Each line is "name<TAB>value". The checksum is printed last, on a line of its own, because
    // the parent reads it apart from the figures.
    for (const auto& [name, value] : f.lines)
        std::printf("%s\t%.6g\n", name.c_str(), value);
    std::printf("checksum\t%lld\n", f.checksum);
    return 0;
}

// Runs this program again for one engine and reads its figures back.
// The names of the lines given in `order`, as they came.
std::map<std::string, double> RunChild(const std::string& self, const std::string& engine, const std::string& arguments,
                                       long long& checksum, std::vector<std::string>& order)
{
    // The program's path is quoted in case it holds spaces. On Windows the whole command gets one
    // more pair of quotes, because cmd strips the outermost pair.
    std::string command = "\"" + self + "\" --engine=" + engine + " " + arguments;
#ifdef _WIN32
    FILE* child = _popen(("\"" + command + "\"").c_str(), "r");
#else
    FILE* child = popen(command.c_str(), "r");
#endif
    Require(child != nullptr, "starting " + command);
    std::map<std::string, double> figures;
    char line[256];
    // Output lines without a tab are ignored. A repeated name keeps its first value, and its place
    // in `order` is recorded once.
    while (std::fgets(line, sizeof line, child)) {
        char* tab = std::strchr(line, '\t');
        if (tab == nullptr)
            continue;
        *tab = '\0';
        if (std::strcmp(line, "checksum") == 0)
            checksum = std::atoll(tab + 1);
        else if (figures.emplace(line, std::atof(tab + 1)).second)
            order.push_back(line);
    }
#ifdef _WIN32
    int status = _pclose(child);
#else
    int status = pclose(child);
#endif
    // A child ended by Stop exits with 1, so a nonzero status here ends the parent as well.
    Require(status == 0, "the " + engine + " run");
    return figures;
}

// The median of every figure over the runs of one engine (the lower middle one of an even number).
std::map<std::string, double> Medians(const std::vector<std::map<std::string, double>>& runs)
{
    // A figure missing from some runs gets its median from the runs that have it.
    std::map<std::string, std::vector<double>> values;
    for (const auto& run : runs)
        for (const auto& [name, value] : run)
            values[name].push_back(value);
    std::map<std::string, double> medians;
    for (auto& [name, all] : values) {
        std::sort(all.begin(), all.end());
        // For four runs, (4 - 1) / 2 is index 1, the second smallest. For three runs it is the
        // true middle.
        medians[name] = all[(all.size() - 1) / 2];
    }
    return medians;
}

// The figures of every engine run in one mode (quiet or busy): medians over the runs, and each run's own.
struct ModeResults {
    std::vector<std::vector<std::map<std::string, double>>> runs; // by engine, then run
    std::vector<std::map<std::string, double>> medians;           // by engine
};

// A name this engine does not report prints as "-" instead of a number.
std::string Figure(const std::map<std::string, double>& figures, const std::string& name, const char* format)
{
    auto it = figures.find(name);
    if (it == figures.end())
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, it->second);
    return text;
}

void PrintTable(const std::string& heading, const std::vector<std::string>& titles, const ModeResults& mode,
                const std::vector<std::string>& order)
{
    const auto& results = mode.medians;
    if (!heading.empty())
        std::printf("%s\n", heading.c_str());
    std::printf("%-38s", "seconds (less is better)");
    for (const std::string& title : titles)
        std::printf(" %15s", title.c_str());
    for (std::size_t i = 1; i < titles.size(); ++i)
        std::printf(" %8s", ("ratio" + std::to_string(i)).c_str());
    std::printf("\n");
    for (const std::string& name : order) {
        // LinePerCommit is the first untimed line in main's order, so the subheading separates the
        // timed lines from the other figures.
        if (name == LinePerCommit)
            std::printf("%-38s\n", "other figures");
        std::printf("%-38s", name.c_str());
        for (const auto& figures : results)
            std::printf(" %15s", Figure(figures, name, "%.3f").c_str());
        // The others' figure over Tolvane's: above 1 where Tolvane takes less.
        for (std::size_t i = 1; i < results.size(); ++i) {
            // The ratio is the other engine's figure over Tolvane's: 3.0 s against 2.0 s prints
            // 1.50. It is skipped when either figure is missing or Tolvane's is zero.
            auto mine = results[0].find(name);
            auto theirs = results[i].find(name);
            if (mine != results[0].end() && theirs != results[i].end() && mine->second > 0)
                std::printf(" %8.2f", theirs->second / mine->second);
            else
                std::printf(" %8s", "-");
        }
        std::printf("\n");
    }
    // What each timed line ran beside, and each run's seconds, so that the spread is seen beside the median.
    std::printf("%-38s", "beside each line (medians):");
    for (const std::string& title : titles)
        std::printf(" %32s", (title + ": faults k/cpu s/MB out/load").c_str());
    std::printf("\n");
    for (const std::string& name : order) {
        // Only lines that went through Figures::Time in the first engine have a load entry, which
        // skips untimed figures such as memory and size.
        if (results.empty() || results[0].count(LoadPrefix + name) == 0)
            continue;
        std::printf("%-38s", name.c_str());
        for (const auto& figures : results) {
            auto faults = figures.find(FaultsPrefix + name);
            // Faults are shown in thousands by formatting a one-entry map through Figure: 12,345
            // faults print as 12.3.
            std::string text = (faults == figures.end() ? std::string("-") : Figure({{"", faults->second / 1000}}, "", "%.1f")) +
                               " / " + Figure(figures, ProcessorPrefix + name, "%.2f") + " / " +
                               Figure(figures, WrittenPrefix + name, "%.0f") + " / " +
                               Figure(figures, LoadPrefix + name, "%.1f");
            std::printf(" %32s", text.c_str());
        }
        std::printf("\n");
    }
    // The per-run seconds are printed only when there is more than one run of each engine.
    if (!mode.runs.empty() && mode.runs[0].size() > 1) {
        std::printf("%-38s", "seconds of each run:");
        for (const std::string& title : titles)
            std::printf(" %26s", title.c_str());
        std::printf("\n");
        for (const std::string& name : order) {
            if (results.empty() || results[0].count(LoadPrefix + name) == 0)
                continue;
            std::printf("%-38s", name.c_str());
            for (const auto& runs : mode.runs) {
                std::string text;
                for (const auto& run : runs)
                    text += (text.empty() ? "" : " ") + Figure(run, name, "%.2f");
                std::printf(" %26s", text.c_str());
            }
            std::printf("\n");
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    int rows = 1000000;
    int memoryKb = 2048;
    int commits = 10000;
    int spillBatch = 0;
    int runs = 1;
    bool busy = false;
    // hardware_concurrency may answer 0, in which case the max keeps at least one load process.
    int loadWorkers = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 2);
    int worker = -1;
    std::string loadFolder;
    unsigned long loadParent = 0;
    std::string engine;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // rfind at position 0 tests for a prefix. Each offset is that prefix's length: "--memory="
        // has 9 characters.
        if (arg.rfind("--memory=", 0) == 0)
            memoryKb = std::atoi(arg.c_str() + 9);
        else if (arg.rfind("--spill-batch=", 0) == 0)
            spillBatch = std::atoi(arg.c_str() + 14);
        else if (arg.rfind("--commits=", 0) == 0)
            commits = std::atoi(arg.c_str() + 10);
        else if (arg.rfind("--engine=", 0) == 0)
            engine = arg.substr(9);
        else if (arg.rfind("--only=", 0) == 0)
            only = "," + arg.substr(7) + ",";
        else if (arg.rfind("--runs=", 0) == 0)
            runs = std::atoi(arg.c_str() + 7);
        else if (arg == "--busy")
            busy = true;
        else if (arg.rfind("--load=", 0) == 0)
            loadWorkers = std::atoi(arg.c_str() + 7);
        else if (arg.rfind("--load-worker=", 0) == 0)
            worker = std::atoi(arg.c_str() + 14);
        else if (arg.rfind("--load-folder=", 0) == 0)
            loadFolder = arg.substr(14);
        else if (arg.rfind("--load-parent=", 0) == 0)
            loadParent = std::strtoul(arg.c_str() + 14, nullptr, 10);
        else
            rows = std::atoi(arg.c_str());
    }
    // A load worker is this same program started by BusyLoad. It does only that work and returns
    // before any checks or benchmarking.
    if (worker >= 0)
        return bench::RunLoadWorker(worker, loadFolder, loadParent);
    // Any unrecognised argument is read as the row count. Anything atoi reads as under 10 lands
    // here with the usage text.
    if (rows < 10 || commits < 0 || memoryKb < 0 || runs < 1 || loadWorkers < 1) {
        std::fprintf(stderr, "usage: engine_bench [rows] [--memory=KB] [--commits=N] [--only=ENGINE,...] [--spill-batch=BLOCKS]\n"
                             "                    [--runs=N] [--busy] [--load=PROCESSES]\n"
                             "  engines: tolvane, sqlite (rollback journal), sqlite-wal\n"
                             "  --runs: each engine N times, alternating, and the median of each figure\n"
                             "  --busy: every run again beside a load of the bench's own (--load processes), and each\n"
                             "          line's busy/quiet ratio for every engine\n");
        return 2;
    }
#ifdef _WIN32
    unsigned long process = GetCurrentProcessId();
#else
    unsigned long process = static_cast<unsigned long>(getpid());
#endif
    // A folder of this run's own: runs at the same time must not share files.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tolvane-bench-" + std::to_string(process));
    // Only the workload's settings are passed to children. The --only, --runs and --busy options
    // stay with the parent.
    std::string arguments =
        std::to_string(rows) + " --memory=" + std::to_string(memoryKb) + " --commits=" + std::to_string(commits) +
        " --spill-batch=" + std::to_string(spillBatch);
    // A child process computes the folder from its own process id, so each engine run gets a
    // folder of its own, which it removes when done.
    if (!engine.empty()) {
        std::filesystem::create_directories(folder);
        Workload workload = MakeWorkload(rows, memoryKb, commits);
        workload.spillBatch = spillBatch;
        int status = RunOne(engine, workload, folder);
        std::filesystem::remove_all(folder);
        return status;
    }

    // Engines are kept in the order of the Engines list, not the order given to --only, so Tolvane
    // stays first when chosen.
    std::vector<const Engine*> engines;
    for (const Engine& e : Engines)
        if (only.empty() || only.find("," + std::string(e.name) + ",") != std::string::npos)
            engines.push_back(&e);
    Require(!engines.empty(), "choosing an engine");
    std::vector<std::string> titles;
    for (const Engine* e : engines)
        titles.push_back(e->title);

    const std::string self = bench::ThisProgram();
    const int modes = busy ? 2 : 1;
    // Both slots exist always, but only the first `modes` of them are filled and printed.
    ModeResults results[2];
    for (ModeResults& mode : results) {
        mode.runs.resize(engines.size());
    }
    std::vector<long long> checksums(engines.size());
    std::vector<std::string> tolvaneLines; // in the order the engine gave them
    // Round after round, each engine once quiet and once beside the load, so that whatever else the machine does
    // meanwhile falls on all of them alike.
    for (int round = 0; round < runs; ++round) {
        for (int m = 0; m < modes; ++m) {
            std::unique_ptr<bench::BusyLoad> load;
            // The load lives only through this mode's runs of every engine and is destroyed at the
            // end of the iteration, before the next quiet round.
            if (m == 1)
                load = std::make_unique<bench::BusyLoad>(self, loadWorkers, folder / "load");
            for (std::size_t e = 0; e < engines.size(); ++e) {
                long long checksum = 0;
                std::vector<std::string> lines;
                results[m].runs[e].push_back(RunChild(self, engines[e]->name, arguments, checksum, lines));
                // Tolvane's line order, including its writes| lines, is taken from its first run
                // and used for the breakdown printed at the end.
                if (std::string(engines[e]->name) == "tolvane" && tolvaneLines.empty())
                    tolvaneLines = lines;
                // Each run overwrites the engine's checksum, so the last run's value is the one
                // printed.
                checksums[e] = checksum;
            }
        }
    }
    // Only the load used the parent's own folder, so it is removed only in busy mode.
    if (busy) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    for (int m = 0; m < modes; ++m)
        for (const auto& engineRuns : results[m].runs)
            results[m].medians.push_back(Medians(engineRuns));

    std::printf("%d rows, cache budget %d KB for each engine, full durability, each engine in its own process\n", rows,
                memoryKb);
    std::printf("build: %s\n", BuildName().c_str());
    std::printf("%d run(s) of each engine, alternating; every figure is the median of its runs\n", runs);
    std::vector<std::string> order = {LineBulk,
                                      LineLookups,
                                      LineWalk,
                                      LineReadAll,
                                      LineUpdate,
                                      LineDelete,
                                      std::to_string(commits) + " " + LineOneInsert,
                                      std::to_string(commits) + " " + LineOneUpdate,
                                      LineBatched,
                                      LinePerCommit,
                                      LinePeak,
                                      LinePeakPrivate,
                                      LineSize};
    PrintTable(busy ? "== quiet: the machine as it is" : "", titles, results[0], order);
    if (busy) {
        std::printf("\n");
        PrintTable("== busy: beside " + std::to_string(loadWorkers) + " load processes of the bench's own", titles,
                   results[1], order);
        // The goal: Tolvane's ratio no larger than the others'.
        std::printf("\nbusy/quiet ratio of each line's median seconds (less is better)\n%-38s", "");
        for (const std::string& title : titles)
            std::printf(" %15s", title.c_str());
        std::printf("\n");
        for (const std::string& name : order) {
            // Untimed lines such as peak memory and file size have no load entry and are left out
            // of the ratio.
            if (results[0].medians[0].count(LoadPrefix + name) == 0)
                continue;
            std::printf("%-38s", name.c_str());
            for (std::size_t e = 0; e < engines.size(); ++e) {
                auto quiet = results[0].medians[e].find(name);
                auto loaded = results[1].medians[e].find(name);
                // For example, 3.0 s busy over 2.0 s quiet prints 1.50. A missing figure or a zero
                // quiet time prints "-".
                if (quiet != results[0].medians[e].end() && loaded != results[1].medians[e].end() && quiet->second > 0)
                    std::printf(" %15.2f", loaded->second / quiet->second);
                else
                    std::printf(" %15s", "-");
            }
            std::printf("\n");
        }
    }
    // The breakdown prints only if Tolvane ran. It then reads medians[0], which is Tolvane because
    // it comes first in the engine list.
    for (int m = 0; m < modes && !tolvaneLines.empty(); ++m) {
        std::printf("where Tolvane's time and writes go (%s, medians): per row of the bulk insert and the update "
                    "(us), per one-row commit (ms; pieces of %d bytes written)\n",
                    m == 0 ? "quiet" : "busy", tolvane::WritePiece);
        const std::string prefix = WritesPrefix;
        const auto& mine = results[m].medians[0];
        for (const std::string& name : tolvaneLines)
            if (name.compare(0, prefix.size(), prefix) == 0 && mine.count(name))
                std::printf("  %-50s %10.2f\n", name.c_str() + prefix.size(), mine.at(name));
    }
    // The ratio legend and the checksum comparison make sense only with more than one engine.
    if (titles.size() > 1) {
        std::printf("ratioN: column N+1 over Tolvane (above 1: Tolvane is faster or smaller)\n");
        std::printf("checksums (equal when every engine read the same rows):");
        for (long long checksum : checksums)
            std::printf(" %lld", checksum);
        std::printf("\n");
    }
    return 0;
}
