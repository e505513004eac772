// Where an exporter's bytes go: a file written through a buffer, or memory for tests. A sink remembers the
// first failed write, so that a writer can go on producing and ask once at the end whether everything
// arrived. The file is written beside its target and takes the target's place only when it is whole: a
// failed, cancelled or killed export leaves the file that stood there before as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/replacing_file.h"

class ExportSink {
public:
    virtual ~ExportSink() = default;
    // Appends the bytes; after a failure further writes are dropped.
    virtual void Write(const void* bytes, std::size_t length) = 0;
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    bool Failed() const { return failed_; }

protected:
    bool failed_ = false;
};

class MemoryExportSink : public ExportSink {
public:
    void Write(const void* bytes, std::size_t length) override
    {
        if (!failed_)
            bytes_.append(static_cast<const char*>(bytes), length);
    }
    using ExportSink::Write;
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

class FileExportSink : public ExportSink {
public:
    FileExportSink() = default;
    FileExportSink(const FileExportSink&) = delete;
    FileExportSink& operator=(const FileExportSink&) = delete;
    // Removes the file being written when it was neither finished nor abandoned.
    ~FileExportSink() override = default;

    // Creates the file that will take the place of `path`, shared with no one; false when it cannot be
    // created (nothing at `path` is touched).
    bool Create(const std::string& path);
    void Write(const void* bytes, std::size_t length) override;
    using ExportSink::Write;
    // Writes what is buffered, flushes, and puts the file in the place of the path given to Create; true when
    // every byte reached it. On false the new file is gone and the earlier one is as it was.
    bool Finish();
    // Closes and removes the new file (Cancel, or a failure the writer found).
    void Abandon();
    const std::string& Path() const { return path_; }

private:
    void Drain();

    platform::ReplacingFile file_;
    std::string path_;
    std::string buffer_;
};
