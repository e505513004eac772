// The CSV export: its bytes for the cases the quoting rules decide, and the whole file read back by Python's
// csv module, which must give the same rows and fields as the database holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/write_transaction.h"
#include "exchange/csv_export.h"
#include "exchange/tests/family_builder.h"
#include "exchange/tests/import_test_support.h"
#include "tests/support/scoped_language.h"
#include "tests/support/test_database.h"

namespace {

using import_test::ReadWholeFile;
using import_test::WriteWholeFile;
using test_support::ScopedLanguage;
using test_support::TempPath;
using test_support::TestDatabase;

ExportWizardData CsvBlock(const std::string& path, std::uint32_t kind, std::initializer_list<int> columns,
                          char delimiter = ',', bool header = true)
{
    ExportWizardData block;
    InitExportWizardData(block);
    // snprintf cuts a path that is too long for outputPath and always ends it with a terminator,
    // so the export writes to the cut path.
    std::snprintf(block.outputPath, sizeof block.outputPath, "%s", path.c_str());
    block.format = ExportFormatCsv;
    ChooseCsvRecordKind(block, kind);
    PrepareCsvColumns(block);
    // Columns are selected in the order the caller lists them, which gives the column order of the
    // file. A number matches by value in csvAvailableColumns, and SelectCsvColumn gets its index
    // there. A number that no available column carries is skipped without notice.
    for (const int column : columns) {
        for (int i = 0; i < block.csvAvailableCount; ++i)
            if (block.csvAvailableColumns[i] == static_cast<std::uint32_t>(column)) {
                SelectCsvColumn(block, i);
                break;
            }
    }
    block.csvDelimiter = delimiter;
    block.csvHeaderRow = header ? 1 : 0;
    return block;
}

// The block is taken by value, so a test can export the same block twice without one export seeing
// what the other changed.
std::string Export(Database& database, ExportWizardData block)
{
    // Each export replaces the one before, as the user agreed.
    const platform::ReplaceConsent consent(block.outputPath);
    // The file is read back even when the export fails, so a failure shows up twice: here and in
    // the caller's comparison of the bytes.
    EXPECT_TRUE(ExportCsvFile(database, block));
    return ReadWholeFile(block.outputPath);
}

TEST(CsvExport, PersonsWithTheirIdNameAndSex)
{
    // Only these three keys get headings, which is enough because only the columns that use them
    // are selected.
    ScopedLanguage language("EXPORT_CSVDETAILS_PERSON_ID=Person id\nEXPORT_CSVDETAILS_PERSON_NAME=Name\n"
                            "EXPORT_CSVDETAILS_PERSON_SEX=Sex\n");
    TestDatabase database(false);
    extract_test::FamilyBuilder build(*database);
    for (int i = 0; i < 3; ++i)
        build.Person("Someone/Else/");
    const std::int32_t john = build.Person("John/Smith/", SexMale);
    ASSERT_EQ(john, 4);
    // Deleting persons 1 to 3 leaves John at id 4 with no records before him. The expected "4"
    // then shows that the id column writes the stored id, not the row's place in the file. The
    // lambda stops at the first delete that does not return 0.
    ASSERT_TRUE(RunWriteTransaction(*database, [&] {
        for (std::int32_t id = 1; id < john; ++id)
            if (tlvDeleteRecord(database->TableId(TablePerson), id, database->file) != 0)
                return false;
        return true;
    }));
    TempPath file("persons.csv");
    // In the expected output, column 8 gives the id, 0 the name and 1 the sex. The ';' delimiter
    // is used in the header as well as the data, and each line ends in CRLF.
    EXPECT_EQ(Export(*database, CsvBlock(file.str(), CsvPersons, {8, 0, 1}, ';')),
              "Person id;Name;Sex\r\n4;John Smith;M\r\n");
}

TEST(CsvExport, FieldsThatWouldSplitAreQuoted)
{
    TestDatabase database(false);
    extract_test::FamilyBuilder build(*database);
    const std::int32_t archive = build.Repository("A", "Cork");
    // Each title here exercises one quoting rule; the expected text on the next lines shows which
    // rule quotes it and which leaves it alone.
    for (const char* title : {"plain", "with ; delimiter", "with \"quotes\"", "two\r\nlines", "\"Quoted\" first"})
        build.Source(title, archive);
    TempPath file("sources.csv");
    // Without a header and with ";": the delimiter, a line break and a quote at the start each quote the field;
    // a quote further on stays as it is.
    EXPECT_EQ(Export(*database, CsvBlock(file.str(), CsvSources, {0}, ';', false)),
              "plain\r\n\"with ; delimiter\"\r\nwith \"quotes\"\r\n\"two\r\nlines\"\r\n\"\"\"Quoted\"\" first\"\r\n");
    // An empty delimiter field writes ",".
    EXPECT_EQ(Export(*database, CsvBlock(file.str(), CsvSources, {14, 0}, '\0', false)),
              "1,plain\r\n2,with ; delimiter\r\n3,with \"quotes\"\r\n4,\"two\r\nlines\"\r\n"
              "5,\"\"\"Quoted\"\" first\"\r\n");
}

TEST(CsvExport, TheExcerptFilterKeepsOneSourcesExcerpts)
{
    TestDatabase database(false);
    extract_test::FamilyBuilder build(*database);
    const std::int32_t archive = build.Repository("A", "Cork");
    const std::int32_t first = build.Source("First", archive);
    const std::int32_t second = build.Source("Second", archive);
    build.Excerpt(first, "p. 1", "one");
    build.Excerpt(second, "p. 2", "two");
    build.Excerpt(first, "p. 3", "three");
    TempPath file("excerpts.csv");
    // Column 6 of an excerpt row gives the title of its source, as "First" in the expected rows
    // shows.
    ExportWizardData block = CsvBlock(file.str(), CsvExcerpts, {0, 2, 6}, ',', false);
    // The filter holds a source id. The excerpt on "Second" is dropped, and the other two keep the
    // order in which they were built.
    block.csvExcerptSourceFilter = static_cast<std::uint32_t>(first);
    EXPECT_EQ(Export(*database, block), "p. 1,one,First\r\np. 3,three,First\r\n");
}

TEST(CsvExport, EveryKindHasItsColumnsAndHeadings)
{
    ScopedLanguage language(nullptr);
    // counts is indexed by kind, so slot 0 goes unused. Kinds 1 to 5 offer 11, 15, 4, 5 and 8
    // columns.
    const int counts[] = {0, 11, 15, 4, 5, 8};
    for (std::uint32_t kind = 1; kind <= 5; ++kind) {
        ExportWizardData block;
        ChooseCsvRecordKind(block, kind);
        PrepareCsvColumns(block);
        // PrepareCsvColumns fills the available list but selects nothing, which the next check
        // confirms.
        EXPECT_EQ(block.csvAvailableCount, counts[kind]);
        EXPECT_EQ(block.csvSelectedCount, 0);
        // Without a language the heading is the key, cut to 31 characters.
        EXPECT_EQ(std::string(block.csvColumnNames[0]), std::string(CsvColumnKey(kind, 0)).substr(0, 31));
    }
    ExportWizardData block;
    // Kind 9 lies outside 1 to 5, and the expected result is an empty list of available columns.
    ChooseCsvRecordKind(block, 9);
    PrepareCsvColumns(block);
    EXPECT_EQ(block.csvAvailableCount, 0);
}

#ifndef _WIN32
// The fields of a CSV file as Python's csv module reads them: rows split by \x1e, fields by \x1f.
std::vector<std::vector<std::string>> ReadByPython(const std::string& path, char delimiter)
{
    // The script and its output sit next to the CSV file, named after it with ".py" and ".fields"
    // added.
    const std::string out = path + ".fields";
    const std::string script = path + ".py";
    WriteWholeFile(script, "import csv, sys\n"
                           "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                           "    rows = list(csv.reader(f, delimiter=sys.argv[3], strict=True))\n"
                           "with open(sys.argv[2], 'w', newline='', encoding='cp1252') as o:\n"
                           "    o.write('\\x1e'.join('\\x1f'.join(r) for r in rows))\n");
    // Each argument is placed inside single quotes, so a path with spaces reaches the script as
    // one argument. The delimiter goes as a one-character argument, and a tab passes through as it
    // is.
    const std::string command =
        "/usr/bin/python3 '" + script + "' '" + path + "' '" + out + "' '" + std::string(1, delimiter) + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::vector<std::string>> rows;
    const std::string text = ReadWholeFile(out);
    std::size_t start = 0;
    // An empty output gives no rows. Otherwise the text is split at each \x1e: "a\x1fb\x1ec" gives
    // {{"a","b"},{"c"}}. When no \x1e is left, end becomes text.size(), so start goes past the end
    // and the loop stops.
    while (start <= text.size() && !text.empty()) {
        const std::size_t end = std::min(text.find('\x1e', start), text.size());
        std::vector<std::string> fields;
        const std::string row = text.substr(start, end - start);
        std::size_t from = 0;
        for (;;) {
            const std::size_t split = row.find('\x1f', from);
            // When split is npos, npos - from still reaches past the end, so substr takes the rest
            // of the row as the last field.
            fields.push_back(row.substr(from, split - from));
            if (split == std::string::npos)
                break;
            from = split + 1;
        }
        rows.push_back(fields);
        start = end + 1;
    }
    return rows;
}

TEST(CsvExport, PythonsCsvModuleReadsBackEveryField)
{
    ScopedLanguage language(nullptr);
    TestDatabase database(false);
    extract_test::FamilyBuilder build(*database);
    // The slashes mark the surname. The exported name joins the parts with a space, as the
    // expected rows show. The quotes, the comma and the ';' in these names test quoting under each
    // delimiter.
    const std::int32_t father = build.Person("John \"Jack\"/Smith, Jr/", SexMale);
    // These names include bytes above 0x7F. The script reads the file and writes its output as
    // cp1252, so each byte should come back unchanged.
    const std::int32_t mother = build.Person("Mar\xED" "a;Jos\xE9/P\xE9rez/", SexFemale);
    const std::int32_t child = build.Person("Ann/Smith/", SexFemale);
    build.Parent(father, child);
    build.Parent(mother, child);
    const std::vector<std::vector<std::string>> expected = {
        {"EXPORT_CSVDETAILS_PERSON_ID", "EXPORT_CSVDETAILS_PERSON_NAME", "EXPORT_CSVDETAILS_PERSON_SEX",
         "EXPORT_CSVDETAILS_PERSON_FATHER", "EXPORT_CSVDETAILS_PERSON_MOTHER", "EXPORT_CSVDETAILS_PERSON_FATHERID",
         "EXPORT_CSVDETAILS_PERSON_MOTHERID", "EXPORT_CSVDETAILS_PERSON_BIRTHDATE"},
        {"1", "John \"Jack\" Smith, Jr", "M", "", "", "", "", ""},
        {"2", "Mar\xED" "a;Jos\xE9 P\xE9rez", "F", "", "", "", "", ""},
        {"3", "Ann Smith", "F", "John \"Jack\" Smith, Jr", "Mar\xED" "a;Jos\xE9 P\xE9rez", "1", "2", ""},
    };
    for (const char delimiter : {',', ';', '\t'}) {
        TempPath file("persons.csv");
        // Column 9 and 10 are the father's and mother's ids in the heading keys below. They stay
        // empty for the parents, who have no parents recorded.
        ExportWizardData block = CsvBlock(file.str(), CsvPersons, {8, 0, 1, 2, 3, 9, 10, 4}, delimiter);
        ASSERT_TRUE(ExportCsvFile(*database, block));
        // The headings are cut to 31 characters in the block.
        std::vector<std::vector<std::string>> want = expected;
        for (std::string& heading : want[0])
            heading = heading.substr(0, 31);
        // int{delimiter} prints the tab as a number, so a failure message still shows which
        // delimiter was used.
        EXPECT_EQ(ReadByPython(file.str(), delimiter), want) << "delimiter " << int {delimiter};
    }
}
#endif

TEST(CsvExport, ACancelLeavesNoFile)
{
    TestDatabase database(false);
    extract_test::FamilyBuilder build(*database);
    build.Person("A/B/");
    build.Person("C/D/");
    TempPath file("cancelled.csv");
    ExportWizardData block = CsvBlock(file.str(), CsvPersons, {0});
    // The callback refuses at once, so the export returns false. No file may remain at the path,
    // whether partly written or empty.
    EXPECT_FALSE(ExportCsvFile(*database, block, [](int) { return false; }));
    EXPECT_FALSE(std::filesystem::exists(file.str()));
}

} // namespace
