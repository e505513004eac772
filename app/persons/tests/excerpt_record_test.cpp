// Excerpts and excerpt references against a real database file: rows, chains, citations, the owner's
// load and save of its references, and deletion.
#include "records/excerpt_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/note_text.h"
#include "core/temp_tree.h"
#include "persons/assertion.h"
#include "records/excerpt_ref.h"
#include "persons/tests/assertion_test_support.h"
#include "core/write_transaction.h"
#include "records/source_row.h"

namespace {

using namespace assertion_test;

// Adds nothing to AssertionTest; AddSource, AddExcerpt, RawRow, CountRows and RowExists come from
// the assertion_test support.
class Excerpts : public AssertionTest {};

// Formats the excerpt's citation into a buffer that is four bytes longer than the size passed and
// is filled with '#'. The check on out[size] shows that FormatCitation writes nothing past size
// bytes, terminator included. Building the string from c_str() keeps the text only up to the
// terminator.
std::string Citation(Database& database, std::int32_t excerptId, std::size_t size = 128)
{
    ExcerptRecord excerpt(excerptId, database);
    std::string out(size + 4, '#');
    excerpt.FormatCitation(out.data(), size);
    // This is the guard byte just past the allowed size. A formatter that wrote size+1 bytes would
    // overwrite it.
    EXPECT_EQ(out[size], '#');
    return out.c_str();
}

TEST_F(Excerpts, FormatCitationIsTheShortTitleOrTitleABlankAndThePage)
{
    const std::int32_t kb = AddSource(db(), "Kirkebok for Oslo", "KB");
    const std::int32_t census = AddSource(db(), "Census 1900", "");
    // The source has a short title "KB", so the short title is used rather than the title, then a
    // blank, then the page.
    EXPECT_EQ(Citation(db(), AddExcerpt(db(), kb, "p. 12")), "KB p. 12");
    EXPECT_EQ(Citation(db(), AddExcerpt(db(), census, "p. 3")), "Census 1900 p. 3");
    // With an empty page the citation ends in the blank.
    EXPECT_EQ(Citation(db(), AddExcerpt(db(), census, "")), "Census 1900 ");
    // With size 5 there is room for four characters and the terminator, so "KB p. 12" is cut to
    // "KB p".
    EXPECT_EQ(Citation(db(), AddExcerpt(db(), kb, "p. 12"), 5), "KB p");
    // Source 999 was never added, so the citation is just the blank and the page.
    EXPECT_EQ(Citation(db(), AddExcerpt(db(), 999, "p. 3")), " p. 3") << "a missing source has empty titles";
    EXPECT_EQ(Citation(db(), AddExcerpt(db(), 999, "")), " ");
    // Title and page are taken as stored, blanks and all.
    const std::int32_t imported = AddSource(db(), "Assassinated ", "");
    // The stored trailing blank of "Assassinated " and the separating blank give two blanks in a
    // row.
    EXPECT_EQ(Citation(db(), AddExcerpt(db(), imported, "")), "Assassinated  ");
    EXPECT_EQ(Citation(db(), AddExcerpt(db(), imported, " p. 3 ")), "Assassinated   p. 3 ");
    // A short title of the full 16 characters ends at its field.
    const std::int32_t full = AddSource(db(), "Title", "");
    // Reads the raw source row so the short-title field can be filled to its full width with no
    // terminator inside it.
    std::vector<unsigned char> row = RawRow(db(), TableSource, full, source_row::Size);
    std::memset(row.data() + source_row::ShortTitleOffset, 'S', source_row::ShortTitleSize);
    // Writes the altered row back inside a write transaction, bypassing any record class.
    ASSERT_TRUE(RunWriteTransaction(
        db(), [&] { return tlvWriteRecord(db().TableId(TableSource), full, row.data(), db().file) == 0; }));
    // Only ShortTitleSize - 1 of the 'S' bytes show, so the formatter reads at most one byte less
    // than the field holds.
    EXPECT_EQ(Citation(db(), AddExcerpt(db(), full, "1")), std::string(source_row::ShortTitleSize - 1, 'S') + " 1");
}

// Of the four references, only the text-only source with an empty page is dropped. The census
// entry with an empty page keeps its trailing blank, and the text-only source with a page gives a
// blank followed by "f. 2". Entries are joined with ", ".
TEST_F(Excerpts, CitationsAreJoinedLeavingOutThoseThatNameNothing)
{
    const std::int32_t kb = AddSource(db(), "Kirkebok for Oslo", "KB");
    const std::int32_t census = AddSource(db(), "Census 1900", "");
    const std::int32_t textOnly = AddSource(db(), "", "");
    RecordList<ExcerptRef> list;
    for (const auto& [source, page] : {std::pair{kb, "p. 12"}, std::pair{textOnly, ""}, std::pair{census, ""},
                                       std::pair{textOnly, "f. 2"}}) {
        auto ref = std::make_unique<ExcerptRef>(db());
        ref->row.excerptId = AddExcerpt(db(), source, page);
        // The reference reads its excerpt row (and the citation data FormatCitations uses) only on
        // this call; setting excerptId alone reads nothing.
        ref->LoadExcerpt();
        list.Append(std::move(ref));
    }
    char out[128];
    EXPECT_STREQ(FormatCitations(list, out, sizeof out), "KB p. 12, Census 1900 ,  f. 2");
    // A limit of 12 leaves 11 characters plus the terminator, so the join is cut in the middle of
    // the second citation.
    EXPECT_STREQ(FormatCitations(list, out, 12), "KB p. 12, C");
}

TEST_F(Excerpts, SaveWritesTheRowAndBothChains)
{
    const std::int32_t source = AddSource(db(), "Title", "T");
    ExcerptRecord excerpt(db());
    excerpt.row.sourceId = source;
    excerpt.row.quality = ExcerptQualityGood;
    // The 40-character page is stored as 31 characters, as the raw row read below shows.
    excerpt.SetPage(std::string(40, 'x').c_str());
    excerpt.EnsureText().SetText("quoted text");
    excerpt.EnsureNote().SetText("a note");
    ASSERT_TRUE(excerpt.Save());
    // Reopening makes the byte checks below read what reached the file.
    Reopen();

    // The 45-byte row is packed: the page field takes bytes 0 to 31 with its terminator, quality
    // is byte 32, and the source, text and note ids are 4 bytes each at 33, 37 and 41.
    const std::vector<unsigned char> bytes = RawRow(db(), TableExcerpt, excerpt.Id(), 45);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), std::string(31, 'x'));
    EXPECT_EQ(bytes[32], ExcerptQualityGood);
    std::int32_t sourceId, textId, noteId;
    std::memcpy(&sourceId, &bytes[33], 4);
    std::memcpy(&textId, &bytes[37], 4);
    std::memcpy(&noteId, &bytes[41], 4);
    EXPECT_EQ(sourceId, source);

    // A read transaction is held for the raw NoteRow read and the NoteText load.
    EngineTransaction transaction(db().file, TLV_READ);
    NoteRow row;
    // The text chain's first row records the excerpt as its owner, with owner type OwnerExcerpt.
    ASSERT_EQ(row.Read(textId, db()), 0);
    EXPECT_EQ(row.row.ownerId, excerpt.Id());
    EXPECT_EQ(row.row.ownerType, OwnerExcerpt);
    NoteText note(noteId, db());
    EXPECT_STREQ(note.Text(), "a note");
}

TEST_F(Excerpts, QualityOutsideTheListIsUnknown)
{
    ExcerptRecord excerpt(db());
    // Only 1 to 4 have names. Zero and every value above 4, up to the byte maximum of 255, read as
    // "unknown".
    const std::pair<int, const char*> cases[] = {{0, "unknown"},   {1, "poor"},    {2, "questionable"}, {3, "good"},
                                                 {4, "very good"}, {5, "unknown"}, {255, "unknown"}};
    for (const auto& [quality, text] : cases) {
        excerpt.row.quality = static_cast<std::uint8_t>(quality);
        EXPECT_STREQ(excerpt.GetQualityText(), text) << quality;
    }
}

// An owner's list of three references to three excerpts, saved under (ownerId, kind).
class OwnerRefs : public AssertionTest {
protected:
    // Creates three excerpts with pages p1 to p3 of one source and one reference to each, in that
    // order. It then saves them so every entry in list has a stored id before a test starts.
    void SetUp() override
    {
        const std::int32_t source = AddSource(db(), "Title", "S");
        for (const char* page : {"p1", "p2", "p3"})
            excerpts.push_back(AddExcerpt(db(), source, page));
        for (std::int32_t excerpt : excerpts) {
            auto ref = std::make_unique<ExcerptRef>(db());
            ref->row.excerptId = excerpt;
            list.Append(std::move(ref));
        }
        ASSERT_TRUE(SaveList());
    }
    // Every save and load in this fixture uses owner id 42. Only the owner kind varies.
    bool SaveList(std::uint8_t kind = OwnerEvent)
    {
        return RunWriteTransaction(db(), [&] { return SaveOwnerExcerptRefs(list, 42, kind); });
    }
    // Loads the references stored for owner 42 and the given kind. It returns each one's excerpt
    // page, with "?" standing in for a missing excerpt so that the comparison still fails
    // readably.
    std::vector<std::string> LoadedPages(std::uint8_t kind = OwnerEvent)
    {
        RecordList<ExcerptRef> loaded;
        LoadOwnerExcerptRefs(loaded, 42, kind, db());
        std::vector<std::string> pages;
        for (std::size_t i = 0; i < loaded.Count(); ++i) {
            EXPECT_NE(loaded[i].Excerpt(), nullptr);
            pages.push_back(loaded[i].Excerpt() ? loaded[i].Excerpt()->row.page : "?");
        }
        return pages;
    }

    std::vector<std::int32_t> excerpts;
    RecordList<ExcerptRef> list;
};

TEST_F(OwnerRefs, MarkedMiddleReferenceIsDeletedAndTheOthersKeepTheirOrder)
{
    // Taken before the save because the save resets the deleted entry's id to 0.
    const std::int32_t middle = list[1].Id();
    list.SetMark(1, 1);
    ASSERT_TRUE(SaveList());
    EXPECT_FALSE(RowExists(db(), TableExcerptRef, middle));
    EXPECT_EQ(list[1].Id(), 0) << "a deleted entry forgets its id";
    EXPECT_EQ(list.Count(), 3u);
    // Orders stay 1 and 3 rather than closing the gap. The unary plus makes a mismatch print as a
    // number.
    EXPECT_EQ(+list[0].row.order, 1);
    EXPECT_EQ(+list[2].row.order, 3);
    EXPECT_EQ(LoadedPages(), (std::vector<std::string>{"p1", "p3"}));
}

// After deleting the marked entry, the freed id is handed to a new reference of another owner (7,
// OwnerPerson). The next save of the list must leave that row alone, which holds because the
// deleted entry's id is now 0.
TEST_F(OwnerRefs, LaterSavesDoNotDeleteARowThatReusedAFreedId)
{
    const std::int32_t middle = list[1].Id();
    list.SetMark(1, 1);
    ASSERT_TRUE(SaveList());
    // Someone else's new reference takes the freed id.
    std::int32_t other = 0;
    ASSERT_TRUE(
        RunWriteTransaction(db(), [&] { return (other = CreateExcerptRef(excerpts[0], 7, OwnerPerson, db())) != 0; }));
    EXPECT_EQ(other, middle);
    ASSERT_TRUE(SaveList());
    EXPECT_TRUE(RowExists(db(), TableExcerptRef, other));
}

TEST_F(OwnerRefs, AMarkedEntryNeverStoredIsNeitherWrittenNorDeleted)
{
    auto ref = std::make_unique<ExcerptRef>(db());
    ref->row.excerptId = excerpts[2];
    // Append returns the new entry's index, which SetMark uses. This entry has id 0, so the save
    // has nothing to delete or write for it.
    list.SetMark(list.Append(std::move(ref)), 1);
    const int before = CountRows(db(), TableExcerptRef);
    ASSERT_TRUE(SaveList());
    EXPECT_EQ(CountRows(db(), TableExcerptRef), before);
    EXPECT_EQ(list[3].Id(), 0);
}

TEST_F(OwnerRefs, ReferencesOfAnotherOwnerKindAreNotLoaded)
{
    // The same owner id under OwnerPerson finds nothing, because the references were saved under
    // OwnerEvent.
    EXPECT_EQ(LoadedPages(OwnerPerson), std::vector<std::string>{});
    EXPECT_EQ(LoadedPages(OwnerEvent), (std::vector<std::string>{"p1", "p2", "p3"}));
}

TEST_F(OwnerRefs, DeletingAnExcerptRemovesItsReferencesOfEveryOwner)
{
    // A second reference to the first excerpt under another owner (9, OwnerPerson), so two owners
    // use it.
    std::int32_t personRef = 0;
    ASSERT_TRUE(RunWriteTransaction(
        db(), [&] { return (personRef = CreateExcerptRef(excerpts[0], 9, OwnerPerson, db())) != 0; }));
    ExcerptRecord excerpt(db());
    excerpt.ReadAndLoad(excerpts[0]);
    EXPECT_EQ(excerpt.Usage().Count(), 2u);
    // Taken before Delete because the record's own row values are not checked afterwards.
    const std::int32_t textId = excerpt.row.textId;
    ASSERT_TRUE(RunWriteTransaction(db(), [&] { return excerpt.Delete(); }));
    EXPECT_FALSE(RowExists(db(), TableExcerptRef, personRef));
    // Both references to the deleted excerpt are gone whatever their owner, along with the excerpt
    // row and its text chain. The reference to the second excerpt stays.
    EXPECT_FALSE(RowExists(db(), TableExcerptRef, list[0].Id()));
    EXPECT_FALSE(RowExists(db(), TableExcerpt, excerpts[0]));
    EXPECT_FALSE(RowExists(db(), TableNote, textId));
    EXPECT_TRUE(RowExists(db(), TableExcerptRef, list[1].Id()));
}

TEST_F(OwnerRefs, ReferenceSaveKeepsEditsMadeToTheExcerptElsewhere)
{
    RecordList<ExcerptRef> loaded;
    LoadOwnerExcerptRefs(loaded, 42, OwnerEvent, db());
    ASSERT_EQ(loaded.Count(), 3u);
    // The excerpt dialog of the source changes the first excerpt meanwhile.
    ExcerptRecord elsewhere(excerpts[0], db());
    elsewhere.SetPage("p1 revised");
    ASSERT_TRUE(elsewhere.Save());
    // Saving the references does not write the stale loaded copy over the page changed elsewhere.
    ASSERT_TRUE(RunWriteTransaction(db(), [&] { return SaveOwnerExcerptRefs(loaded, 42, OwnerEvent); }));
    EXPECT_STREQ(ExcerptRecord(excerpts[0], db()).row.page, "p1 revised");
    // An edit through the reference is written.
    loaded[1].EditExcerpt()->SetPage("p2 via ref");
    ASSERT_TRUE(RunWriteTransaction(db(), [&] { return SaveOwnerExcerptRefs(loaded, 42, OwnerEvent); }));
    EXPECT_STREQ(ExcerptRecord(excerpts[1], db()).row.page, "p2 via ref");
}

TEST_F(Excerpts, ReferenceWithoutExcerptLoadsAnEmptyExcerpt)
{
    std::int32_t id = 0;
    // The reference is created with excerpt id 0, owner 1 and OwnerInfo.
    ASSERT_TRUE(RunWriteTransaction(db(), [&] { return (id = CreateExcerptRef(0, 1, OwnerInfo, db())) != 0; }));
    ExcerptRef ref(db());
    ref.ReadAndLoad(id);
    EXPECT_EQ(ref.Id(), id);
    EXPECT_EQ(+ref.row.order, 0);
    // Loading gives an empty excerpt object with id 0 rather than a null pointer.
    ASSERT_NE(ref.Excerpt(), nullptr);
    EXPECT_EQ(ref.Excerpt()->Id(), 0);
    ExcerptRef missing(db());
    // Reading an id with no row returns nonzero and leaves the reference without an id.
    EXPECT_NE(missing.Read(id + 100), 0);
    EXPECT_EQ(missing.Id(), 0);
}

TEST_F(Excerpts, AFailedSaveLeavesNothingBehind)
{
    // Save runs here without an outer transaction. Afterwards neither the note rows nor the
    // excerpt row it wrote first are left.
    const std::int32_t source = AddSource(db(), "Title", "T");
    const int notesBefore = CountRows(db(), TableNote);
    ExcerptRecord excerpt(db());
    excerpt.row.sourceId = source;
    excerpt.EnsureText().SetText("a text");
    // The excerpt has its new id when its text is written to a table the file lacks.
    const std::int32_t noteTable = db().tableIds[TableNote];
    db().tableIds[TableNote] = 0x7FFF;
    EXPECT_FALSE(excerpt.Save());
    // The real table id is restored before counting, so CountRows reads the actual note table.
    db().tableIds[TableNote] = noteTable;
    EXPECT_EQ(CountRows(db(), TableNote), notesBefore);
    EXPECT_EQ(CountRows(db(), TableExcerpt), 0);
}

// The sources of citations, gathered in short-title order.
class ExcerptSources : public AssertionTest {
protected:
    // Writes a zeroed source row holding only a short title. Copying at most ShortTitleSize - 1
    // characters keeps a zero terminator from the initialisation. It needs the transaction the
    // test holds.
    std::int32_t AddSource(const char* shortTitle)
    {
        std::uint8_t row[source_row::Size] = {};
        std::strncpy(reinterpret_cast<char*>(row + source_row::ShortTitleOffset), shortTitle,
                     source_row::ShortTitleSize - 1);
        const std::int32_t id = tlvNewID(db().TableId(TableSource), db().file);
        EXPECT_EQ(tlvWriteRecord(db().TableId(TableSource), id, row, db().file), 0);
        return id;
    }
    // Writes a zeroed excerpt row naming only its source, inside the test's transaction.
    std::int32_t AddExcerpt(std::int32_t sourceId)
    {
        ExcerptRow row{};
        row.sourceId = sourceId;
        const std::int32_t id = tlvNewID(db().TableId(TableExcerpt), db().file);
        EXPECT_EQ(tlvWriteRecord(db().TableId(TableExcerpt), id, &row, db().file), 0);
        return id;
    }
    // Each entry as "short title=source id", in the tree's order.
    static std::vector<std::string> Entries(TempTree& tree)
    {
        std::vector<std::string> entries;
        // Walks the tree from First through Next until 0. The size bound ends the loop after at
        // most Count() + 1 entries even if the chain does not end.
        for (std::uint32_t n = tree.First(); n != 0 && entries.size() <= tree.Count(); n = tree.Next(n))
            entries.push_back(std::string(tree.GetKey(n)) + "=" + std::to_string(tree.GetValue1(n)));
        return entries;
    }
};

TEST_F(ExcerptSources, InsertsTheSourceOfEachCitation)
{
    // The transaction lives for the whole test because the helpers write with the raw tlv calls.
    auto transaction = test_support::Transaction(db());
    const std::int32_t census = AddSource("Census 1900");
    const std::int32_t church = AddSource("Church book");
    const std::int32_t a = AddExcerpt(church);
    const std::int32_t b = AddExcerpt(census);
    TempTree tree;
    InsertExcerptSource(tree, db(), a);
    InsertExcerptSource(tree, db(), b);
    InsertExcerptSource(tree, db(), a); // a second citation inserts again
    const std::string censusEntry = "Census 1900=" + std::to_string(census);
    const std::string churchEntry = "Church book=" + std::to_string(church);
    // Entries are ordered by short title, so the census entry comes first though inserted second.
    // The repeated citation gives a second identical entry.
    EXPECT_EQ(Entries(tree), (std::vector<std::string>{censusEntry, churchEntry, churchEntry}));
}

TEST_F(ExcerptSources, SkipsAnExcerptOrSourceThatCannotBeRead)
{
    auto transaction = test_support::Transaction(db());
    const std::int32_t source = AddSource("Gone");
    const std::int32_t orphan = AddExcerpt(source);
    // Deleting the source leaves an excerpt whose source cannot be read.
    ASSERT_EQ(tlvDeleteRecord(db().TableId(TableSource), source, db().file), 0);
    const std::int32_t noSource = AddExcerpt(0);
    TempTree tree;
    InsertExcerptSource(tree, db(), orphan);
    InsertExcerptSource(tree, db(), noSource);
    // Excerpt 999 was never written.
    InsertExcerptSource(tree, db(), 999);
    EXPECT_EQ(tree.Count(), 0u);
    // An empty tree has First() equal to 0.
    EXPECT_EQ(tree.First(), 0u);
}

} // namespace
