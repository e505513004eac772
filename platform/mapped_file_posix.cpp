/*
 * Maps a file for reading with open, fstat and mmap, closing the descriptor once the mapping
 * stands; Close unmaps and zeroes both fields, so Open may be called again on the same object.
 */
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

namespace platform {

bool MappedFile::Open(const std::string& path)
{
    // Drops any earlier view first, so a failed Open leaves the object holding nothing.
    Close();
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status {};
    // An empty file is refused because mmap of zero bytes fails, and a size beyond size_t cannot
    // be one view.
    if (::fstat(descriptor, &status) != 0 || status.st_size <= 0 ||
        static_cast<std::uint64_t>(status.st_size) > std::numeric_limits<std::size_t>::max()) {
        ::close(descriptor);
        return false;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, descriptor, 0);
    // The mapping keeps the file as it needs it; the descriptor is no longer wanted.
    ::close(descriptor);
    if (view == MAP_FAILED)
        return false;
    ::madvise(view, size, MADV_SEQUENTIAL);
    data_ = static_cast<const std::uint8_t*>(view);
    size_ = size;
    return true;
}

void MappedFile::Close()
{
    if (data_ != nullptr)
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
}

} // namespace platform
