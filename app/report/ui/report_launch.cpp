// Before <windows.h>, whose ReportEvent macro would rename the report value type of that name.
#include "report/run/report_run.h"

#include "report/ui/report_launch.h"
#include "report/ui/report_generate_dialog.h"

#include <commdlg.h>

#include <string>

#include "core/bounded_text.h"
#include "core/open_filter.h"
#include "language/language_table.h"
#include "report/language/system_host.h"
#include "report/output/report_type.h"
#include "report/ui/report_type_file_ui.h"
#include "ui_common/file_dialog.h"
#include "ui_common/frame_globals.h"

int ChooseReportTypeFile(HWND owner, char* path, std::size_t size)
{
    // The size is in characters and becomes nMaxFile. A null buffer or a zero size returns 0
    // without showing the dialog.
    if (path == nullptr || size == 0)
        return 0;
    // The buffer is emptied first, because the dialog uses its contents as the starting file name.
    path[0] = '\0';
    const std::string filter = BuildOpenFilter({GetLanguageText("REPORTTYPE_FILTER")});
    OPENFILENAMEA dialog {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = path;
    dialog.nMaxFile = static_cast<DWORD>(size);
    dialog.lpstrTitle = GetLanguageText("REPORTTYPE_OPENTITLE");
    dialog.lpstrDefExt = "rpt";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!ShowOpenFileDialog(dialog)) {
        // On cancel or failure the path is emptied again, so callers never see a partial name.
        path[0] = '\0';
        return 0;
    }
    return 1;
}

int RunReportTypeFile(const char* path)
{
    if (path == nullptr)
        return 0;
    char file[ReportTypePathSize] = {};
    // For "#KEY" the text after '#' is a language key, and that key's text is the file name.
    // Either way the name is cut to fit ReportTypePathSize.
    if (path[0] == '#')
        CopyBounded(file, sizeof file, GetLanguageText(path + 1));
    else
        CopyBounded(file, sizeof file, path);
    ReportType type;
    if (!OpenReportTypeFile(type, file, FrameWindow))
        return 0;
    // One host is made on the first call and shared by every later run.
    static const SystemReportHost host;
    ReportRun run(CurrentDatabase, host, type);
    ProgramReportRunUi ui;
    run.Run(ui);
    // 1 is returned once the type has loaded, whatever Run did.
    return 1;
}
