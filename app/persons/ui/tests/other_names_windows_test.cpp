// The record windows over a database whose file is given a second name on the disk (a hard link) while it is
// open, and over records that cannot be read. The engine refuses every write to a file of several names, and
// reads it as before: each window opens on its record, and a save says what keeps it from the file and what to
// do, keeps what was typed and writes nothing, until the other name is gone. A record that cannot be read is
// told over the window that asked, and no window shows it, empty or as a new record.
#include <commctrl.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/name_record.h"
#include "core/note_text.h"
#include "core/place_record.h"
#include "core/write_transaction.h"
#include "persons/name_list_state.h"
#include "persons/person_record.h"
#include "persons/ui/person_window.h"
#include "persons/ui/place_view.h"
#include "records/media_record.h"
#include "records/objective_record.h"
#include "records/repository_record.h"
#include "records/source_record.h"
#include "records/ui/media_editor.h"
#include "records/ui/objective_window.h"
#include "records/ui/repository_window.h"
#include "records/ui/source_window.h"
#include "res/frame_resource.h"
#include "res/person_window_resource.h"
#include "res/research_resource.h"
#include "res/sources_resource.h"
#include "settings/settings.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/hard_links.h"
#include "tests/support/mdi_test_frame.h"
#include "tests/support/scoped_list_states.h"
#include "tests/support/screenshot_pause.h"
#include "ui_common/custom_controls.h"

namespace {

namespace fs = std::filesystem;

using namespace dialog_test;
using test_support::AnsweredBoxes;
using test_support::DocumentWindows;
using test_support::EditorOf;
using test_support::FrameCommandEnabled;
using test_support::HardLink;
using test_support::ScopedLanguage;
using test_support::ScopedListStates;
using test_support::TestDatabase;

// One kind of record window: how its record is stored and opened, the field a user types into, and that
// field's text as the database holds it.
struct RecordWindowCase {
    const char* what;
    WPARAM kind;
    std::int32_t (*store)(Database& database);
    HWND (*open)(std::int32_t id);
    int field;
    const char* typed;
    std::string (*stored)(Database& database, std::int32_t id);
    TableNumber table;
    const char* titleKey;      // the caption of the box that says the record cannot be read
    const char* unreadableKey; // its text
};

std::string StoredPersonName(Database& database, std::int32_t id)
{
    PersonRecord person(database);
    person.ReadAndLoad(id);
    char text[256] = {};
    return person.Name() != nullptr ? person.Name()->FormatEditText(text, sizeof text) : "";
}

const RecordWindowCase RecordWindowCases[] = {
    {"person", RecordKindPerson,
     [](Database& database) {
         PersonRecord person(database);
         person.LoadLinked();
         person.Name()->ParseEditText("Ann/Lind/");
         person.Note()->SetText("lived by the sea");
         EXPECT_TRUE(RunWriteTransaction(database, [&] { return person.Save(); }));
         return person.Id();
     },
     OpenPersonWindow, IDC_PERSON_NAME, "Anne /Lind/", StoredPersonName, TablePerson, "PERSON_TITLE",
     "PERSON_UNREADABLE"},
    {"source", RecordKindSource,
     [](Database& database) {
         SourceRecord source(database);
         source.LoadNotes();
         source.SetTitle("Parish register");
         EXPECT_TRUE(source.Save());
         return source.Id();
     },
     OpenSourceWindow, IDC_SOURCE_TITLE, "Parish register of Lund",
     [](Database& database, std::int32_t id) { return std::string(SourceRecord(id, database).row.title); }, TableSource,
     "SOURCE_TITLE", "SOURCE_UNREADABLE"},
    {"repository", RecordKindRepository,
     [](Database& database) {
         RepositoryRecord repository(database);
         repository.LoadLinked();
         repository.SetName("City archive");
         EXPECT_TRUE(RunWriteTransaction(database, [&] { return repository.Save(); }));
         return repository.Id();
     },
     OpenRepositoryWindow, IDC_REPOSITORY_NAME, "City archive of Lund",
     [](Database& database, std::int32_t id) { return std::string(RepositoryRecord(id, database).row.name); },
     TableRepository, "REPOSITORY_TITLE", "REPOS_UNREADABLE"},
    {"research objective", RecordKindObjective,
     [](Database& database) {
         ObjectiveRecord objective(database);
         objective.LoadLinked();
         objective.SetTitle("Parents of Ann");
         EXPECT_TRUE(RunWriteTransaction(database, [&] { return objective.Save(); }));
         return objective.Id();
     },
     OpenObjectiveWindow, IDC_OBJECTIVE_TITLE, "Parents and birth of Ann",
     [](Database& database, std::int32_t id) { return std::string(ObjectiveRecord(id, database).row.title); },
     TableObjective, "RESEARCH_EDIT_TITLE", "RESEARCH_UNREADABLE"},
};

class OtherNamesWindows : public test_support::RecordWindowTest {
protected:
    static void SetUpTestSuite()
    {
        RecordWindowTest::SetUpTestSuite();
        // The person's multimedia page holds a picture preview.
        RegisterCustomControls(AppInstance);
        test_support::RegisterTestWindowClass("PersonWClass", PersonWndProc, 36);
        test_support::RegisterTestWindowClass("SourceWClass", SourceWndProc, 40);
        test_support::RegisterTestWindowClass("RepositoryWClass", RepositoryWndProc, 36);
        test_support::RegisterTestWindowClass(ObjectiveWindowClass, ObjectiveWndProc, ObjectiveWindowExtraBytes);
    }

    void SetUp() override
    {
        CurrentSettings.edit.PersonWindowX = 630;
        CurrentSettings.edit.PersonWindowY = 360;
        CurrentSettings.edit.SourceWindowX = 630;
        CurrentSettings.edit.SourceWindowY = 330;
        CurrentSettings.edit.RepositoryWindowX = 500;
        CurrentSettings.edit.RepositoryWindowY = 440;
        CurrentSettings.edit.ResearchWindowX = 520;
        CurrentSettings.edit.ResearchWindowY = 440;
        CurrentDatabase = database_.get();
        test_support::OpenMdiTestFrame("OtherNamesTestFrame", {IDM_FILE_SAVE});
    }

    void TearDown() override
    {
        RemoveOtherName();
        RecordWindowTest::TearDown();
    }

    Database& db() { return *database_; }
    void MakeOtherName()
    {
        const std::string other = (fs::path(database_.path().str()).parent_path() / "other.vdb").string();
        otherName_ = std::make_unique<HardLink>(database_.path().str(), other);
        ASSERT_TRUE(otherName_->Made());
    }
    void RemoveOtherName() { otherName_.reset(); }
    // The text of the box that says a write was refused for the file's other names.
    std::string LinksText() { return SubstituteFirstString(GetLanguageText("DATABASE_WRITE_LINKS"), db().path); }
    // Deletes the row alone, as a damaged file or another writer may have: its id reads nothing now.
    void LoseRow(TableNumber table, std::int32_t id)
    {
        EXPECT_TRUE(
            RunWriteTransaction(db(), [&] { return tlvDeleteRecord(db().TableId(table), id, db().file) == 0; }));
    }
    void ExpectUnreadableBox(const AnsweredBoxes& boxes, const char* key, const char* titleKey, std::int32_t id,
                             HWND owner, const char* what)
    {
        ASSERT_EQ(boxes.boxes.size(), 1u) << what;
        EXPECT_EQ(boxes.boxes[0].text, SubstituteFirstString(GetLanguageText(key), std::to_string(id).c_str())) << what;
        EXPECT_EQ(boxes.boxes[0].caption, GetLanguageText(titleKey)) << what;
        EXPECT_EQ(boxes.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR)) << what;
        EXPECT_EQ(boxes.boxes[0].owner, owner) << what;
    }

    ScopedLanguage language_{ScopedLanguage::Master()};
    ScopedListStates states_{AddListStateMakers};
    TestDatabase database_;
    std::unique_ptr<HardLink> otherName_;
};

TEST_F(OtherNamesWindows, EachWindowShowsItsRecordAndItsSaveSaysWhyItWasRefused)
{
    for (const RecordWindowCase& c : RecordWindowCases) {
        const std::int32_t id = c.store(db());
        const std::string before = c.stored(db(), id);
        MakeOtherName();
        HWND window = c.open(id);
        ASSERT_NE(window, nullptr) << c.what;
        HWND editor = EditorOf(window);
        // The record as it is stored, not a new one.
        EXPECT_EQ(SendMessageA(window, WM_GETCURRENTRECORD, c.kind, 0), id) << c.what;
        EXPECT_FALSE(before.empty()) << c.what;
        EXPECT_EQ(ItemText(editor, c.field), before) << c.what;

        SetDlgItemTextA(editor, c.field, c.typed);
        AnsweredBoxes boxes;
        SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].text, LinksText()) << c.what;
        EXPECT_EQ(boxes.boxes[0].caption, "<null>") << c.what;
        EXPECT_EQ(boxes.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR)) << c.what;
        EXPECT_EQ(boxes.boxes[0].owner, editor) << c.what;
        EXPECT_EQ(ItemText(editor, c.field), c.typed) << c.what;
        EXPECT_TRUE(FrameCommandEnabled(IDM_FILE_SAVE)) << c.what << ": still to be saved";
        EXPECT_EQ(c.stored(db(), id), before) << c.what;

        RemoveOtherName();
        boxes.boxes.clear();
        SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
        EXPECT_TRUE(boxes.boxes.empty()) << c.what;
        EXPECT_NE(c.stored(db(), id), before) << c.what;
        EXPECT_FALSE(FrameCommandEnabled(IDM_FILE_SAVE)) << c.what;
        SendMessageA(window, WM_CLOSE, 0, 0);
        Pump();
    }
}

TEST_F(OtherNamesWindows, ARecordThatCannotBeReadIsToldAndOpensNoWindow)
{
    for (const RecordWindowCase& c : RecordWindowCases) {
        const std::int32_t id = c.store(db());
        LoseRow(c.table, id);
        AnsweredBoxes boxes;
        EXPECT_EQ(c.open(id), nullptr) << c.what;
        EXPECT_TRUE(DocumentWindows().empty()) << c.what;
        ExpectUnreadableBox(boxes, c.unreadableKey, c.titleKey, id, FrameWindow, c.what);
    }
}

// The media editor and the place view, which the frame opens from their lists, say so too and open nothing.
TEST_F(OtherNamesWindows, AMediaObjectOrPlaceThatCannotBeReadIsToldAndOpensNothing)
{
    MediaRecord media(db());
    media.SetFileName("portrait.jpg");
    media.EnsureNote();
    ASSERT_TRUE(RunWriteTransaction(db(), [&] { return media.Create(); }));
    PlaceRecord place(db());
    place.Parse("Lund");
    ASSERT_TRUE(RunWriteTransaction(db(), [&] { return place.SaveOrDelete(); }));
    LoseRow(TableMedia, media.Id());
    LoseRow(TablePlace2, place.Id());

    AnsweredBoxes boxes;
    EXPECT_EQ(OpenMediaDialog(FrameWindow, media.Id()), 0);
    ExpectUnreadableBox(boxes, "MEDIA_UNREADABLE", "MEDIA_TITLE", media.Id(), FrameWindow, "media");
    boxes.boxes.clear();
    EXPECT_EQ(ShowPlaceView(FrameWindow, db(), place.Id()), 0);
    ExpectUnreadableBox(boxes, "PLACE_UNREADABLE", "PLACE_VIEW_TITLE", place.Id(), FrameWindow, "place");
}

// The boxes as a user meets them, real ones, over the person window and over the frame: run by hand with
// --gtest_also_run_disabled_tests and VESTRADA_SCREENSHOTS set.
TEST_F(OtherNamesWindows, DISABLED_ShowTheBoxesForScreenshots)
{
    SetMessageBoxAnswerer(nullptr, nullptr);
    const std::int32_t id = RecordWindowCases[0].store(db());
    MakeOtherName();
    HWND window = OpenPersonWindow(id);
    ASSERT_NE(window, nullptr);
    HWND editor = EditorOf(window);
    SetDlgItemTextA(editor, IDC_PERSON_NAME, "Anne /Lind/");
    // A box over a window of the frame is owned by the frame.
    WhenDialogOpens(FrameWindow, [](HWND box) {
        test_support::PauseForScreenshot("person_save_refused_links");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
    RemoveOtherName();
    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
    SendMessageA(window, WM_CLOSE, 0, 0);
    Pump();

    LoseRow(TablePerson, id);
    WhenDialogOpens(FrameWindow, [](HWND box) {
        test_support::PauseForScreenshot("person_unreadable");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(OpenPersonWindow(id), nullptr);
}

} // namespace
