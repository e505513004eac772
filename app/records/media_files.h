// What the media editor and page do with a media object's bytes outside the database: the size text they
// show, the files they write for a preview, an external edit or an export, and the filter lists of the
// file dialogs. The stored file name comes from whoever added the media (or from an imported file) and is
// never used as a path: temporary files get a name of their own that keeps only its harmless characters
// and its extension.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/kept_files.h"

class MediaRecord;

// The size in whole kilobytes (rounded down) followed by " Kb": 1023 bytes are "0 Kb".
std::string MediaSizeText(std::uint32_t bytes);

// The stored name as a plain file name: only the part after the last folder separator or drive colon,
// characters that Windows refuses in names (and control characters) as '_', no leading or trailing dots or
// blanks, device names (CON, NUL, COM1 ...) prefixed by '_', the stem cut to 64 and the extension to 16
// characters; "media" when nothing is left.
std::string SanitisedMediaFileName(const std::string& storedName);

// Whether Windows takes the file name for a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9), with or
// without an extension, in any letter case: such a name opens the device, never a file.
bool IsDeviceFileName(const std::string& name);

// The names the media files of one export are written under, so that no two of them are one file on
// Windows: a name that an earlier media file of the export took, in any letter case, gets "-2", "-3" ...
// before its extension.
class ExportMediaNames {
public:
    // `safeName` (already a plain, safe file name) or the first free variant of it, now taken.
    std::string Claim(const std::string& safeName);

private:
    std::set<std::string> taken_; // in upper case
};

// The temporary file name for attempt `serial`: "~", the sanitised stem, "-" and the serial unless it is 0,
// then the sanitised extension.
std::string MediaTemporaryName(const std::string& storedName, unsigned serial);

// Writes the media's bytes into a new file of a name of its own in `folder` (which ends in a separator):
// a name taken already is never reused or overwritten. The path, or "" when no file could be written.
std::string WriteMediaTemporaryFile(const MediaRecord& media, const std::string& folder);

// Writes the media's bytes to `path`, replacing a file there only once the new one is whole; false when the
// file cannot be created or written, or when the guard refuses `path` (`refusal` says why): then the file at
// `path` is as it was.
bool WriteMediaFile(const MediaRecord& media, const std::string& path, platform::WriteRefusal* refusal = nullptr);

// A file dialog's filter list from a language text whose last character separates its parts: every
// occurrence of that character becomes a NUL, so the result ends in the double NUL the dialog needs. At
// most `limit` characters of the text are used.
std::string FileDialogFilter(const char* text, std::size_t limit);
