#include "platform/same_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/file.h"

namespace platform {

namespace same_file_detail {

// Nothing is remembered here: a look at a file's identity costs no more than a look at its name.
void ForgetIdentityOf(const std::string&) {}

namespace {

Identity IdentityFrom(const struct stat& info)
{
    Identity identity;
    identity.exists = true;
    identity.known = true;
    identity.volume = static_cast<unsigned long long>(info.st_dev);
    identity.index = static_cast<unsigned long long>(info.st_ino);
    return identity;
}

} // namespace

Identity IdentityOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? IdentityFrom(info) : Identity{};
}

Identity IdentityOfDescriptor(int descriptor)
{
    struct stat info {};
    return descriptor >= 0 && ::fstat(descriptor, &info) == 0 ? IdentityFrom(info) : Identity{};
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

namespace {

// realpath(3) of `path`: "" where it is not there.
std::string Resolved(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return std::string();
    std::string resolved(real);
    std::free(real);
    return resolved;
}

} // namespace

std::string RealPathOf(const std::string& path)
{
    std::string name = FullPathOf(path);
    if (name.empty())
        return path;
    // A link that leads nowhere (yet) is followed to where the file would be made, as an open that creates it
    // follows it; as many links as the system itself follows.
    for (int links = 0;; ++links) {
        const std::string real = Resolved(name);
        if (!real.empty())
            return real;
        const std::string::size_type slash = name.find_last_of('/');
        const std::string own = name.substr(slash + 1);
        const std::string folder = Resolved(name.substr(0, slash == 0 ? 1 : slash));
        if (folder.empty())
            return name;
        const std::string inFolder = folder == "/" ? "/" + own : folder + "/" + own;
        struct stat seen {};
        if (links < 40 && ::lstat(inFolder.c_str(), &seen) == 0 && S_ISLNK(seen.st_mode)) {
            char target[PATH_MAX];
            const ssize_t length = ::readlink(inFolder.c_str(), target, sizeof target - 1);
            if (length > 0) {
                const std::string leads(target, static_cast<std::size_t>(length));
                name = FullPathOf(leads[0] == '/' ? leads : folder + "/" + leads);
                continue;
            }
        }
        // Not there: its folder's real path and its name.
        return inFolder;
    }
}

} // namespace platform
