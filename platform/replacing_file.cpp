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

bool ReplacingFile::Create(const std::string& target, bool keepOpen, std::span<const char* const> companions)
{
    Abandon();
    if (target.empty())
        return false;
    for (int attempt = 1; attempt <= NameAttempts; ++attempt) {
        const std::string temporary = CandidateName(target, attempt);
        File made = MakeNew(temporary);
        if (!made.IsOpen()) {
            // Taken: the next name. Not to be made at all (no folder, a read-only one): no name will do.
            if (NameTaken(temporary))
                continue;
            return false;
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
            return false;
        }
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
    return false;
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
        return false;
    if (failed_) {
        Abandon();
        return false;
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
        return false;
    }
    FlushFolderOf(target_);
    temporary_.clear();
    target_.clear();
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
}

} // namespace platform
