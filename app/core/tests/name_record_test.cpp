/*
 * Tests NameRecord in two groups. NameRecordText uses a Database with no file and checks only text
 * work: the display text, the slash-separated edit text and its parser, the split into given
 * names, surname and rest, the limits of the 128-byte parts field, Format and IsSimple.
 * NameRecordStore builds a TestDatabase whose name list is a RecordingNameList, stores records
 * inside read-write transactions, and checks what the list is told, the display text kept in the
 * row, the walk in index order and deletion. The small helpers turn the record's char-buffer
 * results into std::string so that cases compare with EXPECT_EQ.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/name_record.h"
#include "settings/settings.h"
#include "tests/support/test_database.h"

namespace {

struct RecordPart {
    std::uint8_t type;
    const char* text;
};

// Builds a record part by part; each AppendPart must succeed, so a case that does not fit in the
// field fails here rather than later in a comparison.
NameRecord Name(Database& database, std::vector<RecordPart> parts)
{
    NameRecord name(database);
    for (const RecordPart& part : parts)
        EXPECT_TRUE(name.AppendPart(part.type, part.text));
    return name;
}

// Each getter writes into a 128-byte buffer and returns a pointer to the text, which is copied
// into a std::string before the buffer goes out of scope.
std::string Display(const NameRecord& name)
{
    char out[128];
    return name.ComputeDisplayText(out, sizeof out);
}
std::string Edit(const NameRecord& name)
{
    char out[128];
    return name.FormatEditText(out, sizeof out);
}
std::string Given(const NameRecord& name)
{
    char out[128];
    return name.GetGivenNames(out, sizeof out);
}
std::string Surname(const NameRecord& name)
{
    char out[128];
    return name.GetSurname(out, sizeof out);
}
std::string After(const NameRecord& name)
{
    char out[128];
    return name.GetAfterSurname(out, sizeof out);
}

class NameRecordText : public testing::Test {
protected:
    Database database; // no file: the text operations need none
};

TEST_F(NameRecordText, DisplayGivenSurnameAndRest)
{
    struct Case {
        std::vector<RecordPart> parts;
        const char* display;
        const char* edit;
        const char* given;
        const char* surname;
        const char* after;
    };
    // From the cases: the display text is the first part of type 4 and the parts after it, then a
    // comma, then the given parts, with "-" when there are no given parts. A name without a
    // surname shows a blank and then its given parts, or "-", with no comma. The edit text puts
    // only the first part of type 4 between slashes, leaves the slashes out when there is none,
    // and puts the rest after the second slash.
    const Case cases[] = {
        {{}, " -", "", "", "", ""},
        {{{6, "Anna"}, {4, "Berg"}, {15, "Sr"}}, "Berg Sr, Anna", "Anna/Berg/Sr", "Anna", "Berg", "Sr"},
        {{{4, "Berg"}}, "Berg, -", "/Berg/", "", "Berg", ""},
        {{{6, "Anna"}}, " Anna", "Anna", "Anna", "", ""},
        {{{6, "Anna"}, {6, "Maria"}, {4, "Berg"}}, "Berg, Anna Maria", "Anna Maria/Berg/", "Anna Maria", "Berg", ""},
        {{{1, "John Paul"}, {4, "Smith"}, {1, "Jr"}},
         "Smith Jr, John Paul",
         "John Paul/Smith/Jr",
         "John Paul",
         "Smith",
         "Jr"},
        // Only the first surname part is between slashes; the part after the slash follows it directly.
        {{{1, "Ola"}, {4, "Dahl"}, {4, "Lie"}, {1, "d.y."}},
         "Dahl Lie d.y., Ola",
         "Ola/Dahl/Lie d.y.",
         "Ola",
         "Dahl",
         "Lie d.y."},
        // A part without characters still takes its place between single blanks.
        {{{6, "Anna"}, {14, ""}, {6, "Maria"}, {4, "Berg"}, {15, ""}, {15, "Sr"}},
         "Berg  Sr, Anna  Maria",
         "Anna  Maria/Berg/ Sr",
         "Anna  Maria",
         "Berg",
         " Sr"},
        {{{6, ""}, {4, "Berg"}}, "Berg, -", "/Berg/", "", "Berg", ""},
    };
    for (const Case& c : cases) {
        NameRecord name = Name(database, c.parts);
        EXPECT_EQ(Display(name), c.display);
        EXPECT_EQ(Edit(name), c.edit);
        EXPECT_EQ(Given(name), c.given);
        EXPECT_EQ(Surname(name), c.surname);
        EXPECT_EQ(After(name), c.after);
    }
}

TEST_F(NameRecordText, ParsesAnEditText)
{
    struct Case {
        const char* text;
        std::vector<RecordPart> parts;
    };
    // ParseEditText types the piece before the first slash and the piece after the second as 1,
    // and the piece between as 4. Separators ";", "," and ":" and blanks around each piece are
    // trimmed, control characters become blanks, a third slash stays in the rest, and empty pieces
    // give no part.
    const Case cases[] = {
        {"Anna/Berg/Sr", {{1, "Anna"}, {4, "Berg"}, {1, "Sr"}}},
        {"Anna Maria", {{1, "Anna Maria"}}},
        {"Anna /Berg", {{1, "Anna"}, {4, "Berg"}}},
        {"/Berg/", {{4, "Berg"}}},
        {" ; Anna, / Berg : / ,Jr; ", {{1, "Anna"}, {4, "Berg"}, {1, "Jr"}}},
        {"a/b/c/d", {{1, "a"}, {4, "b"}, {1, "c/d"}}},
        {"Anna\tMaria/Berg\r\n/", {{1, "Anna Maria"}, {4, "Berg"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        NameRecord name(database);
        name.ParseEditText(c.text);
        ASSERT_EQ(name.CountParts(), static_cast<int>(c.parts.size())) << c.text;
        for (int i = 0; i < name.CountParts(); ++i) {
            EXPECT_EQ(name.GetPartType(i), c.parts[i].type) << c.text;
            EXPECT_STREQ(name.GetPartText(i), c.parts[i].text) << c.text;
        }
        // Asking for the part just past the last gives type 0 and an empty text.
        EXPECT_EQ(name.GetPartType(name.CountParts()), 0);
        EXPECT_STREQ(name.GetPartText(name.CountParts()), "");
    }
}

TEST_F(NameRecordText, ALongEditTextIsCutSoThatItsPartsFit)
{
    std::string given(60, 'g'), surname(60, 's'), rest(60, 'r');
    NameRecord name(database);
    name.ParseEditText((given + "/" + surname + "/" + rest).c_str());
    // 127 characters are taken; the rest piece is cut so that three type bytes and the end fit.
    ASSERT_EQ(name.CountParts(), 3);
    EXPECT_EQ(std::string(name.GetPartText(0)), given);
    EXPECT_EQ(std::string(name.GetPartText(1)), surname);
    // 182 characters are offered; three type bytes plus 60 + 60 characters leave room for only 4
    // of the rest: 3 + 60 + 60 + 4 = 127, with the 128th byte as terminator.
    EXPECT_EQ(std::string(name.GetPartText(2)), std::string(4, 'r'));
    EXPECT_EQ(strnlen(name.row.parts, sizeof name.row.parts), 127u);

    NameRecord single(database);
    // A single part needs one type byte, so 300 characters are cut to 126 and byte 127 stays zero.
    single.ParseEditText(std::string(300, 'x').c_str());
    EXPECT_EQ(std::string(single.GetPartText(0)), std::string(126, 'x'));
    EXPECT_EQ(single.row.parts[127], '\0');
}

// The name fields take NameEditTextLimit characters: every character of such a text is kept; one more
// character can be one too many.
TEST_F(NameRecordText, EveryCharacterOfAnEditTextWithinTheLimitIsKept)
{
    // Every case is exactly limit characters long, slashes included: for example 40 + 1 + 40 + 1 +
    // (limit - 82) = limit.
    const std::size_t limit = NameEditTextLimit;
    const struct {
        std::string given, surname, rest;
        bool slashes;
    } cases[] = {
        {std::string(limit, 'g'), "", "", false},
        {std::string(40, 'g'), std::string(40, 's'), std::string(limit - 82, 'r'), true},
        {"", std::string(limit - 2, 's'), "", true},
        {std::string(limit - 3, 'g'), "s", "", true},
    };
    for (const auto& c : cases) {
        const std::string text = c.slashes ? c.given + "/" + c.surname + "/" + c.rest : c.given;
        ASSERT_EQ(text.size(), limit);
        NameRecord name(database);
        name.ParseEditText(text.c_str());
        EXPECT_EQ(Given(name), c.given) << text;
        EXPECT_EQ(Surname(name), c.surname) << text;
        EXPECT_EQ(After(name), c.rest) << text;
    }
    NameRecord longer(database);
    // The character past the limit is dropped from the given names.
    longer.ParseEditText(std::string(limit + 1, 'g').c_str());
    EXPECT_EQ(Given(longer), std::string(limit, 'g'));
}

TEST_F(NameRecordText, ControlCharactersNeverPassForTypeBytes)
{
    NameRecord name(database);
    // The 0x04 byte inside the text is stored as a blank, so it cannot start a new part and the
    // record still has two parts.
    EXPECT_TRUE(name.AppendPart(6, "An\x04na"));
    EXPECT_TRUE(name.AppendPart(4, "Berg"));
    ASSERT_EQ(name.CountParts(), 2);
    EXPECT_STREQ(name.GetPartText(0), "An na");
    // Types 0 and 17 are refused, and so is a part too long for the room left in the field.
    EXPECT_FALSE(name.AppendPart(0, "x"));
    EXPECT_FALSE(name.AppendPart(17, "x"));
    EXPECT_FALSE(name.AppendPart(1, std::string(126, 'y').c_str())); // 7 + 1 + 126 + 1 > 128
}

TEST_F(NameRecordText, FormatAndIsSimple)
{
    NameRecord name = Name(database, {{1, "Kari"}, {4, "Nordmann"}});
    char out[64];
    // Format joins the parts with single blanks and, given an id, appends " [#id]"; a 6-byte
    // buffer keeps 5 characters and the terminator.
    EXPECT_STREQ(name.Format(out, sizeof out), "Kari Nordmann");
    EXPECT_STREQ(name.Format(out, sizeof out, 42), "Kari Nordmann [#42]");
    EXPECT_STREQ(name.Format(out, 6, 42), "Kari ");
    EXPECT_STREQ(Name(database, {{6, "Kari"}, {14, ""}, {4, "Nordmann"}}).Format(out, sizeof out), "Kari  Nordmann");
    EXPECT_TRUE(name.IsSimple());
    // A record with no parts also counts as simple.
    EXPECT_TRUE(NameRecord(database).IsSimple());
}

// A simple name's field is read back whenever the person is saved: it must give the same name again.
TEST_F(NameRecordText, OnlyANameThatItsEditTextGivesBackIsSimple)
{
    const std::string full(60, 'g');
    // A name is simple only if parsing its edit text gives it back. Each of these changes it on
    // the way back: a lone part of a type other than 1 or 4, a second part of type 4, a slash
    // inside the given names or surname, a comma, or a surname that starts with a blank.
    const struct {
        std::vector<RecordPart> parts;
        bool simple;
    } cases[] = {
        {{{6, "Kari"}}, false},
        {{{4, "A"}, {4, "B"}}, false},
        {{{1, "Anna"}, {1, "Maria"}, {4, "Berg"}, {1, "Sr"}, {1, "a/b"}}, true}, // the rest keeps slashes
        {{{1, "a"}, {4, "b"}, {1, "c/d"}}, true}, // what an edit text with three slashes gives
        {{{1, "a/b/c"}}, false},
        {{{1, "Jean/Pierre"}, {4, "Berg"}}, false},
        {{{1, "Jean/Pierre"}}, false},
        {{{1, "Anna"}, {4, "Berg/Dahl"}}, false},
        {{{1, "Anna,"}, {4, "Berg"}}, false},
        {{{1, "Anna"}, {4, " Berg"}}, false},
        {{{1, full.c_str()}, {4, full.c_str()}, {1, "r"}}, true}, // every byte of the field used
        {{{1, "Anna"}, {4, ""}}, true},
    };
    for (const auto& c : cases) {
        const NameRecord name = Name(database, c.parts);
        char edit[128];
        // SCOPED_TRACE attaches the edit text to every failure in this iteration; the call also
        // fills edit, which the round trip below parses.
        SCOPED_TRACE(name.FormatEditText(edit, sizeof edit));
        EXPECT_EQ(name.IsSimple(), c.simple);
        if (!c.simple)
            continue;
        // For a simple name, the parsed edit text must give the same display text, given names,
        // surname and rest.
        NameRecord read(database);
        read.ParseEditText(edit);
        EXPECT_EQ(Display(read), Display(name));
        EXPECT_EQ(Given(read), Given(name));
        EXPECT_EQ(Surname(read), Surname(name));
        EXPECT_EQ(After(read), After(name));
    }
}

// Records what the person list is told.
class RecordingNameList : public NameListEvents {
public:
    // The database makes the list objects through the maker installed in SetUp, so the test cannot
    // reach them; static members collect what every instance is told, and SetUp clears them.
    static inline int discards = 0;
    static inline std::vector<std::int32_t> written;
    static inline std::vector<std::int32_t> added;
    static inline std::vector<std::int32_t> removed;
    void DiscardAllNames() override { ++discards; }
    void NameWritten(const NameRecord& name) override { written.push_back(name.Id()); }
    void AddToSelection(const NameRecord& name) override { added.push_back(name.Id()); }
    int RemoveFromSelection(std::int32_t nameId) override
    {
        removed.push_back(nameId);
        return 1;
    }
};

class NameRecordStore : public testing::Test {
protected:
    void SetUp() override
    {
        // The makers and the IncludeNew setting are global, so their previous values are saved
        // here and put back in TearDown.
        savedMakers_ = CurrentDatabaseStateMakers();
        DatabaseStateMakers makers;
        makers.names = [](Database&) -> std::unique_ptr<NameListEvents> {
            return std::make_unique<RecordingNameList>();
        };
        SetDatabaseStateMakers(makers);
        savedInclude_ = CurrentSettings.name.IncludeNew;
        RecordingNameList::discards = 0;
        RecordingNameList::written.clear();
        RecordingNameList::added.clear();
        RecordingNameList::removed.clear();
        // The database is made only after the recording maker is installed and the recorders are
        // cleared.
        db = std::make_unique<test_support::TestDatabase>();
    }
    void TearDown() override
    {
        // The database is destroyed before the previous makers come back.
        db.reset();
        SetDatabaseStateMakers(savedMakers_);
        CurrentSettings.name.IncludeNew = savedInclude_;
    }

    std::int32_t Store(std::vector<RecordPart> parts)
    {
        NameRecord name = Name(**db, parts);
        // Save runs inside a read-write transaction that closes when Store returns.
        EngineTransaction transaction((*db)->file, TLV_READWRITE);
        EXPECT_TRUE(name.Save());
        return name.Id();
    }

    std::unique_ptr<test_support::TestDatabase> db;
    DatabaseStateMakers savedMakers_;
    std::int32_t savedInclude_ = 0;
};

TEST_F(NameRecordStore, WritesTheDisplayTextAndWalksInItsOrder)
{
    // With IncludeNew set, each saved name is added to the selection in the order of saving.
    CurrentSettings.name.IncludeNew = 1;
    const std::int32_t berg = Store({{6, "Anna"}, {4, "Berg"}});
    const std::int32_t aas = Store({{6, "Per"}, {4, "Aas"}});
    const std::int32_t bare = Store({{6, "Ola"}});
    EXPECT_EQ(RecordingNameList::added, (std::vector<std::int32_t>{berg, aas, bare}));
    EXPECT_EQ(RecordingNameList::discards, 6); // create and write of each

    NameRecord read(berg, **db);
    ASSERT_EQ(read.Id(), berg);
    char out[128];
    EXPECT_STREQ(read.GetDisplayText(out, sizeof out), "Berg, Anna");
    // A 5-byte buffer keeps "Berg" and the terminator.
    EXPECT_STREQ(read.GetDisplayText(out, 5), "Berg");

    std::vector<std::int32_t> order;
    NameRecord walk(**db);
    // ReadFirst starts at the first record in index order and ReadNext moves past the given id; a
    // read that finds nothing leaves Id() at 0, which ends the loop.
    for (walk.ReadFirst(); walk.Id() != 0; walk.ReadNext(walk.Id()))
        order.push_back(walk.Id());
    // The index compares as the user's locale does, ignoring symbols and blanks, so " Ola" sorts as "Ola".
    EXPECT_EQ(order, (std::vector<std::int32_t>{aas, berg, bare}));
}

TEST_F(NameRecordStore, DeletingTellsThePersonListAndAFailedReadLeavesIdZero)
{
    // With IncludeNew cleared, saving adds nothing to the selection.
    CurrentSettings.name.IncludeNew = 0;
    const std::int32_t id = Store({{1, "X"}});
    EXPECT_TRUE(RecordingNameList::added.empty());
    // The selection's entry of a written name shows it as written, whatever adds names to the selection.
    EXPECT_EQ(RecordingNameList::written, (std::vector<std::int32_t>{id}));
    {
        EngineTransaction transaction((*db)->file, TLV_READWRITE);
        // Deletion runs in its own transaction, which the inner scope closes before the checks.
        NameRecord::DeleteById(id, **db);
    }
    EXPECT_EQ(RecordingNameList::removed, (std::vector<std::int32_t>{id}));
    // Reading a deleted id and calling ReadFirst on a table with no records both leave Id() at 0.
    NameRecord read(id, **db);
    EXPECT_EQ(read.Id(), 0);
    NameRecord empty(**db);
    empty.ReadFirst();
    EXPECT_EQ(empty.Id(), 0);
}

} // namespace
