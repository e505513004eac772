/*
 * Buffers the export's bytes and appends them to the file in blocks of 256 KiB, ending in a commit
 * or an abandon of the file.
 */
#include "exchange/export_sink.h"

namespace {

constexpr std::size_t BufferSize = 256 * 1024;

} // namespace

bool FileExportSink::Create(const std::string& path)
{
    if (!file_.Open(path))
        return false;
    path_ = path;
    failed_ = false;
    buffer_.clear();
    buffer_.reserve(BufferSize);
    return true;
}

void FileExportSink::Write(const void* bytes, std::size_t length)
{
    // After one failed append, further writes are dropped, and Finish then abandons the file.
    if (failed_ || !file_.Active())
        return;
    buffer_.append(static_cast<const char*>(bytes), length);
    if (buffer_.size() >= BufferSize)
        Drain();
}

void FileExportSink::Drain()
{
    if (buffer_.empty() || failed_)
        return;
    if (!file_.Append(buffer_.data(), buffer_.size()))
        failed_ = true;
    buffer_.clear();
}

bool FileExportSink::Finish()
{
    if (!file_.Active())
        return false;
    // The bytes still buffered are appended before deciding whether to commit.
    Drain();
    if (failed_) {
        file_.Abandon();
        return false;
    }
    if (!file_.Commit()) {
        failed_ = true;
        return false;
    }
    return true;
}

void FileExportSink::Abandon()
{
    file_.Abandon();
    buffer_.clear();
}
