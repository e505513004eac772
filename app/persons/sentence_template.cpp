// The sentence-template expander: plain text with conditional groups [letters?text], fields {letter} and
// choices by sex <male|female|other>, answered letter by letter by the assertion's HasField and
// GetFieldText. The read position only moves forward; the output never passes its capacity.
#include <cstring>
#include <memory>
#include <string>

#include "core/date_words.h"
#include "persons/assertion.h"
#include "settings/settings.h"

namespace {

// Each sex choice keeps at most 31 characters; characters beyond that are read past and dropped.
constexpr std::size_t ChoiceTextLength = 31;

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsUpperAscii(char c)
{
    return c >= 'A' && c <= 'Z';
}

} // namespace

struct Assertion::SentenceContext {
    const AssertionLink& link;
    const NameRecord& name;
    int sex;
    bool showIds;
};

char* Assertion::FormatSentence(char* output, std::size_t capacity, const AssertionLink& link, const NameRecord& name,
                                int sex, bool showIds, const char* datePicture)
{
    // With zero capacity nothing is written, not even a terminator.
    if (capacity == 0)
        return output;
    output[0] = '\0';
    // The output and counters are members, so each call resets them; they are cleared again after
    // expansion so no pointer to the caller's buffer stays behind.
    output_ = output;
    capacity_ = capacity;
    length_ = 0;
    position_ = 0;
    fieldsMet_ = 0;
    fieldsWritten_ = 0;
    datePicture_ = datePicture;

    // A link with a role id asks for template 1, any other link for template 0.
    const char* text = GetSentenceTemplate(link.row.roleId != 0 ? 1 : 0);
    std::memset(template_, 0, sizeof template_);
    // A null template leaves the zeroed buffer empty, which expands to an empty sentence.
    if (text)
        std::strncpy(template_, text, SentenceTemplateLength);

    ExpandSentenceTemplate(false, SentenceContext{link, name, sex, showIds});
    output_ = nullptr;
    datePicture_ = nullptr;
    return output;
}

const char* Assertion::SentenceDatePicture() const
{
    // With no picture given for this call, dates use the screen picture.
    return datePicture_ != nullptr ? datePicture_ : ScreenDatePicture();
}

void Assertion::AppendCharacter(char c)
{
    // One byte is always kept for the terminator: with capacity 10 at most 9 characters are
    // written, and the rest are dropped without notice.
    if (length_ + 1 >= capacity_)
        return;
    output_[length_++] = c;
    output_[length_] = '\0';
}

void Assertion::AppendToSentence(const char* text)
{
    for (; *text; ++text)
        AppendCharacter(*text);
}

// Called with the read position just after a hidden group's condition; it consumes the group
// through its matching ']', counting nested groups.
void Assertion::SkipHiddenGroup()
{
    int depth = 0;
    while (char c = template_[position_]) {
        ++position_;
        if (c == '\\') {
            // An escaped bracket is text, not part of the nesting.
            if (template_[position_])
                ++position_;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            if (depth == 0)
                return;
            --depth;
        }
    }
}

void Assertion::ExpandSentenceTemplate(bool group, const SentenceContext& context)
{
    if (group) {
        bool shown = false;
        int negate = 0;
        // The condition runs up to '?' or ']'; the group shows when any of its letters holds.
        // Example: [no?...] shows when there is a note or citations, and [!n?...] shows only when
        // there is no note.
        for (char c; (c = template_[position_]) != '\0' && c != '?' && c != ']'; ++position_) {
            if (c == '!') {
                negate = 1;
                continue;
            }
            // '!' flips only the letter that follows it, and the flag is reset after each letter.
            if ((HasField(c, context.link) ^ negate) == 1)
                shown = true;
            negate = 0;
        }
        // A group with no '?' stops at its ']', so [n] expands to nothing whether or not it is
        // shown.
        if (template_[position_] == '?')
            ++position_;
        if (!shown) {
            SkipHiddenGroup();
            return;
        }
    }

    // A shown group that asks for values and gets none of them is left out, with the words around them: no
    // "( )" for citations without text, no "in" before a place whose every part is switched off.
    const std::size_t start = length_;
    const int met = fieldsMet_, written = fieldsWritten_;
    ExpandText(context);
    // Example: in [ in {p}] with an empty p, one field is met and none is written, so " in " is
    // removed again and the met count is restored.
    if (group && fieldsMet_ > met && fieldsWritten_ == written) {
        length_ = start;
        output_[length_] = '\0';
        fieldsMet_ = met;
    }
}

void Assertion::ExpandText(const SentenceContext& context)
{
    for (;;) {
        char c = template_[position_];
        if (c == '\0')
            return;
        if (c == ']') {
            ++position_;
            return;
        }
        if (c == '[') {
            ++position_;
            ExpandSentenceTemplate(true, context);
            continue;
        }
        if (c == '{') {
            ++position_;
            const std::size_t start = position_;
            // The field name runs to '}' or '{', and only its first character is used as the
            // letter; {} has no letter and writes nothing.
            while (template_[position_] && template_[position_] != '}' && template_[position_] != '{')
                ++position_;
            const char letter = position_ > start ? template_[start] : '\0';
            if (template_[position_])
                ++position_;
            if (letter != '\0') {
                ++fieldsMet_;
                // A fresh zeroed buffer is made for each field, and its last byte is forced to NUL
                // below in case GetFieldText fills all of it.
                std::unique_ptr<char[]> field(new char[FieldTextSize]());
                GetFieldText(field.get(), FieldTextSize, LowerAscii(letter), context.link, context.name,
                             context.showIds);
                field[FieldTextSize - 1] = '\0';
                if (field[0] != '\0') {
                    ++fieldsWritten_;
                    // An upper-case letter capitalises the field's first character: {N} starts the
                    // note text with a capital.
                    if (IsUpperAscii(letter))
                        field[0] = UpperCaseText(std::string(1, field[0]))[0];
                    AppendToSentence(field.get());
                }
            }
            continue;
        }
        if (c == '<') {
            ++position_;
            std::string texts[3];
            // Up to three choices, separated by '|' and closed by '>'; a missing choice stays
            // empty.
            for (int i = 0; i < 3; ++i) {
                while (template_[position_] && template_[position_] != '|' && template_[position_] != '>') {
                    if (texts[i].size() < ChoiceTextLength)
                        texts[i] += template_[position_];
                    ++position_;
                }
                if (template_[position_] == (i < 2 ? '|' : '>'))
                    ++position_;
            }
            // Sex 1 takes the first choice, sex 2 the second, and any other value takes the third.
            // If the third is empty, both are joined: <he|she> gives he/she.
            if (context.sex == 1)
                AppendToSentence(texts[0].c_str());
            else if (context.sex == 2)
                AppendToSentence(texts[1].c_str());
            else if (!texts[2].empty())
                AppendToSentence(texts[2].c_str());
            else
                AppendToSentence((texts[0] + "/" + texts[1]).c_str());
            continue;
        }
        // A backslash makes the next character literal text; a backslash at the end of the
        // template ends the expansion.
        if (c == '\\') {
            ++position_;
            c = template_[position_];
            if (c == '\0')
                return;
        }
        ++position_;
        // A '.' right after a '.' already in the output is dropped, so a field ending in a period
        // followed by the template's period gives only one.
        if (c == '.' && length_ > 0 && output_[length_ - 1] == '.')
            continue;
        AppendCharacter(c);
    }
}
