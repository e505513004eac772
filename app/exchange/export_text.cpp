/*
 * Turns fixed-size row fields into text views and escapes stored Windows-1252 text for XML and
 * HTML output. Both escapers share one byte loop that differs only in the apostrophe's entity and
 * in which high bytes become numeric character references. The string-returning forms build an
 * empty string and pass it to the appending ones.
 */
#include "exchange/export_text.h"

#include <cstring>

#include "platform/codepage.h"

std::string_view RowFieldText(const char* field, std::size_t size)
{
    // With no NUL in the field, memchr returns null and the view takes all `size` bytes, so a
    // completely filled field is never read past its end.
    const void* end = std::memchr(field, 0, size);
    return std::string_view(field, end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - field)
                                                   : size);
}

namespace {

// The entity of a markup character, null for any other.
const char* EntityOf(char c, bool xml)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\'':
        return xml ? "&apos;" : "&#39;";
    default:
        return nullptr;
    }
}

// XML: only 0x80 to 0x9F, where Windows-1252 and ISO-8859-1 differ, become references; HTML: every byte
// beyond ASCII.
void AppendEscaped(std::string& out, std::string_view text, bool xml)
{
    // The reservation is only a lower bound: every entity or reference makes the output grow
    // beyond it.
    out.reserve(out.size() + text.size());
    for (const char c : text) {
        // The unsigned copy is needed because char may be signed, and then the range tests below
        // would see every high byte as negative.
        const auto byte = static_cast<unsigned char>(c);
        // Markup characters are tested first, so "&" becomes "&amp;" even though it is plain
        // ASCII.
        if (const char* entity = EntityOf(c, xml)) {
            out += entity;
        } else if (byte < 0x20 && c != '\t' && c != '\r' && c != '\n') {
            // One blank per dropped byte, so 0x07 becomes a single space and the text keeps its
            // length.
            out += ' ';
        } else if (byte >= 0x80 && (!xml || byte <= 0x9F)) {
            out += "&#";
            out += std::to_string(static_cast<unsigned>(platform::Cp1252ToCodePoint(byte)));
            out += ';';
        } else {
            out += c;
        }
    }
}

} // namespace

void AppendXmlText(std::string& out, std::string_view text)
{
    AppendEscaped(out, text, true);
}

std::string XmlText(std::string_view text)
{
    std::string out;
    AppendXmlText(out, text);
    return out;
}

void AppendXmlElement(std::string& out, std::string_view tag, std::string_view text)
{
    out += '<';
    out += tag;
    out += '>';
    AppendXmlText(out, text);
    out += "</";
    out += tag;
    out += '>';
}

void AppendHtmlText(std::string& out, std::string_view text)
{
    AppendEscaped(out, text, false);
}

std::string HtmlText(std::string_view text)
{
    std::string out;
    AppendHtmlText(out, text);
    return out;
}
