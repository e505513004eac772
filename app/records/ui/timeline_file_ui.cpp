/*
 * Turns the reading and writing of a timeline into what the user sees. LoadTimelineFile maps each
 * load result to a language key and an error box over the owner. SaveTimelineFile tells a refused
 * write apart from a system error. ChooseTimelineFile runs the open dialog and hands the chosen
 * path on to LoadTimelineFile.
 */
#include "records/ui/timeline_file_ui.h"

#include <commdlg.h>

#include <vector>

#include "core/bounded_text.h"
#include "core/open_filter.h"
#include "exchange/import_log.h"
#include "language/language_table.h"
#include "records/timeline.h"
#include "settings/settings.h"
#include "ui_common/message_box.h"
#include "ui_common/window_helpers.h"
#include "ui_common/write_target.h"

int LoadTimelineFile(Timeline& timeline, const char* path, HWND owner)
{
    // This key covers a file that cannot be opened or read, or one with too many events. Only the
    // empty case and the wrong-kind case replace it below.
    const char* key = "TIMELINE_OPENERROR_INVALIDPATH";
    switch (timeline.Load(path)) {
    case TimelineLoadResult::Loaded:
        return 1;
    case TimelineLoadResult::UnknownSize:
        // This returns before the message step, so the owner is never used for this result.
        return 0;
    case TimelineLoadResult::CannotOpen:
    case TimelineLoadResult::CannotRead:
    case TimelineLoadResult::TooManyEvents:
        break;
    case TimelineLoadResult::Empty:
        key = "TIMELINE_OPENERROR_EMPTY";
        break;
    case TimelineLoadResult::NotATimeline:
        key = "TIMELINE_OPENERROR_NOTATIMELINE";
        break;
    }
    // A null owner only skips the box; the result is 0 either way.
    if (owner != nullptr) {
        // The texts of a file of another kind name it: the user may not know which file was taken.
        const std::string text = SubstituteText(GetLanguageText(key), {path != nullptr ? path : ""});
        ShowMessageBox(owner, text.c_str(), nullptr, MB_OK | MB_ICONSTOP);
    }
    return 0;
}

bool SaveTimelineFile(const Timeline& timeline, HWND owner)
{
    std::uint32_t error = 0;
    platform::WriteRefusal refusal = platform::WriteRefusal::None;
    // Both out-values start cleared, so refusal stays None unless Save sets it, and the failure
    // then goes to the system-error branch below.
    if (timeline.Save(&error, &refusal))
        return true;
    if (refusal == platform::WriteRefusal::Kept) {
        // The open database or another file the program works on: the system's error would not say so.
        ShowMessageBox(owner, KeptFileRefusal(LanguageKey("TIMELINE_SAVE_SAMEFILE"), timeline.Path()).c_str(),
                       GetLanguageText("TIMELINE_SAVEERROR"), MB_OK | MB_ICONSTOP);
        return false;
    }
    ShowSystemError(owner, GetLanguageText("TIMELINE_SAVEERROR"), error);
    return false;
}

std::string TimelineFolder()
{
    // The folder is built from the settings on each call, so it follows whatever AppDir holds at
    // that moment.
    return std::string(CurrentSettings.AppDir) + "\\Timeline";
}

int ChooseTimelineFile(Timeline& timeline, HWND owner)
{
    const std::string filter = BuildOpenFilter({GetLanguageText("TIMELINE_FILTER")});
    const std::string folder = TimelineFolder();
    char path[TimelinePathSize] = {};
    // The dialog opens on the timeline's current path and writes its choice back into this same
    // buffer, within nMaxFile.
    CopyBounded(path, sizeof path, timeline.Path());
    OPENFILENAMEA dialog {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.lpstrTitle = GetLanguageText("TIMELINE_OPEN_TITLE");
    dialog.lpstrInitialDir = folder.c_str();
    dialog.lpstrDefExt = TimelineFileExtension;
    // OFN_FILEMUSTEXIST makes the dialog itself reject names of missing files before it returns.
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    // The call returns false on Cancel and on a dialog failure alike; the timeline's path is then
    // left as it was.
    if (!GetOpenFileNameA(&dialog))
        return 0;
    // The path is set before the read, so it stays the timeline's even when the read fails.
    timeline.SetPath(path);
    return LoadTimelineFile(timeline, path, owner);
}
