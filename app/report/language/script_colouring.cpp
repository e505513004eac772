/*
 * Colours report scripts line by line. StyleScriptLine gives each byte of a line a style: comment,
 * string, keyword, named constant or default. ColouriseScript walks the target's lines from the
 * one holding its last styled position, fetching each line's text and writing its styles back
 * until a line reaches the given end or an empty line is met. Keyword lookup is a binary search
 * over a sorted copy of the list that is built once. IndentationAfter and KeywordAt serve editing:
 * the indentation a new line takes after a given line, and the run of letters around the caret.
 */
#include "report/language/script_colouring.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "report/language/named_constants.h"

namespace {

// The colouring's own list: not the statements nor the declarations, so NEWLINE and NEWPAR, say, stay plain.
constexpr std::array<std::string_view, 90> Keywords = {
    "ADDINDEX",   "ADDRESS",   "ALIAS",    "ATTRIBUTE",    "ATTRIBUTETYPE", "BOOLEAN",    "CALENDAR",
    "CHART",      "CIRCLE",    "COS",      "DATABASE",     "DATE",          "DETAIL",     "DRAW",
    "ELSE",       "ELSEIF",    "END",      "ENDIF",        "FIND",          "FOR",        "EVENT",
    "EVENTTYPE",  "EXCERPT",   "GOSUB",    "GOTO",         "IF",            "INFORMATION", "INSTRING",
    "INTEGER",    "LALPHA",    "LCASE",    "LCASEFIRST",   "LEFT",          "LENGTH",     "LONG",
    "LROMAN",     "MAP",       "MAPSTRING", "MAX",         "MESSAGE",       "MID",        "MIN",
    "MONTH",      "MOVE",      "MSGBOX",   "NAME",         "NEWPAGE",       "NEXT",       "NOT",
    "NOTE",       "OBJECT",    "OBJECTIVE", "PARAGRAPH",   "PERIOD",        "PERSON",     "PICTURE",
    "PLACE",      "PRINT",     "REAL",     "RECTANGLE",    "RELATIONSHIP",  "REPEAT",     "REPOSITORY",
    "REPREF",     "RETURN",    "RGB",      "RIGHT",        "SECTOR",        "SIN",        "SORTLIST",
    "SOUNDEX",    "SOURCE",    "SQRT",     "STACK",        "STRING",        "SYSTEM",     "TABLE",
    "TAN",        "TASK",      "TEXTBOX",  "THEN",         "TIMELINE",      "UALPHA",     "UCASE",
    "UCASEFIRST", "UNTIL",     "UROMAN",   "WEEKDAY",      "WEND",          "WHILE",
};

// The keywords sorted, for a binary search per word: a script of ten thousand lines is coloured whole when
// it is opened.
const std::vector<std::string_view>& SortedKeywords()
{
    // The sorted copy is built on the first call and kept; C++ initialises a function-local static
    // only once, even when threads call together.
    static const std::vector<std::string_view> sorted = [] {
        std::vector<std::string_view> words(std::begin(Keywords), std::end(Keywords));
        std::sort(words.begin(), words.end());
        return words;
    }();
    return sorted;
}

} // namespace

bool IsColouredKeyword(std::string_view word)
{
    // The search uses the same default ordering std::sort used, which is byte-wise and
    // case-sensitive, so "if" or "If" is not found.
    return std::binary_search(SortedKeywords().begin(), SortedKeywords().end(), word);
}

void StyleScriptLine(std::string_view line, std::uint8_t* styles)
{
    const std::size_t length = line.size();
    std::size_t first = 0;
    while (first < length && IsScriptBlank(line[first]))
        ++first;
    // A line whose first non-blank byte is a single quote is a comment whole, blanks before it
    // included: "  ' x" gets the comment style on all five bytes.
    if (first < length && line[first] == '\'') {
        std::fill(styles, styles + length, ScriptStyleComment);
        return;
    }
    std::size_t i = 0;
    while (i < length) {
        const char c = line[i];
        if (c == '"') {
            // No escape: the next double quote closes it, else the end of the line does.
            const std::size_t close = line.find('"', i + 1);
            // With a closing quote found, end is one past it, so both quotes take the string
            // style: in `a "bc" d`, i is 2, close is 5 and end is 6, styling bytes 2 to 5.
            const std::size_t end = close == std::string_view::npos ? length : close + 1;
            std::fill(styles + i, styles + end, ScriptStyleString);
            i = end;
        } else if (IsScriptLetter(c) || c == '.') {
            std::size_t end = i + 1;
            // A word runs at most ScriptWordLimit bytes; when a longer run is cut there, the next
            // loop pass starts a new word at that point if it begins with a letter or a dot.
            while (end < length && end - i < ScriptWordLimit && (IsScriptLetter(line[end]) || IsScriptDigit(line[end]) || line[end] == '.'))
                ++end;
            const std::string_view word = line.substr(i, end - i);
            std::uint8_t style = ScriptStyleDefault;
            // A word that is both a coloured keyword and a named constant takes the keyword style.
            if (IsColouredKeyword(word))
                style = ScriptStyleKeyword;
            else if (IsNamedConstant(word))
                style = ScriptStyleConstant;
            std::fill(styles + i, styles + end, style);
            i = end;
        } else {
            // Bytes outside strings and words, such as operators and blanks, take the default
            // style one at a time.
            styles[i++] = ScriptStyleDefault;
        }
    }
}

void ColouriseScript(ScriptStyleTarget& target, std::size_t end)
{
    const std::size_t lines = target.LineCount();
    std::string text;
    std::vector<std::uint8_t> styles;
    // Styling restarts at the start of the line holding EndStyled, so that line is restyled whole.
    for (std::size_t line = target.LineFromPosition(target.EndStyled()); line < lines; ++line) {
        const std::size_t start = target.LineStart(line);
        const std::size_t length = target.LineLength(line);
        if (length == 0) // only the last line can be empty
            break;
        target.GetLine(line, text);
        text.resize(length);
        styles.resize(length);
        StyleScriptLine(text, styles.data());
        target.SetStyles(start, styles.data(), length);
        // The walk stops after the first line that reaches or passes end; later lines keep their
        // styles until a later call.
        if (start + length >= end)
            break;
    }
}

std::string IndentationAfter(std::string_view line)
{
    std::size_t blanks = 0;
    while (blanks < line.size() && IsScriptBlank(line[blanks]))
        ++blanks;
    std::string indentation(line.substr(0, blanks));
    const std::string_view rest = line.substr(blanks);
    // Case counted and the spaces as written, so that ELSEIF opens a block and FORMAT does not.
    for (std::string_view opener : {"FOR ", "IF ", "ELSE", "REPEAT", "WHILE "})
        if (rest.substr(0, opener.size()) == opener) {
            // One tab is added to the line's own leading blanks: "\tIF x THEN" gives "\t\t".
            indentation += '\t';
            break;
        }
    return indentation;
}

std::string_view KeywordAt(std::string_view text, std::size_t caret)
{
    // The caret is clamped to the text's length. The result is the letters on both sides of it, or
    // empty when it touches none: in "GOTO x", caret 2 gives "GOTO".
    std::size_t start = std::min(caret, text.size());
    while (start > 0 && IsScriptLetter(text[start - 1]))
        --start;
    std::size_t end = start;
    while (end < text.size() && IsScriptLetter(text[end]))
        ++end;
    return text.substr(start, end - start);
}
