#include "report/output/script_pages.h"

#include <algorithm>

namespace {

// Where a printed line breaks: at the blanks between words.
bool IsBlank(char c)
{
    return c == ' ';
}

// The length of the line end at `at`: CR LF, a lone CR or a lone LF; 0 where no line ends.
std::size_t LineEndLength(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return 0;
    if (text[at] == '\r')
        return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    return text[at] == '\n' ? 1 : 0;
}

// The characters of a line too long for the `lines` printed lines left on the page that those lines print.
std::size_t FittingPart(std::string_view line, int lines, const PrintedLineCount& linesOf)
{
    // The longest beginning of the line that takes no more lines: more text never takes fewer lines.
    std::size_t fits = 0;
    std::size_t overflows = line.size();
    while (overflows - fits > 1) {
        const std::size_t middle = fits + (overflows - fits) / 2;
        if (linesOf(line.substr(0, middle)) <= lines)
            fits = middle;
        else
            overflows = middle;
    }
    // A beginning that ends inside a word fits only because part of that word fits: the word breaks the line
    // before it and goes on the next page, unless it begins the last line, where nothing else stands.
    if (fits > 0 && !IsBlank(line[fits - 1]) && !IsBlank(line[fits])) {
        std::size_t word = fits;
        while (word > 0 && !IsBlank(line[word - 1]))
            --word;
        std::size_t before = word;
        while (before > 0 && IsBlank(line[before - 1]))
            --before;
        if (before > 0 && linesOf(line.substr(0, before)) >= lines)
            fits = word;
    }
    // The blanks where the line breaks are printed with it: the next page begins with the next word.
    while (fits < line.size() && IsBlank(line[fits]))
        ++fits;
    return std::max<std::size_t>(fits, 1);
}

} // namespace

std::size_t ScriptPageLength(std::string_view rest, int pageLines, const PrintedLineCount& linesOf)
{
    pageLines = std::max(pageLines, 1);
    int used = 0;
    std::size_t at = 0;
    while (at < rest.size() && used < pageLines) {
        std::size_t end = rest.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = rest.size();
        const std::string_view line = rest.substr(at, end - at);
        // An empty line is as high as a line of text.
        const int lines = std::max(linesOf(line), 1);
        if (used + lines > pageLines) {
            at += FittingPart(line, pageLines - used, linesOf);
            break;
        }
        used += lines;
        at = end + LineEndLength(rest, end);
    }
    return std::max<std::size_t>(at, rest.empty() ? 0 : 1);
}
