// A frame window with an MDI client for the Windows benchmarks that open the program's document windows, as
// the program's frame has them: FrameWindow and MdiClient of ui_common are set.
#pragma once

#include <windows.h>

#include "ui_common/frame_globals.h"

namespace bench {

// Registers a window class of the benchmark's program; false when it cannot.
inline bool RegisterWindowClass(const char* name, WNDPROC procedure, int extraBytes)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.cbWndExtra = extraBytes;
    windowClass.hInstance = AppInstance;
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    windowClass.lpszClassName = name;
    return RegisterClassExA(&windowClass) != 0;
}

inline LRESULT CALLBACK BenchFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefFrameProcA(window, MdiClient, message, wParam, lParam);
}

// Shows the frame (1000 by 800) with its MDI client; AppInstance must be set. False when it cannot.
inline bool OpenBenchFrame()
{
    if (!RegisterWindowClass("VestradaBenchFrame", BenchFrameProc, 0))
        return false;
    FrameWindow = CreateWindowExA(0, "VestradaBenchFrame", "Vestrada", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                  1000, 800, nullptr, nullptr, AppInstance, nullptr);
    CLIENTCREATESTRUCT client{};
    client.idFirstChild = 50000;
    MdiClient = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                                980, 760, FrameWindow, nullptr, AppInstance, &client);
    if (FrameWindow == nullptr || MdiClient == nullptr)
        return false;
    ShowWindow(FrameWindow, SW_SHOW);
    return true;
}

} // namespace bench
