// What the system tells of a file open under a handle, asked of the kernel directly: its file number and its
// number of names. GetFileInformationByHandle tells both too, but asks the volume as well, which under Wine costs
// a millisecond or more a call: the engine asks at every transaction it starts. `file` is the system's handle, of
// any access.
#pragma once

#include <cstdint>

namespace platform {

// The file's number on its volume (GetFileInformationByHandle's index); false when it cannot be told.
bool FileIndexOfHandle(void* file, std::uint64_t& index);
// The file's number of names (hard links); 0 when it cannot be told.
std::uint32_t LinksOfHandle(void* file);
// Whether the system tells that the file has no name left: none (the host of Wine removed it, or moved its folder
// to another file system, which copies the files and removes them), or marked to go when its last handle closes.
// False where that cannot be told.
bool HandleHasNoName(void* file);

} // namespace platform
