// Reads and writes at a given offset of a file handle opened for synchronous I/O, shared by the file services
// of the Windows build. The offset is handed to the system's own transfer call with no event, routine or
// completion context: an OVERLAPPED structure would do the same, but Wine reports every transfer that names
// one to its server as a completion, a round trip to another process for each read and write; setting the
// position first costs a second call. The handle's position moves past what was transferred, so it is not
// for a handle that two threads use at once. `file` is the system's handle, kept as the services keep it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The bytes read (short only at the end of the file), or -1.
std::int64_t ReadAtOffset(void* file, std::uint64_t offset, void* buffer, std::size_t length);
// Writes all `length` bytes; false on any failure.
bool WriteAtOffset(void* file, std::uint64_t offset, const void* data, std::size_t length);

} // namespace platform
