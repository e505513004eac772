// Given names in and out of the given-names database: the normalised form names are stored and looked up
// in, the import of a delimited file of names and main names, the export of the window's list, and the
// words of the family-history database's given names that the given-names database lacks.
#include "records/given_names_exchange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/engine_transaction.h"
#include "engine/tolvane_check.h"
#include "records/delimited_text.h"
#include "records/given_names.h"
#include "tests/support/test_database.h"

namespace {

using test_support::TempPath;

// Every row of the database as "Name" for a main name and "Name>Main" for a variant, in id order.
std::vector<std::string> Rows(DatabaseFile* file)
{
    EngineTransaction transaction(file, TLV_READ);
    std::map<std::int32_t, GivenNameRow> rows;
    GivenNameRow row = {};
    for (std::int32_t id = tlvReadNextRecord(GivenNamesTable, 1, 1, &row, file); id > 0;
         id = tlvReadNextRecord(GivenNamesTable, id + 1, 1, &row, file))
        rows[id] = row;
    std::vector<std::string> out;
    for (const auto& [id, name] : rows)
        out.push_back(std::string(name.name) + (name.mainId != 0 ? ">" + std::string(rows[name.mainId].name) : ""));
    return out;
}

class GivenNamesExchange : public testing::Test {
protected:
    GivenNamesExchange() : place_(GivenNamesFileName)
    {
        const std::string& full = place_.str();
        file_ = OpenGivenNamesDatabase(full.substr(0, full.find_last_of("/\\")));
        EXPECT_NE(file_, nullptr);
    }
    ~GivenNamesExchange() override { CloseGivenNamesDatabase(file_); }

    GivenNamesImport Import(const std::string& bytes, bool skipHeader = true)
    {
        TempPath csv("names.csv");
        std::ofstream(csv.str(), std::ios::binary) << bytes;
        DelimitedTextReader reader(csv.c_str());
        reader.skipHeader = skipHeader;
        return ImportGivenNames(file_, reader);
    }

    TempPath place_;
    DatabaseFile* file_ = nullptr;
};

TEST(GivenNameForm, AnInitialCapitalAndTheRestSmall)
{
    const struct {
        std::string text;
        std::string name;
    } cases[] = {
        {"JOHANNES", "Johannes"},
        {"maria", "Maria"},
        {"  anna  ", "Anna"},
        {"\xC9MILE", "\xC9mile"}, // E acute
        {"\xE9LODIE", "\xC9lodie"},
        {"ANNE-MARIE", "Anne-marie"},
        {"", ""},
        {"   ", ""},
        {std::string(40, 'X'), "X" + std::string(30, 'x')},
        {"Ann" + std::string(28, 'a') + "  Marie", "Ann" + std::string(28, 'a')}, // cut inside its blanks
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseGivenName(c.text), c.name) << c.text;
}

TEST_F(GivenNamesExchange, ALineOfTwoNamesGivesAMainNameAndItsVariant)
{
    const GivenNamesImport result = Import("Name;Main\r\nJOHNNY;JOHN\r\n");
    EXPECT_TRUE(result.opened);
    EXPECT_TRUE(result.stored);
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(Rows(file_), (std::vector<std::string>{"John", "Johnny>John"}));
}

TEST_F(GivenNamesExchange, EachLineAddsWhatTheDatabaseLacks)
{
    const struct {
        const char* what;
        std::string file;
        int added;
        std::vector<std::string> rows;
    } cases[] = {
        {"a main name alone", "H\nMaria\n", 1, {"Maria"}},
        {"a name already there adds nothing, even with its main name missing", "H\nmaria;Mary\n", 0, {"Maria"}},
        {"a main name that is there", "H\nMia;MARIA\n", 1, {"Maria", "Mia>Maria"}},
        {"a main name that is a variant stands for its own main name", "H\nMitzi;Mia\n", 1,
         {"Maria", "Mia>Maria", "Mitzi>Maria"}},
        {"empty names are passed over", "H\n;Hans\n  ;\n\n", 0, {"Maria", "Mia>Maria", "Mitzi>Maria"}},
        {"a name that is its own main name is a main name", "H\nPETER;peter\n", 1,
         {"Maria", "Mia>Maria", "Mitzi>Maria", "Peter"}},
        {"quoted names", "H\n\"Jan\";\"Johannes\"\n", 2,
         {"Maria", "Mia>Maria", "Mitzi>Maria", "Peter", "Johannes", "Jan>Johannes"}},
        {"a quote never closed ends at its line, and every later line is read", "H\n\"Olaf\nPaul\r\nQuinn;Paul\n", 3,
         {"Maria", "Mia>Maria", "Mitzi>Maria", "Peter", "Johannes", "Jan>Johannes", "Olaf", "Paul", "Quinn>Paul"}},
        {"a quote not closed on its line is no quote: the name and its main name", "H\n\"BETH;Elizabeth\n", 2,
         {"Maria", "Mia>Maria", "Mitzi>Maria", "Peter", "Johannes", "Jan>Johannes", "Olaf", "Paul", "Quinn>Paul",
          "Elizabeth", "Beth>Elizabeth"}},
    };
    for (const auto& c : cases) {
        const GivenNamesImport result = Import(c.file);
        EXPECT_TRUE(result.stored) << c.what;
        EXPECT_EQ(result.added, c.added) << c.what;
        EXPECT_EQ(Rows(file_), c.rows) << c.what;
    }
}

// A given-names database with little room left: the file grown (sparse) to the length that its block counter,
// moved near its end, claims, as a database of millions of names would be.
class NearlyFullGivenNames : public GivenNamesExchange {
protected:
    NearlyFullGivenNames()
    {
        EXPECT_EQ(Import("Anna\nBerta\n", false).added, 2);
        CloseGivenNamesDatabase(file_);
        const std::string& full = place_.str();
        std::fstream header(full, std::ios::binary | std::ios::in | std::ios::out);
        const std::int32_t blocks = 32767 - 30;
        const char count[2] = {static_cast<char>(blocks & 0xFF), static_cast<char>(blocks >> 8)};
        header.seekp(10);
        header.write(count, 2);
        header.close();
        std::filesystem::resize_file(full, std::uintmax_t {32767} * 8192);
        file_ = OpenGivenNamesDatabase(full.substr(0, full.find_last_of("/\\")));
        EXPECT_NE(file_, nullptr);
        EngineTransaction transaction(file_, TLV_READ);
        room_ = tlvRoomForRecords(GivenNamesTable, file_);
    }

    std::int32_t room_ = 0;
};

// Names that cannot fit are told, and nothing of the file is kept: before anything is written when a first
// read shows it, as soon as the import finds it otherwise; a file longer than the room whose names are mostly
// there already fits.
TEST_F(NearlyFullGivenNames, NamesThatCannotFitAreToldAndNothingIsKept)
{
    ASSERT_GT(room_, 1000);
    ASSERT_LT(room_, 10000);
    const std::vector<std::string> before = {"Anna", "Berta"};
    ASSERT_EQ(Rows(file_), before);

    std::string distinct;
    for (int n = 0; n < room_ + 50; ++n)
        distinct += "Name" + std::to_string(n) + "\r\n";
    GivenNamesImport result = Import(distinct, false);
    EXPECT_TRUE(result.tooMany);
    EXPECT_FALSE(result.stored);
    EXPECT_EQ(result.room, room_);
    EXPECT_EQ(result.newNames, room_ + 50 - 2) << "told from the first read, before the import";
    EXPECT_EQ(result.added, 0);
    EXPECT_EQ(Rows(file_), before);

    // Each line a new name with a new main name: the first read finds few enough first names, the import
    // finds the rows too many.
    std::string pairs;
    for (int n = 0; n < room_ * 3 / 4; ++n)
        pairs += "Name" + std::to_string(n) + ";Main" + std::to_string(n) + "\r\n";
    result = Import(pairs, false);
    EXPECT_TRUE(result.tooMany);
    EXPECT_FALSE(result.stored);
    EXPECT_EQ(result.newNames, 0);
    EXPECT_EQ(Rows(file_), before);

    std::string known;
    for (int n = 0; n < room_ + 50; ++n)
        known += n % 2 == 0 ? "ANNA\r\n" : "berta;Anna\r\n";
    known += "Carl\r\n";
    result = Import(known, false);
    EXPECT_FALSE(result.tooMany);
    EXPECT_TRUE(result.stored);
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(Rows(file_), (std::vector<std::string>{"Anna", "Berta", "Carl"}));

    EngineTransaction transaction(file_, TLV_READ);
    EXPECT_EQ(tlvCheckDatabase(file_), TLV_OK);
}

TEST_F(GivenNamesExchange, ALongNameIsStoredCutAndFoundAgain)
{
    const std::string file = "H\n" + std::string(40, 'a') + ";" + std::string(35, 'b') + "\n";
    EXPECT_EQ(Import(file).added, 2);
    const std::vector<std::string> rows = {"B" + std::string(30, 'b'), "A" + std::string(30, 'a') + ">B" +
                                                                           std::string(30, 'b')};
    EXPECT_EQ(Rows(file_), rows);
    // The same file again finds both under the names they were stored as.
    EXPECT_EQ(Import(file).added, 0);
    EXPECT_EQ(Rows(file_), rows);
}

TEST_F(GivenNamesExchange, AFileThatCannotBeOpenedAddsNothing)
{
    TempPath missing("missing.csv");
    DelimitedTextReader reader(missing.c_str());
    const GivenNamesImport result = ImportGivenNames(file_, reader);
    EXPECT_FALSE(result.opened);
    EXPECT_NE(result.systemError, 0u);
    EXPECT_EQ(result.added, 0);
    EXPECT_TRUE(Rows(file_).empty());
}

TEST_F(GivenNamesExchange, AFileOfAnotherKindIsRefusedAndAnEmptyOneNamesNoOne)
{
    ASSERT_EQ(Import("H\nMaria\n").added, 1);
    // Names first, then a byte no text holds a block further on: what was read before it is not kept.
    std::string late(3 * 65536, 'a');
    for (std::size_t at = 100; at < late.size(); at += 100)
        late[at] = '\n';
    late[2 * 65536 + 7] = '\0';
    const struct {
        const char* what;
        std::string file;
        bool notText;
        int named;
    } cases[] = {
        {"an empty file", "", false, 0},
        {"a header alone", "Name;Original\r\n", false, 0},
        {"lines without a name", "H\n;Hans\n;\n", false, 0},
        {"random bytes", std::string("\x17\xE2\x00\x9A\x03;\x88\nQ\x01\x02", 11), true, 0},
        {"a text in UTF-16", std::string("N\0a\0m\0e\0\r\0\n\0J\0o\0\r\0\n\0", 20), true, 0},
        {"a binary byte after many names", late, true, 0},
    };
    for (const auto& c : cases) {
        const GivenNamesImport result = Import(c.file);
        EXPECT_TRUE(result.opened) << c.what;
        EXPECT_EQ(result.notText, c.notText) << c.what;
        EXPECT_EQ(result.named, c.named) << c.what;
        EXPECT_EQ(result.added, 0) << c.what;
        EXPECT_EQ(Rows(file_), std::vector<std::string>{"Maria"}) << c.what;
    }
    const GivenNamesImport named = Import("H\nMaria;\nJan;Johannes\n");
    EXPECT_EQ(named.named, 2);
    EXPECT_EQ(named.added, 2);
}

TEST_F(GivenNamesExchange, AnExportedListImportsAsTheSameNames)
{
    ASSERT_EQ(Import("H\nJohnny;John\nJack;John\nMaria\n\"Anne;Marie\";\"Say \"\"Hi\"\"\"\n").added, 6);
    const std::vector<GivenNameListRow> list = {
        {"Anne;marie", "Say \"hi\""}, {"Jack", "John"}, {"John", "-"}, {"Johnny", "John"}, {"Maria", "-"},
        {"Say \"hi\"", "-"},
    };
    const std::string text = GivenNamesExportText("Name", "Original", list);
    EXPECT_EQ(text, "Name;Original\r\n"
                    "\"Anne;marie\";\"Say \"\"hi\"\"\"\r\n"
                    "Jack;John\r\n"
                    "John;\r\n"
                    "Johnny;John\r\n"
                    "Maria;\r\n"
                    "\"Say \"\"hi\"\"\";\r\n");
    const std::vector<std::string> before = Rows(file_);
    std::vector<std::string> sortedBefore = before;
    std::sort(sortedBefore.begin(), sortedBefore.end());

    // Into a database of its own, with the header skipped.
    TempPath other(GivenNamesFileName, "vestrada_other_");
    DatabaseFile* second = OpenGivenNamesDatabase(other.str().substr(0, other.str().find_last_of("/\\")));
    ASSERT_NE(second, nullptr);
    TempPath csv("export.csv");
    std::ofstream(csv.str(), std::ios::binary) << text;
    DelimitedTextReader reader(csv.c_str());
    const GivenNamesImport result = ImportGivenNames(second, reader);
    EXPECT_EQ(result.added, 6);
    std::vector<std::string> after = Rows(second);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, sortedBefore);
    CloseGivenNamesDatabase(second);
}

TEST_F(GivenNamesExchange, PopulateOffersTheWordsTheDatabaseLacksOnce)
{
    Import("H\nAnna\nJohn\n");
    EngineTransaction transaction(file_, TLV_READ);
    std::vector<std::string> found;
    const struct {
        const char* givenNames;
        std::vector<std::string> found; // after this name
    } cases[] = {
        {"Anna Maria", {"Maria"}},
        {"  maria  Karin ", {"Maria", "Karin"}},
        {"ANNA john", {"Maria", "Karin"}},
        {"", {"Maria", "Karin"}},
        {"Per", {"Maria", "Karin", "Per"}},
    };
    for (const auto& c : cases) {
        CollectMissingGivenNames(file_, c.givenNames, found);
        EXPECT_EQ(found, c.found) << c.givenNames;
    }
}

} // namespace
