/*
 * Runs an MDI child window that edits one timeline file. CreateTimelineWindow passes the Timeline
 * through WM_MDICREATE to TimelineWindowMessage, which moves it into a TimelineWindow state and
 * starts the dialog holding the title, author and description fields and the event list. Typing in
 * the fields only marks the window changed. Adding or editing an event goes through the modal
 * event dialog, and each change to the events re-sorts them and refills the list. Save copies the
 * fields into the timeline, gets a path from the save-as loop when there is none, writes the file
 * and retitles the window.
 */
#include "records/ui/timeline_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/bounded_text.h"
#include "core/date_format.h"
#include "core/date_pictures.h"
#include "core/open_filter.h"
#include "language/language_table.h"
#include "records/timeline.h"
#include "records/timeline_editing.h"
#include "records/ui/formatted_edit.h"
#include "records/ui/record_window.h"
#include "records/ui/timeline_file_ui.h"
#include "res/frame_resource.h"
#include "res/timelines_resource.h"
#include "settings/settings.h"
#include "ui_common/dialog_position.h"
#include "ui_common/dialog_state.h"
#include "ui_common/file_dialog.h"
#include "ui_common/frame_command_state.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/message_box.h"
#include "ui_common/window_helpers.h"
#include "ui_common/write_target.h"

namespace {

constexpr const char* TimelineHelpTopic = "Timeline.htm";
constexpr const char* EventHelpTopic = "TimelineEvent.htm";
constexpr std::size_t TitleSize = 260;    // the window's title: at most 259 characters
constexpr std::size_t DateTextSize = 128; // a date field: at most 127 characters
constexpr std::size_t ErrorTextSize = 128;
constexpr LONG MinimumDialogSide = 40; // the dialog is never made smaller than this, in pixels

// The commands the window serves while it is active.
constexpr UINT TimelineCommands[] = {IDM_FILE_SAVE, IDM_FILE_SAVEAS, IDM_FILE_CLOSE, IDM_EDIT_DELETE,
                                     IDM_VIEW_DATA, IDM_INSERT_EVENT, IDM_HELP_BUTTON};

// A record window with no database record behind it: every record-identity member answers 0, null
// or false.
struct TimelineWindow : RecordWindow {
    // This is never null once the window exists, because WM_CREATE fails a creation without a
    // timeline.
    std::unique_ptr<Timeline> timeline;
    // The user's yes to replacing the file chosen by Save as, for the save that the command posts.
    platform::ReplaceConsent saveConsent;

    WPARAM RecordKind() const override { return 0; }
    std::int32_t RecordId() const override { return 0; }
    UINT DeletedNotice() const override { return 0; }
    bool IsEditorNotice(UINT) const override { return false; }
    HWND CurrentPage() const override { return nullptr; }
    void EnableCommands() override;
    void DisableCommands() override;
    bool Save() override;
    const char* SaveQuestionKey() const override { return "TIMELINE_SAVE"; }
    std::string SaveQuestion() const override;
    const char* SaveTitleKey() const override { return "TIMELINE_SAVETITLE"; }
    const char* HelpTopic() const override { return TimelineHelpTopic; }
    SIZE MinimumEditorSize() const override { return {MinimumDialogSide, MinimumDialogSide}; }
    bool Shows(WPARAM, LPARAM) const override { return false; }
    // A timeline belongs to no database: the window stays open and lets the close go on.
    LRESULT AnswerDatabaseClosing() override { return 0; }
    bool ClosesWithDatabase() const override { return false; }
};

// What WM_MDICREATE hands the window: the timeline, which the window takes when it is created.
struct TimelineCreation {
    // The move in WM_CREATE empties it; CreateTimelineWindow keeps the struct on its stack only
    // for the create call.
    std::unique_ptr<Timeline> timeline;
};

// The part of a path after its last backslash.
const char* FileNameOf(const char* path)
{
    // A path such as "dir\sub\kings.tl" gives "kings.tl"; a path with no backslash is returned
    // whole.
    const char* slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}

// The file name the window names its timeline by.
std::string ShownFileName(const Timeline& timeline)
{
    // An empty path, as OpenTimelineFile leaves for a null or empty argument, shows the
    // TIMELINE_NONAME text instead.
    return timeline.Path()[0] != '\0' ? FileNameOf(timeline.Path()) : GetLanguageText("TIMELINE_NONAME");
}

HWND EventList(const TimelineWindow& state)
{
    return GetDlgItem(state.editor, IDC_TIMELINE_EVENTS);
}

int SelectedRow(const TimelineWindow& state)
{
    return SelectedListRow(EventList(state));
}

// A date of the list: the user's output picture, without time, in the form the file and the fields write.
std::string ListDateText(const DateValue& date)
{
    // A date whose year is 0 shows as an empty cell instead of being formatted.
    if (date.Year() == 0)
        return {};
    char text[DateTextSize] = {};
    FormatDateValue(text, sizeof text, date, ScreenDatePicture(), false, true);
    return text;
}

void FillTimelineList(TimelineWindow& state)
{
    HWND list = EventList(state);
    // The selection is read before the list is cleared, so it can be put back by index after the
    // refill.
    const int selected = SelectedRow(state);
    // Redraw stays off while every row is deleted and inserted, so the list paints once at the
    // end.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    const std::vector<TimelineEvent>& events = state.timeline->Events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const TimelineEvent& event = events[i];
        const std::string from = ListDateText(event.from);
        const std::string to = ListDateText(event.to);
        // The text may fill its array with no terminator; strnlen keeps the read within sizeof
        // event.text.
        const std::string text(event.text, strnlen(event.text, sizeof event.text));
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(from.c_str());
        // The list returns the index it actually used, and the two subitems are set on that index
        // rather than on i.
        const int row = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        LVITEMA cell = {};
        cell.iSubItem = 1;
        cell.pszText = const_cast<char*>(to.c_str());
        SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&cell));
        cell.iSubItem = 2;
        cell.pszText = const_cast<char*>(text.c_str());
        SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&cell));
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    if (selected >= 0 && !events.empty())
        SelectListRow(list, std::min(selected, static_cast<int>(events.size()) - 1));
}

// The timeline changed in its events or fields: the window shows it and offers to save.
void EventsChanged(TimelineWindow& state)
{
    // Sorting before the refill keeps list rows and event indices equal, which EditSelectedEvent
    // and DeleteSelectedEvent rely on when they use the selected row.
    state.timeline->SortEvents();
    FillTimelineList(state);
    // changed is what turns on Save in EnableCommands.
    state.changed = true;
    state.EnableCommands();
}

void TakeFields(TimelineWindow& state)
{
    // One buffer of the description's size serves all three reads; each read is limited to its own
    // field's size.
    char text[TimelineDescriptionSize] = {};
    GetDlgItemTextA(state.editor, IDC_TIMELINE_TITLE, text, TimelineTitleSize);
    state.timeline->SetTitle(text);
    GetDlgItemTextA(state.editor, IDC_TIMELINE_AUTHOR, text, TimelineAuthorSize);
    state.timeline->SetAuthor(text);
    GetDlgItemTextA(state.editor, IDC_TIMELINE_DESCRIPTION, text, TimelineDescriptionSize);
    state.timeline->SetDescription(text);
}

void ShowFields(TimelineWindow& state)
{
    state.filling = true;
    SetDlgItemTextA(state.editor, IDC_TIMELINE_TITLE, state.timeline->Title());
    SetDlgItemTextA(state.editor, IDC_TIMELINE_AUTHOR, state.timeline->Author());
    SetDlgItemTextA(state.editor, IDC_TIMELINE_DESCRIPTION, state.timeline->Description());
    state.filling = false;
}

void AddTimelineEvent(TimelineWindow& state)
{
    // This builds a blank event with both dates unset. It is added only when the dialog ends with
    // 1, which AcceptEvent gives after both dates read.
    TimelineEvent event = {};
    event.from = EmptyDateValue();
    event.to = EmptyDateValue();
    if (RunTimelineEventDialog(state.editor, event, state.timeline->Title()) != 1)
        return;
    state.timeline->AddEvent(event);
    EventsChanged(state);
}

void EditSelectedEvent(TimelineWindow& state)
{
    const int row = SelectedRow(state);
    // The row must name an existing event before its address goes to the dialog.
    if (row < 0 || static_cast<std::size_t>(row) >= state.timeline->Count())
        return;
    // The dialog gets the stored event itself, so by the time it returns 1 the event is already
    // changed in place. EventsChanged then re-sorts it, since a new from date can move it.
    if (RunTimelineEventDialog(state.editor, state.timeline->EventAt(static_cast<std::size_t>(row)),
                               state.timeline->Title()) != 1)
        return;
    EventsChanged(state);
}

void DeleteSelectedEvent(TimelineWindow& state)
{
    const int row = SelectedRow(state);
    // -1 means that nothing is selected.
    if (row < 0)
        return;
    state.timeline->RemoveEvent(static_cast<std::size_t>(row));
    EventsChanged(state);
}

void LayOutTimelineDialog(const TimelineWindow& state, int width, int height)
{
    // Sizes below 100 by 150 are treated as that size, so every computed extent stays positive. At
    // the minimum the event list is 80 by 12 (100 - 20, 150 - 138).
    width = std::max(width, 100);
    height = std::max(height, 150);
    ItemPlacement items(state.editor, 7);
    items.Place(IDC_TIMELINE_TITLE_LABEL, 10, 13, 95, 20);
    items.Place(IDC_TIMELINE_AUTHOR_LABEL, 10, 38, 95, 20);
    items.Place(IDC_TIMELINE_DESCRIPTION_LABEL, 10, 63, 95, 20);
    // The edit fields start at x 110 and stop 10 pixels short of the right edge; the list takes
    // the rest below y 128.
    items.Place(IDC_TIMELINE_TITLE, 110, 10, width - 120, 20);
    items.Place(IDC_TIMELINE_AUTHOR, 110, 35, width - 120, 20);
    items.Place(IDC_TIMELINE_DESCRIPTION, 110, 60, width - 120, 63);
    items.Place(IDC_TIMELINE_EVENTS, 10, 128, width - 20, height - 138);
}

void InitTimelineDialog(HWND editor, TimelineWindow& state)
{
    AttachEditor(editor, state);
    // Each limit is one less than the field's array size, leaving room for the terminator when
    // TakeFields reads the text back.
    SendDlgItemMessageA(editor, IDC_TIMELINE_TITLE, EM_LIMITTEXT, TimelineTitleSize - 1, 0);
    SendDlgItemMessageA(editor, IDC_TIMELINE_AUTHOR, EM_LIMITTEXT, TimelineAuthorSize - 1, 0);
    SendDlgItemMessageA(editor, IDC_TIMELINE_DESCRIPTION, EM_LIMITTEXT, TimelineDescriptionSize - 1, 0);
    ShowFields(state);
    SetUpListColumns(EventList(state),
                     {{"TIMELINE_HEADING1", 100}, {"TIMELINE_HEADING2", 100}, {"TIMELINE_HEADING3", 300}});
    FillTimelineList(state);
    // This is reset last, after the fields and list are filled, so setting up the window never
    // leaves it marked changed.
    state.changed = false;
}

void TimelineCommand(TimelineWindow& state, UINT command, UINT notification)
{
    switch (command) {
    case IDC_TIMELINE_TITLE:
    case IDC_TIMELINE_AUTHOR:
    case IDC_TIMELINE_DESCRIPTION:
        if (notification == EN_CHANGE)
            MarkRecordChanged(state);
        return;
    case IDM_FILE_SAVE:
        state.Save();
        return;
    case IDM_FILE_SAVEAS:
        // Save as only picks the path here. The write runs later through the posted IDM_FILE_SAVE,
        // which takes saveConsent with it.
        if (ChooseTimelineSaveFile(*state.timeline, state.editor, state.saveConsent))
            PostMessageA(state.editor, WM_COMMAND, IDM_FILE_SAVE, 0);
        return;
    case IDM_INSERT_EVENT:
        AddTimelineEvent(state);
        return;
    case IDM_VIEW_DATA:
        EditSelectedEvent(state);
        return;
    case IDM_EDIT_DELETE:
        DeleteSelectedEvent(state);
        return;
    case IDM_FILE_CLOSE:
        // The close is posted rather than done here, so it runs through the window's own WM_CLOSE
        // after this command returns.
        PostMessageA(state.window, WM_CLOSE, 0, 0);
        return;
    case IDM_HELP_BUTTON:
        ShowHelpTopic(HelpDisplayTopic, TimelineHelpTopic);
        return;
    default:
        return;
    }
}

INT_PTR TimelineDialogMessage(HWND editor, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // The creation parameter is taken as the TimelineWindow. Returning FALSE tells the dialog
        // manager not to set the default focus.
        InitTimelineDialog(editor, *reinterpret_cast<TimelineWindow*>(lParam));
        return FALSE;
    }
    TimelineWindow* state = DialogStateOf<TimelineWindow>(editor);
    // Messages that arrive before WM_INITDIALOG has attached the state get the default handling.
    if (state == nullptr)
        return FALSE;
    switch (message) {
    case WM_GETDLGCODE:
        // DLGC_WANTALLKEYS keeps the dialog manager from taking keys such as Enter and Escape for
        // itself.
        SetWindowLongPtrA(editor, DWLP_MSGRESULT, DLGC_WANTALLKEYS);
        return TRUE;
    case WM_SIZE:
        LayOutTimelineDialog(*state, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_COMMAND:
        TimelineCommand(*state, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom != IDC_TIMELINE_EVENTS)
            return FALSE;
        if (header->code == NM_DBLCLK)
            SendMessageA(editor, WM_COMMAND, IDM_VIEW_DATA, 0);
        else if (header->code == LVN_ITEMCHANGED)
            state->EnableCommands();
        return TRUE;
    }
    case WM_HELP:
        ShowHelpTopic(HelpDisplayTopic, TimelineHelpTopic);
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT TimelineWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const auto* mdi = static_cast<const MDICREATESTRUCTA*>(create->lpCreateParams);
        auto* creation = mdi != nullptr ? reinterpret_cast<TimelineCreation*>(mdi->lParam) : nullptr;
        if (creation == nullptr || !creation->timeline)
            return -1;
        auto state = std::make_unique<TimelineWindow>();
        state->timeline = std::move(creation->timeline);
        return StartRecordWindow(
            window, std::move(state),
            [](HWND shown, TimelineWindow& attached) {
                // The title is set through this callback once the state is attached to the window.
                SetWindowTextA(shown, TimelineWindowTitle(*attached.timeline).c_str());
            },
            IDD_TIMELINE, TimelineDlgProc);
    }
    return AnswerRecordWindowMessage(window, message, wParam, lParam);
}

// ---- the event dialog ----

struct EventDialog {
    TimelineEvent* event;
    const char* title;
    std::string picture;
};

INT_PTR InitEventDialog(HWND dialog, LPARAM parameter)
{
    // The dialog keeps its own copy of the EventDialog, but event still points at the caller's
    // TimelineEvent, so accepting writes straight into it.
    EventDialog& state =
        AttachDialogState(dialog, std::make_unique<EventDialog>(*reinterpret_cast<const EventDialog*>(parameter)));
    TranslateDialog(dialog);
    SetDlgItemTextA(dialog, IDC_TIMELINE_EVENT_TIMELINE, state.title);
    // One mask, built from the dialog's date picture, serves both date fields.
    const std::string mask = DateEntryMask(state.picture);
    for (int field : {IDC_TIMELINE_EVENT_FROM, IDC_TIMELINE_EVENT_TO}) {
        SendDlgItemMessageA(dialog, field, FormattedEditSetMask, 0, reinterpret_cast<LPARAM>(mask.c_str()));
        SendDlgItemMessageA(dialog, field, EM_LIMITTEXT, DateTextSize - 1, 0);
    }
    SetDlgItemTextA(dialog, IDC_TIMELINE_EVENT_FROM, TimelineEntryDateText(state.event->from, state.picture.c_str()).c_str());
    SetDlgItemTextA(dialog, IDC_TIMELINE_EVENT_TO, TimelineEntryDateText(state.event->to, state.picture.c_str()).c_str());
    SendDlgItemMessageA(dialog, IDC_TIMELINE_EVENT_TEXT, EM_LIMITTEXT, TimelineEventTextSize - 1, 0);
    const std::string text(state.event->text, strnlen(state.event->text, sizeof state.event->text));
    SetDlgItemTextA(dialog, IDC_TIMELINE_EVENT_TEXT, text.c_str());
    CentreOnOwner(dialog);
    return TRUE;
}

// Both dates, read as typed; the event takes them and its text only when both read.
void AcceptEvent(HWND dialog, EventDialog& state)
{
    char from[DateTextSize] = {};
    char to[DateTextSize] = {};
    GetDlgItemTextA(dialog, IDC_TIMELINE_EVENT_FROM, from, sizeof from);
    GetDlgItemTextA(dialog, IDC_TIMELINE_EVENT_TO, to, sizeof to);
    const TimelineDateField failed = ReadTimelineEventDates(from, to, state.picture.c_str(), *state.event);
    // A result other than None names the field that failed to read. The message quotes the
    // expected picture, and that field's text is selected and focused for retyping.
    if (failed != TimelineDateField::None) {
        char error[ErrorTextSize] = {};
        const std::string message = SubstituteFirstString(GetLanguageText("TIMELINE_EVENT_ERROR"), state.picture.c_str());
        // The message is cut to ErrorTextSize - 1, that is 127 characters.
        CopyBounded(error, sizeof error, message.c_str());
        ShowMessageBox(dialog, error, nullptr, MB_OK | MB_ICONSTOP);
        const int field = failed == TimelineDateField::From ? IDC_TIMELINE_EVENT_FROM : IDC_TIMELINE_EVENT_TO;
        SendDlgItemMessageA(dialog, field, EM_SETSEL, 0, -1);
        SetFocus(GetDlgItem(dialog, field));
        return;
    }
    char text[TimelineEventTextSize] = {};
    GetDlgItemTextA(dialog, IDC_TIMELINE_EVENT_TEXT, text, sizeof text);
    // The text is stored only after both dates have read. EndDialog with 1 is the result that
    // AddTimelineEvent and EditSelectedEvent check for.
    StoreField(state.event->text, sizeof state.event->text, text);
    EndDialog(dialog, 1);
}

INT_PTR EventDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AnswerStatefulDialog<EventDialog>(dialog, message, wParam, lParam, EventHelpTopic, InitEventDialog,
                                             [](HWND d, EventDialog& state, int command, int) {
                                                 // Only IDOK does anything in this callback; any
                                                 // other command is ignored here.
                                                 if (command == IDOK)
                                                     AcceptEvent(d, state);
                                             });
}

} // namespace

void TimelineWindow::EnableCommands()
{
    // Only the active MDI child sets the frame's commands, so a timeline window in the background
    // leaves them alone.
    if (ActiveChild != window)
        return;
    for (UINT command : TimelineCommands)
        EnableFrameCommand(command, true);
    // All commands are turned on first; Delete and Data then follow the selection, and Save
    // follows changed.
    const bool selected = SelectedRow(*this) >= 0;
    EnableFrameCommand(IDM_EDIT_DELETE, selected);
    EnableFrameCommand(IDM_VIEW_DATA, selected);
    EnableFrameCommand(IDM_FILE_SAVE, changed);
}

void TimelineWindow::DisableCommands()
{
    for (UINT command : TimelineCommands)
        EnableFrameCommand(command, false);
}

bool TimelineWindow::Save()
{
    // A yes given for this save goes with it, whatever becomes of it.
    const platform::ReplaceConsent consent = std::move(saveConsent);
    // With no path, the save-as loop picks one first; Cancel there ends the save with nothing
    // written.
    if (timeline->Path()[0] == '\0' && !ChooseTimelineSaveFile(*timeline, editor, saveConsent))
        return false;
    // The fields are copied in just before the write, because typing in them only sets changed and
    // never reaches the timeline earlier.
    TakeFields(*this);
    const bool saved = SaveTimelineFile(*timeline, editor);
    // Consent is withdrawn whether or not the write worked, so a yes never carries over to a later
    // save.
    saveConsent.Withdraw();
    if (!saved)
        return false;
    // The title is rebuilt, because the file name or the timeline's title may be new.
    SetWindowTextA(window, TimelineWindowTitle(*timeline).c_str());
    changed = false;
    EnableCommands();
    return true;
}

std::string TimelineWindow::SaveQuestion() const
{
    return std::string(GetLanguageText("TIMELINE_SAVE")) + " " + ShownFileName(*timeline) + "?";
}

std::string TimelineWindowTitle(const Timeline& timeline)
{
    char title[TitleSize] = {};
    CopyBounded(title, sizeof title, GetLanguageText("TIMELINE_WINDOWTITLE"));
    AppendBounded(title, sizeof title, ": ");
    // Each piece is appended within TitleSize. With the window-title text "Timeline", the title
    // "Kings" and the file "kings.tl", the result is "Timeline: Kings - [kings.tl]".
    AppendBounded(title, sizeof title, timeline.Title());
    AppendBounded(title, sizeof title, " - [");
    AppendBounded(title, sizeof title, ShownFileName(timeline).c_str());
    AppendBounded(title, sizeof title, "]");
    return title;
}

LRESULT CALLBACK TimelineWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<TimelineWindowMessage, WindowSafeAnswer>(window, message, wParam, lParam);
}

INT_PTR CALLBACK TimelineDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<TimelineDialogMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK TimelineEventDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<EventDialogMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

INT_PTR RunTimelineEventDialog(HWND owner, TimelineEvent& event, const char* title)
{
    // The formatted-edit class is registered before the dialog template creates its controls.
    RegisterFormattedEditClass();
    // The date picture is read once per dialog, so both date fields and the error message use the
    // same one.
    EventDialog state = {&event, title != nullptr ? title : "", CurrentInputDatePicture()};
    return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_TIMELINE_EVENT), owner, TimelineEventDlgProc,
                           reinterpret_cast<LPARAM>(&state));
}

bool ChooseTimelineSaveFile(Timeline& timeline, HWND owner, platform::ReplaceConsent& consent)
{
    const std::string filter = BuildOpenFilter({GetLanguageText("TIMELINE_FILTER")});
    char path[TimelinePathSize] = {};
    CopyBounded(path, sizeof path, timeline.Path());
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.lpstrTitle = GetLanguageText("TIMELINE_SAVEASTITLE");
    dialog.lpstrDefExt = TimelineFileExtension;
    dialog.Flags = OFN_HIDEREADONLY;
    // The open database or another file the program works on is refused before anything is asked; another
    // file that is there is replaced only after Yes, the timeline's own file without a question. A refusal or
    // a No brings the dialog back, on the name chosen, for another one: only Cancel ends the choice.
    for (;;) {
        if (!ShowSaveFileDialog(dialog))
            return false;
        // The default extension is added to a name typed without one, capped at TimelinePathSize.
        const std::string chosen = WithDefaultExtension(path, TimelineFileExtension, TimelinePathSize);
        if (MayWriteFile(owner, chosen,
                         {LanguageKey("TIMELINE_SAVE_SAMEFILE"), LanguageKey("FILE_REPLACE"),
                          GetLanguageText("TIMELINE_SAVEASTITLE")},
                         consent, &timeline.Kept())) {
            // The path changes only once MayWriteFile allows the file; consent then carries any
            // yes the user gave into the save that follows.
            timeline.SetPath(chosen.c_str());
            return true;
        }
    }
}

HWND CreateTimelineWindow(std::unique_ptr<Timeline> timeline)
{
    // Without an MDI client or a timeline, no window is created.
    if (MdiClient == nullptr || !timeline)
        return nullptr;
    // The path is copied before the timeline moves into the creation struct and serves only as the
    // first title; WM_CREATE replaces it with TimelineWindowTitle.
    const std::string path = timeline->Path();
    TimelineCreation creation = {std::move(timeline)};
    MDICREATESTRUCTA create = {};
    create.szClass = TimelineWindowClass;
    create.szTitle = path.c_str();
    create.hOwner = AppInstance;
    create.x = CW_USEDEFAULT;
    create.y = CW_USEDEFAULT;
    // The window's width and height come from the stored edit settings.
    create.cx = static_cast<int>(CurrentSettings.edit.TimelineWindowX);
    create.cy = static_cast<int>(CurrentSettings.edit.TimelineWindowY);
    create.lParam = reinterpret_cast<LPARAM>(&creation);
    return CreateDocumentWindow(create, SW_SHOWNORMAL);
}

HWND OpenTimelineFile(const char* path)
{
    auto timeline = std::make_unique<Timeline>();
    // A null or empty path opens an unnamed, empty timeline without reading anything. A failed
    // read creates no window, and any message is shown over FrameWindow.
    if (path != nullptr && path[0] != '\0') {
        timeline->SetPath(path);
        if (LoadTimelineFile(*timeline, path, FrameWindow) != 1)
            return nullptr;
    }
    return CreateTimelineWindow(std::move(timeline));
}
