// A whole file mapped read-only into memory in one view: for a reader that walks a large file front to back
// through a pointer without holding a copy of it. The file is opened for reading and shared with other
// readers; the view lives as long as the object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() { Close(); }

    // False when the file cannot be opened, or is empty, or cannot be mapped in one view (too large for the
    // address space, say): the caller reads it otherwise.
    bool Open(const std::string& path);
    void Close();
    const std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
#ifdef _WIN32
    void* file_ = nullptr;
    void* section_ = nullptr;
#endif
};

} // namespace platform
