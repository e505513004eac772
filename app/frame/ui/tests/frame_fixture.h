// A frame started in the test process as the program starts it, on a program folder of its own with a
// language file, sandboxed settings and message boxes answered by the test.
#pragma once

// The model first: <windows.h> has a macro ReportEvent that would rename the report value type of that name.
#include "report/output/report_document_writer.h"

#include "core/database.h"
#include "core/open_create.h"
#include "frame/report_menus.h"
#include "language/language_table.h"
#include "settings/settings.h"
#include "ui_common/frame_globals.h"
#include "ui_common/message_box.h"
#include "frame/ui/startup.h"
#include "platform/settings_store.h"
#include "res/frame_resource.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scoped_language.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/file_contents.h"

namespace frame_test {

using test_support::ReadWholeFile;

inline void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

using test_support::DialogDriver;

// A report-type file of the current layout with the given name and description.
inline void WriteReportType(const std::string& path, const std::string& name, const std::string& description)
{
    std::string bytes(7188 + 10, '\0');
    bytes.replace(0, 4, "%VR%");
    const int version = 10403;
    for (int i = 0; i < 4; ++i)
        bytes[8 + i] = static_cast<char>(version >> (8 * i));
    bytes.replace(12, name.size(), name);
    bytes.replace(44, description.size(), description);
    bytes.replace(7188, 10, "print \"x\"\n");
    WriteWholeFile(path, bytes);
}

// The language the language dialog has selected, "" when none.
inline std::string SelectedLanguage(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_LANGUAGE_LIST);
    const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    char text[64] = {};
    if (index != LB_ERR && SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) < LRESULT{sizeof text})
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// Handles every message waiting in the queue; a WM_QUIT among them is swallowed.
inline void PumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// The document of a finished report run that printed nothing, in a temporary file that the report window
// showing it takes over; "" when it could not be written.
inline std::string EmptyReportDocument()
{
    ReportDocumentWriter writer;
    if (!writer.Create())
        return "";
    writer.WriteHeader(ReportDocumentHeader());
    for (int style = 0; style < ReportStyleCount; ++style)
        writer.WriteStyle(ReportStyle());
    for (int end = 0; end < 3; ++end)
        writer.WriteCode(0);
    return writer.Close() ? writer.Release() : "";
}

// The key a menu text offers: the character after its first single '&', in lower case; 0 for none.
inline char Mnemonic(const char* text)
{
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '&')
            continue;
        if (p[1] == '&') {
            ++p;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(p[1])));
    }
    return 0;
}

// The window classes of the frame's document windows, topmost first.
inline std::vector<std::string> DocumentWindowClasses()
{
    std::vector<std::string> classes;
    for (HWND child = GetWindow(MdiClient, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[64] = {};
        GetClassNameA(child, name, sizeof name);
        classes.push_back(name);
    }
    return classes;
}

inline void RegisterClassesOnce()
{
    static bool registered = [] { return InitApplication(GetModuleHandleA(nullptr)) != 0; }();
    ASSERT_TRUE(registered);
}

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterClassesOnce();
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        folder_ = std::string(temp) + "vestrada_frame_" + std::to_string(GetCurrentProcessId()) + "_" +
                  std::to_string(++counter_);
        CreateDirectoryA(folder_.c_str(), nullptr);
        CreateDirectoryA((folder_ + "\\Report").c_str(), nullptr);
        // The report types that ship, as the program folder holds them.
        WIN32_FIND_DATAA found;
        const std::string shipped = test_support::SourceFile("Report");
        HANDLE search = FindFirstFileA((shipped + "\\*.rpt").c_str(), &found);
        for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileA(search, &found))
            CopyFileA((shipped + "\\" + found.cFileName).c_str(), (folder_ + "\\Report\\" + found.cFileName).c_str(), FALSE);
        if (search != INVALID_HANDLE_VALUE)
            FindClose(search);
        GetCurrentDirectoryA(sizeof previousDirectory_, previousDirectory_);
        SetCurrentDirectoryA(folder_.c_str());
        // No backup question on opening a database unless a test asks for it.
        Settings::WriteDword("General", "BakChkOpen", 0);
    }

    void TearDown() override
    {
        if (FrameWindow) {
            // Nothing may stay behind: a test's children and database go with the frame.
            CurrentSettings.edit.ReopenDatabase = 0;
            SendMessageA(FrameWindow, WM_CLOSE, 0, 0);
            if (FrameWindow)
                DestroyWindow(FrameWindow);
        }
        delete CurrentDatabase;
        CurrentDatabase = nullptr;
        PumpMessages();
        delete CurrentLanguageTable;
        CurrentLanguageTable = nullptr;
        ReleaseStartup();
        SetCurrentDirectoryA(previousDirectory_);
        RemoveTree(folder_);
    }

    static void RemoveTree(const std::string& folder)
    {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                std::string name = found.cFileName;
                if (name == "." || name == "..")
                    continue;
                std::string path = folder + "\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(path);
                else
                    DeleteFileA(path.c_str());
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(folder.c_str());
    }

    // Writes the master language file into the program folder, with `extra` lines in front (the
    // first occurrence of a key counts), and names it as the language in use.
    std::string InstallLanguage(const std::string& extra = "", const std::string& name = "English.lan",
                                bool choose = true)
    {
        std::string path = folder_ + "\\" + name;
        WriteWholeFile(path, extra + ReadWholeFile(test_support::MasterLanguageFile()));
        if (choose)
            Settings::WriteString("Language", nullptr, path.c_str());
        return path;
    }

    // Hidden unless a test looks at the screen: Wine waits for a shown window to be unmapped when it is
    // destroyed, which costs every test seconds without a window manager.
    bool StartFrame(int showCommand = SW_HIDE) { return InitInstance(GetModuleHandleA(nullptr), showCommand) != 0; }

    // A new, empty database file in the program folder.
    std::string MakeDatabase(const std::string& name)
    {
        std::string path = folder_ + "\\" + name;
        Database* database = CreateDatabase(path.c_str(), false);
        EXPECT_NE(database, nullptr) << path;
        delete database;
        return path;
    }

    std::string MenuText(HMENU menu, int position)
    {
        char text[128] = {};
        GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
        return text;
    }

    std::string WindowText(HWND window)
    {
        char text[256] = {};
        GetWindowTextA(window, text, sizeof text);
        return text;
    }

    bool MenuItemEnabled(UINT command)
    {
        UINT state = GetMenuState(GetMenu(FrameWindow), command, MF_BYCOMMAND);
        return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
    }

    // The position in `menu` of the item titled with the language text of `key`, as a user finds it; -1 when
    // there is none.
    int PositionTitled(HMENU menu, const char* key)
    {
        for (int position = 0; position < GetMenuItemCount(menu); ++position)
            if (MenuText(menu, position) == GetLanguageText(key))
                return position;
        return -1;
    }
    // The frame's top-level menu titled with the text of `key`.
    HMENU MenuTitled(const char* key)
    {
        HMENU bar = GetMenu(FrameWindow);
        const int position = PositionTitled(bar, key);
        return position >= 0 ? GetSubMenu(bar, position) : nullptr;
    }
    static bool GreyAt(HMENU menu, int position)
    {
        return (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) != 0;
    }

    // The menus beside a maximised document window, whose system menu leads the menu bar: the Report submenus
    // filled, and enabled exactly while a database is open; the recent databases at the end of the File menu
    // and none in the system menu.
    void ExpectMenusBesideMaximisedWindow(bool databaseOpen)
    {
        HMENU bar = GetMenu(FrameWindow);
        HMENU system = GetSubMenu(bar, 0);
        ASSERT_NE(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1))
            << "the maximised window's system menu leads the menu bar";
        HMENU report = MenuTitled("MENU_REPORT");
        ASSERT_NE(report, nullptr);
        for (int i = 0; i < ReportSubmenuCount; ++i) {
            EXPECT_EQ(GreyAt(report, i), !databaseOpen) << "Report submenu " << i;
            HMENU submenu = GetSubMenu(report, i);
            ASSERT_NE(submenu, nullptr);
            ASSERT_GT(GetMenuItemCount(submenu), 0) << "Report submenu " << i;
            EXPECT_EQ(GetMenuItemID(submenu, 0), static_cast<UINT>(ReportSubmenuTable[i].firstCommand))
                << "Report submenu " << i;
        }
        HMENU file = MenuTitled("MENU_FILE");
        ASSERT_NE(file, nullptr);
        const UINT recents[] = {IDM_LASTDATABASE1, IDM_LASTDATABASE2, IDM_LASTDATABASE3, IDM_LASTDATABASE4};
        const UINT last = GetMenuItemID(file, GetMenuItemCount(file) - 1);
        EXPECT_NE(std::find(std::begin(recents), std::end(recents), last), std::end(recents)) << last;
        EXPECT_NE(GetMenuState(file, IDM_LASTDATABASE1, MF_BYCOMMAND), static_cast<UINT>(-1));
        for (UINT recent : recents)
            EXPECT_EQ(GetMenuState(system, recent, MF_BYCOMMAND), static_cast<UINT>(-1)) << recent;
    }

    // Tools > Language, choosing the language file `name` (without its extension) in the dialog.
    void ChangeLanguage(const char* name)
    {
        DialogDriver driver([name](HWND dialog) {
            HWND list = GetDlgItem(dialog, IDC_LANGUAGE_LIST);
            SendMessageA(list, LB_SETCURSEL,
                         static_cast<WPARAM>(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                          reinterpret_cast<LPARAM>(name))),
                         0);
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        SendMessageA(FrameWindow, WM_COMMAND, IDM_TOOLS_LANGUAGE, 0);
        EXPECT_TRUE(driver.Acted());
    }

    platform::SettingsSandbox sandbox_;
    // Boxes shown while a test runs, answered with `boxes_.answer`.
    test_support::AnsweredBoxes boxes_;
    std::string folder_;
    char previousDirectory_[MAX_PATH] = {};
    static inline int counter_ = 0;
};

} // namespace frame_test
