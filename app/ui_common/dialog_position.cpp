#include "ui_common/dialog_position.h"

#include <algorithm>

#include <commctrl.h>

namespace {

// Moves the window whose outer box is `own` to (left, top), brought inside `work`, its top-left corner first.
void PlaceInside(HWND window, const RECT& work, const RECT& own, int left, int top)
{
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    left = std::max(static_cast<int>(work.left), std::min(left, static_cast<int>(work.right) - width));
    top = std::max(static_cast<int>(work.top), std::min(top, static_cast<int>(work.bottom) - height));
    if (left != own.left || top != own.top)
        SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

void CentreOnOwner(HWND dialog)
{
    HWND owner = GetWindow(dialog, GW_OWNER);
    HMONITOR monitor = MonitorFromWindow(owner != nullptr ? owner : dialog, MONITOR_DEFAULTTONEAREST);
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    if (!GetMonitorInfoA(monitor, &screen))
        return;
    const RECT& work = screen.rcWork;
    RECT around = work;
    if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &around);
    RECT own{};
    GetWindowRect(dialog, &own);
    const int left = around.left + ((around.right - around.left) - (own.right - own.left)) / 2;
    const int top = around.top + ((around.bottom - around.top) - (own.bottom - own.top)) / 2;
    // Inside the work area, its top-left corner first, so that a dialog larger than the screen keeps its
    // caption reachable.
    PlaceInside(dialog, work, own, left, top);
}

void PullInsideWorkArea(HWND window)
{
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    if (!GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &screen))
        return;
    RECT own{};
    GetWindowRect(window, &own);
    PlaceInside(window, screen.rcWork, own, own.left, own.top);
}

int CALLBACK CentreSheetOnOwner(HWND sheet, UINT message, LPARAM)
{
    if (message == PSCB_INITIALIZED)
        CentreOnOwner(sheet);
    return 0;
}
