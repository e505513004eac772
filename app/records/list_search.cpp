/*
 * Carries out the list windows' text matching and type-ahead. MatchText compares characters
 * through the Windows-1252 upper-case table, and SetCriterion stores a criterion's text bounded to
 * its array. TypeAhead gathers quick keys into one text, and FindTypedRow tests that text in begin
 * mode against the rows it gets through the caller's textOf.
 */
#include "records/list_search.h"

#include <cstring>

#include "core/bounded_text.h"
#include "platform/codepage.h"

namespace {

// Compares exactly `length` characters of both, each upper-cased by the code page; MatchText only
// calls it where both hold that many.
bool SameIgnoringCase(const char* a, const char* b, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (platform::UpperCaseCp1252(static_cast<unsigned char>(a[i])) != platform::UpperCaseCp1252(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

bool MatchText(const char* text, const char* pattern, std::uint32_t mode)
{
    const std::size_t textLength = std::strlen(text);
    const std::size_t patternLength = std::strlen(pattern);
    switch (mode) {
    case MatchExact:
    case MatchBegin:
        return patternLength <= textLength && SameIgnoringCase(text, pattern, patternLength);
    case MatchInclude:
        // Tries every start from 0 to textLength - patternLength: text "Anna" with pattern "nn"
        // tries 0, 1 and 2 and matches at 1, and an empty pattern matches at 0.
        for (std::size_t at = 0; at + patternLength <= textLength; ++at) {
            if (SameIgnoringCase(text + at, pattern, patternLength))
                return true;
        }
        return false;
    case MatchEnd:
        // The last occurrence ends at the end exactly when the text ends with the pattern.
        return patternLength <= textLength &&
               SameIgnoringCase(text + textLength - patternLength, pattern, patternLength);
    default:
        return false;
    }
}

void SearchSettings::SetCriterion(int index, std::uint32_t field, const char* text, std::uint32_t mode)
{
    SearchCriterion& criterion = criteria[index];
    criterion.field = field;
    CopyBounded(criterion.text, sizeof criterion.text, text);
    criterion.mode = mode;
}

const std::string& TypeAhead::Type(char c, std::uint32_t time)
{
    // The unsigned subtraction still gives the right gap when the millisecond clock wraps between
    // two keys.
    if (!text_.empty() && time - last_ > Pause)
        text_.clear();
    last_ = time;
    if (c == '\b') {
        if (!text_.empty())
            text_.pop_back();
    } else {
        text_ += c;
    }
    return text_;
}

int FindTypedRow(int count, int current, const std::string& typed, const std::function<std::string(int row)>& textOf)
{
    if (typed.empty())
        return -1;
    // Keeping the current row lets a longer text stay on the row already found instead of jumping
    // back to the first match from the top.
    if (current >= 0 && current < count && MatchText(textOf(current).c_str(), typed.c_str(), MatchBegin))
        return current;
    for (int row = 0; row < count; ++row)
        if (MatchText(textOf(row).c_str(), typed.c_str(), MatchBegin))
            return row;
    return -1;
}
