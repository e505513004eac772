/*
 * Helpers for fields that hold typed parts: a byte below the kind's first character value opens a
 * part, the bytes at or above it are its characters, and a zero byte ends the field.
 * SplitTypedParts reads such a field into views, AppendTypedPart adds one part after the bytes
 * that TypedPartsLength counts, and WithoutTypeBytes blanks low bytes of incoming text so that
 * they cannot be read as type bytes. The join helpers build display text from part texts, and
 * CopyCut fills fixed buffers.
 */
#include "core/typed_parts.h"

#include <cstring>

// Each round reads at most one type byte, then the run of characters after it. With firstCharacter
// 17, the bytes 2 "Smith" 3 "John" give {2, Smith} and {3, John}; two type bytes in a row give an
// empty part for the first. The views point into field and are only valid while it is.
std::vector<TypedPart> SplitTypedParts(const char* field, std::size_t size, std::uint8_t firstCharacter)
{
    std::vector<TypedPart> parts;
    std::size_t at = 0;
    while (at < size && field[at] != '\0') {
        std::uint8_t type = 1;
        auto byte = static_cast<std::uint8_t>(field[at]);
        if (byte < firstCharacter) {
            type = byte;
            ++at;
        }
        std::size_t start = at;
        // The inner loop also stops at a zero byte, since zero is below firstCharacter, and the
        // outer test then ends the walk.
        while (at < size && static_cast<std::uint8_t>(field[at]) >= firstCharacter)
            ++at;
        parts.push_back({type, std::string_view(field + start, at - start)});
    }
    return parts;
}

std::string WithoutTypeBytes(std::string_view text, std::uint8_t firstCharacter)
{
    // Zero bytes are kept as they are; with 17, a tab (9) or a CR (13) becomes a blank.
    std::string clean(text);
    for (char& c : clean) {
        auto byte = static_cast<std::uint8_t>(c);
        if (byte != 0 && byte < firstCharacter)
            c = ' ';
    }
    return clean;
}

std::size_t TypedPartsLength(const char* field, std::size_t size)
{
    return strnlen(field, size);
}

bool AppendTypedPart(char* field, std::size_t size, std::uint8_t type, std::string_view characters)
{
    // With no zero within size, used equals size and the check fails, so a full field takes no
    // more parts. For size 10 and 3 used bytes, four characters need 3+1+4+1 = 9 bytes and fit;
    // six need 11 and do not.
    const std::size_t used = TypedPartsLength(field, size);
    if (used + 1 + characters.size() + 1 > size)
        return false;
    field[used] = static_cast<char>(type);
    // Characters are copied as given; one below the first character value would read back as a new
    // type byte when the field is split.
    std::memcpy(field + used + 1, characters.data(), characters.size());
    field[used + 1 + characters.size()] = '\0';
    return true;
}

// For "a", "", "b" joined by ", " this gives "a, b", where JoinEveryPartText gives "a, , b".
std::string JoinPartTexts(const std::vector<std::string_view>& texts, std::string_view separator)
{
    std::string joined;
    for (std::string_view text : texts) {
        if (text.empty())
            continue;
        if (!joined.empty())
            joined += separator;
        joined += text;
    }
    return joined;
}

std::string JoinEveryPartText(const std::vector<std::string_view>& texts, std::string_view separator)
{
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += texts[i];
    }
    return joined;
}

char* CopyCut(char* out, std::size_t size, std::string_view text)
{
    // A zero size writes nothing, not even the zero. For size 4 and "Hello", n is 3 and out holds
    // "Hel".
    if (size == 0)
        return out;
    std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    if (n > 0)
        std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return out;
}
