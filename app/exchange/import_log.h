// The import log: a text file beside the imported file into which the converter and the importers write
// counts and errors. It is written beside its own name and takes that name's place when the import is done. Language texts that carry numbers or names are filled in by SubstituteText, never
// used as printf formats, so that a translation cannot make the program read arguments it never passed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/replacing_file.h"

class ImportLog {
public:
    ImportLog() = default;
    ImportLog(const ImportLog&) = delete;
    ImportLog& operator=(const ImportLog&) = delete;
    ~ImportLog() { Close(); }
    // Creates the file that takes the place of the log at `path` when it is closed, not shared, and keeps the
    // file being imported at `inputPath` from every writer until then. False when it cannot be created, or
    // when `path` is a file no log may replace: the open database or another file the program works on, the
    // file being imported among them; every write is lost then.
    bool Create(const char* path, const char* inputPath = nullptr);
    bool IsOpen() const { return file_.Handle().IsOpen(); }
    // Writes what is held and puts the log in its place; a log whose writes failed goes, and the file that
    // stood under its name stays as it was (as it does when the program is killed before).
    void Close();
    // Appends the bytes; they reach the file in pieces, and all of them by Flush or Close.
    void Write(std::string_view text);
    // Writes what is held to the end of the file as it now is (after whatever another writer, the converter
    // in the Windows build, put there through the file's handle).
    void Flush();
    platform::File& File() { return file_.Handle(); }

private:
    platform::KeptFile input_;
    platform::ReplacingFile file_;
    std::string held_;
    bool failed_ = false;
};

// `format` with its placeholders replaced in order by `values`: each "%" followed by optional flags, width
// and length letters and one of the conversions d, i, u, s takes the next value as text; "%%" is one "%".
// A placeholder with no value left, and any other "%", stands as it is.
std::string SubstituteText(std::string_view format, std::initializer_list<std::string_view> values);
