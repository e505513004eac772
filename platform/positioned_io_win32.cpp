#include "platform/positioned_io_win32.h"

#include <windows.h>
#include <winternl.h>

// The system's own positioned transfer of a synchronous handle: the offset travels with the call, so one
// transfer is one call into the system instead of two (setting the position, then reading or writing).
extern "C" {
NTSTATUS NTAPI NtReadFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE routine, PVOID context, PIO_STATUS_BLOCK status,
                          PVOID buffer, ULONG length, PLARGE_INTEGER offset, PULONG key);
NTSTATUS NTAPI NtWriteFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE routine, PVOID context,
                           PIO_STATUS_BLOCK status, PVOID buffer, ULONG length, PLARGE_INTEGER offset, PULONG key);
}

namespace platform {

namespace {

// One transfer takes at most this much, so that its length fits a ULONG.
constexpr std::size_t LongestTransfer = 0x40000000u;
constexpr NTSTATUS EndOfFile = static_cast<NTSTATUS>(0xC0000011L);

ULONG Chunk(std::size_t left)
{
    return static_cast<ULONG>(left > LongestTransfer ? LongestTransfer : left);
}

LARGE_INTEGER At(std::uint64_t offset)
{
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    return position;
}

} // namespace

std::int64_t ReadAtOffset(void* file, std::uint64_t offset, void* buffer, std::size_t length)
{
    std::size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < length) {
        IO_STATUS_BLOCK status {};
        LARGE_INTEGER position = At(offset + done);
        NTSTATUS code = NtReadFile(static_cast<HANDLE>(file), nullptr, nullptr, nullptr, &status, bytes + done,
                                   Chunk(length - done), &position, nullptr);
        if (code == EndOfFile)
            break;
        if (!NT_SUCCESS(code))
            return -1;
        if (status.Information == 0)
            break;
        done += status.Information;
    }
    return static_cast<std::int64_t>(done);
}

bool WriteAtOffset(void* file, std::uint64_t offset, const void* data, std::size_t length)
{
    std::size_t done = 0;
    auto* bytes = static_cast<char*>(const_cast<void*>(data));
    while (done < length) {
        IO_STATUS_BLOCK status {};
        LARGE_INTEGER position = At(offset + done);
        NTSTATUS code = NtWriteFile(static_cast<HANDLE>(file), nullptr, nullptr, nullptr, &status, bytes + done,
                                    Chunk(length - done), &position, nullptr);
        if (!NT_SUCCESS(code) || status.Information == 0)
            return false;
        done += status.Information;
    }
    return true;
}

} // namespace platform
