// The translation tool's main window (class TRANSLATION): one list of the reference file's lines in four
// columns (key, reference text, the previous version's text, the translation), the File, Edit and Help
// menus, and the state of the files that are open.
#pragma once

// Before <windows.h>, so that its macros rename nothing of the document.
#include "langtool/ui/translation_dialogs.h"

#include <windows.h>

#include <functional>
#include <string>

// What the window asks of the user besides its own dialogs: the file dialogs, the message boxes and the
// help. A test or a benchmark puts answers in their place.
struct TranslationToolPrompts {
    // The open-file dialog (`save`: the save-file dialog) titled `title` (null: the dialog's own title); true
    // with the chosen path.
    std::function<bool(HWND owner, bool save, const char* title, std::string& path)> chooseFile;
    std::function<int(HWND owner, const char* text, const char* caption, UINT type)> messageBox;
    // Opens the help file at a topic (TranslationHelpTarget).
    std::function<void(HWND owner, const std::string& target)> showHelp;
};

// Replaces the prompts; null brings back the real dialogs and boxes.
void SetTranslationToolPrompts(const TranslationToolPrompts* prompts);

// What the window holds besides its list.
struct TranslationWindowState {
    TranslationDocument document;
    std::string translationPath; // empty for a new translation
    // The files the tool works on, kept from every writer: the reference file and its previous version, and
    // the translation as it was read or last saved, which only its own save replaces.
    platform::KeptFile reference;
    platform::KeptFile previous;
    platform::KeptFile translation;
    bool referenceOpen = false;
    bool translationOpen = false;
    bool changed = false; // stays set after a save: a later close asks again
    FindKeySettings find;
};

// Registers the window class (its name is string IDC_TRANSLATION of the resources).
bool RegisterTranslationWindowClass();
// Creates the main window, 580 x 360 at the system's default place, and shows it.
HWND CreateTranslationWindow(int show);
// The window's state; null for any other window.
const TranslationWindowState* TranslationStateOf(HWND window);
// The list of the window.
HWND TranslationList(HWND window);

// The program: registers the class, creates the window and runs the message loop with the tool's
// accelerators until the window is closed. Answers the program's exit code.
int RunTranslationTool(int show);
