// The roles dialog over a real database, driven as a user would drive it.
#include "persons/ui/roles_dialog.h"

#include <string>

#include "platform/little_endian.h"
#include "core/role.h"
#include "tests/support/dialog_test_support.h"
#include "res/persons_resource.h"

namespace {

using namespace dialog_test;
using test_support::ScopedLanguage;
using test_support::TestDatabase;
using test_support::Transaction;

// STANDARD_ROLES yields the roles the dialog lists as ids 1 and 2. Splitting at the comma keeps
// the space, so the second role is " Godparent".
constexpr const char* RolesDialogTexts = "STANDARD_ROLES=Witness, Godparent\n"
                                         "ROLES_NEW=(new role)\n"
                                         "ROLES_TITLE=Roles\n"
                                         "ROLES_INUSE=in use\n"
                                         "ROLES_UNREADABLE=role %s cannot be read\n";

class RolesDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The database is made current only after the base SetUp, and before any test opens the
        // dialog.
        CurrentDatabase = database_.get();
    }
    // Open returns the dialog still open, so each test can drive it and read its controls
    // afterwards.
    HWND OpenRoles() { return Open(MAKEINTRESOURCEA(IDD_ROLES), RolesDlgProc); }

    std::string StoredName(std::int32_t id)
    {
        auto transaction = Transaction(*database_, TLV_READ);
        RoleRecord role(*database_);
        // "<missing>" marks an id whose role row no longer reads, for example after an emptied
        // name deleted it.
        return role.Read(id) == 0 ? role.row.name : "<missing>";
    }
    int RoleCount()
    {
        auto transaction = Transaction(*database_, TLV_READ);
        int count = 0;
        RoleRecord role(*database_);
        // Roles are counted by trying every id from 1 to the table's record count. Deleted ids
        // fail to read and are not counted; with the two standard roles plus one new one the
        // result is 3.
        for (std::int32_t id = 1; id <= tlvNumberOfRecords(database_->TableId(TableRole), database_->file); ++id)
            count += role.Read(id) == 0 ? 1 : 0;
        return count;
    }
    // Shows the entry of the list whose text is `name`.
    void Choose(HWND dialog, const std::string& name)
    {
        for (int i = 0; i < ComboCount(dialog, IDC_ROLES_LIST); ++i) {
            if (ComboText(dialog, IDC_ROLES_LIST, i) == name) {
                ChooseComboEntry(dialog, IDC_ROLES_LIST, i);
                return;
            }
        }
        ADD_FAILURE() << name << " is not listed";
    }

    ScopedLanguage language_{RolesDialogTexts};
    TestDatabase database_{true};
};

TEST_F(RolesDialogTest, ListsTheRolesAndCreatesANewOne)
{
    HWND dialog = OpenRoles();
    // Entry 0 is always "(new role)", selected at the start; the stored roles follow it in id
    // order.
    ASSERT_EQ(ComboCount(dialog, IDC_ROLES_LIST), 3);
    EXPECT_EQ(ComboText(dialog, IDC_ROLES_LIST, 0), "(new role)");
    EXPECT_EQ(ComboText(dialog, IDC_ROLES_LIST, 1), "Witness");
    EXPECT_EQ(ComboText(dialog, IDC_ROLES_LIST, 2), " Godparent");
    EXPECT_EQ(ComboSelection(dialog, IDC_ROLES_LIST), 0);
    EXPECT_FALSE(IsItemEnabled(dialog, IDC_ROLES_APPLY));

    SetDlgItemTextA(dialog, IDC_ROLES_NAME, "Officiant");
    EXPECT_TRUE(IsItemEnabled(dialog, IDC_ROLES_APPLY));
    SetDlgItemTextA(dialog, IDC_ROLES_NOTE, "leads the service");
    // Apply on the new entry stores role 3. The list then gains it at the end, returns to "(new
    // role)" and clears the fields.
    Click(dialog, IDC_ROLES_APPLY);

    EXPECT_EQ(StoredName(3), "Officiant");
    ASSERT_EQ(ComboCount(dialog, IDC_ROLES_LIST), 4);
    EXPECT_EQ(ComboText(dialog, IDC_ROLES_LIST, 3), "Officiant");
    EXPECT_EQ(ComboSelection(dialog, IDC_ROLES_LIST), 0);
    EXPECT_EQ(ItemText(dialog, IDC_ROLES_NAME), "");
    EXPECT_FALSE(IsItemEnabled(dialog, IDC_ROLES_APPLY));

    Choose(dialog, "Officiant");
    EXPECT_EQ(ItemText(dialog, IDC_ROLES_NAME), "Officiant");
    EXPECT_EQ(ItemText(dialog, IDC_ROLES_NOTE), "leads the service");
    // Showing a stored role enables nothing; Apply waits for a change.
    EXPECT_FALSE(IsItemEnabled(dialog, IDC_ROLES_APPLY));
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(RolesDialogTest, RenamingKeepsTheFirst30CharactersAndTheNote)
{
    HWND dialog = OpenRoles();
    Choose(dialog, "Witness");
    SetDlgItemTextA(dialog, IDC_ROLES_NOTE, "first note");
    Click(dialog, IDC_ROLES_APPLY);
    std::int32_t noteId = 0;
    {
        auto transaction = Transaction(*database_, TLV_READ);
        RoleRecord role(*database_);
        ASSERT_EQ(role.Read(1), 0);
        noteId = role.row.noteId;
        // Storing a note gives the role a note row, whose id the rename below must keep.
        EXPECT_NE(noteId, 0);
    }

    Choose(dialog, "Witness");
    // Forty characters are typed; only the first 30 are stored.
    SetDlgItemTextA(dialog, IDC_ROLES_NAME, std::string(40, 'w').c_str());
    Click(dialog, IDC_ROLES_APPLY);
    EXPECT_EQ(StoredName(1), std::string(30, 'w'));
    // The note chain is rewritten in place, not stored again beside the old one.
    auto transaction = Transaction(*database_, TLV_READ);
    RoleRecord role(*database_);
    ASSERT_EQ(role.Read(1), 0);
    EXPECT_EQ(role.row.noteId, noteId);
    // One note row in the table shows that no second chain was written.
    EXPECT_EQ(tlvNumberOfRecords(database_->TableId(TableNote), database_->file), 1);
}

TEST_F(RolesDialogTest, EmptyNameDeletesTheRoleWithItsNote)
{
    HWND dialog = OpenRoles();
    Choose(dialog, " Godparent");
    SetDlgItemTextA(dialog, IDC_ROLES_NOTE, "note");
    Click(dialog, IDC_ROLES_APPLY);
    Choose(dialog, " Godparent");
    // An emptied name on a stored role deletes it and its note. Note 1, written just before, must
    // then fail to read.
    SetDlgItemTextA(dialog, IDC_ROLES_NAME, "");
    Click(dialog, IDC_ROLES_APPLY);

    EXPECT_EQ(StoredName(2), "<missing>");
    EXPECT_EQ(ComboCount(dialog, IDC_ROLES_LIST), 2);
    auto transaction = Transaction(*database_, TLV_READ);
    NoteRow note;
    EXPECT_NE(note.Read(1, *database_), 0);
}

TEST_F(RolesDialogTest, ARoleThatAnEventUsesIsNotDeleted)
{
    {
        // A link row written straight into its table makes Witness count as used by an event,
        // without building a whole event.
        auto transaction = Transaction(*database_);
        std::uint8_t link[17] = {1};
        platform::PutI32(link + 13, 1);
        std::int32_t table = database_->TableId(TableAssertionLink);
        std::int32_t id = tlvNewID(table, database_->file);
        ASSERT_EQ(tlvWriteRecord(table, id, link, database_->file), 0);
    }
    HWND dialog = OpenRoles();
    Choose(dialog, "Witness");
    SetDlgItemTextA(dialog, IDC_ROLES_NAME, "");
    Click(dialog, IDC_ROLES_APPLY);

    // The refusal is a box over the dialog, and the role, its name field and the list all stay as
    // they were.
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "in use");
    EXPECT_EQ(boxes_.boxes[0].caption, "Roles");
    EXPECT_EQ(StoredName(1), "Witness");
    EXPECT_EQ(ItemText(dialog, IDC_ROLES_NAME), "Witness");
    EXPECT_EQ(ComboCount(dialog, IDC_ROLES_LIST), 3);
}

TEST_F(RolesDialogTest, NewRoleWithEmptyNameIsCreated)
{
    HWND dialog = OpenRoles();
    // With the new entry selected, an empty name still creates a role; only a stored role is
    // deleted by an empty name.
    SetDlgItemTextA(dialog, IDC_ROLES_NOTE, "nameless");
    Click(dialog, IDC_ROLES_APPLY);
    EXPECT_EQ(RoleCount(), 3);
    EXPECT_EQ(StoredName(3), "");
}

} // namespace

namespace {

// A role that cannot be read when it is chosen (its row went after the list was filled) is told over the dialog and
// never shown empty, whose Apply would store what was typed as another role: the list is filled anew with the
// roles that read, and the new role is chosen.
TEST_F(RolesDialogTest, ARoleThatCannotBeReadIsToldAndTheListFilledAnew)
{
    HWND dialog = OpenRoles();
    ASSERT_EQ(ComboCount(dialog, IDC_ROLES_LIST), 3);
    {
        auto transaction = Transaction(*database_);
        // Role 2 is deleted behind the dialog after the list was filled, so the list still offers
        // " Godparent".
        ASSERT_EQ(tlvDeleteRecord(database_->TableId(TableRole), 2, database_->file), 0);
    }
    Choose(dialog, " Godparent");
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    // The role id fills the %s of ROLES_UNREADABLE.
    EXPECT_EQ(boxes_.boxes[0].text, "role 2 cannot be read");
    EXPECT_EQ(boxes_.boxes[0].caption, "Roles");
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(boxes_.boxes[0].owner, dialog);
    // The refilled list holds only "(new role)" and Witness, with the new entry chosen and the
    // name empty.
    ASSERT_EQ(ComboCount(dialog, IDC_ROLES_LIST), 2);
    EXPECT_EQ(ComboText(dialog, IDC_ROLES_LIST, 1), "Witness");
    EXPECT_EQ(ComboSelection(dialog, IDC_ROLES_LIST), 0);
    EXPECT_EQ(ItemText(dialog, IDC_ROLES_NAME), "");
    EXPECT_EQ(RoleCount(), 1);
}

// Both dialogs say so in one and the same box when the database file cannot be written, and keep what
// was typed, so that it can be applied again once the file can be written.
TEST_F(RolesDialogTest, AFailedWriteSaysSoAndKeepsWhatWasTyped)
{
    // The write failure box comes from the master language texts, so those replace the fixture's
    // short texts for this test.
    ScopedLanguage master{ScopedLanguage::Master()};
    HWND dialog = OpenRoles();
    SetDlgItemTextA(dialog, IDC_ROLES_NAME, "Officiant");
    SetDlgItemTextA(dialog, IDC_ROLES_NOTE, "leads the service");
    // The database file is held during the click, so the write fails. The file is released before
    // the next step.
    WhileFileIsHeld(database_.path().str(), [&] { Click(dialog, IDC_ROLES_APPLY); });
    ExpectOnlyWriteFailureBox(boxes_);
    EXPECT_EQ(RoleCount(), 2);
    EXPECT_EQ(ItemText(dialog, IDC_ROLES_NAME), "Officiant");
    EXPECT_EQ(ItemText(dialog, IDC_ROLES_NOTE), "leads the service");
    EXPECT_TRUE(IsItemEnabled(dialog, IDC_ROLES_APPLY));

    // The same Apply, clicked again once the file is free, stores the kept text as role 3 and
    // shows no further box.
    Click(dialog, IDC_ROLES_APPLY);
    EXPECT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(RoleCount(), 3);
    EXPECT_EQ(StoredName(3), "Officiant");
}

} // namespace
