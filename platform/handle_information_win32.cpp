/*
 * Answers three questions about an open handle by asking the kernel through
 * NtQueryInformationFile, with each result read into a local struct through the shared Query
 * template. FileIndexOfHandle and LinksOfHandle fall back to GetFileInformationByHandle when that
 * query fails. HandleHasNoName has no fallback, so a failed query reads as false.
 */
#include "platform/handle_information_win32.h"

#include <windows.h>
#include <winternl.h>

namespace platform {

namespace {

// The two answers of NtQueryInformationFile used here, as the kernel lays them out.
constexpr int FileStandardInformationClass = 5;
constexpr int FileInternalInformationClass = 6;

// The kernel fills these fields by position, so their order and types must not change.
struct StandardInformation {
    LARGE_INTEGER allocationSize;
    LARGE_INTEGER endOfFile;
    ULONG numberOfLinks;
    BOOLEAN deletePending;
    BOOLEAN directory;
};

struct InternalInformation {
    LARGE_INTEGER indexNumber;
};

template <typename Information> bool Query(void* file, int informationClass, Information& information)
{
    IO_STATUS_BLOCK status {};
    // A non-negative NTSTATUS counts as success; warnings pass too.
    return NtQueryInformationFile(static_cast<HANDLE>(file), &status, &information, sizeof information,
                                  static_cast<FILE_INFORMATION_CLASS>(informationClass)) >= 0;
}

} // namespace

bool FileIndexOfHandle(void* file, std::uint64_t& index)
{
    InternalInformation information {};
    if (file != nullptr && Query(file, FileInternalInformationClass, information)) {
        index = static_cast<std::uint64_t>(information.indexNumber.QuadPart);
        return true;
    }
    BY_HANDLE_FILE_INFORMATION whole;
    if (file == nullptr || !GetFileInformationByHandle(static_cast<HANDLE>(file), &whole))
        return false;
    // The two halves join into one number: high 1 and low 2 give 0x100000002.
    index = (static_cast<std::uint64_t>(whole.nFileIndexHigh) << 32) | whole.nFileIndexLow;
    return true;
}

std::uint32_t LinksOfHandle(void* file)
{
    StandardInformation information {};
    if (file != nullptr && Query(file, FileStandardInformationClass, information))
        return information.numberOfLinks;
    BY_HANDLE_FILE_INFORMATION whole;
    return file != nullptr && GetFileInformationByHandle(static_cast<HANDLE>(file), &whole) ? whole.nNumberOfLinks
                                                                                           : 0;
}

bool HandleHasNoName(void* file)
{
    StandardInformation information {};
    // A delete-pending file counts as already nameless, though its link count is still above zero.
    return file != nullptr && Query(file, FileStandardInformationClass, information) &&
           (information.numberOfLinks == 0 || information.deletePending);
}

} // namespace platform
