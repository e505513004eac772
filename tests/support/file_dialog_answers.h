// The program's file dialogs answered by the test: each dialog shown while the object lives takes the next
// path queued (an empty one, or none left, is Cancel), and its title is recorded.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "ui_common/file_dialog.h"

namespace test_support {

class FileDialogAnswers {
public:
    FileDialogAnswers() { SetFileDialogAnswerer(Answer, this); }
    ~FileDialogAnswers() { SetFileDialogAnswerer(nullptr, nullptr); }
    FileDialogAnswers(const FileDialogAnswers&) = delete;
    FileDialogAnswers& operator=(const FileDialogAnswers&) = delete;

    std::deque<std::string> paths;
    // The title of every dialog shown, in order.
    std::vector<std::string> titles;

private:
    static bool Answer(OPENFILENAMEA& dialog, void* context)
    {
        auto* self = static_cast<FileDialogAnswers*>(context);
        self->titles.emplace_back(dialog.lpstrTitle != nullptr ? dialog.lpstrTitle : "");
        if (self->paths.empty())
            return false;
        const std::string path = self->paths.front();
        self->paths.pop_front();
        if (path.empty())
            return false;
        lstrcpynA(dialog.lpstrFile, path.c_str(), static_cast<int>(dialog.nMaxFile));
        return true;
    }
};

} // namespace test_support
