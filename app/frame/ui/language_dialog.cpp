// The language dialog: every *.lan file of the program folder, by name.
#include "frame/ui/language_dialog.h"

#include "language/language_table.h"
#include "settings/settings.h"
#include "ui_common/frame_globals.h"
#include "ui_common/window_helpers.h"
#include "res/frame_resource.h"
#include "ui_common/guarded_procedure.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Fills the list with the language files' names; false when there is none.
bool FillLanguageList(HWND list)
{
    // The search matches every file ending in .lan in the program folder, and the list shows each
    // name without its extension: "English.lan" is listed as "English", and AcceptSelection adds
    // the folder and ".lan" back to rebuild the path.
    std::string pattern = std::string(CurrentSettings.AppDir) + "\\*.lan";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    // When nothing matches or the folder cannot be searched, the list stays empty and false is
    // returned, which ends the dialog with 0 from WM_INITDIALOG.
    if (search == INVALID_HANDLE_VALUE)
        return false;
    do {
        std::string name = found.cFileName;
        // Only the last dot is cut, so a name with several dots keeps everything before its
        // extension.
        std::size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.resize(dot);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
}

// Writes the chosen language's full path into the caller's buffer, which WM_INITDIALOG kept in
// DWLP_USER, and ends the dialog with 1. With no selection, or a name too long for the local
// buffer, nothing is written and the dialog stays open.
void AcceptSelection(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_LANGUAGE_LIST);
    LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR)
        return;
    char name[MAX_PATH] = {};
    if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0) >= static_cast<LRESULT>(sizeof name))
        return;
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(name));
    auto* result = reinterpret_cast<char*>(GetWindowLongPtrA(dialog, DWLP_USER));
    // snprintf stops at LanguagePathSize, so the caller's buffer must hold at least that many
    // characters.
    std::snprintf(result, LanguagePathSize, "%s\\%s.lan", CurrentSettings.AppDir, name);
    EndDialog(dialog, 1);
}

INT_PTR LanguageDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // The caller's path buffer is kept with the dialog before anything can end it, so
        // AcceptSelection can find it later.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        if (CurrentLanguageTable) {
            SetItemLanguageText(dialog, IDOK, LanguageKey("BUTTON_OK"));
            SetItemLanguageText(dialog, IDCANCEL, LanguageKey("BUTTON_CANCEL"));
            SetItemLanguageText(dialog, IDC_DIALOG_TEXT, LanguageKey("LANGUAGE_TEXT"));
        }
        if (!FillLanguageList(GetDlgItem(dialog, IDC_LANGUAGE_LIST))) {
            EndDialog(dialog, 0); // nothing to choose from
            return TRUE;
        }
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_LANGUAGE_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
            else if (HIWORD(wParam) == LBN_DBLCLK)
                AcceptSelection(dialog);
            return TRUE;
        case IDOK:
            AcceptSelection(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK LanguageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<LanguageDialogMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

} // namespace

// Gives 1 only when a language was accepted and its path written to `path`. Cancel, a folder with
// no language files and a dialog that could not be created (DialogBoxParamA's -1) all give 0.
int RunLanguageDialog(HWND owner, char* path)
{
    return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_LANGUAGE), owner, LanguageDlgProc,
                           reinterpret_cast<LPARAM>(path)) == 1
               ? 1
               : 0;
}
