/*
 * Builds and parses parts of the form <tag tp="word">text</tag> held in one WexmorText. AppendPart
 * appends a part with its text escaped, and ParsePart reads one at a cursor offset and reports in
 * part.end where it ends, so a caller steps through the parts by feeding part.end back as the
 * cursor. TakeLiteral steps over fixed text between parts. Matching skips leading blanks and
 * ignores ASCII case. FindCodeByPrefix turns a part's code into a table index, CopyPartText
 * unescapes its text into a fixed buffer, and AppendRawPart copies markup from the file as it
 * stands.
 */
#include "parts.h"

#include <cstring>

namespace wexmor {

namespace {

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

// Matches text at p ignoring ASCII case and moves p past it.
bool Take(const char*& p, const char* literal)
{
    size_t length = std::strlen(literal);
    if (!EqualsIgnoreCase(p, literal, length))
        return false;
    p += length;
    return true;
}

} // namespace

// The word is written unescaped and the text escaped; a null text gives an empty part.
void AppendPart(WexmorText& parts, const char* tag, const char* word, const char* text)
{
    parts.Append("<");
    parts.Append(tag);
    if (word) {
        parts.Append(" tp=\"");
        parts.Append(word);
        parts.Append("\"");
    }
    parts.Append(">");
    EscapeText(parts, text ? text : "");
    parts.Append("</");
    parts.Append(tag);
    parts.Append(">");
}

// On success the cursor moves past the literal; on failure it is unchanged. A cursor past the end
// is refused.
bool TakeLiteral(const WexmorText& parts, size_t& cursor, const char* literal)
{
    if (cursor > parts.Length())
        return false;
    const char* start = parts.Read();
    const char* p = SkipBlanks(start + cursor);
    if (!Take(p, literal))
        return false;
    cursor = static_cast<size_t>(p - start);
    return true;
}

// The cursor is not moved, and code and text point into parts. For example "<a tp="x">hi</a>" with
// tag "a" gives code "x" (length 1), text "hi" (length 2) and end 16.
bool ParsePart(const WexmorText& parts, size_t cursor, const char* tag, ParsedPart& part)
{
    if (cursor > parts.Length())
        return false;
    const char* start = parts.Read();
    const char* p = SkipBlanks(start + cursor);
    // The byte after the name must be ">" or a blank, so tag "a" does not match "<ab>".
    if (!Take(p, "<") || !Take(p, tag) || (*p != '>' && !IsBlank(*p)))
        return false;
    p = SkipBlanks(p);
    // hasCode is reset on each call; code and codeLength keep older values when there is no tp.
    part.hasCode = false;
    if (Take(p, "tp")) {
        p = SkipBlanks(p);
        if (!Take(p, "=") || !Take(p, "\""))
            return false;
        const char* close = std::strchr(p, '"');
        if (!close)
            return false;
        part.hasCode = true;
        part.code = p;
        part.codeLength = static_cast<size_t>(close - p);
        p = SkipBlanks(close + 1);
    }
    if (!Take(p, ">"))
        return false;
    // The text ends at the first "<", which is why AppendPart escapes it.
    const char* lt = std::strchr(p, '<');
    if (!lt)
        return false;
    part.text = p;
    part.textLength = static_cast<size_t>(lt - p);
    p = lt;
    if (!Take(p, "</") || !Take(p, tag) || !Take(p, ">"))
        return false;
    part.end = static_cast<size_t>(p - start);
    return true;
}

// The first word that is a prefix of the code wins: with the words "ab" then "abc", the code "abc"
// gives 0, so table order matters. Returns -1 when none fits.
int FindCodeByPrefix(const WordTable& table, const char* code, size_t length)
{
    for (int i = 0; i < table.count; ++i) {
        size_t wordLength = std::strlen(table.words[i]);
        if (length >= wordLength && EqualsIgnoreCase(code, table.words[i], wordLength))
            return i;
    }
    return -1;
}

// At most size-1 bytes are copied and the buffer is always terminated: size 4 and text "hello"
// give "hel".
void CopyPartText(const ParsedPart& part, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    WexmorText text;
    UnescapeText(text, part.text, part.textLength);
    size_t count = text.Length();
    if (count > static_cast<size_t>(size - 1))
        count = static_cast<size_t>(size - 1);
    std::memcpy(buffer, text.Read(), count);
    buffer[count] = '\0';
}

// The search for "<" begins after pos, so from "<b>x</b>" it copies all of "<b>x</b>". On failure
// pos is unchanged.
bool AppendRawPart(WexmorFile& file, WexmorText& parts)
{
    const char* lt = std::strchr(file.pos + 1, '<');
    if (!lt)
        return false;
    const char* gt = std::strchr(lt, '>');
    if (!gt)
        return false;
    parts.Append(file.pos, static_cast<size_t>(gt + 1 - file.pos));
    file.pos = gt + 1;
    return true;
}

} // namespace wexmor
