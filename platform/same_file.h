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

// The name of the file itself that `path` reaches, as a full path: every link on the way followed (a link of the
// file, of a folder, a second drive letter), so that every such way to one file gives one name. Where no file is
// there yet, the name it would be made under: a link that leads nowhere followed to where it leads, the folder's
// links followed. A hard link is a name of its own, which no other leads to. `path` made full when nothing more
// can be told.
std::string RealPathOf(const std::string& path);

// The folder, with its last separator, of the file that `path` reaches through links (RealPathOf): where the
// files that go with it are written (the pages of an HTML export, a page's pictures). Spelt as in `path` ("" when
// it names none) where that is the same folder.
std::string FolderOfFileReached(const std::string& path);

namespace same_file_detail {
// Whether a file exists at the path, and its identity when the system tells it: what stays the same for the file
// through every name and every kind of open. Natively its device and inode number. Under Windows its file number
// alone (volume 0): the volume serial number reported with it belongs to the drive through which the system names
// the file, not to the file, and under Wine that drive and its number change with the drives defined (a second
// drive letter of the file's folder takes over, and a drive the mount manager does not know answers 0 where it
// would answer the letter's code). A lock named by the number alone may also meet an unrelated file of the same
// number on another volume: it then refuses, which is the safe side.
struct Identity {
    bool exists = false;
    bool known = false;
    unsigned long long volume = 0;
    unsigned long long index = 0;
};
Identity IdentityOf(const std::string& path);
#ifdef _WIN32
// The identity of the file open under the system's `handle`, of whatever access.
Identity IdentityOfHandle(void* handle);
#else
// The identity of the file open under `descriptor`.
Identity IdentityOfDescriptor(int descriptor);
#endif
// The file at `path` is removed or another takes its name: what was found of it before holds no longer.
void ForgetIdentityOf(const std::string& path);
// Whether both identities are known and are one file's.
bool SameIdentity(const Identity& a, const Identity& b);
} // namespace same_file_detail

} // namespace platform
