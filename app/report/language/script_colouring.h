// What the report-type editor knows of the report language's text: the colouring of a script line by line
// and the indentation of a new line. Both work on bytes of the script as the editor holds them; the editor
// control is reached through ScriptStyleTarget, so that the colouring can be driven by a test as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The styles of the editor control.
enum ScriptStyle : std::uint8_t {
    ScriptStyleComment = 11,  // a whole line whose first non-blank character is an apostrophe
    ScriptStyleKeyword = 12,
    ScriptStyleString = 13,   // from a double quote to the next one or to the end of the line
    ScriptStyleOperator = 14, // a colour of its own in the settings, never given by the colouring
    ScriptStyleConstant = 15, // a named constant
    ScriptStyleDefault = 32,  // everything else
};

// The characters of names and words as the editor reads them: ASCII only, whatever the code page.
inline bool IsScriptLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline bool IsScriptDigit(char c)
{
    return c >= '0' && c <= '9';
}
inline bool IsScriptBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Words longer than this are cut, the rest styled as a word of its own.
inline constexpr std::size_t ScriptWordLimit = 31;

// Whether `word` (whole, case counted) is one of the colouring's 90 keywords.
bool IsColouredKeyword(std::string_view word);

// The styles of one line (its line end included): `styles` gets line.size() bytes.
void StyleScriptLine(std::string_view line, std::uint8_t* styles);

// The editor control as the colouring sees it: positions are byte offsets in its text.
class ScriptStyleTarget {
public:
    virtual ~ScriptStyleTarget() = default;
    virtual std::size_t LineCount() const = 0;
    virtual std::size_t LineFromPosition(std::size_t position) const = 0;
    virtual std::size_t LineStart(std::size_t line) const = 0;
    // The length of the line with its line end.
    virtual std::size_t LineLength(std::size_t line) const = 0;
    // Where the control's styling stopped: everything before it is styled.
    virtual std::size_t EndStyled() const = 0;
    // Fills `text` with the line, its line end included.
    virtual void GetLine(std::size_t line, std::string& text) const = 0;
    // Gives the bytes from `start` on the styles.
    virtual void SetStyles(std::size_t start, const std::uint8_t* styles, std::size_t length) = 0;
};

// Styles the lines from the one that holds the control's end of styled text up to the line whose end
// reaches `end`: what the control asks for when it is about to show text it has not styled.
void ColouriseScript(ScriptStyleTarget& target, std::size_t end);

// The indentation of the line that follows `line` (the line just ended, without its line end): its leading
// blanks and tabs, and a tab more after a line that opens a block (FOR, IF, ELSE and ELSEIF, REPEAT, WHILE).
std::string IndentationAfter(std::string_view line);

// The word of help around `caret` (an offset into `text`): the run of letters that the caret stands in or
// just after; digits and underscores end it. Empty between two blanks.
std::string_view KeywordAt(std::string_view text, std::size_t caret);
