/*
 * Helpers shared by the report's progress dialogs. A job calls the message pump between its steps;
 * when the pump sees WM_QUIT it posts the quit again and returns false, so the job stops and the
 * main loop still ends the program. There is also a language text with a path put in, and the
 * dialog's set-up before a job.
 */
#include "report/ui/report_progress.h"

#include <commctrl.h>

#include "language/language_table.h"
#include "res/report_resource.h"
#include "ui_common/dialog_position.h"
#include "ui_common/window_helpers.h"

bool DispatchWaitingMessages(HWND dialog)
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        if (dialog == nullptr || !IsDialogMessageA(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return true;
}

std::string LanguageTextWithPath(const char* key, const std::string& path)
{
    std::string text = GetLanguageText(key);
    // Only the first "%s" is replaced. A text without one comes back as it is, with no path in it.
    if (std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

void StartReportProgress(HWND dialog, const char* captionKey)
{
    SetWindowTextA(dialog, GetLanguageText(captionKey));
    SetItemLanguageText(dialog, IDCANCEL, "BUTTON_CANCEL");
    SendDlgItemMessageA(dialog, IDC_REPORT_PROGRESS, PBM_SETRANGE32, 0, 100);
    CentreOnOwner(dialog);
}
