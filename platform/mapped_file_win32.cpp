/*
 * Maps a file for reading through a file handle, a section object and a view of it, each stored in
 * a field as soon as it is made so that Close, which releases the view, then the section, then the
 * handle and resets every field, undoes whatever a failed Open had reached.
 */
#include "platform/mapped_file.h"

#include <windows.h>

#include <limits>

namespace platform {

bool MappedFile::Open(const std::string& path)
{
    Close();
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // Stored before the size check so that each later failure's Close also closes the handle.
    file_ = file;
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0 ||
        static_cast<std::uint64_t>(size.QuadPart) > std::numeric_limits<std::size_t>::max()) {
        Close();
        return false;
    }
    // Sizes of zero make the section as large as the file is now.
    section_ = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (section_ == nullptr) {
        Close();
        return false;
    }
    // A view of the whole file: in a 32-bit process one that large may find no room, and the caller then
    // reads the file otherwise.
    const void* view = MapViewOfFile(static_cast<HANDLE>(section_), FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) {
        Close();
        return false;
    }
    data_ = static_cast<const std::uint8_t*>(view);
    size_ = static_cast<std::size_t>(size.QuadPart);
    return true;
}

void MappedFile::Close()
{
    if (data_ != nullptr)
        UnmapViewOfFile(data_);
    if (section_ != nullptr)
        CloseHandle(static_cast<HANDLE>(section_));
    if (file_ != nullptr)
        CloseHandle(static_cast<HANDLE>(file_));
    data_ = nullptr;
    size_ = 0;
    section_ = nullptr;
    file_ = nullptr;
}

} // namespace platform
