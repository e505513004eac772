#include "exchange/ui/backup_restore.h"

#include <commdlg.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/bounded_text.h"
#include "core/database.h"
#include "core/open_create.h"
#include "core/open_filter.h"
#include "core/own_file.h"
#include "core/write_refusal.h"
#include "exchange/import_log.h"
#include "language/language_table.h"
#include "persons/upgrade.h"
#include "res/backup_resource.h"
#include "res/frame_resource.h"
#include "ui_common/dialog_position.h"
#include "ui_common/dialog_state.h"
#include "ui_common/file_dialog.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/message_box.h"
#include "ui_common/private_messages.h"
#include "ui_common/question_box.h"
#include "ui_common/window_helpers.h"
#include "ui_common/write_target.h"

namespace {

constexpr std::size_t FilterTextSize = 64;    // a filter text of at most 63 characters
constexpr std::size_t ReminderTextSize = 128; // the reminder's question, at most 127 characters

// The save-file dialog of backups and of the restore's target, which share their options: no read-only box, an
// existing folder and no read-only file. Neither asks here whether a file that is there may be replaced: the
// backup asks once the file is chosen, the restore once its dialog is confirmed.
bool AskFileToWrite(HWND owner, const char* filterKey, const char* titleKey, const char* extension,
                    char (&path)[MAX_PATH])
{
    char filterText[FilterTextSize];
    CopyLanguageText(filterKey, filterText, sizeof filterText);
    const std::string filter = BuildOpenFilter({filterText});
    OPENFILENAMEA dialog {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = path;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = GetLanguageText(titleKey);
    dialog.lpstrDefExt = extension;
    dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN;
    return ShowSaveFileDialog(dialog);
}

class WaitCursor {
public:
    WaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    ~WaitCursor() { SetCursor(previous_); }

private:
    HCURSOR previous_;
};

void ShowTarget(HWND dialog, const RestoreDialogData& data)
{
    SetDlgItemTextA(dialog, IDC_RESTORE_TARGET, data.targetPath);
}

constexpr const char* RestoreHelpTopic = "BackupRestore.htm#Restore";

// The restore dialog's state: the caller's data, which OK fills.
struct RestoreEdit {
    RestoreDialogData* data;
};

INT_PTR InitRestoreDialog(HWND dialog, LPARAM parameter)
{
    RestoreDialogData& data =
        *AttachDialogState(dialog, std::make_unique<RestoreEdit>(RestoreEdit {reinterpret_cast<RestoreDialogData*>(parameter)}))
             .data;
    TranslateDialog(dialog);
    SetDlgItemTextA(dialog, IDC_RESTORE_BACKUP, data.backupPath);
    SetDlgItemTextA(dialog, IDC_RESTORE_ORIGIN, data.originPath);
    SetDlgItemTextA(dialog, IDC_RESTORE_DATE, FormatBackupTime(data.time).c_str());
    SendDlgItemMessageA(dialog, IDC_RESTORE_TARGET, EM_LIMITTEXT, MAX_PATH - 1, 0);
    ShowTarget(dialog, data);
    CheckDlgButton(dialog, IDC_RESTORE_OPEN, data.openAfterRestore != 0 ? BST_CHECKED : BST_UNCHECKED);
    CentreOnOwner(dialog);
    return TRUE;
}

void RestoreDialogCommand(HWND dialog, RestoreEdit& edit, WORD command, WORD)
{
    RestoreDialogData& data = *edit.data;
    switch (command) {
    case IDC_RESTORE_BROWSE: {
        char path[MAX_PATH];
        GetDlgItemTextA(dialog, IDC_RESTORE_TARGET, path, sizeof path);
        // Over the restore dialog, not its owner: the frame stays disabled behind the dialog until it ends.
        if (AskFileToWrite(dialog, LanguageKey("IDS_DB_FILTERSTRING"), LanguageKey("IDS_DB_NEWTITLE"), "vdb", path)) {
            CopyBounded(data.targetPath, sizeof data.targetPath, path);
            ShowTarget(dialog, data);
        }
        return;
    }
    case IDOK:
        GetDlgItemTextA(dialog, IDC_RESTORE_TARGET, data.targetPath, sizeof data.targetPath);
        data.openAfterRestore = IsDlgButtonChecked(dialog, IDC_RESTORE_OPEN) == BST_CHECKED ? 1 : 0;
        EndDialog(dialog, 1);
        return;
    }
}

INT_PTR RestoreMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AnswerStatefulDialog<RestoreEdit>(dialog, message, wParam, lParam, RestoreHelpTopic, InitRestoreDialog,
                                             RestoreDialogCommand);
}

INT_PTR CALLBACK RestoreDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<RestoreMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

// The restore's refusal of a target the program keeps, or of a companion of a database open here or in
// another program, as every writer tells it.
const WriteTargetTexts RestoreTargetTexts {LanguageKey("RESTORE_SAMEFILE")};

// The message of a failed restore into `target` (with `holder`, the open database the restore replaces, when it
// does); "" when it succeeded.
std::string RestoreFailureText(RestoreResult result, const std::string& target, const platform::KeptFile* holder)
{
    switch (result) {
    case RestoreResult::Restored:
        return std::string();
    case RestoreResult::NotABackup:
        return GetLanguageText("RESTORE_ERROR");
    case RestoreResult::TargetInUse:
        return SubstituteText(GetLanguageText("RESTORE_INUSE"), {target});
    case RestoreResult::TargetNotADatabase:
        return SubstituteText(GetLanguageText("RESTORE_NOTDATABASE"), {target});
    case RestoreResult::SameFile:
        return KeptFileRefusal(RestoreTargetTexts.refusedKey, target, holder);
    case RestoreResult::CannotCreate:
    case RestoreResult::ReadFailed:
    case RestoreResult::WriteFailed:
        break;
    }
    return GetLanguageText("RESTORE_FAILURE");
}

// Opens the database at `path` in the open database's place, which closes only once it is open; the open
// says itself why it failed.
void OpenAndShow(HWND owner, const char* path, ShowDatabaseFunction showOpened)
{
    ReplaceOpenDatabase({[owner, path] { return OpenDatabase(owner, path, UpgradeOlderDatabase); }, showOpened});
}

} // namespace

bool BackupDatabase(Database& database, HWND owner)
{
    char path[MAX_PATH];
    CopyBounded(path, sizeof path, DefaultBackupPath(database.path).c_str());
    if (!AskFileToWrite(owner, LanguageKey("BACKUP_FILTER"), LanguageKey("BACKUP_SAVETITLE"), "vbk", path))
        return false;
    // The database itself, or another file the program works on, is refused before anything is asked; a file
    // that is there is replaced only after Yes.
    const std::string chosen = WithDefaultExtension(path, "vbk", sizeof path);
    CopyBounded(path, sizeof path, chosen.c_str());
    platform::ReplaceConsent consent;
    if (!MayWriteFile(owner, path,
                      {LanguageKey("BACKUP_SAMEFILE"), LanguageKey("FILE_REPLACE"), nullptr, MB_ICONSTOP,
                       GetLanguageText("BACKUP_SAVETITLE")},
                      consent))
        return false;
    BackupResult result;
    const std::uint64_t lastBackup = database.header.lastBackup;
    {
        WaitCursor wait;
        result = BackupDatabaseFile(database, path);
    }
    if (result == BackupResult::SameFile) {
        // Refused before anything was written: the user chose the database itself, or a file the program
        // works on.
        ShowMessageBox(owner, KeptFileRefusal(LanguageKey("BACKUP_SAMEFILE"), path).c_str(), nullptr,
                       MB_OK | MB_ICONSTOP);
        return false;
    }
    if (result == BackupResult::Moved) {
        // Another file, or none, has come under the database's name: it is not backed up as this database.
        ShowMessageBox(owner, DatabaseMovedText(database.path).c_str(), nullptr, MB_OK | MB_ICONSTOP);
        return false;
    }
    if (result != BackupResult::Written) {
        ShowMessageBox(owner, GetLanguageText("BACKUP_FAILURE_MESSAGE"), nullptr, MB_OK | MB_ICONSTOP);
        return false;
    }
    if (database.header.lastBackup == lastBackup && WritesRefusedForOtherNames(database)) {
        // The backup is whole, but its time could not be kept: the reminder would go on offering a backup
        // without a word of why.
        ShowMessageBox(owner, SubstituteText(GetLanguageText("BACKUP_TIME_LINKS"), {database.path}).c_str(),
                       GetLanguageText("BACKUP_SUCCESS_TITLE"), MB_OK | MB_ICONWARNING);
        return true;
    }
    ShowMessageBox(owner, GetLanguageText("BACKUP_SUCCESS_MESSAGE"), GetLanguageText("BACKUP_SUCCESS_TITLE"),
                   MB_OK | MB_ICONINFORMATION);
    return true;
}

void CheckBackupReminder(Database& database, HWND owner, std::int32_t* flag, const char* section,
                         const char* valueName)
{
    const char* key = nullptr;
    switch (BackupReminderOf(database)) {
    case BackupReminder::None:
        return;
    case BackupReminder::Changed:
        key = LanguageKey("BACKUP_CHECK_MESSAGE");
        break;
    case BackupReminder::Never:
        key = LanguageKey("BACKUP_CHECK_NEVER");
        break;
    }
    char title[sizeof database.header.title];
    CopyBounded(title, sizeof title, database.header.title);
    char text[ReminderTextSize];
    CopyBounded(text, sizeof text, SubstituteText(GetLanguageText(key), {title}).c_str());
    if (AskQuestion(owner, text, GetLanguageText("BACKUP_CHECK_TITLE"), IDYES, flag, section, valueName) == IDYES)
        BackupDatabase(database, owner);
}

std::string FormatBackupTime(const platform::LocalTime& time)
{
    SYSTEMTIME system {time.year, time.month, time.dayOfWeek, time.day, time.hour, time.minute, time.second,
                       time.milliseconds};
    char date[64] = {};
    char clock[64] = {};
    if (GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &system, nullptr, date, sizeof date) == 0)
        date[0] = '\0';
    if (GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &system, nullptr, clock, sizeof clock) == 0)
        clock[0] = '\0';
    std::string text = std::string(date) + " " + clock;
    return text.substr(0, 63);
}

INT_PTR RunRestoreDialog(RestoreDialogData& data)
{
    return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_RESTORE), data.owner, RestoreDlgProc,
                           reinterpret_cast<LPARAM>(&data));
}

void RestoreBackup(HWND owner, const char* path, ShowDatabaseFunction showOpened)
{
    BackupHeader header;
    if (!ReadBackupHeader(path, header)) {
        ShowMessageBox(owner, GetLanguageText("RESTORE_ERROR"), nullptr, MB_OK | MB_ICONSTOP);
        return;
    }
    RestoreDialogData data;
    CopyBounded(data.backupPath, sizeof data.backupPath, path);
    CopyBounded(data.originPath, sizeof data.originPath, header.originPath);
    CopyBounded(data.targetPath, sizeof data.targetPath, header.originPath);
    data.time = header.time;
    data.owner = owner;
    if (RunRestoreDialog(data) != 1)
        return;
    // A file at the target is replaced only when it is a database and the user says so; any other file is
    // never written over.
    const bool openOne = CurrentDatabase != nullptr && IsOwnDatabaseFile(*CurrentDatabase, data.targetPath);
    const auto refuse = [&](RestoreResult result, const platform::KeptFile* holder) {
        const std::string failure = RestoreFailureText(result, data.targetPath, holder);
        if (!failure.empty())
            ShowMessageBox(owner, failure.c_str(), nullptr, MB_OK | MB_ICONSTOP);
        return !failure.empty();
    };
    const RestoreTarget found = openOne ? RestoreTarget::Database : InspectRestoreTarget(data.targetPath);
    if (found == RestoreTarget::InUse) {
        refuse(RestoreResult::TargetInUse, nullptr);
        return;
    }
    // A file the program keeps, or a companion of a database open here or in another program, is refused as
    // such, whatever stands under its name.
    if (!openOne && RefuseKeptFile(owner, data.targetPath, RestoreTargetTexts))
        return;
    if (found == RestoreTarget::OtherFile) {
        refuse(RestoreResult::TargetNotADatabase, nullptr);
        return;
    }
    // Everything of the restore that may fail is done first, while the open database stays open and before
    // anything is asked: a backup that is refused leaves it as it was, with one message.
    UnpackedBackup unpacked;
    RestoreResult result;
    // Over the open database the restore replaces the file as the database's own successor, once it is closed.
    const platform::KeptFile* holder = openOne ? &CurrentDatabase->kept : nullptr;
    {
        WaitCursor wait;
        result = unpacked.Unpack(path, data.targetPath, holder);
    }
    if (refuse(result, holder))
        return;
    // A database at the target is replaced only when the user says so, for this restore; over the open
    // database the user is told that it closes first.
    platform::ReplaceConsent consent;
    const char* question = openOne ? LanguageKey("RESTORE_REPLACE_OPEN") : LanguageKey("RESTORE_REPLACE");
    if (platform::NameTaken(data.targetPath) &&
        !MayReplaceFiles(owner, {data.targetPath}, SubstituteText(GetLanguageText(question), {data.targetPath}),
                         GetLanguageText("RESTORE_TITLE"), consent))
        return;
    // The open database closes first only when its own file is replaced; one that is to give way to the
    // restored database stays open until that is open. A window that refuses to let it go stops the restore.
    std::string closed;
    if (openOne) {
        const std::string open = CurrentDatabase->path;
        if (FrameWindow != nullptr)
            SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
        if (CurrentDatabase != nullptr)
            return;
        closed = open;
    }
    {
        WaitCursor wait;
        result = unpacked.Place();
    }
    if (refuse(result, nullptr)) {
        // The database that gave way is open again, as it was.
        if (!closed.empty())
            OpenAndShow(owner, closed.c_str(), showOpened);
        return;
    }
    // The restored database is what its backup holds: the reminder, as it opens now or later, has nothing to
    // offer until it changes.
    RecordRestoredBackup(data.targetPath);
    if (data.openAfterRestore != 0)
        OpenAndShow(owner, data.targetPath, showOpened);
}
