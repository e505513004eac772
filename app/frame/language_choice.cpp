/*
 * Picks which entry of a list of language names the language dialog selects, and turns a language
 * file's path into the name it is listed under. SameName compares without regard to case, and
 * IndexOf uses it for each lookup. PreferredLanguageIndex tries the current name, then each locale
 * name in order, then English, and falls back to index 0.
 */
#include "frame/language_choice.h"

#include <algorithm>
#include <cctype>

namespace {

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

int IndexOf(const std::vector<std::string>& names, const std::string& wanted)
{
    // An empty wanted name never matches, so an unset current language falls through to the locale
    // names.
    if (wanted.empty())
        return -1;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameName(names[i], wanted))
            return static_cast<int>(i);
    return -1;
}

} // namespace

int PreferredLanguageIndex(const std::vector<std::string>& names, const std::string& current,
                           const std::vector<std::string>& localeNames)
{
    if (names.empty())
        return -1;
    if (const int index = IndexOf(names, current); index >= 0)
        return index;
    for (const std::string& name : localeNames)
        if (const int index = IndexOf(names, name); index >= 0)
            return index;
    if (const int index = IndexOf(names, "English"); index >= 0)
        return index;
    return 0;
}

std::string LanguageNameOfPath(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last dot is cut, so "Norsk.bokmal.lan" gives "Norsk.bokmal"; a dot in a folder name
    // is already gone with the folder.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}
