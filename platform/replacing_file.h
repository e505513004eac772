// A file written whole or not at all. Everything goes into a temporary file beside the target, which takes
// the target's place only once it is complete and flushed; until then the file that stood under the target's
// name is untouched. The temporary file is made new under a name that no file holds ("<target>.~new", or
// "<target>.~new2", "<target>.~new3" and so on when that one is taken): a file that is there, the user's own,
// is never opened, replaced or removed. Beside it stands a mark that the writer holds while it writes, so that
// what a killed writer left is told apart from a file of the user's and removed by the next write; the mark
// holds its signature from the moment it is there, so a file of the user's under a mark's name, empty or not,
// is never taken for one. A failure, a Cancel or a destructor without Commit removes the temporary file and
// nothing else.
//
// The file written is the one the target reaches (RealPathOf): a symbolic link of the file, or of a folder on its
// way, is followed, the temporary file and its companions are made beside the file itself, and the link stays a
// link. A link that leads to a name no file holds yet is followed there; one that leads nowhere the system can
// follow (a loop; under Windows, a link whose file is not there) is refused, and never replaced itself.
//
// Every writer passes the program's guard (platform/kept_files.h) here: a target that the program keeps open or
// works on is refused before anything is made, and a file that stands under the target's name is replaced only
// with the user's consent or by its holder. While it writes, the writer keeps its target and its temporary file,
// so that no other writer lands on either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/kept_files.h"

namespace platform {

// The first name tried for the temporary file of `target`, the one it gets while no file holds that name.
std::string ReplacingPathOf(const std::string& target);

// Removes what writers of `target` that were killed left beside it: beside the file it reaches through links,
// where they write, and beside the name itself. Each temporary file whose mark is there, is this program's and is
// held by no writer goes, with the companions the mark names. Every write does this before it makes its own, and
// so does the opening of a database, through whichever name. A file of the user's under such a name has no mark
// and stays. A companion of the target's that such a writer had set aside for its replace (Commit) goes back
// beside the target when the writer's new file never took the target's place.
void RemoveLeftoversOf(const std::string& target);

namespace replacing_file_detail {
// The mark beside a temporary file while it is written: a file of this name suffix, made new with its content,
// held unshared by the writer, whose first line is the signature and whose further lines are the suffixes of
// the companions; a line of SetAsidePrefix and a suffix says that the target's companion of that suffix
// stands set aside under the temporary file's name followed by it while the new file takes the target's place.
inline constexpr char MarkSuffix[] = "-writing";
inline constexpr char MarkSignature[] = "Vestrada writes the file beside this one";
inline constexpr char SetAsidePrefix = '>';
} // namespace replacing_file_detail

class ReplacingFile {
public:
    ReplacingFile() = default;
    // A writer of `holder`'s own work (none when null): the file `holder` keeps may be replaced without the
    // user's consent. The holder outlives the writer.
    explicit ReplacingFile(const KeptFile* holder) : holder_(holder) {}
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    // Creates the temporary file for `target`, open for writing and shared with no one; false when the guard
    // refuses the target (a kept file) or the file cannot be created (Refusal tells which). Whether a file
    // that stands at the target may be replaced is asked at Commit: a writer of many files asks the user once,
    // after it has written them all. `companions` are the suffixes of files that the writer, or a library that later
    // opens the file, keeps beside it (a database's journal): the names of the temporary file followed by
    // each are claimed the same way, made new and empty, and are removed with the temporary file, so that
    // nothing ever opens or removes a file that stood under one of them.
    bool Open(const std::string& target, std::span<const char* const> companions = {});
    // For a writer that opens the file by its path itself (a library): the temporary file is made empty and
    // left closed for it at TemporaryPath(); false when it cannot be made. `companions` as for Open.
    bool Claim(const std::string& target, std::span<const char* const> companions = {});
    // The open temporary file (after Open).
    File& Handle() { return file_; }
    const File& Handle() const { return file_; }
    const std::string& Target() const { return target_; }
    const std::string& TemporaryPath() const { return temporary_; }
    bool Active() const { return !temporary_.empty(); }
    // Why the last Open, Claim or Commit failed (None after one that did not).
    WriteRefusal Refusal() const { return refusal_; }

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
    // an Append before, failed, or when the guard refuses the target now (a file the user did not agree to
    // replace came meanwhile); the temporary file is gone then and the target is as it was. Uses up the
    // user's consent to replace the target. `replaced` are the suffixes of companions of the file at the target
    // that go with it (a database's journal, which must never meet the new file), each one of the
    // companions claimed at Open or Claim: they are set aside under the claimed names just before the new file
    // takes the target's place, removed once it has, and put back when it fails, so that they go only with the
    // file they belong to.
    bool Commit(std::span<const char* const> replaced = {});
    // Closes and removes the temporary file; the target is as it was.
    void Abandon();

private:
    bool Create(const std::string& target, bool keepOpen, std::span<const char* const> companions);
    // Makes the file at `path` new, as no file holds its name; Closed when it is taken or cannot be made.
    static File MakeNew(const std::string& path);
    // Removes the companion files; false when one could not be removed (it is still named then).
    bool RemoveCompanions();
    // Lets go of the mark and removes it.
    void RemoveMark();
    // Lets go of everything, removing nothing.
    void Leave();

    // Answers false with `refusal` as the reason.
    bool Refuse(WriteRefusal refusal);

    const KeptFile* holder_ = nullptr;
    same_file_detail::Identity targetIdentity_; // the target as Open or Claim found it
    KeptFile keptTarget_;    // the target, while it is written
    KeptFile keptTemporary_; // the temporary file with its companions
    WriteRefusal refusal_ = WriteRefusal::None;
    File file_;
    File mark_;
    std::size_t markLength_ = 0;
    std::string target_;
    std::string real_; // the file the target reaches (RealPathOf), which the new file replaces
    std::string temporary_;
    std::vector<std::string> companions_; // the companion files claimed beside the temporary file
    std::uint64_t appended_ = 0;
    bool failed_ = false;
};

// Puts `content` in the file at `path` so that a failing disk leaves the old file whole: the content is written
// to a new file beside it, every write checked and flushed, and that file then takes the old one's place, as
// ReplacingFile does for `holder` (or for nobody). False on any failure, with the guard's reason in `refusal`
// and the system's error code in `systemError`; no passing file is left behind.
bool ReplaceFileContent(const std::string& path, const void* content, std::size_t length,
                        std::uint32_t* systemError = nullptr, WriteRefusal* refusal = nullptr,
                        const KeptFile* holder = nullptr);

} // namespace platform
