/*
 * Modal dialog that takes a date, shifts it by signed numbers of days, months and years, and shows
 * the result in a chosen calendar. Each change of a list or a number field recomputes the result
 * from the controls through CalculateDate and keeps it in CalculatorState. When the dialog is
 * editable, OK writes that result into the caller's DateValue and ends the dialog with 1;
 * otherwise OK only closes. The state is attached to the dialog at init with filling set while the
 * fields get their first values, so the edits' change notices do not recompute half-filled input.
 */
#include "core/ui/date_calculator.h"

#include <commctrl.h>

#include <iterator>
#include <memory>
#include <string>

#include "core/date_calculation.h"
#include "core/date_format.h"
#include "core/date_value.h"
#include "core/date_words.h"
#include "language/language_table.h"
#include "res/core_resource.h"
#include "ui_common/combo_box.h"
#include "ui_common/dialog_position.h"
#include "ui_common/dialog_state.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/window_helpers.h"

namespace {

constexpr const char* HelpTopic = "DateCalculator.htm";
// Id under which SignedNumberProc is attached and removed; both calls must use the same one.
constexpr UINT_PTR SignedNumberSubclass = 1;
constexpr int LargestYear = 9999;
constexpr int LargestAdjustment = 9999;

struct SignedField {
    int item;
    int limit;
};
// Most characters each field takes: four for the year and the years adjustment, three for days and
// months.
constexpr SignedField SignedFields[] = {
    {IDC_CALC_YEAR, 4}, {IDC_CALC_DAYS, 3}, {IDC_CALC_MONTHS, 3}, {IDC_CALC_YEARS, 4}};

struct CalculatorState {
    // The caller's date, read at init and written only by TakeResult.
    DateValue* value = nullptr;
    bool editable = false;
    // Set while InitCalculator fills the fields.
    bool filling = false;
    // The last result computed by ShowResult; TakeResult copies it into the date.
    CalendarDate result;
};

std::string ItemText(HWND dialog, int item)
{
    // Sixteen characters are enough, since every field read here takes at most four.
    char text[16] = {};
    GetDlgItemTextA(dialog, item, text, sizeof text);
    return text;
}

int CalendarOf(HWND dialog, int item)
{
    // No selection gives -1, which falls back to the Gregorian calendar, as does an index past
    // CalculatorCalendars.
    int index = ComboSelection(dialog, item);
    return index >= 0 && index < static_cast<int>(std::size(CalculatorCalendars)) ? CalculatorCalendars[index]
                                                                                 : CalendarGregorian;
}

// Typing into a signed-number field takes digits and one leading sign only.
LRESULT CALLBACK SignedNumberProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_CHAR) {
        char text[16] = {};
        // The text and the caret position are read before the key is applied, so
        // AcceptsSignedNumberKey can judge where the new character would go.
        GetWindowTextA(field, text, sizeof text);
        DWORD start = 0;
        SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        if (!AcceptsSignedNumberKey(text, start, static_cast<char>(wParam))) {
            // A refused key beeps and is swallowed; accepted ones go on to the edit's own
            // procedure.
            MessageBeep(MB_OK);
            return 0;
        }
    } else if (message == WM_NCDESTROY) {
        // The subclass is removed on the last message the field receives, before its window is
        // gone.
        RemoveWindowSubclass(field, SignedNumberProc, SignedNumberSubclass);
    }
    return DefSubclassProc(field, message, wParam, lParam);
}

void FillMonths(HWND dialog, int calendar, int position)
{
    HWND months = GetDlgItem(dialog, IDC_CALC_MONTH);
    SendMessageA(months, CB_RESETCONTENT, 0, 0);
    // Positions run from 0 to count - 1, so position 12 in a 12-month calendar is not below 12 and
    // leaves the list without a selection.
    int count = CalculatorMonthCount(calendar);
    for (int month = 1; month <= count; ++month)
        AddComboItem(months, LongMonthName(calendar, month).c_str(), month);
    // The same position stays selected; where the calendar has no such month, none is.
    SendMessageA(months, CB_SETCURSEL, static_cast<WPARAM>(position < count ? position : -1), 0);
}

void ShowResult(HWND dialog, CalculatorState& state)
{
    DateCalculation calculation{};
    calculation.calendar = CalendarOf(dialog, IDC_CALC_CALENDAR);
    // No selection is -1, so a missing day or month reaches CalculateDate as 0.
    calculation.day = ComboSelection(dialog, IDC_CALC_DAY) + 1;
    calculation.month = ComboSelection(dialog, IDC_CALC_MONTH) + 1;
    calculation.year = SignedNumberValue(ItemText(dialog, IDC_CALC_YEAR), LargestYear);
    calculation.resultCalendar = CalendarOf(dialog, IDC_CALC_RESULT_CALENDAR);
    calculation.days = SignedNumberValue(ItemText(dialog, IDC_CALC_DAYS), LargestAdjustment);
    calculation.months = SignedNumberValue(ItemText(dialog, IDC_CALC_MONTHS), LargestAdjustment);
    calculation.years = SignedNumberValue(ItemText(dialog, IDC_CALC_YEARS), LargestAdjustment);
    state.result = CalculateDate(calculation);

    // IsShownResult decides whether the result fields show numbers or dashes and whether OK is
    // enabled; in a read-only dialog OK is the Close button and is left as it is.
    const bool shown = IsShownResult(state.result);
    if (shown) {
        char month[64] = {};
        GetMonthName(state.result.Calendar(), state.result.Month(), month, sizeof month);
        SetDlgItemTextA(dialog, IDC_CALC_RESULT_DAY, std::to_string(state.result.Day()).c_str());
        SetDlgItemTextA(dialog, IDC_CALC_RESULT_MONTH, month);
        SetDlgItemTextA(dialog, IDC_CALC_RESULT_YEAR, std::to_string(state.result.Year()).c_str());
    } else {
        for (int item : {IDC_CALC_RESULT_DAY, IDC_CALC_RESULT_MONTH, IDC_CALC_RESULT_YEAR})
            SetDlgItemTextA(dialog, item, "-");
    }
    // A result that is not shown is none that could be taken.
    if (state.editable)
        EnableWindow(GetDlgItem(dialog, IDOK), shown ? TRUE : FALSE);
}

void FillCalendars(HWND dialog, int item, int selected)
{
    HWND list = GetDlgItem(dialog, item);
    // Entries follow the order of CalculatorCalendars, which CalendarOf relies on when it maps a
    // position back to a calendar.
    for (int calendar : CalculatorCalendars)
        AddComboItem(list, DateCalendarName(calendar), calendar);
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(CalculatorCalendarIndex(selected)), 0);
}

BOOL InitCalculator(HWND dialog, const DateCalculatorRequest* request)
{
    // Without a request or a date there is nothing to show, so the dialog ends at once with 0.
    if (request == nullptr || request->value == nullptr) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    auto owned = std::make_unique<CalculatorState>();
    owned->value = request->value;
    owned->editable = request->editable;
    CalculatorState& state = AttachDialogState(dialog, std::move(owned));
    // filling stays set until every field has its first text, because each SetDlgItemTextA below
    // sends EN_CHANGE.
    state.filling = true;
    TranslateDialog(dialog);
    // Read-only: OK becomes Close and Cancel is hidden, so only one way out is offered.
    if (!state.editable) {
        SetItemLanguageText(dialog, IDOK, "BUTTON_CLOSE");
        ShowWindow(GetDlgItem(dialog, IDCANCEL), SW_HIDE);
    }
    const DateValue& value = *state.value;
    FillCalendars(dialog, IDC_CALC_CALENDAR, value.calendar);
    // The months follow the calendar the list actually shows, which CalendarOf turns into
    // Gregorian when nothing is selected.
    int calendar = CalendarOf(dialog, IDC_CALC_CALENDAR);
    HWND days = GetDlgItem(dialog, IDC_CALC_DAY);
    for (int day = 1; day <= 31; ++day)
        AddComboItem(days, std::to_string(day).c_str(), day);
    // A date without a day or month opens with none selected.
    SendMessageA(days, CB_SETCURSEL, static_cast<WPARAM>(value.day - 1), 0);
    FillMonths(dialog, calendar, value.month - 1);
    for (const SignedField& field : SignedFields) {
        SendDlgItemMessageA(dialog, field.item, EM_LIMITTEXT, field.limit, 0);
        // Each number field gets the key filter and then starts at 0.
        SetWindowSubclass(GetDlgItem(dialog, field.item), SignedNumberProc, SignedNumberSubclass, 0);
        SetDlgItemTextA(dialog, field.item, "0");
    }
    SetDlgItemTextA(dialog, IDC_CALC_YEAR, std::to_string(value.Year()).c_str());
    // The result calendar starts as Gregorian whatever the date's own calendar is.
    FillCalendars(dialog, IDC_CALC_RESULT_CALENDAR, CalendarGregorian);
    state.filling = false;
    // One computation after filling ends shows the starting result and sets whether OK is enabled.
    ShowResult(dialog, state);
    CentreOnOwner(dialog);
    return TRUE;
}

void TakeResult(HWND dialog, CalculatorState& state)
{
    // Read-only: OK only closes, with 0, and the date is never written.
    if (!state.editable) {
        EndDialog(dialog, 0);
        return;
    }
    // Recomputing here makes the date taken match what the fields hold now; a result that is not
    // shown keeps the dialog open.
    ShowResult(dialog, state);
    if (!IsShownResult(state.result))
        return;
    DateValue& value = *state.value;
    value.calendar = static_cast<std::uint8_t>(state.result.Calendar());
    value.day = static_cast<std::uint8_t>(state.result.Day());
    value.month = static_cast<std::uint8_t>(state.result.Month());
    value.SetYear(state.result.Year());
    // The new date carries no alternate year, whatever the old one had.
    value.alternateYear = DateFieldNone;
    EndDialog(dialog, 1);
}

void CalculatorCommand(HWND dialog, CalculatorState& state, int command, int notification)
{
    switch (command) {
    case IDC_CALC_CALENDAR:
        // The month list is rebuilt for the new calendar at the month's current position before
        // the result is recomputed from it.
        if (notification == CBN_SELCHANGE) {
            FillMonths(dialog, CalendarOf(dialog, IDC_CALC_CALENDAR), ComboSelection(dialog, IDC_CALC_MONTH));
            ShowResult(dialog, state);
        }
        break;
    case IDC_CALC_DAY:
    case IDC_CALC_MONTH:
    case IDC_CALC_RESULT_CALENDAR:
        if (notification == CBN_SELCHANGE)
            ShowResult(dialog, state);
        break;
    case IDC_CALC_YEAR:
    case IDC_CALC_DAYS:
    case IDC_CALC_MONTHS:
    case IDC_CALC_YEARS:
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the list cases need no filling check;
        // SetDlgItemTextA does send EN_CHANGE, hence the check for the number fields.
        if (notification == EN_CHANGE && !state.filling)
            ShowResult(dialog, state);
        break;
    case IDOK:
        TakeResult(dialog, state);
        break;
    default:
        break;
    }
}

INT_PTR DateCalculatorMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AnswerStatefulDialog<CalculatorState>(
        dialog, message, wParam, lParam, HelpTopic,
        [](HWND d, LPARAM request) {
            // The init parameter is the address of the request that OpenDateCalculator built.
            return InitCalculator(d, reinterpret_cast<const DateCalculatorRequest*>(request));
        },
        CalculatorCommand);
}

} // namespace

INT_PTR OpenDateCalculator(HWND owner, DateValue* value, bool editable)
{
    // The request lives in this frame, which lasts until the modal loop ends, so the dialog can
    // keep its value pointer throughout.
    DateCalculatorRequest request{value, editable};
    INT_PTR result = DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_DATE_CALCULATOR), owner,
                                     DateCalculatorDlgProc, reinterpret_cast<LPARAM>(&request));
    // 1 only when the date could be changed and OK took a result; a read-only dialog, a failed
    // DialogBoxParamA (-1) or any other ending give 0.
    return editable && result == 1 ? 1 : 0;
}

INT_PTR CALLBACK DateCalculatorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<DateCalculatorMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}
