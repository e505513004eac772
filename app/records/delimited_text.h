// A text file of lines of delimited fields (a CSV file with a delimiter of the user's choice), read field
// by field: the import of given names reads its preview and its names with it. The file is read a block at
// a time, so that a file of any length takes bounded memory; an empty file is a file without lines.
//
// A field that starts with a double quote closed on its line is quoted, as spreadsheets write it: it runs to
// the closing quote, a doubled quote inside it stands for one quote, and delimiters inside it belong to the
// field. A quote that is not closed on its line is no quote: its field ends at the delimiter like any other
// and loses the quotes at its start and end. No field runs past the end of its line. A file that
// starts with the UTF-8 byte-order mark is read as UTF-8 and its fields come in the program's 8-bit
// character set; any other file is taken to be in that set already.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"

class BlockReader;

inline constexpr std::size_t DelimitedPathSize = 260;
// The most characters of a field that the preview and the import keep.
inline constexpr std::size_t DelimitedFieldLength = 127;

class DelimitedTextReader {
public:
    // Keeps at most 259 characters of the path; the delimiter ";", the first line skipped.
    explicit DelimitedTextReader(const char* path);
    ~DelimitedTextReader();
    DelimitedTextReader(const DelimitedTextReader&) = delete;
    DelimitedTextReader& operator=(const DelimitedTextReader&) = delete;

    // Opens the file for reading (shared with nobody) at its start, skipping the first line when asked.
    // False, with the system's code for the failure in `systemError`, when it cannot be opened.
    bool Open(std::uint32_t* systemError = nullptr);
    // Closes the file; a second call does nothing.
    void Close();
    // Whether any byte is left to read.
    bool HasMore();
    // Moves past the rest of the line (quoted fields and all) and past every line end after it, so that
    // empty lines are passed over too.
    void SkipLine();
    // The next field of the line: its characters up to the delimiter or the line's end (a quoted one without
    // its quotes), at most `limit` of them and none from a NUL byte on. The position moves past the whole
    // field and past the delimiter that ends it; a field that ends at a line end leaves the position there,
    // so that every later field of the line is empty until SkipLine.
    std::string ReadField(std::size_t limit = DelimitedFieldLength);

    const char* Path() const { return path_; }
    // The size in bytes of the file last opened.
    std::uint64_t FileSize() const { return size_; }
    // Whether what was read of the open file so far held a byte that no text holds (platform::IsBinaryByte):
    // then it is no delimited text. The file is read a block ahead, so a short file is known at its start.
    bool HeldBinary() const;
    // Whether the open file started with the UTF-8 byte-order mark.
    bool IsUtf8() const { return utf8_; }

    bool skipHeader = true;
    // The field delimiter; 0 for none (each line is one field).
    char delimiter = ';';

private:
    static bool AtLineEnd(int c) { return c == '\r' || c == '\n'; }
    bool EndsField(int c) const
    {
        return c < 0 || AtLineEnd(c) || (delimiter != '\0' && c == static_cast<unsigned char>(delimiter));
    }
    int Peek();
    int Next();

    char path_[DelimitedPathSize] = {};
    platform::File file_;
    std::unique_ptr<BlockReader> reader_;
    // Bytes taken from the file but not yet read: the start of a file that looked like the byte-order mark.
    std::string pending_;
    std::uint64_t size_ = 0;
    bool utf8_ = false;
};

// The first and second fields of at most `lines` lines of the reader's file (opened and closed again),
// each of at most 127 characters: what the import's options dialog shows. Nothing when the file cannot be
// opened, with the system's code in `systemError`.
std::optional<std::vector<std::pair<std::string, std::string>>> PreviewDelimitedText(DelimitedTextReader& reader,
                                                                                     int lines,
                                                                                     std::uint32_t* systemError = nullptr);
