/*
 * Turns a media object's bytes and stored name into files on disk. SplitSanitised cleans a stored
 * name once, and both the plain export name and the temporary name are built from its parts.
 * ExportMediaNames makes names unique, in upper case, within one export. Temporary files are only
 * ever created new, trying serials until one is free, while a path the user names goes through
 * ReplacingFile. WriteAll is where the bytes are written, from offset 0.
 */
#include "records/media_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/replacing_file.h"
#include "records/media_record.h"

namespace {

constexpr std::size_t StemLimit = 64;
constexpr std::size_t ExtensionLimit = 16;
// Attempts at a free temporary name before giving up.
constexpr unsigned NameAttempts = 1000;

bool RefusedInNames(unsigned char c)
{
    return c < 32 || std::strchr("<>:\"/\\|?*", c) != nullptr;
}

std::string Trimmed(std::string text)
{
    // Strips dots and blanks from both ends; base() of the reverse iterator is the position just
    // after the last kept character, so "  ..a b. " becomes "a b".
    const auto keep = [](char c) { return c != '.' && c != ' '; };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), keep));
    text.erase(std::find_if(text.rbegin(), text.rend(), keep).base(), text.end());
    return text;
}

} // namespace

bool IsDeviceFileName(const std::string& stem)
{
    std::string upper;
    for (char c : stem)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // "CON.txt" opens the console as well: the part before the first dot counts.
    upper = upper.substr(0, upper.find('.'));
    // Blanks before the dot are dropped too: "nul .txt" becomes "NUL " and then "NUL", a device.
    while (!upper.empty() && upper.back() == ' ')
        upper.pop_back();
    static const char* const Devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : Devices)
        if (upper == device)
            return true;
    // The ports: four characters, "COM" or "LPT" followed by one digit, so "com3.log" counts as a
    // device.
    return upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
           upper[3] >= '0' && upper[3] <= '9';
}

std::string ExportMediaNames::Claim(const std::string& safeName)
{
    const auto upper = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(platform::UpperCaseCp1252(static_cast<unsigned char>(c)));
        return text;
    };
    const std::size_t dot = safeName.find_last_of('.');
    const std::string stem = dot == std::string::npos ? safeName : safeName.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : safeName.substr(dot);
    std::string candidate = safeName;
    // Tries stem-2, stem-3 and so on, comparing in upper case: once "Photo.jpg" is taken,
    // "PHOTO.JPG" becomes "PHOTO-2.JPG". The extension keeps its dot, so a name without one gets
    // the suffix at its end.
    for (int n = 2; taken_.count(upper(candidate)) != 0; ++n)
        candidate = stem + "-" + std::to_string(n) + extension;
    taken_.insert(upper(candidate));
    return candidate;
}

namespace {

struct NameParts {
    std::string stem;
    std::string extension; // without its dot; may be empty
};

NameParts SplitSanitised(const std::string& storedName)
{
    // Only the part before any embedded NUL counts, and of that only what follows the last
    // separator or drive colon: "C:\pics\cat.jpg" keeps "cat.jpg".
    std::string name = storedName.substr(0, storedName.find('\0'));
    const std::size_t cut = name.find_last_of("\\/:");
    if (cut != std::string::npos)
        name.erase(0, cut + 1);
    for (char& c : name)
        if (RefusedInNames(static_cast<unsigned char>(c)))
            c = '_';
    name = Trimmed(name);
    NameParts parts;
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        parts.extension = Trimmed(name.substr(dot + 1)).substr(0, ExtensionLimit);
        name.erase(dot);
    }
    parts.stem = Trimmed(name).substr(0, StemLimit);
    // A name made only of dots, blanks or nothing ends up with an empty stem and becomes "media";
    // the device test comes after, on the final stem.
    if (parts.stem.empty())
        parts.stem = "media";
    if (IsDeviceFileName(parts.stem))
        parts.stem.insert(0, "_");
    return parts;
}

bool WriteAll(platform::File& file, const MediaRecord& media)
{
    const std::uint32_t size = media.DataSize();
    if (size == 0)
        return true;
    return media.Data() != nullptr && file.WriteAt(0, media.Data(), size);
}

} // namespace

std::string MediaSizeText(std::uint32_t bytes)
{
    return std::to_string(bytes / 1024) + " Kb";
}

std::string SanitisedMediaFileName(const std::string& storedName)
{
    const NameParts parts = SplitSanitised(storedName);
    return parts.extension.empty() ? parts.stem : parts.stem + "." + parts.extension;
}

std::string MediaTemporaryName(const std::string& storedName, unsigned serial)
{
    const NameParts parts = SplitSanitised(storedName);
    std::string name = "~" + parts.stem;
    if (serial != 0)
        name += "-" + std::to_string(serial);
    if (!parts.extension.empty())
        name += "." + parts.extension;
    return name;
}

std::string WriteMediaTemporaryFile(const MediaRecord& media, const std::string& folder)
{
    if (folder.empty())
        return {};
    platform::FileOpenOptions options;
    options.access = platform::FileAccess::ReadWrite;
    options.disposition = platform::FileDisposition::CreateNew;
    // Serial 0 gives the plain "~stem.ext"; later serials add "-1", "-2" and so on before the
    // extension.
    for (unsigned serial = 0; serial < NameAttempts; ++serial) {
        const std::string path = folder + MediaTemporaryName(media.FileName(), serial);
        platform::File file = platform::File::Open(path, options);
        if (!file.IsOpen()) {
            // Taken already (or not to be made at all, which the next attempts find out as well).
            if (platform::FileExists(path))
                continue;
            // The open failed and no file is at the path, so later serials are not tried.
            return {};
        }
        const bool written = WriteAll(file, media);
        file.Close();
        if (written)
            return path;
        // A partly written file is removed, so no half file stays under the name.
        platform::RemoveFile(path);
        return {};
    }
    return {};
}

bool WriteMediaFile(const MediaRecord& media, const std::string& path, platform::WriteRefusal* refusal)
{
    platform::ReplacingFile file;
    // The && chain skips every later step once one fails, so Commit is reached only after all the
    // bytes were written.
    const bool written = file.Open(path) && WriteAll(file.Handle(), media) && file.Commit();
    if (refusal != nullptr)
        *refusal = written ? platform::WriteRefusal::None : file.Refusal();
    return written;
}

std::string FileDialogFilter(const char* text, std::size_t limit)
{
    std::string filter = text != nullptr ? std::string(text).substr(0, limit) : std::string();
    if (!filter.empty()) {
        // The text's own last character is the separator: "Images|*.jpg|" becomes
        // "Images\0*.jpg\0", and the NUL added below, together with the string's terminator, ends
        // the list.
        const char separator = filter.back();
        std::replace(filter.begin(), filter.end(), separator, '\0');
    }
    // The list ends with an empty entry: two NULs, the second one the string's own.
    filter += '\0';
    return filter;
}
