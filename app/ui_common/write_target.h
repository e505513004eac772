// The one question before a command writes a file the user named. The file dialogs of the program do not ask
// themselves whether a file may be replaced: a file the program keeps (the open database, a file it works on)
// is refused here first, with one message and no question, and only a file that may be written is asked about.
// A Yes goes into the command's consent (platform::ReplaceConsent), which the command holds while it writes:
// without it no writer replaces a file that stands there, and it goes with the command.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/kept_files.h"

// What one writer says: its refusal of a kept file and its replace question (each with "%s" for the path),
// the caption of both (null: none), the refusal's icon, and the question's own caption when it has one.
struct WriteTargetTexts {
    const char* refusedKey;
    const char* replaceKey = "FILE_REPLACE";
    const char* caption = nullptr;
    UINT refusedIcon = MB_ICONSTOP;
    const char* questionCaption = nullptr;
};

// The text of a writer's refusal of the kept file at `path`: the writer's own (`refusedKey`, "%s" the path), or,
// when another program (another copy of Vestrada) holds the file open, or the database whose companion it is,
// that it is open there: the writer's own text would name this program's files.
std::string KeptFileRefusal(const char* refusedKey, const std::string& path,
                            const platform::KeptFile* holder = nullptr);

// Whether the program keeps `path` (the open database, a file it works on; `holder`'s own file does not count):
// then the writer's refusal is shown and the answer is true.
bool RefuseKeptFile(HWND owner, const std::string& path, const WriteTargetTexts& texts,
                    const platform::KeptFile* holder = nullptr);

// Whether the command that holds `consent` may write `path`: false after the refusal when the program keeps the
// file, and after No (which is preset) to the replace question when a file stands there; true when no file is
// there, when the user said Yes (the command's write may then replace it once) or had said it to this command
// before, or when the file is `holder`'s own.
bool MayWriteFile(HWND owner, const std::string& path, const WriteTargetTexts& texts,
                  platform::ReplaceConsent& consent, const platform::KeptFile* holder = nullptr);

// The question of a writer of several files at once (the pages of an export, the pictures of a web page):
// Yes to `text` under `caption`, No preset, lets the command that holds `consent` replace each of `paths` once.
bool MayReplaceFiles(HWND owner, const std::vector<std::string>& paths, const std::string& text, const char* caption,
                     platform::ReplaceConsent& consent);
