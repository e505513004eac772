// A file written whole or not at all. Everything goes into a temporary file beside the target,
// "<target>.~new", which takes the target's place only once it is complete and flushed; until then the
// file that stood under the target's name is untouched. A failure, a Cancel or a destructor without
// Commit removes the temporary file and nothing else; a temporary file that a killed run left behind is
// replaced by the next run that writes the same target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file.h"

namespace platform {

// The name of the temporary file that is written for `target`.
std::string ReplacingPathOf(const std::string& target);

class ReplacingFile {
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    // Creates the temporary file for `target`, open for writing and shared with no one; false when it
    // cannot be created.
    bool Open(const std::string& target);
    // For a writer that opens the file by its path itself (a library): the temporary file is made empty and
    // left closed for it at TemporaryPath(); false when it cannot be made.
    bool Claim(const std::string& target);
    // The open temporary file (after Open).
    File& Handle() { return file_; }
    const File& Handle() const { return file_; }
    const std::string& Target() const { return target_; }
    const std::string& TemporaryPath() const { return temporary_; }
    bool Active() const { return !temporary_.empty(); }

    // Writes the bytes behind those appended before (after Open); false when the write fails, and from then on
    // every Append and the Commit fail too: a file with a hole in it never takes the target's place.
    bool Append(const void* data, std::size_t length);
    // The bytes appended so far.
    std::uint64_t Appended() const { return appended_; }
    bool Failed() const { return failed_; }

    // Flushes and closes the handle of the temporary file, which stays for Commit: for a writer of many
    // files that would otherwise hold a handle for each. False when the flush failed.
    bool Close();
    // Flushes and closes the temporary file and puts it in the target's place. False when any of that, or
    // an Append before, failed; the temporary file is gone then and the target is as it was.
    bool Commit();
    // Closes and removes the temporary file; the target is as it was.
    void Abandon();

private:
    bool Create(const std::string& target, bool keepOpen);

    File file_;
    std::string target_;
    std::string temporary_;
    std::uint64_t appended_ = 0;
    bool failed_ = false;
};

} // namespace platform
