// Information notes against a real database file.
#include "persons/info_assertion.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/note_text.h"
#include "records/excerpt_ref.h"
#include "persons/tests/assertion_test_support.h"
#include "core/write_transaction.h"
#include "settings/settings.h"

namespace {

using namespace assertion_test;

class Infos : public AssertionTest {
protected:
    // Stores an information note with a text, a note, a link to a new person and one excerpt
    // reference citing "L no. 4". It saves everything in one write transaction and returns the new
    // id.
    std::int32_t StoreInfo(const char* text, const char* note)
    {
        InfoAssertion info(db());
        // Called before Text() and Note() are dereferenced below on the new record.
        info.LoadLinked();
        info.Text()->SetText(text);
        info.Note()->SetText(note);
        info.Links().Append(NewLink(db(), AssertionInfo, AddPerson(db(), 1, "Bo", "Ek")));
        auto ref = std::make_unique<ExcerptRef>(db());
        ref->row.excerptId = AddExcerpt(db(), AddSource(db(), "Letters", "L"), "no. 4");
        info.ExcerptRefs().Append(std::move(ref));
        EXPECT_TRUE(RunWriteTransaction(db(), [&] { return info.Save(); }));
        return info.Id();
    }
};

TEST_F(Infos, TextAndNoteAreSeparateChains)
{
    const std::int32_t id = StoreInfo("emigrated to America", "per his letters");
    Reopen();
    // The 9-byte row holds the text chain id at bytes 1 to 4 and the note chain id at bytes 5 to
    // 8.
    const std::vector<unsigned char> bytes = RawRow(db(), TableInfo, id, 9);
    std::int32_t textId, noteId;
    std::memcpy(&textId, &bytes[1], 4);
    std::memcpy(&noteId, &bytes[5], 4);
    EXPECT_NE(textId, noteId);
    InfoAssertion info(db());
    info.ReadAndLoad(id);
    EXPECT_STREQ(info.Text()->Text(), "emigrated to America");
    EXPECT_STREQ(info.Note()->Text(), "per his letters");

    // {V} gives the text with a capital first letter. The [o? ...] group appears because the note
    // has a citation, which is short title plus page.
    std::strcpy(CurrentSettings.report.InfoFormatting, "{V}[o? ({o})].");
    char out[128];
    NameRecord name(db());
    EXPECT_STREQ(info.FormatSentence(out, sizeof out, info.Links()[0], name, 1, false, ScreenDatePicture()),
                 "Emigrated to America (L no. 4).");

    // A note shown by a group but substituted only when notes are included: without it the group shows no
    // label without its value.
    CurrentSettings.report.IncludeNotes = 0;
    std::strcpy(CurrentSettings.report.InfoFormatting, "[n?note:{n}]");
    // With notes left out, the whole group disappears, label included.
    EXPECT_STREQ(info.FormatSentence(out, sizeof out, info.Links()[0], name, 1, false, ScreenDatePicture()), "");
    CurrentSettings.report.IncludeSources = 0;
    EXPECT_EQ(info.HasField('o', info.Links()[0]), 0);
    // For every byte value, HasField answers only 0 or 1.
    for (int letter = 0; letter < 256; ++letter) {
        const int has = info.HasField(static_cast<char>(letter), info.Links()[0]);
        EXPECT_TRUE(has == 0 || has == 1) << letter;
    }
}

TEST_F(Infos, EmptiedTextIsDeletedAndHasNoValue)
{
    InfoAssertion info(db());
    info.ReadAndLoad(StoreInfo("text", "note"));
    const std::int32_t textId = info.row.textId;
    info.Text()->SetText("");
    ASSERT_TRUE(RunWriteTransaction(db(), [&] { return info.Save(); }));
    // Emptying the text deletes its chain row and clears the id in the row.
    EXPECT_EQ(+info.row.textId, 0);
    EXPECT_FALSE(RowExists(db(), TableNote, textId));
    EXPECT_EQ(info.HasField('v', info.Links()[0]), 0);
}

TEST_F(Infos, DeleteRemovesBothChainsKeepsExcerpts)
{
    InfoAssertion info(StoreInfo("text", "note"), db());
    ASSERT_TRUE(RunWriteTransaction(db(), [&] { return info.Delete(); }));
    // The note's text and note chains, its references and its person link all go, but the cited
    // excerpt stays.
    for (TableNumber table : {TableInfo, TableNote, TableExcerptRef, TableAssertionLink})
        EXPECT_EQ(CountRows(db(), table), 0) << EngineTableName(table);
    EXPECT_EQ(CountRows(db(), TableExcerpt), 1);
}

} // namespace
