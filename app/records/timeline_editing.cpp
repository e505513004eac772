#include "records/timeline_editing.h"

#include <cstring>
#include <vector>

#include "core/date_format.h"
#include "core/date_parser.h"
#include "core/date_words.h"

namespace {

constexpr char DigitPlace = '#';
constexpr std::size_t DateTextSize = 128;
constexpr std::size_t DateCodeCount = 3; // day, month and year

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// What the user may type between the parts of a date.
bool IsTypedSeparator(char c)
{
    return IsDateBlank(c) || c == '.' || c == '-' || c == '/' || c == ',';
}

bool IsLetter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0xC0;
}

// The codes of a picture in their order ("dd", "mm", "yyyy").
std::vector<std::string> PictureCodes(std::string_view picture)
{
    std::vector<std::string> codes;
    for (std::size_t i = 0; i < picture.size(); ++i) {
        if (picture[i] != '{')
            continue;
        const std::size_t end = picture.find('}', i);
        if (end == std::string_view::npos)
            break;
        codes.emplace_back(picture.substr(i + 1, end - i - 1));
        i = end;
    }
    return codes;
}

// The month a word names in `calendar`, by its long or short name; 0 for none.
int MonthOfName(const std::string& word, int calendar)
{
    const std::string upper = UpperCaseText(word);
    for (int month = 1; month <= NamedMonthCount(calendar); ++month)
        if (upper == UpperCaseText(LongMonthName(calendar, month)) ||
            upper == UpperCaseText(ShortMonthName(calendar, month)))
            return month;
    return 0;
}

// A part of a typed date in the width its code takes: a day or month of one or two digits, a year of three or
// four, filled up with leading zeros. Empty when the part does not fit its code.
std::string PartInWidth(const std::string& digits, const std::string& code)
{
    const std::size_t width = code.size();
    const std::size_t fewest = code == "yyyy" ? 3 : 1;
    if (digits.size() < fewest || digits.size() > width)
        return {};
    return std::string(width - digits.size(), '0') + digits;
}

// A date typed with separators of the user's own between its parts, written in the picture's form so that
// the parser reads it: the modifier word and calendar letter in front and whatever follows the year (a plus
// sign, an era word, a time) stay as typed. No value when the text is not such a date.
std::optional<std::string> DateInPictureForm(const std::string& text, const char* picture)
{
    std::size_t p = 0;
    for (int modifier = DateModifierAbout; modifier <= DateModifierEstimated; ++modifier)
        if (std::size_t n = MatchDateWord(text.c_str(), DateModifierWord(modifier))) {
            p = n;
            break;
        }
    while (p < text.size() && IsDateBlank(text[p]))
        ++p;
    int calendar = 0;
    if (p + 1 < text.size() && DateCalendarOfLetter(text[p]) >= 0 && IsDigit(text[p + 1]))
        calendar = DateCalendarOfLetter(text[p++]);
    const std::string front = text.substr(0, p);

    struct Part {
        std::string digits;
        int month; // the month a name gave; 0 for digits
    };
    std::vector<Part> parts;
    while (parts.size() < DateCodeCount) {
        if (!parts.empty()) {
            const std::size_t start = p;
            while (p < text.size() && IsTypedSeparator(text[p]))
                ++p;
            if (p == start)
                return std::nullopt; // digits without separators are the picture's own form
        }
        const std::size_t start = p;
        if (p < text.size() && IsDigit(text[p])) {
            while (p < text.size() && IsDigit(text[p]))
                ++p;
            parts.push_back({text.substr(start, p - start), 0});
        } else if (p < text.size() && IsLetter(text[p])) {
            while (p < text.size() && IsLetter(text[p]))
                ++p;
            const int month = MonthOfName(text.substr(start, p - start), calendar);
            if (month == 0)
                return std::nullopt;
            parts.push_back({{}, month});
        } else {
            return std::nullopt;
        }
    }

    // A month name stands for the month wherever it was typed; the numbers take the other codes in the
    // picture's order.
    const std::vector<std::string> codes = PictureCodes(picture);
    std::vector<std::string> numberCodes;
    int named = 0;
    for (const Part& part : parts)
        named += part.month != 0 ? 1 : 0;
    if (codes.size() != DateCodeCount || named > 1)
        return std::nullopt;
    for (const std::string& code : codes)
        if (named == 0 || code != "mm")
            numberCodes.push_back(code);
    std::vector<std::pair<std::string, std::string>> fields; // code, its text
    std::size_t next = 0;
    for (const Part& part : parts) {
        if (part.month != 0) {
            fields.emplace_back("mm", std::string(1, static_cast<char>('0' + part.month / 10)) +
                                          static_cast<char>('0' + part.month % 10));
            continue;
        }
        if (next >= numberCodes.size())
            return std::nullopt;
        const std::string& code = numberCodes[next++];
        std::string field = PartInWidth(part.digits, code);
        if (field.empty())
            return std::nullopt;
        fields.emplace_back(code, field);
    }

    std::string written = front;
    for (std::size_t i = 0; picture[i] != '\0'; ++i) {
        if (picture[i] != '{') {
            written += picture[i];
            continue;
        }
        const char* end = std::strchr(picture + i, '}');
        if (end == nullptr)
            break;
        const std::string code(picture + i + 1, end);
        for (const auto& field : fields)
            if (field.first == code)
                written += field.second;
        i = static_cast<std::size_t>(end - picture);
    }
    return written + text.substr(p);
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// One date of the whole text in the picture's own form, or false.
bool ReadWholeDateInPicture(const std::string& text, const char* picture, DateValue& date)
{
    DateValue read;
    const int used = ParseDateValue(text.c_str(), read, picture);
    if (used < 0 || !Trimmed(std::string_view(text).substr(static_cast<std::size_t>(used))).empty())
        return false;
    date = read;
    return true;
}

// One date of the whole text, in the picture's form or with separators of the user's own; or false.
bool ReadWholeDate(std::string_view text, const char* picture, DateValue& date)
{
    const std::string trimmed(Trimmed(text));
    if (trimmed.empty()) {
        date = EmptyDateValue();
        return true;
    }
    if (ReadWholeDateInPicture(trimmed, picture, date))
        return true;
    const std::optional<std::string> rewritten = DateInPictureForm(trimmed, picture);
    return rewritten && ReadWholeDateInPicture(*rewritten, picture, date);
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

std::optional<std::string> TextAfterTypedSeparator(std::string_view text, std::string_view mask, char typed)
{
    if (!IsTypedSeparator(typed) || text.empty() || text.size() >= mask.size())
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool follows = mask[i] == DigitPlace ? IsDigit(text[i]) : text[i] == mask[i];
        if (!follows)
            return std::nullopt;
    }
    if (mask[text.size() - 1] != DigitPlace)
        return std::string(text); // the mask's separators stand there already
    std::size_t partStart = text.size();
    while (partStart > 0 && mask[partStart - 1] == DigitPlace)
        --partStart;
    std::size_t partEnd = text.size();
    while (partEnd < mask.size() && mask[partEnd] == DigitPlace)
        ++partEnd;
    if (partEnd >= mask.size())
        return std::nullopt; // the last part: nothing follows it
    std::string filled(text.substr(0, partStart));
    filled.append(partEnd - text.size(), '0');
    filled.append(text.substr(partStart));
    return filled + MaskSeparatorsAfter(filled, mask);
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
    event.from = TimelineDay(from);
    event.to = TimelineDay(to);
    return TimelineDateField::None;
}
