// The report types that ship, run as the Report menu runs them, against the demonstration family and a
// generated database of 10,000 persons, each imported from its GEDCOM file. What they print is checked
// against what the GEDCOM file itself says, read here by a small reader of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "core/write_transaction.h"
#include "exchange/gedcom_import.h"
#include "exchange/import_data.h"
#include "platform/file.h"
#include "persons/event_assertion.h"
#include "records/objective_record.h"
#include "records/repository_record.h"
#include "records/source_record.h"
#include "records/task_record.h"
#include "report/language/system_host.h"
#include "report/output/report_document_reader.h"
#include "report/run/report_run.h"
#include "settings/settings.h"
#include "tests/support/gedcom_generate.h"
#include "tests/support/process_copy.h"
#include "tests/support/report_runs.h"
#include "tests/support/scoped_language.h"
#include "tests/support/source_tree.h"
#include "tests/support/test_database.h"

namespace {

using test_support::CountRows;
using test_support::ReportUser;
using test_support::ScopedLanguage;
using test_support::TempPath;
using test_support::TestDatabase;

std::string ReadWhole(const std::string& path)
{
    return test_support::ReadWholeFile(path);
}

std::string TestDataFile(const char* name)
{
    return (test_support::GedcomTestData() / name).string();
}

// What a GEDCOM file says of its persons: names, sexes, parents and children, in the order of the file,
// which is the order of the record ids the import gives them.
class GedcomFamilies {
public:
    explicit GedcomFamilies(const std::string& text)
    {
        std::istringstream in(text);
        std::string line, current, kind;
        std::map<std::string, std::vector<std::string>> childFamilies;
        while (std::getline(in, line)) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.pop_back();
            if (line.rfind("\xEF\xBB\xBF", 0) == 0)
                line.erase(0, 3);
            if (line.rfind("0 ", 0) == 0) {
                kind.clear();
                const std::size_t at = line.find('@'), close = line.find('@', at + 1);
                if (at != 2 || close == std::string::npos)
                    continue;
                current = line.substr(at + 1, close - at - 1);
                kind = line.substr(close + 2);
                if (kind == "INDI") {
                    index_[current] = persons_.size();
                    persons_.push_back(Person{});
                    persons_.back().xref = current;
                }
                continue;
            }
            auto pointer = [&](std::size_t from) {
                const std::size_t at = line.find('@', from), close = line.find('@', at + 1);
                return at == std::string::npos || close == std::string::npos ? std::string()
                                                                           : line.substr(at + 1, close - at - 1);
            };
            if (kind == "INDI") {
                Person& person = persons_.back();
                if (line.rfind("1 NAME ", 0) == 0 && person.name.empty()) {
                    person.name = Normalised(line.substr(7));
                    const std::size_t slash = line.find('/'), end = line.find('/', slash + 1);
                    if (slash != std::string::npos && end != std::string::npos)
                        person.surname = line.substr(slash + 1, end - slash - 1);
                } else if (line.rfind("1 SEX ", 0) == 0) {
                    person.sex = line.substr(6, 1);
                } else if (line.rfind("1 FAMC ", 0) == 0) {
                    childFamilies[current].push_back(pointer(7));
                }
                if (line.rfind("1 BIRT", 0) == 0)
                    inBirth_ = true;
                else if (line.rfind("1 ", 0) == 0)
                    inBirth_ = false;
                else if (inBirth_ && line.rfind("2 DATE ", 0) == 0)
                    person.birthDated = true;
            } else if (kind == "FAM") {
                Family& family = families_[current];
                if (line.rfind("1 HUSB ", 0) == 0)
                    family.husband = pointer(7);
                else if (line.rfind("1 WIFE ", 0) == 0)
                    family.wife = pointer(7);
                else if (line.rfind("1 CHIL ", 0) == 0)
                    family.children.push_back(pointer(7));
            }
        }
        for (const auto& [child, families] : childFamilies) {
            const Family& family = families_[families.front()];
            Person& person = persons_[index_[child]];
            person.father = family.husband;
            person.mother = family.wife;
        }
    }

    struct Person {
        std::string xref;
        std::string name, surname, sex, father, mother;
        bool birthDated = false;
    };
    struct Family {
        std::string husband, wife;
        std::vector<std::string> children;
    };

    // The record id the import gives a person: its place in the file, from 1.
    std::int32_t Id(const std::string& xref) const { return static_cast<std::int32_t>(index_.at(xref) + 1); }
    const Person& Of(const std::string& xref) const { return persons_[index_.at(xref)]; }
    const std::vector<Person>& Persons() const { return persons_; }

    // The ancestors by their lowest ahnentafel number, in the order of the numbers, and how many lines of
    // descent met an ancestor found before (pedigree collapse).
    std::vector<std::pair<long long, std::string>> Ahnentafel(const std::string& root, int* repeats) const
    {
        std::vector<std::pair<long long, std::string>> listed;
        std::set<std::string> seen {root};
        std::deque<std::pair<long long, std::string>> queue {{1, root}};
        *repeats = 0;
        while (!queue.empty()) {
            auto [number, xref] = queue.front();
            queue.pop_front();
            listed.emplace_back(number, xref);
            const Person& person = Of(xref);
            for (auto [parent, parentNumber] : {std::pair(person.father, number * 2), std::pair(person.mother, number * 2 + 1)}) {
                if (parent.empty())
                    continue;
                if (!seen.insert(parent).second)
                    ++*repeats;
                else
                    queue.emplace_back(parentNumber, parent);
            }
        }
        return listed;
    }

    // The descendants of a person (the person included), each once.
    std::set<std::string> Descendants(const std::string& root) const
    {
        std::map<std::string, std::vector<std::string>> children;
        for (const Person& person : persons_)
            for (const std::string& parent : {person.father, person.mother})
                if (!parent.empty())
                    children[parent].push_back(person.xref);
        std::set<std::string> found {root};
        std::vector<std::string> stack {root};
        while (!stack.empty()) {
            const std::string xref = stack.back();
            stack.pop_back();
            for (const std::string& child : children[xref])
                if (found.insert(child).second)
                    stack.push_back(child);
        }
        return found;
    }

    std::string FindByName(const std::string& name) const
    {
        for (const Person& person : persons_)
            if (person.name == name)
                return person.xref;
        return {};
    }

    // A name as the database formats it: the parts joined by single blanks, the slashes gone.
    static std::string Normalised(const std::string& name)
    {
        std::string out;
        bool blank = false;
        for (char c : name) {
            if (c == '/')
                c = ' ';
            if (c == ' ') {
                blank = !out.empty();
                continue;
            }
            if (blank)
                out += ' ';
            blank = false;
            out += c;
        }
        return out;
    }

private:
    std::vector<Person> persons_;
    std::map<std::string, std::size_t> index_;
    std::map<std::string, Family> families_;
    bool inBirth_ = false;
};

// A database made by importing a GEDCOM text, with the reader's view of the same text.
struct ImportedFamily : test_support::ImportedGedcom {
    ImportedFamily(const std::string& gedcom, const char* name) : ImportedGedcom(gedcom, name), families(gedcom) {}
    GedcomFamilies families;
};

// The document of a run as lines: each paragraph, heading or table row is one line, the cells of a row
// joined by " | ", and each chart point "chart: label = value".
std::vector<std::string> DocumentLines(const std::string& document)
{
    std::vector<std::string> lines;
    ReportDocumentReader reader(reinterpret_cast<const std::uint8_t*>(document.data()), document.size());
    EXPECT_EQ(reader.Check(), ReportDocumentCheck::Valid);
    std::string line;
    int columns = 0, cell = 0;
    auto end = [&] {
        if (!line.empty())
            lines.push_back(line);
        line.clear();
    };
    ReportRecord record;
    while (reader.Next(record)) {
        switch (record.kind) {
        case ReportRecordKind::TextRun:
        case ReportRecordKind::Text:
            line += record.text;
            break;
        case ReportRecordKind::ParagraphText:
            end();
            line = record.text;
            end();
            break;
        case ReportRecordKind::Layout:
            if (record.code == 14 || record.code == 11)
                end();
            break;
        case ReportRecordKind::Table:
            end();
            columns = record.table.columns;
            cell = 0;
            break;
        case ReportRecordKind::Cell:
            if (cell > 0 && cell % columns == 0)
                end();
            if (cell % columns != 0)
                line += " | ";
            ++cell;
            break;
        case ReportRecordKind::TableEnd:
            end();
            break;
        case ReportRecordKind::ChartPoint:
            end();
            line = std::string("chart: ") + record.point.label + " = " + std::to_string(static_cast<long long>(record.point.value));
            end();
            break;
        default:
            break;
        }
    }
    end();
    EXPECT_FALSE(reader.Damaged());
    return lines;
}

// The paragraphs of a document as a reader meets them, the empty ones too: each paragraph text, and the text
// before each paragraph break. A break that ends a heading or a table (whose end a break follows) is no
// paragraph; one that follows another break at once is an empty one.
std::vector<std::string> Paragraphs(const std::string& document)
{
    std::vector<std::string> paragraphs;
    ReportDocumentReader reader(reinterpret_cast<const std::uint8_t*>(document.data()), document.size());
    EXPECT_EQ(reader.Check(), ReportDocumentCheck::Valid);
    std::string text;
    bool open = false;       // text has been written since the last break, heading or table
    bool afterBreak = false; // the last thing was a paragraph break
    ReportRecord record;
    while (reader.Next(record)) {
        if (record.kind == ReportRecordKind::TextRun || record.kind == ReportRecordKind::Text) {
            text += record.text;
            open = true;
        } else if (record.kind == ReportRecordKind::Layout && record.code == 14) {
            if (open || afterBreak)
                paragraphs.push_back(text);
            text.clear();
            open = false;
            afterBreak = true;
        } else if (record.kind == ReportRecordKind::ParagraphText || record.kind == ReportRecordKind::Table ||
                   record.kind == ReportRecordKind::TableEnd) {
            if (open)
                paragraphs.push_back(text);
            if (record.kind == ReportRecordKind::ParagraphText)
                paragraphs.emplace_back(record.text);
            text.clear();
            open = afterBreak = false;
        }
    }
    if (open)
        paragraphs.push_back(text);
    return paragraphs;
}

// Runs a shipped report type on the database and answers the lines of its document.
std::vector<std::string> RunShipped(const char* file, Database& database, ReportUser& user)
{
    return test_support::RunShippedReport(file, database, user) ? DocumentLines(user.document)
                                                                 : std::vector<std::string>();
}

std::vector<std::string> RunShipped(const char* file, Database& database, std::map<std::string, std::int32_t> records = {},
                                    std::map<std::string, std::int32_t> integers = {})
{
    ReportUser user;
    user.records = std::move(records);
    user.integers = std::move(integers);
    return RunShipped(file, database, user);
}

// The lines that begin with `prefix`.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The ancestors report lists the ancestors under their lowest ahnentafel numbers, in number order, each
// once, with a note for every line of descent that meets an ancestor listed before.
void ExpectAncestors(ImportedFamily& family, const std::string& root, int generations)
{
    int repeats = 0;
    const auto expected = family.families.Ahnentafel(root, &repeats);
    const auto lines = RunShipped("Ancestors.rpt", *family.database, {{"P", family.families.Id(root)}},
                                  {{"GENERATIONS", generations}});
    std::vector<std::pair<long long, std::string>> listed;
    int notes = 0;
    // "12. Name, born ..., died ... (24 = 8)": the number, the name, and a note for each parent listed before.
    const std::regex entry("^([0-9]+)\\. (.*?)(, born .*|, died .*)?((?: \\([0-9]+ = [0-9]+\\))*)$");
    for (const std::string& line : lines) {
        std::smatch match;
        if (!std::regex_match(line, match, entry))
            continue;
        for (std::size_t at = 0; (at = line.find(" = ", at)) != std::string::npos; ++at)
            ++notes;
        listed.emplace_back(std::stoll(match[1]), match[2]);
    }
    ASSERT_EQ(listed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(listed[i].first, expected[i].first) << i;
        EXPECT_EQ(listed[i].second, family.families.Of(expected[i].second).name) << expected[i].first;
    }
    EXPECT_EQ(notes, repeats);
    EXPECT_TRUE(Contains(lines, std::to_string(expected.size() - 1) + " ancestors in"));
}

// The descendants report lists every descendant once; a descendant met again is named "listed above".
void ExpectDescendants(ImportedFamily& family, const std::string& root)
{
    const std::set<std::string> expected = family.families.Descendants(root);
    const auto lines = RunShipped("Descendants.rpt", *family.database, {{"P", family.families.Id(root)}},
                                  {{"GENERATIONS", 99}});
    std::multiset<std::string> listed, names;
    // "    2. Name, b. date, d. date", indented by generation; spouses and repeated descendants aside.
    const std::regex entry("^ *[0-9]+\\. (.*?)(, b\\. .*|, d\\. .*)?$");
    for (const std::string& line : lines) {
        std::smatch match;
        if (std::regex_match(line, match, entry) && line.find(" (listed above)") == std::string::npos)
            listed.insert(match[1]);
    }
    for (const std::string& xref : expected)
        names.insert(family.families.Of(xref).name);
    EXPECT_EQ(listed, names);
    EXPECT_TRUE(Contains(lines, std::to_string(expected.size() - 1) + " descendants."));
}

class ShippedReportTypes : public ::testing::Test {
protected:
    // The settings of a fresh installation.
    void SetUp() override
    {
        saved_ = CurrentSettings;
        Settings::Load();
        Settings::LoadReportFormatting();
    }
    void TearDown() override { CurrentSettings = saved_; }

    ScopedLanguage language_ {ScopedLanguage::Master()};
    Settings saved_;
};

TEST_F(ShippedReportTypes, EveryFileLoadsAndNamesItsInputs)
{
    for (const char* file : {"Ancestors.rpt", "Descendants.rpt", "FamilyGroup.rpt", "PersonList.rpt", "ResearchTasks.rpt",
                             "Statistics.rpt", "IndividualSummary.rpt"}) {
        ReportType type;
        const std::string path =
            test_support::ProcessCopyOf(test_support::SourceFile((std::string("Report/") + file).c_str())).string();
        ASSERT_EQ(type.Open(path.c_str()), ReportTypeLoadResult::Loaded) << file;
        EXPECT_NE(type.Header().name[0], '\0') << file;
        EXPECT_NE(type.Header().description[0], '\0') << file;
        EXPECT_EQ(type.Header().version, ReportTypeVersion) << file;
    }
}

TEST_F(ShippedReportTypes, APersonWhoseFourGrandparentsAreKnownHasSevenNumbers)
{
    ImportedFamily kennedy(ReadWhole(test_support::SourceFile("demo/Kennedy.ged")), "Kennedy.ged");
    // Patrick Joseph Kennedy, whose grandparents' parents the file does not know.
    const std::string patrick = "I123";
    ASSERT_EQ(kennedy.families.Of(patrick).name, "Patrick Joseph Kennedy");
    const auto lines = RunShipped("Ancestors.rpt", *kennedy.database, {{"P", kennedy.families.Id(patrick)}},
                                  {{"GENERATIONS", 10}});
    std::vector<std::string> numbered;
    for (const std::string& line : lines)
        if (!line.empty() && ::isdigit(static_cast<unsigned char>(line[0])) && line.find(". ") != std::string::npos)
            numbered.push_back(line.substr(0, line.find(' ')));

    EXPECT_EQ(numbered, (std::vector<std::string> {"1.", "2.", "3.", "4.", "5.", "6.", "7."}));
    const GedcomFamilies::Person& person = kennedy.families.Of(patrick);
    EXPECT_EQ(Starting(lines, "2. ").at(0).substr(3, kennedy.families.Of(person.father).name.size()),
              kennedy.families.Of(person.father).name);
    EXPECT_EQ(Starting(lines, "3. ").at(0).substr(3, kennedy.families.Of(person.mother).name.size()),
              kennedy.families.Of(person.mother).name);
    EXPECT_EQ(Starting(lines, "Generation ").size(), 3u);
    EXPECT_TRUE(Contains(lines, "6 ancestors in 2 generations."));
}

// A count of exactly one is said in the singular: the closing lines of the ancestors, the descendants and
// the person list, and the average age at death of the statistics, each run with a count of 1 and of more.
TEST_F(ShippedReportTypes, ACountOfOneIsSaidInTheSingular)
{
    ImportedFamily kennedy(ReadWhole(test_support::SourceFile("demo/Kennedy.ged")), "Kennedy.ged");
    std::string oneParent, noParent;
    for (const GedcomFamilies::Person& person : kennedy.families.Persons()) {
        if (oneParent.empty() && person.father.empty() != person.mother.empty())
            oneParent = person.xref;
        if (noParent.empty() && person.father.empty() && person.mother.empty())
            noParent = person.xref;
    }
    ASSERT_FALSE(oneParent.empty());
    ASSERT_FALSE(noParent.empty());
    const std::string head = "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5\r\n1 CHAR ASCII\r\n";
    // Anna, who died at 50, and her one child.
    ImportedFamily one(head + "0 @I1@ INDI\r\n1 NAME Anna /Bell/\r\n1 SEX F\r\n1 BIRT\r\n2 DATE 1900\r\n"
                              "1 DEAT\r\n2 DATE 1950\r\n1 FAMS @F1@\r\n"
                              "0 @I2@ INDI\r\n1 NAME Carl /Grey/\r\n1 SEX M\r\n1 FAMC @F1@\r\n"
                              "0 @F1@ FAM\r\n1 WIFE @I1@\r\n1 CHIL @I2@\r\n0 TRLR\r\n",
                       "One.ged");
    // Anna and her two children, who died in their second year.
    ImportedFamily two(head + "0 @I1@ INDI\r\n1 NAME Anna /Bell/\r\n1 SEX F\r\n1 BIRT\r\n2 DATE 1900\r\n"
                              "1 FAMS @F1@\r\n"
                              "0 @I2@ INDI\r\n1 NAME Carl /Bell/\r\n1 SEX M\r\n1 BIRT\r\n2 DATE 1920\r\n"
                              "1 DEAT\r\n2 DATE 1921\r\n1 FAMC @F1@\r\n"
                              "0 @I3@ INDI\r\n1 NAME Dora /Bell/\r\n1 SEX F\r\n1 BIRT\r\n2 DATE 1922\r\n"
                              "1 DEAT\r\n2 DATE 1923\r\n1 FAMC @F1@\r\n"
                              "0 @F1@ FAM\r\n1 WIFE @I1@\r\n1 CHIL @I2@\r\n1 CHIL @I3@\r\n0 TRLR\r\n",
                       "Two.ged");
    const struct {
        ImportedFamily* family;
        const char* report;
        std::string person; // P, when the report takes a person
        int generations;    // GENERATIONS, when the report takes it
        const char* surname;
        std::string line;
    } cases[] = {
        // Patrick Joseph Kennedy: two parents, four grandparents.
        {&kennedy, "Ancestors.rpt", "I123", 2, "", "2 ancestors in 1 generation."},
        {&kennedy, "Ancestors.rpt", "I123", 10, "", "6 ancestors in 2 generations."},
        {&kennedy, "Ancestors.rpt", oneParent, 2, "", "1 ancestor in 1 generation."},
        {&kennedy, "Ancestors.rpt", noParent, 10, "", "0 ancestors in 0 generations."},
        {&one, "Descendants.rpt", "I1", 10, "", "1 descendant."},
        {&one, "Descendants.rpt", "I2", 10, "", "0 descendants."},
        {&two, "Descendants.rpt", "I1", 10, "", "2 descendants."},
        {&one, "PersonList.rpt", "", 0, "Bell", "1 person."},
        {&two, "PersonList.rpt", "", 0, "Bell", "3 persons."},
        {&one, "Statistics.rpt", "", 0, "", "Average age at death: 50 years (of 1 person with years of birth and death)."},
        {&two, "Statistics.rpt", "", 0, "", "Average age at death: 1 year (of 2 persons with years of birth and death)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.report) + " " + c.person + " " + c.surname + ", " + std::to_string(c.generations) + " generations");
        ReportUser user;
        if (!c.person.empty())
            user.records = {{"P", c.family->families.Id(c.person)}};
        if (c.generations > 0)
            user.integers = {{"GENERATIONS", c.generations}};
        if (*c.surname)
            user.texts = {{"SURNAME", c.surname}};
        const auto lines = RunShipped(c.report, *c.family->database, user);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1) << ::testing::PrintToString(lines);
    }
}

// Every report type on the demonstration family, each checked against the GEDCOM file.
TEST_F(ShippedReportTypes, RunOnTheDemonstrationFamily)
{
    ImportedFamily kennedy(ReadWhole(test_support::SourceFile("demo/Kennedy.ged")), "Kennedy.ged");
    const GedcomFamilies& file = kennedy.families;
    const std::string jfk = file.FindByName("John Fitzgerald KENNEDY");
    const std::string joseph = file.FindByName("Joseph Patrick Kennedy");
    ASSERT_FALSE(jfk.empty());
    ASSERT_FALSE(joseph.empty());
    {
        SCOPED_TRACE("ancestors");
        ExpectAncestors(kennedy, jfk, 60);
    }
    {
        SCOPED_TRACE("descendants");
        ExpectDescendants(kennedy, joseph);
    }
    {
        SCOPED_TRACE("family group sheet");
        const auto lines = RunShipped("FamilyGroup.rpt", *kennedy.database, {{"P", file.Id(joseph)}});
        EXPECT_TRUE(Contains(lines, "Family of Joseph Patrick Kennedy and Rose Elizabeth Fitzgerald"));
        std::size_t children = 0;
        for (const GedcomFamilies::Person& person : file.Persons())
            children += person.father == joseph;
        // The header row and one row per child.
        EXPECT_EQ(Starting(lines, "No. | ").size(), 1u);
        for (std::size_t n = 1; n <= children; ++n)
            EXPECT_EQ(Starting(lines, std::to_string(n) + " | ").size(), 1u) << n;
        EXPECT_TRUE(Contains(lines, "| John Fitzgerald KENNEDY | "));
        EXPECT_TRUE(Contains(lines, "Jacqueline Lee Bouvier"));
    }
    {
        SCOPED_TRACE("person list");
        const auto lines = RunShipped("PersonList.rpt", *kennedy.database);
        EXPECT_TRUE(Contains(lines, std::to_string(file.Persons().size()) + " persons."));
        // A header row and one row per person.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find(" | ") != std::string::npos; }),
                  static_cast<long>(file.Persons().size() + 1));
        ReportUser kennedys;
        kennedys.texts = {{"SURNAME", "Kennedy"}};
        const auto only = RunShipped("PersonList.rpt", *kennedy.database, kennedys);
        const auto count = std::count_if(file.Persons().begin(), file.Persons().end(),
                                         [](const GedcomFamilies::Person& p) { return p.surname == "Kennedy"; });
        EXPECT_TRUE(Contains(only, std::to_string(count) + " persons.")) << count;
    }
    {
        SCOPED_TRACE("statistics");
        const auto lines = RunShipped("Statistics.rpt", *kennedy.database);
        const auto men = std::count_if(file.Persons().begin(), file.Persons().end(), [](const auto& p) { return p.sex == "M"; });
        const auto women = std::count_if(file.Persons().begin(), file.Persons().end(), [](const auto& p) { return p.sex == "F"; });
        EXPECT_TRUE(Contains(lines, "Persons | " + std::to_string(file.Persons().size())));
        EXPECT_TRUE(Contains(lines, "Men | " + std::to_string(men)));
        EXPECT_TRUE(Contains(lines, "Women | " + std::to_string(women)));
        long long charted = 0;
        for (const std::string& line : Starting(lines, "chart: "))
            charted += std::stoll(line.substr(line.find(" = ") + 3));
        const auto dated = std::count_if(file.Persons().begin(), file.Persons().end(), [](const auto& p) { return p.birthDated; });
        EXPECT_EQ(charted, dated);
        EXPECT_TRUE(Contains(lines, "chart: 1900s = "));
    }
    {
        SCOPED_TRACE("individual summary");
        const auto lines = RunShipped("IndividualSummary.rpt", *kennedy.database, {{"P", file.Id(jfk)}});
        EXPECT_EQ(lines.at(0), "John Fitzgerald KENNEDY");
        EXPECT_TRUE(Contains(lines, "Father: Joseph Patrick Kennedy"));
        EXPECT_TRUE(Contains(lines, "Spouse: Jacqueline Lee Bouvier"));
        EXPECT_TRUE(Contains(lines, "Child: Caroline Bouvier Kennedy"));
        EXPECT_TRUE(Contains(lines, "Events and facts"));
        // His death cites the source "Assassinated", his burial "Arlington National Cemetery".
        EXPECT_TRUE(Contains(lines, "Source: Assassinated"));
        EXPECT_TRUE(Contains(lines, "Source: Arlington National Cemetery"));
    }
    {
        SCOPED_TRACE("research tasks");
        const auto lines = RunShipped("ResearchTasks.rpt", *kennedy.database);
        EXPECT_EQ(lines, (std::vector<std::string> {"The database holds no research objectives."}));
    }
}

TEST_F(ShippedReportTypes, ResearchTasksListTheOpenTasksOfEachObjective)
{
    ImportedFamily kennedy(ReadWhole(test_support::SourceFile("demo/Kennedy.ged")), "Kennedy.ged");
    Database& database = *kennedy.database;
    ObjectiveRecord objective(database);
    objective.LoadLinked();
    objective.SetTitle("Where was Patrick born?");
    objective.row.priority = 2;
    objective.Problem()->SetText("The parish registers of Dunganstown");
    ASSERT_TRUE(RunWriteTransaction(database, [&] { return objective.Save(); }));
    struct TaskFields {
        const char* title;
        std::int32_t person;
        std::int8_t status;
    };
    const std::int32_t patrick = kennedy.families.Id(kennedy.families.FindByName("Patrick Kennedy"));
    for (const TaskFields& fields : {TaskFields {"Read the baptisms", patrick, TaskStatusNew},
                                     TaskFields {"Write to the parish", 0, TaskStatusFinished},
                                     TaskFields {"Search the ship lists", patrick, TaskStatusAnalysis}}) {
        TaskRecord task(database);
        task.LoadLinked();
        task.SetTitle(fields.title);
        task.row.objectiveId = objective.Id();
        task.row.personId = fields.person;
        task.row.status = fields.status;
        ASSERT_TRUE(task.Save());
    }
    const auto open = RunShipped("ResearchTasks.rpt", database);
    EXPECT_EQ(open.at(0), "Where was Patrick born?");
    EXPECT_EQ(open.at(1).rfind("Priority: ", 0), 0u);
    EXPECT_EQ(open.at(2), "The parish registers of Dunganstown");
    EXPECT_EQ(open.at(3), "Task | Status | Person | Source");
    EXPECT_EQ(open.at(4).rfind("Read the baptisms | ", 0), 0u);
    EXPECT_NE(open.at(4).find("| Patrick Kennedy |"), std::string::npos);
    EXPECT_EQ(open.at(5).rfind("Search the ship lists | ", 0), 0u);
    EXPECT_EQ(open.size(), 6u);
    const auto all = RunShipped("ResearchTasks.rpt", database, {}, {{"ALLTASKS", 1}});
    EXPECT_TRUE(Contains(all, "Write to the parish"));
}

// The statistics count the records that are there: after deletions the highest ids are higher.
TEST_F(ShippedReportTypes, StatisticsCountTheRecordsThatExist)
{
    ImportedFamily kennedy(ReadWhole(test_support::SourceFile("demo/Kennedy.ged")), "Kennedy.ged");
    Database& database = *kennedy.database;
    std::vector<std::int32_t> repositories, objectives;
    for (const char* name : {"National Archives", "Boston Public Library", "JFK Library"}) {
        RepositoryRecord repository(database);
        repository.LoadLinked();
        repository.SetName(name);
        ASSERT_TRUE(RunWriteTransaction(database, [&] { return repository.Save(); }));
        repositories.push_back(repository.Id());
        ObjectiveRecord objective(database);
        objective.LoadLinked();
        objective.SetTitle(name);
        ASSERT_TRUE(RunWriteTransaction(database, [&] { return objective.Save(); }));
        objectives.push_back(objective.Id());
    }
    RepositoryRecord repository(database);
    repository.ReadAndLoad(repositories[1]);
    ASSERT_TRUE(repository.Delete());
    ObjectiveRecord objective(objectives[0], database);
    objective.LoadLinked();
    ASSERT_TRUE(objective.Delete());
    SourceRecord source(database);
    source.ReadAndLoad(1);
    ASSERT_TRUE(source.Delete());
    for (std::int32_t id : {1, 5, 6}) {
        EventAssertion event(id, database);
        ASSERT_TRUE(RunWriteTransaction(database, [&] { return event.Delete(); }));
    }

    const auto lines = RunShipped("Statistics.rpt", database);
    struct Count {
        const char* label;
        TableNumber table;
    } counts[] = {{"Events", TableEvent2},
                  {"Sources", TableSource},
                  {"Repositories", TableRepository},
                  {"Research objectives", TableObjective}};
    for (const Count& count : counts) {
        const int stored = CountRows(database, count.table);
        EngineTransaction transaction(database.file, TLV_READ);
        EXPECT_LT(stored, tlvNumberOfRecords(database.TableId(count.table), database.file)) << count.label;
        EXPECT_EQ(Starting(lines, std::string(count.label) + " | "),
                  std::vector<std::string>{std::string(count.label) + " | " + std::to_string(stored)});
    }
}

// No sentence of the individual summary shows an empty pair of parentheses or a label without its value,
// with sources that have a title only, a short title only, a text only, or nothing but a page; a citation
// without a page ends in the blank before its page.
TEST_F(ShippedReportTypes, IndividualSummaryShowsNoEmptyParenthesesNorEmptyLabels)
{
    ImportedFamily kennedy(ReadWhole(test_support::SourceFile("demo/Kennedy.ged")), "Kennedy.ged");
    Database& database = *kennedy.database;
    const std::int32_t jfk = kennedy.families.Id(kennedy.families.FindByName("John Fitzgerald KENNEDY"));
    const auto lines = RunShipped("IndividualSummary.rpt", database, {{"P", jfk}});
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("()"), std::string::npos) << line;
        EXPECT_EQ(line.find("( )"), std::string::npos) << line;
        EXPECT_EQ(line.find("( "), std::string::npos) << line;
        EXPECT_FALSE(line.size() >= 2 && line.compare(line.size() - 2, 2, ": ") == 0) << line;
        EXPECT_NE(line.back(), ':') << line;
    }
    // His death cites the source "Assassinated " (its title ends in a blank), without a page.
    EXPECT_TRUE(Contains(lines, "(Assassinated  )."));
    EXPECT_TRUE(Contains(lines, "    Source: Assassinated"));

    // A user whose sentence of an information (the notes of the file) is empty: those details say nothing,
    // and take no line.
    CurrentSettings.report.InfoFormatting[0] = '\0';
    ReportUser user;
    user.records = {{"P", jfk}};
    const auto withoutNotes = RunShipped("IndividualSummary.rpt", database, user);
    EXPECT_FALSE(Contains(withoutNotes, "John F. Kennedy's charismatic personality was evident from early"));
    EXPECT_TRUE(Contains(withoutNotes, "    Source: Assassinated"));
    for (const std::string& paragraph : Paragraphs(user.document))
        EXPECT_FALSE(paragraph.empty()) << "an empty paragraph";
}

// A family whose members lack names: Anna's father, her husband and one of her children have none. The
// reports about her name whom they can and print no label, heading or list without its value.
TEST_F(ShippedReportTypes, PersonsWithoutANameLeaveNoLabelEmpty)
{
    const std::string gedcom = "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5\r\n1 CHAR ASCII\r\n"
                               "0 @I1@ INDI\r\n1 NAME Anna /Bell/\r\n1 SEX F\r\n1 BIRT\r\n2 DATE 1 JAN 1900\r\n"
                               "1 FAMC @F1@\r\n1 FAMS @F2@\r\n"
                               "0 @I2@ INDI\r\n1 NAME //\r\n1 SEX M\r\n1 FAMS @F1@\r\n"
                               "0 @I3@ INDI\r\n1 NAME Mary /Grey/\r\n1 SEX F\r\n1 FAMS @F1@\r\n"
                               "0 @I4@ INDI\r\n1 NAME //\r\n1 SEX M\r\n1 FAMS @F2@\r\n"
                               "0 @I5@ INDI\r\n1 NAME //\r\n1 SEX M\r\n1 BIRT\r\n2 DATE 1921\r\n1 FAMC @F2@\r\n"
                               "0 @I6@ INDI\r\n1 NAME Carl /Bell/\r\n1 SEX M\r\n1 FAMC @F2@\r\n1 FAMS @F3@\r\n"
                               "0 @I7@ INDI\r\n1 NAME //\r\n1 SEX F\r\n1 FAMS @F3@\r\n"
                               "0 @F1@ FAM\r\n1 HUSB @I2@\r\n1 WIFE @I3@\r\n1 CHIL @I1@\r\n"
                               "0 @F2@ FAM\r\n1 HUSB @I4@\r\n1 WIFE @I1@\r\n1 MARR\r\n2 DATE 1920\r\n"
                               "1 CHIL @I5@\r\n1 CHIL @I6@\r\n"
                               "0 @F3@ FAM\r\n1 HUSB @I6@\r\n1 WIFE @I7@\r\n"
                               "0 TRLR\r\n";
    ImportedFamily bells(gedcom, "Bells.ged");
    const std::int32_t anna = bells.families.Id("I1");
    for (const char* report : {"FamilyGroup.rpt", "IndividualSummary.rpt"}) {
        SCOPED_TRACE(report);
        ReportUser user;
        user.records = {{"P", anna}};
        ASSERT_TRUE(test_support::RunShippedReport(report, *bells.database, user));
        const std::vector<std::string> paragraphs = Paragraphs(user.document);
        std::string all;
        for (const std::string& paragraph : paragraphs) {
            all += paragraph + "\n";
            EXPECT_FALSE(paragraph.empty()) << "an empty paragraph or heading after:\n" << all;
            const std::size_t last = paragraph.find_last_not_of(' ');
            if (last == std::string::npos)
                continue;
            EXPECT_NE(paragraph[last], ':') << paragraph;
            EXPECT_NE(paragraph.back(), ',') << paragraph;
            EXPECT_EQ(paragraph.find(": ,"), std::string::npos) << paragraph;
            EXPECT_FALSE(paragraph.size() >= 4 && paragraph.compare(paragraph.size() - 4, 4, " and") == 0) << paragraph;
        }
        // The persons who have names are all there.
        EXPECT_NE(all.find("Mother: Mary Grey"), std::string::npos) << all;
        EXPECT_NE(all.find("Carl Bell"), std::string::npos) << all;
        // The lines of a table: the spouses of a child name only those with a name.
        for (const std::string& line : RunShipped(report, *bells.database, {{"P", anna}})) {
            EXPECT_EQ(line.find(", |"), std::string::npos) << line;
            EXPECT_FALSE(line.size() >= 2 && line.compare(line.size() - 2, 2, ", ") == 0) << line;
        }
    }
}

// With the person index on, the reports that list persons mark an index entry for each person they name,
// which the page layout and the converters make an index of; with it off they mark none.
TEST_F(ShippedReportTypes, ThePersonIndexListsThePersonsOfTheReport)
{
    ImportedFamily kennedy(ReadWhole(test_support::SourceFile("demo/Kennedy.ged")), "Kennedy.ged");
    const GedcomFamilies& file = kennedy.families;
    const std::int32_t jfk = file.Id(file.FindByName("John Fitzgerald KENNEDY"));
    const std::int32_t joseph = file.Id(file.FindByName("Joseph Patrick Kennedy"));
    struct Case {
        const char* report;
        std::int32_t person;
        const char* named; // a person the report names, as the index has it
    } cases[] = {
        {"Ancestors.rpt", jfk, "Fitzgerald, Rose Elizabeth"},
        {"Descendants.rpt", joseph, "Bouvier, Jacqueline Lee"},
        {"FamilyGroup.rpt", joseph, "KENNEDY, John Fitzgerald"},
        {"IndividualSummary.rpt", jfk, "Kennedy, Caroline Bouvier"},
    };
    for (const Case& c : cases) {
        for (const std::int32_t on : {1, 0}) {
            SCOPED_TRACE(std::string(c.report) + (on ? " with the index" : " without"));
            CurrentSettings.report.PersonIndex = on;
            ReportUser user;
            user.records = {{"P", c.person}};
            RunShipped(c.report, *kennedy.database, user);
            ASSERT_TRUE(user.opened);
            ReportDocumentReader reader(reinterpret_cast<const std::uint8_t*>(user.document.data()),
                                        user.document.size());
            ASSERT_EQ(reader.Check(), ReportDocumentCheck::Valid);
            EXPECT_EQ(reader.Header().personIndex, static_cast<std::uint32_t>(on));
            std::set<std::string> entries;
            ReportRecord record;
            while (reader.Next(record))
                if (record.kind == ReportRecordKind::IndexEntry) {
                    entries.insert(std::string(record.text));
                    EXPECT_EQ(record.index.page, 0xFFFFFFFFu);
                }
            if (on) {
                EXPECT_EQ(entries.count(c.named), 1u);
                EXPECT_GE(entries.size(), 3u);
            } else {
                EXPECT_TRUE(entries.empty());
            }
        }
    }
}

// Every report type on a database of 10,000 persons made of copies of the royal and presidential families;
// the ancestors of Elizabeth I reach back 58 generations and meet many of them on more than one line.
TEST_F(ShippedReportTypes, RunOnAGeneratedDatabaseOf10000Persons)
{
    const std::string gedcom =
        bench::MakeLargeFile(ReadWhole(TestDataFile("royal92.ged")), ReadWhole(TestDataFile("pres2020.ged")), 10'000);
    ImportedFamily large(gedcom, "generated.ged");
    const GedcomFamilies& file = large.families;
    ASSERT_GE(file.Persons().size(), 10'000u);
    {
        SCOPED_TRACE("ancestors");
        ExpectAncestors(large, "I849R0", 60);
    }
    {
        SCOPED_TRACE("descendants");
        ExpectDescendants(large, "I2018R0"); // Sceaf, from whom 1,157 persons of the file descend
    }
    {
        SCOPED_TRACE("family group sheet");
        // Queen Victoria and her nine children.
        const auto lines = RunShipped("FamilyGroup.rpt", *large.database, {{"P", file.Id("I1R0")}});
        EXPECT_TRUE(Contains(lines, "Family of Victoria Hanover and Albert"));
        EXPECT_EQ(Starting(lines, "9 | ").size(), 1u);
        EXPECT_EQ(Starting(lines, "10 | ").size(), 0u);
    }
    {
        SCOPED_TRACE("person list, with its progress, and cancelled");
        ReportUser user;
        const auto lines = RunShipped("PersonList.rpt", *large.database, user);
        EXPECT_TRUE(Contains(lines, std::to_string(file.Persons().size()) + " persons."));
        EXPECT_GE(user.statuses.size(), file.Persons().size() / 250);
        EXPECT_EQ(user.statuses.at(0), "Reading the persons: 250 of " + std::to_string(file.Persons().size()));
        ReportUser cancelling;
        cancelling.cancelAfterStatuses = 4;
        EXPECT_TRUE(RunShipped("PersonList.rpt", *large.database, cancelling).empty());
        EXPECT_FALSE(cancelling.opened);
        EXPECT_EQ(cancelling.statuses.size(), 4u);
        ASSERT_FALSE(cancelling.documentPath.empty());
        EXPECT_FALSE(platform::FileExists(cancelling.documentPath));
    }
    {
        SCOPED_TRACE("statistics");
        const auto lines = RunShipped("Statistics.rpt", *large.database);
        EXPECT_TRUE(Contains(lines, "Persons | " + std::to_string(file.Persons().size())));
        long long charted = 0;
        for (const std::string& line : Starting(lines, "chart: "))
            charted += std::stoll(line.substr(line.find(" = ") + 3));
        EXPECT_GT(charted, 0);
    }
    {
        SCOPED_TRACE("individual summary");
        const auto lines = RunShipped("IndividualSummary.rpt", *large.database, {{"P", file.Id("I1R0")}});
        EXPECT_EQ(lines.at(0), file.Of("I1R0").name);
        EXPECT_EQ(Starting(lines, "    Child: ").size(), 9u);
    }
    {
        SCOPED_TRACE("research tasks");
        EXPECT_EQ(RunShipped("ResearchTasks.rpt", *large.database),
                  (std::vector<std::string> {"The database holds no research objectives."}));
    }
}

} // namespace
