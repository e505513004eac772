#include "report/ui/report_type_file_ui.h"

#include <commdlg.h>

#include <string>

#include "core/bounded_text.h"
#include "core/open_filter.h"
#include "exchange/import_log.h"
#include "language/language_table.h"
#include "platform/kept_files.h"
#include "report/output/report_type.h"
#include "report/ui/scintilla_control.h"
#include "ui_common/file_dialog.h"
#include "ui_common/frame_globals.h"
#include "ui_common/message_box.h"
#include "ui_common/window_helpers.h"
#include "ui_common/write_target.h"

int OpenReportTypeFile(ReportType& type, const char* path, HWND owner)
{
    const ReportTypeLoadResult result = type.Open(path);
    if (result == ReportTypeLoadResult::Loaded)
        return 1;
    const char* key = ReportTypeLoadMessageKey(result);
    if (owner != nullptr && key != nullptr)
        ShowMessageBox(owner, GetLanguageText(key), nullptr, MB_OK | MB_ICONSTOP);
    return 0;
}

namespace {

// What a report type's save says of a file it may not write, or may replace only after a Yes.
WriteTargetTexts SaveTexts()
{
    return {LanguageKey("REPORTTYPE_SAVE_SAMEFILE"), LanguageKey("FILE_REPLACE"), GetLanguageText("REPORTTYPE_SAVEERROR"),
            MB_ICONWARNING, GetLanguageText("REPORTTYPE_SAVEASTITLE")};
}

// Whether `path` is the open database or another file the program works on (other than the report type's
// own), which a report type would destroy; the user is told so.
bool RefusedAsKeptFile(const ReportType& type, const char* path, HWND owner)
{
    return RefuseKeptFile(owner, path, SaveTexts(), &type.Kept());
}

} // namespace

bool SaveReportTypeFile(ReportType& type, HWND owner)
{
    if (RefusedAsKeptFile(type, type.Path(), owner))
        return false;
    std::uint32_t error = 0;
    platform::WriteRefusal refusal = platform::WriteRefusal::None;
    if (type.Save(&error, &refusal))
        return true;
    // Kept by the time it was written.
    if (refusal == platform::WriteRefusal::Kept && RefusedAsKeptFile(type, type.Path(), owner))
        return false;
    ShowSystemError(owner, GetLanguageText("REPORTTYPE_SAVEERROR"), error);
    return false;
}

int ChooseReportTypeSavePath(ReportType& type, HWND owner, platform::ReplaceConsent& consent)
{
    const std::string filter = BuildOpenFilter({GetLanguageText("REPORTTYPE_FILTER")});
    char path[ReportTypePathSize] = {};
    CopyBounded(path, sizeof path, type.Path());
    OPENFILENAMEA dialog {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.lpstrTitle = GetLanguageText("REPORTTYPE_SAVEASTITLE");
    dialog.lpstrDefExt = "rpt";
    dialog.Flags = OFN_HIDEREADONLY;
    // The open database or another file the program works on is refused before anything is asked; another
    // file that is there is replaced only after Yes, the report type's own file without a question.
    if (!ShowSaveFileDialog(dialog) ||
        !MayWriteFile(owner, path, SaveTexts(), consent, &type.Kept()))
        return 0;
    type.SaveAsPath(path);
    return 1;
}

bool CopyScriptFromEditor(ReportType& type, HWND editor)
{
    const auto length = static_cast<std::size_t>(sci::Send(editor, sci::GetLength));
    char* script = type.SetScriptSize(length + 1);
    if (script == nullptr)
        return false;
    sci::Send(editor, sci::GetText, length + 1, reinterpret_cast<LPARAM>(script));
    return true;
}
