// Before <windows.h>, whose ReportEvent macro would rename the report value type of that name.
#include "report/language/report_run_context.h"

#include "report/ui/report_options_sheet.h"

#include <commctrl.h>
#include <commdlg.h>
#include <prsht.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/event_type.h"
#include "core/place_record.h"
#include "core/schema.h"
#include "core/write_transaction.h"
#include "language/language_table.h"
#include "report/run/report_options.h"
#include "res/report_resource.h"
#include "settings/settings.h"
#include "ui_common/dialog_position.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/window_helpers.h"

namespace {

// What every page of one sheet shares.
struct OptionsSheet {
    // `context` is the run's context; the Document page writes its title back on Apply. `graphics`
    // comes from the report header's graphics switch.
    ReportRunContext* context = nullptr;
    bool graphics = false;
};

// Null until the page's WM_INITDIALOG. Document's WM_COMMAND checks for it; the Apply handlers
// rely on it being set.
OptionsSheet* SheetOf(HWND page)
{
    return reinterpret_cast<OptionsSheet*>(GetWindowLongPtrA(page, DWLP_USER));
}

// WM_INITDIALOG of a page: keeps the sheet, translates the page; null when there is none.
OptionsSheet* StartPage(HWND page, LPARAM lParam)
{
    // A page's WM_INITDIALOG carries its PROPSHEETPAGEA. That page's lParam was set to the sheet
    // on ReportOptionsSheet's stack, which lives as long as the modal PropertySheetA call.
    auto* sheet = reinterpret_cast<OptionsSheet*>(reinterpret_cast<PROPSHEETPAGEA*>(lParam)->lParam);
    SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(sheet));
    TranslateDialog(page);
    return sheet;
}

bool Checked(HWND page, int id)
{
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

bool IsApply(LPARAM lParam)
{
    // PSN_APPLY goes only to pages that were opened. Settings behind a page never shown stay as
    // they were.
    return reinterpret_cast<NMHDR*>(lParam)->code == PSN_APPLY;
}

// The Help button of every page: one topic for the whole sheet.
bool AnswerHelp(LPARAM lParam)
{
    // PSN_HELP is a negative constant, so it is cast to match NMHDR's unsigned code.
    if (reinterpret_cast<NMHDR*>(lParam)->code != static_cast<UINT>(PSN_HELP))
        return false;
    ShowHelpTopic(HelpDisplayTopic, "Window_ReportOptions.htm");
    return true;
}

// A list view with check boxes and one column headed by the text of `key`.
HWND CheckList(HWND page, int id, const char* key)
{
    HWND list = GetDlgItem(page, id);
    ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    AddListViewColumn(list, 0, key, 350);
    return list;
}

int AddCheckRow(HWND list, const char* text, LPARAM data, bool checked)
{
    LVITEMA item {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    // Each row is appended at the end. Its `data` is kept as the row's lParam, and the event-type
    // page reads its ids back from there.
    item.iItem = ListView_GetItemCount(list);
    item.pszText = const_cast<char*>(text);
    item.lParam = data;
    const int row = ListView_InsertItem(list, &item);
    ListView_SetCheckState(list, row, checked ? TRUE : FALSE);
    return row;
}

// The Document page

void EnableDocumentBoxes(HWND page, bool graphics)
{
    // The title box and title-page switch follow "include title", and the title page is also off
    // for graphics reports. Alignment follows page numbers, and the multicolumn switch follows the
    // person index.
    const bool title = Checked(page, IDC_OPTIONS_INCLUDETITLE);
    EnableWindow(GetDlgItem(page, IDC_OPTIONS_TITLE), title);
    EnableWindow(GetDlgItem(page, IDC_OPTIONS_TITLEPAGE), title && !graphics);
    const bool numbered = Checked(page, IDC_OPTIONS_PAGENUMBERS);
    EnableWindow(GetDlgItem(page, IDC_OPTIONS_ALIGNMENT_LABEL), numbered);
    EnableWindow(GetDlgItem(page, IDC_OPTIONS_ALIGNMENT), numbered);
    EnableWindow(GetDlgItem(page, IDC_OPTIONS_MULTICOLUMN), Checked(page, IDC_OPTIONS_INDEX));
}

INT_PTR DocumentMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        OptionsSheet* sheet = StartPage(page, lParam);
        const DocumentOptions shown = DocumentOptionsShown(CurrentSettings.report, sheet->graphics);
        // The limit is TitleSize - 1, so the text read back at Apply into the TitleSize buffer
        // always fits with its terminator.
        SendDlgItemMessageA(page, IDC_OPTIONS_TITLE, EM_LIMITTEXT, ReportRunContext::TitleSize - 1, 0);
        SetDlgItemTextA(page, IDC_OPTIONS_TITLE, sheet->context->title);
        CheckDlgButton(page, IDC_OPTIONS_INCLUDETITLE, shown.includeTitle ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(page, IDC_OPTIONS_TITLEPAGE, shown.titlePage ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(page, IDC_OPTIONS_PAGENUMBERS, shown.pageNumbering ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(page, IDC_OPTIONS_INDEX, shown.personIndex ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(page, IDC_OPTIONS_MULTICOLUMN, shown.multicolumnIndex ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(page, IDC_OPTIONS_SOURCEINDEX, shown.sourceIndex ? BST_CHECKED : BST_UNCHECKED);
        HWND alignment = GetDlgItem(page, IDC_OPTIONS_ALIGNMENT);
        // The stored alignment is used as the position in this list, in the order added: 0 centre,
        // 1 right, 2 left.
        for (const char* key : {LanguageKey("REPORT_DOCUMENT_ALIGNCENTER"), LanguageKey("REPORT_DOCUMENT_ALIGNRIGHT"),
                                LanguageKey("REPORT_DOCUMENT_ALIGNLEFT")})
            SendMessageA(alignment, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetLanguageText(key)));
        SendMessageA(alignment, CB_SETCURSEL, static_cast<WPARAM>(shown.pageNumberAlignment), 0);
        // For graphics reports these boxes are disabled but still read on Apply.
        // ApplyDocumentOptions is told `graphics` too.
        if (sheet->graphics)
            for (int id : {IDC_OPTIONS_PAGENUMBERS, IDC_OPTIONS_INDEX, IDC_OPTIONS_SOURCEINDEX})
                EnableWindow(GetDlgItem(page, id), FALSE);
        EnableDocumentBoxes(page, sheet->graphics);
        return TRUE;
    }
    case WM_COMMAND:
        // Any button click re-checks which boxes are enabled.
        if (HIWORD(wParam) == BN_CLICKED)
            if (OptionsSheet* sheet = SheetOf(page))
                EnableDocumentBoxes(page, sheet->graphics);
        return FALSE;
    case WM_NOTIFY:
        if (IsApply(lParam)) {
            OptionsSheet* sheet = SheetOf(page);
            GetDlgItemTextA(page, IDC_OPTIONS_TITLE, sheet->context->title, ReportRunContext::TitleSize);
            DocumentOptions options;
            options.includeTitle = Checked(page, IDC_OPTIONS_INCLUDETITLE);
            options.titlePage = Checked(page, IDC_OPTIONS_TITLEPAGE);
            options.pageNumbering = Checked(page, IDC_OPTIONS_PAGENUMBERS);
            const LRESULT position = SendDlgItemMessageA(page, IDC_OPTIONS_ALIGNMENT, CB_GETCURSEL, 0, 0);
            // No selection gives CB_ERR (-1), which is stored as alignment 0.
            options.pageNumberAlignment = position < 0 ? 0 : static_cast<std::int32_t>(position);
            options.personIndex = Checked(page, IDC_OPTIONS_INDEX);
            options.multicolumnIndex = Checked(page, IDC_OPTIONS_MULTICOLUMN);
            options.sourceIndex = Checked(page, IDC_OPTIONS_SOURCEINDEX);
            ApplyDocumentOptions(CurrentSettings.report, options, sheet->graphics);
            // PSNRET_NOERROR lets the sheet close once every page has answered.
            SetWindowLongPtrA(page, DWLP_MSGRESULT, PSNRET_NOERROR);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// The Font page

void FillReportFontList(HWND list)
{
    // The list is rebuilt from the settings on every call, so it always shows what is stored.
    ListView_DeleteAllItems(list);
    const ReportSettings& settings = CurrentSettings.report;
    for (int style = 0; style < ReportFontCount; ++style) {
        const LogFont& font = settings.Fonts[style];
        // A face name may fill its whole array without a null, so one more zero byte ends the
        // copy.
        char face[sizeof font.faceName + 1] = {};
        std::memcpy(face, font.faceName, sizeof font.faceName);
        const std::string size = std::to_string(settings.FontSizes[style]);
        LVITEMA item {};
        item.mask = LVIF_TEXT;
        item.iItem = style;
        item.pszText = const_cast<char*>(GetLanguageText(ReportFontKey(style)));
        ListView_InsertItem(list, &item);
        // Column 0 is the style's name. Columns 1 to 6 are face, size, bold (weight at least
        // FW_BOLD, 700), italic, underline and strike-out, marked "X".
        const char* cells[] = {face, size.c_str(), font.weight >= FW_BOLD ? "X" : "", font.italic ? "X" : "",
                               font.underline ? "X" : "", font.strikeOut ? "X" : ""};
        for (int column = 0; column < 6; ++column)
            ListView_SetItemText(list, style, column + 1, const_cast<char*>(cells[column]));
    }
}

void ChangeReportFont(HWND page)
{
    HWND list = GetDlgItem(page, IDC_OPTIONS_FONTS);
    ReportSettings& settings = CurrentSettings.report;
    // The heights follow the sizes in points on this display.
    HDC screen = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    const int pixelsPerInch = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr)
        DeleteDC(screen);
    // Every style's height is recomputed before the dialog opens, even when no row is selected or
    // the dialog is cancelled.
    for (int style = 0; style < ReportFontCount; ++style)
        settings.Fonts[style].height = -(settings.FontSizes[style] * pixelsPerInch) / 72;
    const int style = SelectedListRow(list);
    if (style < 0 || style >= ReportFontCount)
        return;
    static_assert(sizeof(LOGFONTA) == sizeof(LogFont), "the stored font is a LOGFONTA");
    LOGFONTA font;
    // The stored font and LOGFONTA share one layout, as the assertion checks, so a byte copy
    // serves both ways.
    std::memcpy(&font, &settings.Fonts[style], sizeof font);
    CHOOSEFONTA dialog {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = page;
    dialog.lpLogFont = &font;
    dialog.rgbColors = settings.FontColors[style];
    // The dialog starts on the stored font and colour. CF_EFFECTS shows the colour, underline and
    // strike-out choices.
    dialog.Flags = CF_EFFECTS | CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST;
    if (!ChooseFontA(&dialog))
        return;
    LogFont chosen;
    std::memcpy(&chosen, &font, sizeof chosen);
    // iPointSize is in tenths of a point, so 120 gives 12. The choice goes into the settings at
    // once; the page has no Apply handling, so Cancel does not take it back.
    ApplyReportFont(settings, style, chosen, dialog.iPointSize / 10, dialog.rgbColors);
    FillReportFontList(list);
    // The refill clears the selection, so the changed row is selected again.
    SelectListRow(list, style);
}

INT_PTR FontMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        StartPage(page, lParam);
        HWND list = GetDlgItem(page, IDC_OPTIONS_FONTS);
        SetUpListColumns(list, {{LanguageKey("REPORT_FONT_HEADERTYPE"), 100}, {LanguageKey("REPORT_FONT_HEADERFONT"), 160},
                                {LanguageKey("REPORT_FONT_HEADERSIZE"), 30}, {LanguageKey("REPORT_FONT_HEADERBOLD"), 20},
                                {LanguageKey("REPORT_FONT_HEADERITALIC"), 20},
                                {LanguageKey("REPORT_FONT_HEADERUNDERLINE"), 20},
                                {LanguageKey("REPORT_FONT_HEADERSTRIKEOUT"), 20}});
        FillReportFontList(list);
        SelectListRow(list, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_OPTIONS_FONT_CHANGE) {
            ChangeReportFont(page);
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        // A double-click is posted rather than handled here, so the font dialog opens after this
        // notification returns.
        if (header->idFrom == IDC_OPTIONS_FONTS && header->code == NM_DBLCLK)
            PostMessageA(page, WM_COMMAND, IDC_OPTIONS_FONT_CHANGE, 0);
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// The Data page

INT_PTR DataMessage(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        StartPage(page, lParam);
        HWND privacy = GetDlgItem(page, IDC_OPTIONS_PRIVACY);
        for (const char* key : {LanguageKey("PRIVACY_PUBLIC"), LanguageKey("PRIVACY_FAMILY"), LanguageKey("PRIVACY_IMMFAMILY"),
                                LanguageKey("PRIVACY_PRIVATE"), LanguageKey("PRIVACY_INFO")})
            SendMessageA(privacy, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetLanguageText(key)));
        // The stored privacy level is used as the position among the five texts above, in the
        // order added.
        SendMessageA(privacy, CB_SETCURSEL, static_cast<WPARAM>(CurrentSettings.report.PrivacyLevel), 0);
        HWND list = CheckList(page, IDC_OPTIONS_DATA, LanguageKey("REPORT_DATA_INCLUDE"));
        // Row r holds data row r, checked when its settings field is not zero. Apply reads the
        // rows back by that same index.
        for (int row = 0; row < ReportDataRowCount; ++row)
            AddCheckRow(list, GetLanguageText(ReportDataRowKey(row)), row,
                        *ReportDataRowField(CurrentSettings.report, row) != 0);
        return TRUE;
    }
    case WM_NOTIFY:
        if (IsApply(lParam)) {
            HWND list = GetDlgItem(page, IDC_OPTIONS_DATA);
            bool switches[ReportDataRowCount] = {};
            for (int row = 0; row < ReportDataRowCount; ++row)
                switches[row] = ListView_GetCheckState(list, row) != 0;
            const LRESULT level = SendDlgItemMessageA(page, IDC_OPTIONS_PRIVACY, CB_GETCURSEL, 0, 0);
            // No selection gives CB_ERR, which is stored as level 0.
            ApplyDataOptions(CurrentSettings.report, level < 0 ? 0 : static_cast<std::int32_t>(level), switches);
            SetWindowLongPtrA(page, DWLP_MSGRESULT, PSNRET_NOERROR);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// The Event types page: the types of the run's database with their switch for reports.

// A row per event or attribute type, up to the newest id issued; ids that read nothing are left out.
void FillEventTypeList(HWND list, Database& database)
{
    EngineTransaction transaction(database.file, TLV_READ);
    // The count is taken as the highest id, and ids are tried from 1 up to it.
    const std::int32_t highest = tlvNumberOfRecords(database.TableId(TableEventType), database.file);
    for (std::int32_t id = 1; id <= highest; ++id) {
        EventType type(id, database);
        // An id that reads nothing gives Id() 0 and is left out.
        if (type.Id() == 0)
            continue;
        char name[EventTypeNameSize + 1] = {};
        // Exactly EventTypeNameSize bytes are copied, and the extra zero ends a name that fills
        // them.
        std::memcpy(name, type.row.name, EventTypeNameSize);
        AddCheckRow(list, name, id, type.row.print != 0);
    }
}

// The switches of the list's rows into the event types whose switch differs, all in one write transaction; false
// when the database refused them, and then none is kept.
bool StoreEventTypeSwitches(HWND list, Database& database)
{
    return RunWriteTransaction(database, [&] {
        for (int row = 0; row < ListView_GetItemCount(list); ++row) {
            // The row's lParam holds the event-type id, and the type is read again inside the
            // write transaction.
            EventType type(static_cast<std::int32_t>(ListRowData(list, row, 0)), database);
            const std::uint32_t included = ListView_GetCheckState(list, row) != 0 ? 1 : 0;
            // Rows whose type no longer reads, and rows whose switch is unchanged, cause no write.
            if (type.Id() == 0 || (type.row.print != 0) == (included != 0))
                continue;
            type.row.print = included;
            // A non-zero result from Write stops the loop and returns false to the transaction.
            if (type.Write() != 0)
                return false;
        }
        return true;
    });
}

INT_PTR EventTypesMessage(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        OptionsSheet* sheet = StartPage(page, lParam);
        HWND list = CheckList(page, IDC_OPTIONS_LIST, LanguageKey("REPORTPARAM_EVENTHEADING"));
        // With no database the list stays empty, and Apply then stores nothing and reports
        // success.
        if (Database* database = sheet->context->database)
            FillEventTypeList(list, *database);
        return TRUE;
    }
    case WM_NOTIFY:
        if (IsApply(lParam)) {
            OptionsSheet* sheet = SheetOf(page);
            Database* database = sheet->context->database;
            // A refused write is told, and the sheet stays open on the page with the switches as they were set.
            const bool stored =
                database == nullptr || StoreEventTypeSwitches(GetDlgItem(page, IDC_OPTIONS_LIST), *database);
            if (!stored)
                ShowWriteFailure(page, database->file, database->path);
            // PSNRET_INVALID_NOCHANGEPAGE keeps the sheet open on this page after the message.
            SetWindowLongPtrA(page, DWLP_MSGRESULT, stored ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// The Places page: which parts of place names reports print, for as long as the program runs.

INT_PTR PlacesMessage(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        StartPage(page, lParam);
        HWND list = CheckList(page, IDC_OPTIONS_LIST, LanguageKey("REPORT_PLACE_HEADING"));
        // Place types run from 1, and PartShown is indexed by type. Row r stands for type r + 1,
        // which Apply uses when it stores them.
        for (int type = 1; type <= PlaceTypeCount; ++type)
            AddCheckRow(list, GetLanguageText(PlacePartTypeKey(type)), type, CurrentSettings.place.PartShown[type] != 0);
        return TRUE;
    }
    case WM_NOTIFY:
        if (IsApply(lParam)) {
            HWND list = GetDlgItem(page, IDC_OPTIONS_LIST);
            for (int row = 0; row < PlaceTypeCount; ++row)
                CurrentSettings.place.PartShown[row + 1] = ListView_GetCheckState(list, row) != 0 ? 1 : 0;
            SetWindowLongPtrA(page, DWLP_MSGRESULT, PSNRET_NOERROR);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// The sheet stands centred on its owner, as every dialog of the program does.
int CALLBACK SheetCallback(HWND sheet, UINT message, LPARAM)
{
    // PSCB_INITIALIZED arrives once the sheet window exists and before it is shown.
    if (message == PSCB_INITIALIZED)
        CentreOnOwner(sheet);
    return 0;
}

// Every page answers its Help button alike; the rest is the page's own.
template <INT_PTR (*Message)(HWND, UINT, WPARAM, LPARAM)>
INT_PTR PageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Help is answered before the page's own handler, so no page needs to handle PSN_HELP.
    if (message == WM_NOTIFY && AnswerHelp(lParam))
        return TRUE;
    return Message(page, message, wParam, lParam);
}

template <INT_PTR (*Message)(HWND, UINT, WPARAM, LPARAM)>
INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<PageMessage<Message>, DialogSafeAnswer>(page, message, wParam, lParam);
}

// Each page procedure is PageMessage around that page's own handler, run through GuardedProcedure.
constexpr DLGPROC ReportOptionsDocumentDlgProc = PageProc<DocumentMessage>;
constexpr DLGPROC ReportOptionsFontDlgProc = PageProc<FontMessage>;
constexpr DLGPROC ReportOptionsDataDlgProc = PageProc<DataMessage>;
constexpr DLGPROC ReportOptionsEventDlgProc = PageProc<EventTypesMessage>;
constexpr DLGPROC ReportOptionsPlaceDlgProc = PageProc<PlacesMessage>;

} // namespace

void ReportOptionsSheet(HWND owner, ReportRunContext& context, bool graphics)
{
    // Every page shares this one state through its lParam. PropertySheetA is modal, so the state
    // outlives the pages.
    OptionsSheet sheet {&context, graphics};
    struct Page {
        int resource;
        const char* titleKey;
        DLGPROC procedure;
    };
    const Page pages[] = {
        {IDD_REPORT_OPTIONS_DOCUMENT, LanguageKey("REPORT_DOCUMENT_TITLE"), ReportOptionsDocumentDlgProc},
        {IDD_REPORT_OPTIONS_FONT, LanguageKey("REPORT_FONT_TITLE"), ReportOptionsFontDlgProc},
        {IDD_REPORT_OPTIONS_DATA, LanguageKey("REPORT_DATA_TITLE"), ReportOptionsDataDlgProc},
        {IDD_REPORT_OPTIONS_EVENTTYPES, LanguageKey("REPORT_EVENT_TITLE"), ReportOptionsEventDlgProc},
        {IDD_REPORT_OPTIONS_PLACES, LanguageKey("REPORT_PLACE_TITLE"), ReportOptionsPlaceDlgProc},
    };
    PROPSHEETPAGEA sheetPages[std::size(pages)] = {};
    for (std::size_t i = 0; i < std::size(pages); ++i) {
        PROPSHEETPAGEA& page = sheetPages[i];
        page.dwSize = sizeof page;
        // PSP_USETITLE takes the tab's text from pszTitle, and PSP_HASHELP gives the page its Help
        // button.
        page.dwFlags = PSP_USETITLE | PSP_HASHELP;
        page.hInstance = GetModuleHandleA(nullptr);
        page.pszTemplate = MAKEINTRESOURCEA(pages[i].resource);
        page.pfnDlgProc = pages[i].procedure;
        page.pszTitle = GetLanguageText(pages[i].titleKey);
        page.lParam = reinterpret_cast<LPARAM>(&sheet);
    }
    PROPSHEETHEADERA header {};
    header.dwSize = sizeof header;
    // With PSH_NOAPPLYNOW there is no Apply button, so pages store their values only on OK. Cancel
    // leaves the context and settings as they were, except for fonts already chosen.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK;
    header.pfnCallback = SheetCallback;
    header.hwndParent = owner;
    header.hInstance = GetModuleHandleA(nullptr);
    header.pszCaption = GetLanguageText("REPORT_OPTIONS_TITLE");
    header.nPages = static_cast<UINT>(std::size(sheetPages));
    header.ppsp = sheetPages;
    // The result is not used; each page has already stored its part on OK.
    PropertySheetA(&header);
}
