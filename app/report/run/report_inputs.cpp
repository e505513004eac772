/*
 * Implements the inputs dialog's rules without any windows. InputRowOf sorts each input kind into
 * a row type, which StoreInputValues and RequiredInputsGiven both switch on. List rows take their
 * entries from InputListItems: either a select input's choices, split by SplitInputChoices, or one
 * of the fixed language tables below. Typed numbers are parsed, clamped to 32 bits and, for small
 * integers, kept within the input's bounds. Record rows are stored one at a time as they are
 * chosen; the other rows are stored together from the values collected when OK is pressed.
 */
#include "report/run/report_inputs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "language/language_table.h"
#include "persons/person_record.h"
#include "records/media_record.h"
#include "report/language/report_run_context.h"
#include "report/language/report_value.h"
#include "report/run/report_run.h"

namespace {

struct FixedItem {
    const char* key;
    std::int32_t code;
};

// The entries are listed in display order. The code, not the position, is what a chosen entry
// stores, so the codes need not follow the order.
const FixedItem NameTypeItems[] = {
    {LanguageKey("ADVNAME_TYPE_UNKW"), 1},  {LanguageKey("ADVNAME_TYPE_OTH"), 2},   {LanguageKey("ADVNAME_TYPE_COGN"), 3},
    {LanguageKey("ADVNAME_TYPE_SURN"), 4},  {LanguageKey("ADVNAME_TYPE_PREF"), 5},  {LanguageKey("ADVNAME_TYPE_GIVN"), 6},
    {LanguageKey("ADVNAME_TYPE_RELN"), 7},  {LanguageKey("ADVNAME_TYPE_NICK"), 8},  {LanguageKey("ADVNAME_TYPE_PATR"), 9},
    {LanguageKey("ADVNAME_TYPE_MATR"), 10}, {LanguageKey("ADVNAME_TYPE_TEKN"), 16}, {LanguageKey("ADVNAME_TYPE_ART"), 11},
    {LanguageKey("ADVNAME_TYPE_OCCN"), 12}, {LanguageKey("ADVNAME_TYPE_LOCN"), 13}, {LanguageKey("ADVNAME_TYPE_MIDL"), 14},
    {LanguageKey("ADVNAME_TYPE_SUFX"), 15},
};
const FixedItem PlaceTypeItems[] = {
    {LanguageKey("PLACE_TYPE_UNKNOWN"), 1},   {LanguageKey("PLACE_TYPE_OTHER"), 2},    {LanguageKey("PLACE_TYPE_CONTINENT"), 3},
    {LanguageKey("PLACE_TYPE_COUNTRY"), 4},   {LanguageKey("PLACE_TYPE_STATE"), 5},    {LanguageKey("PLACE_TYPE_COUNTY"), 6},
    {LanguageKey("PLACE_TYPE_TOWN"), 7},      {LanguageKey("PLACE_TYPE_MUNI"), 8},     {LanguageKey("PLACE_TYPE_CITYPART"), 9},
    {LanguageKey("PLACE_TYPE_BUILDING"), 10}, {LanguageKey("PLACE_TYPE_DIOCESE"), 11}, {LanguageKey("PLACE_TYPE_DEANERY"), 12},
    {LanguageKey("PLACE_TYPE_PARISH"), 13},   {LanguageKey("PLACE_TYPE_FARM"), 14},    {LanguageKey("PLACE_TYPE_OCEAN"), 15},
    {LanguageKey("PLACE_TYPE_LAKE"), 16},     {LanguageKey("PLACE_TYPE_MOUNTAIN"), 17}, {LanguageKey("PLACE_TYPE_CEMETERY"), 18},
};
const FixedItem CalendarItems[] = {
    {LanguageKey("DATE_CALENDAR_UNKNOWN"), 0}, {LanguageKey("DATE_CALENDAR_GREGORIAN"), 4},
    {LanguageKey("DATE_CALENDAR_JULIAN"), 8},  {LanguageKey("DATE_CALENDAR_FRENCH"), 3},
    {LanguageKey("DATE_CALENDAR_HEBREW"), 5},  {LanguageKey("DATE_CALENDAR_HIJRI"), 7},
    {LanguageKey("DATE_CALENDAR_COPTIC"), 2},
};
const FixedItem CalculableCalendarItems[] = {
    {LanguageKey("DATE_CALENDAR_GREGORIAN"), 4},
    {LanguageKey("DATE_CALENDAR_JULIAN"), 8},
    {LanguageKey("DATE_CALENDAR_FRENCH"), 3},
};
const FixedItem ChartTypeItems[] = {
    {LanguageKey("CHARTTYPE_LINE"), 0},
    {LanguageKey("CHARTTYPE_BAR"), 1},
    {LanguageKey("CHARTTYPE_AREA"), 2},
};

// Turns a fixed table into list entries, resolving each key to its language text and keeping its
// code.
template <std::size_t N> std::vector<InputListItem> Items(const FixedItem (&items)[N])
{
    std::vector<InputListItem> list;
    for (const FixedItem& item : items)
        list.push_back({GetLanguageText(item.key), item.code});
    return list;
}

// The most characters of a person's name or a place's parts that a record row shows.
constexpr std::size_t RecordTextLength = 127;

// Whether a record input's value names a record that can be read. A person's row alone is read: the
// value itself is loaded for the script only through the run's data filter.
bool HoldsRecord(ReportValue& value)
{
    // Records other than persons are checked by loading them into the value.
    if (value.Type() != ReportPerson)
        return value.LoadRecord();
    // A person needs a non-zero id and an owning database before its row is read.
    if (value.RecordId() == 0 || value.OwnerDatabase() == nullptr)
        return false;
    return PersonRecord(static_cast<std::int32_t>(value.RecordId()), *value.OwnerDatabase()).Id() != 0;
}

} // namespace

InputRow InputRowOf(std::uint8_t kind)
{
    switch (kind) {
    case InputPerson:
    case InputSource:
    case InputRepository:
    case InputResearch:
    case InputCurrentPerson:
    case InputCurrentSource:
    case InputCurrentRepository:
    case InputCurrentResearch:
    case InputPlace:
    case InputTimeline:
    case InputAttachment:
        return InputRow::Record;
    case InputFlag:
        return InputRow::Flag;
    case InputString:
        return InputRow::Text;
    case InputInteger:
        return InputRow::Integer;
    case InputSmallInteger:
        return InputRow::SmallInteger;
    case InputColor:
        return InputRow::Colour;
    case InputSelect:
    case InputNameType:
    case InputPlaceType:
    case InputCalendarAll:
    case InputCalendarCalculable:
    case InputChartType:
        return InputRow::List;
    default:
        return InputRow::None;
    }
}

std::vector<std::string> SplitInputChoices(const char* choices)
{
    std::vector<std::string> items;
    // The choices are copied into a buffer of ReportTypeChoicesSize, which caps the length that is
    // split.
    char text[ReportTypeChoicesSize] = {};
    std::strncpy(text, choices, sizeof text - 1);
    const std::string rest(text);
    std::size_t at = 0;
    // Plain entries run to the next comma: "a,,b" gives "a", "", "b". A trailing comma adds no
    // empty entry, and empty choices give an empty list.
    while (at < rest.size()) {
        const char first = rest[at];
        if (first == '"' || first == '\'') {
            // The closing quote is the first of its kind followed by a comma or the end.
            std::size_t close = rest.find(first, at + 1);
            // For example, in "\"a,b\",c" the quote at index 4 is followed by a comma, so the
            // entry is "a,b" and splitting resumes at "c".
            while (close != std::string::npos && close + 1 < rest.size() && rest[close + 1] != ',')
                close = rest.find(first, close + 1);
            if (close == std::string::npos) {
                // Without a closing quote, the rest is taken as one entry, opening quote included.
                items.push_back(rest.substr(at));
                break;
            }
            items.push_back(rest.substr(at + 1, close - at - 1));
            // Skips the closing quote and its comma. When the quote ends the text, this passes the
            // end and the loop stops.
            at = close + 2;
            continue;
        }
        const std::size_t comma = rest.find(',', at);
        if (comma == std::string::npos) {
            items.push_back(rest.substr(at));
            break;
        }
        items.push_back(rest.substr(at, comma - at));
        at = comma + 1;
    }
    return items;
}

std::vector<InputListItem> InputListItems(const ReportTypeInput& input)
{
    switch (input.kind) {
    case InputSelect: {
        std::vector<InputListItem> list;
        for (std::string& text : SplitInputChoices(input.choices))
            list.push_back({std::move(text), static_cast<std::int32_t>(list.size())});
        return list;
    }
    case InputNameType:
        return Items(NameTypeItems);
    case InputPlaceType:
        return Items(PlaceTypeItems);
    case InputCalendarAll:
        return Items(CalendarItems);
    case InputCalendarCalculable:
        return Items(CalculableCalendarItems);
    case InputChartType:
        return Items(ChartTypeItems);
    default:
        return {};
    }
}

std::int32_t TypedInputNumber(const std::string& text)
{
    // Text without leading digits gives 0. A number beyond the 32-bit range, such as 99999999999,
    // is clamped to 2147483647.
    const long long number = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long long>(number, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

bool InputBounds(const ReportTypeInput& input, std::int32_t* minimum, std::int32_t* maximum)
{
    if (input.kind != InputSmallInteger)
        return false;
    *minimum = static_cast<std::int32_t>(input.minimum);
    *maximum = static_cast<std::int32_t>(input.maximum);
    return true;
}

std::int32_t BoundedInputNumber(const ReportTypeInput& input, const std::string& text)
{
    const std::int32_t number = TypedInputNumber(text);
    std::int32_t minimum = 0, maximum = 0;
    if (!InputBounds(input, &minimum, &maximum))
        return number;
    // Bounds the wrong way round still give one of them, as the spin control's range does.
    if (number > maximum)
        return maximum;
    if (number < minimum)
        return minimum;
    return number;
}

std::string InputRecordText(ReportValue& value)
{
    if (value.Type() == ReportObject) {
        const MediaRecord* media = value.GetMediaObject();
        return media != nullptr ? media->FileName() : std::string();
    }
    std::string text = ReportValueText(value);
    // Only person and place texts are cut. 127 is a byte count, not a character count.
    if ((value.Type() == ReportPerson || value.Type() == ReportPlace) && text.size() > RecordTextLength)
        text.resize(RecordTextLength);
    return text;
}

bool RequiredInputsGiven(ReportRun& run)
{
    const ReportTypeHeader& header = run.Type().Header();
    // Inputs past the header's capacity are ignored even if inputCount claims more.
    for (int i = 0; i < header.inputCount && i < ReportTypeInputCapacity; ++i) {
        const ReportTypeInput& input = header.inputs[i];
        ReportValue* value = run.InputVariable(i);
        // Missing variables, optional inputs and rows that are not record rows do not block OK.
        if (value == nullptr || input.IsOptional() || InputRowOf(input.kind) != InputRow::Record)
            continue;
        // A timeline counts as given when its value holds a timeline object; no record is loaded
        // for it.
        if (value->Type() == ReportTimeline) {
            if (value->TimelineObject() == nullptr)
                return false;
            continue;
        }
        if (!HoldsRecord(*value))
            return false;
    }
    return true;
}

bool StoreChosenRecord(ReportRun& run, int input, std::int32_t id, std::string& shown)
{
    ReportValue* value = run.NamedInputVariable(input);
    if (value == nullptr)
        return false;
    // The record is stored in the run's owner database, and the row's text is read back from the
    // stored value.
    value->SetRecord(static_cast<std::uint32_t>(id), run.OwnerDatabase());
    shown = InputRecordText(*value);
    return true;
}

void StoreInputValues(ReportRun& run, const std::vector<InputRowValue>& rows)
{
    const ReportTypeHeader& header = run.Type().Header();
    // Only as many inputs as there are rows are stored, and extra rows are ignored.
    const int count = std::min<int>(header.inputCount, static_cast<int>(rows.size()));
    for (int i = 0; i < count; ++i) {
        ReportValue* value = run.NamedInputVariable(i);
        if (value == nullptr)
            continue;
        const ReportTypeInput& input = header.inputs[i];
        const InputRowValue& row = rows[i];
        switch (InputRowOf(input.kind)) {
        case InputRow::Flag:
            value->SetBoolean(row.checked ? 1 : 0);
            break;
        case InputRow::Integer:
        case InputRow::SmallInteger:
            value->SetInteger(BoundedInputNumber(input, row.text));
            break;
        case InputRow::Text:
            // Only the first InputTextKept characters of the typed text are stored.
            value->SetString(row.text.substr(0, InputTextKept).c_str());
            break;
        case InputRow::Colour:
            value->SetInteger(static_cast<std::int32_t>(row.colour));
            break;
        case InputRow::List: {
            const std::vector<InputListItem> items = InputListItems(input);
            // A position outside the list, including -1 for no choice, stores -1.
            const bool chosen = row.position >= 0 && static_cast<std::size_t>(row.position) < items.size();
            value->SetInteger(chosen ? items[row.position].code : -1);
            break;
        }
        case InputRow::Record:
        // Record rows were stored by StoreChosenRecord when chosen, and unknown kinds have no
        // value to store.
        case InputRow::None:
            break;
        }
    }
}
