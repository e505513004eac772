// Dialogs that open dialogs, met as a user meets them: the test's steps run one after the other on a thread
// timer, which the modal loops of the code under test (a wizard, a file dialog, a message box) serve, so that a
// step can look at the windows while a dialog is up and then act on it. A step that never comes to its end (the
// dialog it waits for opened elsewhere, say) fails the test instead of hanging it: after a while every dialog of
// the thread is cancelled.
#pragma once

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

inline BOOL CALLBACK CollectDialog(HWND window, LPARAM found)
{
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "#32770" && IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

// The visible top-level dialog windows (class #32770) of this thread: message boxes, the common file dialogs,
// property sheets and the program's own dialogs.
inline std::vector<HWND> ThreadDialogs()
{
    std::vector<HWND> dialogs;
    EnumThreadWindows(GetCurrentThreadId(), CollectDialog, reinterpret_cast<LPARAM>(&dialogs));
    return dialogs;
}

// The dialog the user can work in, other than those named: visible and enabled (a modal dialog disables its
// owner); null when there is none.
inline HWND WorkingDialogBesides(const std::vector<HWND>& known)
{
    for (HWND dialog : ThreadDialogs())
        if (IsWindowEnabled(dialog) && std::find(known.begin(), known.end(), dialog) == known.end())
            return dialog;
    return nullptr;
}

inline HWND OwnerOf(HWND window)
{
    return GetWindow(window, GW_OWNER);
}

// The file name field of a common file dialog: the explorer dialog's combo box, or the old dialog's edit.
inline void TypeFileName(HWND fileDialog, const std::string& path)
{
    if (!SetDlgItemTextA(fileDialog, 0x47C, path.c_str()))
        SetDlgItemTextA(fileDialog, 0x480, path.c_str());
}

class DialogSteps {
public:
    // A step answers true when it is done; the next one runs from the following tick.
    using Step = std::function<bool()>;

    explicit DialogSteps(std::vector<Step> steps) : steps_(std::move(steps))
    {
        Current() = this;
        timer_ = SetTimer(nullptr, 0, TickMilliseconds, Tick);
    }
    ~DialogSteps()
    {
        KillTimer(nullptr, timer_);
        Current() = nullptr;
    }
    DialogSteps(const DialogSteps&) = delete;
    DialogSteps& operator=(const DialogSteps&) = delete;

    // Every step came to its end.
    bool Finished() const { return next_ == steps_.size(); }
    // The step that did not end, counted from 0 (the count of steps when all did).
    std::size_t Reached() const { return next_; }

private:
    static constexpr UINT TickMilliseconds = 50;
    // Twenty seconds for a step: far more than any dialog takes to open under Wine.
    static constexpr int TicksPerStep = 400;

    static DialogSteps*& Current()
    {
        static DialogSteps* current = nullptr;
        return current;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        DialogSteps* self = Current();
        // A step's own work may serve messages (a dialog it opens), which would run the next tick inside it.
        if (self == nullptr || self->running_ || self->Finished())
            return;
        self->running_ = true;
        if (self->steps_[self->next_]()) {
            ++self->next_;
            self->ticks_ = 0;
        } else if (++self->ticks_ > TicksPerStep) {
            // Cancel, and No for the questions that have no Cancel.
            for (HWND dialog : ThreadDialogs()) {
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                PostMessageA(dialog, WM_COMMAND, IDNO, 0);
            }
        }
        self->running_ = false;
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int ticks_ = 0;
    bool running_ = false;
    UINT_PTR timer_ = 0;
};

} // namespace test_support
