/*
 * Gives the assertion kind pages shared handling for a type list, a privacy list, a date and a
 * place. A date is shown in two controls: a typed edit read with the input picture, and a display
 * line written with the screen picture. The caller keeps the DateRange, and these helpers refresh
 * both controls from it. A place has a prefix combo and a text edit that can be edited only for an
 * untyped place. AnswerDatePlaceCommand routes a page's WM_COMMAND for these controls and reports
 * whether the caller's date changed.
 */
#include "persons/ui/assertion_page_fields.h"

#include <cstring>
#include <string>

#include "core/database.h"
#include "core/date_format.h"
#include "core/date_parser.h"
#include "core/date_pictures.h"
#include "core/engine_transaction.h"
#include "core/event_type.h"
#include "core/place_record.h"
#include "core/ui/date_calculator.h"
#include "core/ui/date_editor.h"
#include "language/language_table.h"
#include "persons/assertion_editing.h"
#include "persons/assertion_fields.h"
#include "records/ui/place_editor.h"
#include "settings/settings.h"

namespace {

// The index in this array is the privacy value: FillPrivacyList selects by it and SelectedPrivacy
// returns it.
constexpr const char* PrivacyKeys[] = {LanguageKey("PRIVACY_PUBLIC"), LanguageKey("PRIVACY_FAMILY"),
                                       LanguageKey("PRIVACY_IMMFAMILY"), LanguageKey("PRIVACY_PRIVATE"),
                                       LanguageKey("PRIVACY_INFO")};

// The typed date and the place's free text are read up to this many characters.
constexpr int FieldTextSize = 256;
// Colour of the display line for a date of type 0, applied by ColourTextDate.
constexpr COLORREF TextDateColour = RGB(128, 0, 0);

void ShowDisplayForm(HWND page, DateItems items, const DateRange& date)
{
    char shown[FieldTextSize];
    WriteDateField(shown, sizeof shown, date, ScreenDatePicture());
    SetDlgItemTextA(page, items.shown, shown);
}

void ParseTypedPlace(HWND page, PlaceItems items, PlaceRecord& place)
{
    // A disabled text edit belongs to a structured place, since ShowPlaceField enables it only for
    // untyped places. Its formatted text is therefore not parsed back over the place.
    if (!IsWindowEnabled(GetDlgItem(page, items.text)))
        return;
    char text[FieldTextSize];
    GetDlgItemTextA(page, items.text, text, sizeof text);
    place.Parse(text);
}

// The parse of what the typed field holds; the display form follows it, the typed text is left as typed.
DateRange ParseTypedDate(HWND page, DateItems items)
{
    char text[FieldTextSize];
    GetDlgItemTextA(page, items.typed, text, sizeof text);
    DateRange date{};
    ParseDateRange(text, date, CurrentInputDatePicture());
    // This runs on every change to the typed edit, so a half-typed date is parsed and displayed as
    // it stands.
    ShowDisplayForm(page, items, date);
    return date;
}

// The date editor dialog on `date`; true (both fields refreshed) when it ended with OK.
bool EditDateFields(HWND page, DateItems items, DateRange& date)
{
    // Any result other than 1 refreshes nothing and reports no change.
    if (EditDateRange(page, date) != 1)
        return false;
    ShowDateFields(page, items, date);
    return true;
}

// The date calculator on the first date of `date`; true (both fields refreshed) when it returned a date.
bool CalculateDateFields(HWND page, DateItems items, DateRange& date)
{
    DateRange calculated = date;
    if (calculated.type == 0) {
        // A free-text or missing date has no first date: the calculator starts empty, and its result
        // becomes a single date instead of being written over the text's characters.
        calculated = DateRange{};
        calculated.type = DateRangeSingle;
        calculated.dates.first = EmptyDateValue();
        calculated.dates.second = EmptyDateValue();
    }
    // The calculator works on a copy, so a result of 0 leaves the caller's date and fields as they
    // were.
    if (OpenDateCalculator(page, &calculated.dates.first, true) == 0)
        return false;
    date = calculated;
    ShowDateFields(page, items, date);
    return true;
}

// The place editor on the place, after taking in the typed line; the line is shown again after OK.
void EditPlaceField(HWND page, PlaceItems items, PlaceRecord& place)
{
    // The typed line is parsed first, so the place editor opens on what the user has typed rather
    // than on the last stored place.
    ParseTypedPlace(page, items, place);
    if (EditPlace(page, place) != 0)
        ShowPlaceField(page, items, place);
}

} // namespace

std::vector<std::int32_t> FillTypeList(HWND list, Database& database, int kind)
{
    std::vector<std::int32_t> listed;
    // Types are read inside a read transaction. If it cannot start, the combo gets nothing and an
    // empty list is returned.
    EngineTransaction transaction(database.file, TLV_READ);
    if (!transaction.Running())
        return listed;
    VisitEventTypes(database, [&](std::int32_t id, const EventTypeRow& row) {
        if (row.kind == kind) {
            // Each entry's item data is its type id, which FindTypeEntry and SelectedTypeId read
            // back. The returned ids follow the visiting order, while the index comes from
            // CB_ADDSTRING, so a sorting combo need not match that order.
            const auto index = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.name));
            SendMessageA(list, CB_SETITEMDATA, index, id);
            listed.push_back(id);
        }
        return false;
    });
    return listed;
}

int FindTypeEntry(HWND list, std::int32_t id)
{
    // A linear search on item data; returns -1 when the id is not listed.
    const int count = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendMessageA(list, CB_GETITEMDATA, i, 0) == id)
            return i;
    return -1;
}

std::int32_t SelectedTypeId(HWND list, std::int32_t current)
{
    const auto selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
    // With no selection, CB_GETCURSEL gives CB_ERR (-1) and the caller's current id is kept.
    return selected >= 0 ? static_cast<std::int32_t>(SendMessageA(list, CB_GETITEMDATA, selected, 0)) : current;
}

void FillPrivacyList(HWND list, std::int8_t privacy)
{
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    for (const char* key : PrivacyKeys)
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetLanguageText(key)));
    // The stored privacy value is used directly as the item index.
    SendMessageA(list, CB_SETCURSEL, privacy, 0);
}

std::int8_t SelectedPrivacy(HWND list, std::int8_t current)
{
    const auto selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
    // The selection index is the privacy value; with no selection, the current value is kept.
    return selected >= 0 ? static_cast<std::int8_t>(selected) : current;
}

void ShowDateFields(HWND page, DateItems items, const DateRange& date)
{
    ShowDisplayForm(page, items, date);
    char typed[FieldTextSize];
    // The typed edit is written with the same input picture the parser uses, and includes the time
    // only when the settings show times.
    FormatDateRange(typed, sizeof typed, date, CurrentInputDatePicture(), CurrentSettings.dateFormat.ShowTime != 0,
                    true);
    SetDlgItemTextA(page, items.typed, typed);
}

INT_PTR ColourTextDate(HWND page, DateItems items, const DateRange& date, WPARAM dc, LPARAM control)
{
    // Only the display line of a type-0 date is coloured; returning FALSE elsewhere keeps the
    // default colours. The button-face brush returned paints the background, and transparent mode
    // lets the dark red text sit on it.
    if (reinterpret_cast<HWND>(control) != GetDlgItem(page, items.shown) || date.type != 0)
        return FALSE;
    auto context = reinterpret_cast<HDC>(dc);
    SetTextColor(context, TextDateColour);
    SetBkMode(context, TRANSPARENT);
    return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
}

void ShowPlaceField(HWND page, PlaceItems items, const PlaceRecord& place)
{
    char text[FieldTextSize];
    // A longer typed place would lose its last pieces when saved.
    SendDlgItemMessageA(page, items.text, EM_LIMITTEXT, PlaceTextLimit, 0);
    SetDlgItemTextA(page, items.text, place.Format(text, sizeof text));
    // Only an untyped place can be edited as text; a structured place is changed through the place
    // editor.
    EnableWindow(GetDlgItem(page, items.text), place.IsUntyped());
}

void FillPlacePrefixes(HWND page, PlaceItems items, const PlaceRecord& place)
{
    HWND prefix = GetDlgItem(page, items.prefix);
    const std::string words = GetLanguageText("PLACE_PREFIX");
    std::size_t start = 0;
    // Using <= keeps the last word. With "in,,at" the pieces are "in", "" and "at"; the empty one
    // is skipped, then start passes the end and the loop stops.
    while (start <= words.size()) {
        std::size_t comma = words.find(',', start);
        if (comma == std::string::npos)
            comma = words.size();
        const std::string word = words.substr(start, comma - start);
        if (!word.empty())
            SendMessageA(prefix, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(word.c_str()));
        start = comma + 1;
    }
    SendMessageA(prefix, CB_LIMITTEXT, PlacePrefixLimit, 0);
    // The stored prefix may fill its field with no terminator, so strnlen bounds it.
    const std::string current(place.row.prefix, strnlen(place.row.prefix, sizeof place.row.prefix));
    SetWindowTextA(prefix, current.c_str());
}

void StorePlaceFields(HWND page, PlaceItems items, PlaceRecord& place)
{
    ParseTypedPlace(page, items, place);
    char prefix[PlacePrefixLimit + 1];
    GetDlgItemTextA(page, items.prefix, prefix, sizeof prefix);
    // The field is zeroed first so that bytes past the new prefix are zero, then at most
    // PlacePrefixLimit bytes are copied in.
    std::memset(place.row.prefix, 0, sizeof place.row.prefix);
    std::memcpy(place.row.prefix, prefix, strnlen(prefix, PlacePrefixLimit));
}

DatePlaceAnswer AnswerDatePlaceCommand(HWND page, const DatePlaceControls& controls, int command, int notification,
                                       DateRange& date, PlaceRecord* place)
{
    if (command == controls.date.typed) {
        // Other notifications from the typed edit, such as focus changes, are consumed without
        // touching the date.
        if (notification != EN_CHANGE)
            return DatePlaceAnswer::Answered;
        date = ParseTypedDate(page, controls.date);
        return DatePlaceAnswer::DateChanged;
    }
    if (command == controls.dateEditor)
        return EditDateFields(page, controls.date, date) ? DatePlaceAnswer::DateChanged : DatePlaceAnswer::Answered;
    if (command == controls.dateCalculator)
        return CalculateDateFields(page, controls.date, date) ? DatePlaceAnswer::DateChanged
                                                              : DatePlaceAnswer::Answered;
    if (command == controls.placeEditor) {
        // A page without a place passes null, and the button then does nothing.
        if (place != nullptr)
            EditPlaceField(page, controls.place, *place);
        return DatePlaceAnswer::Answered;
    }
    // Any other control is left for the calling page to handle.
    return DatePlaceAnswer::NotOurs;
}
