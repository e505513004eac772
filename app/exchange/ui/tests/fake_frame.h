// A stand-in for the frame window in the exchange dialogs' tests: the owner of their dialogs, and the
// frame's close-database command and its successor of the open database as the frame answers them: the open
// database closes (only once the successor stands), or a window refuses and it stays.
#pragma once

#include <windows.h>

#include "core/database.h"
#include "res/frame_resource.h"
#include "ui_common/frame_globals.h"
#include "ui_common/private_messages.h"

namespace exchange_test {

struct FakeFrame {
    static inline bool refuse = false;
    // The open database is the frame's own: the command deletes it, as the frame does.
    static inline bool closes = false;
    static inline int asked = 0;
    // Run once the database is closed: what happens meanwhile, as a test wants it.
    static inline void (*afterClose)() = nullptr;
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COMMAND && LOWORD(wParam) == IDM_FILE_CLOSEDB) {
            ++asked;
            if (!refuse) {
                if (closes)
                    delete CurrentDatabase;
                CurrentDatabase = nullptr;
                if (afterClose != nullptr)
                    afterClose();
            }
            return 0;
        }
        if (message == WM_REPLACEDATABASE) {
            ++asked;
            const auto& successor = *reinterpret_cast<const DatabaseSuccession*>(lParam);
            if (refuse)
                return static_cast<LRESULT>(Succession::Stopped);
            Database* made = successor.make ? successor.make() : nullptr;
            if (made == nullptr)
                return static_cast<LRESULT>(Succession::NotMade);
            if (closes)
                delete CurrentDatabase;
            CurrentDatabase = made;
            if (afterClose != nullptr)
                afterClose();
            if (successor.show != nullptr)
                successor.show(*made);
            return static_cast<LRESULT>(Succession::Replaced);
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    FakeFrame()
    {
        WNDCLASSA windowClass {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "ExchangeTestFrame";
        RegisterClassA(&windowClass);
        window = CreateWindowA("ExchangeTestFrame", "frame", WS_OVERLAPPEDWINDOW, 100, 100, 640, 480, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        FrameWindow = window;
        refuse = false;
        closes = false;
        asked = 0;
        afterClose = nullptr;
    }
    ~FakeFrame()
    {
        if (closes) {
            delete CurrentDatabase;
            CurrentDatabase = nullptr;
        }
        FrameWindow = nullptr;
        DestroyWindow(window);
    }
    FakeFrame(const FakeFrame&) = delete;
    FakeFrame& operator=(const FakeFrame&) = delete;
    HWND window;
};

} // namespace exchange_test
