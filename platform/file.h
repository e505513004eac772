// Files: create, open with share modes and retries, positioned read and write, flush, truncate, remove and
// rename-over. Every call reports failure by its answer; nothing throws. Paths are Windows-1252 texts.
//
// A small fault seam lets tests make the mutating operations (write, flush, truncate, remove, rename) fail or
// end the process after a chosen number of them, to prove that callers survive a failing disk or a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/same_file.h"

namespace platform {

enum class FileAccess {
    Read,
    ReadWrite,
};

// Who else may open the file while this handle is open. The native build keeps to it between handles that
// use this service (advisory locks); Windows enforces it for every process.
enum class FileShare {
    None,
    Read,
};

enum class FileDisposition {
    OpenExisting,
    CreateAlways, // replaces an existing file
    CreateNew,    // fails when the file exists: a name claimed by this open alone
    OpenAlways,   // opens the file that is there, as it is, or makes it new
};

struct FileOpenOptions {
    FileAccess access = FileAccess::Read;
    FileShare share = FileShare::None;
    FileDisposition disposition = FileDisposition::OpenExisting;
    int retries = 0;        // further attempts after a failed open
    int retryDelayMs = 500; // pause before each further attempt
    // Serve reads from a read-only mapping of the file instead of a system call each: for a caller that
    // reads many scattered blocks. The mapping never outlives the handle, follows the file as it grows and is
    // dropped before every truncation and every write past its end, so a read always sees what the file holds.
    bool mapReads = false;
    // With mapReads: how many reads go to the system before the file is first mapped. Mapping a large file
    // and taking the mapping down again costs the system more than a few dozen reads do, so a handle that
    // reads little (a short transaction) is better served without.
    int readsBeforeMapping = 0;
};

// What File::RemoveThroughName did.
enum class NamedRemoval {
    Removed,       // the file is gone from the name, and the handle closed
    NameElsewhere, // the name reaches another file or none: nothing was removed, and the handle stays open
    Failed,        // the name reaches the file, but it could not be removed: the file stays (its handle may be
                   // closed: Windows removes no file that a handle holds open unshared, so it is closed first)
};

class File {
public:
    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // An open file, or a closed one when the file cannot be opened (after the retries).
    static File Open(const std::string& path, const FileOpenOptions& options);
    // A new file at `path` holding the `length` bytes of `content`, open for reading and writing and shared as
    // `share` says: its name appears only with the whole content under it, so that a process ended part-way
    // leaves nothing under the name, never an empty or a cut file that could be taken for a file of the user's.
    // Closed when a file holds the name or the file cannot be made. The writing is one mutating operation.
    static File CreateNewHolding(const std::string& path, const void* content, std::size_t length, FileShare share);

    bool IsOpen() const;
    void Close();

    // Reads up to `length` bytes at `offset`; the number read (short only at the end of the file), or -1.
    std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t length);
    // For a handle opened for reading only: the `length` bytes at `offset` in place, in a private
    // copy-on-write view of the file. Changes made through the pointer stay in this process and never
    // reach the file; the pointer stays valid until the handle is closed. Null when the range lies past the
    // end of the file or the file cannot be mapped (then every later call answers null at once too).
    std::uint8_t* PrivateView(std::uint64_t offset, std::size_t length);
    // Lets the pages of a view that were only read leave the process's memory; touched again, they are read
    // from the file anew. `start` lies on a page boundary.
    static void DropViewPages(const std::uint8_t* start, std::size_t length);
    // For a handle with mapped reads: the `length` bytes at `offset` in place, in the read-only mapping that
    // serves its reads, never to be written through; it shows what later writes put there. The pointer stays
    // valid until the handle's next truncation or write past MappedBytes(), or its close. Null when the range
    // lies past the end of the file or cannot be mapped.
    const std::uint8_t* ReadView(std::uint64_t offset, std::size_t length);
    // How many bytes from the start the present mapping covers (0 when none).
    std::uint64_t MappedBytes() const { return mapping_.viewSize; }
    // Writes all `length` bytes at `offset`; false on any failure.
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t length);
    // Forces written data to the disk.
    bool Flush();
    // Whether `path` still names this open file: not removed, renamed or replaced meanwhile, nor its folder moved
    // (Windows refuses all of it while the file is open, but under Wine the host can move a folder of open
    // files). The name is looked at afresh. True where the system tells no identity to compare.
    bool StillAt(const std::string& path) const;
    // Whether the open file still has its name `path`, as far as can be told without opening the name: natively
    // StillAt; under Windows, where telling a name's file means opening it, that the file still has a name (one
    // the host of Wine removed has none left): enough for a file of this process's own that nobody renames while
    // it is open, as Windows refuses for a file held without FILE_SHARE_DELETE.
    bool StillNamed(const std::string& path) const;
    // Removes the open file through the name `path`, only while that name still reaches this very file: a file
    // that has come under the name meanwhile is never touched. One mutating operation.
    NamedRemoval RemoveThroughName(const std::string& path);
    bool Truncate(std::uint64_t length);
    // The file's length in bytes, or -1.
    std::int64_t Size();
    // How many names (hard links) the file has; 0 when that cannot be told.
    std::uint32_t Links() const;
    // Whether the system tells that the open file has no name left: removed, or its folder moved to another file
    // system (which copies the files and removes them), so that whatever is written through the handle goes with
    // it. Asked of the handle, never by a name; false where it cannot be told.
    bool HasNoName() const;
    // The open file's identity (same_file.h), whatever name it was opened by; not known when it cannot be told.
    same_file_detail::Identity Identity() const;
#ifdef _WIN32
    // The system's handle of the open file, for a library that writes into a file its caller opened.
    void* NativeHandle() const { return handle_; }
#endif

private:
    std::int64_t ReadFromSystem(std::uint64_t offset, void* buffer, std::size_t length);
    // Where the `length` bytes at `offset` lie in a mapping of the file: read-only and shared with the file,
    // or privately copy-on-write. Maps (or maps again, over the file as it now is) as needed, but never drops
    // a mapping that has lent out pointers. Null when the range lies past the end of the file or cannot be
    // mapped, so that the caller reads it the ordinary way.
    std::uint8_t* MappedAt(std::uint64_t offset, std::size_t length, bool copyOnWrite);
    // Where the range lies in the mapping as it is, when that is of the kind asked for and covers it; else null.
    std::uint8_t* MappedRange(std::uint64_t offset, std::size_t length, bool copyOnWrite);
    bool Covers(std::uint64_t offset, std::size_t length, bool copyOnWrite) const
    {
        return mapping_.viewSize > 0 && mapping_.viewIsPrivate == copyOnWrite && offset <= mapping_.viewSize &&
               length <= mapping_.viewSize - offset;
    }
    // Maps the first `size` bytes of the file anew, of the given kind, or answers false.
    bool MapFile(std::uint64_t size, bool copyOnWrite);
#ifndef _WIN32
    // Lets the shared mapping cover the file's first `length` bytes, where the address space it took has room
    // for them; false when it has not (or there is none).
    bool FollowGrowth(std::uint64_t length);
#endif
    void Unmap();
    void TakeFrom(File& other) noexcept;

#ifdef _WIN32
    // A 32-bit process has 2 GB of address space for everything: the file is mapped in views of a bounded
    // size, each made when first read, so that only the parts of the file in use take address space.
    // Together the views reach as far as the largest database file (32767 blocks of 8 KB); past them a file
    // is read the ordinary way.
    static constexpr std::uint64_t WindowBytes = std::uint64_t {8} << 20;
    static constexpr int MaxWindows = 32;
#endif
    struct Mapping {
        bool mapReads = false;
        bool readOnlyHandle = false;
        bool privateRefused = false; // the file could not be mapped privately: never try again
        bool sharedRefused = false;  // nor shared
        bool viewIsPrivate = false;
        bool lent = false;           // pointers into the mapping are out: it must stay as it is
        int readsBeforeMapping = 0;  // reads still to go to the system before the first mapping
        std::uint64_t viewSize = 0;  // the bytes of the file the mapping covers
#ifdef _WIN32
        void* section = nullptr; // the file-mapping object
        std::uint8_t* windows[MaxWindows] = {};
#else
        std::uint8_t* view = nullptr;
        // The address space the view takes: for a shared one, room beyond the file's end into which the file
        // grows without being mapped again (the pages a mapping holds stay mapped as it grows).
        std::uint64_t reserved = 0;
#endif
    };
    Mapping mapping_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int descriptor_ = -1;
#endif
};

bool FileExists(const std::string& path);
// How many names (hard links) the file at `path` has; 0 when it is not there or that cannot be told.
std::uint32_t LinksOf(const std::string& path);
// Whether anything stands under the name: a file, a folder, or a link (also one that leads nowhere).
bool NameTaken(const std::string& path);
// Whether `path` is a symbolic link that leads nowhere the system can follow to a place of its own: a loop of
// links natively (one that leads to a name no file holds yet is followed there); under Windows a link whose file
// is not there, which the system names by no final name. Wine shows such a link of the host's to no call that
// looks at a name, and only a file made new under the name meets it: it is asked so, and nothing is left there.
bool LinkLeadingNowhere(const std::string& path);
// When the file was last written, in seconds since 1 January 1970 (UTC), with the identity of the file whose time
// it is, both told by one open of it: the time is that file's even where another comes under the name meanwhile.
// Asks no access that an open elsewhere could refuse. False when that cannot be told.
bool FileLastWriteTime(const std::string& path, std::int64_t& secondsSince1970, same_file_detail::Identity& identity);
// The names of the files, folders and links in the folder of `pathPrefix` whose names begin with its last
// component (letter case aside where the system sets it aside, as Windows does): one look at the folder for a
// question that would otherwise be asked of many names, each a look at the whole folder where names are
// compared without case. Empty when the folder cannot be read.
std::vector<std::string> NamesBeginningWith(const std::string& pathPrefix);
// Deletes the file; true when it is gone (also when it never existed).
bool RemoveFile(const std::string& path);
// Renames `from` to `to`, replacing `to` when it exists.
bool RenameFileOver(const std::string& from, const std::string& to);
// Makes the creation or removal of files in the folder of `path` durable (a no-op where the system does it).
bool FlushFolderOf(const std::string& path);
// The process's current directory ("" when it cannot be told).
std::string CurrentDirectory();
// The code the system gave the calling thread for its last failed call (GetLastError; errno natively), to
// tell the user why a file could not be written. Read it at once: any later call may change it.
std::uint32_t LastSystemError();

// The test seam. A mutating operation is a WriteAt, Flush, Truncate, RemoveFile or RenameFileOver call.
enum class FileFaultMode {
    Off,
    FailFromNth, // the n-th mutating operation and every later one fail
    FailOnlyNth, // only the n-th mutating operation fails
    ExitAtNth,   // the process ends at once (as if killed) when the n-th would run
    CallAtNth,   // a call of the test's runs just before the n-th, which then runs (another program acting on the
                 // files at that very instant)
};
// Counts mutating operations from 1 anew and arms the fault for the n-th; `call` is CallAtNth's.
void SetFileFault(FileFaultMode mode, int n, void (*call)(void* context) = nullptr, void* context = nullptr);
// Opens of the file at `path` for writing fail from now on, as on read-only media; "" ends it.
void RefuseWritingTo(const std::string& path);
// Mutating operations attempted since the last SetFileFault.
int MutatingFileOperations();

namespace file_detail {
// Counts one mutating operation; false when the armed fault says it fails (it may also end the process).
bool MutatingOperationMayRun();
#ifndef _WIN32
// File::CreateNewHolding's making, with the flock `lock` (LOCK_EX or LOCK_SH) taken before the name appears
// and without the count of the fault seam: the descriptor, or -1 with errno EEXIST when a file holds the name.
int CreateNewHolding(const std::string& path, const void* content, std::size_t length, int lock);
#endif
// False when the file at `path` may not be opened for writing (RefuseWritingTo).
bool MayOpenForWriting(const std::string& path);
} // namespace file_detail

} // namespace platform
