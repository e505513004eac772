/*
 * Empties the thread's queue without waiting, dispatching each message; on WM_QUIT it posts the
 * quit again and returns false.
 */
#include "report/ui/waiting_messages.h"

#include <windows.h>

bool DispatchWaitingMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}
