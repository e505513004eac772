// The report progress dialog of this thread while one is up, for the tests of the jobs it runs.
#pragma once

#include <windows.h>

#include <string>

#include "res/report_resource.h"

namespace report_progress_test {

inline BOOL CALLBACK FindProgressDialog(HWND window, LPARAM result)
{
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "#32770" && GetDlgItem(window, IDC_REPORT_PROGRESS) != nullptr) {
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
    }
    return TRUE;
}

// Null when none is up.
inline HWND ProgressDialog()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindProgressDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace report_progress_test
