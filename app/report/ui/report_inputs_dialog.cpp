// Before <windows.h>, whose ReportEvent macro would rename the report value type of that name.
#include "report/run/report_run.h"

#include "report/ui/report_inputs_dialog.h"

#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "language/language_table.h"
#include "persons/ui/person_list.h"
#include "records/timeline.h"
#include "records/ui/place_list_window.h"
#include "records/ui/record_list_windows.h"
#include "records/ui/timeline_file_ui.h"
#include "report/language/report_run_context.h"
#include "report/run/report_inputs.h"
#include "report/ui/report_options_sheet.h"
#include "res/report_resource.h"
#include "ui_common/custom_controls.h"
#include "ui_common/dialog_position.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/message_box.h"
#include "ui_common/window_helpers.h"

namespace {

// The rows' places, in pixels of the dialog's client area.
constexpr int RowHeight = 24;
// Each row is offset by RowHeight times its index, so row 2's label stands at 94 + 48 = 142. The
// label sits 4 pixels below its field's top and the button 2 pixels above it.
constexpr int LabelX = 12, LabelY = 94, LabelWidth = 120, LabelHeight = 14;
constexpr int FieldX = 125, FieldY = 90, FieldWidth = 215, FieldHeight = 20;
constexpr int ShortFieldWidth = 100, SpinX = 225, SpinWidth = 16;
constexpr int ButtonX = 350, ButtonY = 88, ButtonWidth = 80, ButtonHeight = 24;
constexpr int FlagWidth = 320;
constexpr int ListDropHeight = 200;
// With n inputs the buttons move to y = 24n + 100 in the client area, and the window is made 24n +
// 163 high. For example, 3 inputs put the buttons at 172 in a window 235 high.
constexpr int ButtonsY = 100, DialogHeight = 163;
constexpr const char* HelpTopic = "Window_GenerateReport.htm";
// The id of the template's Help button, the value Windows gives IDHELP. It is moved with OK,
// Cancel and Options, and it opens HelpTopic.
constexpr int HelpButton = 9;

// Per-dialog state, made on WM_INITDIALOG, kept in DWLP_USER and deleted on WM_DESTROY. `inputs`
// is the number of rows, capped at ReportTypeInputCapacity, and it bounds every row index and
// control id used below.
struct InputsDialog {
    HWND dialog = nullptr;
    ReportRun* run = nullptr;
    int inputs = 0;
};

// Null before WM_INITDIALOG stores the state and after WM_DESTROY clears it, so callers must check
// it.
InputsDialog* StateOf(HWND dialog)
{
    return reinterpret_cast<InputsDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The caller keeps `row` below state.inputs, which is already capped to the header's capacity.
const ReportTypeInput& InputOf(const InputsDialog& state, int row)
{
    return state.run->Type().Header().inputs[row];
}

// Each control gets `id` as its child id. The dialog's font is copied only when `dialogFont` is
// true; the spin and colour controls pass false. A failed creation returns null and sets no font.
HWND MakeControl(HWND dialog, DWORD extended, const char* className, const char* text, DWORD style, int x, int y,
                 int width, int height, int id, bool dialogFont = true)
{
    HWND control = CreateWindowExA(extended, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                   dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                                   nullptr);
    if (control != nullptr && dialogFont)
        SendMessageA(control, WM_SETFONT, SendMessageA(dialog, WM_GETFONT, 0, 0), FALSE);
    return control;
}

// The row of input i: its label, its field and its button or spin control, placed as the dialog's layout
// has it, with the input's initial value.
void BuildRow(InputsDialog& state, int i)
{
    HWND dialog = state.dialog;
    const ReportTypeInput& input = InputOf(state, i);
    const InputRow row = InputRowOf(input.kind);
    // A kind with no row makes no controls, so its field id finds no window and StoreRows skips
    // it.
    if (row == InputRow::None)
        return;
    const int y = RowHeight * i;
    // Field ids run from IDC_REPORT_INPUT_FIELD by row index. WM_COMMAND maps an id back to its
    // row by subtracting that base.
    const int fieldId = IDC_REPORT_INPUT_FIELD + i;
    char label[ReportTypeInputLabelSize + 1] = {};
    // The header's label need not end in a null. "%.*s" copies at most ReportTypeInputLabelSize -
    // 1 characters and stops at any earlier null.
    std::snprintf(label, sizeof label, "%.*s", static_cast<int>(ReportTypeInputLabelSize - 1), input.label);
    // A flag's label is the check box's own text, so no separate static control is made for it.
    if (row == InputRow::Flag) {
        HWND box = MakeControl(dialog, 0, "BUTTON", label, BS_AUTOCHECKBOX | WS_TABSTOP, LabelX, LabelY + y,
                               FlagWidth, LabelHeight, fieldId);
        SendMessageA(box, BM_SETCHECK, input.initialValue != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
        return;
    }
    // The colon is added only to a label that is not empty, so an unnamed row shows no stray ':'.
    const std::string shown = label[0] != '\0' ? std::string(label) + ":" : std::string();
    MakeControl(dialog, 0, "STATIC", shown.c_str(), SS_LEFT, LabelX, LabelY + y, LabelWidth, LabelHeight,
                IDC_REPORT_INPUT_LABEL + i);
    // This may be null; a record row then starts with an empty field.
    ReportValue* value = state.run->InputVariable(i);
    switch (row) {
    case InputRow::Record: {
        const std::string text = value != nullptr ? InputRecordText(*value) : std::string();
        MakeControl(dialog, WS_EX_CLIENTEDGE, "EDIT", text.c_str(), ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP, FieldX,
                    FieldY + y, FieldWidth, FieldHeight, fieldId);
        MakeControl(dialog, 0, "BUTTON", GetLanguageText("BUTTON_SELECT"), BS_PUSHBUTTON | WS_TABSTOP, ButtonX,
                    ButtonY + y, ButtonWidth, ButtonHeight, IDC_REPORT_INPUT_BUTTON + i);
        break;
    }
    case InputRow::Text: {
        HWND edit = MakeControl(dialog, WS_EX_CLIENTEDGE, "EDIT", "", ES_LEFT | WS_TABSTOP, FieldX, FieldY + y,
                                FieldWidth, FieldHeight, fieldId);
        // Typed text is cut at InputTextLimit characters, so OK never reads more than that.
        SendMessageA(edit, EM_LIMITTEXT, InputTextLimit, 0);
        break;
    }
    case InputRow::Integer: {
        // The initial value is shown as a signed 32-bit number, so a stored value of 0xFFFFFFFF
        // reads "-1".
        const std::string text = std::to_string(static_cast<std::int32_t>(input.initialValue));
        MakeControl(dialog, WS_EX_CLIENTEDGE, "EDIT", text.c_str(), ES_NUMBER | ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP,
                    FieldX, FieldY + y, FieldWidth, FieldHeight, fieldId);
        break;
    }
    // The spin control takes the id IDC_REPORT_INPUT_BUTTON + i, the same range as a record row's
    // Select button. WM_COMMAND tells them apart by the row's kind.
    case InputRow::SmallInteger: {
        HWND edit = MakeControl(dialog, WS_EX_CLIENTEDGE, "EDIT", "", ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP, FieldX,
                                FieldY + y, ShortFieldWidth, FieldHeight, fieldId);
        HWND spin = MakeControl(dialog, 0, UPDOWN_CLASSA, "",
                                UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS | WS_BORDER | WS_TABSTOP, SpinX,
                                FieldY + y, SpinWidth, FieldHeight, IDC_REPORT_INPUT_BUTTON + i, false);
        SendMessageA(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
        // Both bounds go to the spin control as signed 32-bit values, the same reading the number
        // field uses.
        SendMessageA(spin, UDM_SETRANGE32, static_cast<WPARAM>(static_cast<std::int32_t>(input.minimum)),
                     static_cast<LPARAM>(static_cast<std::int32_t>(input.maximum)));
        // The number OK would store: the initial value within the bounds.
        const std::int32_t initial =
            BoundedInputNumber(input, std::to_string(static_cast<std::int32_t>(input.initialValue)));
        // The spin control's position and the field's text are both set to the bounded number, so
        // the two agree from the start.
        SendMessageA(spin, UDM_SETPOS32, 0, static_cast<LPARAM>(initial));
        SetWindowTextA(edit, std::to_string(initial).c_str());
        break;
    }
    case InputRow::Colour: {
        // The swatch is given the input's initial value through ControlSetMessage and is read back
        // with ControlGetMessage on OK.
        HWND swatch = MakeControl(dialog, WS_EX_CLIENTEDGE, ColorViewClass, "", WS_TABSTOP, FieldX, FieldY + y,
                                  FieldWidth, FieldHeight, fieldId, false);
        SendMessageA(swatch, ControlSetMessage, 0, static_cast<LPARAM>(input.initialValue));
        break;
    }
    case InputRow::List: {
        HWND list = MakeControl(dialog, 0, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, FieldX,
                                FieldY + y, FieldWidth, ListDropHeight, fieldId);
        for (const InputListItem& item : InputListItems(input))
            SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text.c_str()));
        // The first item is selected. With no items nothing is selected, and OK then reads
        // position -1 (CB_ERR).
        SendMessageA(list, CB_SETCURSEL, 0, 0);
        break;
    }
    case InputRow::Flag:
    case InputRow::None:
        break;
    }
}

// The name and the help text on top, the rows under them, the buttons under the rows; the rows come after the
// dialog's own controls in the tab order. Each button's new x is its distance from the dialog window's left
// edge. The dialog, centred on its owner as it was made, grows downwards with the rows where it stands, and
// moves up only as far as its screen needs to show it whole.
void BuildInputRows(InputsDialog& state)
{
    HWND dialog = state.dialog;
    for (int i = 0; i < state.inputs; ++i)
        BuildRow(state, i);
    // The name and help controls are moved to fixed places, independent of the template's layout.
    MoveWindow(GetDlgItem(dialog, IDC_REPORT_INPUTS_NAME_LABEL), 12, 20, 120, 14, FALSE);
    MoveWindow(GetDlgItem(dialog, IDC_REPORT_INPUTS_NAME), 125, 16, 305, 20, FALSE);
    MoveWindow(GetDlgItem(dialog, IDC_REPORT_INPUTS_HELP_LABEL), 12, 44, 120, 14, FALSE);
    MoveWindow(GetDlgItem(dialog, IDC_REPORT_INPUTS_HELPTEXT), 125, 40, 305, 46, FALSE);
    // The window rectangle is read before the resize, so each button's x is measured against the
    // dialog's unchanged left edge.
    RECT window;
    GetWindowRect(dialog, &window);
    for (int id : {IDOK, IDCANCEL, IDC_REPORT_INPUTS_OPTIONS, HelpButton}) {
        HWND button = GetDlgItem(dialog, id);
        RECT box;
        GetWindowRect(button, &box);
        SetWindowPos(button, nullptr, box.left - window.left, RowHeight * state.inputs + ButtonsY, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
    SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, RowHeight * state.inputs + DialogHeight,
                 SWP_NOMOVE | SWP_NOZORDER);
    PullInsideWorkArea(dialog);
}

// Called after the rows are built and after every Select. It only ever enables OK and never
// disables it.
void UpdateOkButton(InputsDialog& state)
{
    // Once every required record is chosen OK stays enabled: a record is chosen, never taken back.
    if (RequiredInputsGiven(*state.run))
        EnableWindow(GetDlgItem(state.dialog, IDOK), TRUE);
}

// Select on row i: the record list of its kind, inside one read transaction; the chosen record goes
// into the variable of the input's name and its name or title into the row.
void SelectInputRecord(InputsDialog& state, int i)
{
    Database* database = state.run->OwnerDatabase();
    // The named variable is looked up before the database check; it is used only by the timeline
    // case.
    ReportValue* value = state.run->NamedInputVariable(i);
    if (database == nullptr)
        return;
    HWND dialog = state.dialog;
    // The read transaction stays open while the chosen list window is up and ends when the
    // function returns.
    EngineTransaction transaction(database->file, TLV_READ);
    std::int32_t id = 0;
    // Each "current" kind opens the same selector as its plain kind.
    switch (InputOf(state, i).kind) {
    case InputPerson:
    case InputCurrentPerson:
        id = SelectPerson(dialog, *database);
        break;
    case InputSource:
    case InputCurrentSource:
        id = SelectSource(dialog, *database);
        break;
    case InputRepository:
    case InputCurrentRepository:
        id = SelectRepository(dialog, *database);
        break;
    case InputResearch:
    case InputCurrentResearch:
        id = ShowResearchList(dialog, *database);
        break;
    case InputPlace:
        id = ShowPlaceList(dialog, *database);
        break;
    case InputAttachment:
        id = ShowMediaList(dialog, *database);
        break;
    // A timeline is chosen within its own object and has no record id. Only the row's text
    // changes, to the timeline's title, and StoreChosenRecord is not reached.
    case InputTimeline:
        if (value != nullptr && value->TimelineObject() != nullptr &&
            ChooseTimelineFile(*value->TimelineObject(), dialog) != 0)
            SetDlgItemTextA(dialog, IDC_REPORT_INPUT_FIELD + i, value->TimelineObject()->Title());
        return;
    default:
        return;
    }
    std::string shown;
    // An id of 0 means nothing was chosen, and the row keeps its earlier text. The text is also
    // unchanged when StoreChosenRecord returns false.
    if (id != 0 && StoreChosenRecord(*state.run, i, id, shown))
        SetDlgItemTextA(dialog, IDC_REPORT_INPUT_FIELD + i, shown.c_str());
}

// The buffer holds one more character for the terminator that GetWindowTextA writes, and it is
// trimmed back afterwards. An empty control gives "".
std::string ControlText(HWND control)
{
    const int length = GetWindowTextLengthA(control);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    GetWindowTextA(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// OK: every row's value into its input's variable, a small integer within its bounds.
void StoreRows(InputsDialog& state)
{
    // Each row starts with a default InputRowValue. Record rows and rows without a field pass that
    // default, because records were already stored when they were chosen.
    std::vector<InputRowValue> rows(static_cast<std::size_t>(state.inputs));
    for (int i = 0; i < state.inputs; ++i) {
        HWND field = GetDlgItem(state.dialog, IDC_REPORT_INPUT_FIELD + i);
        if (field == nullptr)
            continue;
        switch (InputRowOf(InputOf(state, i).kind)) {
        case InputRow::Flag:
            rows[i].checked = SendMessageA(field, BM_GETCHECK, 0, 0) == BST_CHECKED;
            break;
        case InputRow::Text:
        case InputRow::Integer:
        case InputRow::SmallInteger:
            rows[i].text = ControlText(field);
            break;
        case InputRow::Colour:
            rows[i].colour = static_cast<std::uint32_t>(SendMessageA(field, ControlGetMessage, 0, 0));
            break;
        case InputRow::List:
            rows[i].position = static_cast<int>(SendMessageA(field, CB_GETCURSEL, 0, 0));
            break;
        default:
            break;
        }
    }
    StoreInputValues(*state.run, rows);
}

// Leaving a small integer's field: a number beyond its bounds becomes the bound it passed, in the spin control
// and in the field; a number within them stays as it was typed.
void BoundTypedNumber(InputsDialog& state, int i)
{
    const ReportTypeInput& input = InputOf(state, i);
    std::int32_t minimum = 0, maximum = 0;
    // Inputs without bounds return here untouched, even though every edit field's focus loss
    // arrives here.
    if (!InputBounds(input, &minimum, &maximum))
        return;
    HWND field = GetDlgItem(state.dialog, IDC_REPORT_INPUT_FIELD + i);
    const std::string typed = ControlText(field);
    const std::int32_t number = BoundedInputNumber(input, typed);
    // If the bounds are 1 to 10, typing "25" gives 10 against 25, so both controls are set to 10.
    // Typing "7" matches, and the field keeps the text as typed.
    if (number == TypedInputNumber(typed))
        return;
    SendDlgItemMessageA(state.dialog, IDC_REPORT_INPUT_BUTTON + i, UDM_SETPOS32, 0, static_cast<LPARAM>(number));
    SetWindowTextA(field, std::to_string(number).c_str());
}

INT_PTR InputsMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        auto* run = reinterpret_cast<ReportRun*>(lParam);
        // With no run or no database the dialog ends with 0 before any state is stored. WM_COMMAND
        // then finds a null state.
        if (run == nullptr || run->OwnerDatabase() == nullptr) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        auto state = std::make_unique<InputsDialog>();
        state->dialog = dialog;
        state->run = run;
        // A header that claims more inputs than the capacity shows only the first
        // ReportTypeInputCapacity of them.
        state->inputs = std::min(run->Type().Header().inputCount, ReportTypeInputCapacity);
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state.get()));
        // Ownership passes to the window only after the pointer is stored. WM_DESTROY frees it.
        InputsDialog& inputs = *state.release();
        TranslateDialog(dialog);
        // Centring happens before BuildInputRows resizes, so the dialog grows downwards from its
        // centred place.
        CentreOnOwner(dialog);
        BuildInputRows(inputs);
        // Runs after the rows exist, so an input set with no required records opens with OK
        // enabled.
        UpdateOkButton(inputs);
        const ReportTypeHeader& header = run->Type().Header();
        char name[ReportTypeNameSize + 1] = {};
        std::snprintf(name, sizeof name, "%.*s", static_cast<int>(ReportTypeNameSize - 1), header.name);
        SetDlgItemTextA(dialog, IDC_REPORT_INPUTS_NAME, name);
        // The help text is read up to its first null, and at most ReportTypeHelpSize - 1 bytes.
        std::string help(header.helpText, strnlen(header.helpText, ReportTypeHelpSize - 1));
        SetDlgItemTextA(dialog, IDC_REPORT_INPUTS_HELPTEXT, help.c_str());
        return TRUE;
    }
    case WM_COMMAND: {
        InputsDialog* state = StateOf(dialog);
        if (state == nullptr)
            return FALSE;
        const int id = LOWORD(wParam);
        if (id == IDOK) {
            // The rows are stored only while OK is enabled, whatever sent the IDOK command.
            if (IsWindowEnabled(GetDlgItem(dialog, IDOK))) {
                StoreRows(*state);
                EndDialog(dialog, 1);
            }
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (id == HelpButton) {
            ShowHelpTopic(HelpDisplayTopic, HelpTopic);
            return TRUE;
        }
        if (id == IDC_REPORT_INPUTS_OPTIONS) {
            ReportOptionsSheet(dialog, state->run->Context(), state->run->Type().Header().graphics != 0);
            return TRUE;
        }
        // Any field's focus loss is routed here. BoundTypedNumber itself skips inputs without
        // bounds.
        if (id >= IDC_REPORT_INPUT_FIELD && id < IDC_REPORT_INPUT_FIELD + state->inputs && HIWORD(wParam) == EN_KILLFOCUS) {
            BoundTypedNumber(*state, id - IDC_REPORT_INPUT_FIELD);
            return TRUE;
        }
        // The kind check keeps a small integer's spin control, which shares this id range, from
        // opening a selector.
        if (id >= IDC_REPORT_INPUT_BUTTON && id < IDC_REPORT_INPUT_BUTTON + state->inputs &&
            InputRowOf(InputOf(*state, id - IDC_REPORT_INPUT_BUTTON).kind) == InputRow::Record) {
            // After a choice, OK is re-checked, because this choice may complete the required
            // records.
            SelectInputRecord(*state, id - IDC_REPORT_INPUT_BUTTON);
            UpdateOkButton(*state);
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY:
        // This frees the state made in WM_INITDIALOG. Clearing the slot makes any later message
        // see null.
        delete StateOf(dialog);
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK ReportInputsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<InputsMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}
