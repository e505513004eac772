// The input files that tests hand to the program (the GEDCOM test data, the demonstration family, the
// libraries' sample files) as this process's own copies. The program and its libraries read an input file
// without sharing it, as a Windows program does, while the test processes run side by side: two of them
// reading the same file would keep one of them out.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "build_paths.h"
#include "tests/support/test_folder.h"

namespace test_support {

namespace detail {

inline int ProcessId()
{
#ifdef _WIN32
    return _getpid();
#else
    return getpid();
#endif
}

struct ProcessCopies {
    std::filesystem::path folder;
    int owner = 0;
    std::map<std::string, std::filesystem::path> made; // original: its copy
};

inline ProcessCopies& Copies()
{
    static ProcessCopies copies;
    return copies;
}

// A child made by fork() ends with the parent's copies in place: only the process that made them removes them.
inline void RemoveProcessCopies()
{
    ProcessCopies& copies = Copies();
    std::error_code ignored;
    if (!copies.folder.empty() && copies.owner == ProcessId())
        std::filesystem::remove_all(copies.folder, ignored);
}

} // namespace detail

// This process's copy of `original` (a file, or a folder with everything in it), made on first use in a folder
// of the process's own in the temporary folder, which goes when the process ends. A copy that went with a test's
// own temporary folder is made again.
inline std::filesystem::path ProcessCopyOf(const std::filesystem::path& original)
{
    detail::ProcessCopies& copies = detail::Copies();
    const std::string key = original.lexically_normal().string();
    auto known = copies.made.find(key);
    std::error_code error;
    if (known != copies.made.end() && std::filesystem::exists(known->second, error))
        return known->second;
    if (copies.folder.empty() || !std::filesystem::exists(copies.folder, error)) {
        const bool first = copies.folder.empty();
        copies.folder = ClaimTestFolder("vestrada_inputs_");
        copies.owner = detail::ProcessId();
        copies.made.clear();
        if (first)
            std::atexit(detail::RemoveProcessCopies);
    }
    const std::filesystem::path copy = copies.folder / (std::to_string(copies.made.size()) + "_" +
                                                        original.lexically_normal().filename().string());
    std::filesystem::copy(original, copy, std::filesystem::copy_options::recursive, error);
    if (error)
        ADD_FAILURE() << "cannot copy " << original.string() << " to " << copy.string() << ": " << error.message();
    copies.made[key] = copy;
    return copy;
}

// The GEDCOM files written by other programs, as this process reads them.
inline std::filesystem::path GedcomTestData()
{
    return ProcessCopyOf(std::filesystem::path(VESTRADA_TESTDATA) / "gedcom");
}

} // namespace test_support
