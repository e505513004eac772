// The low-level writer. Pieces go to the stream as they are produced; each record is flushed when it is
// complete, so that a failing write (a full disk) is reported by the export that met it.
#include <cstring>

#include "file.h"
#include "wexmor.h"

namespace wexmor {

// A handle without a stream writes nothing. A short write sets writeFailed, which stays set and is
// reported by BeginExport and EndExport.
void WriteBytes(WexmorFile& file, const char* bytes, size_t count)
{
    if (!file.stream || count == 0)
        return;
    if (std::fwrite(bytes, 1, count, file.stream) != count)
        file.writeFailed = true;
}

void WriteLiteral(WexmorFile& file, const char* text)
{
    WriteBytes(file, text, std::strlen(text));
}

// Escapes with EntityFor, like EscapeText, but writes each unchanged run between entities straight
// to the stream in one piece.
void WriteText(WexmorFile& file, const char* text)
{
    const char* run = text;
    for (const char* p = text; *p; ++p) {
        const char* entity = EntityFor(*p);
        if (!entity)
            continue;
        WriteBytes(file, run, static_cast<size_t>(p - run));
        WriteLiteral(file, entity);
        run = p + 1;
    }
    WriteLiteral(file, run);
}

// 32 bytes hold any long long with its sign and terminator.
void WriteNumber(WexmorFile& file, long long value)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%lld", value);
    WriteLiteral(file, digits);
}

// The value is escaped, so a double quote inside it is written as &quot; and cannot end the
// attribute.
void WriteAttribute(WexmorFile& file, const char* name, const char* value)
{
    WriteLiteral(file, " ");
    WriteLiteral(file, name);
    WriteLiteral(file, "=\"");
    WriteText(file, value);
    WriteLiteral(file, "\"");
}

void WriteIdAttribute(WexmorFile& file, const char* name, char letter, int id)
{
    char value[24];
    std::snprintf(value, sizeof value, "%c%d", letter, id);
    WriteAttribute(file, name, value);
}

static void WriteStartTag(WexmorFile& file, const char* name)
{
    WriteLiteral(file, "<");
    WriteLiteral(file, name);
    WriteLiteral(file, ">");
}

void WriteEndTag(WexmorFile& file, const char* name)
{
    WriteLiteral(file, "</");
    WriteLiteral(file, name);
    WriteLiteral(file, ">");
}

void WriteTextElement(WexmorFile& file, const char* name, const WexmorText& text)
{
    WriteStartTag(file, name);
    WriteText(file, text.Read());
    WriteEndTag(file, name);
}

void WriteOptionalText(WexmorFile& file, const char* name, const WexmorText& text)
{
    if (!text.Empty())
        WriteTextElement(file, name, text);
}

void WriteCodeElement(WexmorFile& file, const char* name, const char* content)
{
    WriteStartTag(file, name);
    WriteText(file, content);
    WriteEndTag(file, name);
}

void WriteNumberElement(WexmorFile& file, const char* name, long long value)
{
    WriteStartTag(file, name);
    WriteNumber(file, value);
    WriteEndTag(file, name);
}

// Checks, in this order, that the handle writes, that no write has failed, that the header comes
// once and first, and that the section is not earlier than the last one exported. The same section
// again passes, so the records of one section follow one another. As the tests show, a source
// after an event type gets orderCode 11.
int BeginExport(WexmorFile* file, Section section, int orderCode)
{
    if (!file || !file->writing)
        return WZ_EXPORT_NOT_WRITING;
    if (file->writeFailed)
        return WZ_EXPORT_WRITE_FAILED;
    if (section == kHeaderSection)
        return file->stage >= kHeaderSection ? WZ_EXPORT_HEADER_TWICE : 0;
    if (file->stage < kHeaderSection)
        return WZ_EXPORT_NO_HEADER;
    if (file->stage > section)
        return orderCode;
    return 0;
}

// The flush makes a failing write show at the record that caused it. Only a record written whole
// is counted and moves the stage forward. counts is indexed from kRepositorySection, and the
// header section is not counted.
int EndExport(WexmorFile& file, Section section)
{
    if (std::fflush(file.stream) != 0 || std::ferror(file.stream))
        file.writeFailed = true;
    if (file.writeFailed)
        return WZ_EXPORT_WRITE_FAILED;
    if (section > kHeaderSection)
        ++file.counts[section - kRepositorySection];
    file.stage = section;
    return 0;
}

} // namespace wexmor
