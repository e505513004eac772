/*
 * Builds and runs the name page of a name-assertion editor. The constructor reads the assertion
 * with its linked records, CreateKindPage opens the page dialog with that assertion as its
 * parameter, and Save writes the assertion back. The page keeps the assertion pointer in its user
 * slot once initialised and passes each command to the shared date handling before it handles OK,
 * help and the structured-name button itself. The name is shown as one editable line, disabled
 * when the name has parts that line cannot carry. Typed text is parsed back into the record only
 * while the line is enabled, on OK and before the part-by-part dialog opens.
 */
#include "persons/ui/name_editor.h"

#include "core/name_record.h"
#include "language/language_table.h"
#include "persons/ui/assertion_page_fields.h"
#include "persons/ui/structured_name_dialog.h"
#include "res/button_bitmaps.h"
#include "res/names_resource.h"
#include "ui_common/bitmap_buttons.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/window_helpers.h"

NameEditor::NameEditor(std::int32_t id, Database& database) : name_(database)
{
    // For id 0 nothing is read and the assertion stays as constructed; the linked records are
    // loaded in either case.
    if (id != 0)
        name_.Read(id);
    name_.LoadLinked();
}

HWND NameEditor::CreateKindPage(HWND host)
{
    SetWindowTextA(host, GetLanguageText("NAME_TITLE"));
    // The page reads and changes name_ through this pointer for as long as the page exists.
    return CreateDialogParamA(AppInstance, MAKEINTRESOURCEA(IDD_NAME_PAGE), host, NamePageDlgProc,
                              reinterpret_cast<LPARAM>(&name_));
}

bool NameEditor::Save(PendingNotices&)
{
    // The person's data page appends the new link itself: a name tells no window of its link.
    return name_.Save();
}

namespace {

// The structured-name button shares the date editor's picture.
constexpr BitmapButton NameButtons[] = {
    {IDC_NAME_DATECALC, IDB_BUTTON_DATECALC, "TOOLTIP_DATECALC"},
    {IDC_NAME_DATEEDIT, IDB_BUTTON_ADVANCED, "TOOLTIP_ADVANCEDDATE"},
    {IDC_NAME_STRUCTURED, IDB_BUTTON_ADVANCED, "TOOLTIP_ADVANCEDNAME"},
};

constexpr DateItems NameDate = {IDC_NAME_DATE, IDC_NAME_DATEFORMATTED};
// A name has no place: no command is the place editor's.
constexpr int NoPlaceControl = -1;
// The place slots are set to the no-control value, so the shared date handling has no place
// control to act on for a name.
constexpr DatePlaceControls NameDateControls = {
    NameDate, IDC_NAME_DATEEDIT, IDC_NAME_DATECALC, {NoPlaceControl, NoPlaceControl}, NoPlaceControl};
// One limit serves both the edit control's text limit and the size of the buffer the text is read
// into.
constexpr int NameTextLimit = static_cast<int>(NameEditTextLimit);

NameAssertion* PageName(HWND page)
{
    return reinterpret_cast<NameAssertion*>(GetWindowLongPtrA(page, DWLP_USER));
}

// A name with parts the one line cannot carry (a title, a nickname, a second surname ...) is shown but
// can be changed only part by part.
void ShowName(HWND page, const NameRecord& name)
{
    char text[NamePartsSize];
    SetDlgItemTextA(page, IDC_NAME_NAME, name.FormatEditText(text, sizeof text));
    // A name that is not simple keeps its one-line form on show but disabled, so it can be changed
    // only through the parts dialog.
    EnableWindow(GetDlgItem(page, IDC_NAME_NAME), name.IsSimple());
}

void ParseTypedName(HWND page, NameRecord& name)
{
    // Skipped while the line is disabled, so a name that only parts can carry is never rebuilt
    // from its one-line form.
    if (!IsWindowEnabled(GetDlgItem(page, IDC_NAME_NAME)))
        return;
    // The control holds at most NameTextLimit characters (set in InitNamePage), plus one for the
    // terminator.
    char text[NameTextLimit + 1];
    GetDlgItemTextA(page, IDC_NAME_NAME, text, sizeof text);
    name.ParseEditText(text);
}

BOOL InitNamePage(HWND page, LPARAM parameter)
{
    auto* assertion = reinterpret_cast<NameAssertion*>(parameter);
    TranslateDialog(page);
    AttachBitmapButtons(page, NameButtons);
    // Without an assertion the user slot stays zero, so PageName returns null and NamePageMessage
    // ignores every later message.
    if (assertion == nullptr)
        return TRUE;
    SetWindowLongPtrA(page, DWLP_USER, parameter);
    SendDlgItemMessageA(page, IDC_NAME_NAME, EM_LIMITTEXT, NameTextLimit, 0);
    // With no name record the line keeps its empty text.
    if (NameRecord* name = assertion->Name())
        ShowName(page, *name);
    ShowDateFields(page, NameDate, assertion->Date());
    FillPrivacyList(GetDlgItem(page, IDC_NAME_PRIVACY), assertion->row.privacy);
    return TRUE;
}

void EditNameInParts(HWND page, NameRecord& name)
{
    // Text typed into the line is parsed first, so the parts dialog opens on what the page shows.
    ParseTypedName(page, name);
    // Only a result of 1 redraws the line; any other result leaves the line as it was, though the
    // typed text is already in the record.
    if (EditStructuredName(page, name) == 1)
        ShowName(page, name);
}

BOOL NamePageCommand(HWND page, NameAssertion& assertion, int command, int notification)
{
    // A working copy: the assertion's date changes only when the shared handler reports
    // DateChanged.
    DateRange date = assertion.Date();
    // No place is passed, since a name has none.
    switch (AnswerDatePlaceCommand(page, NameDateControls, command, notification, date, nullptr)) {
    case DatePlaceAnswer::DateChanged:
        assertion.SetDate(date);
        return TRUE;
    case DatePlaceAnswer::Answered:
        return TRUE;
    case DatePlaceAnswer::NotOurs:
        break;
    }
    switch (command) {
    case IDOK: {
        // What the page shows goes into the name assertion; the page never refuses the save.
        assertion.row.privacy = SelectedPrivacy(GetDlgItem(page, IDC_NAME_PRIVACY), assertion.row.privacy);
        if (NameRecord* name = assertion.Name())
            ParseTypedName(page, *name);
        // A result of 1 tells the editor the page accepts the save.
        SetWindowLongPtrA(page, DWLP_MSGRESULT, 1);
        return TRUE;
    }
    case IDHELP:
        ShowHelpTopic(HelpDisplayTopic, "DataName.htm");
        return TRUE;
    case IDC_NAME_STRUCTURED:
        if (NameRecord* name = assertion.Name())
            EditNameInParts(page, *name);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR NamePageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Initialisation and the bitmap buttons' lifetime are answered here before the assertion is
    // looked up.
    if (INT_PTR answer = FALSE; AnswerButtonPageLifetime(page, message, lParam, NameButtons, InitNamePage, answer))
        return answer;
    NameAssertion* assertion = PageName(page);
    if (assertion == nullptr)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        return NamePageCommand(page, *assertion, LOWORD(wParam), HIWORD(wParam));
    case WM_CTLCOLORSTATIC:
        return ColourTextDate(page, NameDate, assertion->Date(), wParam, lParam);
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK NamePageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<NamePageMessage, DialogSafeAnswer>(page, message, wParam, lParam);
}
