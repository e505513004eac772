#define OEMRESOURCE
#include "exchange/ui/extract_dialogs.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "core/database.h"
#include "core/open_create.h"
#include "core/ui/open_create_ui.h"
#include "core/write_refusal.h"
#include "language/language_table.h"
#include "persons/ui/person_list.h"
#include "platform/kept_files.h"
#include "res/backup_resource.h"
#include "settings/settings.h"
#include "ui_common/dialog_position.h"
#include "ui_common/dialog_state.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/message_box.h"
#include "ui_common/window_helpers.h"

namespace {

constexpr int MostGenerations = 32767;
constexpr UINT_PTR StepTimer = 1;
// How long one tick of the progress dialog works before the window answers the user again.
constexpr auto StepSlice = std::chrono::milliseconds(40);

void ShowStartPerson(HWND dialog, ExtractOptionsData& data)
{
    const std::string text =
        ExtractStartPersonText(*data.source, data.options.startPerson, GetLanguageText("EXTRACT_OPTIONS_NONE"));
    SetDlgItemTextA(dialog, IDC_EXTRACT_START, text.c_str());
}

void SetUpGenerations(HWND dialog, int spin, std::int32_t generations)
{
    SendDlgItemMessageA(dialog, spin, UDM_SETRANGE32, 0, MostGenerations);
    SendDlgItemMessageA(dialog, spin, UDM_SETPOS32, 0, std::clamp(generations, 0, MostGenerations));
}

// The number in the field; a number past the range counts as its end, a field without a number as the
// up-down control's position.
std::int32_t ReadGenerations(HWND dialog, int field, int spin)
{
    char text[32] = {};
    GetDlgItemTextA(dialog, field, text, sizeof text);
    long long number = -1;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            number = -1;
            break;
        }
        number = std::min<long long>((number < 0 ? 0 : number) * 10 + (*c - '0'), MostGenerations);
    }
    if (number < 0)
        number = static_cast<std::int32_t>(SendDlgItemMessageA(dialog, spin, UDM_GETPOS32, 0, 0));
    return static_cast<std::int32_t>(std::clamp<long long>(number, 0, MostGenerations));
}

constexpr const char* ExtractHelpTopic = "ExtractData.htm";

// The options dialog's state: the caller's data, which OK fills.
struct OptionsEdit {
    ExtractOptionsData* data;
};

INT_PTR InitOptionsDialog(HWND dialog, LPARAM parameter)
{
    ExtractOptionsData& data =
        *AttachDialogState(dialog, std::make_unique<OptionsEdit>(OptionsEdit {reinterpret_cast<ExtractOptionsData*>(parameter)}))
             .data;
    TranslateDialog(dialog);
    SetDlgItemTextA(dialog, IDC_EXTRACT_FROM, data.source->path);
    SetDlgItemTextA(dialog, IDC_EXTRACT_TO, data.targetPath.c_str());
    ShowStartPerson(dialog, data);
    CheckDlgButton(dialog, IDC_EXTRACT_ANCESTORS, data.options.ancestors ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_EXTRACT_DESCENDANTS, data.options.descendants ? BST_CHECKED : BST_UNCHECKED);
    SetUpGenerations(dialog, IDC_EXTRACT_ANCESTORSPIN, data.options.ancestorGenerations);
    SetUpGenerations(dialog, IDC_EXTRACT_DESCENDANTSPIN, data.options.descendantGenerations);
    CentreOnOwner(dialog);
    // The choices first: Enter on the Select button would open the person chooser instead of extracting.
    SetFocus(GetDlgItem(dialog, IDC_EXTRACT_ANCESTORS));
    return FALSE;
}

void OptionsDialogCommand(HWND dialog, OptionsEdit& edit, WORD command, WORD)
{
    ExtractOptionsData& data = *edit.data;
    switch (command) {
    case IDC_EXTRACT_SELECT:
        if (const std::int32_t id = SelectPerson(dialog, *data.source); id != 0) {
            data.options.startPerson = id;
            ShowStartPerson(dialog, data);
        }
        return;
    case IDOK:
        data.options.ancestors = IsDlgButtonChecked(dialog, IDC_EXTRACT_ANCESTORS) == BST_CHECKED;
        data.options.descendants = IsDlgButtonChecked(dialog, IDC_EXTRACT_DESCENDANTS) == BST_CHECKED;
        data.options.ancestorGenerations = ReadGenerations(dialog, IDC_EXTRACT_ANCESTORGENS, IDC_EXTRACT_ANCESTORSPIN);
        data.options.descendantGenerations =
            ReadGenerations(dialog, IDC_EXTRACT_DESCENDANTGENS, IDC_EXTRACT_DESCENDANTSPIN);
        EndDialog(dialog, 1);
        return;
    }
}

INT_PTR OptionsMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AnswerStatefulDialog<OptionsEdit>(dialog, message, wParam, lParam, ExtractHelpTopic, InitOptionsDialog,
                                             OptionsDialogCommand);
}

INT_PTR CALLBACK OptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<OptionsMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

struct ProgressState {
    ExtractRun* run;
    HBITMAP tick = nullptr;
};

void ShowCount(HWND dialog, int item, std::int32_t count)
{
    SetDlgItemTextA(dialog, item, std::to_string(count).c_str());
}

void ShowTick(HWND dialog, int item, HBITMAP tick)
{
    HWND picture = GetDlgItem(dialog, item);
    if (IsWindowVisible(picture))
        return;
    SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(tick));
    ShowWindow(picture, SW_SHOW);
}

// The end of the copy: both counters ticked, a sound, and OK ready to close the dialog.
void ShowFinished(HWND dialog, ProgressState& state)
{
    ShowTick(dialog, IDC_EXTRACT_DONETICK, state.tick);
    MessageBeep(MB_OK);
    HWND ok = GetDlgItem(dialog, IDOK);
    EnableWindow(ok, TRUE);
    SendMessageA(dialog, DM_SETDEFID, IDOK, 0);
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ok), TRUE);
}

INT_PTR ProgressMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<ProgressState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        state = reinterpret_cast<ProgressState*>(lParam);
        TranslateDialog(dialog);
        state->tick = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECK));
        CentreOnOwner(dialog);
        // A timer runs the steps: it comes only when no input waits, so the window always answers.
        SetTimer(dialog, StepTimer, USER_TIMER_MINIMUM, nullptr);
        return TRUE;
    case WM_TIMER: {
        if (wParam != StepTimer || state == nullptr)
            return TRUE;
        ExtractRun& run = *state->run;
        const auto until = std::chrono::steady_clock::now() + StepSlice;
        ExtractRun::Phase phase = run.CurrentPhase();
        while ((phase == ExtractRun::Phase::Walking || phase == ExtractRun::Phase::Copying) &&
               std::chrono::steady_clock::now() < until)
            phase = run.Step();
        ShowCount(dialog, IDC_EXTRACT_TODO, run.Selected());
        ShowCount(dialog, IDC_EXTRACT_DONE, run.Copied());
        if (phase != ExtractRun::Phase::Walking)
            ShowTick(dialog, IDC_EXTRACT_TODOTICK, state->tick);
        if (phase == ExtractRun::Phase::Finished) {
            KillTimer(dialog, StepTimer);
            ShowFinished(dialog, *state);
        } else if (phase == ExtractRun::Phase::Failed) {
            KillTimer(dialog, StepTimer);
            EndDialog(dialog, 0);
        }
        return TRUE;
    }
    case WM_COMMAND:
        // Only OK ends the dialog, and only once it is enabled at the end; there is no Cancel.
        if (LOWORD(wParam) == IDOK && IsWindowEnabled(GetDlgItem(dialog, IDOK)))
            EndDialog(dialog, 1);
        return TRUE;
    case WM_DESTROY:
        if (state != nullptr && state->tick != nullptr) {
            DeleteObject(state->tick);
            state->tick = nullptr;
        }
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK ProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<ProgressMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

} // namespace

INT_PTR RunExtractOptionsDialog(HWND owner, ExtractOptionsData& data)
{
    return DialogBoxParamA(AppInstance, "EXTRACT_OPTIONS", owner, OptionsDlgProc, reinterpret_cast<LPARAM>(&data));
}

INT_PTR RunExtractProgressDialog(HWND owner, ExtractRun& run)
{
    ProgressState state {&run};
    return DialogBoxParamA(AppInstance, "EXTRACT_EXECUTE", owner, ProgressDlgProc, reinterpret_cast<LPARAM>(&state));
}

namespace {

// The options, then the walk and the copy into a new database beside `path` that takes its place when whole.
void RunExtractInto(Database& source, const char* path)
{
    ExtractOptionsData data;
    data.source = &source;
    data.targetPath = path;
    data.options.startPerson = 1;
    data.options.ancestors = true;
    data.options.descendants = false;
    data.options.ancestorGenerations = CurrentSettings.extract.AncestorGenerations;
    data.options.descendantGenerations = CurrentSettings.extract.DescendantGenerations;
    // Nothing is made before the options are confirmed: a Cancel leaves the file named as it was.
    if (RunExtractOptionsDialog(FrameWindow, data) != 1)
        return;
    CurrentSettings.extract.AncestorGenerations = data.options.ancestorGenerations;
    CurrentSettings.extract.DescendantGenerations = data.options.descendantGenerations;
    Settings::WriteDword("Extract", "AncestorGenerations",
                         static_cast<std::uint32_t>(data.options.ancestorGenerations));
    Settings::WriteDword("Extract", "DescendantGenerations",
                         static_cast<std::uint32_t>(data.options.descendantGenerations));
    DatabaseBeside made;
    platform::WriteRefusal refusal = platform::WriteRefusal::None;
    Database* target = made.Create(path, false, &refusal);
    if (target == nullptr) {
        ShowCreateFailure(FrameWindow, path, refusal);
        return;
    }
    bool stored = false;
    {
        ExtractRun run(source, *target, data.options);
        RunExtractProgressDialog(FrameWindow, run);
        stored = run.Close();
    }
    if (stored && made.Commit())
        return;
    // The open database that cannot be read because its file is no longer at its name is no failure of the new
    // one.
    const std::string text = ReadFailureText(source, GetLanguageText("EXTRACT_ERROR"));
    ShowMessageBox(FrameWindow, text.c_str(), nullptr, MB_OK | MB_ICONSTOP);
}

} // namespace

void RunExtract(Database& source)
{
    char path[MAX_PATH] = {};
    platform::ReplaceConsent consent;
    // The file dialog names the new database; the boxes about the file chosen speak for the extract.
    if (!AskNewDatabaseFileName(FrameWindow, path, consent, GetLanguageText("EXTRACT_TITLE")))
        return;
    RunExtractInto(source, path);
}
