// Which language the language dialog offers first.
#pragma once

#include <string>
#include <vector>

// The index among `names` (the language files' names, in the list's order) of the language to select: the
// current one, else the one named like a language of the user's locale (`localeNames`, its English and its
// own name), else English, else the first; names compare without regard to case. -1 when there is none.
int PreferredLanguageIndex(const std::vector<std::string>& names, const std::string& current,
                           const std::vector<std::string>& localeNames);

// The language a language file's path names: its file name without the extension ("" for an empty path).
std::string LanguageNameOfPath(const std::string& path);
