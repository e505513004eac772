// A picture of a page as headless Chromium draws it, the same on every machine and in every run: a profile of
// its own, no network, the fonts of the test's fontconfig (the tests' environment names it). The page is
// printed, not captured from the screen: a print is laid out and painted whole once the page has loaded,
// where a screenshot takes whatever the compositor has drawn so far, and on a busy machine that can be a page
// with parts not yet painted. Poppler then draws the print's first page (Letter, Chromium's margins, no header
// or footer) at 96 dots an inch, one pixel a CSS pixel.
#pragma once

#include <string>

namespace test_support {

// The shell command that draws the first printed page of `page` (a local file) into the PNG file `picture`
// (a name ending in ".png"; the print is kept beside it, under the same name ending in ".pdf"), with `profile`
// (a folder of the test's own) as the browser's profile. Paths are quoted with '.
inline std::string HeadlessChromiumCommand(const std::string& page, const std::string& picture,
                                           const std::string& profile)
{
    const std::string stem = picture.size() > 4 ? picture.substr(0, picture.size() - 4) : picture;
    return "chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
           "--disable-background-networking --disable-component-update --disable-sync --no-pdf-header-footer "
           "--user-data-dir='" + profile + "' --print-to-pdf='" + stem + ".pdf' 'file://" + page + "'"
           " && pdftoppm -r 96 -f 1 -l 1 -singlefile -png '" + stem + ".pdf' '" + stem + "'";
}

} // namespace test_support
