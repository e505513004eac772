// The translation tool's document: language files read line by line, the three columns filled by key, the
// searches, and the translation written in the reference file's order, with the master language file as a
// reference of real size.
#include "langtool/translation_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/file_lock.h"
#include "platform/kept_files.h"
#include "tests/support/source_tree.h"
#include "tests/support/file_contents.h"
#include "tests/support/test_folder.h"
#include "tests/support/file_contents.h"

namespace {

// An owned copy of a LanguageFileLine's comment flag, key and text, so expected lines can be
// written as literals and compared with the defaulted ==; the equals flag is left out, so "K" and
// "K=" compare alike.
struct Line {
    bool comment;
    std::string key, text;
    bool operator==(const Line&) const = default;
};

// Copies each line out of the views that ReadLanguageFileLines returns, which point into `bytes`,
// so the result stays valid after those bytes are gone.
std::vector<Line> LinesOf(std::string_view bytes)
{
    std::vector<Line> lines;
    for (const LanguageFileLine& line : ReadLanguageFileLines(bytes))
        lines.push_back({line.comment, std::string(line.key), std::string(line.text)});
    return lines;
}

std::string ReadAll(const std::filesystem::path& path)
{
    // Reads through the test support instead of the code under test, so a check of what a write
    // left does not depend on ReadLanguageFile.
    return test_support::ReadWholeFile(path.string());
}

TEST(LanguageFileLines, AreCutAtLineEndsAndTheFirstEqualsSign)
{
    // The fourth case shows that a lone LF or CR ends a line just as CR LF does, and that trailing
    // runs of them give no line. The fifth keeps an empty key and an empty text. The last shows
    // that only a '#' in the first column makes a comment.
    const struct {
        std::string bytes;
        std::vector<Line> lines;
    } cases[] = {
        {"A=Hello\r\n#c\r\n\r\nB=x=y\r\n", {{false, "A", "Hello"}, {true, "#c", ""}, {false, "B", "x=y"}}},
        {"K=last line without its end", {{false, "K", "last line without its end"}}},
        {"NOEQUALS\r\nX=1\r\n", {{false, "NOEQUALS", ""}, {false, "X", "1"}}},
        {"a=1\nb=2\rc=3\n\n\r\r", {{false, "a", "1"}, {false, "b", "2"}, {false, "c", "3"}}},
        {"=text\r\n#\r\nE=\r\n", {{false, "", "text"}, {true, "#", ""}, {false, "E", ""}}},
        {"\r\n\r\n\n", {}},
        {"", {}},
        {" #not a comment=x", {{false, " #not a comment", "x"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinesOf(c.bytes), c.lines) << c.bytes;
}

TEST(LanguageFileLines, AFileOfAnotherKindIsToldFromOneWithoutEntries)
{
    // The explicit lengths keep the zero bytes a C string would stop at. The last case is refused
    // although A=1 alone would answer Entries, which shows the binary check comes before the scan
    // for entries.
    const struct {
        const char* what;
        std::string bytes;
        LanguageFileKind kind;
    } cases[] = {
        {"entries", "# c\r\nA=1\r\n", LanguageFileKind::Entries},
        {"an entry among other lines", "text\r\nA=1\r\n", LanguageFileKind::Entries},
        {"an empty file", "", LanguageFileKind::NoEntries},
        {"blank lines", "\r\n\r\n\n", LanguageFileKind::NoEntries},
        {"comments alone", "# one\r\n# two", LanguageFileKind::NoEntries},
        {"prose without an equals sign", "Dear John,\r\nthe weather is fine.\r\n", LanguageFileKind::NotALanguageFile},
        {"a picture", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), LanguageFileKind::NotALanguageFile},
        {"UTF-16", std::string("A\0=\0001\0\r\0\n\0", 10), LanguageFileKind::NotALanguageFile},
        {"entries and a zero byte", std::string("A=1\r\nB=\0\r\n", 10), LanguageFileKind::NotALanguageFile},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckLanguageFile(c.bytes), c.kind) << c.what;
}

TEST(LanguageKeys, AreComparedWithoutRegardToCase)
{
    // BUTTON does not start with BUTTON_OK because the start is longer than the key. The two
    // non-ASCII cases depend on Folded's Windows-1252 table, not on the C library's locale. Two
    // empty keys are both equal and a prefix.
    const struct {
        std::string a, b;
        bool equal, startsWith;
    } cases[] = {
        {"BUTTON_OK", "button_ok", true, true},
        {"BUTTON_OK", "Button", false, true},
        {"BUTTON", "BUTTON_OK", false, false},
        {"\xC9T\xC9", "\xE9t\xE9", true, true}, // accented capitals of Windows-1252
        {"\x8A", "\x9A", true, true},
        {"A_B", "A-B", false, false},
        {"", "", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeysEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(KeyStartsWith(c.a, c.b), c.startsWith) << c.a << " / " << c.b;
    }
}

// The pointer to member picks which of a row's strings to collect, row by row in order.
std::vector<std::string> Column(const TranslationDocument& document, std::string TranslationRow::*column)
{
    std::vector<std::string> texts;
    for (int row = 0; row < document.RowCount(); ++row)
        texts.push_back(document.Row(row).*column);
    return texts;
}

TEST(TranslationDocument, AReferenceAndATranslationOfOtherKeys)
{
    TranslationDocument document;
    document.LoadReference("A=Hello\r\n#c\r\n\r\nB=x=y\r\n");
    // The blank line gives no row, so there are three rows. The comment row's key is its whole
    // line, and B's reference keeps the second '=' because only the first one divides the line.
    ASSERT_EQ(document.RowCount(), 3);
    EXPECT_EQ(Column(document, &TranslationRow::key), (std::vector<std::string> {"A", "#c", "B"}));
    EXPECT_TRUE(document.Row(1).comment);
    EXPECT_EQ(document.Row(2).reference, "x=y");
    // "b" is B's; "Z" is a key the reference lacks, to be reported as removed.
    EXPECT_EQ(document.LoadTranslation("b=Bee\r\nZ=zz\r\n"), 1);
    // A has no translation and is written as "A=", while the comment is written as it stands.
    EXPECT_EQ(document.TranslationFileText(), "A=\r\n#c\r\nB=Bee\r\n");
}

TEST(TranslationDocument, ColumnsAreFilledByKeyAndEmptiedBeforeEachLoad)
{
    TranslationDocument document;
    document.LoadReference("A=one\r\nB=two\r\n#note\r\nC=three\r\nA=again\r\n");
    // A comment of the translation is not read; a key twice gives its last text; the first row of a key that
    // the reference has twice takes it.
    EXPECT_EQ(document.LoadTranslation("#note=x\r\na=eins\r\nC=drei\r\nc=DREI\r\n"), 0);
    EXPECT_EQ(Column(document, &TranslationRow::translation), (std::vector<std::string> {"eins", "", "", "DREI", ""}));
    // Each load empties the column first, so eins and DREI are gone and only zwei remains.
    EXPECT_EQ(document.LoadTranslation("B=zwei\r\n"), 0);
    EXPECT_EQ(Column(document, &TranslationRow::translation), (std::vector<std::string> {"", "zwei", "", "", ""}));
    // Q is not in the reference. LoadPrevious ignores it without counting it, unlike
    // LoadTranslation.
    document.LoadPrevious("B=two\r\nC=3\r\nQ=gone\r\n");
    EXPECT_EQ(Column(document, &TranslationRow::previous), (std::vector<std::string> {"", "two", "", "3", ""}));
    document.LoadPrevious("A=1\r\n");
    EXPECT_EQ(Column(document, &TranslationRow::previous), (std::vector<std::string> {"1", "", "", "", ""}));
    document.ClearPrevious();
    document.ClearTranslation();
    EXPECT_EQ(Column(document, &TranslationRow::previous), std::vector<std::string>(5));
    EXPECT_EQ(Column(document, &TranslationRow::translation), std::vector<std::string>(5));
    // A new reference replaces the rows and the key map together, so a key of the old file no
    // longer finds any row.
    document.LoadReference("X=1\r\n");
    EXPECT_EQ(document.RowCount(), 1);
    EXPECT_EQ(document.RowOfKey("A"), TranslationDocument::None);
}

TEST(TranslationDocument, LongKeysAndTextsAreCutAtTheColumnsSize)
{
    const std::string key70(70, 'K');
    const std::string key600 = std::string(600, 'L');
    TranslationDocument document;
    document.LoadReference(key70 + "=seventy\r\n" + key600 + "=" + std::string(700, 't') + "\r\n");
    // Row 1's key and reference both stop at TranslationColumnLimit, 511 characters, although the
    // line held 600 and 700.
    EXPECT_EQ(document.Row(1).key.size(), TranslationColumnLimit);
    EXPECT_EQ(document.Row(1).reference.size(), TranslationColumnLimit);
    // Keys longer than 63 characters are found as they are; longer than the column, by what the column holds.
    EXPECT_EQ(document.LoadTranslation(key70 + "=siebzig\r\n" + std::string(520, 'l') + "=lang\r\n"), 0);
    // The 520 lower-case l's are cut to 511 before the lookup and then fold to the 511 stored L's,
    // so row 1 is found although neither the length nor the case match.
    EXPECT_EQ(document.Row(0).translation, "siebzig");
    EXPECT_EQ(document.Row(1).translation, "lang");
}

TEST(TranslationDocument, ATypedTranslationIsOneLineOfAtMost510Characters)
{
    TranslationDocument document;
    document.LoadReference("A=a\r\n#c\r\n");
    document.SetTranslation(0, std::string(512, 'x'));
    // 512 characters are cut to TranslatedTextLimit, 510.
    EXPECT_EQ(document.Row(0).translation, std::string(510, 'x'));
    document.SetTranslation(0, "first\r\nsecond\nthird");
    // Both characters of the CR LF become spaces, which gives two, while the lone LF gives one.
    EXPECT_EQ(document.Row(0).translation, "first  second third");
    EXPECT_EQ(document.TranslationFileText(), "A=first  second third\r\n#c\r\n");
    // Row 1 is a comment and row 5 does not exist, so both calls change nothing and report
    // nothing.
    document.SetTranslation(1, "not for comments");
    document.SetTranslation(5, "no such row");
    EXPECT_EQ(document.Row(1).translation, "");
}

TEST(TranslationDocument, FindMissingLooksAfterTheSelectedRow)
{
    TranslationDocument document;
    document.LoadReference("#head\r\nA=a\r\nB=b\r\n#mid\r\nC=c\r\nD=d\r\n");
    document.LoadTranslation("B=bb\r\n");
    // The rows are 0 #head, 1 A, 2 B (translated), 3 #mid, 4 C and 5 D. After row 1 the search
    // passes B, which is translated, and the comment #mid, and finds C at row 4. None starts the
    // search at row 0, and nothing follows row 5.
    const struct {
        int selected, found;
    } cases[] = {{TranslationDocument::None, 1}, {0, 1}, {1, 4}, {2, 4}, {4, 5}, {5, TranslationDocument::None}};
    for (const auto& c : cases)
        EXPECT_EQ(document.FindMissing(c.selected), c.found) << "after " << c.selected;
}

TEST(TranslationDocument, FindChangedComparesThePreviousTextExactly)
{
    TranslationDocument document;
    document.LoadReference("A=one\r\nB=two\r\n#x\r\nC=three\r\nD=four\r\nE=five\r\n");
    document.LoadPrevious("A=one\r\nB=Two\r\nC=drei\r\nD=\r\n");
    // Rows: 0 A, 1 B, 2 #x, 3 C, 4 D, 5 E. A's previous text equals its reference; B differs only
    // by case and is found; C differs and is found; D's previous text is empty and E has none, so
    // neither counts and nothing is found after row 3.
    const struct {
        int selected, found;
    } cases[] = {{TranslationDocument::None, 1}, {1, 3}, {3, TranslationDocument::None}};
    for (const auto& c : cases)
        EXPECT_EQ(document.FindChanged(c.selected), c.found) << "after " << c.selected;
}

TEST(TranslationDocument, FindKeyMatchesTheFirstColumnWithoutWrapping)
{
    TranslationDocument document;
    document.LoadReference("#comment\r\nMENU_FILE=File\r\nMENU_EDIT=Edit\r\nBUTTON_OK=OK\r\nmenu=x\r\n");
    // Rows: 0 #comment, 1 MENU_FILE, 2 MENU_EDIT, 3 BUTTON_OK, 4 menu. An exact "MENU" skips the
    // longer keys and finds row 4. Starting from row 2 finds row 2 itself, because `from` is
    // included. "#comm" finds the comment row by its whole line.
    const struct {
        std::string text;
        bool startsWith;
        int from, found;
    } cases[] = {
        {"menu_edit", false, 0, 2},
        {"MENU", false, 0, 4},
        {"menu", true, 0, 1},
        {"Menu", true, 2, 2},
        {"MENU_FILE", false, 2, TranslationDocument::None}, // no wrap
        {"#comm", true, 0, 0},
        {"nothing", true, 0, TranslationDocument::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(document.FindKey(c.text, c.startsWith, c.from), c.found) << c.text << " from " << c.from;
}

TEST(TranslationDocument, TheMasterLanguageFileWithPartOfItTranslated)
{
    std::string master;
    ASSERT_TRUE(ReadLanguageFile(test_support::SourceFile("lang/English.lan"), master));
    TranslationDocument document;
    document.LoadReference(master);

    // Every line of the file is a row, in order.
    std::vector<std::string> keys;
    // Only entries are counted, so the assertion below makes sure the key map is exercised at a
    // real size, not merely that the file has many lines.
    int entries = 0;
    for (const LanguageFileLine& line : ReadLanguageFileLines(master)) {
        keys.emplace_back(line.key);
        entries += !line.comment;
    }
    ASSERT_GT(entries, 1000);
    EXPECT_EQ(Column(document, &TranslationRow::key), keys);
    const int buttonOk = document.RowOfKey("BUTTON_OK");
    ASSERT_NE(buttonOk, TranslationDocument::None);
    EXPECT_EQ(document.Row(buttonOk).reference, "OK");

    // Every third entry translated, its key written in lower case, in reverse order, with a comment and a key
    // that the master lacks.
    std::string translation = "# Deutsch\r\n";
    std::vector<int> untranslated;
    int entry = 0;
    // The rows are walked from the last, so the entries are written into the translation in
    // reverse order. Counting from zero, the last entry and every third one before it are
    // translated, and the others are recorded as untranslated.
    for (int row = document.RowCount() - 1; row >= 0; --row) {
        const TranslationRow& r = document.Row(row);
        if (r.comment)
            continue;
        if (entry++ % 3 == 0) {
            std::string lower = r.key;
            for (char& c : lower)
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            translation += lower + "=de:" + r.reference + "\r\n";
        } else {
            // Inserting at the front keeps `untranslated` in ascending row order although the walk
            // runs backward; the check below and the Find Missing walk both rely on that order.
            untranslated.insert(untranslated.begin(), row);
        }
    }
    translation += "NO_SUCH_KEY_IN_THE_MASTER=x\r\n";
    EXPECT_EQ(document.LoadTranslation(translation), 1);
    // `next` moves through the ascending untranslated rows as `row` passes them, so each row is
    // checked against the list in a single pass.
    for (int row = 0, next = 0; row < document.RowCount(); ++row) {
        const TranslationRow& r = document.Row(row);
        const bool left = next < static_cast<int>(untranslated.size()) && untranslated[next] == row;
        next += left;
        EXPECT_EQ(r.translation, r.comment || left ? "" : "de:" + r.reference) << r.key;
    }

    // Find Missing walks exactly the untranslated entries, in order.
    std::vector<int> missing;
    // Each search starts after the row last found, so the loop visits every untranslated entry
    // once and stops when FindMissing answers None.
    for (int row = document.FindMissing(TranslationDocument::None); row != TranslationDocument::None;
         row = document.FindMissing(row))
        missing.push_back(row);
    EXPECT_EQ(missing, untranslated);

    // The saved translation has the master's lines in the master's order and reads back the same.
    const std::string saved = document.TranslationFileText();
    const std::vector<LanguageFileLine> savedLines = ReadLanguageFileLines(saved);
    // Every row, comment or entry, gives exactly one line. The keys compare equal because they
    // were already cut to the column's size on load.
    ASSERT_EQ(static_cast<int>(savedLines.size()), document.RowCount());
    for (int row = 0; row < document.RowCount(); ++row) {
        EXPECT_EQ(savedLines[row].key, document.Row(row).key);
        EXPECT_EQ(savedLines[row].text, document.Row(row).translation);
    }
    TranslationDocument again;
    again.LoadReference(master);
    // A fresh document reading the saved text finds every key, so nothing is counted as absent,
    // and it fills the same translation column.
    EXPECT_EQ(again.LoadTranslation(saved), 0);
    EXPECT_EQ(Column(again, &TranslationRow::translation), Column(document, &TranslationRow::translation));
}

TEST(TranslationWindow, TitleNamesTheTranslationsFile)
{
    const struct {
        bool open;
        std::string path, title;
    } cases[] = {
        {false, "", "Translation Tool"},
        {false, "C:\\lang\\Deutsch.lan", "Translation Tool"},
        {true, "", "Translation Tool - (New)"},
        {true, "C:\\lang\\Deutsch.lan", "Translation Tool - Deutsch.lan"},
        {true, "Deutsch.lan", "Translation Tool - Deutsch.lan"},
        {true, "C:\\" + std::string(100, 'n') + ".lan", "Translation Tool - " + std::string(100, 'n') + ".lan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranslationWindowTitle(c.open, c.path), c.title);
}

TEST(TranslationWindow, HelpIsTheFileBesideTheProgram)
{
    // The folder is the program's path up to and including its last backslash; with no backslash,
    // only the file name and page remain.
    EXPECT_EQ(TranslationHelpTarget("C:\\Program Files\\Vestrada\\langtool.exe"),
              "C:\\Program Files\\Vestrada\\Translation.chm::/Translation.htm>standard");
    EXPECT_EQ(TranslationHelpTarget("langtool.exe"), "Translation.chm::/Translation.htm>standard");
}

class LanguageFiles : public ::testing::Test {
protected:
    void TearDown() override
    {
        // File faults are turned off after each test, so an injected fault cannot outlive the test
        // that set it, even if that test stops early.
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
    }
    // Each test gets a folder of its own, and the files it makes are created in it.
    test_support::TestFolder folder_;
};

TEST_F(LanguageFiles, AreWrittenWholeOrNotAtAll)
{
    const std::string path = (folder_ / "Deutsch.lan").string();
    std::uint32_t error = 0;
    ASSERT_TRUE(WriteLanguageFile(path, "A=eins\r\n", &error));
    std::string read;
    ASSERT_TRUE(ReadLanguageFile(path, read));
    EXPECT_EQ(read, "A=eins\r\n");

    // A write that fails leaves the file as it was, and says why.
    // The writer's mark, the write, the flush and the rename.
    for (int failing = 1; failing <= 4; ++failing) {
        // Each pass takes the consent to replace the existing file, so the write reaches all its
        // steps and the injected fault is the only thing that fails it.
        const platform::ReplaceConsent consent(path);
        platform::SetFileFault(platform::FileFaultMode::FailOnlyNth, failing);
        EXPECT_FALSE(WriteLanguageFile(path, "A=zwei\r\nB=drei\r\n", &error)) << failing;
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        EXPECT_EQ(ReadAll(path), "A=eins\r\n") << failing;
    }
    // Only Deutsch.lan remains, so no failed attempt left its new file beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);

    // A folder that does not exist makes the write fail with a nonzero system error.
    EXPECT_FALSE(WriteLanguageFile((folder_ / "gone" / "x.lan").string(), "A=1\r\n", &error));
    EXPECT_NE(error, 0u);
    EXPECT_FALSE(ReadLanguageFile((folder_ / "missing.lan").string(), read));
}

// A translation replaces its own file unasked; the reference file it is made from never, and any other file
// that is there only after the user said Yes.
TEST_F(LanguageFiles, ATranslationReplacesOnlyItsOwnFileUnasked)
{
    const std::string reference = test_support::Made(folder_ / "English.lan", "A=one\r\n");
    const std::string own = test_support::Made(folder_ / "Deutsch.lan", "A=eins\r\n");
    const std::string other = test_support::Made(folder_ / "Francais.lan", "A=un\r\n");
    // Both files are held as kept, and the translation's holder is passed to every write below, so
    // its own file is the one it may replace.
    const platform::KeptFile referenceKept(reference);
    const platform::KeptFile translation(own);
    std::uint32_t error = 0;
    platform::WriteRefusal refusal = platform::WriteRefusal::None;
    EXPECT_TRUE(WriteLanguageFile(own, "A=zwei\r\n", &error, &refusal, &translation));
    // The reference is held by another KeptFile, so the write is refused as Kept, and `refusal`
    // says which rule stopped it.
    EXPECT_FALSE(WriteLanguageFile(reference, "A=zwei\r\n", &error, &refusal, &translation));
    EXPECT_EQ(refusal, platform::WriteRefusal::Kept);
    // A file that is neither kept nor the holder's own is refused as NotConfirmed until a
    // ReplaceConsent names it, as the last write shows.
    EXPECT_FALSE(WriteLanguageFile(other, "A=zwei\r\n", &error, &refusal, &translation));
    EXPECT_EQ(refusal, platform::WriteRefusal::NotConfirmed);
    EXPECT_EQ(ReadAll(own), "A=zwei\r\n");
    EXPECT_EQ(ReadAll(reference), "A=one\r\n");
    EXPECT_EQ(ReadAll(other), "A=un\r\n");
    const platform::ReplaceConsent consent(other);
    EXPECT_TRUE(WriteLanguageFile(other, "A=zwei\r\n", &error, &refusal, &translation));
    EXPECT_EQ(ReadAll(other), "A=zwei\r\n");
}

// A database that a copy of the program holds open (its lock held by a handle the tool knows nothing of) is
// kept from the tool's Save as as a file of its own would be, with the companions named after it, whatever the
// user said.
TEST_F(LanguageFiles, ADatabaseTheProgramHoldsIsNeverWrittenOver)
{
    const std::string database = test_support::Made(folder_ / "family.vdb", "the database");
    // The lock is taken through a FileLock handle of its own and not through any KeptFile, so the
    // refusal has to come from the lock.
    const platform::FileLock held = platform::FileLock::Take(database);
    ASSERT_TRUE(held.Held());
    const platform::KeptFile translation((folder_ / "Deutsch.lan").string());
    for (const std::string& target : {database, database + "-journal"}) {
        // Each target has its consent, so only the held lock can account for the Kept refusal.
        const platform::ReplaceConsent consent(target);
        std::uint32_t error = 0;
        platform::WriteRefusal refusal = platform::WriteRefusal::None;
        EXPECT_FALSE(WriteLanguageFile(target, "A=eins\r\n", &error, &refusal, &translation)) << target;
        EXPECT_EQ(refusal, platform::WriteRefusal::Kept) << target;
        EXPECT_TRUE(platform::IsKeptFile(target, &translation)) << target;
    }
    EXPECT_EQ(ReadAll(database), "the database");
    // The refused companion write leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(database + "-journal"));
}

} // namespace
