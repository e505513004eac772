#include "frame/ui/frame_window.h"

#include "core/database.h"
#include "core/database_properties.h"
#include "core/open_create.h"
#include "core/own_file.h"
#include "core/write_refusal.h"
#include "exchange/import_log.h"
#include "exchange/ui/backup_restore.h"
#include "persons/upgrade.h"
#include "frame/command_line.h"
#include "frame/frame_layout.h"
#include "language/language_table.h"
#include "settings/settings.h"
#include "frame/ui/database_display.h"
#include "ui_common/frame_globals.h"
#include "frame/ui/menus.h"
#include "ui_common/private_messages.h"
#include "ui_common/window_helpers.h"
#include "frame/ui/startup.h"
#include "frame/ui/toolbars.h"
#include "res/frame_resource.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/message_box.h"

#include <commctrl.h>

#include <string>

namespace {

int RebarHeight()
{
    if (!RebarWindow)
        return 0;
    RECT rebar;
    GetWindowRect(RebarWindow, &rebar);
    return rebar.bottom - rebar.top;
}

void SetStatusBarParts(int width)
{
    std::array<int, 3> ends = StatusBarPartEnds(width);
    SendMessageA(StatusBarWindow, SB_SETPARTS, ends.size(), reinterpret_cast<LPARAM>(ends.data()));
}

void PlaceMdiClient(int width, int height)
{
    int top = RebarHeight() + MdiClientGapBelowRebar;
    MoveWindow(MdiClient, 0, top, width, height - top - StatusBarHeight, TRUE);
}

void LayOut(int width, int height)
{
    HDWP positions = BeginDeferWindowPos(5);
    if (StatusBarWindow)
        positions = DeferWindowPos(positions, StatusBarWindow, nullptr, 0, height - StatusBarHeight, width,
                                   StatusBarHeight, SWP_NOZORDER);
    if (RebarWindow)
        positions =
            DeferWindowPos(positions, RebarWindow, nullptr, 0, 0, width, RebarHeight(), SWP_NOZORDER | SWP_NOMOVE);
    if (positions)
        EndDeferWindowPos(positions);
    if (StatusBarWindow)
        SetStatusBarParts(width);
    // The rebar may have wrapped to another height for the new width.
    if (MdiClient)
        PlaceMdiClient(width, height);
}

LRESULT OnCreate(HWND frame)
{
    FrameWindow = frame;
    InstallFrameNoticeSink();
    StatusBarWindow =
        CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, frame,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_FRAME_STATUSBAR)), AppInstance, nullptr);
    ShowStatusReady();
    CreateToolbars(frame);
    FillReportSubmenus(frame);

    RECT client;
    GetClientRect(frame, &client);
    CLIENTCREATESTRUCT mdi{};
    mdi.hWindowMenu = SubmenuHolding(GetMenu(frame), WindowMenuCommand);
    mdi.idFirstChild = FIRST_MDI_CHILD_ID;
    int rebarHeight = RebarHeight();
    MdiClient = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, rebarHeight, client.right,
                                client.bottom - rebarHeight - StatusBarHeight, frame, nullptr, AppInstance, &mdi);
    if (!MdiClient)
        return -1;
    ShowWindow(MdiClient, SW_SHOW);
    PostMessageA(frame, WM_REOPENDATABASE, 0, 0);
    return 0;
}

void OnInitMenuPopup(WPARAM menu)
{
    if (ActiveChild)
        SendMessageA(ActiveChild, WM_INITMENUPOPUP, menu, 0);
    bool anyChild = MdiClient && GetWindow(MdiClient, GW_CHILD) != nullptr;
    HMENU bar = GetMenu(FrameWindow);
    for (UINT command :
         {IDM_WINDOW_CASCADE, IDM_WINDOW_TILE, IDM_WINDOW_ARRANGE, IDM_WINDOW_CLOSE, IDM_WINDOW_CLOSEALL})
        EnableMenuItem(bar, command, MF_BYCOMMAND | (anyChild ? MF_ENABLED : MF_GRAYED));
}

// The start-up reopen: only when the program was started without an argument, and never over a
// database that is open already.
void ReopenLastDatabase(HWND frame)
{
    if (CommandLineNamesFile(GetCommandLineA()) || CurrentDatabase)
        return;
    const char* last = CurrentSettings.edit.LastDatabase;
    if (CurrentSettings.edit.ReopenDatabase == 0 || last[0] == '\0')
        return;
    OpenAndShowDatabase(frame, last);
}

// The reminder that the opening of a database left for the frame to ask once the database is shown.
struct PendingReminder {
    Database* database = nullptr;
    std::int32_t* flag = nullptr;
    const char* section = nullptr;
    const char* valueName = nullptr;
};
PendingReminder Pending;

// After the database-opened notice went to the windows: the question follows those notices.
void QueueBackupReminder(HWND frame)
{
    if (Pending.database != nullptr)
        PostMessageA(frame, WM_BACKUPREMINDER, 0, 0);
}

void AskPendingBackupReminder(HWND frame)
{
    const PendingReminder pending = Pending;
    Pending = {};
    if (pending.database == nullptr || pending.database != CurrentDatabase || pending.flag == nullptr ||
        *pending.flag == 0)
        return;
    // The frame and the database's windows stand painted behind the question.
    RedrawWindow(frame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    CheckBackupReminder(*CurrentDatabase, frame, pending.flag, pending.section, pending.valueName);
}

} // namespace

void RemindOfBackupWhenShown(Database& database, HWND, std::int32_t* flag, const char* section,
                             const char* valueName)
{
    Pending = {&database, flag, section, valueName};
}

HWND CreateFrameWindow()
{
    const GeneralSettings& general = CurrentSettings.general;
    FramePosition position = SanitizeFramePosition(general.AppPosX, general.AppPosY);
    return CreateWindowExA(0, FrameClassName, ProductName, WS_OVERLAPPEDWINDOW, position.x, position.y,
                           general.AppWidth, general.AppHeight, nullptr, nullptr, AppInstance, nullptr);
}

bool OpenAndShowDatabase(HWND frame, const char* path)
{
    // The database that is open already stays as it is: its engine holds the file, which a second open would
    // find in use. Where the name it was opened by no longer leads to it (its folder moved, the file renamed),
    // nothing of it is read or written as it stands: the user who opens it where it went is told why nothing
    // happens, and what to do.
    if (CurrentDatabase != nullptr && path != nullptr && IsOwnDatabaseFile(*CurrentDatabase, path)) {
        if (DatabaseFileMoved(*CurrentDatabase))
            ShowMessageBox(frame,
                           SubstituteText(GetLanguageText("DATABASE_OPEN_MOVED"), {path, CurrentDatabase->path}).c_str(),
                           FileNameOfPath(path).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return true;
    }
    return ReplaceOpenDatabaseOf(frame, {[frame, path] { return OpenDatabase(frame, path, UpgradeOlderDatabase); }}) ==
           Succession::Replaced;
}

namespace {

LRESULT FrameMessage(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate(frame);
    case WM_SIZE:
        LayOut(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->hwndFrom == RebarWindow && header->code == RBN_HEIGHTCHANGE) {
            RECT client;
            GetClientRect(frame, &client);
            if (MdiClient)
                PlaceMdiClient(client.right, client.bottom);
        } else if (header->code == TTN_NEEDTEXTA || header->code == TTN_NEEDTEXTW) {
            GetToolbarTooltipText(header);
        }
        return 0;
    }
    case WM_MENUSELECT:
        NoteMenuSelection(wParam, lParam);
        if (lParam)
            ShowMenuHelp(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        else
            ShowStatusReady();
        return 0;
    case WM_EXITMENULOOP:
        PassChildSystemMenuChoice(frame);
        return 0;
    case WM_MENUCHAR:
        if (const LRESULT open = OpenChildSystemMenuByKey(frame, wParam, lParam))
            return open;
        return DefFrameProcA(frame, MdiClient, message, wParam, lParam);
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(wParam);
        return 0;
    case WM_COMMAND:
        if (HandleFrameCommand(frame, wParam, lParam))
            return 0;
        return DefFrameProcA(frame, MdiClient, message, wParam, lParam);
    case WM_CLOSE:
        ShutDown(frame);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        // The child windows are gone now; so are the toolbars that used these images.
        DestroyToolbarImages();
        return DefFrameProcA(frame, nullptr, message, wParam, lParam);
    case WM_REOPENDATABASE:
        ReopenLastDatabase(frame);
        return 0;
    case WM_GETCURRENTRECORD:
        return MdiClient ? AskChildrenForCurrentRecord(MdiClient, wParam) : 0;
    case WM_BACKUPREMINDER:
        AskPendingBackupReminder(frame);
        return 0;
    case WM_REPLACEDATABASE:
        return static_cast<LRESULT>(
            ReplaceOpenDatabaseOf(frame, *reinterpret_cast<const DatabaseSuccession*>(lParam)));
    default:
        if (IsRelayedNotice(message)) {
            if (MdiClient)
                RelayNotice(MdiClient, message, wParam, lParam);
            if (message == WM_DATABASEOPENED)
                QueueBackupReminder(frame);
            return 0;
        }
        return DefFrameProcA(frame, MdiClient, message, wParam, lParam);
    }
}

// A frame whose creation failed is not shown half made. A command or a close that failed halfway is not
// carried on by the default processing, which would hand the command to the active child or destroy the
// frame; the user can try again. Everything else gets the MDI frame's default.
LRESULT FrameSafeAnswer(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    switch (message) {
    case WM_CREATE:
        return -1;
    case WM_COMMAND:
    case WM_CLOSE:
        return 0;
    default:
        return DefFrameProcA(frame, MdiClient, message, wParam, lParam);
    }
}

} // namespace

LRESULT CALLBACK FrameWndProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<FrameMessage, FrameSafeAnswer>(frame, message, wParam, lParam);
}
