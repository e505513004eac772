// The file functions of Wexmor20: creating a file for writing, opening one for reading, releasing, and the
// reading progress. The reader holds a window of the file followed by one zero byte, which ends every scan.
#include <cstdlib>
#include <cstring>
#include <new>

#include "src/file.h"
#include "wexmor.h"

#if defined(_WIN32)
#include <share.h>
#endif

using namespace wexmor;

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
const char kRootStart[] = "<wexmor xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xsi:noNamespaceSchemaLocation=\"wexmor20.xsd\">";

// Opened without sharing: no other writer or reader may touch the file while we hold it.
std::FILE* OpenExclusive(const char* path, const char* mode)
{
#if defined(_WIN32)
    return _fsopen(path, mode, _SH_DENYRW);
#else
    return std::fopen(path, mode);
#endif
}

// The size of an open file in 64 bits (a long holds 32 on Windows); -1 when it cannot be told.
long long FileSize(std::FILE* stream)
{
#if defined(_WIN32)
    if (_fseeki64(stream, 0, SEEK_END) != 0)
        return -1;
    const long long size = _ftelli64(stream);
    return _fseeki64(stream, 0, SEEK_SET) == 0 ? size : -1;
#else
    if (fseeko(stream, 0, SEEK_END) != 0)
        return -1;
    const long long size = ftello(stream);
    return fseeko(stream, 0, SEEK_SET) == 0 ? size : -1;
#endif
}

bool AttributeEquals(WexmorFile& file, const char* name, const char* expected, bool required)
{
    char value[kAttributeSize];
    switch (ReadAttribute(file, value, name)) {
    case kRead:
        return std::strcmp(value, expected) == 0;
    case kAbsent:
        return !required;
    default:
        return false;
    }
}

// 0, or the opening error of a wrong declaration or a missing root element.
int CheckProlog(WexmorFile& file)
{
    if (!MatchLiteral(file, "<?xml", true) || !AttributeEquals(file, "version", "1.0", true) ||
        !AttributeEquals(file, "encoding", "ISO-8859-1", false) || !AttributeEquals(file, "standalone", "yes", false) ||
        !MatchLiteral(file, "?>", true))
        return WZ_OPEN_BAD_DECLARATION;
    if (!MatchStartTag(file, "wexmor", true))
        return WZ_OPEN_NO_ROOT;
    const char* first = std::strchr(file.pos, '<');
    file.pos = first ? first : file.data + std::strlen(file.data);
    return 0;
}

// Opens the file for reading, loads its beginning (the rest is loaded element by element as it is read) and
// checks its prolog: 0, or the opening error. What was opened stays with the handle, for CloseFile.
int OpenForReading(WexmorFile& file, const char* path)
{
    file.stream = path ? OpenExclusive(path, "rb") : nullptr;
    const long long size = file.stream ? FileSize(file.stream) : -1;
    if (size < 0)
        return WZ_OPEN_UNREADABLE;
    file.size = static_cast<unsigned long long>(size);
    if (!LoadProlog(file))
        return WZ_OPEN_UNREADABLE;
    return CheckProlog(file);
}

void CloseFile(WexmorFile* file)
{
    if (file->stream)
        std::fclose(file->stream);
    std::free(file->data);
    delete file;
}

} // namespace

extern "C" {

WexmorFile* WZAPI CreateWZFile(const char* path, int mode)
{
    auto* file = new (std::nothrow) WexmorFile;
    if (!file)
        return nullptr;
    if (mode == WZ_MODE_WRITE) {
        file->writing = true;
        file->stream = path ? OpenExclusive(path, "wb") : nullptr;
        if (!file->stream) {
            CloseFile(file);
            return nullptr;
        }
        WriteLiteral(*file, kDeclaration);
        WriteLiteral(*file, kRootStart);
    } else if (mode == WZ_MODE_READ) {
        file->openError = OpenForReading(*file, path);
        if (file->openError != 0) {
            CloseFile(file);
            return nullptr;
        }
    }
    return file;
}

int WZAPI GetWZOpenError(char* buffer, int size, int* length, const char* path)
{
    if (buffer && size > 0)
        buffer[0] = '\0';
    if (length)
        *length = 0;
    auto* file = new (std::nothrow) WexmorFile;
    if (!file)
        return WZ_OPEN_UNREADABLE;
    const int error = OpenForReading(*file, path);
    // A file that could not be read has no place where reading stopped.
    if (error == WZ_OPEN_BAD_DECLARATION || error == WZ_OPEN_NO_ROOT) {
        const int contextLength = GetOpeningContext(buffer, size, *file);
        if (length)
            *length = contextLength;
    }
    CloseFile(file);
    return error;
}

void WZAPI ReleaseWZFile(WexmorFile* file)
{
    if (!file)
        return;
    if (file->writing && file->stream) {
        static const char* const totals[] = {"repositories", "sources",    "excerpts",   "eventtypes",
                                             "persons",      "assertions", "objectives", "tasks"};
        WriteLiteral(*file, "<total>");
        for (int i = 0; i < 8; ++i)
            WriteNumberElement(*file, totals[i], file->counts[i]);
        WriteLiteral(*file, "</total></wexmor>");
    }
    CloseFile(file);
}

int WZAPI GetProgress(WexmorFile* file)
{
    if (!file || !file->data || file->size == 0)
        return 0;
    unsigned long long done = file->dataOffset + static_cast<unsigned long long>(file->pos - file->data);
    return static_cast<int>(done * 100 / file->size);
}

int WZAPI ReadWZFileEnd(int flag, WexmorFile* file)
{
    if (!file || file->writing || !file->data)
        return WZ_FILE_CUT;
    return ReadFileEnd(*file, flag);
}

} // extern "C"
