// The record windows over a database whose file is given a second name on the disk (a hard link) while it is
// open, and over records that cannot be read. The engine refuses every write to a file of several names, and
// reads it as before: each window opens on its record, and a save says what keeps it from the file and what to
// do, keeps what was typed and writes nothing, until the other name is gone. A record that cannot be read is
// told over the window that asked, and no window shows it, empty or as a new record.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/place_record.h"
#include "core/write_transaction.h"
#include "persons/name_list_state.h"
#include "persons/ui/person_window.h"
#include "persons/ui/place_view.h"
#include "persons/ui/tests/record_window_cases.h"
#include "records/media_record.h"
#include "records/ui/media_editor.h"
#include "res/frame_resource.h"
#include "res/person_window_resource.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/hard_links.h"
#include "tests/support/mdi_test_frame.h"
#include "tests/support/scoped_list_states.h"
#include "tests/support/screenshot_pause.h"

namespace {

namespace fs = std::filesystem;

using namespace dialog_test;
using namespace record_window_cases;
using test_support::AnsweredBoxes;
using test_support::DocumentWindows;
using test_support::EditorOf;
using test_support::FrameCommandEnabled;
using test_support::HardLink;
using test_support::ScopedLanguage;
using test_support::ScopedListStates;
using test_support::TestDatabase;

class OtherNamesWindows : public RecordWindowCasesTest {
protected:
    void SetUp() override { OpenFrameOver(database_.get(), "OtherNamesTestFrame"); }

    void TearDown() override
    {
        RemoveOtherName();
        RecordWindowCasesTest::TearDown();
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
        SCOPED_TRACE(what);
        ExpectOneErrorBox(boxes, SubstituteFirstString(GetLanguageText(key), std::to_string(id).c_str()),
                          GetLanguageText(titleKey), owner);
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
        {
            SCOPED_TRACE(c.what);
            ExpectOneErrorBox(boxes, LinksText(), "<null>", editor);
        }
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
