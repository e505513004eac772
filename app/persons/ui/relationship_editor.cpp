/*
 * Backs the relationship part of the record editor. RelationshipEditor reads a relationship with
 * its linked persons, builds the page over it, and saves it after gathering notices for its links.
 * The page keeps a pointer to that same Relationship and a RelationshipSides value giving the link
 * positions of parent and child. Choosing a person replaces one side's link and refreshes that
 * side's name field. On OK the page refuses while a side is missing; otherwise it copies relation
 * and privacy into the row and answers 1 through DWLP_MSGRESULT.
 */
#include "persons/ui/relationship_editor.h"

#include <memory>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "language/language_table.h"
#include "persons/assertion_fields.h"
#include "persons/assertion_links.h"
#include "persons/relationship_sides.h"
#include "persons/ui/assertion_page_fields.h"
#include "persons/ui/person_list.h"
#include "res/kind_pages_resource.h"
#include "ui_common/dialog_state.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/message_box.h"
#include "ui_common/window_helpers.h"

RelationshipEditor::RelationshipEditor(std::int32_t id, Database& database) : relationship_(database)
{
    // Id 0 skips the read and leaves a new relationship; the links are loaded either way.
    if (id != 0)
        relationship_.Read(id);
    relationship_.LoadLinked();
}

HWND RelationshipEditor::CreateKindPage(HWND host)
{
    SetWindowTextA(host, GetLanguageText("RELATIONSHIP_TITLE"));
    RecordList<AssertionLink>& links = relationship_.Links();
    // A relationship begun from a link starts with a copy of that link, but only while it has no
    // links of its own, so building the page again adds no second copy.
    if (links.Empty() && initiatingLink != nullptr)
        links.Append(std::make_unique<AssertionLink>(*initiatingLink));
    // The page gets the address of relationship_, so this editor must outlive the page.
    return CreateDialogParamA(AppInstance, MAKEINTRESOURCEA(IDD_RELATIONSHIP_PAGE), host, RelationshipPageDlgProc,
                              reinterpret_cast<LPARAM>(&relationship_));
}

bool RelationshipEditor::Save(PendingNotices& notices)
{
    // The && short-circuits, so nothing is saved when gathering the link notices fails.
    return GatherLinkNotices(relationship_.Links(), relationship_.OwnerDatabase(), notices) && relationship_.Save();
}

namespace {

// A key's position is the stored relation value: the page selects the entry at row.relation and
// writes the selected index back, so reordering these keys changes what stored values mean.
constexpr const char* RelationKeys[] = {
    LanguageKey("RELATIONSHIP_RELATION_BIOLOGICAL"), LanguageKey("RELATIONSHIP_RELATION_ADOPTIVE"),
    LanguageKey("RELATIONSHIP_RELATION_FOSTER"), LanguageKey("RELATIONSHIP_RELATION_OTHER")};

constexpr std::size_t PersonNameSize = 128;

struct RelationshipPage {
    Relationship* relationship = nullptr;
    RelationshipSides sides;
};

int NameItemOf(std::int32_t role)
{
    // Any role other than the parent role is shown in the child field.
    return role == RelationshipParentRole ? IDC_RELATIONSHIP_PARENT : IDC_RELATIONSHIP_CHILD;
}

// The name of the side's person followed by its id; empty when the person cannot be read.
void ShowSide(HWND page, const RelationshipPage& state, int position)
{
    // A negative position means the side has no link yet, and its field is left as it is.
    if (position < 0)
        return;
    const AssertionLink& link = state.relationship->Links()[static_cast<std::size_t>(position)];
    char name[PersonNameSize];
    WritePersonNameField(name, sizeof name, link.row.personId, state.relationship->OwnerDatabase(), true);
    SetDlgItemTextA(page, NameItemOf(link.row.roleId), name);
}

BOOL InitRelationshipPage(HWND page, LPARAM parameter)
{
    auto* relationship = reinterpret_cast<Relationship*>(parameter);
    TranslateDialog(page);
    // Without a relationship no state is attached, and the lists and name fields stay unfilled.
    if (relationship == nullptr)
        return TRUE;
    RelationshipPage& state = AttachDialogState(page, std::make_unique<RelationshipPage>());
    state.relationship = relationship;

    HWND relations = GetDlgItem(page, IDC_RELATIONSHIP_RELATION);
    for (const char* key : RelationKeys)
        SendMessageA(relations, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetLanguageText(key)));
    SendMessageA(relations, CB_SETCURSEL, relationship->row.relation, 0);
    FillPrivacyList(GetDlgItem(page, IDC_RELATIONSHIP_PRIVACY), relationship->row.privacy);

    // The positions are found once here; afterwards only ReplaceRelationshipSide changes them,
    // through this same sides value.
    state.sides = FindRelationshipSides(relationship->Links());
    Database& database = relationship->OwnerDatabase();
    // One read transaction spans both person-name reads.
    EngineTransaction transaction(database.file, TLV_READ);
    ShowSide(page, state, state.sides.parent);
    ShowSide(page, state, state.sides.child);
    return TRUE;
}

void ChooseSide(HWND page, RelationshipPage& state, std::int32_t role)
{
    Database& database = state.relationship->OwnerDatabase();
    const std::int32_t person =
        SelectPersonTitled(page, database,
                           role == RelationshipParentRole ? LanguageKey("RELATIONSHIP_SELECTPARENT")
                                                          : LanguageKey("RELATIONSHIP_SELECTCHILD"));
    // A cancelled selection gives 0, and links and sides stay unchanged.
    if (person == 0)
        return;
    ReplaceRelationshipSide(state.relationship->Links(), state.sides, role, person, database);
    // The position is read from sides only after ReplaceRelationshipSide has been given it, so the
    // side linked just now is the one shown.
    ShowSide(page, state, role == RelationshipParentRole ? state.sides.parent : state.sides.child);
}

// Both sides must be there; then the two lists go into the row. 1 accepts the save, 0 keeps the editor open.
LRESULT StoreRelationshipPage(HWND page, RelationshipPage& state)
{
    if (const char* missing = MissingRelationshipSide(state.sides)) {
        ShowMessageBox(page, GetLanguageText(missing), nullptr, MB_OK | MB_ICONSTOP);
        return 0;
    }
    RelationshipRow& row = state.relationship->row;
    row.privacy = SelectedPrivacy(GetDlgItem(page, IDC_RELATIONSHIP_PRIVACY), row.privacy);
    const auto relation = SendDlgItemMessageA(page, IDC_RELATIONSHIP_RELATION, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when no entry is chosen, and the stored relation is then kept.
    if (relation >= 0)
        row.relation = static_cast<std::int8_t>(relation);
    return 1;
}

INT_PTR RelationshipPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return InitRelationshipPage(page, lParam);
    // WM_NCDESTROY is the last message the page receives, so its state is freed here.
    if (message == WM_NCDESTROY) {
        DestroyDialogState<RelationshipPage>(page);
        return FALSE;
    }
    RelationshipPage* state = DialogStateOf<RelationshipPage>(page);
    if (state == nullptr || message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // The store's answer travels in DWLP_MSGRESULT; the TRUE returned only says that the
        // message was handled.
        SetWindowLongPtrA(page, DWLP_MSGRESULT, StoreRelationshipPage(page, *state));
        return TRUE;
    case IDHELP:
        ShowHelpTopic(HelpDisplayTopic, "DataRelationship.htm");
        return TRUE;
    case IDC_RELATIONSHIP_SELECTPARENT:
        ChooseSide(page, *state, RelationshipParentRole);
        return TRUE;
    case IDC_RELATIONSHIP_SELECTCHILD:
        ChooseSide(page, *state, RelationshipChildRole);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK RelationshipPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<RelationshipPageMessage, DialogSafeAnswer>(page, message, wParam, lParam);
}
