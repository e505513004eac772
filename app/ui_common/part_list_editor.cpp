/*
 * Connects a dialog's list view, type combo box, text field and four bitmap buttons to the
 * editable part list parts_. The controls' IDs are in items_ and the type names in typeNames_.
 * Start sets up and fills the controls; Stop detaches the buttons again. The dialog passes its
 * commands to Command and its notifications to Notify, and each reports whether the control was
 * one of its own. Every edit goes to parts_ first. The list is then either rebuilt (FillRows, when
 * the row count changes) or given new texts in place (RefreshRows). After that, SelectAfterChange
 * and ShowSelected bring the selected part into the fields.
 */
#include "ui_common/part_list_editor.h"

#include <cstdint>

#include "core/editable_parts.h"
#include "res/button_bitmaps.h"
#include "ui_common/bitmap_buttons.h"
#include "ui_common/window_helpers.h"

namespace {

// FieldSize counts the terminating zero, so the editable text is one character shorter; TakeFields
// sizes its buffer from this limit.
constexpr int PartTextLimit = static_cast<int>(EditableParts::FieldSize) - 1;
constexpr int PartColumnWidth = 235;
constexpr int TypeColumnWidth = 100;

int RowCount(HWND list)
{
    return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}

// The list view reports this state change as LVN_ITEMCHANGED, which Notify answers with
// ShowSelected.
void SelectRow(HWND list, int row)
{
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    SendMessageA(list, LVM_ENSUREVISIBLE, row, FALSE);
}

void SetRowText(HWND list, int row, int column, const char* text)
{
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text);
    SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

// Looks entries up by their item data (the type number Start stored), so the order of the entries
// does not matter. A type with no entry leaves the current selection unchanged.
void SelectType(HWND types, int type)
{
    const int count = static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendMessageA(types, CB_GETITEMDATA, i, 0) == type)
            SendMessageA(types, CB_SETCURSEL, i, 0);
}

} // namespace

// Types are numbered from 1. With three names, type 3 gives typeNames_[2], while 0 or 4 gives an
// empty string.
const char* PartListEditor::TypeName(int type) const
{
    return type >= 1 && type <= static_cast<int>(typeNames_.size()) ? typeNames_[type - 1].c_str() : "";
}

// Starting from -1 searches from the first row; the result is -1 when no row is selected.
int PartListEditor::SelectedRow(HWND dialog) const
{
    return static_cast<int>(
        SendDlgItemMessageA(dialog, items_.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void PartListEditor::Start(HWND dialog, const PartListColumns& columns)
{
    const BitmapButton buttons[] = {
        {items_.newPart, IDB_BUTTON_NEW, "TOOLTIP_NEW"},
        {items_.deletePart, IDB_BUTTON_DELETE, "TOOLTIP_DELETE"},
        {items_.up, IDB_BUTTON_UP, "TOOLTIP_UP"},
        {items_.down, IDB_BUTTON_DOWN, "TOOLTIP_DOWN"},
    };
    AttachBitmapButtons(dialog, buttons);
    HWND list = GetDlgItem(dialog, items_.list);
    const DWORD styles = LVS_EX_FULLROWSELECT | columns.extraStyles;
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
    AddListViewColumn(list, 0, columns.partKey, PartColumnWidth);
    AddListViewColumn(list, 1, columns.typeKey, TypeColumnWidth);
    HWND types = GetDlgItem(dialog, items_.type);
    // Each entry's item data is its type number, which SelectType and TakeFields read back.
    for (int type = 1; type <= static_cast<int>(typeNames_.size()); ++type) {
        const auto index = SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TypeName(type)));
        SendMessageA(types, CB_SETITEMDATA, index, type);
    }
    SendDlgItemMessageA(dialog, items_.text, EM_LIMITTEXT, PartTextLimit, 0);
    FillRows(dialog);
    ShowSelected(dialog);
}

void PartListEditor::Stop(HWND dialog)
{
    for (int item : {items_.newPart, items_.deletePart, items_.up, items_.down})
        DetachBitmapButton(dialog, {item, 0, nullptr});
}

// The rows' texts set again in place.
void PartListEditor::RefreshRows(HWND dialog)
{
    HWND list = GetDlgItem(dialog, items_.list);
    // Stops at the smaller of the two counts, so neither the list nor parts_ is read or written
    // past its end.
    for (int row = 0; row < parts_->Count() && row < RowCount(list); ++row) {
        SetRowText(list, row, 0, parts_->TextOf(row).c_str());
        SetRowText(list, row, 1, TypeName(parts_->TypeOf(row)));
    }
    SetDlgItemTextA(dialog, items_.formatted, parts_->Format().c_str());
}

void PartListEditor::FillRows(HWND dialog)
{
    HWND list = GetDlgItem(dialog, items_.list);
    // Rows are inserted with empty text; RefreshRows then writes the text of every column.
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (int row = 0; row < parts_->Count(); ++row) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<char*>("");
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    RefreshRows(dialog);
    if (parts_->Count() > 0)
        SelectRow(list, 0);
}

void PartListEditor::UpdateButtons(HWND dialog)
{
    const int row = SelectedRow(dialog);
    EnableWindow(GetDlgItem(dialog, items_.deletePart), row >= 0);
    EnableWindow(GetDlgItem(dialog, items_.up), row >= 1);
    // With 3 rows and row 2 selected, 2 + 1 < 3 fails, so Down is disabled.
    EnableWindow(GetDlgItem(dialog, items_.down), row >= 0 && row + 1 < RowCount(GetDlgItem(dialog, items_.list)));
}

// The selected part in the type list and the text field, or both emptied and disabled without one.
void PartListEditor::ShowSelected(HWND dialog)
{
    const int row = SelectedRow(dialog);
    // Setting the text of the edit field sends EN_CHANGE, which Command routes to TakeFields. This
    // flag makes TakeFields return early, so fields that are only half filled are not written into
    // the part.
    showing_ = true;
    if (row >= 0) {
        SelectType(GetDlgItem(dialog, items_.type), parts_->TypeOf(row));
        SetDlgItemTextA(dialog, items_.text, parts_->TextOf(row).c_str());
    } else {
        SendDlgItemMessageA(dialog, items_.type, CB_SETCURSEL, 0, 0);
        SetDlgItemTextA(dialog, items_.text, "");
    }
    showing_ = false;
    EnableWindow(GetDlgItem(dialog, items_.type), row >= 0);
    EnableWindow(GetDlgItem(dialog, items_.text), row >= 0);
    UpdateButtons(dialog);
}

// A change that does not fit leaves the part as it was.
void PartListEditor::TakeFields(HWND dialog)
{
    const int row = SelectedRow(dialog);
    if (row < 0 || showing_)
        return;
    // CB_ERR (-1) when the combo box has no selection; nothing is taken then.
    const int selection = static_cast<int>(SendDlgItemMessageA(dialog, items_.type, CB_GETCURSEL, 0, 0));
    if (selection < 0)
        return;
    const auto type = static_cast<std::uint8_t>(SendDlgItemMessageA(dialog, items_.type, CB_GETITEMDATA, selection, 0));
    char text[PartTextLimit + 1];
    GetDlgItemTextA(dialog, items_.text, text, sizeof text);
    // Set refuses a change that does not fit, in which case the rows keep their old text.
    if (parts_->Set(row, type, text))
        RefreshRows(dialog);
}

void PartListEditor::SelectAfterChange(HWND dialog, int row)
{
    HWND list = GetDlgItem(dialog, items_.list);
    // After deleting the last row, the old index is past the end. With 3 rows and row 2 deleted,
    // row becomes 1. An emptied list gives -1: nothing is selected and ShowSelected disables the
    // fields.
    if (row >= RowCount(list))
        row = RowCount(list) - 1;
    if (row >= 0)
        SelectRow(list, row);
    ShowSelected(dialog);
}

bool PartListEditor::Command(HWND dialog, int command, int notification)
{
    // Read before any change, so each branch works from the selection the user acted on.
    const int row = SelectedRow(dialog);
    if (command == items_.newPart) {
        if (parts_->Append()) {
            FillRows(dialog);
            SelectAfterChange(dialog, parts_->Count() - 1);
        }
    } else if (command == items_.deletePart) {
        if (row >= 0) {
            parts_->Delete(row);
            FillRows(dialog);
            SelectAfterChange(dialog, row);
        }
    } else if (command == items_.down) {
        if (row >= 0 && row + 1 < parts_->Count()) {
            // Swap is given the upper of the two rows, both for Down and for Up. The row count
            // stays the same, so texts are refreshed in place rather than the list being rebuilt.
            parts_->Swap(row);
            RefreshRows(dialog);
            SelectAfterChange(dialog, row + 1);
        }
    } else if (command == items_.up) {
        if (row >= 1) {
            parts_->Swap(row - 1);
            RefreshRows(dialog);
            SelectAfterChange(dialog, row - 1);
        }
    } else if (command == items_.type) {
        // A choice is a selection confirmed, or one changed in the closed list (by the arrow keys): going
        // through the dropped list changes nothing yet, and leaving it with Escape shows the part's type again.
        const bool dropped = SendDlgItemMessageA(dialog, items_.type, CB_GETDROPPEDSTATE, 0, 0) != FALSE;
        if (notification == CBN_SELENDOK || (notification == CBN_SELCHANGE && !dropped))
            TakeFields(dialog);
        else if (notification == CBN_SELENDCANCEL && row >= 0)
            SelectType(GetDlgItem(dialog, items_.type), parts_->TypeOf(row));
    } else if (command == items_.text) {
        // EN_CHANGE arrives on every edit, so the part follows the typing character by character.
        if (notification == EN_CHANGE)
            TakeFields(dialog);
    } else {
        // Commands from other controls are left for the dialog to handle.
        return false;
    }
    return true;
}

bool PartListEditor::Notify(HWND dialog, const NMHDR& header)
{
    if (static_cast<int>(header.idFrom) != items_.list)
        return false;
    if (header.code == LVN_ITEMCHANGED) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // Moving the selection from one row to another changes the selected bit of both rows, so
        // ShowSelected runs twice. Changes to focus only are skipped.
        if ((change.uChanged & LVIF_STATE) != 0 && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) != 0)
            ShowSelected(dialog);
    } else if (header.code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_DELETE) {
        // Posted rather than handled here, so the delete runs after this notification returns,
        // through the same path as the Delete button.
        PostMessageA(dialog, WM_COMMAND, items_.deletePart, 0);
    }
    // Every notification from the list counts as handled, including those that were ignored.
    return true;
}
