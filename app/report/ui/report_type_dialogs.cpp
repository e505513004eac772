// Before <windows.h>: its ReportEvent macro would rename the report value type of that name.
#include "report/output/report_type.h"

#include "report/ui/report_type_dialogs.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "core/bounded_text.h"
#include "language/language_table.h"
#include "report/ui/scintilla_control.h"
#include "res/button_bitmaps.h"
#include "res/report_editor_resource.h"
#include "ui_common/bitmap_buttons.h"
#include "ui_common/custom_controls.h"
#include "ui_common/dialog_position.h"
#include "ui_common/dialog_state.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/message_box.h"
#include "ui_common/window_helpers.h"

namespace {

// These help topics are handed to AnswerStatefulDialog for the properties and input dialogs. The
// About box and the watch dialog pass null instead.
constexpr const char* PropertiesHelpTopic = "Window_ReportTypeParameters.htm";
constexpr const char* InputHelpTopic = "Window_ReportTypeInput.htm";

// The kinds in the order of the kind list, with their labels.
struct InputKind {
    std::uint8_t code;
    const char* key;
};
// This order is the order of the kind combo in the input dialog. Each entry's code is stored as
// that item's data, so reordering the entries changes what the user sees but not the kind that
// gets stored.
constexpr InputKind InputKinds[] = {
    {InputCurrentPerson, LanguageKey("REPORTTYPE_INPUTDEFPERSON")},
    {InputCurrentSource, LanguageKey("REPORTTYPE_INPUTDEFSOURCE")},
    {InputCurrentRepository, LanguageKey("REPORTTYPE_INPUTDEFREPOSITORY")},
    {InputCurrentResearch, LanguageKey("REPORTTYPE_INPUTDEFRESEARCH")},
    {InputPerson, LanguageKey("REPORTTYPE_INPUTPERSON")},
    {InputSource, LanguageKey("REPORTTYPE_INPUTSOURCE")},
    {InputRepository, LanguageKey("REPORTTYPE_INPUTREPOSITORY")},
    {InputResearch, LanguageKey("REPORTTYPE_INPUTRESEARCH")},
    {InputPlace, LanguageKey("REPORTTYPE_INPUTPLACE")},
    {InputPlaceType, LanguageKey("REPORTTYPE_INPUTPLACETYPE")},
    {InputNameType, LanguageKey("REPORTTYPE_INPUTNAMETYPE")},
    {InputAttachment, LanguageKey("REPORTTYPE_INPUTATTACHMENT")},
    {InputFlag, LanguageKey("REPORTTYPE_INPUTFLAG")},
    {InputInteger, LanguageKey("REPORTTYPE_INPUTINTEGER")},
    {InputSmallInteger, LanguageKey("REPORTTYPE_INPUTSMALLINT")},
    {InputString, LanguageKey("REPORTTYPE_INPUTSTRING")},
    {InputColor, LanguageKey("REPORTTYPE_INPUTCOLOR")},
    {InputSelect, LanguageKey("REPORTTYPE_INPUTSELECT")},
    {InputCalendarAll, LanguageKey("REPORTTYPE_INPUTCALENDARALL")},
    {InputCalendarCalculable, LanguageKey("REPORTTYPE_INPUTCALENDARCALC")},
    {InputChartType, LanguageKey("REPORTTYPE_INPUTCHARTTYPE")},
    {InputTimeline, LanguageKey("REPORTTYPE_INPUTTIMELINE")},
};

// Searches the table in order. A code that is not in it gives an empty label rather than a null
// pointer, so a list cell can still take it.
const char* InputKindLabel(std::uint8_t code)
{
    for (const InputKind& kind : InputKinds)
        if (kind.code == code)
            return GetLanguageText(kind.key);
    return "";
}

// The kinds whose input may be left empty by the user.
bool TakesRequired(std::uint8_t kind, bool timelineToo)
{
    // Timeline counts only when `timelineToo` is true. InitInput passes true for an input that
    // already has that kind; KindChosen passes false after a change in the combo, so choosing the
    // timeline kind there disables Required.
    return (kind >= InputPerson && kind <= InputResearch) || (kind >= InputCurrentPerson && kind <= InputCurrentResearch) ||
           kind == InputPlace || kind == InputAttachment || (timelineToo && kind == InputTimeline);
}

// The page sizes after "selectable", in the order of their values 1 to 16.
constexpr const char* PageSizeNames[] = {"A0", "A1", "A2", "A3", "A4", "A5", "B1", "B2",
                                         "B3", "B4", "B5", "Letter", "Legal", "Executive", "Tabloid"};

// The buffer holds the reported length plus a terminator. The resize to strlen trims it when
// GetWindowTextLength reported more than GetDlgItemText actually copied, which the system allows.
std::string ItemString(HWND dialog, int item)
{
    const int length = GetWindowTextLengthA(GetDlgItem(dialog, item));
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    GetDlgItemTextA(dialog, item, text.data(), length + 1);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Appends the texts in order, so `selected` is an index among them only if the combo started
// empty.
void FillCombo(HWND dialog, int item, std::initializer_list<const char*> texts, int selected)
{
    for (const char* text : texts)
        SendDlgItemMessageA(dialog, item, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendDlgItemMessageA(dialog, item, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Returns CB_ERR (-1) when nothing is selected, and the callers treat any negative value as no
// choice.
int ComboSelection(HWND dialog, int item)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, item, CB_GETCURSEL, 0, 0));
}

void SetChecked(HWND dialog, int item, bool checked)
{
    CheckDlgButton(dialog, item, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool IsChecked(HWND dialog, int item)
{
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}

void Enable(HWND dialog, int item, bool enable)
{
    EnableWindow(GetDlgItem(dialog, item), enable ? TRUE : FALSE);
}

// ---- the properties dialog ----

struct PropertiesDialog {
    // Input edits are written into this type's header as they happen, not on OK. Only the text
    // fields, the checks and the combos wait for AcceptProperties.
    ReportType* type;
    // The script editor, passed on only to the About box so it can count the lines. It may be
    // null.
    HWND editor;
};

// The five list buttons. They are attached on init and detached on WM_DESTROY from this same
// table.
constexpr BitmapButton InputButtons[] = {
    {IDC_RTPROP_NEW, IDB_BUTTON_NEW, LanguageKey("TOOLTIP_NEW")},
    {IDC_RTPROP_EDIT, IDB_BUTTON_EDIT, LanguageKey("TOOLTIP_EDIT")},
    {IDC_RTPROP_DELETE, IDB_BUTTON_DELETE, LanguageKey("TOOLTIP_DELETE")},
    {IDC_RTPROP_UP, IDB_BUTTON_UP, LanguageKey("TOOLTIP_UP")},
    {IDC_RTPROP_DOWN, IDB_BUTTON_DOWN, LanguageKey("TOOLTIP_DOWN")},
};

HWND InputList(HWND dialog)
{
    return GetDlgItem(dialog, IDC_RTPROP_INPUTS);
}

// Enables the buttons from the list's selection, which is negative when there is none. New needs
// room in the header, Up any row but the first, Down any row but the last. For example, with 3
// inputs and row 2 selected, Down is off and Up is on.
void UpdateReportTypeInputButtons(HWND dialog, const ReportTypeHeader& header)
{
    const int row = SelectedListRow(InputList(dialog));
    const int count = header.inputCount;
    Enable(dialog, IDC_RTPROP_NEW, count < ReportTypeInputCapacity);
    Enable(dialog, IDC_RTPROP_EDIT, row >= 0);
    Enable(dialog, IDC_RTPROP_DELETE, row >= 0);
    Enable(dialog, IDC_RTPROP_UP, row > 0);
    Enable(dialog, IDC_RTPROP_DOWN, row >= 0 && row < count - 1);
}

// LVM_SETITEMTEXT reads only iSubItem and pszText from the struct, so the rest of it may stay
// zero.
void SetCell(HWND list, int row, int column, const char* text)
{
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text);
    SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Rebuilds the whole list from the header, selects `selected` only if it is an existing row (-1
// selects none), then refreshes the buttons. The loop also stops at the capacity, so a count above
// it never reads past the array.
void FillReportTypeInputList(HWND dialog, const ReportTypeHeader& header, int selected)
{
    HWND list = InputList(dialog);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (int i = 0; i < header.inputCount && i < ReportTypeInputCapacity; ++i) {
        const ReportTypeInput& input = header.inputs[i];
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<char*>(InputKindLabel(input.kind));
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        SetCell(list, i, 1, input.label);
        SetCell(list, i, 2, input.variableName);
        // The fourth column is the initial value as InputInitialValueText writes it. It is empty
        // for the kinds that function does not format.
        SetCell(list, i, 3, InputInitialValueText(input).c_str());
    }
    if (selected >= 0 && selected < header.inputCount)
        SelectListRow(list, selected);
    UpdateReportTypeInputButtons(dialog, header);
}

// Margins, page size and orientation are enabled only while the graphics box is checked. This runs
// on init and again on each click of that box.
void FollowGraphics(HWND dialog)
{
    const bool graphics = IsChecked(dialog, IDC_RTPROP_GRAPHICS);
    for (int item : {IDC_RTPROP_NOMARGINS, IDC_RTPROP_PAGESIZE, IDC_RTPROP_ORIENTATION})
        Enable(dialog, item, graphics);
}

INT_PTR InitProperties(HWND dialog, LPARAM parameter)
{
    // Attaches to the dialog a copy of the caller's state struct, copying its pointers only. Later
    // messages reach the state through this copy.
    PropertiesDialog& state =
        AttachDialogState(dialog, std::make_unique<PropertiesDialog>(*reinterpret_cast<const PropertiesDialog*>(parameter)));
    TranslateDialog(dialog);
    const ReportTypeHeader& header = state.type->Header();
    // Each text field is paired with the size of its fixed header array. The edit limit leaves one
    // byte for a terminator, and strnlen lets a field that fills its array with no terminator
    // still be shown.
    const std::pair<int, std::pair<const char*, std::size_t>> texts[] = {
        {IDC_RTPROP_NAME, {header.name, sizeof header.name}},
        {IDC_RTPROP_DESCRIPTION, {header.description, sizeof header.description}},
        {IDC_RTPROP_HELPTEXT, {header.helpText, sizeof header.helpText}},
        {IDC_RTPROP_TITLE, {header.reportTitle, sizeof header.reportTitle}},
    };
    for (const auto& [item, field] : texts) {
        SendDlgItemMessageA(dialog, item, EM_LIMITTEXT, field.second - 1, 0);
        SetDlgItemTextA(dialog, item, std::string(field.first, strnlen(field.first, field.second)).c_str());
    }
    SetChecked(dialog, IDC_RTPROP_GRAPHICS, header.graphics != 0);
    SetChecked(dialog, IDC_RTPROP_NOMARGINS, header.noMargins != 0);
    HWND sizes = GetDlgItem(dialog, IDC_RTPROP_PAGESIZE);
    // The combo index is the stored page size. Index 0 is selectable, the 15 names follow at 1 to
    // 15, and unlimited comes last at 16; header.pageSize is selected by that index.
    SendMessageA(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetLanguageText("REPORTTYPE_PROPERTIES_SELECTABLEPAGESIZE")));
    for (const char* name : PageSizeNames)
        SendMessageA(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // The translated unlimited label passes through a 16-byte buffer before it goes into the
    // combo.
    char unlimited[16] = {};
    CopyBounded(unlimited, sizeof unlimited, GetLanguageText("REPORTTYPE_PROPERTIES_UNLIMITEDPAGESIZE"));
    SendMessageA(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(unlimited));
    SendMessageA(sizes, CB_SETCURSEL, header.pageSize, 0);
    // Portrait is index 0 and landscape index 1, following the order of the two texts, and the
    // stored orientation is used as that index.
    FillCombo(dialog, IDC_RTPROP_ORIENTATION,
              {GetLanguageText("REPORTTYPE_PROPERTIES_PORTRAIT"), GetLanguageText("REPORTTYPE_PROPERTIES_LANDSCAPE")},
              static_cast<int>(header.orientation));
    // Called after the graphics check and the combos are set, so their enabled state matches the
    // loaded graphics flag.
    FollowGraphics(dialog);
    SetUpListColumns(InputList(dialog), {{LanguageKey("REPORTTYPE_PROPERTIES_COL1"), 95},
                                         {LanguageKey("REPORTTYPE_PROPERTIES_COL2"), 140},
                                         {LanguageKey("REPORTTYPE_PROPERTIES_COL3"), 90},
                                         {LanguageKey("REPORTTYPE_PROPERTIES_COL4"), 75}});
    AttachBitmapButtons(dialog, InputButtons);
    // Passing -1 selects no row at first.
    FillReportTypeInputList(dialog, header, -1);
    CentreOnOwner(dialog);
    return TRUE;
}

void NewInput(HWND dialog, PropertiesDialog& state)
{
    ReportTypeHeader& header = state.type->Header();
    // Returns without opening the input dialog when the header is full (count equal to
    // ReportTypeInputCapacity) or its count is negative.
    if (header.inputCount < 0 || header.inputCount >= ReportTypeInputCapacity)
        return;
    // The slot may hold an input deleted before: the new one starts from nothing.
    ReportTypeInput input{};
    // A new input starts with the person kind, so the kind combo opens with an item selected.
    input.kind = InputPerson;
    // Only a result of 1 (OK) adds the input. The input dialog edits its own copy, so Cancel
    // leaves nothing to undo.
    if (RunReportTypeInputDialog(dialog, input) != 1)
        return;
    // The input is appended after the last one and the count raised after the copy, then the new
    // last row is selected.
    header.inputs[header.inputCount] = input;
    ++header.inputCount;
    FillReportTypeInputList(dialog, header, header.inputCount - 1);
}

void EditInput(HWND dialog, PropertiesDialog& state)
{
    ReportTypeHeader& header = state.type->Header();
    const int row = SelectedListRow(InputList(dialog));
    if (row < 0 || row >= header.inputCount)
        return;
    // The input dialog writes the input back only on OK. The list is rebuilt either way and the
    // same row stays selected.
    RunReportTypeInputDialog(dialog, header.inputs[row]);
    FillReportTypeInputList(dialog, header, row);
}

void DeleteInput(HWND dialog, PropertiesDialog& state)
{
    ReportTypeHeader& header = state.type->Header();
    const int row = SelectedListRow(InputList(dialog));
    if (row < 0 || row >= header.inputCount)
        return;
    // Shifts every later input one slot down over the deleted one. For example, deleting row 1 of
    // 3 moves row 2 to row 1.
    for (int i = row; i + 1 < header.inputCount; ++i)
        header.inputs[i] = header.inputs[i + 1];
    --header.inputCount;
    // Zeroes the slot the shift has freed, so the slots past the count stay empty, and a New that
    // reuses that slot still starts from an input built empty.
    header.inputs[header.inputCount] = ReportTypeInput{};
    FillReportTypeInputList(dialog, header, -1);
}

// Swaps the selected input with its neighbour `by` rows away (-1 for up, 1 for down) and keeps the
// moved input selected.
void MoveInput(HWND dialog, PropertiesDialog& state, int by)
{
    ReportTypeHeader& header = state.type->Header();
    const int row = SelectedListRow(InputList(dialog));
    const int other = row + by;
    if (row < 0 || other < 0 || other >= header.inputCount)
        return;
    std::swap(header.inputs[row], header.inputs[other]);
    FillReportTypeInputList(dialog, header, other);
    // The focus goes back to the list because the button just pressed may now be disabled, for
    // example Up once the input reaches row 0.
    SetFocus(InputList(dialog));
}

void AcceptProperties(HWND dialog, PropertiesDialog& state)
{
    const std::string name = ItemString(dialog, IDC_RTPROP_NAME);
    // A name is required. The dialog stays open with the focus on the name field until one is
    // given.
    if (name.empty()) {
        ShowMessageBox(dialog, GetLanguageText("REPORTTYPE_PROPERTIES_NAMEERROR"), nullptr, MB_OK | MB_ICONWARNING);
        SetFocus(GetDlgItem(dialog, IDC_RTPROP_NAME));
        return;
    }
    ReportTypeHeader& header = state.type->Header();
    StoreField(header.name, sizeof header.name, name.c_str());
    StoreField(header.description, sizeof header.description, ItemString(dialog, IDC_RTPROP_DESCRIPTION).c_str());
    StoreField(header.helpText, sizeof header.helpText, ItemString(dialog, IDC_RTPROP_HELPTEXT).c_str());
    StoreField(header.reportTitle, sizeof header.reportTitle, ItemString(dialog, IDC_RTPROP_TITLE).c_str());
    header.graphics = IsChecked(dialog, IDC_RTPROP_GRAPHICS) ? 1 : 0;
    header.noMargins = IsChecked(dialog, IDC_RTPROP_NOMARGINS) ? 1 : 0;
    // A negative selection (none chosen) keeps the stored value. The same applies to orientation
    // below.
    if (const int size = ComboSelection(dialog, IDC_RTPROP_PAGESIZE); size >= 0)
        header.pageSize = static_cast<std::uint32_t>(size);
    if (const int orientation = ComboSelection(dialog, IDC_RTPROP_ORIENTATION); orientation >= 0)
        header.orientation = static_cast<std::uint32_t>(orientation);
    // A result of 1 is what callers test for OK.
    EndDialog(dialog, 1);
}

// None of these commands needs the notification code.
void PropertiesCommand(HWND dialog, PropertiesDialog& state, int command, int)
{
    switch (command) {
    case IDOK:
        AcceptProperties(dialog, state);
        return;
    case IDC_RTPROP_GRAPHICS:
        FollowGraphics(dialog);
        return;
    case IDC_RTPROP_NEW:
        NewInput(dialog, state);
        return;
    case IDC_RTPROP_EDIT:
        EditInput(dialog, state);
        return;
    case IDC_RTPROP_DELETE:
        DeleteInput(dialog, state);
        return;
    case IDC_RTPROP_UP:
        MoveInput(dialog, state, -1);
        return;
    case IDC_RTPROP_DOWN:
        MoveInput(dialog, state, 1);
        return;
    case IDC_RTPROP_ABOUT:
        RunReportTypeAboutBox(dialog, *state.type, state.editor);
        return;
    default:
        return;
    }
}

INT_PTR PropertiesMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handles notifications from the input list only: a double-click edits, a selection change
    // updates the buttons, and the Delete key deletes the selected row. Notifications from other
    // controls, or any that arrive before the state is attached, return FALSE.
    if (message == WM_NOTIFY) {
        PropertiesDialog* state = DialogStateOf<PropertiesDialog>(dialog);
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (state == nullptr || header->idFrom != IDC_RTPROP_INPUTS)
            return FALSE;
        if (header->code == NM_DBLCLK)
            EditInput(dialog, *state);
        else if (header->code == LVN_ITEMCHANGED)
            UpdateReportTypeInputButtons(dialog, state->type->Header());
        else if (header->code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE)
            DeleteInput(dialog, *state);
        // Returns TRUE for every notification from the list, whether or not it was acted on.
        return TRUE;
    }
    // The button bitmaps are released here, and the message still goes on to AnswerStatefulDialog.
    if (message == WM_DESTROY)
        DetachBitmapButtons(dialog, InputButtons);
    return AnswerStatefulDialog<PropertiesDialog>(dialog, message, wParam, lParam, PropertiesHelpTopic, InitProperties,
                                                  PropertiesCommand);
}

// ---- the input dialog ----

struct InputDialog {
    // Points at RunReportTypeInputDialog's copy of the input. AcceptInput is the only place that
    // writes to it.
    ReportTypeInput* input;
};

// Reads the kind from the selected item's data rather than its index. Returns 0 when nothing is
// selected.
std::uint8_t SelectedKind(HWND dialog)
{
    const int index = ComboSelection(dialog, IDC_RTINPUT_KIND);
    if (index < 0)
        return 0;
    return static_cast<std::uint8_t>(SendDlgItemMessageA(dialog, IDC_RTINPUT_KIND, CB_GETITEMDATA, index, 0));
}

// The initial-value field takes digits only, or any text for the choices of the select kind.
void SetDigitsOnly(HWND dialog, bool digits)
{
    HWND field = GetDlgItem(dialog, IDC_RTINPUT_INITIAL);
    const LONG_PTR style = GetWindowLongPtrA(field, GWL_STYLE);
    SetWindowLongPtrA(field, GWL_STYLE, digits ? (style | ES_NUMBER) : (style & ~static_cast<LONG_PTR>(ES_NUMBER)));
    // Ten digits hold any 32-bit unsigned value. For the select kind, the choices may fill their
    // field less one byte for the terminator.
    SendMessageA(field, EM_LIMITTEXT, digits ? 10 : ReportTypeChoicesSize - 1, 0);
}

void ShowSwatch(HWND dialog, bool swatch)
{
    ShowWindow(GetDlgItem(dialog, IDC_RTINPUT_INITIAL), swatch ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(dialog, IDC_RTINPUT_COLOR), swatch ? SW_SHOW : SW_HIDE);
}

void SetNumber(HWND dialog, int item, std::uint32_t value)
{
    SetDlgItemTextA(dialog, item, std::to_string(value).c_str());
}

// strtoul stops at the first character that is not a digit and gives 0 for an empty field.
std::uint32_t ReadNumber(HWND dialog, int item)
{
    return static_cast<std::uint32_t>(std::strtoul(ItemString(dialog, item).c_str(), nullptr, 10));
}

// OK is enabled only while a variable name is typed. This is checked on init and on each EN_CHANGE
// of that field.
void UpdateOkButton(HWND dialog)
{
    Enable(dialog, IDOK, GetWindowTextLengthA(GetDlgItem(dialog, IDC_RTINPUT_VARIABLE)) > 0);
}

INT_PTR InitInput(HWND dialog, LPARAM parameter)
{
    InputDialog& state = AttachDialogState(dialog, std::make_unique<InputDialog>(*reinterpret_cast<const InputDialog*>(parameter)));
    TranslateDialog(dialog);
    const ReportTypeInput& input = *state.input;
    HWND kinds = GetDlgItem(dialog, IDC_RTINPUT_KIND);
    // Each kind is added with its code as item data, and the input's own kind is selected. An
    // input whose kind is not in the table opens with no kind selected, so SelectedKind gives 0.
    for (const InputKind& kind : InputKinds) {
        const auto index = SendMessageA(kinds, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetLanguageText(kind.key)));
        SendMessageA(kinds, CB_SETITEMDATA, static_cast<WPARAM>(index), kind.code);
        if (kind.code == input.kind)
            SendMessageA(kinds, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    SendDlgItemMessageA(dialog, IDC_RTINPUT_LABEL, EM_LIMITTEXT, ReportTypeInputLabelSize - 1, 0);
    SendDlgItemMessageA(dialog, IDC_RTINPUT_VARIABLE, EM_LIMITTEXT, ReportTypeVariableNameSize - 1, 0);
    SetDlgItemTextA(dialog, IDC_RTINPUT_LABEL, std::string(input.label, strnlen(input.label, sizeof input.label)).c_str());
    SetDlgItemTextA(dialog, IDC_RTINPUT_VARIABLE,
                    std::string(input.variableName, strnlen(input.variableName, sizeof input.variableName)).c_str());
    // Ten digits fit any 32-bit unsigned bound, as in the initial-value field.
    SendDlgItemMessageA(dialog, IDC_RTINPUT_MAXIMUM, EM_LIMITTEXT, 10, 0);
    SendDlgItemMessageA(dialog, IDC_RTINPUT_MINIMUM, EM_LIMITTEXT, 10, 0);
    // Required is checked exactly when the input is not optional.
    SetChecked(dialog, IDC_RTINPUT_REQUIRED, !input.IsOptional());

    const std::uint8_t kind = input.kind;
    const bool select = kind == InputSelect;
    SetDigitsOnly(dialog, !select);
    ShowSwatch(dialog, kind == InputColor);
    // The colour control receives the initial value for every kind, but it is shown only for the
    // colour kind.
    SendDlgItemMessageA(dialog, IDC_RTINPUT_COLOR, ControlSetMessage, 0, input.initialValue);
    // Flag and both integer kinds show their number, and select shows its choices text. Every
    // other kind leaves the field disabled.
    const bool number = kind == InputFlag || kind == InputInteger || kind == InputSmallInteger;
    if (number)
        SetNumber(dialog, IDC_RTINPUT_INITIAL, input.initialValue);
    else if (select)
        SetDlgItemTextA(dialog, IDC_RTINPUT_INITIAL, std::string(input.choices, strnlen(input.choices, sizeof input.choices)).c_str());
    Enable(dialog, IDC_RTINPUT_INITIAL, number || select);
    // Minimum and maximum are filled and enabled only for the small integer kind.
    if (kind == InputSmallInteger) {
        SetNumber(dialog, IDC_RTINPUT_MINIMUM, input.minimum);
        SetNumber(dialog, IDC_RTINPUT_MAXIMUM, input.maximum);
    }
    Enable(dialog, IDC_RTINPUT_MINIMUM, kind == InputSmallInteger);
    Enable(dialog, IDC_RTINPUT_MAXIMUM, kind == InputSmallInteger);
    // Passing true lets an input that already has the timeline kind keep Required enabled.
    Enable(dialog, IDC_RTINPUT_REQUIRED, TakesRequired(kind, true));
    UpdateOkButton(dialog);
    CentreOnOwner(dialog);
    return TRUE;
}

void KindChosen(HWND dialog)
{
    // A change of kind resets the fields rather than converting them. Numbers restart at "0",
    // other texts at empty, and the bounds at "0" for small integer or empty otherwise.
    const std::uint8_t kind = SelectedKind(dialog);
    const bool number = kind == InputInteger || kind == InputSmallInteger || kind == InputFlag;
    const bool select = kind == InputSelect;
    SetDigitsOnly(dialog, !select);
    if (number)
        SetDlgItemTextA(dialog, IDC_RTINPUT_INITIAL, "0");
    else
        SetDlgItemTextA(dialog, IDC_RTINPUT_INITIAL, "");
    ShowSwatch(dialog, kind == InputColor);
    Enable(dialog, IDC_RTINPUT_INITIAL, number || select);
    for (int item : {IDC_RTINPUT_MINIMUM, IDC_RTINPUT_MAXIMUM}) {
        SetDlgItemTextA(dialog, item, kind == InputSmallInteger ? "0" : "");
        Enable(dialog, item, kind == InputSmallInteger);
    }
    Enable(dialog, IDC_RTINPUT_REQUIRED, TakesRequired(kind, false));
}

void AcceptInput(HWND dialog, InputDialog& state)
{
    ReportTypeInput& input = *state.input;
    StoreField(input.label, sizeof input.label, ItemString(dialog, IDC_RTINPUT_LABEL).c_str());
    StoreField(input.variableName, sizeof input.variableName, ItemString(dialog, IDC_RTINPUT_VARIABLE).c_str());
    input.kind = SelectedKind(dialog);
    // The select kind stores only its choices text. Its initial value, bounds and flags keep
    // whatever they held before.
    if (input.kind == InputSelect) {
        StoreField(input.choices, sizeof input.choices, ItemString(dialog, IDC_RTINPUT_INITIAL).c_str());
    } else {
        // The colour kind takes the colour control's value, and other kinds parse the field, where
        // an empty field gives 0.
        input.initialValue = input.kind == InputColor
                                 ? static_cast<std::uint32_t>(SendDlgItemMessageA(dialog, IDC_RTINPUT_COLOR, ControlGetMessage, 0, 0))
                                 : ReadNumber(dialog, IDC_RTINPUT_INITIAL);
        // Both bounds are stored for every kind except select. An empty bound field gives 0.
        input.minimum = ReadNumber(dialog, IDC_RTINPUT_MINIMUM);
        input.maximum = ReadNumber(dialog, IDC_RTINPUT_MAXIMUM);
        // flags is replaced as a whole, so it ends up either 0 or just InputOptional.
        input.flags = IsChecked(dialog, IDC_RTINPUT_REQUIRED) ? 0 : InputOptional;
    }
    EndDialog(dialog, 1);
}

void InputCommand(HWND dialog, InputDialog& state, int command, int notification)
{
    // The kind combo matters only on a new selection, and the variable field only on an edit,
    // which re-checks OK.
    if (command == IDOK)
        AcceptInput(dialog, state);
    else if (command == IDC_RTINPUT_KIND && notification == CBN_SELCHANGE)
        KindChosen(dialog);
    else if (command == IDC_RTINPUT_VARIABLE && notification == EN_CHANGE)
        UpdateOkButton(dialog);
}

INT_PTR InputMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AnswerStatefulDialog<InputDialog>(dialog, message, wParam, lParam, InputHelpTopic, InitInput, InputCommand);
}

// ---- the About box ----

struct AboutBox {
    // The About box only reads the type: its path, version and revision.
    const ReportType* type;
    // The editor whose lines are counted. It may be null.
    HWND editor;
};

// The day of the file's last write, as stored (UTC), as the user's locale writes a long date.
std::string LastChangeText(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return {};
    // Opens for reading with both sharing flags, so a file that is open elsewhere, even for
    // writing, can still be read.
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    FILETIME written{};
    const BOOL read = GetFileTime(file, nullptr, nullptr, &written);
    // The handle is closed before the conversions, since only the write time is needed from it.
    CloseHandle(file);
    SYSTEMTIME time{};
    // A failure at any step gives an empty text, which leaves the field blank.
    if (!read || !FileTimeToSystemTime(&written, &time))
        return {};
    char text[128] = {};
    if (GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &time, nullptr, text, sizeof text) == 0)
        return {};
    return text;
}

INT_PTR InitAbout(HWND dialog, LPARAM parameter)
{
    AboutBox& state = AttachDialogState(dialog, std::make_unique<AboutBox>(*reinterpret_cast<const AboutBox*>(parameter)));
    TranslateDialog(dialog);
    const ReportTypeHeader& header = state.type->Header();
    SetDlgItemTextA(dialog, IDC_RTABOUT_LASTCHANGE, LastChangeText(state.type->Path()).c_str());
    SetDlgItemTextA(dialog, IDC_RTABOUT_VERSION, ReportTypeVersionText(header.version).c_str());
    SetDlgItemTextA(dialog, IDC_RTABOUT_REVISION, std::to_string(header.revision).c_str());
    // Counts the lines of the script editor's text, or gives 0 when there is no editor.
    const LRESULT lines = state.editor != nullptr ? sci::Send(state.editor, sci::GetLineCount) : 0;
    SetDlgItemTextA(dialog, IDC_RTABOUT_LINES, std::to_string(static_cast<long long>(lines)).c_str());
    CentreOnOwner(dialog);
    return TRUE;
}

INT_PTR AboutMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // OK and Cancel both end the box with 1, since the box changes nothing.
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        EndDialog(dialog, 1);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 1);
        return TRUE;
    }
    // Every other command goes to a handler that does nothing.
    return AnswerStatefulDialog<AboutBox>(dialog, message, wParam, lParam, nullptr, InitAbout,
                                          [](HWND, AboutBox&, int, int) {});
}

// ---- the watch dialog ----

struct WatchDialog {
    // The caller's buffer is read on init and overwritten on OK. The limit of 63 characters and
    // the read of 64 below need it to hold at least 64 bytes.
    char* text;
};

INT_PTR InitWatch(HWND dialog, LPARAM parameter)
{
    WatchDialog& state = AttachDialogState(dialog, std::make_unique<WatchDialog>(*reinterpret_cast<const WatchDialog*>(parameter)));
    TranslateDialog(dialog);
    // An empty buffer means a new watch, and any text means an edit of one.
    SetWindowTextA(dialog, GetLanguageText(state.text[0] != '\0' ? "WATCH_TITLE_EDIT" : "WATCH_TITLE_NEW"));
    SendDlgItemMessageA(dialog, IDC_WATCH_TEXT, EM_LIMITTEXT, 63, 0);
    SetDlgItemTextA(dialog, IDC_WATCH_TEXT, state.text);
    CentreOnOwner(dialog);
    SetFocus(GetDlgItem(dialog, IDC_WATCH_TEXT));
    return FALSE; // the focus is set
}

INT_PTR WatchMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AnswerStatefulDialog<WatchDialog>(dialog, message, wParam, lParam, nullptr, InitWatch,
                                             [](HWND d, WatchDialog& state, int command, int) {
                                                 // Only OK copies the text back. Any other command
                                                 // leaves the caller's buffer as it was.
                                                 if (command != IDOK)
                                                     return;
                                                 GetDlgItemTextA(d, IDC_WATCH_TEXT, state.text, 64);
                                                 EndDialog(d, 1);
                                             });
}

} // namespace

// Integer is printed signed, so a stored 4294967295 shows as -1. Colour is printed as lowercase
// hex after '#', so 255 gives #ff. Flag gives True or False, and every other kind an empty text.
std::string InputInitialValueText(const ReportTypeInput& input)
{
    char text[32] = {};
    switch (input.kind) {
    case InputInteger:
        std::snprintf(text, sizeof text, "%i", static_cast<int>(input.initialValue));
        break;
    case InputFlag:
        return input.initialValue != 0 ? "True" : "False";
    case InputColor:
        std::snprintf(text, sizeof text, "#%x", static_cast<unsigned>(input.initialValue));
        break;
    default:
        break;
    }
    return text;
}

// Values from 100 up are split into three parts of two decimal digits each, so 10203 gives 1.2.3.
// Values below 100 follow "0.", so 5 gives 0.5.
std::string ReportTypeVersionText(int version)
{
    char text[32];
    if (version >= 100)
        std::snprintf(text, sizeof text, "%i.%i.%i", version / 10000, (version % 10000) / 100, version % 100);
    else
        std::snprintf(text, sizeof text, "0.%i", version);
    return text;
}

INT_PTR RunReportTypePropertiesDialog(HWND owner, ReportType& type, HWND editor)
{
    // The state lives on this stack frame for the dialog's whole run, because DialogBoxParam
    // returns only when the dialog ends. The dialog attaches a copy of it.
    PropertiesDialog state{&type, editor};
    return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_REPORTTYPE_PROPERTIES), owner, ReportTypePropertiesDlgProc,
                           reinterpret_cast<LPARAM>(&state));
}

// Each of the four window procedures here hands its messages to its own ...Message function
// through GuardedProcedure, with DialogSafeAnswer as the template's second argument.
INT_PTR CALLBACK ReportTypePropertiesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<PropertiesMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

INT_PTR RunReportTypeInputDialog(HWND owner, ReportTypeInput& input)
{
    // The dialog works on a copy: Cancel leaves the input as it was.
    ReportTypeInput edited = input;
    InputDialog state{&edited};
    const INT_PTR result = DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_REPORTTYPE_INPUT), owner,
                                           ReportTypeInputDlgProc, reinterpret_cast<LPARAM>(&state));
    // Only a result of 1 (OK) copies the edits back. The result is passed on so callers can tell
    // OK from Cancel.
    if (result == 1)
        input = edited;
    return result;
}

INT_PTR CALLBACK ReportTypeInputDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<InputMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

INT_PTR RunReportTypeAboutBox(HWND owner, const ReportType& type, HWND editor)
{
    AboutBox state{&type, editor};
    return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_REPORTTYPE_ABOUT), owner, ReportTypeAboutDlgProc,
                           reinterpret_cast<LPARAM>(&state));
}

INT_PTR CALLBACK ReportTypeAboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<AboutMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

INT_PTR RunWatchDialog(HWND owner, char* text)
{
    // `text` is both the initial text and the buffer that OK writes back to.
    WatchDialog state{text};
    return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_WATCH), owner, WatchDlgProc, reinterpret_cast<LPARAM>(&state));
}

INT_PTR CALLBACK WatchDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<WatchMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}
