/*
 * Tests role storage against a TestDatabase: seeding standard roles from a language text, finding
 * or creating roles by trimmed exact name, saving and reloading a role with its note, deleting
 * roles with the in-use check, and the byte layout of a role row. Each test opens its own database
 * and works inside a Transaction, a read-only one (TLV_READ) where it only reads after a reopen.
 * The tests expect roles to get ids from 1 in creation order and check names by those numbers.
 */
#include "core/role.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/little_endian.h"
#include "tests/support/scoped_language.h"
#include "tests/support/test_database.h"

namespace {

using test_support::ScopedLanguage;
using test_support::TestDatabase;
using test_support::Transaction;

// Reads a role by id and gives its name, or "<missing>" when Read returns nonzero, so a test can
// check for an absent role by comparing names.
std::string NameOfRole(Database& database, std::int32_t id)
{
    RoleRecord role(database);
    if (role.Read(id) != 0)
        return "<missing>";
    return role.row.name;
}

// An ASSERTIONLINK row of the given kind and role (its other fields do not matter here).
void AddLink(Database& database, std::uint8_t kind, std::int32_t role)
{
    // Seventeen zeroed bytes: byte 0 holds the kind and bytes 13 to 16 the role, written through
    // platform::PutI32; the rest stays zero.
    std::uint8_t row[17] = {};
    row[0] = kind;
    platform::PutI32(row + 13, role);
    std::int32_t table = database.TableId(TableAssertionLink);
    // Zero means no id was given; the ASSERT macros return from this helper only, so the calling
    // test goes on after a failure here.
    std::int32_t id = tlvNewID(table, database.file);
    ASSERT_NE(id, 0);
    ASSERT_EQ(tlvWriteRecord(table, id, row, database.file), 0);
}

TEST(StandardRoles, EveryNonEmptyPieceInOrderUntrimmed)
{
    // The value is split at commas: the empty piece between two commas and the one after the last
    // comma make no role, and the blank in front of Godparent stays in its name.
    ScopedLanguage language("STANDARD_ROLES=Witness, Godparent,,Officiant,\n");
    TestDatabase database;
    auto transaction = Transaction(*database);
    ASSERT_TRUE(SeedStandardRoles(*database));
    EXPECT_EQ(tlvNumberOfRecords(database->TableId(TableRole), database->file), 3);
    EXPECT_EQ(NameOfRole(*database, 1), "Witness");
    EXPECT_EQ(NameOfRole(*database, 2), " Godparent");
    EXPECT_EQ(NameOfRole(*database, 3), "Officiant");
}

TEST(StandardRoles, TextIsCutTo255CharactersAndAMissingKeyGivesNoRoles)
{
    {
        // 254 characters of the first role, a comma, then a role that lies beyond the 255th character.
        std::string text(254, 'a');
        // The first 255 characters of the value are the 254 letters and the comma, so Beyond is
        // cut off and one role is seeded; its stored name then keeps only 31 of the letters.
        ScopedLanguage language("STANDARD_ROLES=" + text + ",Beyond\n");
        TestDatabase database;
        auto transaction = Transaction(*database);
        ASSERT_TRUE(SeedStandardRoles(*database));
        EXPECT_EQ(tlvNumberOfRecords(database->TableId(TableRole), database->file), 1);
        EXPECT_EQ(NameOfRole(*database, 1), std::string(31, 'a'));
    }
    {
        // A language text without STANDARD_ROLES still lets seeding succeed, with no rows written.
        ScopedLanguage language("OTHER=x\n");
        TestDatabase database;
        auto transaction = Transaction(*database);
        ASSERT_TRUE(SeedStandardRoles(*database));
        EXPECT_EQ(tlvNumberOfRecords(database->TableId(TableRole), database->file), 0);
    }
}

TEST(FindOrCreateRole, TrimsAndComparesExactly)
{
    TestDatabase database;
    auto transaction = Transaction(*database);
    ASSERT_EQ(CreateRole("Witness", *database), 1);
    ASSERT_EQ(CreateRole("Godparent", *database), 2);

    // The trimming happens in the caller's buffer itself, which is why the tests pass writable
    // arrays and check the array afterwards.
    char padded[] = " \t Godparent\r\n";
    EXPECT_EQ(FindOrCreateRole(padded, *database), 2);
    EXPECT_STREQ(padded, "Godparent");

    char otherCase[] = "witness";
    // Case counts: witness does not match Witness, so a third role is made and keeps the
    // lower-case spelling.
    EXPECT_EQ(FindOrCreateRole(otherCase, *database), 3);
    EXPECT_EQ(NameOfRole(*database, 3), "witness");

    char blank[] = "   ";
    // A name of blanks trims to empty and still creates a role, with an empty name.
    EXPECT_EQ(FindOrCreateRole(blank, *database), 4);
    EXPECT_EQ(NameOfRole(*database, 4), "");
}

TEST(FindOrCreateRole, LongNameFindsTheRoleItCreated)
{
    TestDatabase database;
    auto transaction = Transaction(*database);
    std::string name(40, 'r');
    // Each call gets its own copy, since FindOrCreateRole may write into the buffer it is given.
    std::string first = name;
    std::int32_t id = FindOrCreateRole(first.data(), *database);
    ASSERT_NE(id, 0);
    // Forty characters are stored as 31; the second call with the same 40 still finds that row
    // instead of making another, as the count of 1 shows.
    EXPECT_EQ(NameOfRole(*database, id), name.substr(0, 31));
    std::string second = name;
    EXPECT_EQ(FindOrCreateRole(second.data(), *database), id);
    EXPECT_EQ(tlvNumberOfRecords(database->TableId(TableRole), database->file), 1);
}

TEST(RoleRecord, SaveWithNoteAndLoadItBack)
{
    TestDatabase database;
    std::int32_t id = 0;
    std::int32_t noteId = 0;
    // 300 characters, so the round trip shows that a note text of that length comes back whole.
    std::string note(300, 'n');
    {
        auto transaction = Transaction(*database);
        RoleRecord role(*database);
        role.SetName("Informant");
        // The note is loaded before its text is set; Save then writes the note too and leaves its
        // id in row.noteId.
        role.LoadNote();
        ASSERT_NE(role.Note(), nullptr);
        role.Note()->SetText(note.c_str());
        ASSERT_TRUE(role.Save());
        id = role.Id();
        noteId = role.row.noteId;
        EXPECT_NE(id, 0);
        EXPECT_NE(noteId, 0);
    }
    // After Reopen the role is read back from the database, not from the object that saved it.
    database.Reopen();
    RoleRecord role(*database);
    {
        auto transaction = Transaction(*database, TLV_READ);
        ASSERT_EQ(role.Read(id), 0);
    }
    EXPECT_STREQ(role.row.name, "Informant");
    EXPECT_EQ(role.row.noteId, noteId);
    role.LoadNote();
    ASSERT_NE(role.Note()->Text(), nullptr);
    EXPECT_EQ(std::string(role.Note()->Text()), note);

    // The note row names its owner: the role's id and RoleNoteOwnerType.
    auto transaction = Transaction(*database, TLV_READ);
    NoteRow first;
    ASSERT_EQ(first.Read(noteId, *database), 0);
    EXPECT_EQ(first.row.ownerId, id);
    EXPECT_EQ(first.row.ownerType, RoleNoteOwnerType);
}

TEST(RoleRecord, FailedReadLeavesIdZero)
{
    TestDatabase database;
    auto transaction = Transaction(*database);
    RoleRecord role(*database);
    // The id is set to 5 first, so the check shows that a failed Read sets it to zero rather than
    // leaving the old one.
    role.SetId(5);
    EXPECT_NE(role.Read(1), 0);
    EXPECT_EQ(role.Id(), 0);
}

TEST(DeleteRole, DeletesRowAndNote)
{
    TestDatabase database;
    auto transaction = Transaction(*database);
    RoleRecord role(*database);
    role.SetName("Sponsor");
    role.LoadNote();
    role.Note()->SetText("note");
    ASSERT_TRUE(role.Save());
    std::int32_t noteId = role.row.noteId;

    // Deleting removes the role and its note row; a second delete of the same id reports Failed,
    // not Deleted.
    EXPECT_EQ(DeleteRole(role.Id(), *database), RoleDeletion::Deleted);
    EXPECT_EQ(NameOfRole(*database, role.Id()), "<missing>");
    NoteRow note;
    EXPECT_NE(note.Read(noteId, *database), 0);
    EXPECT_EQ(DeleteRole(role.Id(), *database), RoleDeletion::Failed);
}

// A role still named by an event's participant must stay: its freed id would go to the next new role,
// and those participants would silently play that one.
TEST(DeleteRole, RefusesARoleThatAnEventLinkUses)
{
    TestDatabase database;
    auto transaction = Transaction(*database);
    std::int32_t witness = CreateRole("Witness", *database);
    std::int32_t godparent = CreateRole("Godparent", *database);
    AddLink(*database, 1, witness);
    // In relationship links the role field means parent (1) or child (0), not a ROLE row.
    AddLink(*database, 3, godparent);

    // Only the kind 1 link counts as using its role, so the godparent named by the kind 3 link
    // stays free to delete.
    EXPECT_TRUE(IsRoleInUse(witness, *database));
    EXPECT_FALSE(IsRoleInUse(godparent, *database));
    EXPECT_EQ(DeleteRole(witness, *database), RoleDeletion::InUse);
    EXPECT_EQ(NameOfRole(*database, witness), "Witness");
    EXPECT_EQ(DeleteRole(godparent, *database), RoleDeletion::Deleted);
}

TEST(RoleRowCodec, FieldsSitAtTheirColumns)
{
    RoleRow row{};
    std::strcpy(row.name, "Witness");
    row.noteId = 0x01020304;
    std::uint8_t bytes[RoleRowSize];
    // The name occupies bytes 0 to 31 and noteId bytes 32 to 35, lowest byte first, as 0x04 at 32
    // and 0x01 at 35 show.
    EncodeRoleRow(row, bytes);
    EXPECT_EQ(std::memcmp(bytes, "Witness", 8), 0);
    EXPECT_EQ(bytes[32], 0x04);
    EXPECT_EQ(bytes[35], 0x01);
    // Filling all 32 name bytes with no zero shows that decoding still ends the name after 31
    // characters.
    std::memset(bytes, 'x', 32);
    RoleRow decoded{};
    DecodeRoleRow(bytes, decoded);
    EXPECT_EQ(std::strlen(decoded.name), 31u);
    EXPECT_EQ(decoded.noteId, 0x01020304);
}

} // namespace
