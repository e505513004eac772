// How a printed report script fills its pages: each page takes as much of the rest of the script as its lines
// hold, down to its last line, and a line broken at words that does not fit whole goes on at the top of the
// next page.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// How many printed lines a text of one line (no line end in it) takes at the page's width, broken at words;
// 0 for an empty text.
using PrintedLineCount = std::function<int(std::string_view text)>;

// The characters of `rest` that a page of `pageLines` lines (at least 1) prints: the script's lines that fit
// whole with their line ends, then, of a line that does not, the words of as many printed lines as the page
// has left, and the blanks where the line breaks. A word that stands alone on its printed line, however
// wide, is a line's worth. Never 0 for a text that is not empty, so that every page advances.
std::size_t ScriptPageLength(std::string_view rest, int pageLines, const PrintedLineCount& linesOf);
