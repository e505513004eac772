// Records on their way through temporary storage: what is written comes back whole, in order, as often as
// asked; damaged bytes are refused; and a conversion gives the same output with or without a temporary file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gedcom/gedcom_records.h"
#include "gedcom/record_spill.h"
#include "gedcom/tests/test_host.h"

namespace pendrax::test {
namespace {

SimpleDate SomeDate(int year)
{
    // Every field gets a value other than its default, so a field dropped by the encoding shows up
    // as a difference.
    SimpleDate date;
    date.year = year;
    date.calendar = Calendar::Julian;
    date.day = 3;
    date.month = 11;
    date.secondYear = 45;
    date.hour = 12;
    date.minute = 30;
    date.second = 7;
    return date;
}

Note SomeNote(std::string_view text)
{
    Note note;
    note.pointer = "N1";
    note.text = text;
    note.citations = {4, 5};
    return note;
}

// A person with every part the records can have, each filled.
Person FullPerson()
{
    Person person;
    person.sex = 2;
    Name& name = person.names.emplace_back();
    name.value = "Anne /Smith/ Jr.";
    // Get() makes the optional part on first use; the full-record test checks it is still made
    // after reading back.
    name.parts.Get().given = "Anne";
    name.parts.Get().surname = "Smith";
    name.parts.Get().suffix = "Jr.";
    name.citations = {1};
    name.notes = {SomeNote("name note")};
    Event& event = person.events.emplace_back();
    event.tag = Tag::BIRT;
    event.typeNumber = 3;
    event.date.kind = DateKind::Between;
    event.date.first = SomeDate(-44);
    event.date.second = SomeDate(1850);
    event.date.text = "between times";
    event.place = "London, England";
    event.citations = {2, 3};
    event.details.Get().typeText = "Birth";
    event.details.Get().address.lines = {Text("1 High St"), Text("Town")};
    event.details.Get().address.phone = "123";
    event.details.Get().extras = "Age 3. ";
    event.details.Get().notes = {SomeNote("event note")};
    PersonExtras& extras = person.extras.Get();
    extras.citations = {6};
    extras.change = SomeDate(2001);
    Attribute& attribute = extras.attributes.emplace_back();
    attribute.tag = Tag::OCCU;
    attribute.value = "Miller";
    attribute.date.kind = DateKind::Text;
    attribute.date.text = "in her youth";
    attribute.place = "Mill";
    attribute.citations = {7};
    attribute.details.Get().address.web = "http://example.org";
    // The empty second note checks that an empty text survives the trip as its own entry.
    extras.notes = {SomeNote("person note"), SomeNote("")};
    extras.text = "Automated record ID 9.";
    MediaLink& link = extras.media.emplace_back();
    link.pointer = "O1";
    link.file = "C:\\photo.jpg";
    link.format = "jpeg";
    link.title = "Portrait";
    // fileLine 42 is checked by value after reading back.
    link.fileLine = 42;
    link.notes = {SomeNote("media note")};
    return person;
}

Family FullFamily()
{
    Family family;
    family.xref = "F7";
    family.line = 90;
    family.husband = {Text("I1"), 91, 1, Relation::Biological};
    family.wife = {Text("I2"), 92, 2, Relation::Biological};
    // The second child has number 0 and Relation::Other, so defaults inside a list entry are
    // covered too.
    family.children = {{Text("I3"), 93, 3, Relation::Foster}, {Text("I4"), 94, 0, Relation::Other}};
    family.couple = true;
    family.coupleType = 5;
    Event& event = family.events.emplace_back();
    event.tag = Tag::MARR;
    event.typeNumber = 4;
    family.citations = {8};
    family.notes = {SomeNote("family note")};
    family.change = SomeDate(1999);
    return family;
}

Citation FullCitation()
{
    Citation citation;
    citation.pointer = "S1";
    citation.sourceText = "a book";
    citation.page = "p. 4";
    citation.quality = "3";
    citation.dataDate = "(1 JAN 1900)";
    citation.dataText = std::string(300'000, 'x'); // larger than a piece of the file's reads
    citation.notes = {SomeNote("citation note")};
    return citation;
}

template <typename Record> std::string Encoded(const Record& record)
{
    std::string bytes;
    // Encode appends to the string, so a fresh string is passed for each record.
    Encode(bytes, record);
    return bytes;
}

// Writes the records, reads them back twice and answers the encodings read, in order.
template <typename Record> std::vector<std::string> RoundTrip(const std::vector<Record>& records)
{
    TextArena texts;
    ArenaScope scope(texts);
    RecordSpill spill;
    for (const Record& record : records)
        spill.Write(record);
    // Every record written is counted before any is read back.
    EXPECT_EQ(spill.Count(), records.size());
    TextArena recordTexts;
    std::vector<std::string> first, second;
    spill.template ForEach<Record>(recordTexts, [&](const Record& record) { first.push_back(Encoded(record)); });
    // Reading the same spill a second time with the same arena must give the same records again,
    // so ForEach can be repeated.
    spill.template ForEach<Record>(recordTexts, [&](const Record& record) { second.push_back(Encoded(record)); });
    EXPECT_EQ(first, second);
    return first;
}

template <typename Record> void ExpectRoundTrip(const std::vector<Record>& records, const char* what)
{
    // Records are compared through their encodings, so every field Encode writes takes part in the
    // comparison.
    std::vector<std::string> expected;
    for (const Record& record : records)
        expected.push_back(Encoded(record));
    EXPECT_EQ(RoundTrip(records), expected) << what;
}

TEST(RecordSpillTest, RecordsComeBackWholeAndInOrder)
{
    TextArena texts;
    ArenaScope scope(texts);
    std::vector<Person> persons;
    // An empty list checks that a spill with nothing written counts zero and visits nothing.
    ExpectRoundTrip(persons, "no persons");
    persons.push_back(Person());
    persons.push_back(FullPerson());
    persons.push_back(Person());
    ExpectRoundTrip(persons, "empty and full persons");
    std::vector<Family> families;
    families.push_back(FullFamily());
    families.push_back(Family());
    ExpectRoundTrip(families, "families");
    // Enough records that the file is written and read in several pieces, one of them over a piece's end.
    std::vector<Citation> citations(5, FullCitation());
    // 5 large citations and 2000 small ones, 2005 records in all.
    for (int i = 0; i < 2000; ++i)
        citations.emplace_back().page = "page " + std::to_string(i);
    ExpectRoundTrip(citations, "citations");
}

TEST(RecordSpillTest, AFullRecordKeepsEveryValue)
{
    TextArena texts;
    ArenaScope scope(texts);
    RecordSpill spill;
    spill.Write(FullPerson());
    TextArena recordTexts;
    // Counting visits catches a ForEach that skips the record, in which case none of the checks
    // inside would run.
    int visits = 0;
    spill.ForEach<Person>(recordTexts, [&](const Person& person) {
        ++visits;
        EXPECT_EQ(person.sex, 2);
        EXPECT_EQ(person.names.at(0).parts->surname, "Smith");
        const Event& event = person.events.at(0);
        EXPECT_EQ(event.date.kind, DateKind::Between);
        EXPECT_EQ(event.date.first.year, -44);
        EXPECT_EQ(event.date.second.secondYear, 45);
        EXPECT_EQ(event.date.second.second, 7);
        EXPECT_EQ(event.details->address.lines.at(1), "Town");
        EXPECT_EQ(person.extras->attributes.at(0).date.text, "in her youth");
        EXPECT_EQ(person.extras->media.at(0).fileLine, 42);
        EXPECT_EQ(person.extras->notes.at(0).citations, (std::vector<int>{4, 5}));
        EXPECT_TRUE(static_cast<bool>(person.names.at(0).parts));
    });
    EXPECT_EQ(visits, 1);
    // Parts never made stay unmade.
    RecordSpill empty;
    empty.Write(Person());
    empty.ForEach<Person>(recordTexts, [&](const Person& person) {
        ++visits;
        EXPECT_FALSE(static_cast<bool>(person.extras));
        EXPECT_TRUE(person.names.empty());
    });
    EXPECT_EQ(visits, 2);
}

template <typename Record> bool Decodes(std::string_view bytes)
{
    Record record;
    // The view is taken by value, so the caller's bytes stay whole even though Decode moves
    // through them.
    return Decode(bytes, record);
}

// Records are read back into one record again and again: what the one before held never shows in the next.
TEST(RecordSpillTest, ARecordDecodedIntoAgainHoldsNothingOfTheOneBefore)
{
    TextArena texts;
    ArenaScope scope(texts);
    Person plain;
    plain.names.emplace_back().value = "Bob //";
    Event& event = plain.events.emplace_back();
    event.tag = Tag::DEAT;
    event.typeNumber = 2;
    const std::string fullBytes = Encoded(FullPerson()), plainBytes = Encoded(plain);

    Person person;
    std::string_view bytes = fullBytes;
    ASSERT_TRUE(Decode(bytes, person));
    // parentFamilies is filled between the two decodes to check that decoding empties it as well.
    person.parentFamilies.emplace_back();
    bytes = plainBytes;
    ASSERT_TRUE(Decode(bytes, person));
    EXPECT_EQ(Encoded(person), plainBytes);
    EXPECT_TRUE(person.parentFamilies.empty());
    ASSERT_EQ(person.events.size(), 1u);
    EXPECT_EQ(person.events[0].date.kind, DateKind::None);
    EXPECT_EQ(person.events[0].date.first.year, 0);
    // The plain person's event date reads back with the defaults first.year 0 and
    // second.secondYear -1, not the full person's -44 and 45.
    EXPECT_EQ(person.events[0].date.second.secondYear, -1);
    EXPECT_TRUE(person.events[0].date.text.empty());
    EXPECT_FALSE(static_cast<bool>(person.events[0].details));
    EXPECT_FALSE(static_cast<bool>(person.extras));
    EXPECT_FALSE(static_cast<bool>(person.names[0].parts));

    Citation citation;
    const std::string citationBytes = Encoded(Citation());
    // sourceNumber is set before decoding a default Citation and must come back as 0.
    citation.sourceNumber = 9;
    bytes = citationBytes;
    ASSERT_TRUE(Decode(bytes, citation));
    EXPECT_EQ(citation.sourceNumber, 0);
}

// Numbers and counts are written in as few bytes as they need: every size comes back as it was.
TEST(RecordSpillTest, NumbersOfEverySizeComeBack)
{
    TextArena texts;
    ArenaScope scope(texts);
    // Values sit on both sides of each step a shorter form could take, including both int limits.
    for (int value : {0, 1, 63, 64, 127, 128, 16383, 16384, -1, -64, -65, 2147483647, -2147483647 - 1}) {
        Family family;
        family.line = value;
        // value / -2 gives a second, signed number of about half the size; for INT_MIN it is
        // 1073741824, which still fits an int.
        family.coupleType = value / -2;
        // The low nine bits give 0 to 511 children, for example 511 for 16383 and for -1, and 447
        // for -65.
        family.children.resize(static_cast<size_t>(value & 0x1FF));
        const std::string bytes = Encoded(family);
        std::string_view in = bytes;
        Family read;
        ASSERT_TRUE(Decode(in, read)) << value;
        // Decode consumes the view it is given; an empty view afterwards shows it read exactly the
        // bytes Encode wrote.
        EXPECT_TRUE(in.empty()) << value;
        EXPECT_EQ(read.line, value);
        EXPECT_EQ(read.coupleType, value / -2);
        EXPECT_EQ(read.children.size(), static_cast<size_t>(value & 0x1FF));
    }
}

TEST(RecordSpillTest, AClearedPersonIsANewOne)
{
    TextArena texts;
    ArenaScope scope(texts);
    Person person = FullPerson();
    person.parentFamilies.emplace_back().xref = "F1";
    person.Clear();
    EXPECT_EQ(Encoded(person), Encoded(Person()));
    // parentFamilies is checked on its own because the encodings compared above may not show it.
    EXPECT_TRUE(person.parentFamilies.empty());
}

TEST(RecordSpillTest, CutOrEmptyBytesAreRefused)
{
    TextArena texts;
    ArenaScope scope(texts);
    struct Case {
        const char* what;
        std::string bytes;
        bool (*decodes)(std::string_view);
    };
    const Case cases[] = {
        {"person", Encoded(FullPerson()), Decodes<Person>},
        {"family", Encoded(FullFamily()), Decodes<Family>},
        {"citation", Encoded(FullCitation()), Decodes<Citation>},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.decodes(c.bytes)) << c.what;
        // Each prefix, from nothing up to one byte short, must be refused for every record kind.
        for (size_t length : {size_t{0}, size_t{1}, c.bytes.size() / 3, c.bytes.size() / 2, c.bytes.size() - 1})
            EXPECT_FALSE(c.decodes(std::string_view(c.bytes).substr(0, length))) << c.what << " cut to " << length;
    }
    // A list count larger than the bytes left is refused before anything is made for it.
    std::string huge(1, '\x01');
    huge += std::string("\xff\xff\xff\x7f", 4);
    EXPECT_FALSE(Decodes<Person>(huge));
}

TEST(TextArenaTest, ClearedArenaStoresAnew)
{
    TextArena arena;
    ArenaScope scope(arena);
    Text small("short");
    Text large(std::string(600'000, 'L')); // a block of its own
    EXPECT_EQ(large.size(), 600'000u);
    // Texts are stored again after Clear, including a large one, and each still reads back.
    arena.Clear();
    Text again("again");
    Text largeAgain(std::string(400'000, 'M'));
    EXPECT_EQ(again, "again");
    EXPECT_EQ(largeAgain.view().substr(0, 3), "MMM");
    arena.Clear();
    arena.Clear();
    EXPECT_EQ(Text("after two clears"), "after two clears");
    TextArena neverUsed;
    // Clearing twice in a row and clearing an arena that never stored anything are both expected
    // to run without fault.
    neverUsed.Clear();
}

// Texts of every size, enough of them to fill the first blocks and the growing ones after them: each reads
// back whole, also in an arena cleared and filled again.
TEST(TextArenaTest, EveryTextReadsBackAcrossGrowingBlocks)
{
    // Just under and over the size that takes a block of its own, and larger than the largest block.
    const std::vector<std::size_t> sizes = {0, 1, 100, 60000, 70000, 200000, 262140, 262141, 300000, 1 << 20,
                                            (1 << 20) + 5, 3, 5000};
    TextArena arena;
    ArenaScope scope(arena);
    for (int round = 0; round < 2; ++round) {
        std::vector<std::string> expected;
        std::vector<Text> stored;
        for (std::size_t number = 0; number < 4000; ++number) {
            // The first 13 texts take the listed sizes, the rest number % 700 bytes.
            const std::size_t size = number < sizes.size() ? sizes[number] : number % 700;
            std::string text(size, static_cast<char>('a' + number % 26));
            if (!text.empty())
                text[text.size() / 2] = static_cast<char>('A' + (number + round) % 26);
            expected.push_back(text);
            stored.emplace_back(text);
        }
        for (std::size_t i = 0; i < stored.size(); ++i)
            ASSERT_EQ(stored[i].view(), expected[i]) << "round " << round << ", text " << i;
        // Clearing after checking makes the second round refill the arena's blocks.
        arena.Clear();
    }
}

#ifdef _WIN32
void SetTemporaryFolder(const char* folder)
{
    // Both variables name the folder so whichever one the system reads first points at it.
    _putenv_s("TMP", folder);
    _putenv_s("TEMP", folder);
}
#else
void SetTemporaryFolder(const char* folder)
{
    // Other systems take the temporary folder from TMPDIR.
    setenv("TMPDIR", folder, 1);
}
#endif

TEST(RecordSpillTest, WithoutATemporaryFolderTheRecordsStayInMemoryAndTheOutputIsTheSame)
{
    const std::string gedcom = "0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME Anne /Smith/\r\n1 SOUR @S1@\r\n"
                               "2 PAGE 4\r\n1 FAMC @F1@\r\n2 PEDI adopted\r\n0 @I2@ INDI\r\n1 BIRT\r\n2 DATE 1900\r\n"
                               "0 @F1@ FAM\r\n1 HUSB @I2@\r\n1 CHIL @I1@\r\n0 @S1@ SOUR\r\n1 TITL Book\r\n0 TRLR\r\n";
#ifdef _WIN32
    const char* saved = std::getenv("TMP");
#else
    const char* saved = std::getenv("TMPDIR");
#endif
    // The value is copied at once because the pointer getenv returns may not survive the changes
    // to the environment below.
    const std::string savedFolder = saved ? saved : "";
    TestHost withFile;
    ASSERT_EQ(ConvertText(gedcom, {}, withFile), ConvertOk);
    SetTemporaryFolder("/no/such/folder/at/all");
    TestHost inMemory;
    // The result is kept and checked only after the environment is restored, so a failing check
    // cannot leave the missing folder in place for later tests.
    ConvertResult result = ConvertText(gedcom, {}, inMemory);
    SetTemporaryFolder(savedFolder.c_str());
#ifndef _WIN32
    // An empty TMPDIR is not the same as an unset one, so a variable that did not exist before is
    // removed.
    if (!saved)
        unsetenv("TMPDIR");
#endif
    ASSERT_EQ(result, ConvertOk);
    // The output and log with a temporary file and without one must match exactly.
    EXPECT_EQ(inMemory.output, withFile.output);
    EXPECT_EQ(inMemory.log, withFile.log);
    // PEDI adopted on I1's FAMC line becomes the adoptive relation between P2 and P1.
    EXPECT_NE(withFile.output.find("<relation>adoptive</relation><father>P2</father><child>P1</child>"),
              std::string::npos);
}

TEST(RecordSpillTest, TheFirstFamcLineNamingAFamilySaysHowThePersonIsItsChild)
{
    struct Case {
        const char* famcLines;
        const char* relation;
    };
    // Only the first FAMC naming F1 counts: a bare one gives biological, foster wins over a later
    // adopted, and a FAMC naming F2 is passed over, so sealing gives other.
    const Case cases[] = {
        {"1 FAMC @F1@\r\n1 FAMC @F1@\r\n2 PEDI adopted\r\n", "biological"},
        {"1 FAMC @F1@\r\n2 PEDI foster\r\n1 FAMC @F1@\r\n2 PEDI adopted\r\n", "foster"},
        {"1 FAMC @F2@\r\n2 PEDI adopted\r\n1 FAMC @F1@\r\n2 PEDI sealing\r\n", "other"},
    };
    for (const Case& c : cases) {
        // The family comes before its child: the child's FAMC lines are read after the family's CHIL line.
        std::string gedcom = "0 HEAD\r\n1 CHAR ANSI\r\n0 @F1@ FAM\r\n1 WIFE @I1@\r\n1 CHIL @I2@\r\n0 @I1@ INDI\r\n"
                             "0 @I2@ INDI\r\n" +
                             std::string(c.famcLines) + "0 TRLR\r\n";
        TestHost host;
        ASSERT_EQ(ConvertText(gedcom, {}, host), ConvertOk) << c.famcLines;
        EXPECT_NE(host.output.find(std::string("<relation>") + c.relation +
                                   "</relation><mother>P1</mother><child>P2</child>"),
                  std::string::npos)
            << c.famcLines << host.output;
    }
}

} // namespace
} // namespace pendrax::test
