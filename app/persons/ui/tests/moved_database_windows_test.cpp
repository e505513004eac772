// The record windows over a database whose file is no longer at the name it was opened by, as a user meets it:
// its folder moved and a copy of the database put under the old name, held by nobody or by another copy of the
// program that saves there; the drive letter it was opened through pointed at another folder that holds a copy;
// the file renamed and another database put under its name between two saves; the folder moved and nothing put
// back. A save says that the file is no longer at its name, over the window, keeps what was typed and leaves Save
// to be done, and writes neither the other file nor the database's own; a record that cannot be read for it is
// told so and opens no window. Once the folder is back, the save goes through and the records read again.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/database.h"
#include "core/open_create.h"
#include "core/write_transaction.h"
#include "engine/tolvane.h"
#include "persons/name_list_state.h"
#include "persons/person_record.h"
#include "persons/ui/pedigree_window.h"
#include "persons/ui/person_list.h"
#include "persons/ui/tests/record_window_cases.h"
#include "records/ui/place_list_window.h"
#include "records/ui/record_list_windows.h"
#include "res/pedigree_resource.h"
#include "res/frame_resource.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/file_contents.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/list_window_driving.h"
#include "tests/support/mdi_test_frame.h"
#include "tests/support/other_names.h"
#include "tests/support/scoped_list_states.h"
#include "tests/support/screenshot_pause.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;

using namespace dialog_test;
using namespace record_window_cases;
using test_support::AnsweredBoxes;
using test_support::DocumentWindows;
using test_support::EditorOf;
using test_support::FrameCommandEnabled;
using test_support::ReadWholeFile;

// What comes of the name the database was opened by while a window is open on one of its records.
enum class NameGoesElsewhere {
    FolderMovedCopyPut,       // its folder moved, a copy of the database put under the old name
    DriveLetterPointedAtCopy, // the drive letter it was opened through pointed at another folder with a copy
    FileRenamedOtherPut,      // the file renamed after a first save, another database put under its name
};

struct ElsewhereCase {
    const char* name;
    NameGoesElsewhere change;
    bool held; // another copy of the program opens the other file and saves there, before and after the save
};

const ElsewhereCase ElsewhereCases[] = {
    {"FolderMovedACopyPutUnderItsName", NameGoesElsewhere::FolderMovedCopyPut, false},
    {"FolderMovedACopyHeldByAnotherCopyOfTheProgram", NameGoesElsewhere::FolderMovedCopyPut, true},
    {"DriveLetterPointedAtAFolderWithACopy", NameGoesElsewhere::DriveLetterPointedAtCopy, false},
    {"DriveLetterPointedAtACopyHeldByAnotherCopyOfTheProgram", NameGoesElsewhere::DriveLetterPointedAtCopy, true},
    {"FileRenamedAndAnotherPutUnderItsNameBetweenTwoSaves", NameGoesElsewhere::FileRenamedOtherPut, false},
};

// The persons the other copy of the program saves in the file it holds: the first before it says it holds the
// file, the last as it lets go of it.
constexpr const char* HolderSavesFirst = "Karin/Berg/";
constexpr const char* HolderSavesLast = "Nils/Berg/";
constexpr char ElsewhereHolderCase[] = "MovedDatabaseHolder.OpensTheFileAndSavesThereWhenStartedAsOne";

std::int32_t SaveNamedPerson(Database& database, const char* name)
{
    PersonRecord person(database);
    person.LoadLinked();
    person.Name()->ParseEditText(name);
    return RunWriteTransaction(database, [&] { return person.Save(); }) ? person.Id() : 0;
}

// The other copy of the program: opens the file as a database, saves a person there, and another as it lets
// go of it, before it closes the database.
std::shared_ptr<void> OpenAndSaveThere(const std::string& path)
{
    std::unique_ptr<Database> database(OpenDatabase(nullptr, path.c_str(), nullptr));
    if (database == nullptr || SaveNamedPerson(*database, HolderSavesFirst) == 0)
        return nullptr;
    return std::shared_ptr<void>(database.release(), [](void* held) {
        std::unique_ptr<Database> letGo(static_cast<Database*>(held));
        EXPECT_NE(SaveNamedPerson(*letGo, HolderSavesLast), 0) << "the other copy of the program saves as it lets go";
    });
}

TEST(MovedDatabaseHolder, OpensTheFileAndSavesThereWhenStartedAsOne)
{
    held_elsewhere::HoldAsChild(OpenAndSaveThere);
}

// The names of the persons the database holds.
std::vector<std::string> PersonNamesIn(Database& database)
{
    std::vector<std::string> names;
    for (const std::int32_t id : test_support::LiveRowIds(database, TablePerson))
        names.push_back(StoredPersonName(database, id));
    return names;
}

bool NamesHold(const std::vector<std::string>& names, const char* name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

class MovedDatabaseWindows : public RecordWindowCasesTest {
protected:
    static void SetUpTestSuite()
    {
        RecordWindowCasesTest::SetUpTestSuite();
        test_support::RegisterTestWindowClass("PedigreeWClass", PedigreeWndProc, PedigreeWindowExtraBytes);
    }

    void SetUp() override
    {
        fs::create_directories(folder_ / "real");
        std::unique_ptr<Database> made(CreateDatabase(Real().c_str(), false));
        ASSERT_NE(made, nullptr);
    }

    void TearDown() override
    {
        RecordWindowCasesTest::TearDown();
        holder_.reset();
        database_.reset();
    }

    Database& db() { return *database_; }
    std::string Real() const { return (folder_ / "real" / "db.vdb").string(); }
    std::string Moved() const { return (folder_ / "moved" / "db.vdb").string(); }
    std::string Renamed() const { return (folder_ / "real" / "renamed.vdb").string(); }
    std::string InOtherFolder() const { return (folder_ / "other" / "db.vdb").string(); }

    // Opens the database through `name` as the program does, made current under the frame.
    void OpenThrough(const std::string& name)
    {
        database_.reset(OpenDatabase(nullptr, name.c_str(), nullptr));
        ASSERT_NE(database_, nullptr) << name;
        OpenFrameOver(database_.get(), "MovedDatabaseTestFrame");
    }

    // Moves the database's folder away, or back.
    void MoveFolder(bool away)
    {
        std::error_code error;
        if (away)
            fs::rename(folder_ / "real", folder_ / "moved", error);
        else
            fs::rename(folder_ / "moved", folder_ / "real", error);
        ASSERT_FALSE(error) << error.message();
    }

    // The windows go, then the database: nothing of it is open any more.
    void CloseAll()
    {
        test_support::CloseMdiTestFrame();
        CurrentDatabase = nullptr;
        database_.reset();
    }

    // File > Save in the window: refused, and told in one box over its editor that says the file is no longer at
    // the name it was opened by, naming it; what was typed stays in the field, still to be saved.
    void ExpectSaveRefused(HWND window, const RecordWindowCase& c, const std::string& typed)
    {
        HWND editor = EditorOf(window);
        const std::string caption = WindowText(window);
        AnsweredBoxes boxes;
        SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
        const std::string text = SubstituteFirstString(GetLanguageText("DATABASE_WRITE_MOVED"), db().path);
        EXPECT_NE(text.find(db().path), std::string::npos) << "the box names the file: " << text;
        ExpectOneErrorBox(boxes, text, "<null>", editor);
        EXPECT_EQ(ItemText(editor, c.field), typed);
        EXPECT_TRUE(FrameCommandEnabled(IDM_FILE_SAVE)) << "still to be saved";
        EXPECT_EQ(WindowText(window), caption) << "the window shows the record as it was before";
    }

    // A window asked for the record `id` cannot read it: told over the frame, naming the file, and no window
    // opens for it (`window` stays the only one).
    void ExpectReadRefused(const RecordWindowCase& c, std::int32_t id, HWND window)
    {
        AnsweredBoxes boxes;
        EXPECT_EQ(c.open(id), nullptr);
        EXPECT_EQ(DocumentWindows(), std::vector<HWND> {window});
        const std::string text = SubstituteFirstString(GetLanguageText("DATABASE_READ_MOVED"), db().path);
        EXPECT_NE(text.find(db().path), std::string::npos) << "the box names the file: " << text;
        ExpectOneErrorBox(boxes, text, GetLanguageText(c.titleKey), FrameWindow);
    }

    // File > Save in the window goes through: no box, the field's text stored, nothing left to save.
    void ExpectSaved(HWND window, const RecordWindowCase& c, std::int32_t id, const std::string& typed)
    {
        AnsweredBoxes boxes;
        SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
        EXPECT_TRUE(boxes.boxes.empty()) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
        EXPECT_EQ(c.stored(db(), id), typed);
        EXPECT_FALSE(FrameCommandEnabled(IDM_FILE_SAVE));
    }

    // The database's own file at `own`, closed, holds what was saved before (`saved`, in the rows `rows` of the
    // record's table) and nothing after; and is sound.
    void ExpectOwnFileHolds(const std::string& own, const RecordWindowCase& c, std::int32_t id, const std::string& saved,
                            const std::vector<std::int32_t>& rows)
    {
        EXPECT_EQ(CheckDatabaseFile(own.c_str()), DatabaseFileCheck::Sound);
        std::unique_ptr<Database> reopened(OpenDatabase(nullptr, own.c_str(), nullptr));
        ASSERT_NE(reopened, nullptr) << own;
        EXPECT_EQ(c.stored(*reopened, id), saved);
        EXPECT_EQ(test_support::LiveRowIds(*reopened, c.table), rows);
    }

    test_support::TestFolder folder_ {"vestrada_moved_"};
    // The drive letters made, gone after everything open through them.
    test_support::OtherNames names_;
    test_support::ScopedLanguage language_ {test_support::ScopedLanguage::Master()};
    test_support::ScopedListStates states_ {AddListStateMakers};
    std::unique_ptr<Database> database_;
    std::unique_ptr<held_elsewhere::HeldElsewhere> holder_;
};

class EachNameGoingElsewhere : public MovedDatabaseWindows,
                               public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(EachNameGoingElsewhere, TheSaveIsToldAsRefusedAndWritesNeitherFile)
{
    const ElsewhereCase& e = ElsewhereCases[std::get<0>(GetParam())];
    const RecordWindowCase& c = RecordWindowCases[std::get<1>(GetParam())];
    // The name the database is opened by, the file that name leads to once changed, and where the database's own
    // file is then.
    std::string opened = Real(), other = Real(), own = Real();
    std::string drive;
    switch (e.change) {
    case NameGoesElsewhere::FolderMovedCopyPut:
        own = Moved();
        break;
    case NameGoesElsewhere::DriveLetterPointedAtCopy:
        drive = names_.Drive((folder_ / "real").string());
        ASSERT_FALSE(drive.empty()) << "no drive letter can be made here";
        opened = drive + "\\db.vdb";
        other = InOtherFolder();
        break;
    case NameGoesElsewhere::FileRenamedOtherPut:
        own = Renamed();
        break;
    }
    ASSERT_NO_FATAL_FAILURE(OpenThrough(opened));
    const std::int32_t id = c.store(db());
    const std::int32_t another = c.store(db());
    std::string saved = c.stored(db(), id);
    ASSERT_FALSE(saved.empty());
    HWND window = c.open(id);
    ASSERT_NE(window, nullptr);
    HWND editor = EditorOf(window);
    std::string typed = c.typed;
    if (e.change == NameGoesElsewhere::FileRenamedOtherPut) {
        // A first save while the name still leads to the file; then the record's first text is typed back.
        SetDlgItemTextA(editor, c.field, c.typed);
        ExpectSaved(window, c, id, c.typed);
        typed = saved;
        saved = c.typed;
    }
    SetDlgItemTextA(editor, c.field, typed.c_str());
    const std::vector<std::int32_t> rows = test_support::LiveRowIds(db(), c.table);
    // The database as it is now: what a user puts under its name.
    const std::string copy = ReadWholeFile(Real());
    ASSERT_FALSE(copy.empty());

    std::error_code error;
    switch (e.change) {
    case NameGoesElsewhere::FolderMovedCopyPut:
        ASSERT_NO_FATAL_FAILURE(MoveFolder(true));
        fs::create_directories(folder_ / "real");
        test_support::Made(other, copy);
        break;
    case NameGoesElsewhere::DriveLetterPointedAtCopy:
        fs::create_directories(folder_ / "other");
        test_support::Made(other, copy);
        ASSERT_TRUE(test_support::PointDriveLetter(drive, (folder_ / "other").string()));
        break;
    case NameGoesElsewhere::FileRenamedOtherPut:
        fs::rename(Real(), Renamed(), error);
        ASSERT_FALSE(error) << error.message();
        test_support::Made(other, copy);
        break;
    }
    if (e.held) {
        // Through the name this program opened the database by.
        holder_ = std::make_unique<held_elsewhere::HeldElsewhere>(opened, OpenAndSaveThere, ElsewhereHolderCase);
        ASSERT_TRUE(holder_->Holds());
    }
    const std::string otherBefore = ReadWholeFile(other);
    const std::string otherJournal = ReadWholeFile(other + TLV_JOURNAL_SUFFIX);
    if (!e.held) {
        EXPECT_TRUE(otherBefore == copy);
    }

    ExpectSaveRefused(window, c, typed);
    // The copy's record of that id is not shown as this database's.
    ExpectReadRefused(c, another, window);
    EXPECT_TRUE(ReadWholeFile(other) == otherBefore) << "the other file is as it was";
    EXPECT_TRUE(ReadWholeFile(other + TLV_JOURNAL_SUFFIX) == otherJournal) << "and so is its journal, if any";
    EXPECT_TRUE(ReadWholeFile(own) == copy) << "nothing written in the database's own file";

    CloseAll();
    if (e.held) {
        holder_->Release();
        holder_.reset();
        EXPECT_EQ(CheckDatabaseFile(other.c_str()), DatabaseFileCheck::Sound);
        std::unique_ptr<Database> there(OpenDatabase(nullptr, other.c_str(), nullptr));
        ASSERT_NE(there, nullptr);
        const std::vector<std::string> names = PersonNamesIn(*there);
        EXPECT_TRUE(NamesHold(names, HolderSavesFirst) && NamesHold(names, HolderSavesLast))
            << "the other copy of the program's saves are there: " << testing::PrintToString(names);
        EXPECT_EQ(c.stored(*there, id), saved) << "and the copy's record as it was put there";
    } else {
        EXPECT_TRUE(ReadWholeFile(other) == copy) << "the other file is as it was put there";
    }
    ExpectOwnFileHolds(own, c, id, saved, rows);
}

// The window's name in a case's name: "research objective" gives "ResearchObjective".
std::string WindowName(int window)
{
    std::string name;
    bool capital = true;
    for (const char* at = RecordWindowCases[window].what; *at != '\0'; ++at) {
        if (*at == ' ') {
            capital = true;
            continue;
        }
        name += capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(*at))) : *at;
        capital = false;
    }
    return name;
}

std::string PairingName(const ::testing::TestParamInfo<std::tuple<int, int>>& info)
{
    return std::string(ElsewhereCases[std::get<0>(info.param)].name) + "_" + WindowName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(MovedDatabaseWindows, EachNameGoingElsewhere,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(ElsewhereCases))),
                                            ::testing::Range(0, static_cast<int>(std::size(RecordWindowCases)))),
                         PairingName);

class FolderMovedNothingPutBack : public MovedDatabaseWindows, public ::testing::WithParamInterface<int> {};

TEST_P(FolderMovedNothingPutBack, SaveAndReadAreToldAsRefusedUntilTheFolderIsBack)
{
    const RecordWindowCase& c = RecordWindowCases[GetParam()];
    ASSERT_NO_FATAL_FAILURE(OpenThrough(Real()));
    const std::int32_t id = c.store(db());
    const std::int32_t another = c.store(db());
    const std::string anotherText = c.stored(db(), another);
    HWND window = c.open(id);
    ASSERT_NE(window, nullptr);
    SetDlgItemTextA(EditorOf(window), c.field, c.typed);
    const std::string before = ReadWholeFile(Real());
    ASSERT_NO_FATAL_FAILURE(MoveFolder(true));

    ExpectSaveRefused(window, c, c.typed);
    EXPECT_TRUE(ReadWholeFile(Moved()) == before) << "nothing written in the database's own file";
    EXPECT_FALSE(fs::exists(folder_ / "real")) << "nothing made under the old name";
    ExpectReadRefused(c, another, window);

    ASSERT_NO_FATAL_FAILURE(MoveFolder(false));
    ExpectSaved(window, c, id, c.typed);
    AnsweredBoxes boxes;
    HWND anotherWindow = c.open(another);
    ASSERT_NE(anotherWindow, nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(SendMessageA(anotherWindow, WM_GETCURRENTRECORD, c.kind, 0), another);
    EXPECT_EQ(ItemText(EditorOf(anotherWindow), c.field), anotherText);
    CloseAll();
    EXPECT_EQ(CheckDatabaseFile(Real().c_str()), DatabaseFileCheck::Sound);
}

INSTANTIATE_TEST_SUITE_P(MovedDatabaseWindows, FolderMovedNothingPutBack,
                         ::testing::Range(0, static_cast<int>(std::size(RecordWindowCases))),
                         [](const ::testing::TestParamInfo<int>& info) { return WindowName(info.param); });

// A list of records or places asked for while the folder is away says why and opens no list, where an empty one
// would say the database has no records; once the folder is back the list opens.
TEST_F(MovedDatabaseWindows, AListAskedForWhileTheFileIsAwaySaysWhyAndOpensNone)
{
    ASSERT_NO_FATAL_FAILURE(OpenThrough(Real()));
    ASSERT_NE(SaveNamedPerson(db(), "Ann/Lind/"), 0);
    const struct {
        const char* what;
        std::int32_t (*select)(HWND, Database&);
        const char* titleKey;
    } lists[] = {
        {"persons", SelectPerson, "NAME_LIST_TITLE"},
        {"sources", SelectSource, "SOURCE_SELECT_TITLE"},
        {"repositories", SelectRepository, "REPOS_SELECT_TITLE"},
        {"places", ShowPlaceList, "PLACE_LIST_TITLE"},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.what);
        ASSERT_NO_FATAL_FAILURE(MoveFolder(true));
        // Should a list open all the same, it is closed, and told.
        bool opened = false;
        WhenDialogOpens(FrameWindow, [&opened](HWND dialog) {
            opened = true;
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        {
            AnsweredBoxes boxes;
            EXPECT_EQ(list.select(FrameWindow, db()), 0);
            ExpectOneErrorBox(boxes, SubstituteFirstString(GetLanguageText("DATABASE_READ_MOVED"), db().path),
                              GetLanguageText(list.titleKey), FrameWindow);
        }
        CancelPendingAction();
        EXPECT_FALSE(opened);

        ASSERT_NO_FATAL_FAILURE(MoveFolder(false));
        WhenDialogOpens(FrameWindow, [&opened](HWND dialog) {
            opened = true;
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        AnsweredBoxes none;
        EXPECT_EQ(list.select(FrameWindow, db()), 0);
        CancelPendingAction();
        EXPECT_TRUE(opened) << "the list opens once the file is back";
        EXPECT_TRUE(none.boxes.empty());
    }
}

// A search of a list's selection page while the folder is away says why over the list, and the selection stays as
// it was, where the search would have emptied it and found nothing; the criteria typed are kept. Once the folder is
// back the search finds.
TEST_F(MovedDatabaseWindows, ASearchWhileTheFileIsAwaySaysWhyAndKeepsTheSelection)
{
    ASSERT_NO_FATAL_FAILURE(OpenThrough(Real()));
    const std::int32_t ann = SaveNamedPerson(db(), "Ann/Lind/");
    const std::int32_t bo = SaveNamedPerson(db(), "Bo/Berg/");
    ASSERT_TRUE(ann != 0 && bo != 0);
    // Searches the surname `surname`, the selection cleared first, from the shown page of `list`.
    const auto search = [](HWND list, const char* surname) {
        WhenDialogOpens(list, [surname](HWND criteria) {
            ChooseComboEntry(criteria, IDC_SEARCH_FIELD1, NameListState::FieldSurname);
            SetDlgItemTextA(criteria, IDC_SEARCH_TEXT1, surname);
            CheckDlgButton(criteria, IDC_SEARCH_CLEARLIST, BST_CHECKED);
            Click(criteria, IDOK);
        });
        Click(ShownPage(list), IDC_LIST_SEARCH);
        CancelPendingAction();
    };
    std::vector<std::string> foundBefore, keptWhileAway, foundWhenBack;
    HWND shown = nullptr;
    AnsweredBoxes boxes;
    std::vector<AnsweredBoxes::Box> told;
    WhenDialogOpens(FrameWindow, [&](HWND list) {
        // Closed once done, also where an assertion ends the action early.
        const std::shared_ptr<void> cancel(nullptr, [list](void*) { PostMessageA(list, WM_COMMAND, IDCANCEL, 0); });
        shown = list;
        ChooseTab(list, 1);
        search(list, "Lind");
        foundBefore = ListTexts(ShownPage(list));
        ASSERT_NO_FATAL_FAILURE(MoveFolder(true));
        boxes.boxes.clear();
        search(list, "Berg");
        told = boxes.boxes;
        keptWhileAway = ListTexts(ShownPage(list));
        ASSERT_NO_FATAL_FAILURE(MoveFolder(false));
        boxes.boxes.clear();
        search(list, "Berg");
        foundWhenBack = ListTexts(ShownPage(list));
    });
    EXPECT_EQ(SelectPerson(FrameWindow, db()), 0);
    CancelPendingAction();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(foundBefore, std::vector<std::string> {std::to_string(ann)});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, SubstituteFirstString(GetLanguageText("DATABASE_READ_MOVED"), db().path));
    EXPECT_EQ(told[0].caption, GetLanguageText("NAME_LIST_TITLE"));
    EXPECT_EQ(told[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(told[0].owner, shown);
    EXPECT_EQ(keptWhileAway, foundBefore) << "the selection as it was";
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
    EXPECT_EQ(foundWhenBack, std::vector<std::string> {std::to_string(bo)});
    CloseAll();
}

// The entries of a pedigree window's centre box and children.
std::vector<std::string> CentreAndChildren(HWND pedigree)
{
    std::vector<std::string> entries = ListViewRows(GetDlgItem(EditorOf(pedigree), IDC_PEDIGREE_PERSON), 1);
    for (const std::string& child : ListViewRows(GetDlgItem(EditorOf(pedigree), IDC_PEDIGREE_CHILDREN), 1))
        entries.push_back(child);
    return entries;
}

// A double click on the first entry of a pedigree window's box.
void DoubleClickEntry(HWND pedigree, int box)
{
    NMITEMACTIVATE activation {};
    activation.hdr = {GetDlgItem(EditorOf(pedigree), box), static_cast<UINT_PTR>(box), static_cast<UINT>(NM_DBLCLK)};
    activation.iItem = 0;
    SendMessageA(EditorOf(pedigree), WM_NOTIFY, box, reinterpret_cast<LPARAM>(&activation));
}

class PedigreeWhileTheNameLeadsElsewhere : public MovedDatabaseWindows, public ::testing::WithParamInterface<bool> {};

// View > Pedigree in a person window while the name the database was opened by leads to no file (the folder moved)
// or to a copy (the drive letter pointed at another folder): told over the person window that asked, naming the
// file, and no chart of empty boxes opens. A person moved to the centre of a chart already open is told so over
// the chart, which stays as it was. Once the name leads to the file again, the pedigree opens.
TEST_P(PedigreeWhileTheNameLeadsElsewhere, IsToldOverTheWindowThatAskedAndOpensNoEmptyChart)
{
    const bool throughDrive = GetParam();
    std::string opened = Real();
    std::string drive;
    if (throughDrive) {
        drive = names_.Drive((folder_ / "real").string());
        ASSERT_FALSE(drive.empty()) << "no drive letter can be made here";
        opened = drive + "\\db.vdb";
    }
    ASSERT_NO_FATAL_FAILURE(OpenThrough(opened));
    const RecordWindowCase& person = RecordWindowCases[0];
    const std::int32_t id = person.store(db());
    HWND window = person.open(id);
    ASSERT_NE(window, nullptr);
    HWND chart = OpenPedigreeWindow(id, EditorOf(window));
    ASSERT_NE(chart, nullptr);
    const std::string caption = WindowText(chart);
    const std::vector<std::string> entries = CentreAndChildren(chart);
    ASSERT_EQ(entries.size(), 1u);
    if (throughDrive) {
        fs::create_directories(folder_ / "other");
        test_support::Made(InOtherFolder(), ReadWholeFile(Real()));
        ASSERT_TRUE(test_support::PointDriveLetter(drive, (folder_ / "other").string()));
    } else {
        ASSERT_NO_FATAL_FAILURE(MoveFolder(true));
    }
    const std::string text = SubstituteFirstString(GetLanguageText("DATABASE_READ_MOVED"), db().path);
    ASSERT_NE(text.find(db().path), std::string::npos) << "the box names the file: " << text;

    {
        AnsweredBoxes boxes;
        SendMessageA(window, WM_COMMAND, IDM_VIEW_PEDIGREE, 0);
        ExpectOneErrorBox(boxes, text, GetLanguageText("PEDIGREE_TITLE"), EditorOf(window));
        EXPECT_EQ(DocumentWindows().size(), 2u) << "no other chart opened";
    }
    {
        AnsweredBoxes boxes;
        DoubleClickEntry(chart, IDC_PEDIGREE_PERSON);
        ExpectOneErrorBox(boxes, text, GetLanguageText("PEDIGREE_TITLE"), EditorOf(chart));
        EXPECT_EQ(WindowText(chart), caption);
        EXPECT_EQ(CentreAndChildren(chart), entries) << "the chart stays as it was";
    }

    if (throughDrive)
        ASSERT_TRUE(test_support::PointDriveLetter(drive, (folder_ / "real").string()));
    else
        ASSERT_NO_FATAL_FAILURE(MoveFolder(false));
    AnsweredBoxes none;
    SendMessageA(window, WM_COMMAND, IDM_VIEW_PEDIGREE, 0);
    EXPECT_TRUE(none.boxes.empty());
    ASSERT_EQ(DocumentWindows().size(), 3u) << "the pedigree opens once the file is back";
    EXPECT_EQ(CentreAndChildren(DocumentWindows().front()), entries);
    CloseAll();
}

INSTANTIATE_TEST_SUITE_P(MovedDatabaseWindows, PedigreeWhileTheNameLeadsElsewhere, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "DriveLetterPointedAtAFolderWithACopy" : "FolderMovedNothingPutBack";
                         });

// The next box over the frame is kept up for its picture (a box over a window of the frame is owned by the
// frame), then closed.
void ShootNextBox(const char* name)
{
    WhenDialogOpens(FrameWindow, [name](HWND box) {
        test_support::PauseForScreenshot(name);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
}

// The boxes as a user meets them, real ones: the refused save and the pedigree over the person window, a person
// moved to the centre of a chart, the record that cannot be read and the place list over the frame, and the search
// of a list open before the folder moved, over the list. Run by hand with --gtest_also_run_disabled_tests and
// VESTRADA_SCREENSHOTS set.
TEST_F(MovedDatabaseWindows, DISABLED_ShowTheBoxesForScreenshots)
{
    SetMessageBoxAnswerer(nullptr, nullptr);
    const RecordWindowCase& person = RecordWindowCases[0];
    ASSERT_NO_FATAL_FAILURE(OpenThrough(Real()));
    const std::int32_t id = person.store(db());
    const std::int32_t another = person.store(db());
    HWND window = person.open(id);
    ASSERT_NE(window, nullptr);
    SetDlgItemTextA(EditorOf(window), person.field, person.typed);
    HWND chart = OpenPedigreeWindow(another, EditorOf(window));
    ASSERT_NE(chart, nullptr);
    MoveWindow(chart, 200, 150, 630, 300, TRUE);
    MoveFolder(true);
    ShootNextBox("person_save_refused_moved");
    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
    ShootNextBox("person_unreadable_moved");
    EXPECT_EQ(person.open(another), nullptr);
    ShootNextBox("places_moved");
    EXPECT_EQ(ShowPlaceList(FrameWindow, db()), 0);
    ShootNextBox("pedigree_moved");
    SendMessageA(window, WM_COMMAND, IDM_VIEW_PEDIGREE, 0);
    ShootNextBox("pedigree_recentred_moved");
    DoubleClickEntry(chart, IDC_PEDIGREE_PERSON);
    MoveFolder(false);
    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
    SendMessageA(chart, WM_CLOSE, 0, 0);
    SendMessageA(window, WM_CLOSE, 0, 0);
    Pump();

    // A search of the person list open before the folder moved: the box over the list, once the criteria are given.
    WhenDialogOpens(FrameWindow, [this](HWND list) {
        const std::shared_ptr<void> cancel(nullptr, [list](void*) { PostMessageA(list, WM_COMMAND, IDCANCEL, 0); });
        ChooseTab(list, 1);
        MoveFolder(true);
        WhenDialogOpens(list, [list](HWND criteria) {
            SetDlgItemTextA(criteria, IDC_SEARCH_TEXT1, "Lind");
            WhenDialogOpens(list, [](HWND box) {
                test_support::PauseForScreenshot("list_search_moved");
                PostMessageA(box, WM_COMMAND, IDOK, 0);
            });
            Click(criteria, IDOK);
        });
        Click(ShownPage(list), IDC_LIST_SEARCH);
        MoveFolder(false);
    });
    SelectPerson(FrameWindow, db());
    CancelPendingAction();
}

} // namespace
