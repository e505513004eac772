#include "ui_common/file_dialog.h"

#include <string>

namespace {

FileDialogAnswerer g_answerer = nullptr;
void* g_answererContext = nullptr;

} // namespace

bool ShowSaveFileDialog(OPENFILENAMEA& dialog)
{
    if (g_answerer)
        return g_answerer(dialog, g_answererContext);
    return GetSaveFileNameA(&dialog) != FALSE;
}

bool ShowOpenFileDialog(OPENFILENAMEA& dialog)
{
    if (g_answerer)
        return g_answerer(dialog, g_answererContext);
    return GetOpenFileNameA(&dialog) != FALSE;
}

std::string WithDefaultExtension(const char* path, const char* extension, std::size_t size)
{
    std::string result = path != nullptr ? path : "";
    const std::size_t slash = result.find_last_of('\\');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    if (result.size() == name || result.find('.', name) != std::string::npos)
        return result;
    const std::string longer = result + "." + (extension != nullptr ? extension : "");
    return longer.size() < size ? longer : result;
}

void SetFileDialogAnswerer(FileDialogAnswerer answerer, void* context)
{
    g_answerer = answerer;
    g_answererContext = context;
}
