/*
 * Runs a ReportPageRtfJob under the modal report progress dialog, writing one page picture per
 * posted WM_REPORTSTEP so that Cancel and repainting are served between pages. The job travels as
 * the dialog's creation parameter, and WM_INITDIALOG keeps it in a heap RtfDialogState stored in
 * DWLP_USER until WM_DESTROY. The order of calls is fixed: Create and the head on init, then the
 * pages by ascending index, then the tail on WM_REPORTDONE before EndDialog. The caller maps the
 * dialog's result to 1 or 0 and, on failure, discards the file and reports its path.
 */
#include "report/ui/graphics_rtf_dialog.h"

#include <commctrl.h>

#include <string>
#include <utility>

#include "language/language_table.h"
#include "report/ui/report_progress.h"
#include "res/report_resource.h"
#include "ui_common/dialog_position.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/message_box.h"
#include "ui_common/window_helpers.h"

namespace {

struct RtfDialogState {
    ReportPageRtfJob* job = nullptr;
    bool cancelled = false;
};

RtfDialogState* StateOf(HWND dialog)
{
    return reinterpret_cast<RtfDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

INT_PTR ConvertMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        auto* state = new RtfDialogState;
        state->job = reinterpret_cast<ReportPageRtfJob*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
        StartReportProgress(dialog, "REPORT_CONVERT2RTF");
        // If either call fails, the dialog ends at once as failed, with no step posted and no tail
        // written.
        if (!state->job->Create() || !state->job->WriteRtfPagesHead()) {
            EndDialog(dialog, ConvertPagesFailed);
            return TRUE;
        }
        // wParam carries the page index, starting at 0; posting lets the dialog show before the
        // first page is written.
        PostMessageA(dialog, WM_REPORTSTEP, 0, 0);
        return TRUE;
    }
    case WM_REPORTSTEP: {
        RtfDialogState* state = StateOf(dialog);
        if (state == nullptr)
            return TRUE;
        ReportPageRtfJob& job = *state->job;
        // Each step posts the next index. With 4 pages, steps 0 to 3 write, and step 4 finishes;
        // after index 1 the bar shows (1+1)*100/4 = 50.
        const int index = static_cast<int>(wParam);
        if (index < job.PageCount() && !state->cancelled && job.Failure() == RtfJobFailure::None) {
            // A page that fails still posts the next step, which then sees Failure() set and ends
            // the dialog.
            if (job.WriteRtfPagePicture(index)) {
                SendDlgItemMessageA(dialog, IDC_REPORT_PROGRESS, PBM_SETPOS, (index + 1) * 100 / job.PageCount(), 0);
                if (!DispatchWaitingMessages(dialog))
                    state->cancelled = true;
            }
            PostMessageA(dialog, WM_REPORTSTEP, static_cast<WPARAM>(index + 1), 0);
            return TRUE;
        }
        // The message is sent, not posted, so the tail is written before EndDialog and before the
        // caller reads the result.
        SendMessageA(dialog, WM_REPORTDONE, 0, 0);
        // A failure outranks a cancel, so a write error during a cancelled run is still reported
        // as a failure.
        EndDialog(dialog, job.Failure() != RtfJobFailure::None ? ConvertPagesFailed
                          : state->cancelled                  ? ConvertPagesCancelled
                                                              : ConvertPagesDone);
        return TRUE;
    }
    case WM_REPORTDONE:
        // A cancelled output still gets its tail: the pages written so far make a whole document.
        if (RtfDialogState* state = StateOf(dialog); state != nullptr && state->job->Failure() == RtfJobFailure::None)
            state->job->WriteRtfPagesTail();
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            if (RtfDialogState* state = StateOf(dialog))
                state->cancelled = true;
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

INT_PTR CALLBACK ConvertReportPagesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<ConvertMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

bool EnhMetaFileBytes(HENHMETAFILE metafile, std::vector<std::uint8_t>& bytes)
{
    if (metafile == nullptr)
        return false;
    // The first call, with no buffer, only asks for the size; zero answers false.
    const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
    if (size == 0)
        return false;
    bytes.resize(size);
    return GetEnhMetaFileBits(metafile, size, bytes.data()) == size;
}

int ConvertReportPagesToRtf(HWND owner, RtfPageBytes pages, int pageCount, int pageWidth, int pageHeight,
                            const char* outputPath)
{
    ReportPageRtfJob job(std::move(pages), pageCount, pageWidth, pageHeight, outputPath != nullptr ? outputPath : "");
    const INT_PTR result = DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_REPORT_PROGRESS), owner,
                                           ConvertReportPagesDlgProc, reinterpret_cast<LPARAM>(&job));
    // A dialog that could not be created answers -1, which, like ConvertPagesFailed, falls through
    // to the discard.
    if (result == ConvertPagesDone)
        return 1;
    if (result == ConvertPagesCancelled)
        return 0;
    // Failed, or no dialog at all: what was written is no document.
    job.Discard();
    // Only a Create failure gets the create text; any other case, including no failure at all when
    // no dialog ran, is shown as a write error.
    const char* key = job.Failure() == RtfJobFailure::Create ? "REPORT_RTF_CREATEERROR" : "REPORT_RTF_WRITEERROR";
    ShowMessageBox(owner, LanguageTextWithPath(key, job.OutputPath()).c_str(), GetLanguageText("REPORT_CONVERT2RTF"),
                   MB_OK | MB_ICONERROR);
    return 0;
}

int ConvertReportPagesToRtf(HWND owner, const HENHMETAFILE* pages, int pageCount, int pageWidth, int pageHeight,
                            const char* outputPath)
{
    // The lambda copies the pointer and the count, so the caller's array must outlive the
    // conversion; a null array or an index out of range answers false without reading.
    RtfPageBytes bytesOf = [pages, pageCount](int index, std::vector<std::uint8_t>& bytes) {
        return pages != nullptr && index >= 0 && index < pageCount && EnhMetaFileBytes(pages[index], bytes);
    };
    return ConvertReportPagesToRtf(owner, std::move(bytesOf), pageCount, pageWidth, pageHeight, outputPath);
}
