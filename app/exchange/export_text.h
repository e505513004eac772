// The texts of the exports: fixed-size row fields read as text, and the escaping of stored Windows-1252 texts
// for the XML and HTML files, so that no stored text can end an element or change the markup.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A fixed-size text field of a row, up to its first NUL and never past the field.
std::string_view RowFieldText(const char* field, std::size_t size);
template <std::size_t N>
std::string_view RowFieldText(const char (&field)[N])
{
    return RowFieldText(field, N);
}

// Appends `text` as the content of an element or an attribute value of an XML document declared ISO-8859-1:
// "&", "<", ">", the double quote and the apostrophe become their entities; the Windows-1252 characters
// 0x80 to 0x9F, which ISO-8859-1 would read as control characters, become character references of what they
// mean; control characters that XML does not allow become blanks. Tab, CR and LF stay.
void AppendXmlText(std::string& out, std::string_view text);
std::string XmlText(std::string_view text);
// Appends "<tag>", the escaped text and "</tag>".
void AppendXmlElement(std::string& out, std::string_view tag, std::string_view text);

// Appends `text` for an HTML page: the same entities, and every character beyond ASCII as a character
// reference, so that the page reads alike whatever encoding a browser assumes.
void AppendHtmlText(std::string& out, std::string_view text);
std::string HtmlText(std::string_view text);
