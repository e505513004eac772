// The files the program keeps open or works on, and the user's word that a file may be replaced: the one check
// that everything which makes or replaces a file runs before it makes anything (ReplacingFile, and through it
// every file and database the program writes).
//
// Whoever holds a file open or works on it keeps it registered with a KeptFile for as long as it does: an open
// database with its journal and locks, a timeline or report type being edited, the file being imported, a file
// being written. No writer makes or replaces a kept file, nor a companion of one, except the holder of that very
// file saving its own work over it.
//
// A file that stands where a writer is to put its own is replaced only when the user named it and said yes, or
// by its holder. The yes belongs to the command that asked (a ReplaceConsent it holds): it serves one write of
// that file while the command runs, and whatever was not used goes with the command, however it ended.
// Each process has a registry of its own: a library that links this layer for itself keeps its own, which the
// program's writers never consult. A database that another process (another copy of the program) holds open
// is kept all the same, through every name of the file, with every companion named after each: its lock
// (platform/file_lock.h) tells.
#pragma once

#include <span>
#include <string>

#include "platform/same_file.h"

namespace platform {

// Why a writer may not make or replace its target.
enum class WriteRefusal {
    None,
    Kept,         // a file the program keeps open or works on, or a companion of one
    NotConfirmed, // a file stands there that the user did not agree to replace
    CannotMake,   // the file cannot be made or put in place (no folder, a read-only one, a full disk)
};

class KeptFile {
public:
    KeptFile() = default;
    // Keeps the file at `path` and the files named by it followed by each of `companions` (a journal, a lock),
    // beside the name given and beside the file it reaches through links, where a library that follows them makes
    // its companions.
    explicit KeptFile(const std::string& path, std::span<const char* const> companions = {});
    // A second holder of the same file: registered for as long as the copy lives.
    KeptFile(const KeptFile& other);
    KeptFile& operator=(const KeptFile& other);
    KeptFile(KeptFile&& other) noexcept;
    KeptFile& operator=(KeptFile&& other) noexcept;
    ~KeptFile();

    // Keeps `path` instead of what was kept before.
    void Keep(const std::string& path, std::span<const char* const> companions = {});
    void Release();
    bool Keeps() const { return id_ != 0; }
    // Whether `path` is the file kept here (not a companion).
    bool IsFile(const std::string& path) const;
    // The full path of the file kept ("" when none).
    std::string Path() const;

private:
    friend class KeptFileRegistry;
    unsigned id_ = 0;
};

// Whether `target` is a kept file or a companion of one. What `holder` keeps does not count, nor another
// holder's registration of the very file `holder` keeps (two windows of one timeline).
bool IsKeptFile(const std::string& target, const KeptFile* holder = nullptr);

// Whether `target` is kept (IsKeptFile) because a handle of another process (another copy of the program) holds
// it open, or the database whose companion's name it has, rather than because this program keeps it: a
// refusal then says that the file is open in another program.
bool KeptByAnotherProgram(const std::string& target, const KeptFile* holder = nullptr);

// The check before a writer makes anything for `target`, writing for `holder` (or for nobody): Kept as above;
// NotConfirmed when something stands under the name that the user did not agree to replace and that is not
// `holder`'s own file; None when the writer may go on.
WriteRefusal CheckWriteTarget(const std::string& target, const KeptFile* holder = nullptr);

// The user's yes to replacing files that stand where one command writes: held by that command (a local of its
// handler, a member of its wizard) for as long as it runs. A write over a file it covers uses that yes up;
// what is left is withdrawn when the command turns to another file or ends, so that no later command, and no
// write of another file, ever finds it.
class ReplaceConsent {
public:
    ReplaceConsent() = default;
    // The user's yes to replacing the file at `path`.
    explicit ReplaceConsent(const std::string& path);
    // A copy holds no yes: the yes belongs to the one command that asked (a copy of a command's block, made
    // for a part of its work, never carries it further).
    ReplaceConsent(const ReplaceConsent&) {}
    ReplaceConsent& operator=(const ReplaceConsent& other);
    ReplaceConsent(ReplaceConsent&& other) noexcept;
    ReplaceConsent& operator=(ReplaceConsent&& other) noexcept;
    ~ReplaceConsent();

    // The user said yes to replacing the file at `path` as well.
    void Give(const std::string& path);
    // Whether the user said yes for the file at `path` and no write has used it yet.
    bool Covers(const std::string& path) const;
    // Takes back every yes that no write has used.
    void Withdraw();

private:
    unsigned id_ = 0; // the command's consents in the registry; 0 until the first yes
};

// Whether some command holds the user's yes to replacing the file at `path` that no write has used yet.
bool ReplaceConsented(const std::string& path);

namespace kept_files_detail {
// The one check of every write, before the writer makes anything (CheckWriteTarget) and as it puts the file in
// place: CheckWriteTarget's answer for `target`, also passing over the registrations of `own` (a writer's own
// registrations of its target and its temporary file). With `useConsent`, a yes that lets the file there be
// replaced is used up by the answer None. `identity` and `real`, when given, are what the writer found of its
// target (same_file.h: its identity and RealPathOf), which is then not looked at again.
WriteRefusal CheckTarget(const std::string& target, const KeptFile* holder, std::span<const KeptFile* const> own,
                         bool useConsent, const same_file_detail::Identity* identity = nullptr,
                         const std::string* real = nullptr);
// A writer put a new file in place under the real path `path`: a kept file of that name, or one that reaches it
// through links, is the new one from now on.
void FilePutInPlace(const std::string& path);
} // namespace kept_files_detail

} // namespace platform
