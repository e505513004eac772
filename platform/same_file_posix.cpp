#include "platform/same_file.h"

#include <sys/stat.h>

#include <vector>

#include "platform/file.h"

namespace platform {

namespace same_file_detail {

// Nothing is remembered here: a look at a file's identity costs no more than a look at its name.
void ForgetIdentityOf(const std::string&) {}

Identity IdentityOf(const std::string& path)
{
    Identity identity;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return identity;
    identity.exists = true;
    identity.known = true;
    identity.volume = static_cast<unsigned long long>(info.st_dev);
    identity.index = static_cast<unsigned long long>(info.st_ino);
    return identity;
}
} // namespace same_file_detail

std::string FullPathOf(const std::string& path)
{
    if (path.empty())
        return std::string();
    std::string whole = path;
    if (whole[0] != '/') {
        const std::string current = CurrentDirectory();
        if (current.empty())
            return std::string();
        whole = current + "/" + whole;
    }
    // Resolved by its words: a path that does not exist yet has no links to follow.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= whole.size()) {
        std::size_t end = whole.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = whole.size();
        const std::string part = whole.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string full;
    for (const std::string& part : parts)
        full += "/" + part;
    return full.empty() ? std::string("/") : full;
}

} // namespace platform
