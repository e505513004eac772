// Vestrada.exe started as a user starts it, with a database named on its command line: it shows the
// database in its title, and when it is closed it records the database as the last and most recent one.
#include "core/database.h"
#include "core/open_create.h"
#include "tests/support/source_tree.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The registry key under HKEY_CURRENT_USER that SetString, SetDword and GetString join with a
// section name, as in "<VersionKey>\Edit". SettingsAside empties it for the run.
constexpr const char* VersionKey = "Software\\Halmyr\\Vestrada\\1.4.3";
// Holds a copy of the user's tree under VersionKey while the test runs. It is deleted both before
// the copy is made and after the copy is restored.
constexpr const char* BackupKey = "Software\\Halmyr\\VestradaEndToEndBackup";
// How long a program may take to show a window or to end, at most.
constexpr DWORD ProgramPatience = 120000;

// The folder of the running test executable, found by cutting its module path at the last
// backslash: "C:\build\tests.exe" gives "C:\build". The programs started by these tests are taken
// from there.
std::string ProgramFolder()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    return folder.substr(0, folder.rfind('\\'));
}

std::string MasterLanguageFile()
{
    return test_support::SourceFile("lang/English.lan");
}

// Creates the section key when it is absent. The stored size counts the terminating NUL, so "abc"
// takes 4 bytes. A null name sets the key's default value, which is how the Language section is
// written.
void SetString(const std::string& section, const char* name, const std::string& value)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(VersionKey) + "\\" + section).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

void SetDword(const std::string& section, const char* name, DWORD value)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(VersionKey) + "\\" + section).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

// The buffer starts zeroed, so a missing value or a failed read gives "", and the caller's
// comparison then fails visibly instead of reading leftover bytes.
std::string GetString(const std::string& section, const char* name)
{
    char value[MAX_PATH] = {};
    DWORD size = sizeof value;
    RegGetValueA(HKEY_CURRENT_USER, (std::string(VersionKey) + "\\" + section).c_str(), name, RRF_RT_REG_SZ, nullptr,
                 value, &size);
    return value;
}

// The user's own settings of this prefix are put aside for the run and brought back after it.
class SettingsAside {
public:
    // A backup left by an interrupted run is deleted first, so that old values cannot mix into the
    // new copy. The live key is then removed, so the program sees only the settings the test
    // writes.
    SettingsAside()
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, BackupKey);
        HKEY version;
        had_ = RegOpenKeyExA(HKEY_CURRENT_USER, VersionKey, 0, KEY_READ, &version) == ERROR_SUCCESS;
        if (had_) {
            HKEY backup;
            RegCreateKeyExA(HKEY_CURRENT_USER, BackupKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &backup, nullptr);
            RegCopyTreeA(version, nullptr, backup);
            RegCloseKey(backup);
            RegCloseKey(version);
        }
        RegDeleteTreeA(HKEY_CURRENT_USER, VersionKey);
    }
    // The test's settings go in any case. The copy comes back only when the user had settings, so
    // a user without them is left without the key, as before.
    ~SettingsAside()
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, VersionKey);
        if (had_) {
            HKEY backup, version;
            RegOpenKeyExA(HKEY_CURRENT_USER, BackupKey, 0, KEY_READ, &backup);
            RegCreateKeyExA(HKEY_CURRENT_USER, VersionKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &version, nullptr);
            RegCopyTreeA(backup, nullptr, version);
            RegCloseKey(version);
            RegCloseKey(backup);
            RegDeleteTreeA(HKEY_CURRENT_USER, BackupKey);
        }
    }

private:
    // Whether VersionKey existed when the object was made, and so whether a backup exists to
    // restore.
    bool had_ = false;
};

// Passed to EnumWindows through its LPARAM: processId goes in, and frame comes out, null when no
// window matched.
struct FindFrame {
    DWORD processId;
    HWND frame;
};

// Returning FALSE stops the enumeration at the first top-level window of the process with the
// program's frame class; TRUE goes on to the next window. Class names longer than 31 characters
// are cut short and never match.
BOOL CALLBACK FindProcessFrame(HWND window, LPARAM lParam)
{
    auto* find = reinterpret_cast<FindFrame*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    if (owner == find->processId && std::string(name) == "MoravikWClass") {
        find->frame = window;
        return FALSE;
    }
    return TRUE;
}

// Waits until `seen` holds, or the program has ended. Starting a program under Wine on a busy machine may take
// long; only one that neither shows it nor ends within minutes is given up.
template <typename Seen> bool SeenWhileRunning(HANDLE process, Seen seen)
{
    const ULONGLONG until = GetTickCount64() + ProgramPatience;
    for (;;) {
        if (seen())
            return true;
        // Each poll waits at most 100 ms on the process, so the condition is checked about ten
        // times a second. A program that ends early stops the wait at once, and the condition gets
        // one last check.
        if (WaitForSingleObject(process, 100) == WAIT_OBJECT_0)
            return seen();
        if (GetTickCount64() >= until)
            return false;
    }
}

std::string WindowTitle(HWND window)
{
    char title[256] = {};
    GetWindowTextA(window, title, sizeof title);
    return title;
}

TEST(VestradaProgram, OpensTheDatabaseOfItsCommandLineAndRecordsItOnExit)
{
    SettingsAside aside;
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // The folder is named after this test's process id, so that runs side by side do not share
    // files.
    std::string folder = std::string(temp) + "vestrada_e2e_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string database = folder + "\\Lind family.vdb";
    // Only the file on disk is needed, so the returned object is deleted straight away.
    delete CreateDatabase(database.c_str(), false);

    std::string language = folder + "\\English.lan";
    ASSERT_TRUE(CopyFileA(MasterLanguageFile().c_str(), language.c_str(), FALSE));
    SetString("Language", nullptr, language);
    // The folder it starts in is its program folder: the report types of its Report menu lie there.
    const std::string reports = folder + "\\Report";
    CreateDirectoryA(reports.c_str(), nullptr);
    std::vector<std::string> shipped;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((test_support::SourceFile("Report") + "\\*.rpt").c_str(), &found);
    // more starts from whether the first search found anything, so a missing or empty Report
    // folder copies nothing and FindNextFileA is never called.
    for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileA(search, &found)) {
        shipped.push_back(reports + "\\" + found.cFileName);
        CopyFileA((test_support::SourceFile("Report") + "\\" + found.cFileName).c_str(), shipped.back().c_str(), FALSE);
    }
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    SetDword("General", "BakChkOpen", 0); // no backup question to answer
    SetDword("Edit", "ReopenDatabase", 1);
    // With reopening on and LastDatabase naming another file, the expected title shows that the
    // file on the command line takes precedence.
    SetString("Edit", "LastDatabase", folder + "\\elsewhere.vdb"); // not reopened: a file is named

    std::string program = ProgramFolder() + "\\Vestrada.exe";
    // The program path is repeated as the first argument. The database path is quoted because its
    // name holds a blank.
    std::string commandLine = "\"" + program + "\" \"" + database + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessA may write into its command-line buffer, so it gets commandLine.data() rather
    // than a string constant. folder becomes the program's current directory.
    ASSERT_TRUE(CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                               &startup, &process));

    FindFrame find{process.dwProcessId, nullptr};
    std::string title;
    // frame is reset before each enumeration, so a window that has gone is not kept. The wait
    // continues while the frame shows any other title, for example before the database is loaded.
    SeenWhileRunning(process.hProcess, [&] {
        find.frame = nullptr;
        EnumWindows(FindProcessFrame, reinterpret_cast<LPARAM>(&find));
        if (find.frame)
            title = WindowTitle(find.frame);
        return title == "Vestrada - Lind family";
    });
    ASSERT_NE(find.frame, nullptr) << "no frame window appeared";
    EXPECT_EQ(title, "Vestrada - Lind family");

    // Posted as a user's close would be; the program records its last database while closing.
    PostMessageA(find.frame, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, ProgramPatience), WAIT_OBJECT_0);
    // exitCode starts at 1, so a failing GetExitCodeProcess cannot pass as a clean exit.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 0u);

    // These are the values the program writes on exit: the command line's database replaces
    // "elsewhere.vdb", and CurrentDir becomes the database's folder.
    EXPECT_EQ(GetString("Edit", "LastDatabase"), database);
    EXPECT_EQ(GetString("General", "LastDatabase1"), database);
    EXPECT_EQ(GetString("General", "CurrentDir"), folder);

    DeleteFileA(database.c_str());
    DeleteFileA(language.c_str());
    for (const std::string& file : shipped)
        DeleteFileA(file.c_str());
    RemoveDirectoryA(reports.c_str());
    RemoveDirectoryA(folder.c_str());
}

struct FindBox {
    DWORD processId;
    HWND box;
};

BOOL CALLBACK FindProcessBox(HWND window, LPARAM lParam)
{
    auto* find = reinterpret_cast<FindBox*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    // "#32770" is the window class of standard dialog boxes, message boxes among them. Hidden
    // dialogs are passed over.
    if (owner == find->processId && std::string(name) == "#32770" && IsWindowVisible(window)) {
        find->box = window;
        return FALSE;
    }
    return TRUE;
}

// The program folder without one of the libraries the program cannot run without: it says which one is
// missing and ends without a frame.
TEST(VestradaProgram, EndsWithADllLoadingErrorWhenALibraryIsMissing)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // Each round reuses the same folder name and removes its copies at the end, so the library
    // left out in one round is not left behind in the next.
    for (const char* missing : {"SciLexer.dll", "QGRID.dll"}) {
        std::string folder = std::string(temp) + "vestrada_dll_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
        std::vector<std::string> copied;
        for (const char* file :
             {"Vestrada.exe", "Tolvane.dll", "Wexmor20.dll", "Pendrax.dll", "QGRID.dll", "SciLexer.dll"}) {
            if (std::string(file) == missing)
                continue;
            std::string to = folder + "\\" + file;
            ASSERT_TRUE(CopyFileA((ProgramFolder() + "\\" + file).c_str(), to.c_str(), FALSE)) << file;
            copied.push_back(to);
        }

        std::string program = folder + "\\Vestrada.exe";
        std::string commandLine = "\"" + program + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   folder.c_str(), &startup, &process));
        FindBox find{process.dwProcessId, nullptr};
        // find.box is not reset between polls, so the wait ends at the first visible dialog of the
        // process.
        SeenWhileRunning(process.hProcess, [&] {
            EnumWindows(FindProcessBox, reinterpret_cast<LPARAM>(&find));
            return find.box != nullptr;
        });
        ASSERT_NE(find.box, nullptr) << missing;
        EXPECT_EQ(WindowTitle(find.box), "Dll Loading Error");
        char text[256] = {};
        GetDlgItemTextA(find.box, 0xFFFF, text, sizeof text); // the message box's text
        EXPECT_EQ(std::string(text),
                  std::string("The file ") + missing + " could not be found. Please reinstall Vestrada");
        FindFrame frame{process.dwProcessId, nullptr};
        // Checked after the box has appeared: at that point the program must not have made its
        // frame window.
        EnumWindows(FindProcessFrame, reinterpret_cast<LPARAM>(&frame));
        EXPECT_EQ(frame.frame, nullptr);

        // A WM_COMMAND with IDOK answers the box as pressing OK would, after which the program is
        // expected to end with exit code 0.
        PostMessageA(find.box, WM_COMMAND, IDOK, 0);
        ASSERT_EQ(WaitForSingleObject(process.hProcess, ProgramPatience), WAIT_OBJECT_0);
        DWORD exitCode = 1;
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        EXPECT_EQ(exitCode, 0u);
        for (const std::string& file : copied)
            DeleteFileA(file.c_str());
        RemoveDirectoryA(folder.c_str());
    }
}

} // namespace
