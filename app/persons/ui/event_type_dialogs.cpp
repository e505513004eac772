/*
 * Runs two dialogs over the database's event types: one lists them and one edits a single type.
 * The list dialog fills a report list view from VisitEventTypes inside a read transaction and
 * stores each type id as the item's lParam. New, Edit and a double-click open the editor modally
 * with that id, where 0 stands for a new type, and the list is refilled after the editor saves.
 * The editor keeps the type being edited, plus any matching built-in type, in an EditorState
 * attached to its dialog. On OK it copies the fields back into the row and writes the type in a
 * read-write transaction.
 */
#include "persons/ui/event_type_dialogs.h"

#include <commctrl.h>

#include <cstring>
#include <memory>
#include <utility>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "language/language_table.h"
#include "ui_common/frame_globals.h"
#include "ui_common/message_box.h"
#include "ui_common/window_helpers.h"
#include "core/event_type.h"
#include "ui_common/dialog_state.h"
#include "res/persons_resource.h"
#include "ui_common/combo_box.h"
#include "ui_common/dialog_position.h"
#include "ui_common/guarded_procedure.h"

namespace {

// Pixel widths of the four list columns, in the same order as their heading keys.
constexpr int ListColumnWidths[] = {120, 60, 90, 80};
const char* const ListColumnKeys[] = {LanguageKey("EVENTTYPE_LIST_HEADING1"), LanguageKey("EVENTTYPE_LIST_HEADING2"),
                                      LanguageKey("EVENTTYPE_LIST_HEADING3"), LanguageKey("EVENTTYPE_LIST_HEADING4")};
// The index of each choice is the number of principals stored: 0 is shown as "-", then 1 and 2.
const char* const PrincipalChoices[] = {"-", "1", "2"};

const char* KindText(int kind)
{
    // Any kind other than attribute is shown as an event.
    return kind == EventTypeKindAttribute ? GetLanguageText("EVENTTYPE_ATTRIBUTE") : GetLanguageText("EVENTTYPE_EVENT");
}

// ---- the list ----

void SetListItemText(HWND list, int item, int column, const char* text)
{
    LVITEMA cell{};
    cell.iSubItem = column;
    cell.pszText = const_cast<char*>(text);
    // The row is chosen by wParam; LVM_SETITEMTEXTA reads only iSubItem and pszText from the item.
    SendMessageA(list, LVM_SETITEMTEXTA, item, reinterpret_cast<LPARAM>(&cell));
}

// Stops a window drawing while it is refilled, and has it drawn once afterwards.
class RedrawPause {
public:
    // Drawing is switched off while the list is emptied and refilled, so it does not repaint for
    // each inserted row.
    explicit RedrawPause(HWND window) : window_(window) { SendMessageA(window_, WM_SETREDRAW, FALSE, 0); }
    ~RedrawPause()
    {
        // The destructor also runs on FillTypeList's early returns, so drawing is always switched
        // back on.
        SendMessageA(window_, WM_SETREDRAW, TRUE, 0);
        // WM_SETREDRAW with TRUE does not repaint by itself, so RedrawWindow invalidates the whole
        // list, including its frame and children.
        RedrawWindow(window_, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;

private:
    HWND window_;
};

void FillTypeList(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_EVENTTYPE_LIST);
    RedrawPause pause(list);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    // Emptying the list drops the selection, so Edit stays disabled until LVN_ITEMCHANGED sees a
    // new one.
    EnableWindow(GetDlgItem(dialog, IDC_EVENTTYPE_EDIT), FALSE);
    // With no database, or no read transaction, the list is left empty.
    if (CurrentDatabase == nullptr)
        return;
    Database& database = *CurrentDatabase;
    EngineTransaction transaction(database.file, TLV_READ);
    if (!transaction.Running())
        return;
    VisitEventTypes(database, [&](std::int32_t id, const EventTypeRow& row) {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        // Inserting at the current count appends, so rows follow the visiting order unless the
        // list view sorts them.
        item.iItem = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        item.pszText = const_cast<char*>(row.name);
        // lParam holds the type id, which SelectedTypeId reads back.
        item.lParam = id;
        int index = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        SetListItemText(list, index, 1, KindText(row.kind));
        SetListItemText(list, index, 2, GetEventClassKeyword(row.classCode, row.kind, row.attributeKind));
        // The tag column stays blank for a tag with no text.
        if (const char* tag = GedcomTagText(row.gedcomTag))
            SetListItemText(list, index, 3, tag);
        return false;
    });
}

// The id of the selected type, 0 when none is selected.
std::int32_t SelectedTypeId(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_EVENTTYPE_LIST);
    // Searching from -1 finds the first selected item.
    int selected = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (selected < 0)
        return 0;
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = selected;
    SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return static_cast<std::int32_t>(item.lParam);
}

// Whether the event type of `id` reads.
bool EventTypeReadable(std::int32_t id)
{
    if (CurrentDatabase == nullptr)
        return false;
    EngineTransaction transaction(CurrentDatabase->file, TLV_READ);
    EventType type(*CurrentDatabase);
    // Read returning 0 means success. When the transaction did not start, Read is never called and
    // the type counts as unreadable.
    return transaction.Running() && type.Read(id) == 0;
}

void EditType(HWND dialog, std::int32_t id)
{
    // A type that cannot be read is told (the list shows what reads now), never opened as a new one.
    if (id != 0 && !EventTypeReadable(id)) {
        ShowUnreadableRecord(dialog, LanguageKey("EVENTTYPE_UNREADABLE"), LanguageKey("EVENTTYPE_LIST_NAME"), id);
        FillTypeList(dialog);
        return;
    }
    // The editor receives the id as its parameter. A result above 0 refills the list, and the
    // editor ends with 1 only after a save.
    if (DialogBoxParamA(AppInstance, EventTypeEditResource, dialog, EventTypeEditDlgProc, id) > 0)
        FillTypeList(dialog);
}

void InitTypeList(HWND dialog)
{
    TranslateDialog(dialog);
    HWND list = GetDlgItem(dialog, IDC_EVENTTYPE_LIST);
    // Full-row selection lets a click anywhere on a row select it.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    for (int column = 0; column < 4; ++column) {
        LVCOLUMNA header{};
        header.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        header.cx = ListColumnWidths[column];
        header.pszText = const_cast<char*>(GetLanguageText(ListColumnKeys[column]));
        header.iSubItem = column;
        SendMessageA(list, LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&header));
    }
    FillTypeList(dialog);
    CentreOnOwner(dialog);
}

// ---- the editor ----

struct EditorState {
    // type is the record being edited; builtIn is filled by OfferBuiltInTemplates.
    explicit EditorState(Database& database) : type(database), builtIn(database) {}
    EventType type;
    EventType builtIn; // the built-in type of the same name, class, principals and tag, when there is one
    // isNew is set from a zero id in InitEditor. builtInFound guards the two template update
    // commands.
    bool isNew = true;
    bool builtInFound = false;
};

int SelectedKind(HWND dialog)
{
    // The kind combo's item data is the kind value.
    return static_cast<int>(SelectedComboValue(dialog, IDC_EVENTTYPE_KIND));
}

int SelectedAttributeKind(HWND dialog)
{
    int selection = ComboSelection(dialog, IDC_EVENTTYPE_ATTRIBUTEKIND);
    // The selection index is used as the attribute kind; with no selection, AttributeKindText is
    // used.
    return selection < 0 ? AttributeKindText : selection;
}

void FillClassList(HWND dialog, int kind, int attributeKind, int classCode)
{
    HWND combo = GetDlgItem(dialog, IDC_EVENTTYPE_CLASS);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    KeywordTable table = EventClassTable(kind, attributeKind);
    // Item i carries class code i, so the selection index is the class code SaveEditor stores.
    for (int i = 0; i < table.count; ++i)
        AddComboItem(combo, table.words[i], i);
    // A class code outside the table, such as 7 in a table of 5, selects the first class.
    SendMessageA(combo, CB_SETCURSEL, classCode >= 0 && classCode < table.count ? classCode : 0, 0);
}

// "(none)", then the tags offered for the kind; a stored tag that is not offered is listed too, so that OK
// keeps it.
void FillGedcomList(HWND dialog, int kind, int gedcomTag)
{
    HWND combo = GetDlgItem(dialog, IDC_EVENTTYPE_GEDCOM);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    AddComboItem(combo, GetLanguageText("EVENTTYPE_EDIT_GEDCOMNONE"), NoGedcomTag);
    KeywordTable offered = OfferedGedcomTags(kind);
    // Each offered tag's item data is its number from FindGedcomTag. SaveEditor stores that item
    // data, not the index.
    for (int i = 0; i < offered.count; ++i)
        AddComboItem(combo, offered.words[i], FindGedcomTag(offered.words[i]));
    if (!SelectComboValue(combo, gedcomTag)) {
        // A stored tag with no text cannot be listed, so the selection falls back to the first
        // item.
        if (const char* tag = GedcomTagText(gedcomTag))
            SendMessageA(combo, CB_SETCURSEL, AddComboItem(combo, tag, gedcomTag), 0);
        else
            SendMessageA(combo, CB_SETCURSEL, 0, 0);
    }
}

// Shows the kind-dependent fields: for attribute types one principal and no witness template.
void ShowKindFields(HWND dialog, bool isNew, int kind)
{
    bool attribute = kind == EventTypeKindAttribute;
    // Attribute kind can be chosen only for a new attribute type; a stored type keeps the one it
    // has.
    EnableWindow(GetDlgItem(dialog, IDC_EVENTTYPE_ATTRIBUTEKIND), isNew && attribute);
    EnableWindow(GetDlgItem(dialog, IDC_EVENTTYPE_WTEMPLATE), !attribute);
    EnableWindow(GetDlgItem(dialog, IDC_EVENTTYPE_PRINCIPALS), !attribute);
    // An attribute type has one principal: index 1 is the "1" choice.
    if (attribute)
        SendDlgItemMessageA(dialog, IDC_EVENTTYPE_PRINCIPALS, CB_SETCURSEL, 1, 0);
}

void SwitchNewTypeKind(HWND dialog)
{
    // Called only for new types, because EditorCommand checks isNew; the kind of a stored type
    // cannot change.
    int kind = SelectedKind(dialog);
    if (kind == EventTypeKindAttribute) {
        // The templates are reset to the standard texts for the new kind, replacing whatever was
        // typed.
        SetDlgItemTextA(dialog, IDC_EVENTTYPE_PTEMPLATE, GetLanguageText("STANDARD_ATTR_FORMATTING"));
        SetDlgItemTextA(dialog, IDC_EVENTTYPE_WTEMPLATE, "");
    } else {
        // Events have no attribute kind, so the combo is set back to text.
        SendDlgItemMessageA(dialog, IDC_EVENTTYPE_ATTRIBUTEKIND, CB_SETCURSEL, AttributeKindText, 0);
        SetDlgItemTextA(dialog, IDC_EVENTTYPE_PTEMPLATE, GetLanguageText("STANDARD_PEVENT_PFORMATTING"));
        SetDlgItemTextA(dialog, IDC_EVENTTYPE_WTEMPLATE, GetLanguageText("STANDARD_PEVENT_WFORMATTING"));
    }
    ShowKindFields(dialog, true, kind);
    // The class and tag lists are refilled for the new kind, starting from class 0 and no tag.
    FillClassList(dialog, kind, SelectedAttributeKind(dialog), 0);
    FillGedcomList(dialog, kind, NoGedcomTag);
}

// Offers the current language's templates of the matching built-in type when they differ from the stored.
void OfferBuiltInTemplates(HWND dialog, EditorState& state)
{
    const EventTypeRow& row = state.type.row;
    // Attributes are matched on attribute kind and events on principals; both are also matched on
    // name, class and tag.
    if (row.kind == EventTypeKindAttribute)
        state.builtInFound =
            state.builtIn.FindBuiltInAttribute(row.name, row.attributeKind, row.classCode, row.gedcomTag);
    else
        state.builtInFound = state.builtIn.FindBuiltInEvent(row.name, row.classCode, row.principals, row.gedcomTag);
    const EventTypeRow& builtIn = state.builtIn.row;
    // An update is offered only when a built-in type was found, its template is not empty, and it
    // differs from the stored one. Witness updates are never offered for attributes.
    bool principal = state.builtInFound && builtIn.principalTemplate[0] != 0 &&
                     std::strcmp(builtIn.principalTemplate, row.principalTemplate) != 0;
    bool witness = state.builtInFound && row.kind != EventTypeKindAttribute && builtIn.witnessTemplate[0] != 0 &&
                   std::strcmp(builtIn.witnessTemplate, row.witnessTemplate) != 0;
    EnableWindow(GetDlgItem(dialog, IDC_EVENTTYPE_PUPDATE), principal);
    EnableWindow(GetDlgItem(dialog, IDC_EVENTTYPE_WUPDATE), witness);
}

BOOL InitEditor(HWND dialog, std::int32_t id)
{
    // Ending with 0 leaves the list as it is.
    if (CurrentDatabase == nullptr) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    auto state = std::make_unique<EditorState>(*CurrentDatabase);
    state->isNew = id == 0;
    if (!state->isNew) {
        EngineTransaction transaction(CurrentDatabase->file, TLV_READ);
        // A stored type that cannot be read closes the editor with 0. The state was never
        // attached, so it is freed on return.
        if (!transaction.Running() || state->type.Read(id) != 0) {
            EndDialog(dialog, 0);
            return TRUE;
        }
    }
    EditorState& s = AttachDialogState(dialog, std::move(state));
    const EventTypeRow& row = s.type.row;
    // Any stored kind other than attribute is treated as an event.
    int kind = row.kind == EventTypeKindAttribute ? EventTypeKindAttribute : EventTypeKindEvent;

    TranslateDialog(dialog);
    if (s.isNew)
        SetWindowTextA(dialog, GetLanguageText("EVENTTYPE_NEW_NAME"));
    else if (kind == EventTypeKindAttribute)
        SetWindowTextA(dialog, GetLanguageText("EVENTTYPE_CHANGE_ATTRTYPE"));
    else
        SetWindowTextA(dialog, GetLanguageText("EVENTTYPE_CHANGE_EVENTTYPE"));

    // Each edit is limited to one less than its row field, leaving room for the terminator
    // GetDlgItemTextA writes in SaveEditor.
    SendDlgItemMessageA(dialog, IDC_EVENTTYPE_NAME, EM_LIMITTEXT, EventTypeNameSize - 1, 0);
    SendDlgItemMessageA(dialog, IDC_EVENTTYPE_PTEMPLATE, EM_LIMITTEXT, EventTypeTemplateSize - 1, 0);
    SendDlgItemMessageA(dialog, IDC_EVENTTYPE_WTEMPLATE, EM_LIMITTEXT, EventTypeTemplateSize - 1, 0);
    SetDlgItemTextA(dialog, IDC_EVENTTYPE_NAME, row.name);

    HWND kinds = GetDlgItem(dialog, IDC_EVENTTYPE_KIND);
    AddComboItem(kinds, GetLanguageText("EVENTTYPE_EVENT"), EventTypeKindEvent);
    AddComboItem(kinds, GetLanguageText("EVENTTYPE_ATTRIBUTE"), EventTypeKindAttribute);
    SelectComboValue(kinds, kind);
    // The kind of a stored type cannot be changed.
    EnableWindow(kinds, s.isNew);

    HWND attributeKinds = GetDlgItem(dialog, IDC_EVENTTYPE_ATTRIBUTEKIND);
    AddComboItem(attributeKinds, GetLanguageText("EVENTTYPE_ATTRIBUTEKIND_TEXT"), AttributeKindText);
    AddComboItem(attributeKinds, GetLanguageText("EVENTTYPE_ATTRIBUTEKIND_NUMERIC"), AttributeKindNumeric);
    AddComboItem(attributeKinds, GetLanguageText("EVENTTYPE_ATTRIBUTEKIND_FLAG"), AttributeKindFlag);
    // An event, or an attribute kind past AttributeKindFlag, is shown as text.
    int attributeKind = kind == EventTypeKindAttribute && row.attributeKind <= AttributeKindFlag ? row.attributeKind
                                                                                                 : AttributeKindText;
    SendMessageA(attributeKinds, CB_SETCURSEL, attributeKind, 0);

    FillClassList(dialog, kind, attributeKind, row.classCode);
    FillGedcomList(dialog, kind, row.gedcomTag);
    HWND principals = GetDlgItem(dialog, IDC_EVENTTYPE_PRINCIPALS);
    for (int i = 0; i < 3; ++i)
        AddComboItem(principals, PrincipalChoices[i], i);
    // More than two principals is shown as 2.
    SendMessageA(principals, CB_SETCURSEL, row.principals > 2 ? 2 : row.principals, 0);
    CheckDlgButton(dialog, IDC_EVENTTYPE_PRINT, row.print != 0 ? BST_CHECKED : BST_UNCHECKED);

    if (s.isNew) {
        // A new type starts from the standard event templates; SwitchNewTypeKind replaces them if
        // the kind is changed.
        SetDlgItemTextA(dialog, IDC_EVENTTYPE_PTEMPLATE, GetLanguageText("STANDARD_PEVENT_PFORMATTING"));
        SetDlgItemTextA(dialog, IDC_EVENTTYPE_WTEMPLATE, GetLanguageText("STANDARD_PEVENT_WFORMATTING"));
    } else {
        SetDlgItemTextA(dialog, IDC_EVENTTYPE_PTEMPLATE, row.principalTemplate);
        SetDlgItemTextA(dialog, IDC_EVENTTYPE_WTEMPLATE, row.witnessTemplate);
        // Only a stored type is compared with the built-in types.
        OfferBuiltInTemplates(dialog, s);
    }
    // This runs last, so for an attribute the forced principals choice of 1 replaces the one
    // selected from the row above.
    ShowKindFields(dialog, s.isNew, kind);
    CentreOnOwner(dialog);
    return TRUE;
}

// Takes the fields into the type and writes it; false (after telling the user) when the engine failed.
bool SaveEditor(HWND dialog, EditorState& state)
{
    // Every list holds a selection by construction; a missing one must never be stored as an id of -1.
    for (int item : {IDC_EVENTTYPE_CLASS, IDC_EVENTTYPE_GEDCOM, IDC_EVENTTYPE_PRINCIPALS, IDC_EVENTTYPE_KIND}) {
        // A missing selection stops the save without a message, and the dialog stays open.
        if (ComboSelection(dialog, item) < 0)
            return false;
    }
    EventTypeRow& row = state.type.row;
    // Kind and attribute kind are taken from the combos only for a new type; a stored type keeps
    // its own.
    if (state.isNew) {
        row.kind = static_cast<std::uint8_t>(SelectedKind(dialog));
        row.attributeKind = static_cast<std::uint8_t>(row.kind == EventTypeKindAttribute ? SelectedAttributeKind(dialog)
                                                                                         : AttributeKindText);
    }
    GetDlgItemTextA(dialog, IDC_EVENTTYPE_NAME, row.name, sizeof row.name);
    GetDlgItemTextA(dialog, IDC_EVENTTYPE_PTEMPLATE, row.principalTemplate, sizeof row.principalTemplate);
    GetDlgItemTextA(dialog, IDC_EVENTTYPE_WTEMPLATE, row.witnessTemplate, sizeof row.witnessTemplate);
    // Class and principals are stored as selection indices, and the tag as the selected item's
    // data.
    row.classCode = static_cast<std::int16_t>(ComboSelection(dialog, IDC_EVENTTYPE_CLASS));
    row.gedcomTag = static_cast<std::int16_t>(SelectedComboValue(dialog, IDC_EVENTTYPE_GEDCOM));
    row.principals = static_cast<std::uint8_t>(ComboSelection(dialog, IDC_EVENTTYPE_PRINCIPALS));
    row.print = IsDlgButtonChecked(dialog, IDC_EVENTTYPE_PRINT) == BST_CHECKED ? 1 : 0;

    Database& database = state.type.OwnerDatabase();
    EngineTransaction transaction(database.file, TLV_READWRITE);
    // This is read before saving, because Save gives a new type its id.
    const bool isNew = state.type.Id() == 0;
    bool written = transaction.Running() && state.type.Save();
    // End is told whether the save worked, and written stays true only when both the save and
    // ending the transaction succeed.
    written = transaction.End(written) == 0 && written;
    // On failure, a new type's id is reset to 0, so another OK saves it as new rather than under
    // the discarded id. The user is told and the dialog stays open.
    if (!written) {
        // The discarded transaction took the new id with it.
        if (isNew)
            state.type.SetId(0);
        ShowWriteFailure(dialog);
        return false;
    }
    return true;
}

void EditorCommand(HWND dialog, EditorState& state, int command, int notification)
{
    switch (command) {
    case IDC_EVENTTYPE_KIND:
        // A kind change is acted on only for a new type.
        if (notification == CBN_SELCHANGE && state.isNew)
            SwitchNewTypeKind(dialog);
        break;
    case IDC_EVENTTYPE_ATTRIBUTEKIND:
        // The class list depends on the attribute kind. The current class index is kept when the
        // new table still has it.
        if (notification == CBN_SELCHANGE)
            FillClassList(dialog, SelectedKind(dialog), SelectedAttributeKind(dialog),
                          ComboSelection(dialog, IDC_EVENTTYPE_CLASS));
        break;
    case IDC_EVENTTYPE_PUPDATE:
        // The built-in template is only copied into the edit; it is stored when OK saves.
        if (state.builtInFound)
            SetDlgItemTextA(dialog, IDC_EVENTTYPE_PTEMPLATE, state.builtIn.row.principalTemplate);
        break;
    case IDC_EVENTTYPE_WUPDATE:
        if (state.builtInFound)
            SetDlgItemTextA(dialog, IDC_EVENTTYPE_WTEMPLATE, state.builtIn.row.witnessTemplate);
        break;
    case IDOK:
        // A failed save keeps the editor open with everything that was entered.
        if (SaveEditor(dialog, state))
            EndDialog(dialog, 1);
        break;
    default:
        break;
    }
}

INT_PTR EventTypeListMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitTypeList(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_EVENTTYPE_NEW:
            EditType(dialog, 0);
            return TRUE;
        case IDC_EVENTTYPE_EDIT:
            // Edit does nothing without a selection, since id 0 means none.
            if (std::int32_t id = SelectedTypeId(dialog))
                EditType(dialog, id);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom != IDC_EVENTTYPE_LIST)
            return FALSE;
        if (header->code == NM_DBLCLK) {
            if (std::int32_t id = SelectedTypeId(dialog))
                EditType(dialog, id);
            return TRUE;
        }
        if (header->code == LVN_ITEMCHANGED) {
            // Edit is enabled exactly while an item is selected.
            EnableWindow(GetDlgItem(dialog, IDC_EVENTTYPE_EDIT), SelectedTypeId(dialog) != 0);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

INT_PTR EventTypeEditMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // AnswerStatefulDialog receives the help page name, an initializer that takes the type id from
    // lParam, and EditorCommand for commands.
    return AnswerStatefulDialog<EditorState>(
        dialog, message, wParam, lParam, "EventTypeWindow.htm",
        [](HWND d, LPARAM id) { return InitEditor(d, static_cast<std::int32_t>(id)); }, EditorCommand);
}

} // namespace

INT_PTR CALLBACK EventTypeListDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Hands each list message to EventTypeListMessage through GuardedProcedure.
    return GuardedProcedure<EventTypeListMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK EventTypeEditDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Hands each editor message to EventTypeEditMessage through GuardedProcedure.
    return GuardedProcedure<EventTypeEditMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}
