#include "report/ui/report_generate_dialog.h"

#include <commctrl.h>

#include <chrono>
#include <memory>

#include "language/language_table.h"
#include "report/ui/report_inputs_dialog.h"
#include "report/ui/report_window.h"
#include "report/ui/report_progress.h"
#include "res/report_resource.h"
#include "ui_common/dialog_position.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/message_box.h"
#include "ui_common/private_messages.h"
#include "ui_common/window_helpers.h"

namespace {

// Lines run per WM_RUNSTEP: as many as fit in this time. Short enough for Cancel and the other windows to be
// answered at once, long enough that the run does not spend its time on messages.
constexpr auto RunSlice = std::chrono::milliseconds(30);

// The state of the one generation dialog: the run's steps and what the statements ask of the dialog.
class GenerationDialog : public ReportRunDialog {
public:
    GenerationDialog(HWND dialog, ReportRun& run) : dialog_(dialog), steps_(run, *this) {}

    void ShowStatus(const char* text) override { SetDlgItemTextA(dialog_, IDC_REPORT_GENERATE_STATUS, text); }
    void ShowMessage(std::uint32_t flags, const char* text) override { ShowMessageBox(dialog_, text, "", flags); }
    void PumpMessages() override
    {
        // The program is closing: the quit is left for the main loop and the run stops.
        if (!DispatchWaitingMessages(dialog_))
            steps_.Cancel();
    }
    bool AskStopAfterError(const char* text) override
    {
        // Over the generation dialog, which keeps the frame disabled while the run waits for the answer.
        return ShowMessageBox(dialog_, text, GetLanguageText("REPORT_ERRORTITLE"),
                              MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    }

    // A slice of lines; -1 while the run goes on.
    int Step() { return steps_.Steps(RunSlice); }
    void Cancel() { steps_.Cancel(); }

private:
    HWND dialog_;
    GenerationSteps steps_;
};

GenerationDialog* StateOf(HWND dialog)
{
    return reinterpret_cast<GenerationDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

INT_PTR GenerateMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        TranslateDialog(dialog);
        // The animation plays by itself for as long as the dialog is open.
        HWND animation = GetDlgItem(dialog, IDC_REPORT_GENERATE_ANIMATION);
        SendMessageA(animation, ACM_OPENA, reinterpret_cast<WPARAM>(AppInstance),
                     reinterpret_cast<LPARAM>(MAKEINTRESOURCEA(IDR_REPORT_GENERATE_ANIMATION)));
        SendMessageA(animation, ACM_PLAY, static_cast<WPARAM>(-1), MAKELPARAM(0, 0xFFFF));
        auto* run = reinterpret_cast<ReportRun*>(lParam);
        // Opening writes the start of the document on the run's first dialog.
        auto state = std::make_unique<GenerationDialog>(dialog, *run);
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state.release()));
        CentreOnOwner(dialog);
        PostMessageA(dialog, WM_RUNSTEP, 0, 0);
        return TRUE;
    }
    case WM_RUNSTEP: {
        GenerationDialog* state = StateOf(dialog);
        if (state == nullptr)
            return TRUE;
        int result = state->Step();
        if (result < 0)
            PostMessageA(dialog, WM_RUNSTEP, 0, 0);
        else
            EndDialog(dialog, result);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            if (GenerationDialog* state = StateOf(dialog))
                state->Cancel();
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        delete StateOf(dialog);
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK ReportGenerateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<GenerateMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

bool ProgramReportRunUi::AskInputs(ReportRun& run)
{
    return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_REPORT_INPUTS), FrameWindow, ReportInputsDlgProc,
                           reinterpret_cast<LPARAM>(&run)) == 1;
}

int ProgramReportRunUi::Generate(ReportRun& run)
{
    INT_PTR result = DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_REPORT_GENERATE), FrameWindow,
                                     ReportGenerateDlgProc, reinterpret_cast<LPARAM>(&run));
    if (result < 0) {
        // No dialog: nothing ran, and the document is not kept.
        run.Context().deleteOutput = true;
        return GenerationCancelled;
    }
    return static_cast<int>(result);
}

void ProgramReportRunUi::ShowFileError(const char* key, std::uint32_t systemError)
{
    ShowSystemError(FrameWindow, GetLanguageText(key), systemError);
}

void ProgramReportRunUi::ShowDatabaseError(const std::string& text)
{
    ShowMessageBox(FrameWindow, text.c_str(), nullptr, MB_OK | MB_ICONSTOP);
}

void ProgramReportRunUi::OpenReportWindow(const std::string& path)
{
    ::OpenReportWindow(path);
}

std::uint32_t ProgramReportRunUi::CurrentRecord(int kind)
{
    if (FrameWindow == nullptr)
        return 0;
    return static_cast<std::uint32_t>(SendMessageA(FrameWindow, WM_GETCURRENTRECORD, static_cast<WPARAM>(kind), 0));
}
