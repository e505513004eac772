#include "platform/same_file.h"

#include "platform/codepage.h"
#include "platform/file.h"

namespace platform {

std::string FoldedFullPath(const std::string& path)
{
    std::string folded = FullPathOf(path);
    if (folded.empty())
        folded = path;
    for (char& c : folded)
        c = c == '/' ? '\\' : static_cast<char>(UpperCaseCp1252(static_cast<unsigned char>(c)));
    return folded;
}

namespace same_file_detail {

bool SameIdentity(const Identity& a, const Identity& b)
{
    return a.exists && a.known && b.exists && b.known && a.volume == b.volume && a.index == b.index;
}

} // namespace same_file_detail

bool SameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    // Only a file that exists has an identity to compare: for a name no file holds yet, `b` is not looked at.
    const same_file_detail::Identity first = same_file_detail::IdentityOf(a);
    if (first.exists && first.known) {
        const same_file_detail::Identity second = same_file_detail::IdentityOf(b);
        if (second.exists && second.known)
            return same_file_detail::SameIdentity(first, second);
    }
    // Where a path names no file (yet), its spelling decides as Windows reads it: a name that differs only in
    // letter case is the same file there, whatever this system makes of it.
    return FoldedFullPath(a) == FoldedFullPath(b);
}

std::string FolderOfFileReached(const std::string& path)
{
    const std::string given = path.substr(0, path.find_last_of("\\/") + 1);
    const std::string real = RealPathOf(path);
    const std::string reached = real.substr(0, real.find_last_of("\\/") + 1);
    return reached.empty() || SameFile(given.empty() ? std::string(".") : given, reached) ? given : reached;
}

} // namespace platform
