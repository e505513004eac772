/*
 * Reads text out of a Scintilla control and presents the control to the script colouring as a
 * ScintillaStyleTarget, with each target method sending one control message and casting its answer
 * to a size. The text readers size a buffer from the control's own lengths, let the control fill
 * it, then trim the string to the exact length.
 */
#include "report/ui/scintilla_control.h"

std::string ScintillaTextRange(HWND control, long from, long to)
{
    // An empty or reversed range returns an empty string without messaging the control.
    if (to <= from)
        return {};
    // One byte more than the range for the zero the control writes after the text: from 10 to 14
    // allocates 5 and keeps 4.
    std::string text(static_cast<std::size_t>(to - from) + 1, '\0');
    sci::TextRange range{{from, to}, text.data()};
    sci::Send(control, sci::GetTextRange, 0, reinterpret_cast<LPARAM>(&range));
    text.resize(static_cast<std::size_t>(to - from));
    return text;
}

std::string ScintillaLine(HWND control, std::size_t line)
{
    const auto length = static_cast<std::size_t>(sci::Send(control, sci::LineLength, line));
    // The control writes the line without a terminating zero.
    std::string text(length + 1, '\0');
    if (length > 0)
        sci::Send(control, sci::GetLine, line, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}

std::size_t ScintillaStyleTarget::LineCount() const
{
    return static_cast<std::size_t>(sci::Send(control_, sci::GetLineCount));
}

std::size_t ScintillaStyleTarget::LineFromPosition(std::size_t position) const
{
    return static_cast<std::size_t>(sci::Send(control_, sci::LineFromPosition, position));
}

std::size_t ScintillaStyleTarget::LineStart(std::size_t line) const
{
    return static_cast<std::size_t>(sci::Send(control_, sci::PositionFromLine, line));
}

std::size_t ScintillaStyleTarget::LineLength(std::size_t line) const
{
    return static_cast<std::size_t>(sci::Send(control_, sci::LineLength, line));
}

std::size_t ScintillaStyleTarget::EndStyled() const
{
    return static_cast<std::size_t>(sci::Send(control_, sci::GetEndStyled));
}

void ScintillaStyleTarget::GetLine(std::size_t line, std::string& text) const
{
    text = ScintillaLine(control_, line);
}

void ScintillaStyleTarget::SetStyles(std::size_t start, const std::uint8_t* styles, std::size_t length)
{
    sci::Send(control_, sci::StartStyling, start, 0x1F);
    // Applies `length` style bytes, one per position, from the position StartStyling set.
    sci::Send(control_, sci::SetStylingEx, length, reinterpret_cast<LPARAM>(styles));
}
