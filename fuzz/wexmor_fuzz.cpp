// Feeds any bytes as a Wexmor file through every import function of the library, in the importer's order
// and seeking, walks what was read and reads on to the file's end, or asks why it does not open: an import must
// answer an error number, never crash or leak.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scratch_folder.h"
#include "wexmor.h"

namespace {

// One file per fuzzing process, rewritten for each input: the library reads files by path.
const std::string& InputPath()
{
    static const std::string path = (fuzz_support::ScratchFolder("wexmor_fuzz") / "input.xml").string();
    return path;
}

void WalkName(WZName* name)
{
    char part[16];
    for (int i = 0; i < 1000 && GetNamePart(part, sizeof part, i, name); ++i) {
    }
}

void WalkPlace(WZPlace* place)
{
    char part[16];
    for (int i = 0; i < 1000 && GetPlacePart(part, sizeof part, i, place); ++i) {
    }
}

void WalkAddress(WZAddress* address)
{
    char line[16];
    for (int i = 0; i < 1000 && GetAddressLine(line, sizeof line, i, address); ++i) {
    }
}

void WalkAssertion(WZAssertion* assertion)
{
    if (WZAlias* alias = GetAssertionAlias(assertion))
        WalkName(GetAliasName(alias));
    if (WZAttribute* attribute = GetAssertionAttribute(assertion)) {
        WalkPlace(GetAttributePlace(attribute));
        WalkAddress(GetAttributeAddress(attribute));
    }
    if (WZEvent* event = GetAssertionEvent(assertion)) {
        WalkPlace(GetEventPlace(event));
        WalkAddress(GetEventAddress(event));
    }
}

template <class Record>
void ReadSection(WexmorFile* file, int flag, Record* (*create)(), int (*import)(WexmorFile*, int, Record*),
                 void (*release)(Record*), void (*walk)(Record*) = nullptr)
{
    for (int i = 0; i < 10000; ++i) {
        Record* record = create();
        int result = import(file, flag, record);
        if (walk)
            walk(record);
        release(record);
        if (result != 0) {
            char context[512];
            GetErrorStructure(context, sizeof context, file);
            GetErrorStructure(context, 0, file);
            return;
        }
        GetProgress(file);
    }
}

void ReadAll(const char* path, int flag)
{
    WexmorFile* file = CreateWZFile(path, WZ_MODE_READ);
    if (!file) {
        // Why it does not open, and the line where reading its prolog stopped.
        char context[512];
        GetWZOpenError(context, sizeof context, nullptr, path);
        return;
    }
    WZHeader* header = CreateHeader();
    HeaderImport(file, flag, header);
    WalkAddress(GetHeaderOwnerAddress(header));
    ReleaseHeader(header);
    ReadSection(file, flag, CreateRepository, RepositoryImport, ReleaseRepository);
    ReadSection(file, flag, CreateSource, SourceImport, ReleaseSource);
    ReadSection(file, flag, CreateExcerpt, ExcerptImport, ReleaseExcerpt);
    ReadSection(file, flag, CreateEventtype, EventtypeImport, ReleaseEventtype);
    ReadSection(
        file, flag, CreatePerson, PersonImport, ReleasePerson, +[](WZPerson* p) { WalkName(GetPersonName(p)); });
    ReadSection(file, flag, CreateAssertion, AssertionImport, ReleaseAssertion, WalkAssertion);
    ReadSection(file, flag, CreateObjective, ObjectiveImport, ReleaseObjective);
    ReadSection(file, flag, CreateTask, TaskImport, ReleaseTask);
    // What follows the last section, read as the importer reads it and as it looks for a cut-off file.
    char context[512];
    ReadWZFileEnd(flag, file);
    GetErrorStructure(context, sizeof context, file);
    ReadWZFileEnd(WZ_SEEK, file);
    GetErrorStructure(context, sizeof context, file);
    ReleaseWZFile(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = InputPath();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    ReadAll(path.c_str(), WZ_NEXT);
    ReadAll(path.c_str(), WZ_SEEK);
    return 0;
}
