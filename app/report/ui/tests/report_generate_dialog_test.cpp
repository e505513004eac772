// The generation dialog runs the script in slices of lines, shows MESSAGE texts, stops on Cancel and asks about
// run-time errors through the message-box seam.
#include "report/ui/report_generate_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "report/language/system_host.h"
#include "report/ui/tests/inputs_accepted.h"
#include "res/report_resource.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/dialog_steps.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/screenshot_pause.h"
#include "tests/support/shown_pixels.h"

namespace {

using report_ui_test::InputsAccepted;

// The same, keeping the document a finished run would show in a report window.
struct DocumentKept : InputsAccepted {
    void OpenReportWindow(const std::string& path) override { shown = path; }
    std::string shown;
};

using test_support::ScopedLanguage;

class GenerateDialogTest : public dialog_test::DialogTest {
protected:
    // Runs the script with the program's windows; the line ReportRun::Run answers.
    std::int32_t Run(const std::string& script)
    {
        ReportType type;
        type.SetScript(script.c_str());
        ReportRun run(database_.get(), host_, type);
        InputsAccepted ui;
        return run.Run(ui);
    }

    ScopedLanguage language_{ScopedLanguage::Master()};
    test_support::TestDatabase database_{true};
    SystemReportHost host_;
};

TEST_F(GenerateDialogTest, AnErrorAnsweredYesStopsAtItsLine)
{
    boxes_.answer = IDYES;
    EXPECT_EQ(Run("PRINT 1\r\nNOSUCH = 2\r\nPRINT 3"), 2);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    std::string expected = std::string(GetLanguageText("REPORT_ERRORLINE")) + " 2:\r\n" +
                           GetLanguageText("REPORT_ERROR2") + "\r\n" + GetLanguageText("REPORT_ERRORABORT");
    EXPECT_EQ(boxes_.boxes[0].text, expected);
    EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("REPORT_ERRORTITLE"));
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
}

TEST_F(GenerateDialogTest, AnErrorAnsweredNoGoesOn)
{
    boxes_.answer = IDNO;
    EXPECT_EQ(Run("NOSUCH = 2\r\nNOSUCH = 3\r\nPRINT 3"), 0);
    EXPECT_EQ(boxes_.boxes.size(), 2u);
}

std::string DialogText(HWND dialog, int control)
{
    char text[256] = {};
    if (control == 0)
        GetWindowTextA(dialog, text, sizeof text);
    else
        GetDlgItemTextA(dialog, control, text, sizeof text);
    return text;
}

TEST_F(GenerateDialogTest, ShowsMessagesAndStopsOnCancel)
{
    std::string caption, status, cancel;
    // Once the status line shows the MESSAGE text: read the dialog and press Cancel.
    test_support::DialogDriver driver(
        [](HWND dialog) { return !DialogText(dialog, IDC_REPORT_GENERATE_STATUS).empty(); },
        [&](HWND dialog) {
            caption = DialogText(dialog, 0);
            status = DialogText(dialog, IDC_REPORT_GENERATE_STATUS);
            cancel = DialogText(dialog, IDCANCEL);
            if (std::getenv("VESTRADA_HOLD_GENERATE_DIALOG") != nullptr)
                Sleep(4000); // time for a screenshot
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    EXPECT_EQ(Run("INTEGER I\r\nMESSAGE \"Listing the persons\"\r\nFOR I = 1 TO 1000000\r\nNEXT"), 0);
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(caption, GetLanguageText("REPORT_GENERATE_TITLE"));
    EXPECT_EQ(cancel, GetLanguageText("BUTTON_CANCEL"));
    EXPECT_EQ(status, "Listing the persons");
    EXPECT_TRUE(boxes_.boxes.empty());
}

// A script that runs for minutes unless it is cancelled: a loop on its lines 3 and 4, after a MESSAGE that tells
// the run is under way.
constexpr const char* LongLoop = "INTEGER I\r\nMESSAGE \"Counting\"\r\nFOR I = 1 TO 200000000\r\nNEXT\r\nPRINT I";

TEST_F(GenerateDialogTest, CancelDuringALongRunStopsItAndLeavesNoDocument)
{
    ReportType type;
    type.SetScript(LongLoop);
    ReportRun run(database_.get(), host_, type);
    DocumentKept ui;
    std::string document;
    // Once the run is well under way (it has shown its MESSAGE): the document exists; press Cancel.
    test_support::DialogDriver driver(
        [](HWND dialog) { return !DialogText(dialog, IDC_REPORT_GENERATE_STATUS).empty(); },
        [&](HWND dialog) {
            document = run.Output().Path();
            EXPECT_TRUE(std::filesystem::exists(document));
            test_support::PauseForScreenshot("report_generate_dialog");
            SendDlgItemMessageA(dialog, IDCANCEL, BM_CLICK, 0, 0);
        });
    EXPECT_EQ(run.Run(ui), 0);
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(ui.shown, "");
    ASSERT_NE(document, "");
    EXPECT_FALSE(std::filesystem::exists(document));
    EXPECT_TRUE(boxes_.boxes.empty());
}

// A window procedure's calling convention, which a lambda lacks on 32-bit Windows.
BOOL CALLBACK FindGenerationDialog(HWND window, LPARAM result)
{
    if (GetDlgItem(window, IDC_REPORT_GENERATE_ANIMATION) == nullptr)
        return TRUE;
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
}

// The generation dialog of this thread, while it runs.
HWND GenerationDialogWindow()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindGenerationDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

BOOL CALLBACK CollectItem(HWND child, LPARAM found)
{
    reinterpret_cast<std::set<int>*>(found)->insert(GetDlgCtrlID(child));
    return TRUE;
}

// The dialog shows the animation, the status that MESSAGE sets and Cancel, and nothing of the script's lines,
// also while a MSGBOX or an error box waits.
TEST_F(GenerateDialogTest, ShowsTheAnimationTheStatusAndCancelOnly)
{
    std::vector<std::set<int>> items;
    boxes_.answer = IDNO;
    boxes_.whileShown = [&](const test_support::AnsweredBoxes::Box&) {
        std::set<int> found;
        EnumChildWindows(GenerationDialogWindow(), CollectItem, reinterpret_cast<LPARAM>(&found));
        items.push_back(found);
    };
    EXPECT_EQ(Run("MESSAGE \"Listing\"\r\nMSGBOX 0, \"Hello\"\r\nNOSUCH = 1\r\nPRINT 4"), 0);
    const std::set<int> shown = {IDC_REPORT_GENERATE_ANIMATION, IDC_REPORT_GENERATE_STATUS, IDCANCEL};
    EXPECT_EQ(items, (std::vector<std::set<int>>{shown, shown}));
}

// What the animation showed while a run went on: a picture of it every tick of a timer that the run's own
// dispatching of messages serves, until three pictures differ (or so many were taken that the animation
// plainly stands still); the run is cancelled after the last.
struct AnimationWatch {
    static constexpr std::size_t Distinct = 3;
    static constexpr std::size_t MostPictures = 500;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD)
    {
        AnimationWatch& watch = *Current;
        HWND dialog = GenerationDialogWindow();
        // The screenshot's pause serves the timer too: its ticks wait for the picture.
        if (dialog == nullptr || watch.pausing)
            return;
        HWND animation = GetDlgItem(dialog, IDC_REPORT_GENERATE_ANIMATION);
        if (animation == nullptr || !IsWindowVisible(animation)) {
            KillTimer(nullptr, timer);
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        if (watch.pictures.empty()) {
            char name[32] = {};
            GetClassNameA(animation, name, sizeof name);
            watch.className = name;
            RECT box{};
            GetClientRect(animation, &box);
            watch.width = box.right;
            watch.pausing = true;
            test_support::PauseForScreenshot("report_generate_dialog_animation");
            watch.pausing = false;
        }
        watch.pictures.push_back(test_support::ShownPixels(animation));
        watch.distinct.insert(watch.pictures.back());
        if (watch.distinct.size() == Distinct || watch.pictures.size() == MostPictures) {
            KillTimer(nullptr, timer);
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    }

    static inline AnimationWatch* Current = nullptr;
    std::string className;
    int width = 0;
    bool pausing = false;
    std::vector<std::vector<std::uint32_t>> pictures;
    std::set<std::vector<std::uint32_t>> distinct;
};

TEST_F(GenerateDialogTest, TheAnimationPlaysWhileTheRunGoesOn)
{
    AnimationWatch watch;
    AnimationWatch::Current = &watch;
    const UINT_PTR timer = SetTimer(nullptr, 0, 120, AnimationWatch::Tick);
    EXPECT_EQ(Run(LongLoop), 0);
    KillTimer(nullptr, timer);
    AnimationWatch::Current = nullptr;

    EXPECT_EQ(watch.className, ANIMATE_CLASSA);
    ASSERT_FALSE(watch.pictures.empty());
    // The pictures change as the run goes on.
    EXPECT_EQ(watch.distinct.size(), AnimationWatch::Distinct);
    // The page's drawing shows, on the dialog's own colour: the background of the frames (and of the box
    // around them) is the button face, not the colour the frames were drawn on.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const std::uint32_t faceShown = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
    std::size_t onFace = 0, drawn = 0;
    for (std::uint32_t pixel : watch.pictures.back()) {
        onFace += pixel == faceShown ? 1 : 0;
        drawn += pixel == 0xFFFFFFu ? 1 : 0; // the page
    }
    const std::size_t all = watch.pictures.back().size();
    EXPECT_EQ(watch.pictures.back().front(), faceShown);
    EXPECT_GT(drawn, all / 4);
    EXPECT_GT(onFace, all / 10);
    if (faceShown != 0xC0C0C0u) {
        EXPECT_EQ(std::count(watch.pictures.back().begin(), watch.pictures.back().end(), 0xC0C0C0u), 0);
    }
}

// The real boxes of a run, its MSGBOX and the question after an error, stand over the generation dialog: the
// frame, which the dialog keeps disabled while the run goes on, stays so once they are answered.
TEST_F(GenerateDialogTest, ItsBoxesAreOwnedByTheGenerationDialog)
{
    dialog_test::OwnerWindow frame;
    HWND previousFrame = FrameWindow;
    FrameWindow = frame.get();
    SetMessageBoxAnswerer(nullptr, nullptr);
    struct Met {
        HWND owner;
        HWND generation;
        bool frameEnabled;
    };
    std::vector<Met> met;
    std::vector<HWND> answered;
    bool frameEnabledAfter = true;
    // The box of this thread other than the generation dialog and those answered already, once it is up.
    auto box = [&answered] {
        HWND generation = GenerationDialogWindow();
        std::vector<HWND> known = answered;
        known.push_back(generation);
        return generation != nullptr ? test_support::WorkingDialogBesides(known) : nullptr;
    };
    auto answer = [&](int button) {
        return [&, button] {
            HWND shown = box();
            if (shown == nullptr)
                return false;
            met.push_back({test_support::OwnerOf(shown), GenerationDialogWindow(), IsWindowEnabled(frame.get()) != FALSE});
            answered.push_back(shown);
            PostMessageA(shown, WM_COMMAND, button, 0);
            return true;
        };
    };
    test_support::DialogSteps steps({
        answer(IDOK),
        answer(IDNO), // the run goes on after the error, into its long loop
        [&] {
            HWND generation = GenerationDialogWindow();
            if (generation == nullptr || !IsWindowEnabled(generation) || test_support::WorkingDialogBesides({generation}) != nullptr)
                return false;
            frameEnabledAfter = IsWindowEnabled(frame.get()) != FALSE;
            PostMessageA(generation, WM_COMMAND, IDCANCEL, 0);
            return true;
        },
    });
    Run(std::string("MSGBOX 0, \"Hello\"\r\nNOSUCH = 1\r\n") + LongLoop);
    FrameWindow = previousFrame;
    EXPECT_TRUE(steps.Finished()) << "stopped at step " << steps.Reached();
    ASSERT_EQ(met.size(), 2u);
    for (const Met& box : met) {
        EXPECT_EQ(box.owner, box.generation);
        EXPECT_FALSE(box.frameEnabled);
    }
    EXPECT_FALSE(frameEnabledAfter) << "the frame came free behind the running report";
    EXPECT_TRUE(IsWindowEnabled(frame.get())) << "the frame is back once the run ended";
}

TEST_F(GenerateDialogTest, MsgBoxGoesThroughTheSeam)
{
    EXPECT_EQ(Run("MSGBOX 64, \"Done\""), 0);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Done");
    EXPECT_EQ(boxes_.boxes[0].caption, "");
    EXPECT_EQ(boxes_.boxes[0].type, 64u);
}

} // namespace
