// A message box opens over the middle of the window that asked, as the program's dialogs do, and not in the
// middle of the screen where the system puts it; a box with no owner, or one whose owner is hidden, stays in
// the middle of the screen's work area.
#include "ui_common/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/support/dialog_driving.h"

namespace {

using dialog_test::WhenDialogOpens;

POINT CentreOf(const RECT& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

RECT WorkArea()
{
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// Shows a real box asked for by `asker` and answers where its middle stood and which window owned it.
struct Placement {
    POINT centre{};
    HWND owner = nullptr;
    int answer = 0;
};

Placement ShowAndPlace(HWND asker, HWND expectedOwner)
{
    Placement placement;
    WhenDialogOpens(expectedOwner, [&](HWND box) {
        RECT rect{};
        GetWindowRect(box, &rect);
        placement.centre = CentreOf(rect);
        placement.owner = GetWindow(box, GW_OWNER);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    placement.answer = ShowMessageBox(asker, "A message over its window.", "Caption", MB_OK | MB_ICONINFORMATION);
    dialog_test::CancelPendingAction();
    return placement;
}

class MessageBoxPlacement : public ::testing::Test {
protected:
    void SetUp() override { SetMessageBoxAnswerer(nullptr, nullptr); }

    HWND MakeOwner(int left, int top, bool shown)
    {
        HWND window = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, left, top, 500, 360, nullptr,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
        if (shown)
            ShowWindow(window, SW_SHOWNOACTIVATE);
        windows_.push_back(window);
        return window;
    }

    void TearDown() override
    {
        for (HWND window : windows_)
            DestroyWindow(window);
    }

    std::vector<HWND> windows_;
};

TEST_F(MessageBoxPlacement, ABoxStandsOverTheMiddleOfTheWindowThatAsked)
{
    const RECT work = WorkArea();
    struct Case {
        const char* what;
        int left;
        int top;
    };
    // Away from the screen's middle, so that the box's place shows whose middle it took.
    const Case cases[] = {
        {"near the top left", work.left + 10, work.top + 10},
        {"to the right", work.left + 500, work.top + 40},
        {"low down", work.left + 60, work.top + 420},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND owner = MakeOwner(c.left, c.top, true);
        RECT around{};
        GetWindowRect(owner, &around);
        const Placement placement = ShowAndPlace(owner, owner);
        EXPECT_EQ(placement.answer, IDOK);
        EXPECT_EQ(placement.owner, owner);
        EXPECT_LE(std::abs(placement.centre.x - CentreOf(around).x), 1);
        EXPECT_LE(std::abs(placement.centre.y - CentreOf(around).y), 1);
    }
}

TEST_F(MessageBoxPlacement, ABoxAskedForByAControlStandsOverItsWindow)
{
    HWND owner = MakeOwner(WorkArea().left + 20, WorkArea().top + 30, true);
    HWND control = CreateWindowExA(0, "BUTTON", "Ask", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, owner, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    RECT around{};
    GetWindowRect(owner, &around);
    const Placement placement = ShowAndPlace(control, owner);
    EXPECT_EQ(placement.owner, owner);
    EXPECT_LE(std::abs(placement.centre.x - CentreOf(around).x), 1);
    EXPECT_LE(std::abs(placement.centre.y - CentreOf(around).y), 1);
}

TEST_F(MessageBoxPlacement, ABoxWithNoWindowToStandOverStaysInTheMiddleOfTheScreen)
{
    const POINT middle = CentreOf(WorkArea());
    struct Case {
        const char* what;
        bool hidden;
    };
    for (const Case& c : {Case{"no owner", false}, Case{"a hidden owner", true}}) {
        SCOPED_TRACE(c.what);
        HWND owner = c.hidden ? MakeOwner(WorkArea().left + 10, WorkArea().top + 10, false) : nullptr;
        const Placement placement = ShowAndPlace(owner, owner);
        EXPECT_EQ(placement.answer, IDOK);
        EXPECT_LE(std::abs(placement.centre.x - middle.x), 1);
        EXPECT_LE(std::abs(placement.centre.y - middle.y), 1);
    }
}

// A box shown while the first one is up, from a message the first one's loop serves, gets its own place
// over its own window, and the first box is left where it was put.
TEST_F(MessageBoxPlacement, ABoxOpenedFromUnderAnotherBoxIsPlacedToo)
{
    HWND first = MakeOwner(WorkArea().left + 10, WorkArea().top + 10, true);
    HWND second = MakeOwner(WorkArea().left + 600, WorkArea().top + 300, true);
    RECT around{};
    GetWindowRect(second, &around);
    Placement inner;
    POINT outerBefore{};
    POINT outerAfter{};
    WhenDialogOpens(first, [&](HWND box) {
        RECT rect{};
        GetWindowRect(box, &rect);
        outerBefore = CentreOf(rect);
        inner = ShowAndPlace(second, second);
        GetWindowRect(box, &rect);
        outerAfter = CentreOf(rect);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(ShowMessageBox(first, "The first.", "Caption", MB_OK), IDOK);
    dialog_test::CancelPendingAction();
    EXPECT_EQ(inner.answer, IDOK);
    EXPECT_LE(std::abs(inner.centre.x - CentreOf(around).x), 1);
    EXPECT_LE(std::abs(inner.centre.y - CentreOf(around).y), 1);
    EXPECT_EQ(outerBefore.x, outerAfter.x);
    EXPECT_EQ(outerBefore.y, outerAfter.y);
}

} // namespace
