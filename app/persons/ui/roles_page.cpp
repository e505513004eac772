/*
 * Lets an event editor list, add, re-role and remove the persons taking part in an event, and
 * provides the small dialog that picks one participant's role. The page keeps the EventEditor in
 * DWLP_USER and lists the event's unmarked links. Each list row carries its link's position as
 * item data, so every action maps the selected row back into the same RecordList. Removing a
 * participant only marks its link, and FillRolesList rebuilds the list after each change. The role
 * dialog edits a RoleChoice in place: on OK it writes the chosen role id into the link and returns
 * 1, and callers act only on that 1.
 */
#include "persons/ui/roles_page.h"

#include <commctrl.h>

#include <cstdint>
#include <memory>

#include "core/assertion_link.h"
#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/event_type.h"
#include "core/role.h"
#include "language/language_table.h"
#include "persons/assertion_editing.h"
#include "persons/assertion_fields.h"
#include "persons/event_assertion.h"
#include "persons/ui/event_editor.h"
#include "persons/ui/person_list.h"
#include "res/assertions_resource.h"
#include "res/button_bitmaps.h"
#include "ui_common/bitmap_buttons.h"
#include "ui_common/dialog_position.h"
#include "ui_common/dialog_state.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/message_box.h"
#include "ui_common/window_helpers.h"

namespace {

// Handed to AnswerButtonPageLifetime, which handles the page's lifetime messages with these
// buttons.
constexpr BitmapButton RoleButtons[] = {
    {IDC_ROLESPAGE_NEW, IDB_BUTTON_NEW, "TOOLTIP_NEW"},
    {IDC_ROLESPAGE_EDIT, IDB_BUTTON_EDIT, "TOOLTIP_EDIT"},
    {IDC_ROLESPAGE_REMOVE, IDB_BUTTON_DELETE, "TOOLTIP_DELETE"},
};
// Same order as RoleButtons; the entry at index i is placed at the layout's buttons[i].
constexpr int RoleButtonItems[] = {IDC_ROLESPAGE_NEW, IDC_ROLESPAGE_EDIT, IDC_ROLESPAGE_REMOVE};

constexpr int RoleColumnWidth = 100;
constexpr int NameColumnWidth = 280;
constexpr std::size_t PersonNameSize = 128;

// The role a new participant gets when the principal role is not offered: the first role.
constexpr std::int32_t FirstRoleId = 1;

EventAssertion* PageEvent(HWND page)
{
    // DWLP_USER holds the EventEditor that InitRolesPage stored there; if that value is null, no
    // event is returned.
    auto* editor = reinterpret_cast<EventEditor*>(GetWindowLongPtrA(page, DWLP_USER));
    return editor != nullptr ? &editor->Event() : nullptr;
}

void PersonName(char* out, std::size_t size, std::int32_t personId, Database& database)
{
    WritePersonNameField(out, size, personId, database, false);
}

// The number of principals the event's type allows.
int AllowedPrincipals(EventAssertion& event)
{
    Database& database = event.OwnerDatabase();
    EngineTransaction transaction(database.file, TLV_READ);
    // A failed transaction or type read also yields 0, the same answer as a type that stores 0.
    if (!transaction.Running())
        return 0;
    EventType type(database);
    return type.Read(event.row.typeId) == 0 ? type.row.principals : 0;
}

int CountPrincipals(RecordList<AssertionLink>& links, bool includingRemoved)
{
    int count = 0;
    // A roleId of 0 marks a principal; marked links, the ones removed on the page, are counted
    // only when includingRemoved is set.
    for (std::size_t i = 0; i < links.Count(); ++i)
        if ((includingRemoved || !links.IsMarked(i)) && links[i].row.roleId == 0)
            ++count;
    return count;
}

HWND RoleList(HWND page)
{
    return GetDlgItem(page, IDC_ROLESPAGE_LIST);
}

// The participant-list position of the selected row, or -1.
int SelectedEntry(HWND page)
{
    HWND list = RoleList(page);
    // Searching from -1 returns the first selected row, or -1 when no row is selected.
    const int row = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (row < 0)
        return -1;
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    // This is the link position that FillRolesList stored, not the row number. For example, with
    // link 0 marked and link 1 live, row 0 carries 1.
    return static_cast<int>(item.lParam);
}

void UpdateRoleButtons(HWND page)
{
    const bool selected = SelectedEntry(page) >= 0;
    EnableWindow(GetDlgItem(page, IDC_ROLESPAGE_EDIT), selected);
    EnableWindow(GetDlgItem(page, IDC_ROLESPAGE_REMOVE), selected);
}

void AddParticipant(HWND page, EventAssertion& event)
{
    Database& database = event.OwnerDatabase();
    RecordList<AssertionLink>& links = event.Links();
    const int allowed = AllowedPrincipals(event);
    // Here an allowance of 0 means no limit. For example, an allowance of 2 with two unremoved
    // principals gives 2-2=0, so the principal is not offered and the new link starts on
    // FirstRoleId.
    const bool principalAllowed = allowed == 0 || allowed - CountPrincipals(links, false) > 0;
    const std::int32_t personId = SelectPerson(page, database);
    // Cancelling the person choice gives 0, and nothing is added.
    if (personId == 0)
        return;
    auto link = std::make_unique<AssertionLink>(database);
    link->row.personId = personId;
    link->row.roleId = principalAllowed ? 0 : FirstRoleId;
    RoleChoice choice{link.get(), principalAllowed};
    // Any answer but 1 (a cancel, or a dialog that refused to start) drops the new link along with
    // its unique_ptr.
    if (ChooseRole(page, choice) != 1)
        return;
    links.Append(std::move(link));
    FillRolesList(page, event);
}

void EditParticipant(HWND page, EventAssertion& event)
{
    const int entry = SelectedEntry(page);
    if (entry < 0)
        return;
    RecordList<AssertionLink>& links = event.Links();
    const int allowed = AllowedPrincipals(event);
    // Unlike adding, an allowance of 0 offers no principal here, and removed principals still
    // count; InitRole still lists the principal for a link that already is one.
    RoleChoice choice{&links[entry], allowed > 0 && allowed - CountPrincipals(links, true) > 0};
    // On OK the dialog has already written the role into the link, so the list only needs
    // redrawing.
    if (ChooseRole(page, choice) == 1)
        FillRolesList(page, event);
}

void RemoveParticipant(HWND page, EventAssertion& event)
{
    const int entry = SelectedEntry(page);
    if (entry < 0)
        return;
    // Marking rather than erasing keeps every other link's position valid for the rows' item data.
    event.Links().SetMark(entry, 1);
    FillRolesList(page, event);
    // Warns once no unremoved participant is left; the removal itself stands.
    if (SendMessageA(RoleList(page), LVM_GETITEMCOUNT, 0, 0) == 0)
        ShowMessageBox(page, GetLanguageText("ASSERTION_NOROLES_TEXT"), GetLanguageText("ASSERTION_NOROLES_TITLE"),
                       MB_OK | MB_ICONEXCLAMATION);
}

void ArrangeRolesPage(HWND page, int width, int height)
{
    const RolesPageLayout layout = LayOutRolesPage(width, height);
    MoveWindow(RoleList(page), layout.list.x, layout.list.y, layout.list.width, layout.list.height, TRUE);
    // Three is the size of both button arrays.
    for (int i = 0; i < 3; ++i) {
        const LayoutBox& box = layout.buttons[i];
        MoveWindow(GetDlgItem(page, RoleButtonItems[i]), box.x, box.y, box.width, box.height, TRUE);
    }
}

BOOL InitRolesPage(HWND page, LPARAM parameter)
{
    // This must come before FillRolesList, which reaches the event through PageEvent.
    SetWindowLongPtrA(page, DWLP_USER, parameter);
    AttachBitmapButtons(page, RoleButtons);
    SetUpListColumns(RoleList(page),
                     {{"ASSERTION_ROLE_HEADING1", RoleColumnWidth}, {"ASSERTION_ROLE_HEADING2", NameColumnWidth}});
    if (EventAssertion* event = PageEvent(page))
        FillRolesList(page, *event);
    return TRUE;
}

BOOL RolesPageNotify(HWND page, EventAssertion& event, const NMHDR& header)
{
    if (header.idFrom != IDC_ROLESPAGE_LIST)
        return FALSE;
    switch (header.code) {
    case LVN_ITEMCHANGED:
        // Only a state change, such as a selection change, can change whether Edit and Remove
        // apply.
        if ((reinterpret_cast<const NMLISTVIEW&>(header).uChanged & LVIF_STATE) != 0)
            UpdateRoleButtons(page);
        return TRUE;
    case NM_DBLCLK:
        EditParticipant(page, event);
        return TRUE;
    case LVN_KEYDOWN:
        // The Delete key removes the selected participant, just as the Remove button does.
        if (reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_DELETE)
            RemoveParticipant(page, event);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR RolesPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages the lifetime helper handles end here, with the answer it set.
    if (INT_PTR answer = FALSE; AnswerButtonPageLifetime(page, message, lParam, RoleButtons, InitRolesPage, answer))
        return answer;
    // Layout runs even when no event is attached.
    if (message == WM_SIZE) {
        ArrangeRolesPage(page, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    }
    EventAssertion* event = PageEvent(page);
    // Without an editor the page ignores notifications and commands.
    if (event == nullptr)
        return FALSE;
    switch (message) {
    case WM_NOTIFY:
        return RolesPageNotify(page, *event, *reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_ROLESPAGE_NEW:
            AddParticipant(page, *event);
            return TRUE;
        case IDC_ROLESPAGE_EDIT:
            EditParticipant(page, *event);
            return TRUE;
        case IDC_ROLESPAGE_REMOVE:
            RemoveParticipant(page, *event);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

// The role dialog.

int SelectedRoleIndex(HWND dialog)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, IDC_ROLE_ROLE, CB_GETCURSEL, 0, 0));
}

int AddRoleEntry(HWND roles, const char* text, std::int32_t id)
{
    const auto index = SendMessageA(roles, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(roles, CB_SETITEMDATA, index, id);
    return static_cast<int>(index);
}

BOOL InitRole(HWND dialog, LPARAM parameter)
{
    auto* choice = reinterpret_cast<RoleChoice*>(parameter);
    // Ending with 0 reads to callers as a cancel.
    if (choice == nullptr || choice->link == nullptr || CurrentDatabase == nullptr) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    // Stored so that RoleMessage can write into the same RoleChoice on OK.
    SetWindowLongPtrA(dialog, DWLP_USER, parameter);
    TranslateDialog(dialog);
    Database& database = *CurrentDatabase;
    AssertionLink& link = *choice->link;
    HWND roles = GetDlgItem(dialog, IDC_ROLE_ROLE);
    // The sorted list moves entries as others are added: the selection is found by item data at the end.
    {
        EngineTransaction transaction(database.file, TLV_READ);
        // The principal entry, with item data 0, is offered when principals are allowed or when
        // the link already is one. It is added before the transaction check, so it appears even
        // when no roles can be read.
        if (choice->principalAllowed || link.row.roleId == 0)
            AddRoleEntry(roles, GetLanguageText("ASSERTION_ROLE_PRINCIPAL"), 0);
        if (transaction.Running()) {
            const std::int32_t highest = tlvNumberOfRecords(database.TableId(TableRole), database.file);
            RoleRecord role(database);
            // Role ids run from 1 up to the table's record count, and ids that fail to read are
            // skipped.
            for (std::int32_t id = 1; id <= highest; ++id)
                if (role.Read(id) == 0)
                    AddRoleEntry(roles, role.row.name, id);
        }
    }
    const int count = static_cast<int>(SendMessageA(roles, CB_GETCOUNT, 0, 0));
    // If the link's role is not listed, for example a FirstRoleId that cannot be read, nothing is
    // selected and OK starts disabled.
    for (int i = 0; i < count; ++i)
        if (SendMessageA(roles, CB_GETITEMDATA, i, 0) == link.row.roleId)
            SendMessageA(roles, CB_SETCURSEL, i, 0);
    EnableWindow(GetDlgItem(dialog, IDOK), SelectedRoleIndex(dialog) >= 0);

    char name[PersonNameSize];
    PersonName(name, sizeof name, link.row.personId, database);
    SetDlgItemTextA(dialog, IDC_ROLE_NAME, name);
    CentreOnOwner(dialog);
    return TRUE;
}

INT_PTR RoleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return InitRole(dialog, lParam);
    case WM_COMMAND: {
        auto* choice = reinterpret_cast<RoleChoice*>(GetWindowLongPtrA(dialog, DWLP_USER));
        switch (LOWORD(wParam)) {
        case IDOK: {
            const int index = SelectedRoleIndex(dialog);
            if (choice == nullptr || index < 0)
                return TRUE; // nothing chosen: OK stays disabled
            // The item data is the role id, with 0 standing for principal.
            choice->link->row.roleId =
                static_cast<std::int32_t>(SendDlgItemMessageA(dialog, IDC_ROLE_ROLE, CB_GETITEMDATA, index, 0));
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_ROLE_ROLE:
            if (HIWORD(wParam) == CBN_SELCHANGE)
                EnableWindow(GetDlgItem(dialog, IDOK), SelectedRoleIndex(dialog) >= 0);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

} // namespace

void FillRolesList(HWND page, EventAssertion& event)
{
    HWND list = RoleList(page);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    Database& database = event.OwnerDatabase();
    RecordList<AssertionLink>& links = event.Links();
    // One transaction around the role and name reads, which nest theirs in it.
    EngineTransaction transaction(database.file, TLV_READ);
    RoleRecord role(database);
    int row = 0;
    for (std::size_t i = 0; i < links.Count(); ++i) {
        // A removed link is skipped, but later rows still carry their own position i in lParam.
        if (links.IsMarked(i))
            continue;
        const AssertionLink& link = links[i];
        const char* roleName = GetLanguageText("ASSERTION_ROLE_PRINCIPAL");
        // A role that cannot be read, or a transaction that is not running, shows an empty role
        // name.
        if (link.row.roleId != 0)
            roleName = transaction.Running() && role.Read(link.row.roleId) == 0 ? role.row.name : "";
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        // Rows are inserted in link order at consecutive indexes.
        item.iItem = row;
        item.pszText = const_cast<char*>(roleName);
        item.lParam = static_cast<LPARAM>(i);
        const int inserted = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        char name[PersonNameSize];
        PersonName(name, sizeof name, link.row.personId, database);
        LVITEMA column{};
        column.iSubItem = 1;
        column.pszText = name;
        // The person name goes on the index that the insert returned.
        SendMessageA(list, LVM_SETITEMTEXTA, inserted, reinterpret_cast<LPARAM>(&column));
        ++row;
    }
    // Deleting all items cleared the selection, so the buttons are brought in line with that.
    UpdateRoleButtons(page);
}

INT_PTR CALLBACK RolesPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<RolesPageMessage, DialogSafeAnswer>(page, message, wParam, lParam);
}

INT_PTR ChooseRole(HWND owner, RoleChoice& choice)
{
    // Gives 1 for OK and 0 for a cancel or a refused start; DialogBoxParamA itself returns -1 when
    // the dialog cannot be created.
    return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_ROLE), owner, RoleDlgProc,
                           reinterpret_cast<LPARAM>(&choice));
}

INT_PTR CALLBACK RoleDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<RoleMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}
