#include "platform/replacing_file.h"

#include <utility>

namespace platform {

namespace {

// How many names a writer tries beside its target before it gives up: each one taken is a file of the
// user's, or one that an earlier run left when it was killed.
constexpr int NameAttempts = 1000;

std::string CandidateName(const std::string& target, int attempt)
{
    return ReplacingPathOf(target) + (attempt > 1 ? std::to_string(attempt) : std::string());
}

} // namespace

std::string ReplacingPathOf(const std::string& target)
{
    return target + ".~new";
}

ReplacingFile::~ReplacingFile()
{
    Abandon();
}

File ReplacingFile::MakeNew(const std::string& path)
{
    FileOpenOptions options;
    options.access = FileAccess::ReadWrite;
    options.share = FileShare::None;
    options.disposition = FileDisposition::CreateNew;
    return File::Open(path, options);
}

bool ReplacingFile::Refuse(WriteRefusal refusal)
{
    refusal_ = refusal;
    return false;
}

bool ReplacingFile::Create(const std::string& target, bool keepOpen, std::span<const char* const> companions)
{
    Abandon();
    refusal_ = WriteRefusal::None;
    if (target.empty())
        return Refuse(WriteRefusal::CannotMake);
    // The guard first: a refused target gets nothing made beside it.
    if (IsKeptFile(target, holder_))
        return Refuse(WriteRefusal::Kept);
    for (int attempt = 1; attempt <= NameAttempts; ++attempt) {
        const std::string temporary = CandidateName(target, attempt);
        File made = MakeNew(temporary);
        if (!made.IsOpen()) {
            // Taken: the next name. Not to be made at all (no folder, a read-only one): no name will do.
            if (NameTaken(temporary))
                continue;
            return Refuse(WriteRefusal::CannotMake);
        }
        std::vector<std::string> claimed;
        std::string refused;
        for (const char* suffix : companions) {
            const std::string companion = temporary + suffix;
            if (!MakeNew(companion).IsOpen()) {
                refused = companion;
                break;
            }
            claimed.push_back(companion);
        }
        if (!refused.empty()) {
            // Only what this call made goes again.
            made.Close();
            RemoveFile(temporary);
            for (const std::string& companion : claimed)
                RemoveFile(companion);
            if (NameTaken(refused))
                continue;
            return Refuse(WriteRefusal::CannotMake);
        }
        keptTarget_.Keep(target);
        keptTemporary_.Keep(temporary, companions);
        file_ = std::move(made);
        target_ = target;
        temporary_ = temporary;
        companions_ = std::move(claimed);
        appended_ = 0;
        failed_ = false;
        if (!keepOpen)
            file_.Close();
        return true;
    }
    return Refuse(WriteRefusal::CannotMake);
}

bool ReplacingFile::Open(const std::string& target, std::span<const char* const> companions)
{
    return Create(target, true, companions);
}

bool ReplacingFile::Claim(const std::string& target, std::span<const char* const> companions)
{
    return Create(target, false, companions);
}

bool ReplacingFile::RemoveCompanions()
{
    bool removed = true;
    for (const std::string& companion : companions_)
        removed = RemoveFile(companion) && removed;
    companions_.clear();
    return removed;
}

bool ReplacingFile::Append(const void* data, std::size_t length)
{
    if (failed_ || !file_.IsOpen() || (length > 0 && !file_.WriteAt(appended_, data, length))) {
        failed_ = true;
        return false;
    }
    appended_ += length;
    return true;
}

bool ReplacingFile::Close()
{
    const bool flushed = !file_.IsOpen() || file_.Flush();
    file_.Close();
    return flushed;
}

bool ReplacingFile::Commit()
{
    if (!Active())
        return Refuse(WriteRefusal::CannotMake);
    if (failed_) {
        Abandon();
        return Refuse(WriteRefusal::CannotMake);
    }
    // The guard again, as the target is now: kept by someone else meanwhile, or a file there that the user did
    // not agree to replace (nor is it the holder's own), and the target stays as it is. The user's word serves
    // this one write.
    const KeptFile* const own[] = {&keptTarget_, &keptTemporary_};
    const WriteRefusal refusal = kept_files_detail::KeptBeyond(target_, holder_, own) ? WriteRefusal::Kept
                                 : NameTaken(target_) && !(holder_ != nullptr && holder_->IsFile(target_)) &&
                                         !UseReplaceConsent(target_)
                                     ? WriteRefusal::NotConfirmed
                                     : WriteRefusal::None;
    if (refusal != WriteRefusal::None) {
        Abandon();
        return Refuse(refusal);
    }
    if (!file_.IsOpen()) {
        // Written by its path: open it once more to make what was written durable.
        FileOpenOptions options;
        options.access = FileAccess::ReadWrite;
        options.share = FileShare::None;
        file_ = File::Open(temporary_, options);
    }
    bool written = file_.IsOpen() && file_.Flush();
    file_.Close();
    // The companions go first: none may outlive the file they stood beside under its temporary name.
    written = written && RemoveCompanions() && RenameFileOver(temporary_, target_);
    if (!written) {
        Abandon();
        return Refuse(WriteRefusal::CannotMake);
    }
    FlushFolderOf(target_);
    temporary_.clear();
    target_.clear();
    keptTarget_.Release();
    keptTemporary_.Release();
    return true;
}

void ReplacingFile::Abandon()
{
    file_.Close();
    if (!temporary_.empty())
        RemoveFile(temporary_);
    RemoveCompanions();
    temporary_.clear();
    target_.clear();
    keptTarget_.Release();
    keptTemporary_.Release();
}

bool ReplaceFileContent(const std::string& path, const void* content, std::size_t length, std::uint32_t* systemError,
                        WriteRefusal* refusal, const KeptFile* holder)
{
    std::uint32_t ignoredError = 0;
    WriteRefusal ignoredRefusal = WriteRefusal::None;
    std::uint32_t& error = systemError != nullptr ? *systemError : ignoredError;
    WriteRefusal& reason = refusal != nullptr ? *refusal : ignoredRefusal;
    error = 0;
    reason = WriteRefusal::None;
    ReplacingFile file(holder);
    bool written = file.Open(path);
    if (written && !file.Handle().WriteAt(0, content, length)) {
        error = LastSystemError();
        file.Abandon();
        written = false;
    } else if (!written || !file.Commit()) {
        error = LastSystemError();
        written = false;
    }
    if (!written)
        reason = file.Refusal() != WriteRefusal::None ? file.Refusal() : WriteRefusal::CannotMake;
    return written;
}

} // namespace platform
