/*
 * This file adds an edit control class that is a copy of the system EDIT class with its own window
 * procedure. That procedure handles a few messages and passes every other message to the original
 * EDIT procedure, which RegisterFormattedEditClass must save before any control is created. Each
 * control may own a heap copy of a mask string, kept in a window property that is set by
 * FormattedEditSetMask and freed on WM_NCDESTROY. When a mask is set, typed characters are checked
 * at the end of the text: a typed separator may be rewritten by TextAfterTypedSeparator, and after
 * a digit MaskSeparatorsAfter may append separators.
 */
#include "records/ui/formatted_edit.h"

#include <optional>
#include <string>

#include "records/timeline_editing.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"

namespace {

// The procedure of the system's edit class, which the control hands every message.
WNDPROC EditProcedure = nullptr;
// This is the window-property name under which each control keeps its mask pointer.
constexpr char MaskProperty[] = "VestradaEntryMask";
constexpr WPARAM CtrlA = 1; // the character Ctrl+A types

std::string* MaskOf(HWND control)
{
    return static_cast<std::string*>(GetPropA(control, MaskProperty));
}

std::string TextOf(HWND control)
{
    // The buffer has room for the terminator, and the string is then cut to the count
    // GetWindowTextA actually copied, so the result holds no trailing NUL.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

LRESULT FormattedEditMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Any earlier mask is freed before the new one is stored. The control owns its copy of the
    // text, so the caller's buffer may go, and a null lParam just clears the mask.
    case FormattedEditSetMask: {
        delete MaskOf(control);
        RemovePropA(control, MaskProperty);
        if (lParam != 0)
            SetPropA(control, MaskProperty, new std::string(reinterpret_cast<const char*>(lParam)));
        return 1;
    }
    // The mask is freed here, and the message still goes on to the edit procedure through the
    // final call.
    case WM_NCDESTROY:
        delete MaskOf(control);
        RemovePropA(control, MaskProperty);
        break;
    case WM_CHAR: {
        if (wParam == CtrlA) {
            SendMessageA(control, EM_SETSEL, 0, -1);
            return 0;
        }
        // Only single-byte character codes are checked against the mask.
        if (const std::string* mask = MaskOf(control); mask != nullptr && wParam < 0x100) {
            // A separator typed at the end takes the mask's own in its place.
            DWORD start = 0;
            DWORD end = 0;
            SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            const std::string text = TextOf(control);
            // The check applies only with the caret at the end of the text and no selection.
            if (start == end && start == text.size()) {
                // When no value comes back, the character is handled as an ordinary keystroke.
                if (const std::optional<std::string> after =
                        TextAfterTypedSeparator(text, *mask, static_cast<char>(wParam))) {
                    // If the result equals the current text, nothing is replaced, but the typed
                    // character is still swallowed.
                    if (*after != text) {
                        SendMessageA(control, EM_SETSEL, 0, -1);
                        SendMessageA(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(after->c_str()));
                    }
                    return 0;
                }
            }
        }
        // The edit control inserts the character first, and only then are the mask's separators
        // added after the new text.
        const LRESULT result = CallWindowProcA(EditProcedure, control, message, wParam, lParam);
        const std::string* mask = MaskOf(control);
        if (mask == nullptr || wParam < '0' || wParam > '9')
            return result;
        DWORD start = 0;
        DWORD end = 0;
        SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const std::string text = TextOf(control);
        // Only a digit typed at the end of the text gets separators. Typing in the middle, or over
        // a selection, leaves the text as typed.
        if (start != end || start != text.size())
            return result;
        const std::string separators = MaskSeparatorsAfter(text, *mask);
        if (!separators.empty())
            SendMessageA(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(separators.c_str()));
        return result;
    }
    default:
        break;
    }
    return CallWindowProcA(EditProcedure, control, message, wParam, lParam);
}

// This fallback, used by GuardedProcedure, gives the message to the plain edit procedure.
LRESULT EditSafeAnswer(HWND control, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    return CallWindowProcA(EditProcedure, control, message, wParam, lParam);
}

LRESULT CALLBACK FormattedEditProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<FormattedEditMessage, EditSafeAnswer>(control, message, wParam, lParam);
}

} // namespace

// The function returns true straight away when the class already exists for AppInstance. Otherwise
// it copies the system EDIT class, keeps the original procedure in EditProcedure, and registers
// the copy under FormattedEditClass for this instance only, with CS_GLOBALCLASS cleared.
bool RegisterFormattedEditClass()
{
    WNDCLASSEXA existing = {};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(AppInstance, FormattedEditClass, &existing))
        return true;
    WNDCLASSEXA edit = {};
    edit.cbSize = sizeof edit;
    if (!GetClassInfoExA(nullptr, "EDIT", &edit))
        return false;
    EditProcedure = edit.lpfnWndProc;
    edit.lpfnWndProc = FormattedEditProc;
    edit.hInstance = AppInstance;
    edit.lpszClassName = FormattedEditClass;
    edit.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
    return RegisterClassExA(&edit) != 0;
}
