// Pictures of pages as headless Chromium draws them, the same on every machine and in every run: a profile of
// its own, no network, the fonts of the test's fontconfig (the tests' environment names it). The pages are
// printed, not captured from the screen: a print is laid out and painted whole once the page has loaded,
// where a screenshot takes whatever the compositor has drawn so far, and on a busy machine that can be a page
// with parts not yet painted. One browser prints every page of a call (tests/support/print_pages.py):
// starting one costs seconds of processor time, a page a fraction of one. Poppler then draws each print's
// first page (Letter, Chromium's margins, no header or footer) at 96 dots an inch, one pixel a CSS pixel.
#pragma once

#include <string>
#include <vector>

#include "tests/support/source_tree.h"

namespace test_support {

struct PagePicture {
    std::string page;    // a local HTML file
    std::string picture; // the PNG file to draw; the print is kept beside it, under the same name ending in ".pdf"
};

// The shell command that draws the first printed page of each page into its picture, with `profile` (a folder
// of the test's own) as the browser's profile. A page that cannot be printed gets no picture; the others still
// do. Paths are quoted with '.
inline std::string HeadlessChromiumCommand(const std::vector<PagePicture>& pages, const std::string& profile)
{
    const auto quoted = [](const std::string& path) { return "'" + path + "'"; };
    const auto stem = [](const std::string& picture) {
        return picture.size() > 4 ? picture.substr(0, picture.size() - 4) : picture;
    };
    std::string command = "/usr/bin/python3 " + quoted(SourceFile("tests/support/print_pages.py")) + " " + quoted(profile);
    for (const PagePicture& page : pages)
        command += " " + quoted(page.page) + " " + quoted(stem(page.picture) + ".pdf");
    command += ";";
    for (const PagePicture& page : pages) {
        const std::string pdf = quoted(stem(page.picture) + ".pdf");
        command += " if [ -f " + pdf + " ]; then pdftoppm -r 96 -f 1 -l 1 -singlefile -png " + pdf + " " +
                   quoted(stem(page.picture)) + "; fi;";
    }
    return command;
}

} // namespace test_support
