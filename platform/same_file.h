// Whether two paths name one file. A file is known by its identity, not by the spelling of its path: letter
// case, either slash, "." and "..", and links all reach the same file. Where a path names no file yet, the
// full paths are compared as Windows reads them (case and slashes alike, "." and ".." resolved).
#pragma once

#include <string>

namespace platform {

// True when `a` and `b` name the same file (or, when neither exists, the same place for one).
bool SameFile(const std::string& a, const std::string& b);

// `path` as a full path: made absolute against the current folder, "." and ".." resolved, every separator
// the system's own. "" when that cannot be told.
std::string FullPathOf(const std::string& path);

// The full path folded for comparison: letters in upper case (Windows-1252), every separator a backslash.
std::string FoldedFullPath(const std::string& path);

namespace same_file_detail {
// Whether a file exists at the path, and its identity (volume and file number) when the system tells it.
struct Identity {
    bool exists = false;
    bool known = false;
    unsigned long long volume = 0;
    unsigned long long index = 0;
};
Identity IdentityOf(const std::string& path);
// The file at `path` is removed or another takes its name: what was found of it before holds no longer.
void ForgetIdentityOf(const std::string& path);
// Whether both identities are known and are one file's.
bool SameIdentity(const Identity& a, const Identity& b);
} // namespace same_file_detail

} // namespace platform
