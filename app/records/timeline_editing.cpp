#include "records/timeline_editing.h"

#include "core/date_format.h"
#include "core/date_parser.h"

namespace {

constexpr char DigitPlace = '#';
constexpr std::size_t DateTextSize = 128;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// One date of the whole text, or false.
bool ReadWholeDate(std::string_view text, const char* picture, DateValue& date)
{
    const std::string trimmed(Trimmed(text));
    if (trimmed.empty()) {
        date = EmptyDateValue();
        return true;
    }
    DateValue read;
    const int used = ParseDateValue(trimmed.c_str(), read, picture);
    if (used < 0 || !Trimmed(std::string_view(trimmed).substr(static_cast<std::size_t>(used))).empty())
        return false;
    date = read;
    return true;
}

} // namespace

std::string DateEntryMask(std::string_view picture)
{
    std::string mask;
    for (char c : picture) {
        if (c == '{' || c == '}')
            continue;
        mask += c == 'd' || c == 'm' || c == 'y' ? DigitPlace : c;
    }
    return mask;
}

std::string MaskSeparatorsAfter(std::string_view text, std::string_view mask)
{
    if (text.empty() || text.size() >= mask.size())
        return {};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool follows = mask[i] == DigitPlace ? IsDigit(text[i]) : text[i] == mask[i];
        if (!follows)
            return {};
    }
    std::string separators;
    for (std::size_t i = text.size(); i < mask.size() && mask[i] != DigitPlace; ++i)
        separators += mask[i];
    return separators;
}

std::string TimelineEntryDateText(const DateValue& date, const char* picture)
{
    if (date.Year() == 0)
        return {};
    char text[DateTextSize] = {};
    FormatDateValue(text, sizeof text, date, picture, false, true);
    return text;
}

TimelineDateField ReadTimelineEventDates(std::string_view fromText, std::string_view toText, const char* picture,
                                         TimelineEvent& event)
{
    DateValue from;
    DateValue to;
    if (!ReadWholeDate(fromText, picture, from))
        return TimelineDateField::From;
    if (!ReadWholeDate(toText, picture, to))
        return TimelineDateField::To;
    event.from = from;
    event.to = to;
    return TimelineDateField::None;
}
