// The editor's colouring of script lines, its incremental driving over a control, and the indentation of a
// new line.
#include "report/language/script_colouring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The styles of a line, one letter per byte: c comment, k keyword, s string, n named constant, . the rest.
std::string Styles(const std::string& line)
{
    std::vector<std::uint8_t> styles(line.size(), 0);
    StyleScriptLine(line, styles.data());
    std::string letters;
    for (std::uint8_t style : styles) {
        switch (style) {
        case ScriptStyleComment:
            letters += 'c';
            break;
        case ScriptStyleKeyword:
            letters += 'k';
            break;
        case ScriptStyleString:
            letters += 's';
            break;
        case ScriptStyleConstant:
            letters += 'n';
            break;
        case ScriptStyleDefault:
            letters += '.';
            break;
        default:
            letters += '?';
            break;
        }
    }
    return letters;
}

TEST(ScriptColouring, StylesEachKindOfText)
{
    const std::string forty(40, 'A');
    const struct {
        std::string line;
        std::string styles;
    } cases[] = {
        {"PRINT x ' note", "kkkkk........."},             // an apostrophe after text is no comment
        {"   ' PRINT 1\r\n", "cccccccccccccc"},            // a comment line, its line end included
        {"\t'", "cc"},
        {"PRINT \"abc\r\n", "kkkkk.ssssss"},              // an open string takes the rest of the line
        {"PRINT \"a\" + \"b\"", "kkkkk.sss...sss"},
        {"X = \"PRINT 'no\" + 1", "....sssssssssss...."},
        {"print", "....."},                               // case counts
        {"TRUE", "nnnn"},
        {"X = AliceBlue", "....nnnnnnnnn"},
        {"FORMAT", "......"},                             // the whole word is compared
        {"DATABASE.NPERSONS", "................."},       // an object reference is one word
        {"DATABASE", "kkkkkkkk"},
        {"IF (A = TRUE) THEN\r\n", "kk......nnnn..kkkk.."},
        {"X1 = 3.5", "........"},
        {"NEWLINE", "......."},                           // statements the list does not name stay plain
        {std::string(31, 'A') + "ENDIF", std::string(31, '.') + "kkkkk"}, // a long word is cut after 31
        {forty, std::string(40, '.')},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Styles(c.line), c.styles) << c.line;
}

TEST(ScriptColouring, KnowsExactlyItsOwnKeywords)
{
    for (const char* word : {"ADDINDEX", "WHILE", "FIND", "EVENT", "TEXTBOX", "UROMAN", "ATTRIBUTETYPE"})
        EXPECT_TRUE(IsColouredKeyword(word)) << word;
    for (const char* word : {"NEWLINE", "NEWPAR", "Print", "PRIN", "PRINTS", "", "TRUE"})
        EXPECT_FALSE(IsColouredKeyword(word)) << word;
}

// A control over a text: its lines end at CR LF, and it counts the bytes it is asked to style.
class TextTarget : public ScriptStyleTarget {
public:
    explicit TextTarget(std::string text) : text_(std::move(text)) { Lines(); }

    std::size_t LineCount() const override { return starts_.size(); }
    std::size_t LineFromPosition(std::size_t position) const override
    {
        std::size_t line = 0;
        while (line + 1 < starts_.size() && starts_[line + 1] <= position)
            ++line;
        return line;
    }
    std::size_t LineStart(std::size_t line) const override { return starts_[line]; }
    std::size_t LineLength(std::size_t line) const override
    {
        return (line + 1 < starts_.size() ? starts_[line + 1] : text_.size()) - starts_[line];
    }
    std::size_t EndStyled() const override { return endStyled_; }
    void GetLine(std::size_t line, std::string& text) const override
    {
        text = text_.substr(LineStart(line), LineLength(line));
    }
    void SetStyles(std::size_t start, const std::uint8_t* styles, std::size_t length) override
    {
        EXPECT_EQ(start, endStyled_) << "styling goes on where it stopped";
        styles_.resize(text_.size());
        std::copy(styles, styles + length, styles_.begin() + static_cast<std::ptrdiff_t>(start));
        endStyled_ = start + length;
        styled += length;
    }

    // The user types `c` at `position`: the control forgets the styles from that line on.
    void Type(std::size_t position, char c)
    {
        text_.insert(text_.begin() + static_cast<std::ptrdiff_t>(position), c);
        styles_.insert(styles_.begin() + static_cast<std::ptrdiff_t>(position), 0);
        Lines();
        endStyled_ = std::min(endStyled_, LineStart(LineFromPosition(position)));
    }
    std::uint8_t StyleAt(std::size_t position) const { return styles_[position]; }
    std::size_t LineEnd(std::size_t line) const { return LineStart(line) + LineLength(line); }

    std::size_t styled = 0;

private:
    void Lines()
    {
        starts_.assign(1, 0);
        for (std::size_t i = text_.find("\r\n"); i != std::string::npos; i = text_.find("\r\n", i + 2))
            starts_.push_back(i + 2);
    }

    std::string text_;
    std::vector<std::size_t> starts_;
    std::vector<std::uint8_t> styles_;
    std::size_t endStyled_ = 0;
};

TEST(ScriptColouring, TypingOneCharacterRestylesOnlyItsLine)
{
    std::string script;
    for (int i = 0; i < 10'000; ++i)
        script += i % 3 == 1 ? "' a note\r\n" : "PRINT \"line\" + X\r\n";
    TextTarget target(script);
    ColouriseScript(target, script.size());
    EXPECT_EQ(target.styled, script.size());
    EXPECT_EQ(target.StyleAt(target.LineStart(9'999)), ScriptStyleKeyword);

    // A quote typed into line 5000 leaves a string open to its end, and the next line as it was.
    target.styled = 0;
    const std::size_t at = target.LineStart(5'000) + 6;
    target.Type(at, '"');
    ColouriseScript(target, target.LineEnd(5'000));
    EXPECT_EQ(target.styled, target.LineLength(5'000));
    EXPECT_EQ(target.StyleAt(target.LineEnd(5'000) - 1), ScriptStyleString);
    EXPECT_EQ(target.StyleAt(at), ScriptStyleString);
    EXPECT_EQ(target.StyleAt(target.LineStart(5'001)), ScriptStyleKeyword);
}

TEST(ScriptColouring, StylesOnUpToTheLineThatReachesTheEndAsked)
{
    TextTarget target("PRINT 1\r\nPRINT 2\r\nPRINT 3\r\n");
    ColouriseScript(target, 10); // inside the second line
    EXPECT_EQ(target.EndStyled(), target.LineEnd(1));
    ColouriseScript(target, 1000); // beyond the text: the rest, the empty last line skipped
    EXPECT_EQ(target.EndStyled(), target.LineEnd(2));
}

TEST(ScriptIndentation, KeepsTheLinesIndentationAndOpensBlocks)
{
    const struct {
        const char* line;
        const char* indentation;
    } cases[] = {
        {"   IF (A = 1) THEN", "   \t"},
        {"   ENDIF", "   "}, // no line moves back out
        {"\tFOR I = 1 TO 3", "\t\t"},
        {"ELSEIF (A = 2) THEN", "\t"},
        {"ELSE", "\t"},
        {"REPEAT", "\t"},
        {"  WHILE (1 = 1)", "  \t"},
        {"WHILE(1 = 1)", ""},   // the space is part of the opener
        {"FORMAT = 1", ""},
        {"for I = 1 TO 3", ""}, // case counts
        {"NEXT", ""},
        {" \t ", " \t "},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IndentationAfter(c.line), c.indentation) << c.line;
}

} // namespace

namespace {

TEST(ScriptKeywordHelp, TakesTheLettersAroundTheCaret)
{
    const struct {
        const char* text;
        std::size_t caret;
        const char* word;
    } cases[] = {
        {"  MSGBOX \"hi\"", 5, "MSGBOX"},
        {"  MSGBOX \"hi\"", 2, "MSGBOX"}, // before its first letter
        {"  MSGBOX \"hi\"", 8, "MSGBOX"}, // just after its last
        {"PRINT LEFT2X", 9, "LEFT"},      // a digit ends the word
        {"A  B", 2, ""},                  // between two blanks
        {"NEW_PAGE", 5, "PAGE"},          // so does an underscore
        {"", 0, ""},
        {"END", 10, "END"},               // a caret past the text
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeywordAt(c.text, c.caret), c.word) << c.text << " at " << c.caret;
}

} // namespace
