// desktop_ready: answers 0 once a window can be made on the desktop of the Wine prefix it runs in.
//
// Wine starts a desktop's process (explorer) when the first program makes its first window, and waits ten
// seconds for it. On a busy machine it can take longer; the program then gets no window driver and every
// window it makes fails, though the desktop comes up moments later. scripts/wine-run runs this before a test
// program on a desktop of its own, again until it answers 0, so that the test program finds the desktop up.
#include <windows.h>

int main()
{
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleA(nullptr),
                                  nullptr);
    if (window == nullptr)
        return 1;
    DestroyWindow(window);
    return 0;
}
