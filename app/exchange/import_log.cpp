/*
 * Collects the log's text in memory and appends it in pieces to a file that replaces the old log
 * only on Close, and only when every write succeeded. The imported file is kept from Create to
 * Close. SubstituteText fills language texts with values without treating them as printf formats.
 */
#include "exchange/import_log.h"

#include <cstring>

bool ImportLog::Create(const char* path, const char* inputPath)
{
    // The file being imported is one the program works on until the import ends: no log replaces it.
    input_.Release();
    if (inputPath != nullptr && inputPath[0] != '\0')
        input_.Keep(inputPath);
    failed_ = false;
    return file_.Open(path != nullptr ? path : "");
}

void ImportLog::Close()
{
    // When Create failed there is nothing to put in place.
    if (!file_.Active()) {
        input_.Release();
        return;
    }
    Flush();
    // A log with a piece missing is no log of this import: the earlier one stays then.
    if (failed_)
        file_.Abandon();
    else
        file_.Commit();
    input_.Release();
}

void ImportLog::Write(std::string_view text)
{
    if (!IsOpen())
        return;
    held_ += text;
    // Text is held until 64 KiB or more has gathered.
    if (held_.size() >= 64 * 1024)
        Flush();
}

void ImportLog::Flush()
{
    if (!IsOpen() || held_.empty())
        return;
    // Writing at the file's present size, not a remembered offset, keeps text the converter
    // appended through the handle.
    const std::int64_t end = file_.Handle().Size();
    if (end < 0 || !file_.Handle().WriteAt(static_cast<std::uint64_t>(end), held_.data(), held_.size()))
        failed_ = true;
    // Held text is dropped even after a failed write; failed_ makes Close abandon the file.
    held_.clear();
}

std::string SubstituteText(std::string_view format, std::initializer_list<std::string_view> values)
{
    std::string out;
    out.reserve(format.size() + 32);
    const std::string_view* next = values.begin();
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        std::size_t j = i + 1;
        // "%-5ld" skips "-5l" and takes the next value for "d", padding ignored.
        while (j < format.size() && std::strchr("-+ #0123456789.hlLqjzt", format[j]) != nullptr)
            ++j;
        if (j < format.size() && std::strchr("diusS", format[j]) != nullptr && next != values.end()) {
            out += *next++;
            i = j + 1;
            continue;
        }
        // For "%x", or with no values left, only the "%" is copied here; the rest of the
        // placeholder follows as plain text.
        out += c;
        ++i;
    }
    return out;
}
