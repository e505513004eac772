// The splitter bars and the custom controls under Wine, driven by messages: what they report and
// answer, what they paint (into a memory bitmap through WM_PRINTCLIENT) and what they free.
#include "ui_common/bitmap_buttons.h"
#include "ui_common/custom_controls.h"
#include "ui_common/splitters.h"

#include "core/calendar_date.h"
#include "res/button_bitmaps.h"
#include "ui_common/frame_globals.h"
#include "core/date_value.h"
#include "settings/settings.h"
#include "tests/support/dialog_driver.h"

#include <gtest/gtest.h>
#include <gdiplus.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using test_support::DialogDriver;

// The parent of the controls: records the WM_COMMANDs it gets.
struct Command {
    WPARAM wParam;
    LPARAM lParam;
};
// Cleared by SetUp and before each step that counts commands; it is global because the window
// procedure has no other way to reach the test.
std::vector<Command> ParentCommands;

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        // Each WM_COMMAND is recorded whole: a splitter's drag arrives as wParam (control id, code
        // 0) and lParam (the coordinate).
        ParentCommands.push_back({wParam, lParam});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterOnce()
{
    // Registered once per process, because a second RegisterClassA of the same class fails; the
    // lambda's result is kept in the static for every later test.
    static bool registered = [] {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        WNDCLASSA parent{};
        parent.lpfnWndProc = ParentProc;
        parent.hInstance = instance;
        parent.lpszClassName = "ControlsTestParent";
        return RegisterClassA(&parent) && RegisterCustomControls(instance) && RegisterSplitters(instance);
    }();
    // An ASSERT in a void helper returns only from the helper, so SetUp goes on; a failed
    // registration then shows up as windows that cannot be created.
    ASSERT_TRUE(registered);
}

// A 24-bit bitmap file of one colour.
void WriteBitmapFile(const std::string& path, int width, int height, COLORREF color)
{
    // Each pixel row is padded to a multiple of 4 bytes. Width 20 gives 60 bytes, already aligned;
    // width 10 gives 30, which rounds up to 32.
    int rowBytes = (width * 3 + 3) & ~3;
    std::uint32_t imageBytes = static_cast<std::uint32_t>(rowBytes * height);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    // The pixels follow the two headers directly, with no colour table, since a 24-bit image needs
    // none.
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + imageBytes;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    // A positive height stores the rows bottom-up; with one colour everywhere, the order does not
    // matter.
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    std::vector<unsigned char> pixels(imageBytes);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[static_cast<std::size_t>(y * rowBytes + x * 3)];
            // Bitmap files keep each pixel in the order blue, green, red.
            p[0] = GetBValue(color);
            p[1] = GetGValue(color);
            p[2] = GetRValue(color);
        }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
}

// What a window paints over a grey background, read back pixel by pixel.
class Painted {
public:
    // Fills a memory bitmap of the client's size with the grey background and then asks the window
    // to paint into it through WM_PRINTCLIENT, so any pixel the control leaves unpainted reads
    // back as Background.
    explicit Painted(HWND window)
    {
        RECT client;
        GetClientRect(window, &client);
        width_ = client.right;
        height_ = client.bottom;
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        // The bitmap is made compatible with the screen, not with the memory DC, whose default
        // bitmap is a one-pixel monochrome one.
        bitmap_ = CreateCompatibleBitmap(screen, width_, height_);
        ReleaseDC(nullptr, screen);
        // The DC's first bitmap is kept so the destructor can put it back before deleting this
        // one, since a bitmap still selected into a DC is not deleted.
        previous_ = SelectObject(dc_, bitmap_);
        RECT all{0, 0, width_, height_};
        HBRUSH grey = CreateSolidBrush(Background);
        FillRect(dc_, &all, grey);
        DeleteObject(grey);
        SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
    }
    ~Painted()
    {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

    // A grey that differs from every colour the preview and colour-view tests paint (red, blue,
    // green, white, the chosen swatch), so an unpainted pixel can be told apart from a painted
    // one.
    static constexpr COLORREF Background = RGB(128, 128, 128);

private:
    int width_ = 0, height_ = 0;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

class ControlsTest : public ::testing::Test {
protected:
    // Each test gets a started GDI+, shut down last in TearDown, a fresh parent window, an empty
    // command record, and a temporary folder named after the process id.
    void SetUp() override
    {
        RegisterOnce();
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&gdiplus_, &input, nullptr), Gdiplus::Ok);
        parent_ = CreateWindowExA(0, "ControlsTestParent", "", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
        ParentCommands.clear();
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        folder_ = std::string(temp) + "vestrada_controls_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), nullptr);
    }
    void TearDown() override
    {
        // The parent is destroyed first, taking its child controls with it, before their files are
        // deleted. RemoveDirectoryA succeeds only on an empty folder, so every file a test writes
        // must be named through TempFile.
        DestroyWindow(parent_);
        for (const std::string& file : files_)
            DeleteFileA(file.c_str());
        RemoveDirectoryA(folder_.c_str());
        Gdiplus::GdiplusShutdown(gdiplus_);
    }

    HWND Create(const char* className, int id, int x, int y, int width, int height)
    {
        // The control id travels as the HMENU of a child window, and the parent's WM_COMMANDs
        // carry it back in the low word of wParam.
        return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, width, height, parent_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    }

    std::string TempFile(const std::string& name)
    {
        // Only records the name for TearDown to delete; the caller writes the file itself.
        files_.push_back(folder_ + "\\" + name);
        return files_.back();
    }

    ULONG_PTR gdiplus_ = 0;
    HWND parent_ = nullptr;
    std::string folder_;
    std::vector<std::string> files_;
};

// ---- splitters ----

TEST_F(ControlsTest, SplittersReportTheirCoordinateOnlyWhileDragged)
{
    struct Case {
        const char* className;
        POINT moved;  // the mouse, in the bar's client coordinates
        // The lParam the parent should get: the coordinate of the move across the bar (x for a
        // vertical bar, y for a horizontal one), with its sign kept.
        LPARAM reported;
    } cases[] = {
        {VerticalSplitterClass, {-7, 30}, -7},    // left of the bar: negative
        {VerticalSplitterClass, {140, -3}, 140},
        {HorizontalSplitterClass, {3, -12}, -12}, // above the bar: negative
        {HorizontalSplitterClass, {-50, 60}, 60},
    };
    for (const Case& c : cases) {
        HWND bar = Create(c.className, 55, 100, 100, 6, 200);
        ASSERT_NE(bar, nullptr) << c.className;
        ParentCommands.clear();
        // The coordinates are packed as 16-bit words, so -7 becomes 0xFFF9; the bar must read them
        // back as signed for the negative cases to pass.
        LPARAM where = MAKELPARAM(static_cast<WORD>(c.moved.x), static_cast<WORD>(c.moved.y));

        SendMessageA(bar, WM_MOUSEMOVE, 0, where); // no button pressed on the bar: nothing
        EXPECT_TRUE(ParentCommands.empty()) << c.className;

        // The press captures the mouse, so moves that leave the bar still reach it.
        EXPECT_EQ(SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2)), 0);
        EXPECT_EQ(GetCapture(), bar) << c.className;
        EXPECT_EQ(SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, where), 0);
        ASSERT_EQ(ParentCommands.size(), 1u) << c.className;
        EXPECT_EQ(ParentCommands[0].wParam, static_cast<WPARAM>(55)) << c.className; // code 0
        EXPECT_EQ(ParentCommands[0].lParam, c.reported) << c.className;

        // The release frees the capture, and the move after it must not add a second command.
        EXPECT_EQ(SendMessageA(bar, WM_LBUTTONUP, 0, where), 0);
        EXPECT_EQ(GetCapture(), nullptr) << c.className;
        SendMessageA(bar, WM_MOUSEMOVE, 0, where);
        EXPECT_EQ(ParentCommands.size(), 1u) << c.className;
        DestroyWindow(bar);
    }
}

TEST_F(ControlsTest, AReleaseWithoutAPressLeavesAnotherWindowsCapture)
{
    for (const char* className : {VerticalSplitterClass, HorizontalSplitterClass}) {
        HWND bar = Create(className, 56, 10, 10, 6, 100);
        HWND other = Create("STATIC", 57, 200, 10, 50, 50);
        SetCapture(other);
        // This bar was never pressed, so its release must leave the other window's capture in
        // place.
        SendMessageA(bar, WM_LBUTTONUP, 0, 0);
        EXPECT_EQ(GetCapture(), other) << className;
        ReleaseCapture();
        DestroyWindow(other);
        DestroyWindow(bar);
    }
}

TEST_F(ControlsTest, ALostCaptureEndsTheDrag)
{
    HWND bar = Create(VerticalSplitterClass, 58, 10, 10, 6, 100);
    HWND other = Create("STATIC", 59, 200, 10, 50, 50);
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    // Once another window holds the capture, the bar treats the drag as over, and the move below
    // no longer reaches the parent.
    SetCapture(other); // a box came up
    ParentCommands.clear();
    SendMessageA(bar, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    EXPECT_TRUE(ParentCommands.empty());
    ReleaseCapture();
    DestroyWindow(other);
    DestroyWindow(bar);
}

// ---- PREVIEW ----

TEST(PreviewPlace, ImagesAreHalvedUntilTheyFitAndCentred)
{
    struct Case {
        int width, height, clientWidth, clientHeight;
        // The rectangle the image should get in the client. For the first case, 400 x 300 halves
        // to 200 x 150, which is still wider than 150, and then to 100 x 75; centred, left = (150
        // - 100) / 2 = 25 and top = (150 - 75) / 2 = 37, with the half pixel dropped.
        RECT place;
    } cases[] = {
        {400, 300, 150, 150, {25, 37, 125, 112}}, // a half would still not fit: a quarter
        {60, 40, 150, 150, {45, 55, 105, 95}},    // small: its own size, never enlarged
        {150, 150, 150, 150, {0, 0, 150, 150}},
        {151, 10, 150, 150, {37, 72, 112, 77}},
        {10, 700, 150, 150, {74, 31, 75, 118}}, // 700 / 8 = 87
        {400, 300, 0, 0, {0, 0, 0, 0}},
    };
    // In the fourth case, 151 x 10 is one pixel too wide, so it halves once to 75 x 5 with integer
    // division and sits at ((150 - 75) / 2, (150 - 5) / 2) = (37, 72). An empty client gives an
    // empty rectangle at the origin.
    for (const Case& c : cases) {
        RECT place = PreviewImageRect(c.width, c.height, c.clientWidth, c.clientHeight);
        EXPECT_EQ(place.left, c.place.left) << c.width << "x" << c.height;
        EXPECT_EQ(place.top, c.place.top) << c.width << "x" << c.height;
        EXPECT_EQ(place.right, c.place.right) << c.width << "x" << c.height;
        EXPECT_EQ(place.bottom, c.place.bottom) << c.width << "x" << c.height;
    }
}

TEST_F(ControlsTest, PreviewShowsTheImageScaledAndCentred)
{
    std::string large = TempFile("large.bmp"), small = TempFile("small.bmp");
    WriteBitmapFile(large, 400, 300, RGB(255, 0, 0));
    WriteBitmapFile(small, 60, 40, RGB(0, 0, 255));
    HWND preview = Create(PreviewClass, 60, 10, 10, 150, 150);
    ASSERT_NE(preview, nullptr);
    {
        Painted nothing(preview);
        EXPECT_EQ(nothing.At(75, 75), Painted::Background);
    }

    // ControlSetMessage takes the file name in lParam and answers 0.
    EXPECT_EQ(SendMessageA(preview, ControlSetMessage, 0, reinterpret_cast<LPARAM>(large.c_str())), 0);
    {
        Painted painted(preview); // 100 x 75 at (25, 37)
        // The image fills 25..124 by 37..111. Each probe lies three pixels inside or three pixels
        // outside one of its edges, so a placement one pixel off in either direction would fail.
        EXPECT_EQ(painted.At(75, 75), RGB(255, 0, 0));
        EXPECT_EQ(painted.At(28, 40), RGB(255, 0, 0));
        EXPECT_EQ(painted.At(121, 109), RGB(255, 0, 0));
        EXPECT_EQ(painted.At(22, 75), Painted::Background);
        EXPECT_EQ(painted.At(128, 75), Painted::Background);
        EXPECT_EQ(painted.At(75, 34), Painted::Background);
        EXPECT_EQ(painted.At(75, 115), Painted::Background);
    }

    SendMessageA(preview, ControlSetMessage, 0, reinterpret_cast<LPARAM>(small.c_str()));
    {
        Painted painted(preview); // 60 x 40 at (45, 55)
        EXPECT_EQ(painted.At(48, 58), RGB(0, 0, 255));
        EXPECT_EQ(painted.At(101, 92), RGB(0, 0, 255));
        EXPECT_EQ(painted.At(42, 75), Painted::Background);
        EXPECT_EQ(painted.At(108, 75), Painted::Background);
    }
    // A resized control draws the image again for its new size.
    SetWindowPos(preview, nullptr, 0, 0, 40, 40, SWP_NOMOVE | SWP_NOZORDER);
    {
        // At 40 x 40, the 60 x 40 image halves once to 30 x 20 and is centred at ((40 - 30) / 2,
        // (40 - 20) / 2) = (5, 10).
        Painted painted(preview); // 30 x 20 at (5, 10)
        EXPECT_EQ(painted.At(20, 20), RGB(0, 0, 255));
        EXPECT_EQ(painted.At(2, 20), Painted::Background);
    }
    SendMessageA(preview, WM_PAINT, 0, 0);
    DestroyWindow(preview);
}

TEST_F(ControlsTest, PreviewHoldsNoImageForWhatItCannotShow)
{
    std::string image = TempFile("image.bmp"), text = TempFile("text.bmp");
    WriteBitmapFile(image, 20, 20, RGB(0, 255, 0));
    std::ofstream(text) << "not an image";
    // The longest name the control takes names the image through ".\" steps; one more character and
    // the name no longer fits: no image, rather than the image of the name cut short.
    std::string fileName = (519 - folder_.size()) % 2 == 0 ? "\\image.bmp" : "\\images.bmp";
    if (fileName != "\\image.bmp")
        WriteBitmapFile(TempFile("images.bmp"), 20, 20, RGB(0, 255, 0));
    std::string longest = folder_;
    // Steps are added until exactly the file name is left to fill the 519 characters.
    while (longest.size() + fileName.size() < 519)
        longest += "\\.";
    longest += fileName;
    ASSERT_EQ(longest.size(), 519u);
    const std::string longName = longest + "x";

    const std::string missing = folder_ + "\\missing.bmp";
    // A text file that is no image, a missing file, a name one character too long, and null.
    const char* names[] = {text.c_str(), missing.c_str(), longName.c_str(), nullptr};
    HWND preview = Create(PreviewClass, 61, 10, 10, 100, 100);
    SendMessageA(preview, ControlSetMessage, 0, reinterpret_cast<LPARAM>(longest.c_str()));
    EXPECT_EQ(Painted(preview).At(50, 50), RGB(0, 255, 0));
    // Each bad name follows a freshly loaded good image. A grey result therefore shows that the
    // bad name cleared the earlier picture, not merely that no picture was ever shown.
    for (const char* name : names) {
        SendMessageA(preview, ControlSetMessage, 0, reinterpret_cast<LPARAM>(image.c_str()));
        EXPECT_EQ(Painted(preview).At(50, 50), RGB(0, 255, 0));
        SendMessageA(preview, ControlSetMessage, 0, reinterpret_cast<LPARAM>(name));
        EXPECT_EQ(Painted(preview).At(50, 50), Painted::Background) << (name ? name : "null");
    }
    SendMessageA(preview, WM_PAINT, 0, 0);
    DestroyWindow(preview);
}

// ---- COLORVIEW ----

TEST_F(ControlsTest, ColorViewKeepsAndPaintsItsColour)
{
    HWND view = Create(ColorViewClass, 62, 10, 10, 120, 24);
    ASSERT_NE(view, nullptr);
    // A new view holds 0, which as a COLORREF is black.
    EXPECT_EQ(SendMessageA(view, ControlGetMessage, 0, 0), 0); // black at first
    EXPECT_EQ(SendMessageA(view, ControlSetMessage, 0, RGB(0x66, 0x99, 0x33)), 0);
    EXPECT_EQ(SendMessageA(view, ControlGetMessage, 0, 0), static_cast<LRESULT>(RGB(0x66, 0x99, 0x33)));

    // The drop-down button is a child of the view with a fixed id. In a 120 x 24 view it takes the
    // last 16 pixels at full height: 120 - 16 = 104.
    HWND button = GetDlgItem(view, DropDownButtonId);
    ASSERT_NE(button, nullptr);
    RECT place;
    GetWindowRect(button, &place);
    // The button's screen rectangle is mapped into the view's client coordinates, with the RECT's
    // two corners mapped as two POINTs.
    MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, 104);
    EXPECT_EQ(place.right - place.left, 16);
    EXPECT_EQ(place.bottom - place.top, 24);

    {
        Painted painted(view);
        // The samples are a white border at (2, 2), the colour from (4, 4) to (99, 19), and white
        // again at x 101 beside the button and at y 21 below the swatch.
        EXPECT_EQ(painted.At(2, 2), RGB(255, 255, 255));
        EXPECT_EQ(painted.At(4, 4), RGB(0x66, 0x99, 0x33));
        EXPECT_EQ(painted.At(99, 19), RGB(0x66, 0x99, 0x33));
        EXPECT_EQ(painted.At(101, 12), RGB(255, 255, 255));
        EXPECT_EQ(painted.At(50, 21), RGB(255, 255, 255));
    }
    // The arrow keys are asked for so that the Down key reaches the view; DLGC_UNDEFPUSHBUTTON
    // marks it as a push button that is not the default.
    EXPECT_EQ(SendMessageA(view, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(SendMessageA(view, WM_COMMAND, MAKEWPARAM(1234, 0), 0), 33);
    SetFocus(view);
    SendMessageA(view, WM_PAINT, 0, 0);
    SetFocus(parent_);

    // The arrow bitmap sits in the view's extra window bytes at slot ColorViewArrow, counted in
    // LONG_PTRs. After DestroyWindow, GetObjectType answers 0 for the deleted handle, which shows
    // that the view freed it.
    HBITMAP arrow = reinterpret_cast<HBITMAP>(GetWindowLongPtrA(view, ColorViewArrow * sizeof(LONG_PTR)));
    ASSERT_EQ(GetObjectType(arrow), static_cast<DWORD>(OBJ_BITMAP));
    DestroyWindow(view);
    EXPECT_EQ(GetObjectType(arrow), 0u);
}

TEST_F(ControlsTest, ColorViewAsksTheColourDialog)
{
    HWND view = Create(ColorViewClass, 63, 10, 10, 120, 24);
    SendMessageA(view, ControlSetMessage, 0, RGB(10, 20, 30));
    struct Case {
        const char* how;
        UINT message;
        WPARAM wParam;
        int answer;
        COLORREF after;
    } cases[] = {
        {"button, cancelled", WM_COMMAND, MAKEWPARAM(DropDownButtonId, BN_CLICKED), IDCANCEL, RGB(10, 20, 30)},
        {"Down key, cancelled", WM_KEYDOWN, VK_DOWN, IDCANCEL, RGB(10, 20, 30)},
        {"button, chosen", WM_COMMAND, MAKEWPARAM(DropDownButtonId, BN_CLICKED), IDOK, RGB(200, 100, 50)},
    };
    for (const Case& c : cases) {
        bool owned = false;
        // The callback acts on the colour dialog that the view opens and always fills in 200, 100,
        // 50, so only the OK case may change the view's colour.
        DialogDriver driver([&](HWND dialog) {
            // Either the view or its parent counts as the dialog's owner.
            owned = GetWindow(dialog, GW_OWNER) == parent_ || GetWindow(dialog, GW_OWNER) == view;
            // The red, green and blue fields of the full dialog.
            SetDlgItemInt(dialog, 706, 200, FALSE);
            SetDlgItemInt(dialog, 707, 100, FALSE);
            SetDlgItemInt(dialog, 708, 50, FALSE);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(c.answer, BN_CLICKED), 0);
        });
        SendMessageA(view, c.message, c.wParam, 0);
        EXPECT_TRUE(driver.Acted()) << c.how;
        EXPECT_TRUE(owned) << c.how;
        EXPECT_EQ(SendMessageA(view, ControlGetMessage, 0, 0), static_cast<LRESULT>(c.after)) << c.how;
    }
    DestroyWindow(view);
}

// ---- DATEPICK ----

CalendarDate PickedDate(HWND picker)
{
    CalendarDate date;
    // The control writes its date into the caller's CalendarDate through lParam.
    SendMessageA(picker, ControlGetMessage, 0, reinterpret_cast<LPARAM>(&date));
    return date;
}

HWND CalendarOf(HWND picker)
{
    // The drop-down calendar's handle is kept in the picker's extra window bytes at slot
    // DatePickCalendar.
    return reinterpret_cast<HWND>(GetWindowLongPtrA(picker, DatePickCalendar * sizeof(LONG_PTR)));
}

TEST_F(ControlsTest, DatePickKeepsACopyOfItsDate)
{
    HWND picker = Create(DatePickClass, 64, 10, 10, 120, 20);
    ASSERT_NE(picker, nullptr);
    // A new picker holds 1 January of year 1 in the Gregorian calendar.
    CalendarDate first = PickedDate(picker);
    EXPECT_EQ(first.Calendar(), CalendarGregorian);
    EXPECT_EQ(first.Day(), 1);
    EXPECT_EQ(first.Month(), 1);
    EXPECT_EQ(first.Year(), 1);

    CalendarDate date(17, 10, 2004);
    EXPECT_EQ(SendMessageA(picker, ControlSetMessage, 0, reinterpret_cast<LPARAM>(&date)), 0);
    date.AddDays(5); // the control holds its own copy
    CalendarDate picked = PickedDate(picker);
    EXPECT_EQ(picked.Day(), 17);
    EXPECT_EQ(picked.Month(), 10);
    EXPECT_EQ(picked.Year(), 2004);

    LOGFONTA font{};
    ASSERT_TRUE(GetObjectA(reinterpret_cast<HFONT>(SendMessageA(picker, WM_GETFONT, 0, 0)), sizeof font, &font));
    EXPECT_STREQ(font.lfFaceName, "Small Fonts");
    // Only the arrow keys are asked for; DLGC_UNDEFPUSHBUTTON is not part of this answer, unlike
    // the colour view's.
    EXPECT_EQ(SendMessageA(picker, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    {
        Painted painted(picker);
        EXPECT_EQ(painted.At(1, 1), RGB(255, 255, 255)); // the field
        EXPECT_NE(painted.At(112, 10), RGB(255, 255, 255)); // the button
    }
    SendMessageA(picker, WM_PAINT, 0, 0);
    DestroyWindow(picker);
}

TEST_F(ControlsTest, DatePickDropsItsCalendarDownAndUp)
{
    HWND picker = Create(DatePickClass, 65, 200, 50, 120, 20);
    HWND other = Create("BUTTON", 66, 10, 10, 50, 20);
    HWND calendar = CalendarOf(picker);
    ASSERT_NE(calendar, nullptr);
    char name[32] = {};
    GetClassNameA(calendar, name, sizeof name);
    EXPECT_STREQ(name, DatePickCalendarClass);
    EXPECT_FALSE(IsWindowVisible(calendar));

    // The steps are sent in order, and the calendar's visibility is checked after each one. The
    // button command and a click each toggle the calendar, the Down key opens it, and losing the
    // focus hides it unless the focus went to the calendar itself.
    struct Step {
        const char* what;
        UINT message;
        WPARAM wParam;
        bool shown;
    } steps[] = {
        {"command 777", WM_COMMAND, DropDownButtonId, true},
        {"command 777 again", WM_COMMAND, DropDownButtonId, false},
        {"Down key", WM_KEYDOWN, VK_DOWN, true},
        {"focus to the calendar", WM_KILLFOCUS, 0, true}, // wParam set below
        {"focus elsewhere", WM_KILLFOCUS, 0, false},
        {"click", WM_LBUTTONDOWN, 0, true},
        {"click again", WM_LBUTTONDOWN, 0, false},
    };
    for (Step& step : steps) {
        // The window handles are known only at run time, so the two focus steps get them here,
        // matched by their text.
        if (std::string(step.what) == "focus to the calendar")
            step.wParam = reinterpret_cast<WPARAM>(calendar);
        if (std::string(step.what) == "focus elsewhere")
            step.wParam = reinterpret_cast<WPARAM>(other);
        SendMessageA(picker, step.message, step.wParam, 0);
        EXPECT_EQ(IsWindowVisible(calendar) != FALSE, step.shown) << step.what;
    }

    // Shown below the control's right edge, 160 x 200, without taking the activation.
    SendMessageA(picker, WM_COMMAND, DropDownButtonId, 0);
    RECT control, popup;
    GetWindowRect(picker, &control);
    GetWindowRect(calendar, &popup);
    EXPECT_EQ(popup.right, control.right);
    EXPECT_EQ(popup.top, control.bottom);
    EXPECT_EQ(popup.right - popup.left, CalendarWidth);
    EXPECT_EQ(popup.bottom - popup.top, CalendarHeight);
    EXPECT_NE(GetActiveWindow(), calendar);
    // The calendar refuses activation by a click, so the window that was active stays active while
    // the calendar is open.
    EXPECT_EQ(SendMessageA(calendar, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(parent_), 0), MA_NOACTIVATE);
    SendMessageA(picker, WM_COMMAND, DropDownButtonId, 0);
    DestroyWindow(other);
    DestroyWindow(picker);
}

TEST_F(ControlsTest, TheCalendarStepsMonthsAndPicksADay)
{
    HWND picker = Create(DatePickClass, 67, 10, 10, 120, 20);
    CalendarDate date(17, 10, 2004);
    SendMessageA(picker, ControlSetMessage, 0, reinterpret_cast<LPARAM>(&date));
    HWND calendar = CalendarOf(picker);
    SendMessageA(picker, WM_COMMAND, DropDownButtonId, 0);

    // Each click goes to the calendar's title row, and only the month and year may move while the
    // day stays 17. The left and right ends step the month back or forward, and the middle does
    // nothing. The areas meet between x 144 and x 145, and y 15 still belongs to the title row
    // while y 16 does not.
    struct Click {
        int x, y;
        int month, year;
    } clicks[] = {
        {80, 8, 10, 2004},  // the title between the arrows
        {145, 8, 11, 2004}, // forward
        {159, 15, 12, 2004},
        {150, 0, 1, 2005},  // into the next year
        {2, 2, 12, 2004},   // back
        {15, 15, 11, 2004},
        {144, 8, 11, 2004},  // still the title
        {145, 16, 11, 2004}, // below the title row, above the days
    };
    for (const Click& c : clicks) {
        SendMessageA(calendar, WM_LBUTTONDOWN, 0, MAKELPARAM(c.x, c.y));
        CalendarDate now = PickedDate(picker);
        EXPECT_EQ(now.Day(), 17) << c.x << "," << c.y;
        EXPECT_EQ(now.Month(), c.month) << c.x << "," << c.y;
        EXPECT_EQ(now.Year(), c.year) << c.x << "," << c.y;
        // Stepping the month leaves the calendar open; only picking a day closes it.
        EXPECT_TRUE(IsWindowVisible(calendar)) << c.x << "," << c.y;
    }
    {
        Painted painted(calendar);
        EXPECT_NE(painted.At(80, 100), Painted::Background);
    }

    // November 2004 begins on a Monday: the 20th is a Saturday, in the sixth column of the third week.
    int cellWidth = CalendarWidth / CalendarColumns;
    // The day grid starts 8 pixels below the title row and fills the remaining height, less 2, in
    // CalendarRows rows. The click below lands in the middle of the cell at column index 6 and 5
    // pixels into row index 2, both counted from 0.
    int top = CalendarTitleHeight + 8, cellHeight = (CalendarHeight - 2 - top) / CalendarRows;
    SendMessageA(calendar, WM_LBUTTONDOWN, 0, MAKELPARAM(6 * cellWidth + cellWidth / 2, top + 2 * cellHeight + 5));
    CalendarDate picked = PickedDate(picker);
    EXPECT_EQ(picked.Day(), 20);
    EXPECT_EQ(picked.Month(), 11);
    // Picking a day also closes the drop-down.
    EXPECT_FALSE(IsWindowVisible(calendar));
    DestroyWindow(picker);
}

TEST_F(ControlsTest, ADestroyedDatePickFreesWhatItMade)
{
    HWND picker = Create(DatePickClass, 68, 10, 10, 120, 20);
    HWND calendar = CalendarOf(picker);
    auto slot = [&](int index) {
        // The slots of the extra window bytes are indexed in LONG_PTRs, so the index is turned
        // into a byte offset.
        return reinterpret_cast<HGDIOBJ>(GetWindowLongPtrA(picker, index * static_cast<int>(sizeof(LONG_PTR))));
    };
    HGDIOBJ arrow = slot(DatePickArrow), font = slot(DatePickFont);
    HGDIOBJ left = reinterpret_cast<HGDIOBJ>(GetWindowLongPtrA(calendar, CalendarLeftArrow * sizeof(LONG_PTR)));
    ASSERT_EQ(GetObjectType(arrow), static_cast<DWORD>(OBJ_BITMAP));
    ASSERT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
    ASSERT_EQ(GetObjectType(left), static_cast<DWORD>(OBJ_BITMAP));
    // The calendar is opened before the picker is destroyed, so the objects must be freed even
    // while the drop-down is shown.
    SendMessageA(picker, WM_COMMAND, DropDownButtonId, 0);

    DestroyWindow(picker);
    // Destroying the picker also destroys its calendar, and every GDI object both of them made is
    // deleted, so GetObjectType answers 0 for each one.
    EXPECT_FALSE(IsWindow(calendar));
    EXPECT_EQ(GetObjectType(arrow), 0u);
    EXPECT_EQ(GetObjectType(font), 0u);
    EXPECT_EQ(GetObjectType(left), 0u);
}

} // namespace

namespace {

// How many pixels of a button's face (its edges left out) are not the face's colour: what its image draws.
int DrawnPixels(HWND button)
{
    // Leaves 3 pixels on each side for the button's edges and counts the inner pixels that differ
    // from COLOR_BTNFACE.
    RECT client{};
    GetClientRect(button, &client);
    Painted painted(button);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    int drawn = 0;
    for (int y = 3; y < client.bottom - 3; ++y)
        for (int x = 3; x < client.right - 3; ++x)
            if (painted.At(x, y) != face)
                ++drawn;
    return drawn;
}

// A small image button shows its picture, enabled and disabled alike, and never a blank grey square: the
// disabled drawing embosses the picture only, not its background.
TEST_F(ControlsTest, ImageButtonsShowTheirPictureAlsoWhenDisabled)
{
    // The program-wide instance handle is pointed at the test executable before any button is
    // attached.
    AppInstance = GetModuleHandleA(nullptr);
    struct Case {
        int bitmap;
        bool startsDisabled;
    } cases[] = {{IDB_BUTTON_UP, false}, {IDB_BUTTON_DOWN, true}, {IDB_BUTTON_DELETE, false}};
    for (const Case& c : cases) {
        // The second case starts disabled, so the picture is also checked on a button that was
        // never enabled before it was attached.
        HWND button = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_BITMAP |
                                          (c.startsDisabled ? WS_DISABLED : 0),
                                      10, 10, 26, 24, parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(71)),
                                      GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(button, nullptr);
        const BitmapButton attached = {71, c.bitmap, "TOOLTIP_UP"};
        AttachBitmapButton(parent_, attached);
        EnableWindow(button, TRUE);
        const int enabled = DrawnPixels(button);
        EnableWindow(button, FALSE);
        const int disabled = DrawnPixels(button);
        // The picture covers at most 16 x 16 = 256 pixels, its background most of them.
        EXPECT_GT(enabled, 10) << c.bitmap;
        EXPECT_LT(enabled, 160) << c.bitmap;
        EXPECT_GT(disabled, 10) << c.bitmap;
        EXPECT_LT(disabled, 160) << c.bitmap << ": a blank square";
        EnableWindow(button, TRUE);
        // Enabling the button again must restore exactly the count it had before, so disabling
        // leaves nothing behind.
        EXPECT_EQ(DrawnPixels(button), enabled) << c.bitmap;
        DetachBitmapButton(parent_, attached);
        DestroyWindow(button);
    }
}

// An image button explains itself in a tooltip when it is given a text for one, and otherwise gets none; the
// detaching takes the tooltip away again.
TEST_F(ControlsTest, ImageButtonsGetATooltipOnlyWhenGivenOne)
{
    AppInstance = GetModuleHandleA(nullptr);
    // The program-wide tooltip window that the attach is expected to add its tool to; its tool
    // count shows whether a tooltip was given.
    TooltipWindow = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                    CW_USEDEFAULT, parent_, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(TooltipWindow, nullptr);
    for (const char* key : {"TOOLTIP_UP", static_cast<const char*>(nullptr)}) {
        HWND button = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_BITMAP, 10, 10, 26,
                                      24, parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(74)),
                                      GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(button, nullptr);
        const BitmapButton attached = {74, IDB_BUTTON_UP, key};
        AttachBitmapButton(parent_, attached);
        EXPECT_NE(SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        EXPECT_EQ(SendMessageA(TooltipWindow, TTM_GETTOOLCOUNT, 0, 0), key != nullptr ? 1 : 0);
        DetachBitmapButton(parent_, attached);
        // Detaching removes the tool, so the count falls back to 0 in both cases.
        EXPECT_EQ(SendMessageA(TooltipWindow, TTM_GETTOOLCOUNT, 0, 0), 0);
        DestroyWindow(button);
    }
    DestroyWindow(TooltipWindow);
    TooltipWindow = nullptr;
}

// The move, new, edit and delete buttons are 16 x 16 pixels: their pictures stay inside the buttons' edges,
// which are painted exactly as on a button without a picture, at rest, pressed and disabled.
TEST_F(ControlsTest, SixteenPixelImageButtonsKeepTheirEdgesWhole)
{
    AppInstance = GetModuleHandleA(nullptr);
    constexpr int Size = 16;
    constexpr int Edge = 2; // the two pixels of each side that the edges take
    auto create = [&](int id) {
        return CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_BITMAP, 10, 10 + id, Size,
                               Size, parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleA(nullptr), nullptr);
    };
    // A plain button of the same size with no picture: the reference for how the edges must look.
    HWND plain = create(72);
    ASSERT_NE(plain, nullptr);
    // A state of both buttons: rest, pressed, disabled.
    struct State {
        const char* name;
        bool pressed;
        bool enabled;
    } states[] = {{"at rest", false, true}, {"pressed", true, true}, {"disabled", false, false}};
    for (int bitmap : {IDB_BUTTON_TOP, IDB_BUTTON_UP, IDB_BUTTON_DOWN, IDB_BUTTON_BOTTOM, IDB_BUTTON_NEW,
                       IDB_BUTTON_EDIT, IDB_BUTTON_DELETE}) {
        HWND button = create(73);
        ASSERT_NE(button, nullptr);
        const BitmapButton attached = {73, bitmap, "TOOLTIP_UP"};
        AttachBitmapButton(parent_, attached);
        for (const State& state : states) {
            // Both buttons are put into the same state before each comparison.
            for (HWND each : {plain, button}) {
                EnableWindow(each, state.enabled ? TRUE : FALSE);
                SendMessageA(each, BM_SETSTATE, state.pressed ? TRUE : FALSE, 0);
            }
            Painted bare(plain);
            Painted pictured(button);
            int differing = 0;
            for (int y = 0; y < Size; ++y)
                for (int x = 0; x < Size; ++x) {
                    // Only the 2-pixel rim is compared; inside it, the picture may differ from the
                    // plain face.
                    const bool onEdge = x < Edge || y < Edge || x >= Size - Edge || y >= Size - Edge;
                    if (onEdge && bare.At(x, y) != pictured.At(x, y))
                        ++differing;
                }
            EXPECT_EQ(differing, 0) << bitmap << " " << state.name << ": the picture covers the button's edges";
            EXPECT_GT(DrawnPixels(button), 5) << bitmap << " " << state.name << ": no picture";
        }
        // Both buttons are returned to rest and enabled, so the next bitmap's button is compared
        // from the same starting state as the plain one.
        for (HWND each : {plain, button}) {
            SendMessageA(each, BM_SETSTATE, FALSE, 0);
            EnableWindow(each, TRUE);
        }
        DetachBitmapButton(parent_, attached);
        DestroyWindow(button);
    }
    DestroyWindow(plain);
}

} // namespace
