// The translation tool's dialogs: Translate String, Comment, Find Key and About. Each runs modally over
// its owner, centred on it.
#pragma once

// Before <windows.h>, so that its macros rename nothing of the document.
#include "langtool/translation_document.h"

#include <windows.h>

#include <string>

// What Find Key looks for; kept for as long as the program runs.
struct FindKeySettings {
    std::string text;        // at most FindKeyTextLimit characters
    bool startsWith = false; // else an exact match
    bool fromTop = false;    // else from the row after the selected one
};

// The module whose resources the dialogs and the window take (the program, or a test that links them).
HINSTANCE TranslationToolInstance();

// Shows the key and the reference text of `row` and lets the user type its translation, starting from
// `text`; true with the typed text (at most TranslatedTextLimit characters) in `text` on OK.
bool RunTranslateDialog(HWND owner, const TranslationRow& row, std::string& text);
// Shows a comment line of the reference file.
void RunCommentDialog(HWND owner, const std::string& comment);
// Asks what to look for, starting from `settings`; true with the choice in `settings` on Find next.
bool RunFindKeyDialog(HWND owner, FindKeySettings& settings);
void RunAboutDialog(HWND owner);
