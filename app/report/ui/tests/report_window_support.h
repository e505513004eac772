// A test frame for report windows: the frame's report commands in its menu, a status bar, the master
// language, answered message boxes, the Report settings of the layout tests, and report documents written
// into the test's own folder for the window to take over.
#pragma once

// The model first: <windows.h> has a macro ReportEvent that would rename the report value type of that name.
#include "report/output/tests/page_layout_support.h"

#include "report/ui/report_window.h"

#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "res/frame_resource.h"
#include "settings/settings.h"
#include "tests/support/dialog_driving.h"
#include "tests/support/mdi_test_frame.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scoped_language.h"
#include "tests/support/screenshot_pause.h"
#include "tests/support/test_folder.h"
#include "ui_common/frame_globals.h"

namespace report_window_test {

using layout_test::Bytes;
using layout_test::Doc;

class ReportWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        AppInstance = GetModuleHandleA(nullptr);
        test_support::RegisterTestWindowClass(ReportWindowClass, ReportWndProc, ReportWindowExtraBytes);
    }

    void SetUp() override
    {
        saved_ = CurrentSettings.report;
        CurrentSettings.report = layout_test::TestSettings();
        test_support::OpenMdiTestFrame(
            "ReportWindowTestFrame",
            {IDM_VIEWREPORT_FIRST, IDM_VIEWREPORT_LAST, IDM_VIEWREPORT_NEXT, IDM_VIEWREPORT_PREVIOUS,
             IDM_VIEWREPORT_PAGESFORWARD, IDM_VIEWREPORT_PAGESBACK, IDM_VIEWREPORT_ZOOMIN, IDM_VIEWREPORT_ZOOMOUT,
             IDM_FILE_SAVE, IDM_FILE_SAVEAS, IDM_FILE_PAGE, IDM_FILE_PRINT, IDM_HELP_BUTTON});
        StatusBarWindow = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, FrameWindow,
                                          nullptr, AppInstance, nullptr);
        const int ends[] = {200, 400, -1};
        SendMessageA(StatusBarWindow, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(ends));
    }

    void TearDown() override
    {
        dialog_test::CancelPendingAction();
        test_support::CloseMdiTestFrame();
        StatusBarWindow = nullptr;
        ActiveChild = nullptr;
        CurrentSettings.report = saved_;
    }

    // The document's bytes in a file of the test's folder.
    std::string Write(const Bytes& bytes, const char* name = "report.ves")
    {
        const std::string path = (folder_ / name).string();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    HWND Open(const Bytes& bytes)
    {
        path_ = Write(bytes);
        HWND window = OpenReportWindow(path_);
        test_support::PumpMessages();
        return window;
    }

    ReportWindowView View(HWND window)
    {
        ReportWindowView view;
        EXPECT_TRUE(GetReportWindowView(window, view));
        return view;
    }

    void Command(HWND window, UINT command)
    {
        SendMessageA(window, WM_COMMAND, command, 0);
        test_support::PumpMessages();
    }

    // The window maximised at the zoom the commands give it, for a screenshot.
    void ShowForScreenshot(HWND window, std::initializer_list<UINT> commands, const char* name)
    {
        ShowWindow(window, SW_MAXIMIZE);
        for (UINT command : commands)
            Command(window, command);
        UpdateWindow(window);
        test_support::PauseForScreenshot(name);
    }

    static std::string StatusText(int part)
    {
        char text[64] = {};
        SendMessageA(StatusBarWindow, SB_GETTEXTA, part, reinterpret_cast<LPARAM>(text));
        return text;
    }

    test_support::ScopedLanguage language_{test_support::ScopedLanguage::Master()};
    test_support::AnsweredBoxes boxes_;
    test_support::TestFolder folder_;
    std::string path_;
    ReportSettings saved_{};
};

} // namespace report_window_test
