/*
 * Modal dialog that edits a DateRange either as free text or as structured dates: a type entry, an
 * optional range word, and one or two dates with calendar, modifier, day, month, year, alternate
 * year, era and time. The second date's controls use the first date's ids plus Second, so every
 * per-date helper takes a date offset of First or Second. The mode buttons, type and range word
 * decide through UpdateSecondDate whether the second date is enabled, and whether the type list is
 * enabled tells which mode is chosen. At init the range is split into DateEditorFields and shown;
 * on OK the controls are read back and AssembleDateRange writes the range, and a problem keeps the
 * dialog open with the field it concerns focused.
 */
#include "core/ui/date_editor.h"

#include <iterator>
#include <memory>
#include <string>

#include "core/date_editing.h"
#include "core/date_value.h"
#include "language/language_table.h"
#include "res/core_resource.h"
#include "ui_common/combo_box.h"
#include "ui_common/dialog_position.h"
#include "ui_common/dialog_state.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/message_box.h"
#include "ui_common/window_helpers.h"

namespace {

constexpr const char* HelpTopic = "AdvancedDate.htm";
constexpr int YearFieldLimit = 5;
constexpr int TimeFieldLimit = 6;
constexpr int First = 0;
// Added to a first-date control id to reach the same control of the second date.
constexpr int Second = IDC_DATE_SECOND_OFFSET;
// Position of the before entry in an era list, which ApplyCalendar fills as after (0), then before
// (1).
constexpr int EraBeforeEntry = 1;

const char* const TypeKeys[] = {LanguageKey("DATE_TYPE_NONE"), LanguageKey("DATE_TYPE_FROM"),
                                LanguageKey("DATE_TYPE_TO"), LanguageKey("DATE_TYPE_BET")};
const char* const CalendarKeys[] = {LanguageKey("DATE_CALENDAR_UNKNOWN"), LanguageKey("DATE_CALENDAR_GREGORIAN"),
                                    LanguageKey("DATE_CALENDAR_JULIAN"),  LanguageKey("DATE_CALENDAR_FRENCH"),
                                    LanguageKey("DATE_CALENDAR_HEBREW"),  LanguageKey("DATE_CALENDAR_HIJRI"),
                                    LanguageKey("DATE_CALENDAR_COPTIC")};
const char* const ModifierKeys[] = {LanguageKey("DATE_MOD_NONE"), LanguageKey("DATE_MOD_ABOUT"),
                                    LanguageKey("DATE_MOD_BEFORE"), LanguageKey("DATE_MOD_AFTER"),
                                    LanguageKey("DATE_MOD_ESTIMATED")};
// Each key table must match its value table entry for entry, because FillLists indexes both with
// the same i.
static_assert(std::size(CalendarKeys) == std::size(EditorCalendars));
static_assert(std::size(ModifierKeys) == std::size(EditorModifiers));

// Every field of one date, its offset added.
constexpr int DateItems[] = {IDC_DATE_CALENDAR, IDC_DATE_MODIFIER, IDC_DATE_DAY,  IDC_DATE_MONTH,
                             IDC_DATE_YEAR,     IDC_DATE_ALTERNATE, IDC_DATE_ALTERNATE_YEAR,
                             IDC_DATE_ERA,      IDC_DATE_TIME};

struct EditorState {
    // The caller's range, written on OK through AssembleDateRange.
    DateRange* range = nullptr;
    bool filling = false; // set while the dialog itself sets fields
};

HWND Item(HWND dialog, int item)
{
    return GetDlgItem(dialog, item);
}

void Enable(HWND dialog, int item, bool on)
{
    EnableWindow(Item(dialog, item), on ? TRUE : FALSE);
}

std::string ItemText(HWND dialog, int item)
{
    HWND control = Item(dialog, item);
    // Allocates length + 1 for the zero that GetWindowTextA writes, then keeps only the characters
    // it copied.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

void ShowAlternateYear(HWND dialog, int date)
{
    // The alternate-year text is derived again from the year text and the check box whenever
    // either changes.
    bool checked = IsDlgButtonChecked(dialog, IDC_DATE_ALTERNATE + date) == BST_CHECKED;
    SetDlgItemTextA(dialog, IDC_DATE_ALTERNATE_YEAR + date,
                    AlternateYearText(ItemText(dialog, IDC_DATE_YEAR + date).c_str(), checked).c_str());
}

// A calendar chosen for a date: its months, and whether it is dual-dated and has an era.
void ApplyCalendar(HWND dialog, int date, int calendar)
{
    HWND months = Item(dialog, IDC_DATE_MONTH + date);
    SendMessageA(months, CB_RESETCONTENT, 0, 0);
    // Positions match month numbers from 0, so a 12-month calendar gets 13 entries and entry 0
    // starts selected.
    for (int month = 0; month <= EditorMonthCount(calendar); ++month)
        AddComboItem(months, GetLanguageText(EditorMonthKey(calendar, month).c_str()), month);
    SendMessageA(months, CB_SETCURSEL, 0, 0);

    HWND eras = Item(dialog, IDC_DATE_ERA + date);
    SendMessageA(eras, CB_RESETCONTENT, 0, 0);
    bool alternate = CalendarTakesAlternateYear(calendar);
    // A calendar without alternate years also loses any check, and its era list stays empty and
    // disabled.
    if (!alternate)
        CheckDlgButton(dialog, IDC_DATE_ALTERNATE + date, BST_UNCHECKED);
    Enable(dialog, IDC_DATE_ALTERNATE + date, alternate);
    if (alternate) {
        AddComboItem(eras, GetLanguageText("DATE_ERA_AFTER"), 0);
        AddComboItem(eras, GetLanguageText("DATE_ERA_BEFORE"), 1);
        SendMessageA(eras, CB_SETCURSEL, 0, 0);
    }
    // The era list is enabled only when the calendar takes both an alternate year and an era.
    Enable(dialog, IDC_DATE_ERA + date, alternate && CalendarTakesEra(calendar));
    ShowAlternateYear(dialog, date);
}

void ShowDate(HWND dialog, int date, const DateFields& fields)
{
    HWND calendars = Item(dialog, IDC_DATE_CALENDAR + date);
    if (!SelectComboValue(calendars, fields.calendar))
        SendMessageA(calendars, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // ApplyCalendar refills and resets the month and era lists, so it must run before their
    // selections below; a calendar value the list lacks leaves it unselected but still loads that
    // calendar's months.
    ApplyCalendar(dialog, date, fields.calendar);
    HWND modifiers = Item(dialog, IDC_DATE_MODIFIER + date);
    if (!SelectComboValue(modifiers, fields.modifier))
        SendMessageA(modifiers, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // Day and month lists start at 0, so their positions are the values themselves.
    SendDlgItemMessageA(dialog, IDC_DATE_DAY + date, CB_SETCURSEL, static_cast<WPARAM>(fields.day), 0);
    SendDlgItemMessageA(dialog, IDC_DATE_MONTH + date, CB_SETCURSEL, static_cast<WPARAM>(fields.month), 0);
    SetDlgItemTextA(dialog, IDC_DATE_YEAR + date, fields.year.c_str());
    // A stored alternate year shows, also where the calendar offers none to choose: OK keeps it.
    CheckDlgButton(dialog, IDC_DATE_ALTERNATE + date, fields.alternate ? BST_CHECKED : BST_UNCHECKED);
    // Otherwise the after entry that ApplyCalendar selected stays.
    if (fields.eraBefore)
        SendDlgItemMessageA(dialog, IDC_DATE_ERA + date, CB_SETCURSEL, EraBeforeEntry, 0);
    SetDlgItemTextA(dialog, IDC_DATE_TIME + date, fields.time.c_str());
    ShowAlternateYear(dialog, date);
}

DateFields ReadDate(HWND dialog, int date)
{
    DateFields fields;
    // -1 when no calendar or modifier is selected.
    fields.calendar = static_cast<int>(SelectedComboValue(dialog, IDC_DATE_CALENDAR + date, -1));
    fields.modifier = static_cast<int>(SelectedComboValue(dialog, IDC_DATE_MODIFIER + date, -1));
    fields.day = ComboSelection(dialog, IDC_DATE_DAY + date);
    fields.month = ComboSelection(dialog, IDC_DATE_MONTH + date);
    fields.year = ItemText(dialog, IDC_DATE_YEAR + date);
    fields.alternate = IsDlgButtonChecked(dialog, IDC_DATE_ALTERNATE + date) == BST_CHECKED;
    // Only the before entry counts; no selection or after both read as false.
    fields.eraBefore = ComboSelection(dialog, IDC_DATE_ERA + date) == EraBeforeEntry;
    fields.time = ItemText(dialog, IDC_DATE_TIME + date);
    return fields;
}

// Empties and disables every field of a date.
void DisableDate(HWND dialog, int date)
{
    for (int item : DateItems) {
        HWND control = Item(dialog, item + date);
        char className[16] = {};
        GetClassNameA(control, className, sizeof className);
        // The control's class decides how it is emptied: combo boxes lose their selection, buttons
        // their check, and other controls their text.
        if (lstrcmpiA(className, "ComboBox") == 0)
            SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        else if (lstrcmpiA(className, "Button") == 0)
            CheckDlgButton(dialog, item + date, BST_UNCHECKED);
        else
            SetWindowTextA(control, "");
        EnableWindow(control, FALSE);
    }
}

// Enables a date's fields and shows it reset: unknown calendar, no modifier, no day, month, year or time.
void ResetDate(HWND dialog, int date)
{
    for (int item : DateItems)
        Enable(dialog, item + date, true);
    ShowDate(dialog, date, DateFields{});
}

bool SecondDateEnabled(HWND dialog)
{
    return IsWindowEnabled(Item(dialog, IDC_DATE_CALENDAR2)) != FALSE;
}

void UpdateSecondDate(HWND dialog)
{
    bool used = IsDlgButtonChecked(dialog, IDC_DATE_STRUCTURED_MODE) == BST_CHECKED &&
                SecondDateUsed(ComboSelection(dialog, IDC_DATE_TYPE), ComboSelection(dialog, IDC_DATE_RANGEWORD));
    // Turning the second date on shows it reset, one already enabled keeps what was entered, and
    // turning it off empties it.
    if (used && !SecondDateEnabled(dialog))
        ResetDate(dialog, Second);
    else if (!used)
        DisableDate(dialog, Second);
}

// The range-word list that goes with the chosen type entry.
void FillRangeWords(HWND dialog)
{
    HWND words = Item(dialog, IDC_DATE_RANGEWORD);
    SendMessageA(words, CB_RESETCONTENT, 0, 0);
    int type = ComboSelection(dialog, IDC_DATE_TYPE);
    // From offers no word or To, Between offers only And, and any other type leaves the list empty
    // and disabled.
    if (type == DateTypeEntryFrom) {
        AddComboItem(words, GetLanguageText("DATE_TYPE_NONE"), RangeWordNone);
        AddComboItem(words, GetLanguageText("DATE_TYPE_TO"), RangeWordTo);
    } else if (type == DateTypeEntryBetween) {
        AddComboItem(words, GetLanguageText("DATE_TYPE_AND"), 0);
    }
    bool offered = SendMessageA(words, CB_GETCOUNT, 0, 0) > 0;
    SendMessageA(words, CB_SETCURSEL, offered ? 0 : static_cast<WPARAM>(-1), 0);
    EnableWindow(words, offered ? TRUE : FALSE);
    // UpdateSecondDate runs last because whether the second date is used depends on the word
    // selected here.
    UpdateSecondDate(dialog);
}

void ChooseFreeText(HWND dialog)
{
    // The type list ends up unselected and disabled, which is how EditorCommand tells this mode
    // later; both dates are emptied and disabled.
    CheckRadioButton(dialog, IDC_DATE_TEXT_MODE, IDC_DATE_STRUCTURED_MODE, IDC_DATE_TEXT_MODE);
    Enable(dialog, IDC_DATE_TEXT, true);
    SendDlgItemMessageA(dialog, IDC_DATE_TYPE, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    Enable(dialog, IDC_DATE_TYPE, false);
    FillRangeWords(dialog);
    DisableDate(dialog, First);
    DisableDate(dialog, Second);
}

void ChooseStructured(HWND dialog)
{
    // The free text is cleared, the type starts at DateTypeEntrySingle and the first date starts
    // reset.
    CheckRadioButton(dialog, IDC_DATE_TEXT_MODE, IDC_DATE_STRUCTURED_MODE, IDC_DATE_STRUCTURED_MODE);
    SetDlgItemTextA(dialog, IDC_DATE_TEXT, "");
    Enable(dialog, IDC_DATE_TEXT, false);
    Enable(dialog, IDC_DATE_TYPE, true);
    SendDlgItemMessageA(dialog, IDC_DATE_TYPE, CB_SETCURSEL, DateTypeEntrySingle, 0);
    FillRangeWords(dialog);
    ResetDate(dialog, First);
}

void FillLists(HWND dialog)
{
    HWND types = Item(dialog, IDC_DATE_TYPE);
    // Each type entry's data equals its position.
    for (int entry = 0; entry < static_cast<int>(std::size(TypeKeys)); ++entry)
        AddComboItem(types, GetLanguageText(TypeKeys[entry]), entry);
    for (int date : {First, Second}) {
        for (std::size_t i = 0; i < std::size(EditorCalendars); ++i)
            AddComboItem(Item(dialog, IDC_DATE_CALENDAR + date), GetLanguageText(CalendarKeys[i]), EditorCalendars[i]);
        for (std::size_t i = 0; i < std::size(EditorModifiers); ++i)
            AddComboItem(Item(dialog, IDC_DATE_MODIFIER + date), GetLanguageText(ModifierKeys[i]), EditorModifiers[i]);
        // Day entries start at 0, so positions match day numbers.
        for (int day = 0; day <= 31; ++day)
            AddComboItem(Item(dialog, IDC_DATE_DAY + date), std::to_string(day).c_str(), day);
        SendDlgItemMessageA(dialog, IDC_DATE_YEAR + date, EM_LIMITTEXT, YearFieldLimit, 0);
        SendDlgItemMessageA(dialog, IDC_DATE_TIME + date, EM_LIMITTEXT, TimeFieldLimit, 0);
    }
    SendDlgItemMessageA(dialog, IDC_DATE_TEXT, EM_LIMITTEXT, DateTextLength, 0);
}

BOOL InitEditor(HWND dialog, DateRange* range)
{
    // With no range the dialog ends at once with 0.
    if (range == nullptr) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    auto owned = std::make_unique<EditorState>();
    owned->range = range;
    EditorState& state = AttachDialogState(dialog, std::move(owned));
    state.filling = true;
    TranslateDialog(dialog);
    FillLists(dialog);
    const DateEditorFields fields = DateEditorFieldsOf(*range);
    if (!fields.structured) {
        ChooseFreeText(dialog);
        SetDlgItemTextA(dialog, IDC_DATE_TEXT, fields.text.c_str());
    } else {
        // ChooseStructured first resets the first date and selects a single date; the stored type
        // then replaces it, and FillRangeWords refills the words for that type.
        ChooseStructured(dialog);
        SendDlgItemMessageA(dialog, IDC_DATE_TYPE, CB_SETCURSEL, static_cast<WPARAM>(fields.typeEntry), 0);
        FillRangeWords(dialog);
        // Only From has a stored range word to restore; Between has its one entry and other types
        // none.
        if (fields.typeEntry == DateTypeEntryFrom)
            SendDlgItemMessageA(dialog, IDC_DATE_RANGEWORD, CB_SETCURSEL, static_cast<WPARAM>(fields.rangeWord), 0);
        // UpdateSecondDate runs again because the range word was chosen after FillRangeWords made
        // its own call.
        UpdateSecondDate(dialog);
        ShowDate(dialog, First, fields.first);
        // The second date is shown only when type and word enabled it, so a second date stored
        // under a single type stays hidden.
        if (SecondDateEnabled(dialog))
            ShowDate(dialog, Second, fields.second);
    }
    state.filling = false;
    CentreOnOwner(dialog);
    return TRUE;
}

void Refuse(HWND dialog, const char* key, int item)
{
    ShowMessageBox(dialog, GetLanguageText(key), nullptr, MB_OK | MB_ICONERROR);
    SetFocus(Item(dialog, item));
    // After the message the user lands in the field concerned with its whole text selected, ready
    // to retype.
    SendDlgItemMessageA(dialog, item, EM_SETSEL, 0, -1);
}

void TakeFields(HWND dialog, EditorState& state)
{
    DateEditorFields fields;
    fields.structured = IsDlgButtonChecked(dialog, IDC_DATE_STRUCTURED_MODE) == BST_CHECKED;
    if (!fields.structured) {
        fields.text = ItemText(dialog, IDC_DATE_TEXT);
    } else {
        fields.typeEntry = ComboSelection(dialog, IDC_DATE_TYPE);
        fields.rangeWord = ComboSelection(dialog, IDC_DATE_RANGEWORD);
        fields.first = ReadDate(dialog, First);
        // Both dates are read even when the second is disabled; AssembleDateRange gets them with
        // the type and word.
        fields.second = ReadDate(dialog, Second);
    }
    // Which date the problem is in decides where the user is taken.
    DateFieldsProblem problem = AssembleDateRange(fields, *state.range);
    if (problem != DateFieldsProblem::None) {
        DateValue scratch = EmptyDateValue();
        // The first date is checked alone on a scratch value: if it fails, the first date's field
        // is chosen, otherwise the second's.
        int date = ReadDateFields(fields.first, scratch) != DateFieldsProblem::None ? First : Second;
        // A time problem leads to the time field, any other problem to the year field.
        if (problem == DateFieldsProblem::Time)
            Refuse(dialog, LanguageKey("DATE_TIME_ERROR"), IDC_DATE_TIME + date);
        else
            Refuse(dialog, LanguageKey("DATE_YEAR_ERROR"), IDC_DATE_YEAR + date);
        return;
    }
    EndDialog(dialog, 1);
}

void EditorCommand(HWND dialog, EditorState& state, int command, int notification)
{
    // Ids from IDC_DATE_CALENDAR2 up belong to the second date; only the per-date cases below use
    // date.
    int date = command >= IDC_DATE_CALENDAR2 ? Second : First;
    switch (command) {
    case IDC_DATE_TEXT_MODE:
        // An enabled type list means structured mode, so clicking the mode already chosen does
        // nothing instead of wiping the fields.
        if (notification == BN_CLICKED && IsWindowEnabled(Item(dialog, IDC_DATE_TYPE)))
            ChooseFreeText(dialog);
        break;
    case IDC_DATE_STRUCTURED_MODE:
        if (notification == BN_CLICKED && !IsWindowEnabled(Item(dialog, IDC_DATE_TYPE)))
            ChooseStructured(dialog);
        break;
    case IDC_DATE_TYPE:
        if (notification == CBN_SELCHANGE)
            FillRangeWords(dialog);
        break;
    case IDC_DATE_RANGEWORD:
        if (notification == CBN_SELCHANGE)
            UpdateSecondDate(dialog);
        break;
    case IDC_DATE_CALENDAR:
    case IDC_DATE_CALENDAR2:
        if (notification == CBN_SELCHANGE)
            ApplyCalendar(dialog, date, static_cast<int>(SelectedComboValue(dialog, command, CalendarUnknown)));
        break;
    case IDC_DATE_YEAR:
    case IDC_DATE_YEAR2:
        // While filling, ShowDate calls ShowAlternateYear itself after setting the year, so this
        // notice is skipped.
        if (notification == EN_CHANGE && !state.filling)
            ShowAlternateYear(dialog, date);
        break;
    case IDC_DATE_ALTERNATE:
    case IDC_DATE_ALTERNATE2:
        if (notification == BN_CLICKED)
            ShowAlternateYear(dialog, date);
        break;
    case IDOK:
        TakeFields(dialog, state);
        break;
    default:
        break;
    }
}

INT_PTR DateEditMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AnswerStatefulDialog<EditorState>(
        dialog, message, wParam, lParam, HelpTopic,
        [](HWND d, LPARAM range) { return InitEditor(d, reinterpret_cast<DateRange*>(range)); }, EditorCommand);
}

} // namespace

INT_PTR EditDateRange(HWND owner, DateRange& range)
{
    // Gives the dialog's result, which is 1 after OK assembled the range without a problem.
    return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_DATE_EDIT), owner, DateEditDlgProc,
                           reinterpret_cast<LPARAM>(&range));
}

INT_PTR CALLBACK DateEditDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<DateEditMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}
