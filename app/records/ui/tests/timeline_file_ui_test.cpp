// Timeline files as the windows read and write them: what the user is told when a file cannot be read or
// written, and the open-file dialog of timelines.
#include <windows.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "records/timeline.h"
#include "records/ui/timeline_file_ui.h"
#include "settings/settings.h"
#include "tests/support/dialog_driving.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scoped_language.h"
#include "tests/support/test_database.h"

namespace {

using test_support::AnsweredBoxes;
using test_support::ScopedLanguage;
using test_support::TempPath;

// The %s in each refusal text is filled with the file's path, so the tests expect, for example,
// "<path> is empty".
constexpr char TimelineFileUiTexts[] = "TIMELINE_OPENERROR_INVALIDPATH=cannot open\n"
                                       "TIMELINE_OPENERROR_EMPTY=%s is empty\n"
                                       "TIMELINE_OPENERROR_NOTATIMELINE=%s is no timeline\n"
                                       "TIMELINE_SAVEERROR=not saved\n"
                                       "TIMELINE_OPEN_TITLE=Open a timeline\n"
                                       "TIMELINE_FILTER=Timelines (*.vtl)|*.vtl|\n";

TEST(TimelineFileWindows, AFileThatCannotBeOpenedIsReportedOnlyOverAnOwner)
{
    ScopedLanguage language(TimelineFileUiTexts);
    TempPath file("events.vtl");
    // A timeline file in its line form: title, author, description, then one event line, so a good
    // load gives 1 event.
    std::ofstream(file.str(), std::ios::binary) << "Title\r\nAuthor\r\nAbout\r\n01-02-1850,00-00-0000,Born\r\n";
    dialog_test::OwnerWindow owner;
    // A missing file shows its box only when an owner window is given; with a null owner it fails
    // silently with 0.
    const struct {
        const char* what;
        std::string path;
        HWND owner;
        int result;
        std::size_t boxes;
    } cases[] = {
        {"a timeline file", file.str(), owner.get(), 1, 0},
        {"a missing file over an owner", file.str() + ".missing", owner.get(), 0, 1},
        {"a missing file without an owner", file.str() + ".missing", nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        AnsweredBoxes boxes;
        Timeline timeline;
        EXPECT_EQ(LoadTimelineFile(timeline, c.path.c_str(), c.owner), c.result) << c.what;
        ASSERT_EQ(boxes.boxes.size(), c.boxes) << c.what;
        if (c.boxes != 0) {
            EXPECT_EQ(boxes.boxes[0].text, "cannot open") << c.what;
            // The recorded caption "<null>" stands for a box shown without a caption.
            EXPECT_EQ(boxes.boxes[0].caption, "<null>") << c.what;
            EXPECT_EQ(boxes.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP)) << c.what;
        }
        // The result doubles as the expected event count: 1 for the good file and 0 for a failed
        // load.
        EXPECT_EQ(timeline.Count(), static_cast<std::size_t>(c.result)) << c.what;
    }
}

TEST(TimelineFileWindows, AnEmptyFileAndAFileOfAnotherKindAreRefusedByName)
{
    ScopedLanguage language(TimelineFileUiTexts);
    TempPath empty("empty.vtl");
    // Creates a file of zero bytes.
    std::ofstream(empty.str(), std::ios::binary).flush();
    TempPath binary("picture.vtl");
    // The length 20 is passed because the bytes hold zeros, and a plain C string would stop at the
    // first of them.
    std::ofstream(binary.str(), std::ios::binary) << std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0", 20);
    dialog_test::OwnerWindow owner;
    const struct {
        std::string path;
        std::string text;
    } cases[] = {
        {empty.str(), empty.str() + " is empty"},
        {binary.str(), binary.str() + " is no timeline"},
    };
    for (const auto& c : cases) {
        AnsweredBoxes boxes;
        Timeline timeline;
        EXPECT_EQ(LoadTimelineFile(timeline, c.path.c_str(), owner.get()), 0) << c.path;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.path;
        EXPECT_EQ(boxes.boxes[0].text, c.text);
        EXPECT_EQ(boxes.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP)) << c.path;
        EXPECT_EQ(timeline.Count(), 0u) << c.path;
    }
}

TEST(TimelineFileWindows, AFailedSaveShowsTheSystemsReason)
{
    ScopedLanguage language(TimelineFileUiTexts);
    TempPath file("saved.vtl");
    dialog_test::OwnerWindow owner;
    Timeline timeline;
    timeline.SetTitle("Saved");
    timeline.SetPath(file.c_str());
    {
        AnsweredBoxes boxes;
        EXPECT_TRUE(SaveTimelineFile(timeline, owner.get()));
        EXPECT_TRUE(boxes.boxes.empty());
    }
    // The new path goes through folders that do not exist, so the save must fail.
    timeline.SetPath((file.str() + ".folder\\none\\x.vtl").c_str());
    AnsweredBoxes boxes;
    EXPECT_FALSE(SaveTimelineFile(timeline, owner.get()));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "not saved");
    // Only the presence of the text is checked, since its words come from the system.
    EXPECT_FALSE(boxes.boxes[0].text.empty()) << "the system's text for its error";
}

// Finds the open-file dialog once it is up, types the path into its file name and presses Open.
struct DialogDriver {
    // These are static because the timer callback carries no pointer to the test, so the path, the
    // title seen and the tick count are shared through the class.
    static std::string path;
    static std::string title;
    static int ticks;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD)
    {
        // "#32770" is the window class of standard dialogs; the first one found is taken as the
        // open dialog.
        HWND dialog = FindWindowA("#32770", nullptr);
        if (dialog == nullptr) {
            // It gives up after 200 ticks; at the 50 ms interval set in the test that is about 10
            // seconds.
            if (++ticks > 200)
                KillTimer(nullptr, timer);
            return;
        }
        char text[128] = {};
        GetWindowTextA(dialog, text, sizeof text);
        title = text;
        // The timer is killed before the typing, so the dialog is filled only once.
        KillTimer(nullptr, timer);
        // The file name field: the edit of the explorer dialog's combo box, or the old dialog's edit.
        if (!SetDlgItemTextA(dialog, 0x47C, path.c_str()))
            SetDlgItemTextA(dialog, 0x480, path.c_str());
        // The message is posted, so Tick returns before the dialog handles Open.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }
};
std::string DialogDriver::path;
std::string DialogDriver::title;
int DialogDriver::ticks = 0;

TEST(TimelineFileWindows, TheOpenDialogLoadsTheChosenFile)
{
    ScopedLanguage language(TimelineFileUiTexts);
    TempPath file("chosen.vtl");
    std::ofstream(file.str(), std::ios::binary) << "Chosen\r\nAuthor\r\nAbout\r\n01-02-1850,00-00-0000,Born\r\n";
    dialog_test::OwnerWindow owner;
    DialogDriver::path = file.str();
    DialogDriver::ticks = 0;
    // With a null window the timer is serviced by the message loop that the modal open dialog runs
    // inside ChooseTimelineFile.
    SetTimer(nullptr, 0, 50, DialogDriver::Tick);
    Timeline timeline;
    EXPECT_EQ(ChooseTimelineFile(timeline, owner.get()), 1);
    EXPECT_EQ(DialogDriver::title, "Open a timeline");
    EXPECT_STREQ(timeline.Path(), file.c_str());
    EXPECT_STREQ(timeline.Title(), "Chosen");
    EXPECT_EQ(timeline.Count(), 1u);
    // The timeline folder is the Timeline folder under the program's AppDir.
    EXPECT_EQ(TimelineFolder(), std::string(CurrentSettings.AppDir) + "\\Timeline");
}

} // namespace
