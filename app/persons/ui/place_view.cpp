#include "persons/ui/place_view.h"

#include <memory>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/place_record.h"
#include "language/language_table.h"
#include "persons/place_usage.h"
#include "persons/ui/person_window.h"
#include "records/ui/place_editor.h"
#include "res/places_resource.h"
#include "ui_common/dialog_position.h"
#include "ui_common/dialog_state.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/window_helpers.h"

namespace {

constexpr const char* HelpTopic = "Place.htm";
constexpr std::size_t FormattedSize = 256; // the formatted name: at most 255 characters
constexpr int NameLength = 127;

struct PlaceView {
    PlaceView(Database& database, std::int32_t id) : database(&database), place(database), placeId(id) {}

    Database* database;
    PlaceRecord place;
    std::int32_t placeId;
    // The name as the rows carry it: the rows a rename moves are those of this name.
    PlaceRow named = {};
    // The place is gone (removed by an emptied name): nothing is left to rename.
    bool removed = false;
    // The name field is being filled: its change notices are not the user's.
    bool filling = false;
};

void ShowName(HWND dialog, PlaceView& view)
{
    char formatted[FormattedSize] = {};
    view.place.Format(formatted, sizeof formatted);
    view.filling = true;
    SetDlgItemTextA(dialog, IDC_PLACE_VIEW_NAME, formatted);
    view.filling = false;
    EnableWindow(GetDlgItem(dialog, IDC_PLACE_VIEW_NAME), !view.removed && view.place.IsUntyped());
}

// The field's text as the place's parts, when the field is the way to edit them.
void TakeName(HWND dialog, PlaceView& view)
{
    if (!IsWindowEnabled(GetDlgItem(dialog, IDC_PLACE_VIEW_NAME)))
        return;
    char text[FormattedSize] = {};
    GetDlgItemTextA(dialog, IDC_PLACE_VIEW_NAME, text, sizeof text);
    view.place.Parse(text);
}

void FillPlacePersons(HWND dialog, PlaceView& view)
{
    HWND list = GetDlgItem(dialog, IDC_PLACE_VIEW_PERSONS);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const PlacePerson& person : PlacePersons(*view.database, view.named)) {
        const auto item = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(person.name.c_str()));
        if (item >= 0)
            SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(person.id));
    }
}

// What ShowPlaceView hands the dialog.
struct PlaceViewOpening {
    Database* database;
    std::int32_t placeId;
};

INT_PTR InitPlaceView(HWND dialog, LPARAM parameter)
{
    const auto& opening = *reinterpret_cast<const PlaceViewOpening*>(parameter);
    auto& view = AttachDialogState(dialog, std::make_unique<PlaceView>(*opening.database, opening.placeId));
    TranslateDialog(dialog);
    SendDlgItemMessageA(dialog, IDC_PLACE_VIEW_NAME, EM_LIMITTEXT, NameLength, 0);
    EngineTransaction transaction(view.database->file, TLV_READ);
    view.place.Read(view.placeId);
    view.named = view.place.row;
    ShowName(dialog, view);
    FillPlacePersons(dialog, view);
    CentreOnOwner(dialog);
    return TRUE;
}

void OpenSelectedPerson(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_PLACE_VIEW_PERSONS);
    const auto item = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (item < 0)
        return;
    if (const auto id = static_cast<std::int32_t>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0)))
        OpenPersonWindow(id);
}

void EditAdvanced(HWND dialog, PlaceView& view)
{
    TakeName(dialog, view);
    if (EditPlace(dialog, view.place) == 0)
        return;
    ShowName(dialog, view);
    EnableWindow(GetDlgItem(dialog, IDC_PLACE_VIEW_USE), !view.removed);
}

// Gives every row of the viewed name the name shown, or removes the name from them when it is empty.
void UseName(HWND dialog, PlaceView& view)
{
    TakeName(dialog, view);
    const bool removing = view.place.row.parts[0] == '\0';
    if (RenamePlace(*view.database, view.named, view.place.row.parts) < 0) {
        ShowWriteFailure(dialog);
        return;
    }
    EnableWindow(GetDlgItem(dialog, IDC_PLACE_VIEW_USE), FALSE);
    if (removing) {
        view.removed = true;
        EnableWindow(GetDlgItem(dialog, IDC_PLACE_VIEW_NAME), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_PLACE_VIEW_ADVANCED), FALSE);
        return;
    }
    EngineTransaction transaction(view.database->file, TLV_READ);
    view.place.Read(view.placeId);
    // A second rename in the same view moves the rows of the name they carry now.
    view.named = view.place.row;
}

void PlaceViewCommand(HWND dialog, PlaceView& view, int command, int notification)
{
    switch (command) {
    case IDC_PLACE_VIEW_NAME:
        if (notification == EN_CHANGE && !view.filling && !view.removed)
            EnableWindow(GetDlgItem(dialog, IDC_PLACE_VIEW_USE), TRUE);
        return;
    case IDC_PLACE_VIEW_PERSONS:
        if (notification == LBN_SELCHANGE)
            EnableWindow(GetDlgItem(dialog, IDOK),
                         SendDlgItemMessageA(dialog, IDC_PLACE_VIEW_PERSONS, LB_GETCURSEL, 0, 0) >= 0);
        else if (notification == LBN_SELCANCEL)
            EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        else if (notification == LBN_DBLCLK)
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return;
    case IDOK:
        OpenSelectedPerson(dialog);
        return;
    case IDC_PLACE_VIEW_ADVANCED:
        EditAdvanced(dialog, view);
        return;
    case IDC_PLACE_VIEW_USE:
        UseName(dialog, view);
        return;
    default:
        return;
    }
}

INT_PTR PlaceViewMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AnswerStatefulDialog<PlaceView>(dialog, message, wParam, lParam, HelpTopic, InitPlaceView,
                                           [](HWND d, PlaceView& view, int command, int notification) {
                                               PlaceViewCommand(d, view, command, notification);
                                           });
}

} // namespace

INT_PTR ShowPlaceView(HWND owner, Database& database, std::int32_t placeId)
{
    if (placeId == 0)
        return 0;
    // A place that cannot be read is told: shown empty, its rename would give its name to every place row
    // without one.
    bool readable = false;
    {
        EngineTransaction transaction(database.file, TLV_READ);
        PlaceRecord place(database);
        readable = transaction.Running() && place.Read(placeId) == 0;
    }
    if (!readable) {
        ShowUnreadableRecord(owner, LanguageKey("PLACE_UNREADABLE"), LanguageKey("PLACE_VIEW_TITLE"), placeId);
        return 0;
    }
    PlaceViewOpening opening = {&database, placeId};
    return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_PLACE_VIEW), owner, PlaceViewDlgProc,
                           reinterpret_cast<LPARAM>(&opening));
}

INT_PTR CALLBACK PlaceViewDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<PlaceViewMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}
