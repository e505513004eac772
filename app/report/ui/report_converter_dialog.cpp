/*
 * Runs a ReportConversion under the modal report progress dialog in time slices, and builds the
 * format's options and error messages around it. ConvertReport packs the conversion, the caption
 * key and a slot for the dialog handle into a ConvertCall passed as the creation parameter.
 * WM_INITDIALOG starts the conversion and stores a heap ConvertDialogState in DWLP_USER. Each
 * posted WM_REPORTSTEP converts for up to StepSlice milliseconds, pumps messages and posts the
 * next step. At the end, WM_REPORTDONE calls Finish before EndDialog, and the caller then picks a
 * message from the result and the failure kind.
 */
#include "report/ui/report_converter_dialog.h"

#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "exchange/import_log.h"
#include "language/language_table.h"
#include "report/ui/chart_renderer.h"
#include "report/ui/graphics_rtf_dialog.h"
#include "report/ui/report_progress.h"
#include "res/report_resource.h"
#include "settings/settings.h"
#include "ui_common/dialog_position.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/message_box.h"
#include "ui_common/window_helpers.h"
#include "ui_common/write_target.h"

namespace {

// Milliseconds of converting per step: short enough that Cancel and repainting are served at once, long
// enough that the steps cost next to nothing.
constexpr DWORD StepSlice = 30;
// The number of items passed to each Step call. The clock and the cancel flag are checked only
// between calls, so a slice can overrun StepSlice by one batch.
constexpr int ItemsPerCheck = 64;

struct ConvertDialogState {
    ReportConversion* conversion = nullptr;
    const char* captionKey = nullptr;
    bool cancelled = false;
};

struct ConvertCall {
    ReportConversion* conversion;
    const char* captionKey;
    // The replace-consent lambda reads this slot, so its message box is owned by the progress
    // dialog once the dialog is open and by the owner before that.
    HWND* dialog; // where the dialog is kept for the question asked from inside it
};

ConvertDialogState* StateOf(HWND dialog)
{
    return reinterpret_cast<ConvertDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

INT_PTR ConvertMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const auto* call = reinterpret_cast<const ConvertCall*>(lParam);
        auto* state = new ConvertDialogState;
        state->conversion = call->conversion;
        state->captionKey = call->captionKey;
        *call->dialog = dialog;
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
        StartReportProgress(dialog, call->captionKey);
        if (!state->conversion->Start()) {
            EndDialog(dialog, ConvertFailed);
            return TRUE;
        }
        PostMessageA(dialog, WM_REPORTSTEP, 0, 0);
        return TRUE;
    }
    case WM_REPORTSTEP: {
        ConvertDialogState* state = StateOf(dialog);
        if (state == nullptr)
            return TRUE;
        ReportConversion& conversion = *state->conversion;
        // A cancel seen before the step means no items are converted in it.
        bool more = !state->cancelled;
        const DWORD start = GetTickCount();
        // The unsigned subtraction survives a wrap of the tick counter: a start of 0xFFFFFFF0 and
        // a now of 0x10 give 32.
        while (more && !state->cancelled && GetTickCount() - start < StepSlice)
            more = conversion.Step(ItemsPerCheck);
        // From here on, more means that work remains and nothing cancelled it; otherwise the bar
        // is set to 100.
        more = more && !state->cancelled;
        SendDlgItemMessageA(dialog, IDC_REPORT_PROGRESS, PBM_SETPOS, more ? conversion.Percent() : 100, 0);
        if (more) {
            if (!DispatchWaitingMessages(dialog))
                state->cancelled = true;
            PostMessageA(dialog, WM_REPORTSTEP, 0, 0);
            return TRUE;
        }
        // This also covers a cancel set by a quit seen while pumping messages, where IDCANCEL
        // never called Cancel.
        if (state->cancelled)
            conversion.Cancel();
        SendMessageA(dialog, WM_REPORTDONE, 0, 0);
        EndDialog(dialog, conversion.FailureOf() != ReportConversion::Failure::None ? ConvertFailed
                          : state->cancelled                                       ? ConvertCancelled
                                                                                   : ConvertDone);
        return TRUE;
    }
    case WM_REPORTDONE:
        // A cancelled conversion still gets its ending; a failed write removes the file.
        if (ConvertDialogState* state = StateOf(dialog))
            state->conversion->Finish();
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            // The conversion stops before its next item, also when that is in the step under way.
            if (ConvertDialogState* state = StateOf(dialog)) {
                state->cancelled = true;
                state->conversion->Cancel();
            }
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

// Text is also the answer for any value outside the listed cases, since that case breaks to the
// shared return.
const char* CaptionKey(ReportFormat format)
{
    switch (format) {
    case ReportFormat::Html:
        return "REPORT_CONVERT2HTML";
    case ReportFormat::Latex:
        return "REPORT_CONVERT2LATEX";
    case ReportFormat::Rtf:
        return "REPORT_CONVERT2RTF";
    case ReportFormat::Text:
        break;
    }
    return "REPORT_CONVERT2TEXT";
}

} // namespace

int ConvertReport(HWND owner, ReportFormat format, const char* document, const char* output)
{
    // Only RTF gets the chart drawer; the other formats keep the chartPicture that the settings
    // give.
    ReportConverterOptions options = ConverterOptionsOf(CurrentSettings.report);
    if (format == ReportFormat::Rtf)
        options.chartPicture = ChartMetafileBytes;
    return ConvertReport(owner, format, document, output, std::move(options));
}

int ConvertReport(HWND owner, ReportFormat format, const char* document, const char* output,
                  ReportConverterOptions options)
{
    const char* captionKey = CaptionKey(format);
    HWND dialog = nullptr;
    // A consent function the caller supplies is kept; only a missing one is replaced.
    if (!options.replaceSideFiles) {
        // Files of the pictures' names that are there already are no files the user named: asked once.
        options.replaceSideFiles = [&dialog, owner](const std::vector<std::string>& existing,
                                                    platform::ReplaceConsent& consent) {
            // front() needs at least one name. The text shows the count and the first file's name
            // without its folder, for example 3 and a.png for C:\out\a.png among three files.
            const std::string& first = existing.front();
            const std::size_t folder = first.find_last_of("\\/");
            const std::string text =
                SubstituteText(GetLanguageText("REPORT_HTML_REPLACE"),
                               {std::to_string(existing.size()), folder == std::string::npos ? first : first.substr(folder + 1)});
            // The lambda captures dialog by reference, so the options must not call it after this
            // function returns.
            return MayReplaceFiles(dialog != nullptr ? dialog : owner, existing, text, GetLanguageText("REPORT_CONVERT2HTML"),
                                   consent);
        };
    }
    ReportConversion conversion(format, document != nullptr ? document : "", output != nullptr ? output : "",
                                std::move(options));
    ConvertCall call{&conversion, captionKey, &dialog};
    // A dialog that could not be created answers -1, which is neither Done nor Cancelled and so
    // reaches the failure messages with Failure::None.
    const INT_PTR result = DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_REPORT_PROGRESS), owner,
                                           ReportConvertDlgProc, reinterpret_cast<LPARAM>(&call));
    if (result == ConvertDone)
        return 1;
    if (result == ConvertCancelled)
        return 0;
    const char* caption = GetLanguageText(captionKey);
    switch (conversion.FailureOf()) {
    case ReportConversion::Failure::Open:
    case ReportConversion::Failure::Create:
        // Open and Create failures show the system's own text for the saved error code.
        ShowSystemError(owner, nullptr, conversion.SystemError());
        break;
    case ReportConversion::Failure::Document:
        ShowMessageBox(owner, GetLanguageText("REPORT_UNKNOWNFORMAT"), caption, MB_OK | MB_ICONERROR);
        break;
    case ReportConversion::Failure::Declined: // the user said so
        break;
    case ReportConversion::Failure::Write:
    case ReportConversion::Failure::None: // no dialog at all
        ShowMessageBox(owner, LanguageTextWithPath("REPORT_CONVERT_WRITEERROR", conversion.OutputPath()).c_str(), caption,
                       MB_OK | MB_ICONERROR);
        break;
    }
    return 0;
}

INT_PTR CALLBACK ReportConvertDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<ConvertMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

int ConvertReportToHtml(HWND owner, const char* document, const char* output)
{
    return ConvertReport(owner, ReportFormat::Html, document, output);
}

int ConvertReportToLatex(HWND owner, const char* document, const char* output)
{
    return ConvertReport(owner, ReportFormat::Latex, document, output);
}

int ConvertReportToRtf(HWND owner, const char* document, const char* output)
{
    return ConvertReport(owner, ReportFormat::Rtf, document, output);
}

int ConvertReportToText(HWND owner, const char* document, const char* output)
{
    return ConvertReport(owner, ReportFormat::Text, document, output);
}

ReportConverters DefaultReportConverters()
{
    ReportConverters converters;
    converters.rtf = ConvertReportToRtf;
    converters.latex = ConvertReportToLatex;
    converters.html = ConvertReportToHtml;
    converters.text = ConvertReportToText;
    return converters;
}

bool ChartMetafileBytes(const Chart& chart, const ReportStyle& style, std::vector<std::uint8_t>& bytes)
{
    // The bounds in hundredths of a millimetre; the chart is drawn in tenths, y pointing up.
    const RECT bounds{0, 0, chart.width * 10, chart.height * 10};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &bounds, "Vestrada 1.4.3\0\0");
    if (dc == nullptr)
        return false;
    // MM_LOMETRIC makes one logical unit a tenth of a millimetre, with y pointing up, matching the
    // units the chart is drawn in.
    SetMapMode(dc, MM_LOMETRIC);
    SetBkMode(dc, TRANSPARENT);
    DrawChart(dc, chart, 0, 0, style);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    const bool made = EnhMetaFileBytes(metafile, bytes);
    // The bytes have already been copied out, so the metafile is deleted whether or not the copy
    // worked.
    if (metafile != nullptr)
        DeleteEnhMetaFile(metafile);
    return made;
}
