/*
 * Sends the database layer's prompts to Windows message boxes and the wait cursor through one
 * file-scope MessageBoxPrompts object, and lets the user name and create a new database.
 * InstallDatabasePrompts stores the backup reminder in that object and passes its address to
 * SetDatabasePrompts. NewDatabase runs the save dialog over the frame window, then
 * CreateDatabaseAt calls CreateDatabase. When creation fails, ShowCreateFailure picks the message
 * from the refusal that CreateDatabase reported.
 */
#include "core/ui/open_create_ui.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/open_create.h"
#include "language/language_table.h"
#include "core/open_filter.h"
#include "settings/settings.h"
#include "ui_common/file_dialog.h"
#include "ui_common/frame_globals.h"
#include "ui_common/message_box.h"
#include "ui_common/write_target.h"

namespace {

constexpr std::size_t FilterTextSize = 128; // at most 127 characters

// Adapts DatabasePrompts to Win32. Every owner arrives as void* and is cast to the HWND that the
// message box is placed over.
class MessageBoxPrompts : public DatabasePrompts {
public:
    void ShowError(void* owner, const char* text) override
    {
        ShowMessageBox(static_cast<HWND>(owner), text, nullptr, MB_OK | MB_ICONERROR);
    }
    bool AskYesNo(void* owner, const char* text, const char* caption) override
    {
        return ShowMessageBox(static_cast<HWND>(owner), text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    void ShowInformation(void* owner, const char* text) override
    {
        ShowMessageBox(static_cast<HWND>(owner), text, "", MB_OK | MB_ICONINFORMATION);
    }
    // The cursor that SetCursor returns on "on" is saved, and "off" puts it back. The calls
    // therefore pair up, and "off" restores whatever the last "on" replaced.
    void ShowWaitCursor(bool on) override
    {
        if (on)
            previousCursor_ = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        else
            SetCursor(previousCursor_);
    }
    // Forwards to the reminder given to InstallDatabasePrompts. Without one, the call does
    // nothing.
    void CheckBackupReminder(Database& database, void* owner, std::int32_t* setting, const char* section,
                             const char* valueName) override
    {
        if (reminder != nullptr)
            reminder(database, static_cast<HWND>(owner), setting, section, valueName);
    }

    BackupReminderFunction reminder = nullptr;

private:
    HCURSOR previousCursor_ = nullptr;
};

// Lives for the whole program, because its address is what SetDatabasePrompts keeps.
MessageBoxPrompts Prompts;

} // namespace

void InstallDatabasePrompts(BackupReminderFunction reminder)
{
    Prompts.reminder = reminder;
    SetDatabasePrompts(&Prompts);
}

// `path` must hold MAX_PATH characters, since that is the size the dialog is told it may write.
bool AskNewDatabaseFileName(HWND owner, char* path, platform::ReplaceConsent& consent, const char* boxCaption,
                            const char* refusedKey)
{
    char filterText[FilterTextSize];
    CopyLanguageText("IDS_DB_FILTERSTRING", filterText, sizeof filterText);
    std::string filter = BuildOpenFilter({filterText});

    // Emptied so the dialog opens with no preset name rather than whatever the buffer held.
    path[0] = 0;
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = path;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = GetLanguageText("IDS_DB_NEWTITLE");
    // An empty DatabaseDir setting passes null, leaving the starting folder to the dialog.
    dialog.lpstrInitialDir =
        CurrentSettings.general.DatabaseDir[0] != 0 ? CurrentSettings.general.DatabaseDir : nullptr;
    dialog.lpstrDefExt = "vdb";
    dialog.Flags = OFN_HIDEREADONLY | OFN_NOREADONLYRETURN;
    if (!ShowSaveFileDialog(dialog))
        return false;
    // The open database is refused before anything is asked; a file that is there is replaced only after Yes.
    const std::string chosen = WithDefaultExtension(path, "vdb", MAX_PATH);
    // The name with its extension is copied back into the caller's buffer and cut to MAX_PATH - 1
    // characters. For example, "family" typed in the dialog comes back as "family.vdb".
    std::snprintf(path, MAX_PATH, "%s", chosen.c_str());
    // A missing boxCaption falls back to the dialog's own title, so both boxes share one caption.
    return MayWriteFile(owner, chosen,
                        {refusedKey, LanguageKey("FILE_REPLACE"),
                         boxCaption != nullptr ? boxCaption : GetLanguageText("IDS_DB_NEWTITLE")},
                        consent);
}

Database* CreateDatabaseAt(HWND owner, const char* path, bool withStandardData)
{
    // Starts at None; CreateDatabase only reports a reason through it when it refuses.
    platform::WriteRefusal refusal = platform::WriteRefusal::None;
    if (Database* database = CreateDatabase(path, withStandardData, &refusal))
        return database;
    ShowCreateFailure(owner, path, refusal);
    return nullptr;
}

void ShowCreateFailure(HWND owner, const char* path, platform::WriteRefusal refusal)
{
    // The text names the file where it says "%s"; a translation without it still says why.
    const std::string named = path != nullptr ? path : "";
    std::string text;
    if (refusal == platform::WriteRefusal::Kept) {
        text = KeptFileRefusal(LanguageKey("DATABASE_CREATE_SAMEFILE"), named);
    } else {
        text = GetLanguageText("DATABASE_CREATE_ERROR");
        // Only the first "%s" is replaced. For example, "Cannot create %s." with "C:\a.vdb" gives
        // "Cannot create C:\a.vdb.".
        if (std::size_t at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, named);
    }
    ShowMessageBox(owner, text.c_str(), nullptr, MB_OK | MB_ICONERROR);
}

Database* NewDatabase(bool withStandardData)
{
    // Sized to MAX_PATH to match nMaxFile in AskNewDatabaseFileName.
    char path[MAX_PATH];
    platform::ReplaceConsent consent;
    if (!AskNewDatabaseFileName(FrameWindow, path, consent))
        return nullptr;
    return CreateDatabaseAt(FrameWindow, path, withStandardData);
}
