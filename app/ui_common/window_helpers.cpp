#include "ui_common/window_helpers.h"

#include "core/database.h"
#include "core/write_refusal.h"
#include "exchange/import_log.h"
#include "language/language_table.h"
#include "settings/settings.h"
#include "ui_common/frame_globals.h"
#include "ui_common/message_box.h"
#include "res/frame_resource.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// HTML Help is loaded on first use; a system without it simply shows no help.
using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);

HtmlHelpFunction HtmlHelp()
{
    static HtmlHelpFunction function = [] {
        HMODULE module = LoadLibraryA("hhctrl.ocx");
        return module ? reinterpret_cast<HtmlHelpFunction>(reinterpret_cast<void*>(GetProcAddress(module, "HtmlHelpA")))
                      : nullptr;
    }();
    return function;
}

// The keyword-lookup structure of HTML Help (HH_AKLINK), 32 bytes in the 32-bit program.
struct HelpKeywordLink {
    int size;
    BOOL reserved;
    LPCSTR keywords;
    LPCSTR url;
    LPCSTR messageText;
    LPCSTR messageTitle;
    LPCSTR window;
    BOOL indexOnFail;
};

void SetStatusText(int part, const char* text)
{
    if (StatusBarWindow)
        SendMessageA(StatusBarWindow, SB_SETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
}

} // namespace

void HelpFilePath(char* path, std::size_t size)
{
    std::snprintf(path, size, "%s\\%s", CurrentSettings.AppDir, GetLanguageText("HELPFILE_MAIN"));
}

std::string HelpTopicTarget(const char* topic)
{
    char path[MAX_PATH];
    HelpFilePath(path, sizeof path);
    std::string target = path;
    if (topic)
        target += std::string("::/") + topic + ">standard";
    return target;
}

namespace {
HelpTopicViewer TopicViewer = nullptr;
}

HelpTopicViewer SetHelpTopicViewer(HelpTopicViewer viewer)
{
    HelpTopicViewer before = TopicViewer;
    TopicViewer = viewer;
    return before;
}

int ShowHelpTopic(UINT command, const char* topic)
{
    if (TopicViewer != nullptr) {
        TopicViewer(command, topic);
        return 1;
    }
    char path[MAX_PATH];
    HelpFilePath(path, sizeof path);
    HtmlHelpFunction help = HtmlHelp();
    if (command == HelpKeywordLookup) {
        HelpKeywordLink link{};
        link.size = sizeof link;
        link.keywords = topic;
        link.indexOnFail = FALSE;
        if (!help || !help(nullptr, path, HelpKeywordLookup, reinterpret_cast<DWORD_PTR>(&link)))
            return 0;
        return 1;
    }
    std::string target = HelpTopicTarget(topic);
    if (help)
        help(nullptr, target.c_str(), HelpDisplayTopic, 0);
    return 1;
}

void ShowHelpTopicOrSayMissing(HWND owner, const char* topic)
{
    char path[MAX_PATH];
    HelpFilePath(path, sizeof path);
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        const std::string text = SubstituteText(GetLanguageText("HELP_MISSING"), {path});
        ShowMessageBox(owner, text.c_str(), GetLanguageText("HELP_MISSING_TITLE"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    ShowHelpTopic(HelpDisplayTopic, topic);
}

void AddTooltip(HWND control, const char* text)
{
    if (!TooltipWindow)
        return;
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = control;
    tool.uId = 0;
    tool.hinst = nullptr;
    tool.lpszText = const_cast<char*>(text);
    GetClientRect(control, &tool.rect);
    SendMessageA(TooltipWindow, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void RemoveTooltip(HWND control)
{
    if (!TooltipWindow)
        return;
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.hwnd = control;
    tool.uId = 0;
    SendMessageA(TooltipWindow, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void ShowEditorCaretPosition()
{
    if (!EditorWindow)
        return;
    LRESULT line = SendMessageA(EditorWindow, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0) + 1;
    DWORD selectionStart = 0;
    SendMessageA(EditorWindow, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart), 0);
    LRESULT lineStart = SendMessageA(EditorWindow, EM_LINEINDEX, static_cast<WPARAM>(-1), 0);
    long column = static_cast<long>(selectionStart) - static_cast<long>(lineStart) + 1;
    char text[32];
    std::snprintf(text, sizeof text, "%s %i", GetLanguageText("STATUSBAR_LINE"), static_cast<int>(line));
    SetStatusText(1, text);
    std::snprintf(text, sizeof text, "%s %i", GetLanguageText("STATUSBAR_COLUMN"), static_cast<int>(column));
    SetStatusText(2, text);
}

void ClearEditorCaretPosition()
{
    SetStatusText(1, "");
    SetStatusText(2, "");
}

HWND CreateDocumentWindow(MDICREATESTRUCTA& create, int showCommand)
{
    if (MdiClient == nullptr)
        return nullptr;
    BOOL maximised = FALSE;
    SendMessageA(MdiClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised));
    if (maximised)
        create.style |= WS_MAXIMIZE;
    HWND window = reinterpret_cast<HWND>(SendMessageA(MdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    if (window == nullptr)
        return nullptr;
    ShowWindow(window, maximised ? SW_SHOWMAXIMIZED : showCommand);
    if (maximised) {
        // The frame's caption names the maximised window, but the system took the name of the one maximised
        // before: the window's own caption, given again, puts it right.
        const int length = GetWindowTextLengthA(window);
        std::string caption(static_cast<std::size_t>(length) + 1, '\0');
        caption.resize(static_cast<std::size_t>(GetWindowTextA(window, caption.data(), length + 1)));
        SetWindowTextA(window, caption.c_str());
    }
    return window;
}

int SubmenuPositionHolding(HMENU menu, UINT command)
{
    const int count = menu != nullptr ? GetMenuItemCount(menu) : 0;
    for (int position = 0; position < count; ++position) {
        HMENU submenu = GetSubMenu(menu, position);
        if (submenu != nullptr && GetMenuState(submenu, command, MF_BYCOMMAND) != static_cast<UINT>(-1))
            return position;
    }
    return -1;
}

HMENU SubmenuHolding(HMENU menu, UINT command)
{
    const int position = SubmenuPositionHolding(menu, command);
    return position >= 0 ? GetSubMenu(menu, position) : nullptr;
}

void ShowSystemError(HWND owner, const char* caption, DWORD errorCode)
{
    char text[256] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, errorCode,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
    ShowMessageBox(owner, text, caption, MB_OK | MB_ICONERROR);
}

namespace {

void TranslateWindowText(HWND window)
{
    char key[LanguageKeySize];
    if (GetWindowTextA(window, key, sizeof key) <= 0)
        return;
    const char* text = GetLanguageText(key);
    if (text != key)
        SetWindowTextA(window, text);
}

BOOL CALLBACK TranslateChild(HWND child, LPARAM)
{
    TranslateWindowText(child);
    return TRUE;
}

} // namespace

void TranslateDialog(HWND dialog)
{
    TranslateWindowText(dialog);
    EnumChildWindows(dialog, TranslateChild, 0);
}

void SetItemLanguageText(HWND dialog, int item, const char* key)
{
    SetDlgItemTextA(dialog, item, GetLanguageText(key));
}

void AddListViewColumn(HWND list, int index, const char* key, int width)
{
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<char*>(GetLanguageText(key));
    column.cx = width;
    SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

void SetUpListColumns(HWND list, std::initializer_list<std::pair<const char*, int>> columns)
{
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    int index = 0;
    for (const auto& [key, width] : columns)
        AddListViewColumn(list, index++, key, width);
}

void ShowWriteFailure(HWND owner)
{
    // The windows write to the open database.
    const Database* database = CurrentDatabase;
    ShowWriteFailure(owner, database != nullptr ? database->file : nullptr, database != nullptr ? database->path : "");
}

void ShowWriteFailure(HWND owner, DatabaseFile* file, const std::string& path)
{
    const std::string text = WriteFailureText(file, path.c_str(), DatabaseWriteKeys);
    ShowMessageBox(owner, text.c_str(), nullptr, MB_OK | MB_ICONERROR);
}

void ShowUnreadableRecord(HWND owner, const char* key, const char* captionKey, std::int32_t id)
{
    // The windows read the open database.
    const Database* database = CurrentDatabase;
    ShowUnreadableRecord(owner, key, captionKey, id, database != nullptr ? database->file : nullptr,
                         database != nullptr ? database->path : "");
}

void ShowUnreadableRecord(HWND owner, const char* key, const char* captionKey, std::int32_t id, DatabaseFile* file,
                          const std::string& path)
{
    // A file that is no longer at its name holds no record this window may show: that is told, not the record.
    const std::string text =
        ReadFailureText(file, path.c_str(), SubstituteFirstString(GetLanguageText(key), std::to_string(id).c_str()));
    ShowMessageBox(owner, text.c_str(), GetLanguageText(captionKey), MB_OK | MB_ICONERROR);
}

bool RefuseMovedDatabase(HWND owner, const Database& database, const char* caption)
{
    if (!DatabaseFileMoved(database))
        return false;
    TellDatabaseMoved(owner, database, caption);
    return true;
}

void TellDatabaseMoved(HWND owner, const Database& database, const char* caption)
{
    ShowMessageBox(owner, DatabaseMovedText(database.path).c_str(), caption, MB_OK | MB_ICONERROR);
}

int SelectedListRow(HWND list)
{
    return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

LPARAM ListRowData(HWND list, int row, LPARAM none)
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    return row >= 0 && SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) ? item.lParam : none;
}

void SelectListRow(HWND list, int row)
{
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}
