// The files the program keeps open or works on, and the user's word that a file may be replaced: the one check
// that everything which makes or replaces a file runs before it makes anything (ReplacingFile, and through it
// every file and database the program writes).
//
// Whoever holds a file open or works on it keeps it registered with a KeptFile for as long as it does: an open
// database with its journal and locks, a timeline or report type being edited, the file being imported, a file
// being written. No writer makes or replaces a kept file, nor a companion of one, except the holder of that very
// file saving its own work over it.
//
// A file that stands where a writer is to put its own is replaced only when the user named it and said yes
// (ConsentToReplace, which the program's replace question gives), or by its holder; each yes serves one write.
// Each process has a registry of its own: a library that links this layer for itself keeps its own, which the
// program's writers never consult. A database that another process (another copy of the program) holds open
// is kept all the same, with every companion named after it: its lock (platform/file_lock.h) tells.
#pragma once

#include <span>
#include <string>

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
    // Keeps the file at `path` and the files named by it followed by each of `companions` (a journal, a lock).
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

// The check before a writer makes anything for `target`, writing for `holder` (or for nobody): Kept as above;
// NotConfirmed when something stands under the name that the user did not agree to replace and that is not
// `holder`'s own file; None when the writer may go on.
WriteRefusal CheckWriteTarget(const std::string& target, const KeptFile* holder = nullptr);

// The user named `path` and said yes to replacing the file there: the next write over it may replace it.
void ConsentToReplace(const std::string& path);
// Whether the user agreed to replace the file at `path` and no write has used that yet.
bool ReplaceConsented(const std::string& path);
// Uses the consent for `path` up; true when there was one.
bool UseReplaceConsent(const std::string& path);
// Forgets every consent not used (the command that asked ended without writing).
void ForgetReplaceConsents();

namespace kept_files_detail {
// IsKeptFile that also passes over the registrations of `own` (a writer's own registrations of its target and
// its temporary file).
bool KeptBeyond(const std::string& target, const KeptFile* holder, std::span<const KeptFile* const> own);
} // namespace kept_files_detail

} // namespace platform
