/*
 * Runs an export in two stages over one ExportWizardData block: a wizard sheet of six pages fills
 * it, and only after its Finish page sets the block's finished mark does RunExportAfterWizard
 * write anything. Every page reaches the block through BlockOf, and Next and Back go through
 * CommonNotice, which asks the model for the page that follows for the block's format, so the page
 * sequence follows the format. HTML pages are written in one call; every other format runs as an
 * ExportRun whose steps a timer-driven progress dialog takes in slices of about 40 ms, after which
 * Finish or Cancel settles it. The per-format entry points set the format on a caller's block and
 * go straight to that progress dialog, with no wizard.
 */
#include "exchange/ui/export_wizard.h"

#include <commctrl.h>
#include <commdlg.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/bounded_text.h"
#include "core/database.h"
#include "core/write_refusal.h"
#include "exchange/csv_export.h"
#include "exchange/export_run.h"
#include "exchange/html_export.h"
#include "exchange/import_log.h"
#include "exchange/wexmor_export.h"
#include "exchange/ui/wizard_pages.h"
#include "language/language_table.h"
#include "platform/kept_files.h"
#include "records/source_record.h"
#include "records/ui/record_list_windows.h"
#include "res/export_resource.h"
#include "platform/file.h"
#include "platform/same_file.h"
#include "res/button_bitmaps.h"
#include "ui_common/bitmap_buttons.h"
#include "ui_common/dialog_position.h"
#include "ui_common/file_dialog.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/message_box.h"
#include "ui_common/window_helpers.h"
#include "ui_common/write_target.h"

namespace {

// The block the sheet was started with, as wizard_pages keeps it for each page; every handler here
// reads and writes that one block, so a change made on one page is seen by the next.
ExportWizardData* BlockOf(HWND page)
{
    return wizard_pages::BlockOf<ExportWizardData>(page);
}

using wizard_pages::StartPage;

using wizard_pages::Answer;

// The page's value added to IDD_EXPORT_FORMAT, so the pages' dialog resources must run
// consecutively in ExportPage order; CommonNotice answers navigation with these ids.
int DialogOfPage(ExportPage page)
{
    return IDD_EXPORT_FORMAT + static_cast<int>(page);
}

// The table is indexed directly by the page, so its six entries must stay in ExportPage order and
// every page passed in must be below ExportPageCount.
const char* HelpTopicOfPage(ExportPage page)
{
    static const char* const topics[ExportPageCount] = {"Export.htm#Format", "Export.htm#CSVData",
                                                        "Export.htm#CSVDetails", "Export.htm#Data",
                                                        "Export.htm#Gedcom", "Export.htm#Finish"};
    return topics[page];
}

using wizard_pages::SetButtons;

// What every page does with the sheet's notices: Help opens the page's topic; Next and Back go where the
// model says for the format. True when the notice was taken.
bool CommonNotice(HWND page, ExportPage which, NMHDR* header)
{
    const ExportWizardData& block = *BlockOf(page);
    if (header->code == static_cast<UINT>(PSN_HELP)) {
        ShowHelpTopic(HelpDisplayTopic, HelpTopicOfPage(which));
        return true;
    }
    // Answering PSN_WIZNEXT with a page's dialog id makes the sheet go to that page rather than
    // the next one in its array, so the model's choice, not the array order, decides where Next
    // leads.
    if (header->code == static_cast<UINT>(PSN_WIZNEXT)) {
        Answer(page, DialogOfPage(NextExportPage(which, block.format)));
        return true;
    }
    if (header->code == static_cast<UINT>(PSN_WIZBACK)) {
        Answer(page, DialogOfPage(PreviousExportPage(which, block.format)));
        return true;
    }
    return false;
}

// The notices of a page between the first and the last: each time it is shown, `refresh` (when given) sets
// it anew from the block and Back and Next are offered.
INT_PTR MiddlePageNotice(HWND page, ExportPage which, NMHDR* header, void (*refresh)(HWND page))
{
    // Refreshed on PSN_SETACTIVE rather than once at WM_INITDIALOG, because an earlier page may
    // have changed the block since this page was created.
    if (header->code == static_cast<UINT>(PSN_SETACTIVE)) {
        if (refresh != nullptr)
            refresh(page);
        SetButtons(page, PSWIZB_BACK | PSWIZB_NEXT);
        return Answer(page, 0);
    }
    return CommonNotice(page, which, header);
}

// ---- Format page --------------------------------------------------------------------------------------------

void UpdateFormatPage(HWND page)
{
    // The first page offers Next alone, and only while a path is named; with an empty path the
    // sheet has no way forward.
    SetButtons(page, BlockOf(page)->outputPath[0] != '\0' ? PSWIZB_NEXT : 0);
}

void ShowPath(HWND page)
{
    SetDlgItemTextA(page, IDC_EXPORT_PATH, BlockOf(page)->outputPath);
}

// What an export says of a file it may not write, or may replace only after a Yes.
WriteTargetTexts ExportTargetTexts()
{
    return {LanguageKey("EXPORT_SAMEFILE"), LanguageKey("EXPORT_REPLACE"), nullptr, MB_ICONSTOP,
            GetLanguageText("EXPORT_WIZARD_TITLE")};
}

// The file named on the format page, typed or chosen, is checked before the wizard goes on. The open database
// (or another file the program works on) is refused without a question; a file that is there is replaced only
// when the user says so, once for that file in this export. The HTML pages ask about all their files together
// when the export starts.
bool MayExportTo(HWND page)
{
    ExportWizardData& block = *BlockOf(page);
    // Refusals and questions are shown over the sheet, not the page, so they are modal to the
    // whole wizard.
    HWND sheet = GetParent(page);
    if (block.format == ExportFormatHtml)
        return !RefuseKeptFile(sheet, block.outputPath, ExportTargetTexts());
    return MayWriteFile(sheet, block.outputPath, ExportTargetTexts(), block.outputConsent);
}

void BrowseOutputFile(HWND page)
{
    ExportWizardData& block = *BlockOf(page);
    // Zeroed buffers and a copy limit one short of their size keep each text terminated even when
    // the language text is longer.
    char filter[64] = {};
    CopyLanguageText(ExportFormatFilterKey(block.format), filter, sizeof filter - 1);
    const std::string pairs = FileDialogFilter(filter);
    char title[128] = {};
    CopyLanguageText(LanguageKey("EXPORT_FORMAT_FILETITLE"), title, sizeof title - 1);
    OPENFILENAMEA dialog {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = GetParent(page);
    // An empty filter text gives no filter pairs, and a null lpstrFilter then leaves the dialog
    // without a type list rather than with an empty one.
    dialog.lpstrFilter = pairs.empty() ? nullptr : pairs.c_str();
    dialog.nFilterIndex = 0;
    // The dialog starts from the path already in the block and writes the chosen one straight back
    // into it; nMaxFile is that buffer's size, so a long choice stays within it.
    dialog.lpstrFile = block.outputPath;
    dialog.nMaxFile = sizeof block.outputPath;
    dialog.lpstrTitle = title;
    dialog.lpstrDefExt = ExportFormatDefaultExtension(block.format);
    dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN;
    // A file chosen here is checked at once, as Next checks a typed one: refused, or asked about once.
    if (ShowSaveFileDialog(dialog))
        MayExportTo(page);
    // Shown and rechecked whether or not a file was chosen; MayExportTo's answer is not kept here,
    // since Next checks the path again.
    ShowPath(page);
    UpdateFormatPage(page);
}

INT_PTR FormatPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        StartPage(page, lParam);
        HWND list = GetDlgItem(page, IDC_EXPORT_FORMAT);
        // Formats are numbered from 1 to ExportFormatCount; each row carries its format as item
        // data, so the choice is read back by value and not by row position, and the block's
        // current format becomes the selected row.
        for (std::uint32_t format = 1; format <= ExportFormatCount; ++format) {
            const LRESULT index =
                SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetLanguageText(ExportFormatKey(format))));
            SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(index), format);
            if (format == BlockOf(page)->format)
                SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        }
        // One less than the path buffer, leaving room for the terminator that GetDlgItemTextA
        // writes on each EN_CHANGE.
        SendDlgItemMessageA(page, IDC_EXPORT_PATH, EM_LIMITTEXT, ExportPathSize - 1, 0);
        ShowPath(page);
        return TRUE;
    }
    case WM_COMMAND: {
        ExportWizardData& block = *BlockOf(page);
        if (LOWORD(wParam) == IDC_EXPORT_FORMAT && HIWORD(wParam) == CBN_SELCHANGE) {
            const LRESULT index = SendDlgItemMessageA(page, IDC_EXPORT_FORMAT, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL gives a negative value when nothing is chosen; the format then stays,
            // but the path is still given that format's extension below.
            if (index >= 0)
                block.format = static_cast<std::uint32_t>(
                    SendDlgItemMessageA(page, IDC_EXPORT_FORMAT, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
            // A format change rewrites the extension of the path already named, so the file named
            // follows the format chosen.
            CopyBounded(block.outputPath, sizeof block.outputPath,
                        PathWithFormatExtension(block.outputPath, block.format).c_str());
            ShowPath(page);
            UpdateFormatPage(page);
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_EXPORT_PATH && HIWORD(wParam) == EN_CHANGE) {
            GetDlgItemTextA(page, IDC_EXPORT_PATH, block.outputPath, sizeof block.outputPath);
            UpdateFormatPage(page);
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_EXPORT_BROWSE) {
            BrowseOutputFile(page);
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // The first page answers its own PSN_SETACTIVE instead of using MiddlePageNotice, because
        // it must not offer Back.
        if (header->code == static_cast<UINT>(PSN_SETACTIVE)) {
            UpdateFormatPage(page);
            return Answer(page, 0);
        }
        // The page stays while the file named there may not be written.
        if (header->code == static_cast<UINT>(PSN_WIZNEXT) && !MayExportTo(page))
            return Answer(page, -1);
        return CommonNotice(page, ExportPageFormat, header);
    }
    }
    return FALSE;
}

// ---- CSV pages ----------------------------------------------------------------------------------------------

struct KindButton {
    // Dialog id of the radio button.
    int item;
    // Record kind the button stands for, stored in block.csvRecordKind.
    std::uint32_t kind;
};
// Maps each record-kind button to its kind number; kind 5 is the excerpt button's, and
// FillCsvLists shows the source filter only for it.
constexpr KindButton CsvKinds[] = {{IDC_EXPORT_CSV_PERSON, 1},
                                   {IDC_EXPORT_CSV_SOURCE, 2},
                                   {IDC_EXPORT_CSV_EXCERPT, 5},
                                   {IDC_EXPORT_CSV_REPOSITORY, 3},
                                   {IDC_EXPORT_CSV_OBJECTIVE, 4}};

INT_PTR CsvDataPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        StartPage(page, lParam);
        const ExportWizardData& block = *BlockOf(page);
        for (const KindButton& button : CsvKinds)
            CheckDlgButton(page, button.item, button.kind == block.csvRecordKind ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(page, IDC_EXPORT_CSV_HEADER, block.csvHeaderRow ? BST_CHECKED : BST_UNCHECKED);
        // One character may be typed; on Next it is read into a four-byte buffer and only the
        // first byte is kept, so an emptied field stores a zero character as the delimiter.
        SendDlgItemMessageA(page, IDC_EXPORT_CSV_DELIMITER, EM_LIMITTEXT, 1, 0);
        // Each time the page is created the field starts from the language's standard delimiter,
        // not from the block's value.
        SetItemLanguageText(page, IDC_EXPORT_CSV_DELIMITER, LanguageKey("EXPORT_CSVDATA_STANDARDDELIMITER"));
        return TRUE;
    }
    case WM_COMMAND: {
        ExportWizardData& block = *BlockOf(page);
        for (const KindButton& button : CsvKinds)
            if (LOWORD(wParam) == button.item) {
                // The kind goes to the model's ChooseCsvRecordKind instead of being stored here,
                // so whatever else follows from the kind is decided there.
                ChooseCsvRecordKind(block, button.kind);
                return TRUE;
            }
        if (LOWORD(wParam) == IDC_EXPORT_CSV_HEADER) {
            block.csvHeaderRow = IsDlgButtonChecked(page, IDC_EXPORT_CSV_HEADER) == BST_CHECKED ? 1 : 0;
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == static_cast<UINT>(PSN_WIZNEXT)) {
            char delimiter[4] = {};
            GetDlgItemTextA(page, IDC_EXPORT_CSV_DELIMITER, delimiter, sizeof delimiter);
            // Read on Next only, after which MiddlePageNotice still answers the navigation.
            BlockOf(page)->csvDelimiter = delimiter[0];
        }
        // No refresh on activation: the radio buttons and header box are set once at creation and
        // kept in step by WM_COMMAND.
        return MiddlePageNotice(page, ExportPageCsvData, header, nullptr);
    }
    }
    return FALSE;
}

// The column lists from the block: the available list sorted by heading, each entry carrying its place in
// the available array; the selected list in the block's order.
void FillCsvLists(HWND page)
{
    ExportWizardData& block = *BlockOf(page);
    // PrepareCsvColumns brings the block's column arrays up to date first; both lists are then
    // rebuilt from those arrays after being emptied.
    PrepareCsvColumns(block);
    HWND available = GetDlgItem(page, IDC_EXPORT_CSV_AVAILABLE);
    HWND selected = GetDlgItem(page, IDC_EXPORT_CSV_SELECTED);
    // Both selections are read before the lists are emptied and set again by row number
    // afterwards; a row past the new end is simply not selected, since the emptied list has none.
    const LRESULT chosen = SendMessageA(selected, LB_GETCURSEL, 0, 0);
    const LRESULT chosenAvailable = SendMessageA(available, LB_GETCURSEL, 0, 0);
    SendMessageA(available, LB_RESETCONTENT, 0, 0);
    SendMessageA(selected, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < block.csvAvailableCount; ++i) {
        const std::uint32_t column = block.csvAvailableColumns[i];
        // Column numbers index csvColumnNames, so any at or above CsvColumnCapacity are left out
        // of both lists.
        if (column >= CsvColumnCapacity)
            continue;
        const LRESULT index = SendMessageA(available, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(block.csvColumnNames[column]));
        // The item data is i, the entry's place in csvAvailableColumns, not the column number; Add
        // passes it back to SelectCsvColumn, so the heading sort may reorder rows freely.
        SendMessageA(available, LB_SETITEMDATA, static_cast<WPARAM>(index), i);
    }
    for (int i = 0; i < block.csvSelectedCount; ++i) {
        const std::uint32_t column = block.csvSelectedColumns[i];
        if (column < CsvColumnCapacity)
            SendMessageA(selected, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(block.csvColumnNames[column]));
    }
    // Each list keeps its chosen row.
    if (chosen >= 0)
        SendMessageA(selected, LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    if (chosenAvailable >= 0)
        SendMessageA(available, LB_SETCURSEL, static_cast<WPARAM>(chosenAvailable), 0);
    // Only the excerpt kind shows the source filter controls.
    const bool excerpts = block.csvRecordKind == 5;
    for (const int item : {IDC_EXPORT_CSV_FILTER_LABEL, IDC_EXPORT_CSV_FILTER, IDC_EXPORT_CSV_CHOOSESOURCE,
                           IDC_EXPORT_CSV_CLEARFILTER})
        ShowWindow(GetDlgItem(page, item), excerpts ? SW_SHOW : SW_HIDE);
    // Choosing a source needs an open database to pick from; clearing needs a filter to clear, 0
    // meaning none.
    EnableWindow(GetDlgItem(page, IDC_EXPORT_CSV_CHOOSESOURCE), CurrentDatabase != nullptr);
    EnableWindow(GetDlgItem(page, IDC_EXPORT_CSV_CLEARFILTER), block.csvExcerptSourceFilter != 0);
    // The buttons follow the selections as the lists now stand: with 3 columns selected and row 2
    // chosen, Remove and Up are enabled and Down is not, since 2 + 1 is not below 3.
    const LRESULT availableChoice = SendMessageA(available, LB_GETCURSEL, 0, 0);
    const LRESULT selectedChoice = SendMessageA(selected, LB_GETCURSEL, 0, 0);
    EnableWindow(GetDlgItem(page, IDC_EXPORT_CSV_ADD), availableChoice >= 0);
    EnableWindow(GetDlgItem(page, IDC_EXPORT_CSV_REMOVE), selectedChoice >= 0);
    EnableWindow(GetDlgItem(page, IDC_EXPORT_CSV_UP), selectedChoice > 0);
    EnableWindow(GetDlgItem(page, IDC_EXPORT_CSV_DOWN), selectedChoice >= 0 && selectedChoice + 1 < block.csvSelectedCount);
}

// The source whose excerpts alone are exported: its id in the block, its title in the field.
void ChooseFilterSource(HWND page)
{
    if (CurrentDatabase == nullptr)
        return;
    // SelectSource gives 0 when no source was chosen; the block then keeps its earlier filter.
    const std::int32_t id = SelectSource(GetParent(page), *CurrentDatabase);
    if (id == 0)
        return;
    SourceRecord source(*CurrentDatabase);
    source.Read(id);
    // The record is read and its id checked, so an id that reads no record leaves both the filter
    // and the field untouched.
    if (source.Id() == 0)
        return;
    BlockOf(page)->csvExcerptSourceFilter = static_cast<std::uint32_t>(id);
    // The title array may be filled to its end without a terminator, so its length is taken with
    // strnlen against the array's size.
    const std::string title(source.row.title, strnlen(source.row.title, sizeof source.row.title));
    SetDlgItemTextA(page, IDC_EXPORT_CSV_FILTER, title.c_str());
}

// Buttons drawn with bitmaps; attached at WM_INITDIALOG and detached at WM_DESTROY, which must
// stay paired.
constexpr BitmapButton CsvDetailsButtons[] = {
    {IDC_EXPORT_CSV_UP, IDB_BUTTON_UP, nullptr},
    {IDC_EXPORT_CSV_DOWN, IDB_BUTTON_DOWN, nullptr},
    {IDC_EXPORT_CSV_CHOOSESOURCE, IDB_BUTTON_ADVANCED, nullptr},
    {IDC_EXPORT_CSV_CLEARFILTER, IDB_BUTTON_DELETE, nullptr},
};

INT_PTR CsvDetailsPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        StartPage(page, lParam);
        AttachBitmapButtons(page, CsvDetailsButtons);
        return TRUE;
    case WM_DESTROY:
        DetachBitmapButtons(page, CsvDetailsButtons);
        return FALSE;
    case WM_COMMAND: {
        ExportWizardData& block = *BlockOf(page);
        // Both selections are taken before the action, since the action changes the block and
        // FillCsvLists then rebuilds the lists from it.
        const LRESULT available = SendDlgItemMessageA(page, IDC_EXPORT_CSV_AVAILABLE, LB_GETCURSEL, 0, 0);
        const LRESULT selected = SendDlgItemMessageA(page, IDC_EXPORT_CSV_SELECTED, LB_GETCURSEL, 0, 0);
        switch (LOWORD(wParam)) {
        case IDC_EXPORT_CSV_ADD:
            if (available >= 0)
                SelectCsvColumn(block, static_cast<int>(SendDlgItemMessageA(page, IDC_EXPORT_CSV_AVAILABLE, LB_GETITEMDATA,
                                                                             static_cast<WPARAM>(available), 0)));
            break;
        case IDC_EXPORT_CSV_REMOVE:
            UnselectCsvColumn(block, static_cast<int>(selected));
            break;
        case IDC_EXPORT_CSV_UP:
        case IDC_EXPORT_CSV_DOWN: {
            const bool up = LOWORD(wParam) == IDC_EXPORT_CSV_UP;
            // When the move succeeded, the selection follows the moved column one row up or down;
            // FillCsvLists then restores that row after rebuilding, so the column stays chosen.
            if (MoveCsvColumn(block, static_cast<int>(selected), up))
                SendDlgItemMessageA(page, IDC_EXPORT_CSV_SELECTED, LB_SETCURSEL, static_cast<WPARAM>(selected + (up ? -1 : 1)), 0);
            break;
        }
        case IDC_EXPORT_CSV_CHOOSESOURCE:
            ChooseFilterSource(page);
            break;
        case IDC_EXPORT_CSV_CLEARFILTER:
            block.csvExcerptSourceFilter = 0;
            SetDlgItemTextA(page, IDC_EXPORT_CSV_FILTER, "");
            break;
        case IDC_EXPORT_CSV_AVAILABLE:
        case IDC_EXPORT_CSV_SELECTED:
            // A list's own notices refresh the page only on a selection change, to update the
            // buttons; any other notice is left unanswered.
            if (HIWORD(wParam) != LBN_SELCHANGE)
                return FALSE;
            break;
        default:
            return FALSE;
        }
        // Every command taken here ends in a full rebuild of both lists from the block.
        FillCsvLists(page);
        return TRUE;
    }
    case WM_NOTIFY:
        // FillCsvLists also runs on each activation, because the record kind chosen on the
        // previous page decides the columns.
        return MiddlePageNotice(page, ExportPageCsvDetails, reinterpret_cast<NMHDR*>(lParam), FillCsvLists);
    }
    return FALSE;
}

// ---- Data page ----------------------------------------------------------------------------------------------

struct IncludeBox {
    int item;
    int include;
    // The block member the box stands for, so one table drives loading, storing and clearing
    // alike.
    std::uint32_t ExportWizardData::*flag;
};
constexpr IncludeBox IncludeBoxes[] = {
    {IDC_EXPORT_RESEARCH, ExportIncludeResearch, &ExportWizardData::includeResearch},
    {IDC_EXPORT_SOURCE, ExportIncludeSources, &ExportWizardData::includeSources},
    {IDC_EXPORT_REPOSITORY, ExportIncludeRepositories, &ExportWizardData::includeRepositories},
    {IDC_EXPORT_OBJECT, ExportIncludeObjects, &ExportWizardData::includeObjects},
};

// Applied on every visit: the format may have changed on the way back.
void ShowIncludes(HWND page)
{
    ExportWizardData& block = *BlockOf(page);
    // ClearUnofferedIncludes runs before the boxes are drawn, so they show the block as it stands
    // after that clearing.
    ClearUnofferedIncludes(block);
    for (const IncludeBox& box : IncludeBoxes) {
        EnableWindow(GetDlgItem(page, box.item), ExportIncludeOffered(block.format, box.include));
        CheckDlgButton(page, box.item, block.*box.flag ? BST_CHECKED : BST_UNCHECKED);
    }
}

INT_PTR DataPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        StartPage(page, lParam);
        ExportWizardData& block = *BlockOf(page);
        // Every include starts off when the page is first created; later visits keep the user's
        // choices, as ShowIncludes leaves them.
        for (const IncludeBox& box : IncludeBoxes)
            block.*box.flag = 0;
        return TRUE;
    }
    case WM_COMMAND:
        for (const IncludeBox& box : IncludeBoxes)
            if (LOWORD(wParam) == box.item) {
                BlockOf(page)->*box.flag = IsDlgButtonChecked(page, box.item) == BST_CHECKED ? 1 : 0;
                return TRUE;
            }
        return FALSE;
    case WM_NOTIFY:
        return MiddlePageNotice(page, ExportPageData, reinterpret_cast<NMHDR*>(lParam), ShowIncludes);
    }
    return FALSE;
}

// ---- GEDCOM options page ------------------------------------------------------------------------------------

void FillGedcomOptions(HWND page)
{
    const ExportWizardData& block = *BlockOf(page);
    HWND charset = GetDlgItem(page, IDC_EXPORT_CHARSET);
    // Both lists are emptied and filled anew on each visit, since the format may have changed
    // between visits.
    SendMessageA(charset, CB_RESETCONTENT, 0, 0);
    for (const char* key : {LanguageKey("EXPORT_GEDCOM_ANSI"), LanguageKey("EXPORT_GEDCOM_ANSEL")})
        SendMessageA(charset, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetLanguageText(key)));
    // Row 1 is ANSEL; GedcomPage stores the row number itself as gedcomCharacterSet, so the row
    // order here must match those values.
    SendMessageA(charset, CB_SETCURSEL, block.gedcomCharacterSet == GedcomCharsetAnsel ? 1 : 0, 0);
    HWND attachments = GetDlgItem(page, IDC_EXPORT_ATTACHMENTS);
    SendMessageA(attachments, CB_RESETCONTENT, 0, 0);
    // GEDCOM 4 gets no attachment rows at all, leaving the list empty and, below, disabled.
    if (block.format != ExportFormatGedcom4) {
        for (const char* key : {LanguageKey("EXPORT_GEDCOM_ATTINTERNAL"), LanguageKey("EXPORT_GEDCOM_ATTEXTERNAL")})
            SendMessageA(attachments, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetLanguageText(key)));
        // GEDCOM 5.5.1 always writes media beside the file; only GEDCOM 5.5 offers the choice.
        const bool choice = block.format == ExportFormatGedcom55;
        // Row 0, internal, is chosen only for GEDCOM 5.5 with internal attachments; every other
        // case shows row 1, so GEDCOM 5.5.1 shows external whatever the block holds.
        SendMessageA(attachments, CB_SETCURSEL,
                     choice && block.gedcomAttachments == GedcomAttachmentsInternal ? 0 : 1, 0);
    }
    EnableWindow(attachments, block.format == ExportFormatGedcom55);
}

INT_PTR GedcomPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        StartPage(page, lParam);
        return TRUE;
    case WM_COMMAND: {
        if (HIWORD(wParam) != CBN_SELCHANGE)
            return FALSE;
        ExportWizardData& block = *BlockOf(page);
        const LRESULT index = SendDlgItemMessageA(page, LOWORD(wParam), CB_GETCURSEL, 0, 0);
        // Rows beyond the two filled ones, and a negative index for no selection, are ignored; the
        // row number is stored unchanged as the block's value.
        if (index < 0 || index > 1)
            return FALSE;
        if (LOWORD(wParam) == IDC_EXPORT_CHARSET)
            block.gedcomCharacterSet = static_cast<std::uint8_t>(index);
        else if (LOWORD(wParam) == IDC_EXPORT_ATTACHMENTS)
            block.gedcomAttachments = static_cast<std::uint32_t>(index);
        return TRUE;
    }
    case WM_NOTIFY:
        return MiddlePageNotice(page, ExportPageGedcom, reinterpret_cast<NMHDR*>(lParam), FillGedcomOptions);
    }
    return FALSE;
}

// ---- Finish page --------------------------------------------------------------------------------------------

INT_PTR FinishPage(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        StartPage(page, lParam);
        return TRUE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        ExportWizardData& block = *BlockOf(page);
        if (header->code == static_cast<UINT>(PSN_SETACTIVE)) {
            // Shown anew on every visit, so that the file named is the one chosen last.
            const std::string text = FormatFinishText(GetLanguageText("EXPORT_FINISH_TEXT"), block.outputPath);
            SetDlgItemTextA(page, IDC_EXPORT_FINISHTEXT, text.c_str());
            // The last page offers Back and Finish, not Next.
            SetButtons(page, PSWIZB_BACK | PSWIZB_FINISH);
            return Answer(page, 0);
        }
        if (header->code == static_cast<UINT>(PSN_WIZFINISH)) {
            // The only place finished is set; RunExportWizard and RunExportAfterWizard write
            // nothing without it, so leaving the sheet any other way exports nothing.
            block.finished = 1;
            return Answer(page, 0);
        }
        return CommonNotice(page, ExportPageFinish, header);
    }
    }
    return FALSE;
}

using wizard_pages::GuardedPage;

PROPSHEETPAGEA WizardPage(ExportPage which, const char* titleKey, DLGPROC procedure, ExportWizardData& block)
{
    return wizard_pages::WizardPage(DialogOfPage(which), titleKey, procedure, block);
}

INT_PTR RunWizardSheet(HWND parent, ExportWizardData& block, DWORD extraFlags)
{
    // Static and filled anew on each call, with every page bound to the same block; the array
    // gives the sheet's page order, while CommonNotice moves between pages by dialog id.
    static PROPSHEETPAGEA pages[ExportPageCount];
    pages[0] = WizardPage(ExportPageFormat, LanguageKey("EXPORT_FORMAT_TITLE"), GuardedPage<FormatPage>, block);
    pages[1] = WizardPage(ExportPageCsvData, LanguageKey("EXPORT_CSVDATA_TITLE"), GuardedPage<CsvDataPage>, block);
    pages[2] = WizardPage(ExportPageCsvDetails, LanguageKey("EXPORT_CSVDETAILS_TITLE"), GuardedPage<CsvDetailsPage>, block);
    pages[3] = WizardPage(ExportPageData, LanguageKey("EXPORT_DATA_TITLE"), GuardedPage<DataPage>, block);
    pages[4] = WizardPage(ExportPageGedcom, LanguageKey("EXPORT_GEDCOM_TITLE"), GuardedPage<GedcomPage>, block);
    pages[5] = WizardPage(ExportPageFinish, LanguageKey("EXPORT_FINISH_TITLE"), GuardedPage<FinishPage>, block);
    return wizard_pages::RunWizardSheet(parent, pages, extraFlags);
}

// ---- The progress dialog ------------------------------------------------------------------------------------

constexpr UINT_PTR StepTimer = 1;
// How long one step of the dialog writes records before it lets the window answer the user again.
constexpr auto StepSlice = std::chrono::milliseconds(40);

INT_PTR ExportRunMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The ExportRun is kept in the dialog's user data; messages that come before WM_INITDIALOG
    // stores it find it null, which the timer branch checks.
    auto* run = reinterpret_cast<ExportRun*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        TranslateDialog(dialog);
        SetWindowTextA(dialog, GetLanguageText("EXPORT_EXECUTE_TITLE"));
        SetItemLanguageText(dialog, IDC_EXPORT_MESSAGE, LanguageKey("EXPORT_EXECUTE_MESSAGE"));
        SetItemLanguageText(dialog, IDCANCEL, LanguageKey("BUTTON_CANCEL"));
        SendDlgItemMessageA(dialog, IDC_EXPORT_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        CentreOnOwner(dialog);
        // A timer runs the steps: it comes only when no input waits, so the window always answers.
        SetTimer(dialog, StepTimer, USER_TIMER_MINIMUM, nullptr);
        return TRUE;
    case WM_TIMER: {
        if (wParam != StepTimer || run == nullptr)
            return TRUE;
        // Each tick runs at least one step and keeps stepping until the run reports no more work
        // or the 40 ms slice has passed; more keeps the last answer, so a slice that ended on time
        // is not taken for the run's end.
        const auto until = std::chrono::steady_clock::now() + StepSlice;
        bool more = true;
        while ((more = run->Step()) && std::chrono::steady_clock::now() < until) {
        }
        // The run's progress is sent as it is to a bar whose range was set to 0 through 100.
        SendDlgItemMessageA(dialog, IDC_EXPORT_PROGRESS, PBM_SETPOS, run->Progress(), 0);
        // Only a run with nothing left ends the dialog with 1, which RunExportDialog takes as
        // complete.
        if (!more) {
            KillTimer(dialog, StepTimer);
            EndDialog(dialog, 1);
        }
        return TRUE;
    }
    case WM_CLOSE:
        // Closing the window goes the Cancel way and ends with 0.
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            KillTimer(dialog, StepTimer);
            EndDialog(dialog, 0);
            return TRUE;
        }
        // Enter must not end a partial export.
        return LOWORD(wParam) == IDOK;
    }
    return FALSE;
}

INT_PTR CALLBACK ExportRunDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<ExportRunMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

} // namespace

ExportOutcome RunExportDialog(HWND owner, Database& database, ExportWizardData& block)
{
    // The run is made and started before any window is shown; if either fails the result is Failed
    // with no dialog.
    const std::unique_ptr<ExportRun> run = MakeExportRun(database, block);
    if (run == nullptr || !run->Start())
        return ExportOutcome::Failed;
    const INT_PTR ended = DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_EXPORT_EXECUTE), owner,
                                          ExportRunDlgProc, reinterpret_cast<LPARAM>(run.get()));
    // Anything but 1, whether Cancel's 0 or a dialog that could not be made, cancels the run.
    if (ended != 1) {
        run->Cancel();
        return ExportOutcome::Cancelled;
    }
    // Only a run that stepped to its end is finished, and its Finish decides between written and
    // failed.
    return run->Finish() ? ExportOutcome::Written : ExportOutcome::Failed;
}

ExportOutcome RunGedcomExportDialog(HWND owner, Database& database, ExportWizardData& block)
{
    // Formats that are not GEDCOM give Failed without running anything.
    return IsGedcomFormat(block.format) ? RunExportDialog(owner, database, block) : ExportOutcome::Failed;
}

int ExportGedcomWithProgress(HWND owner, Database& database, ExportWizardData& block)
{
    // The outcome as 1 for written and 0 for failed or cancelled.
    return RunGedcomExportDialog(owner, database, block) == ExportOutcome::Written ? 1 : 0;
}

namespace {

int ExportFormatWithProgress(ExportWizardData* block, std::uint32_t format)
{
    // Needs a caller's block and an open database; the block's format is overwritten, and the
    // progress dialog is owned by the frame window with no wizard before it.
    if (block == nullptr || CurrentDatabase == nullptr)
        return 0;
    block->format = format;
    return RunExportDialog(FrameWindow, *CurrentDatabase, *block) == ExportOutcome::Written ? 1 : 0;
}

int ExportGedcomFormat(ExportWizardData* block, std::uint32_t format)
{
    return ExportFormatWithProgress(block, format);
}

} // namespace

int ExportWexmorFile(ExportWizardData* block)
{
    return ExportFormatWithProgress(block, ExportFormatWexmor20);
}

int ExportGedml(ExportWizardData* block)
{
    return ExportFormatWithProgress(block, ExportFormatGedml);
}

int ExportGedcom6Xml(ExportWizardData* block)
{
    return ExportFormatWithProgress(block, ExportFormatGedcom6Xml);
}

int ExportCsvFile(ExportWizardData* block)
{
    return ExportFormatWithProgress(block, ExportFormatCsv);
}

int ExportHtmlPages(ExportWizardData* block)
{
    if (block == nullptr || CurrentDatabase == nullptr)
        return 0;
    block->format = ExportFormatHtml;
    // HTML skips the progress dialog; this call passes the database and block alone, without the
    // replace question that RunExportAfterWizard gives.
    return ExportHtmlPages(*CurrentDatabase, *block).written ? 1 : 0;
}

int ExportGedcom55(ExportWizardData* block)
{
    return ExportGedcomFormat(block, ExportFormatGedcom55);
}

int ExportGedcom551(ExportWizardData* block)
{
    return ExportGedcomFormat(block, ExportFormatGedcom551);
}

int ExportGedcom4(ExportWizardData* block)
{
    return ExportGedcomFormat(block, ExportFormatGedcom4);
}

HWND OpenExportWizardModeless(HWND parent, ExportWizardData& block)
{
    // With PSH_MODELESS the sheet returns at once and its window handle comes back in the INT_PTR;
    // the pages go on working on block after this returns.
    return reinterpret_cast<HWND>(RunWizardSheet(parent, block, PSH_MODELESS));
}

bool RunExportAfterWizard(HWND parent, Database& database, ExportWizardData& block)
{
    // Nothing is written unless the Finish page was used.
    if (!block.finished)
        return false;
    // Said before anything is written: an export never lands on the database it reads, nor on the
    // given-names database.
    if (RefuseKeptFile(parent, block.outputPath, ExportTargetTexts()))
        return false;
    if (block.format == ExportFormatHtml) {
        // The pages are written in one call, without a dialog; a page that failed is named. Files that exist
        // are replaced only when the user says so, asked once for all of them.
        const HtmlExportResult result =
            ExportHtmlPages(database, block,
                            [parent](const std::vector<std::string>& existing, platform::ReplaceConsent& consent) {
                                // The question names how many files exist and the first of them,
                                // such as "3" and that file's name alone; one Yes stands for all
                                // of them.
                                const std::string count = std::to_string(existing.size());
                                const std::string text =
                                    SubstituteText(GetLanguageText("EXPORT_HTML_REPLACE"),
                                                   {count, std::string(ExportFileNameOf(existing.front()))});
                                return MayReplaceFiles(parent, existing, text, GetLanguageText("EXPORT_WIZARD_TITLE"),
                                                       consent);
                            });
        // A No to that question ends the export without a message.
        if (result.cancelled)
            return false;
        if (!result.written) {
            // A page that is a file the program keeps is refused as every such file is.
            if (result.refused && RefuseKeptFile(parent, result.failedPath, ExportTargetTexts()))
                return false;
            // With no failed path the message comes from ReadFailureText with the general export
            // failure text; otherwise the page in failedPath is named.
            const std::string message = result.failedPath.empty()
                                            ? ReadFailureText(database, GetLanguageText("EXPORT_FAILED"))
                                            : SubstituteText(GetLanguageText("EXPORT_HTML_PAGEFAILED"), {result.failedPath});
            ShowMessageBox(parent, message.c_str(), nullptr, MB_OK | MB_ICONSTOP);
            return false;
        }
        ShowMessageBox(parent, GetLanguageText("EXPORT_DONE"), "", MB_OK | MB_ICONINFORMATION);
        return true;
    }
    // Every other format runs in the progress dialog; a cancel shows no message.
    switch (RunExportDialog(parent, database, block)) {
    case ExportOutcome::Written:
        ShowMessageBox(parent, GetLanguageText("EXPORT_DONE"), "", MB_OK | MB_ICONINFORMATION);
        return true;
    case ExportOutcome::Failed:
        // A file that could not be created or written is said so, and so is a database that cannot be read because
        // its file is no longer at its name; the writer has removed what it wrote.
        ShowMessageBox(parent, ReadFailureText(database, GetLanguageText("EXPORT_FAILED")).c_str(), nullptr,
                       MB_OK | MB_ICONSTOP);
        return false;
    case ExportOutcome::Cancelled:
        break;
    }
    return false;
}

void RunExportWizard(HWND parent)
{
    if (CurrentDatabase == nullptr)
        return;
    ExportWizardData block;
    InitExportWizardData(block);
    // A negative result means the sheet could not run; otherwise only a finished wizard leads to
    // the export, over the same parent and the current database.
    if (RunWizardSheet(parent, block, 0) >= 0 && block.finished)
        RunExportAfterWizard(parent, *CurrentDatabase, block);
}
