// The folder of one fuzzing process's own files: workers running side by side never share one. It goes
// when the process ends normally; a process that stopped on a fault keeps it for a look.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz_support {

namespace detail {
inline std::filesystem::path*& ScratchFolderMade()
{
    static std::filesystem::path* made = nullptr;
    return made;
}

inline void RemoveScratchFolder()
{
    std::error_code ignored;
    if (std::filesystem::path* folder = ScratchFolderMade())
        std::filesystem::remove_all(*folder, ignored);
}
} // namespace detail

// <temporary folder>/<target>_<process id>, made empty on the first call.
inline const std::filesystem::path& ScratchFolder(const char* target)
{
    static const std::filesystem::path& folder = [target]() -> const std::filesystem::path& {
        // Never destroyed, so that the removal at exit still finds it.
        auto* made = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                               (std::string(target) + "_" + std::to_string(getpid())));
        std::error_code ignored;
        std::filesystem::remove_all(*made, ignored);
        std::filesystem::create_directories(*made);
        detail::ScratchFolderMade() = made;
        std::atexit(detail::RemoveScratchFolder);
        return *made;
    }();
    return folder;
}

} // namespace fuzz_support
