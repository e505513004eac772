// The one decision before a command writes a file the user named, for every window that asks (the program's
// and the translation tool's, each with its own texts): a file the program keeps is refused without a
// question; a file that stands there is asked about, and a Yes goes into the command's consent; the holder's
// own file and a name no file holds need no question. Portable: the refusal and the question are the caller's.
#pragma once

#include <functional>
#include <string>

#include "platform/kept_files.h"

// Whether the command that holds `consent` may write `path`. `refuse` shows the refusal of a kept file; `ask`
// puts the replace question and answers whether the user said Yes. A yes the command's consent holds for
// `path` already is not asked again; its yes for any other file is withdrawn (the command turned to this one).
bool DecideWriteOf(const std::string& path, const platform::KeptFile* holder, platform::ReplaceConsent& consent,
                   const std::function<void()>& refuse, const std::function<bool()>& ask);
