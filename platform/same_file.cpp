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

bool SameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    return SameFileAs(same_file_detail::IdentityOf(a), FoldedFullPath(a), b, FoldedFullPath(b));
}

bool SameFileAs(const same_file_detail::Identity& first, const std::string& foldedA, const std::string& b,
                const std::string& foldedB)
{
    // Only a file that exists has an identity to compare: for a name no file holds yet, `b` is not looked at.
    if (first.exists && first.known) {
        const same_file_detail::Identity second = same_file_detail::IdentityOf(b);
        if (second.exists && second.known)
            return first.volume == second.volume && first.index == second.index;
    }
    // Where a path names no file (yet), its spelling decides as Windows reads it: a name that differs only in
    // letter case is the same file there, whatever this system makes of it.
    return foldedA == foldedB;
}

} // namespace platform
