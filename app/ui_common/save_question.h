// The question a window asks before it closes with unsaved changes (Yes, No, Cancel), read the same way by
// every window that asks it: the program's and the translation tool's.
#pragma once

#include <windows.h>

enum class SaveAnswer {
    Save,    // Yes: save first; a save that was not made keeps the window and its changes
    LetGo,   // No: close, the changes let go
    KeepOpen // Cancel: nothing closes
};

// Only a chosen No lets the changes go. A box that could not be shown answers 0, and any answer but Yes and
// No keeps the window as Cancel does: no change is lost that the user did not give up.
inline SaveAnswer ReadSaveAnswer(int boxAnswer)
{
    switch (boxAnswer) {
    case IDYES:
        return SaveAnswer::Save;
    case IDNO:
        return SaveAnswer::LetGo;
    default:
        return SaveAnswer::KeepOpen;
    }
}
