// The dialogs that the frame's wizards and dialogs open, met with the real windows as a user meets them: the
// file dialog of each Browse, and the box that asks about a file chosen there, are owned by the wizard or the
// dialog they were opened from. The frame stays disabled behind them and after them, until the wizard ends,
// and the wizard is the window the user works in again once they close.
#include "frame_fixture.h"

#include <prsht.h>

#include <memory>
#include <string>
#include <vector>

#include "exchange/import_log.h"
#include "res/backup_resource.h"
#include "res/exchange_resource.h"
#include "res/export_resource.h"
#include "tests/support/dialog_steps.h"
#include "tests/support/screenshot_pause.h"
#include "ui_common/file_dialog.h"

// Named: the test files of an executable are compiled together.
namespace frame_owned_dialogs_test {

using namespace frame_test;
using test_support::DialogSteps;
using test_support::OwnerOf;
using test_support::WorkingDialogBesides;

// Where the Browse button stands: on a page of the wizard (the sheet's page index), or in the dialog itself.
constexpr int NoPage = -1;

struct BrowseRound {
    const char* what;
    int page;
    int button;
    // A file that stands there, chosen in a second round: the program asks before it would replace it, and the
    // question is answered No. Empty: the file dialog is only cancelled.
    std::string existing;
};

// A dialog met while another was up.
struct Met {
    HWND owner = nullptr;
    bool frameEnabled = true;
    bool hostEnabled = true;
    std::string text; // a box's text
};

// The windows once a dialog opened over the host had closed.
struct Left {
    bool frameEnabled = true;
    bool hostEnabled = false;
    HWND active = nullptr;
};

struct Seen {
    HWND host = nullptr;
    std::vector<Met> met;
    std::vector<Left> left;
};

class FrameOwnedDialogs : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        InstallLanguage();
        ASSERT_TRUE(StartFrame(SW_SHOWNORMAL));
        // The real boxes: who owns them is what this test looks at.
        SetMessageBoxAnswerer(nullptr, nullptr);
    }

    // The window Browse is pressed in: the sheet's page, or the dialog.
    static HWND BrowseHolder(HWND host, const BrowseRound& round)
    {
        return round.page == NoPage ? host : PropSheet_GetCurrentPageHwnd(host);
    }
    static void PressBrowse(HWND host, const BrowseRound& round)
    {
        HWND holder = BrowseHolder(host, round);
        PostMessageA(holder, WM_COMMAND, MAKEWPARAM(round.button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(holder, round.button)));
    }
    static Met Meet(HWND dialog, HWND host)
    {
        char text[512] = {};
        GetDlgItemTextA(dialog, 0xFFFF, text, sizeof text); // a message box's text
        return {OwnerOf(dialog), IsWindowEnabled(FrameWindow) != FALSE, IsWindowEnabled(host) != FALSE, text};
    }
    // Done once nothing but the host is open and the host answers again.
    static bool Closed(HWND host, Seen& seen)
    {
        if (WorkingDialogBesides({host}) != nullptr || !IsWindowEnabled(host))
            return false;
        seen.left.push_back({IsWindowEnabled(FrameWindow) != FALSE, true, GetActiveWindow()});
        return true;
    }

    // The steps of one round: the host comes up over the frame; Browse, Cancel in the file dialog; Browse again,
    // the existing file chosen, No to the question about it; the host cancelled.
    std::vector<DialogSteps::Step> BrowseSteps(const BrowseRound& round, Seen& seen, const char* screenshot)
    {
        auto fileDialog = std::make_shared<HWND>(nullptr);
        std::vector<DialogSteps::Step> steps = {
            [&seen, round] {
                HWND host = WorkingDialogBesides({});
                if (host == nullptr || OwnerOf(host) != FrameWindow)
                    return false;
                seen.host = host;
                if (round.page != NoPage)
                    PropSheet_SetCurSel(host, nullptr, round.page);
                PressBrowse(host, round);
                return true;
            },
            [&seen, screenshot] {
                HWND dialog = WorkingDialogBesides({seen.host});
                if (dialog == nullptr)
                    return false;
                seen.met.push_back(Meet(dialog, seen.host));
                test_support::PauseForScreenshot(screenshot);
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                return true;
            },
            [&seen, round] {
                if (!Closed(seen.host, seen))
                    return false;
                if (round.existing.empty())
                    PostMessageA(seen.host, WM_COMMAND, IDCANCEL, 0);
                else
                    PressBrowse(seen.host, round);
                return true;
            },
        };
        if (round.existing.empty())
            return steps;
        steps.push_back([&seen, round, fileDialog] {
            HWND dialog = WorkingDialogBesides({seen.host});
            if (dialog == nullptr)
                return false;
            *fileDialog = dialog;
            seen.met.push_back(Meet(dialog, seen.host));
            test_support::TypeFileName(dialog, round.existing);
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            return true;
        });
        steps.push_back([&seen, fileDialog, screenshot] {
            HWND box = WorkingDialogBesides({seen.host, *fileDialog});
            if (box == nullptr)
                return false;
            seen.met.push_back(Meet(box, seen.host));
            test_support::PauseForScreenshot((std::string(screenshot) + "_question").c_str());
            PostMessageA(box, WM_COMMAND, IDNO, 0);
            return true;
        });
        steps.push_back([&seen] {
            if (!Closed(seen.host, seen))
                return false;
            PostMessageA(seen.host, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
        return steps;
    }

    // What every round must show: each dialog owned by the host, the frame disabled all along, the host the
    // active window again after each; and the frame back once the host ended.
    void ExpectOwnedByTheHost(const BrowseRound& round, const Seen& seen, const char* question)
    {
        ASSERT_NE(seen.host, nullptr) << round.what;
        const std::size_t dialogs = round.existing.empty() ? 1 : 3;
        ASSERT_EQ(seen.met.size(), dialogs) << round.what;
        for (const Met& met : seen.met) {
            EXPECT_EQ(met.owner, seen.host) << round.what;
            EXPECT_FALSE(met.frameEnabled) << round.what;
            EXPECT_FALSE(met.hostEnabled) << round.what << ": the host waits for the dialog over it";
        }
        ASSERT_EQ(seen.left.size(), round.existing.empty() ? 1u : 2u) << round.what;
        for (const Left& left : seen.left) {
            EXPECT_FALSE(left.frameEnabled) << round.what << ": the frame must stay behind the modal host";
            EXPECT_EQ(left.active, seen.host) << round.what;
        }
        if (question != nullptr) {
            EXPECT_EQ(seen.met.back().text, SubstituteText(GetLanguageText(question), {round.existing})) << round.what;
        }
        EXPECT_TRUE(IsWindowEnabled(FrameWindow)) << round.what << ": the frame is back once the host ended";
    }
};

TEST_F(FrameOwnedDialogs, TheImportWizardsBrowseKeepsTheFrameDisabled)
{
    const std::string open = MakeDatabase("family.vdb");
    OpenFileByExtension(FrameWindow, open.c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    const std::string older = MakeDatabase("older.vdb");
    const std::string olderBytes = ReadWholeFile(older);
    const std::string input = folder_ + "\\family.ged";
    WriteWholeFile(input, "0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME Karin /Lind/\r\n0 TRLR\r\n");
    WriteWholeFile(folder_ + "\\earlier.log", "an earlier log");
    const struct {
        BrowseRound round;
        const char* question;
        const char* screenshot;
    } cases[] = {
        {{"the new database's Browse", 1, IDC_IMPORT_BROWSE, older}, "FILE_REPLACE", "import_browse_database"},
        {{"the log's Browse", 2, IDC_IMPORT_LOGBROWSE, folder_ + "\\earlier.log"}, "IMPORT_LOGFILE_REPLACE",
         "import_browse_log"},
    };
    for (const auto& c : cases) {
        Seen seen;
        DialogSteps steps(BrowseSteps(c.round, seen, c.screenshot));
        OpenFileByExtension(FrameWindow, input.c_str());
        EXPECT_TRUE(steps.Finished()) << c.round.what << ": stopped at step " << steps.Reached();
        ExpectOwnedByTheHost(c.round, seen, c.question);
    }
    EXPECT_TRUE(ReadWholeFile(older) == olderBytes);
    EXPECT_EQ(ReadWholeFile(folder_ + "\\earlier.log"), "an earlier log");
    EXPECT_EQ(std::string(CurrentDatabase->path), open);
}

TEST_F(FrameOwnedDialogs, TheExportWizardsBrowseKeepsTheFrameDisabled)
{
    const std::string open = MakeDatabase("family.vdb");
    OpenFileByExtension(FrameWindow, open.c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    const std::string earlier = folder_ + "\\earlier.wmx";
    WriteWholeFile(earlier, "an earlier export");
    const BrowseRound round {"the export file's Browse", 0, IDC_EXPORT_BROWSE, earlier};
    Seen seen;
    DialogSteps steps(BrowseSteps(round, seen, "export_browse"));
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_EXPORT, 0);
    EXPECT_TRUE(steps.Finished()) << "stopped at step " << steps.Reached();
    ExpectOwnedByTheHost(round, seen, "EXPORT_REPLACE");
    EXPECT_EQ(ReadWholeFile(earlier), "an earlier export");
}

TEST_F(FrameOwnedDialogs, TheRestoreDialogsBrowseKeepsTheFrameDisabled)
{
    const std::string path = MakeDatabase("family.vdb");
    OpenFileByExtension(FrameWindow, path.c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    // A backup made through the frame's command, its file dialog answered.
    struct Answer {
        static bool Choose(OPENFILENAMEA& dialog, void* chosen)
        {
            lstrcpynA(dialog.lpstrFile, static_cast<std::string*>(chosen)->c_str(), static_cast<int>(dialog.nMaxFile));
            return true;
        }
    };
    std::string backup = folder_ + "\\family.vbk";
    SetFileDialogAnswerer(Answer::Choose, &backup);
    test_support::AnsweredBoxes written;
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_BACKUP, 0);
    SetMessageBoxAnswerer(nullptr, nullptr);
    SetFileDialogAnswerer(nullptr, nullptr);
    ASSERT_EQ(written.boxes.size(), 1u);

    const BrowseRound round {"the restore's Browse", NoPage, IDC_RESTORE_BROWSE, ""};
    Seen seen;
    DialogSteps steps(BrowseSteps(round, seen, "restore_browse"));
    OpenFileByExtension(FrameWindow, backup.c_str());
    EXPECT_TRUE(steps.Finished()) << "stopped at step " << steps.Reached();
    ExpectOwnedByTheHost(round, seen, nullptr);
    EXPECT_EQ(std::string(CurrentDatabase->path), path);
}

// A database file of several names (hard links), opened as File > Open opens it, is refused in a box over the
// frame that names the file and gives the safe way out first; no database is open after it.
TEST_F(FrameOwnedDialogs, AFileOfSeveralNamesIsRefusedInABoxOverTheFrame)
{
    const std::string path = MakeDatabase("family.vdb");
    const std::string other = folder_ + "\\family (other name).vdb";
    ASSERT_TRUE(CreateHardLinkA(other.c_str(), path.c_str(), nullptr));
    Met box;
    DialogSteps steps({[&] {
        HWND dialog = WorkingDialogBesides({});
        if (dialog == nullptr)
            return false;
        box = Meet(dialog, FrameWindow);
        test_support::PauseForScreenshot("several_names");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return true;
    }});
    OpenFileByExtension(FrameWindow, path.c_str());
    EXPECT_TRUE(steps.Finished());
    EXPECT_EQ(CurrentDatabase, nullptr);
    EXPECT_EQ(box.owner, FrameWindow);
    EXPECT_FALSE(box.frameEnabled) << "the box is modal over the frame";
    EXPECT_EQ(box.text, SubstituteText(GetLanguageText("DATABASE_SEVERAL_NAMES"), {path}));
    EXPECT_TRUE(IsWindowEnabled(FrameWindow));
    EXPECT_NE(GetFileAttributesA(other.c_str()), INVALID_FILE_ATTRIBUTES) << "both names stay";
}

} // namespace frame_owned_dialogs_test
