// The answers of a user to a writer's question about files that are there, as the program's question gives
// them: a Yes goes into the command's consent, one for each file.
#pragma once

#include <string>
#include <vector>

#include "platform/kept_files.h"

namespace test_support {

inline bool YesToEvery(const std::vector<std::string>& existing, platform::ReplaceConsent& consent)
{
    for (const std::string& path : existing)
        consent.Give(path);
    return true;
}

} // namespace test_support
