// The printed script's pages: each filled to its last line, a line broken at words going on at the top of
// the next page, measured here as a printer would measure a font of one width.
#include "report/output/script_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The printed lines of a text at `width` characters a line, broken at blanks as the printer breaks them: a
// word goes to the next line when it does not fit after the words before it; a word wider than a line stands
// alone on its line, cut.
PrintedLineCount LinesAtWidth(std::size_t width)
{
    return [width](std::string_view text) {
        int lines = 0;
        std::size_t used = 0;
        bool open = false;
        std::size_t at = 0;
        while (at < text.size()) {
            if (text[at] == ' ') {
                ++at;
                continue;
            }
            std::size_t end = text.find(' ', at);
            if (end == std::string_view::npos)
                end = text.size();
            const std::size_t word = end - at;
            if (open && used + 1 + word <= width) {
                used += 1 + word;
            } else {
                ++lines;
                used = word;
                open = true;
            }
            at = end;
        }
        return lines;
    };
}

// The pages a text prints on, each page's characters.
std::vector<std::string> Pages(const std::string& text, int pageLines, std::size_t width)
{
    std::vector<std::string> pages;
    const PrintedLineCount linesOf = LinesAtWidth(width);
    for (std::size_t at = 0; at < text.size() && pages.size() < 100;) {
        const std::size_t length = ScriptPageLength(std::string_view(text).substr(at), pageLines, linesOf);
        pages.push_back(text.substr(at, length));
        at += length;
    }
    return pages;
}

TEST(ScriptPages, EachPageIsFilledAndAWrappedLineGoesOnOnTheNext)
{
    const struct {
        const char* what;
        std::string text;
        int pageLines;
        std::vector<std::string> pages;
    } cases[] = {
        {"short lines fill each page", "a\r\nb\r\nc\r\nd\r\ne", 2, {"a\r\nb\r\n", "c\r\nd\r\n", "e"}},
        {"a wrapped line that does not fit whole is cut between its printed lines",
         "x\r\naaa bbb ccc ddd eee\r\ny\r\n",
         2,
         {"x\r\naaa bbb ", "ccc ddd eee\r\n", "y\r\n"}},
        {"the line breaks before a word that fits only in part",
         "aaa bbb ccc ddd eee fff",
         2,
         {"aaa bbb ccc ddd ", "eee fff"}},
        {"a line longer than a page goes on over pages",
         "aa bb cc dd ee ff gg",
         1,
         {"aa bb cc ", "dd ee ff ", "gg"}},
        {"a word wider than a line is a line's worth",
         "aaaaaaaaaaaaaaa bbb ccc",
         1,
         {"aaaaaaaaaaaaaaa ", "bbb ccc"}},
        {"the blanks where the line breaks stay on the page",
         "aaa bbb    ccc",
         1,
         {"aaa bbb    ", "ccc"}},
        {"empty lines take a line each", "\r\n\r\nx\r\n\r\n", 2, {"\r\n\r\n", "x\r\n\r\n"}},
        {"a lone CR or LF ends a line as well", "a\rb\nc\rd", 3, {"a\rb\nc\r", "d"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> pages = Pages(c.text, c.pageLines, 10);
        EXPECT_EQ(pages, c.pages) << c.what;
        std::string joined;
        for (const std::string& page : pages)
            joined += page;
        EXPECT_EQ(joined, c.text) << c.what << ": every character printed once";
    }
}

TEST(ScriptPages, EveryPageAdvances)
{
    // A page narrower than any character measures every text as more lines than the page has.
    const PrintedLineCount tooNarrow = [](std::string_view text) { return text.empty() ? 0 : 5; };
    EXPECT_EQ(ScriptPageLength("abc", 1, tooNarrow), 1u);
    EXPECT_EQ(ScriptPageLength("abc", 0, LinesAtWidth(10)), 3u);
    EXPECT_EQ(ScriptPageLength("", 3, LinesAtWidth(10)), 0u);
}

} // namespace
