#include "ui_common/bitmap_buttons.h"

#include <commctrl.h>

#include <cstdint>

#include "language/language_table.h"
#include "ui_common/frame_globals.h"
#include "ui_common/window_helpers.h"

namespace {

// The light grey that the images are drawn on.
constexpr std::uint8_t ImageBackground = 192;
constexpr UINT_PTR SubclassId = 1;
// Sent to a button by DetachBitmapButton: its subclass frees the images.
constexpr UINT ReleaseImagesMessage = WM_APP + 0x3A1;

// The images a button shows: its picture on the button's face. A disabled button draws its image through
// the system's embossing, which leaves out only white: on a grey background every pixel would show and the
// button would be a blank grey square, so the disabled button gets the picture on white.
struct ButtonImages {
    HANDLE enabled = nullptr;
    HANDLE disabled = nullptr;
};

HANDLE ImageFor(const ButtonImages& images, bool enabled)
{
    return enabled || images.disabled == nullptr ? images.enabled : images.disabled;
}

// The image with its light grey background in `background`. (The system maps the grey to the face only for
// images with a colour table; these are of 24 bits.)
HANDLE LoadImageOn(int bitmap, COLORREF background)
{
    HANDLE image = LoadImageA(AppInstance, MAKEINTRESOURCEA(bitmap), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    DIBSECTION section{};
    if (image == nullptr || GetObjectA(image, sizeof section, &section) != sizeof section ||
        section.dsBm.bmBitsPixel != 24 || section.dsBm.bmBits == nullptr)
        return image;
    GdiFlush();
    auto* rows = static_cast<std::uint8_t*>(section.dsBm.bmBits);
    for (LONG y = 0; y < section.dsBm.bmHeight; ++y) {
        std::uint8_t* pixel = rows + static_cast<std::size_t>(y) * static_cast<std::size_t>(section.dsBm.bmWidthBytes);
        for (LONG x = 0; x < section.dsBm.bmWidth; ++x, pixel += 3) {
            if (pixel[0] == ImageBackground && pixel[1] == ImageBackground && pixel[2] == ImageBackground) {
                pixel[0] = GetBValue(background);
                pixel[1] = GetGValue(background);
                pixel[2] = GetRValue(background);
            }
        }
    }
    return image;
}

void Release(HWND control, ButtonImages* images);

LRESULT CALLBACK ButtonSubclass(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    auto* images = reinterpret_cast<ButtonImages*>(data);
    if (message == WM_ENABLE)
        SendMessageA(control, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(ImageFor(*images, wParam != FALSE)));
    if (message == ReleaseImagesMessage) {
        Release(control, images);
        return 0;
    }
    if (message == WM_NCDESTROY)
        Release(control, images);
    return DefSubclassProc(control, message, wParam, lParam);
}

void Release(HWND control, ButtonImages* images)
{
    RemoveWindowSubclass(control, ButtonSubclass, SubclassId);
    SendMessageA(control, BM_SETIMAGE, IMAGE_BITMAP, 0);
    for (HANDLE image : {images->enabled, images->disabled})
        if (image != nullptr)
            DeleteObject(image);
    delete images;
}

} // namespace

void AttachBitmapButton(HWND dialog, const BitmapButton& button)
{
    HWND control = GetDlgItem(dialog, button.item);
    if (control == nullptr)
        return;
    auto* images = new ButtonImages;
    images->enabled = LoadImageOn(button.bitmap, GetSysColor(COLOR_BTNFACE));
    images->disabled = LoadImageOn(button.bitmap, RGB(255, 255, 255));
    if (!SetWindowSubclass(control, ButtonSubclass, SubclassId, reinterpret_cast<DWORD_PTR>(images))) {
        for (HANDLE image : {images->enabled, images->disabled})
            if (image != nullptr)
                DeleteObject(image);
        delete images;
        return;
    }
    SendMessageA(control, BM_SETIMAGE, IMAGE_BITMAP,
                 reinterpret_cast<LPARAM>(ImageFor(*images, IsWindowEnabled(control) != FALSE)));
    if (button.tooltipKey != nullptr)
        AddTooltip(control, GetLanguageText(button.tooltipKey));
}

void DetachBitmapButton(HWND dialog, const BitmapButton& button)
{
    HWND control = GetDlgItem(dialog, button.item);
    if (control == nullptr)
        return;
    SendMessageA(control, ReleaseImagesMessage, 0, 0);
    RemoveTooltip(control);
}
