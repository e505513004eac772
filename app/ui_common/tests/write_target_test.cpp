// The one question before a command writes a file the user named: a kept file is refused with one message and
// no question, a file that is there is replaced only after Yes, which serves one write, and a holder's own
// file is neither refused nor asked about. A file that another program holds open is refused with a text that
// says so.
#include "ui_common/write_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/replacing_file.h"
#include "tests/support/file_contents.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scoped_language.h"
#include "tests/support/test_folder.h"

namespace {

using test_support::AnsweredBoxes;
using test_support::Made;
using test_support::ReadWholeFile;

constexpr const char* Texts = "REFUSED=Not over %s\n"
                              "FILE_REPLACE=Replace %s?\n"
                              "FILE_INUSE=Open elsewhere: %s\n";

class WriteTargetTest : public ::testing::Test {
protected:
    test_support::ScopedLanguage language_ {Texts};
    test_support::TestFolder folder_ {"vestrada_write_target_"};
    const WriteTargetTexts texts_ {"REFUSED", "FILE_REPLACE", "Caption", MB_ICONWARNING, "Question"};
};

TEST_F(WriteTargetTest, EachTargetGetsOneAnswer)
{
    const std::string database = Made(folder_ / "family.vdb", "the database");
    const std::string letter = Made(folder_ / "letter.txt", "the user's letter");
    const std::string fresh = (folder_ / "new.txt").string();
    const std::string own = Made(folder_ / "own.vtl", "the timeline");
    const platform::KeptFile open(database);
    const platform::KeptFile holder(own);
    // A database that another copy of the program holds, and another name of it (a hard link).
    const std::string elsewhere = Made(folder_ / "elsewhere.vdb", "another copy's database");
    const std::string hard = (folder_ / "hard.vdb").string();
    std::filesystem::create_hard_link(elsewhere, hard);
    held_elsewhere::LockHeldElsewhere other(elsewhere);
    ASSERT_TRUE(other.Holds());
    const struct {
        const char* what;
        std::string path;
        int answer;
        bool holding;
        bool may;
        std::string box; // "" for none
        UINT type;
    } cases[] = {
        {"the open database", database, IDYES, false, false, "Not over " + database, MB_OK | MB_ICONWARNING},
        {"the open database, to its holder's writer too", database, IDYES, true, false, "Not over " + database,
         MB_OK | MB_ICONWARNING},
        {"a file that is there, No", letter, IDNO, false, false, "Replace " + letter + "?",
         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
        {"a file that is there, Yes", letter, IDYES, false, true, "Replace " + letter + "?",
         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
        {"no file there", fresh, IDNO, false, true, "", 0},
        {"a database another program holds", elsewhere, IDYES, false, false, "Open elsewhere: " + elsewhere,
         MB_OK | MB_ICONWARNING},
        {"its other name", hard, IDYES, false, false, "Open elsewhere: " + hard, MB_OK | MB_ICONWARNING},
        {"its journal's name beside that", hard + "-journal", IDYES, false, false,
         "Open elsewhere: " + hard + "-journal", MB_OK | MB_ICONWARNING},
        {"the holder's own file", own, IDNO, true, true, "", 0},
    };
    for (const auto& c : cases) {
        platform::ReplaceConsent consent;
        AnsweredBoxes boxes(c.answer);
        EXPECT_EQ(MayWriteFile(nullptr, c.path, texts_, consent, c.holding ? &holder : nullptr), c.may) << c.what;
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.boxes.empty()) << c.what;
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
            EXPECT_EQ(boxes.boxes[0].text, c.box) << c.what;
            EXPECT_EQ(boxes.boxes[0].type, c.type) << c.what;
            EXPECT_EQ(boxes.boxes[0].caption, c.type == MB_OK + MB_ICONWARNING ? "Caption" : "Question") << c.what;
        }
        // Only a Yes lets a write replace the file that is there, and only the command's.
        EXPECT_EQ(consent.Covers(c.path), c.may && c.box != "") << c.what;
    }
    EXPECT_FALSE(platform::ReplaceConsented(letter)) << "the Yes went with its command";
    EXPECT_EQ(ReadWholeFile(database), "the database");
    EXPECT_EQ(ReadWholeFile(letter), "the user's letter");
    EXPECT_EQ(ReadWholeFile(elsewhere), "another copy's database");
}

// The other process of EachTargetGetsOneAnswer: this test program started again.
TEST(LockHolder, HoldsTheLockWhenStartedAsOne)
{
    held_elsewhere::HoldAsChild(held_elsewhere::TakeLock);
}

// The Yes serves the one write it was given for, in the command that asked: the file is replaced, and a second
// write over it is refused until the user is asked again; a command asks once for a file, and again once it
// turned to another.
TEST_F(WriteTargetTest, AYesServesOneWrite)
{
    const std::string letter = Made(folder_ / "letter.txt", "the user's letter");
    const std::string other = Made(folder_ / "other.txt", "the user's other letter");
    platform::ReplaceConsent consent;
    {
        AnsweredBoxes boxes(IDYES);
        ASSERT_TRUE(MayWriteFile(nullptr, letter, texts_, consent));
        ASSERT_TRUE(MayWriteFile(nullptr, letter, texts_, consent));
        EXPECT_EQ(boxes.boxes.size(), 1u) << "asked once";
        ASSERT_TRUE(MayWriteFile(nullptr, other, texts_, consent));
        EXPECT_FALSE(consent.Covers(letter)) << "the command turned to another file";
        ASSERT_TRUE(MayWriteFile(nullptr, letter, texts_, consent));
        EXPECT_EQ(boxes.boxes.size(), 3u);
        EXPECT_FALSE(consent.Covers(other));
    }
    ASSERT_TRUE(platform::ReplaceFileContent(letter, "first", 5));
    EXPECT_EQ(ReadWholeFile(letter), "first");
    platform::WriteRefusal refusal = platform::WriteRefusal::None;
    EXPECT_FALSE(platform::ReplaceFileContent(letter, "second", 6, nullptr, &refusal));
    EXPECT_EQ(refusal, platform::WriteRefusal::NotConfirmed);
    EXPECT_EQ(ReadWholeFile(letter), "first");

    // Several files at once: one question, one Yes for all of them.
    const std::string a = Made(folder_ / "a.gif", "a"), b = Made(folder_ / "b.gif", "b");
    {
        AnsweredBoxes boxes(IDNO);
        EXPECT_FALSE(MayReplaceFiles(nullptr, {a, b}, "Replace both?", "Pictures", consent));
        EXPECT_EQ(boxes.boxes.size(), 1u);
    }
    EXPECT_FALSE(consent.Covers(a) || consent.Covers(b));
    {
        AnsweredBoxes boxes(IDYES);
        EXPECT_TRUE(MayReplaceFiles(nullptr, {a, b}, "Replace both?", "Pictures", consent));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, "Pictures");
    }
    EXPECT_TRUE(consent.Covers(a) && consent.Covers(b));
    consent = platform::ReplaceConsent();
    EXPECT_FALSE(platform::ReplaceConsented(a) || platform::ReplaceConsented(b));
}

} // namespace
