/*
 * Sends the program's save and open dialogs either to a test's answerer or to the common dialogs.
 * The answerer and its context live in this file and are set by SetFileDialogAnswerer. While an
 * answerer is set, no real dialog appears and no hook is installed. Otherwise, a hook centres the
 * dialog on its owner once it reports CDN_INITDONE.
 */
#include "ui_common/file_dialog.h"

#include <string>

#include "ui_common/dialog_position.h"

namespace {

// Null while the real dialogs are to be shown; its context is passed back to it unchanged on every
// call.
FileDialogAnswerer g_answerer = nullptr;
void* g_answererContext = nullptr;

// The common file dialogs open where the system puts them (under Wine the screen's corner): a hook
// centres the dialog on its owner once it is laid out.
UINT_PTR CALLBACK CentringHook(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    // With OFN_EXPLORER the hook window is a child of the dialog, so its parent is the dialog
    // window that gets moved.
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE)
        CentreOnOwner(GetParent(hook));
    return 0;
}

void CentreOnItsOwner(OPENFILENAMEA& dialog)
{
    // OFN_EXPLORER is needed for the hook to receive CDN_ notifications. OFN_ENABLESIZING keeps
    // the dialog resizable, which installing a hook otherwise turns off. The caller's own flags
    // are kept because they are ORed in.
    dialog.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
    dialog.lpfnHook = CentringHook;
}

} // namespace

bool ShowSaveFileDialog(OPENFILENAMEA& dialog)
{
    if (g_answerer)
        return g_answerer(dialog, g_answererContext);
    CentreOnItsOwner(dialog);
    return GetSaveFileNameA(&dialog) != FALSE;
}

bool ShowOpenFileDialog(OPENFILENAMEA& dialog)
{
    if (g_answerer)
        return g_answerer(dialog, g_answererContext);
    CentreOnItsOwner(dialog);
    return GetOpenFileNameA(&dialog) != FALSE;
}

std::string WithDefaultExtension(const char* path, const char* extension, std::size_t size)
{
    std::string result = path != nullptr ? path : "";
    const std::size_t slash = result.find_last_of('\\');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    // The dot is searched for only within the file name, so "a.b\c" still gets an extension. A
    // path ending in a backslash has an empty name and is returned as it is.
    if (result.size() == name || result.find('.', name) != std::string::npos)
        return result;
    const std::string longer = result + "." + (extension != nullptr ? extension : "");
    // `size` counts the terminator, hence the strict comparison: "C:\r" plus ".txt" is 8
    // characters and fits when size is 9 or more.
    return longer.size() < size ? longer : result;
}

void SetFileDialogAnswerer(FileDialogAnswerer answerer, void* context)
{
    g_answerer = answerer;
    g_answererContext = context;
}
