// A picture of a page as headless Chromium draws it, the same on every machine and in every run: a profile of
// its own, no network, one pixel a CSS pixel, the fonts of the test's fontconfig (the tests' environment names
// it), and the picture taken once the page has settled in Chromium's own clock (virtual time), however slow
// or busy the machine is.
#pragma once

#include <string>

namespace test_support {

// The shell command that draws `page` (a local file) at `width` x `height` into the PNG file `picture`,
// with `profile` (a folder of the test's own) as the browser's profile. Paths are quoted with '.
inline std::string HeadlessChromiumCommand(const std::string& page, const std::string& picture,
                                           const std::string& profile, int width, int height)
{
    return "chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
           "--disable-background-networking --disable-component-update --disable-sync --hide-scrollbars "
           "--force-device-scale-factor=1 --run-all-compositor-stages-before-draw --virtual-time-budget=10000 "
           "--window-size=" + std::to_string(width) + "," + std::to_string(height) + " --user-data-dir='" + profile +
           "' --screenshot='" + picture + "' 'file://" + page + "'";
}

} // namespace test_support
