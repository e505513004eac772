#include "platform/replacing_file.h"

namespace platform {

std::string ReplacingPathOf(const std::string& target)
{
    return target + ".~new";
}

ReplacingFile::~ReplacingFile()
{
    Abandon();
}

bool ReplacingFile::Create(const std::string& target, bool keepOpen)
{
    Abandon();
    if (target.empty())
        return false;
    const std::string temporary = ReplacingPathOf(target);
    FileOpenOptions options;
    options.access = FileAccess::ReadWrite;
    options.share = FileShare::None;
    options.disposition = FileDisposition::CreateAlways;
    file_ = File::Open(temporary, options);
    if (!file_.IsOpen())
        return false;
    target_ = target;
    temporary_ = temporary;
    appended_ = 0;
    failed_ = false;
    if (!keepOpen)
        file_.Close();
    return true;
}

bool ReplacingFile::Open(const std::string& target)
{
    return Create(target, true);
}

bool ReplacingFile::Claim(const std::string& target)
{
    return Create(target, false);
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
    written = written && RenameFileOver(temporary_, target_);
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
    temporary_.clear();
    target_.clear();
}

} // namespace platform
