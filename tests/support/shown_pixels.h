// What a window shows, read back from what its painting left on the screen: for tests that a window is
// drawn as a user would see it (nothing of it missing after it was moved or resized).
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace test_support {

// The window's pixels, its frame included, row by row from the top, as 0x00RRGGBB.
inline std::vector<std::uint32_t> ShownPixels(HWND window)
{
    RECT box{};
    GetWindowRect(window, &box);
    const int width = box.right - box.left, height = box.bottom - box.top;
    std::vector<std::uint32_t> pixels;
    if (width <= 0 || height <= 0)
        return pixels;
    HDC shown = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(shown);
    HBITMAP bitmap = CreateCompatibleBitmap(shown, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, shown, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFOHEADER info{sizeof info, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
              DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, shown);
    for (std::uint32_t& pixel : pixels)
        pixel &= 0xFFFFFFu;
    return pixels;
}

// Handles every message waiting in the queue, paints included, as the window's message loop would before
// the user looks.
inline void ServeWaitingMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// How many pixels the window shows otherwise than it does once it is drawn afresh, all of it: none when
// nothing of it was left unpainted.
inline std::size_t PixelsUnlikeAFreshPaint(HWND window)
{
    ServeWaitingMessages();
    const std::vector<std::uint32_t> shown = ShownPixels(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ServeWaitingMessages();
    const std::vector<std::uint32_t> fresh = ShownPixels(window);
    if (shown.size() != fresh.size())
        return fresh.size();
    std::size_t unlike = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        unlike += shown[i] != fresh[i] ? 1 : 0;
    return unlike;
}

} // namespace test_support
