// The language the language dialog selects when it opens.
#include "frame/language_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Each case tests one step of the fallback order. "Svenska" is not among the files, so the
// locale's own name "Dansk" picks index 0. With a French locale neither locale name has a file, so
// English at index 2 is chosen.
TEST(LanguageChoice, TheCurrentThenTheLocalesThenEnglishThenTheFirst)
{
    const Names files = {"Dansk", "Deutsch", "English", "Norsk"};
    struct Case {
        const char* name;
        Names names;
        std::string current;
        Names locale;
        int index;
    } cases[] = {
        {"the current language", files, "Norsk", {"German", "Deutsch"}, 3},
        {"the current language in other letters", files, "NORSK", {}, 3},
        {"the locale's own name", files, "", {"German", "Deutsch"}, 1},
        {"the locale's English name", {"Danish", "English", "German"}, "", {"German", "Deutsch"}, 2},
        {"a current file that is gone", files, "Svenska", {"Danish", "Dansk"}, 0},
        {"English when the locale has no file", files, "", {"French", "Fran\xE7" "ais"}, 2},
        {"the first when there is no English", {"Dansk", "Norsk"}, "", {"French"}, 0},
        {"nothing to choose", {}, "English", {"English"}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreferredLanguageIndex(c.names, c.current, c.locale), c.index) << c.name;
}

// The folder is cut at the last slash or backslash and the extension at the last dot. A dot in a
// folder name is therefore not taken for an extension, and a file with no dot keeps its whole
// name.
TEST(LanguageChoice, ALanguageIsNamedByItsFileName)
{
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\Program Files\\Vestrada\\English.lan", "English"},
        {"C:\\Vestrada\\Norsk.bokmal.lan", "Norsk.bokmal"},
        {"Deutsch.lan", "Deutsch"},
        {"C:\\Vestrada.dir\\Plain", "Plain"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageNameOfPath(c.path), c.name) << c.path;
}

} // namespace
