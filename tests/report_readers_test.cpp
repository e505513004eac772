// Reports over the demonstration database converted to HTML, LaTeX, RTF and text, each output read by the
// program that readers use for it: an HTML5 parser (html5lib) finds no error and Chromium prints the page as
// stored; pdflatex compiles the LaTeX without an error into as many pages as stored, each with as many words
// as stored; LibreOffice reads the RTF and finds the report's text in it; the text is as stored, byte for
// byte. scripts/setup installs the readers.
//
// The stored results are in tests/report_readers/; after a deliberate change of the output, run the test
// with VESTRADA_UPDATE_READERS=1 to store the new ones, and look at them before committing them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/open_create.h"
#include "exchange/demonstration.h"
#include "platform/codepage.h"
#include "report/language/system_host.h"
#include "report/output/report_converter.h"
#include "report/output/report_document_writer.h"
#include "report/run/report_run.h"
#include "settings/settings.h"
#include "tests/support/headless_chromium.h"
#include "tests/support/png_picture.h"
#include "tests/support/scoped_language.h"
#include "tests/support/process_copy.h"
#include "tests/support/source_tree.h"
#include "tests/support/test_folder.h"
#include "tests/support/file_contents.h"

namespace {

namespace fs = std::filesystem;

// The reports whose outputs the readers check: report scripts and the report types that ship, over the
// demonstration database.
struct ReportCase {
    const char* name;
    const char* script; // the script's lines, or null for a report-type file
    const char* file;   // in the source tree
    const char* title = nullptr; // a script's report title
    const char* person = nullptr; // the GEDCOM record of the person a report type is about (its current person)
};

const ReportCase Reports[] = {
    {"persons",
     "INTEGER I\r\n"
     "PRINT BOLD \"Persons of the demonstration database\"\r\n"
     "NEWPAR\r\n"
     "PRINT \"Names & places <as recorded>, 100% {kept} with $, #, _, ~, ^ and \\\\ \xE9t\xE9 \xAB\xBB\"\r\n"
     "NEWPAR\r\n"
     "FOR I = 1 TO DATABASE.NPERSONS\r\n"
     "ADDINDEX DATABASE.PERSON(I).NAME.SURNAME, -1\r\n"
     "PRINT DATABASE.PERSON(I).NAME.FORMATTED\r\n"
     "NEWLINE\r\n"
     "IF (I = 100) THEN\r\n"
     "NEWPAGE\r\n"
     "ENDIF\r\n"
     "NEXT\r\n",
     nullptr, "The Kennedy family & its persons <all of them>"},
    {"families",
     "INTEGER I\r\n"
     "INTEGER R\r\n"
     "PARAGRAPH P\r\n"
     "P.TEXT = \"Persons with children, in a table of three columns.\"\r\n"
     "P.PRINT\r\n"
     "TABLE T(3, 41)\r\n"
     "T.BORDER = 1\r\n"
     "T.WIDTH(1) = 900\r\n"
     "T.WIDTH(2) = 300\r\n"
     "T.WIDTH(3) = 300\r\n"
     "T.VALUE(1, 1) = \"Name\"\r\n"
     "T.VALUE(2, 1) = \"Sex\"\r\n"
     "T.VALUE(3, 1) = \"Children\"\r\n"
     "R = 1\r\n"
     "FOR I = 1 TO DATABASE.NPERSONS\r\n"
     "IF (R < 41) THEN\r\n"
     "IF (DATABASE.PERSON(I).NCHILDREN > 0) THEN\r\n"
     "R = R + 1\r\n"
     "T.VALUE(1, R) = DATABASE.PERSON(I).NAME.FORMATTED\r\n"
     "T.VALUE(2, R) = DATABASE.PERSON(I).SEX\r\n"
     "T.VALUE(3, R) = DATABASE.PERSON(I).NCHILDREN\r\n"
     "ENDIF\r\n"
     "ENDIF\r\n"
     "NEXT\r\n"
     "T.PRINT\r\n"
     "CHART C\r\n"
     "C.ADDPOINT(\"1900\", 3)\r\n"
     "C.ADDPOINT(\"1950\", 7)\r\n"
     "C.PRINT\r\n"
     "PRINT \"The end of the report.\"\r\n",
     nullptr},
    // John Fitzgerald Kennedy, or his father for the descendants.
    {"ancestors", nullptr, "Report/Ancestors.rpt", nullptr, "@I104@"},
    {"descendants", nullptr, "Report/Descendants.rpt", nullptr, "@I1@"},
    {"family_group", nullptr, "Report/FamilyGroup.rpt", nullptr, "@I104@"},
    {"individual_summary", nullptr, "Report/IndividualSummary.rpt", nullptr, "@I104@"},
    {"person_list", nullptr, "Report/PersonList.rpt"},
    {"research_tasks", nullptr, "Report/ResearchTasks.rpt"},
    {"statistics", nullptr, "Report/Statistics.rpt"},
};

// The record id the import gives the GEDCOM record `xref` of the demonstration file: persons are numbered in
// the order of their records.
std::uint32_t DemonstrationPersonId(const char* xref)
{
    std::ifstream in(test_support::SourceFile("demo/Kennedy.ged"), std::ios::binary);
    std::uint32_t id = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("0 @", 0) != 0 || line.find(" INDI") == std::string::npos)
            continue;
        ++id;
        if (line.compare(2, std::strlen(xref), xref) == 0 && line[2 + std::strlen(xref)] == ' ')
            return id;
    }
    ADD_FAILURE() << "no person " << xref << " in the demonstration file";
    return 0;
}

// Runs a report without a window: the inputs take their defaults, the current person is the report's, the
// document is kept.
class HeadlessRun : public ReportRunUi, public ReportRunDialog {
public:
    bool AskInputs(ReportRun&) override { return true; }
    int Generate(ReportRun& run) override
    {
        GenerationSteps steps(run, *this);
        int result;
        while ((result = steps.Step()) < 0) {
        }
        return result;
    }
    void ShowFileError(const char* key, std::uint32_t) override { ADD_FAILURE() << "file error " << key; }
    void ShowDatabaseError(const std::string& text) override { ADD_FAILURE() << text; }
    void OpenReportWindow(const std::string& path) override { document = path; }
    std::uint32_t CurrentRecord(int kind) override { return kind == CurrentPersonKind ? person : 0; }
    void ShowStatus(const char*) override {}
    void ShowMessage(std::uint32_t, const char*) override {}
    void PumpMessages() override {}
    bool AskStopAfterError(const char* text) override
    {
        ADD_FAILURE() << "run-time error: " << text;
        return true;
    }

    static constexpr int CurrentPersonKind = 7; // the record kind a current-person input asks for
    std::uint32_t person = 0;
    std::string document;
};

std::string ReadAll(const fs::path& path)
{
    return test_support::ReadWholeFile(path.string());
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Runs a command line through the shell; its exit code, and its output with its errors.
int Shell(const std::string& command, std::string& output)
{
    output.clear();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

bool Updating()
{
    const char* update = std::getenv("VESTRADA_UPDATE_READERS");
    return update != nullptr && *update != '\0';
}

fs::path Stored(const ReportCase& report, const char* extension)
{
    return fs::path(test_support::SourceFile("tests/report_readers")) / (std::string(report.name) + extension);
}

// The words of a text, blanks and line ends between them, their ASCII letters in lower case (the text output
// writes the title in capitals).
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        for (char& c : word)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        words.push_back(word);
    }
    return words;
}

// UTF-8 text with the narrow blanks a word processor puts into runs of blanks (U+2006) as plain ones, and
// without the byte-order mark it begins with: the first word of the text stands on its own.
std::string WithPlainBlanks(std::string text)
{
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    const std::string sixPerEm = "\xE2\x80\x86";
    for (std::size_t at = 0; (at = text.find(sixPerEm, at)) != std::string::npos;)
        text.replace(at, sixPerEm.size(), " ");
    return text;
}

// A report over the demonstration database: its document, made by running it, and its outputs, in a folder of
// the report's own.
class ReportOutputs {
public:
    ReportOutputs(const ReportCase& report, const fs::path& folder, const std::string& database)
        : report_(report), work_(folder / report.name)
    {
        fs::create_directories(work_);
        document_ = RunReport(database);
    }

    const ReportCase& Report() const { return report_; }
    const fs::path& Work() const { return work_; }
    bool Made() const { return !document_.empty(); }

    // The document converted into a file of the report's folder.
    fs::path Converted(ReportFormat format, const char* extension) const
    {
        const fs::path path = work_ / (std::string(report_.name) + extension);
        StringOutputSink sink;
        ReportConverterOptions options = ConverterOptionsOf(CurrentSettings.report);
        options.outputPath = path.string();
        ReportConverter converter(format, reinterpret_cast<const std::uint8_t*>(document_.data()), document_.size(),
                                  sink, options);
        EXPECT_TRUE(converter.Run());
        EXPECT_FALSE(converter.Damaged());
        WriteAll(path, sink.text);
        // Kept for a look when asked, as the print tests keep their PDF files.
        if (const char* shots = std::getenv("VESTRADA_SCREENSHOTS"))
            WriteAll(fs::path(shots) / path.filename(), sink.text);
        return path;
    }

    // The stored result, or, when updating, `made` stored as the new one.
    std::string StoredOr(const char* extension, const std::string& made) const
    {
        const fs::path stored = Stored(report_, extension);
        if (Updating())
            WriteAll(stored, made);
        EXPECT_TRUE(fs::exists(stored)) << stored << ": run with VESTRADA_UPDATE_READERS=1 to make it";
        return ReadAll(stored);
    }

private:
    std::string RunReport(const std::string& databasePath) const
    {
        std::unique_ptr<Database> database(OpenDatabase(nullptr, databasePath.c_str(), nullptr));
        EXPECT_NE(database, nullptr);
        if (database == nullptr)
            return {};
        ReportType type;
        if (report_.script != nullptr) {
            type.SetScript(report_.script);
            if (report_.title != nullptr)
                std::snprintf(type.Header().reportTitle, sizeof type.Header().reportTitle, "%s", report_.title);
        } else {
            EXPECT_EQ(type.Open(test_support::SourceFile(report_.file).c_str()), ReportTypeLoadResult::Loaded);
        }
        SystemReportHost host;
        HeadlessRun ui;
        if (report_.person != nullptr)
            ui.person = DemonstrationPersonId(report_.person);
        {
            ReportRun run(database.get(), host, type);
            EXPECT_EQ(run.Run(ui), 0);
        }
        if (ui.document.empty())
            return {};
        std::string bytes = ReadAll(ui.document);
        fs::remove(ui.document);
        return bytes;
    }

    const ReportCase& report_;
    fs::path work_;
    std::string document_;
};

// The demonstration database, made once for the cases of a suite, with the settings of a user who asked for
// titles, page numbers and the index.
class DemonstrationReports : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The settings of a fresh installation, as the program loads them (the sentences in its language).
        Settings::Load();
        CurrentSettings.report.IncludeTitle = 1;
        CurrentSettings.report.PageNumbering = 1;
        CurrentSettings.report.PersonIndex = 1;
        folder_ = new fs::path(test_support::ClaimTestFolder("vestrada_readers_"));
        database_ = (*folder_ / "Kennedy.vdb").string();
        // As the program does, with its language: a new database takes its sentence templates from it.
        test_support::ScopedLanguage language{test_support::ScopedLanguage::Master()};
        Settings::LoadReportFormatting();
        ASSERT_TRUE(CreateDemonstrationDatabase(test_support::ProcessCopyOf(test_support::SourceFile("demo/Kennedy.ged")).string(), database_));
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        fs::remove_all(*folder_, ignored);
        delete folder_;
        folder_ = nullptr;
    }

    static inline fs::path* folder_ = nullptr;
    static inline std::string database_;
    test_support::ScopedLanguage language_{test_support::ScopedLanguage::Master()};
};

// One report of the list, run for the case.
class ReportReaders : public DemonstrationReports, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        outputs_ = std::make_unique<ReportOutputs>(Reports[GetParam()], *folder_, database_);
        ASSERT_TRUE(outputs_->Made());
    }

    fs::path Converted(ReportFormat format, const char* extension) const
    {
        return outputs_->Converted(format, extension);
    }
    std::string StoredOr(const char* extension, const std::string& made) const
    {
        return outputs_->StoredOr(extension, made);
    }

    const ReportCase& Report() const { return outputs_->Report(); }
    const fs::path& Work() const { return outputs_->Work(); }

    std::unique_ptr<ReportOutputs> outputs_;
};

// Every report of the list, run in one case.
class EveryReport : public DemonstrationReports {};

TEST_P(ReportReaders, TextIsAsStoredByteForByte)
{
    const std::string text = ReadAll(Converted(ReportFormat::Text, ".txt"));
    EXPECT_GT(text.size(), 40u) << "the report printed something";
    EXPECT_EQ(text, StoredOr(".txt", text));
}

TEST_P(ReportReaders, HtmlParsesWithoutError)
{
    const fs::path html = Converted(ReportFormat::Html, ".htm");
    std::string output;
    const std::string readers = test_support::SourceFile("tests/report_readers/readers.py");
    EXPECT_EQ(Shell("/usr/bin/python3 " + Quoted(readers) + " html " + Quoted(html), output), 0) << output;
}

TEST_P(ReportReaders, LatexCompilesIntoTheStoredPages)
{
    const fs::path tex = Converted(ReportFormat::Latex, ".tex");
    std::string output;
    const int result = Shell("cd " + Quoted(Work()) + " && pdflatex -interaction=nonstopmode -halt-on-error " +
                               Quoted(tex.filename()) + " </dev/null",
                           output);
    const fs::path log = Work() / (std::string(Report().name) + ".log");
    const std::string transcript = ReadAll(log);
    EXPECT_EQ(result, 0) << transcript;
    EXPECT_EQ(transcript.find("\n! "), std::string::npos) << transcript;
    const fs::path pdf = Work() / (std::string(Report().name) + ".pdf");
    ASSERT_TRUE(fs::exists(pdf));
    ASSERT_EQ(Shell("pdfinfo " + Quoted(pdf), output), 0) << output;
    const std::size_t at = output.find("Pages:");
    ASSERT_NE(at, std::string::npos) << output;
    const int count = std::atoi(output.c_str() + at + 6);
    const std::string pages = std::to_string(count);
    EXPECT_NE(pages, "0");
    EXPECT_EQ(pages, StoredOr(".pages", pages));

    // How many words each page holds: a row or a paragraph that moves to another page (a table that cannot
    // break, a forced break, a line of no content taking the room) changes them. Words, not the text: without
    // outline fonts a PDF reader cannot tell a ligature's letters, and with them it can.
    std::string words;
    for (int page = 1; page <= count; ++page) {
        const std::string number = std::to_string(page);
        ASSERT_EQ(Shell("pdftotext -layout -f " + number + " -l " + number + " " + Quoted(pdf) + " -", output), 0)
            << output;
        words += "page " + number + ": " + std::to_string(Words(output).size()) + " words\n";
    }
    EXPECT_EQ(words, StoredOr(".words", words));
}

// Every word of a report's text output, in order, among the words LibreOffice read of its RTF; LibreOffice may
// find more (the index field's text), and the text output joins cells with "; ".
void ExpectTheWordsOfTheTextAmong(const ReportOutputs& outputs, const std::vector<std::string>& found)
{
    const std::string text = platform::Cp1252ToUtf8(ReadAll(outputs.Converted(ReportFormat::Text, ".txt")));
    std::size_t next = 0, words = 0;
    for (std::string word : Words(text)) {
        if (word == ";")
            continue;
        if (word.back() == ';')
            word.pop_back();
        ++words;
        while (next < found.size() && found[next] != word && found[next] != word + ";")
            ++next;
        if (next == found.size()) {
            ADD_FAILURE() << "\"" << word << "\" (word " << words << ") is not in what LibreOffice read";
            return;
        }
        ++next;
    }
    EXPECT_GT(words, 5u);
}

// A report that prints tabs, in a run, in a table's cell and in its title.
const ReportCase Tabs{"tabs",
                      "TABLE T(2, 1)\r\n"
                      "PRINT \"Name:\tJohn\tKennedy\"\r\n"
                      "NEWPAR\r\n"
                      "T.VALUE(1, 1) = \"Born:\t1917\"\r\n"
                      "T.VALUE(2, 1) = \"Died:\t1963\"\r\n"
                      "T.PRINT\r\n",
                      nullptr, "Tabs\tof a report"};

// LibreOffice reads every report's RTF, all in one run of it: it takes seconds to start and a fraction of one
// for a file. A tab the report printed is a tab where it reads it: the words on either side stay apart.
TEST_F(EveryReport, LibreOfficeReadsTheTextOfEachRtf)
{
    std::vector<std::unique_ptr<ReportOutputs>> reports;
    std::string files;
    for (const ReportCase& report : Reports) {
        reports.push_back(std::make_unique<ReportOutputs>(report, *folder_, database_));
        ASSERT_TRUE(reports.back()->Made()) << report.name;
        files += " " + Quoted(reports.back()->Converted(ReportFormat::Rtf, ".rtf"));
    }
    const ReportOutputs tabs(Tabs, *folder_, database_);
    ASSERT_TRUE(tabs.Made());
    files += " " + Quoted(tabs.Converted(ReportFormat::Rtf, ".rtf"));
    std::string output;
    // A profile of its own, so that runs side by side never share one.
    const fs::path read = *folder_ / "read";
    Shell("soffice -env:UserInstallation=file://" + (*folder_ / "office").string() +
              " --headless --convert-to 'txt:Text (encoded):UTF8' --outdir " + Quoted(read) + files,
          output);
    for (const auto& outputs : reports) {
        SCOPED_TRACE(outputs->Report().name);
        const fs::path text = read / (std::string(outputs->Report().name) + ".txt");
        if (!fs::exists(text)) {
            ADD_FAILURE() << "LibreOffice wrote nothing of it: " << output;
            continue;
        }
        ExpectTheWordsOfTheTextAmong(*outputs, Words(WithPlainBlanks(ReadAll(text))));
    }
    const fs::path text = read / "tabs.txt";
    ASSERT_TRUE(fs::exists(text)) << "LibreOffice wrote nothing of the tabs: " << output;
    const std::string found = ReadAll(text);
    for (const char* words : {"Name:\tJohn\tKennedy", "Born:\t1917", "Died:\t1963", "Tabs\tof a report"})
        EXPECT_NE(found.find(words), std::string::npos) << words << " in:\n" << found;
}

// A picture of a printed page alike the stored one but for the smoothing of a few edges: a line of text moved by
// a pixel does not pass.
void ExpectLooksAsStored(const std::string& picture, const std::string& storedPicture)
{
    const test_support::PngPicture made = test_support::ReadPng(picture);
    const test_support::PngPicture stored = test_support::ReadPng(storedPicture);
    ASSERT_EQ(test_support::WhyNotComparable(made, stored), "");
    std::size_t differing = 0, inked = 0;
    for (std::size_t pixel = 0; pixel < made.Pixels(); ++pixel) {
        differing += std::abs(made.Grey(pixel) - stored.Grey(pixel)) > 96;
        inked += made.Grey(pixel) < 128;
    }
    EXPECT_GT(inked, made.Pixels() * 3 / 1000) << "the page shows text"; // some 2,600 of a Letter page's pixels
    EXPECT_LE(differing, inked / 50) << "see " << picture;
}

// Chromium prints every report's HTML page, all in one browser (it takes seconds to start and a fraction of one
// for a page), and the first printed page of each looks as stored.
TEST_F(EveryReport, ChromiumPrintsEachHtmlPageAsStored)
{
    std::vector<std::unique_ptr<ReportOutputs>> reports;
    std::vector<test_support::PagePicture> pages;
    for (const ReportCase& report : Reports) {
        reports.push_back(std::make_unique<ReportOutputs>(report, *folder_, database_));
        ASSERT_TRUE(reports.back()->Made()) << report.name;
        pages.push_back({reports.back()->Converted(ReportFormat::Html, ".htm").string(),
                         (reports.back()->Work() / "page.png").string()});
    }
    std::string output;
    Shell(test_support::HeadlessChromiumCommand(pages, (*folder_ / "browser").string()), output);
    for (std::size_t n = 0; n < reports.size(); ++n) {
        const ReportOutputs& outputs = *reports[n];
        SCOPED_TRACE(outputs.Report().name);
        if (!fs::exists(pages[n].picture)) {
            ADD_FAILURE() << "Chromium printed no page: " << output;
            continue;
        }
        outputs.StoredOr(".png", ReadAll(pages[n].picture));
        ExpectLooksAsStored(pages[n].picture, Stored(outputs.Report(), ".png").string());
    }
}

// A report document written as the report run writes one, converted to LaTeX and compiled by pdflatex:
// what its pages show.
class LatexPages : public ::testing::Test {
protected:
    LatexPages()
    {
        EXPECT_TRUE(writer_.CreateAt((folder_ / "report.vrd").string()));
        ReportDocumentHeader header;
        header.personIndex = 1;
        writer_.WriteHeader(header);
        // The styles of a fresh installation: the headings bold and larger than the text.
        const std::uint8_t sizes[ReportStyleCount] = {12, 10, 24, 24, 18, 16, 14};
        for (int n = 0; n < ReportStyleCount; ++n) {
            ReportStyle style;
            std::snprintf(style.faceName, sizeof style.faceName, "Arial");
            style.bold = n >= FontTitle ? 1 : 0;
            style.size = sizes[n];
            writer_.WriteStyle(style);
        }
    }

    void Paragraph(std::string_view text, std::uint8_t style)
    {
        TextRunHeader run;
        run.code = RecordParagraphText;
        run.style = style;
        writer_.WriteTextRunHeader(run);
        writer_.WriteTextAndEnd(text);
    }
    void Run(std::string_view text)
    {
        writer_.WriteTextRunHeader(TextRunHeader());
        writer_.WriteTextAndEnd(text);
    }
    void Entry(std::string_view name) { writer_.WriteIndexEntry(IndexEntry(), name); }
    void Code(std::uint8_t code) { writer_.WriteCode(code); }

    // The document as LaTeX, compiled; the number of pages, 0 when it did not compile.
    int Compile()
    {
        Code(RecordEnd);
        EXPECT_TRUE(writer_.Close());
        const std::string document = ReadAll(writer_.Release());
        StringOutputSink sink;
        ReportConverter converter(ReportFormat::Latex, reinterpret_cast<const std::uint8_t*>(document.data()),
                                  document.size(), sink, ReportConverterOptions());
        EXPECT_TRUE(converter.Run());
        WriteAll(folder_ / "report.tex", sink.text);
        std::string output;
        EXPECT_EQ(Shell("cd " + Quoted(folder_) +
                            " && pdflatex -interaction=nonstopmode -halt-on-error report.tex </dev/null",
                        output),
                  0)
            << output;
        if (Shell("pdfinfo " + Quoted(folder_ / "report.pdf"), output) != 0 ||
            output.find("Pages:") == std::string::npos)
            return 0;
        return std::atoi(output.c_str() + output.find("Pages:") + 6);
    }

    // The lines of a page's text, as a reader lays them out, without the empty ones.
    std::vector<std::string> Lines(int page)
    {
        std::string output;
        const std::string number = std::to_string(page);
        EXPECT_EQ(
            Shell("pdftotext -layout -f " + number + " -l " + number + " " + Quoted(folder_ / "report.pdf") + " -",
                  output),
            0)
            << output;
        std::vector<std::string> lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
            if (line.find_first_not_of(" \f\r") != std::string::npos)
                lines.push_back(line.substr(line.find_first_not_of(" \f\r")));
        return lines;
    }

    // Where each word of the first page begins, from the left edge, in points; the word's first showing.
    std::map<std::string, double> WordsLeftEdges()
    {
        std::string output;
        EXPECT_EQ(Shell("pdftotext -bbox -f 1 -l 1 " + Quoted(folder_ / "report.pdf") + " -", output), 0) << output;
        std::map<std::string, double> edges;
        const std::string opening = "<word xMin=\"";
        for (std::size_t at = 0; (at = output.find(opening, at)) != std::string::npos;) {
            at += opening.size();
            const double left = std::atof(output.c_str() + at);
            const std::size_t start = output.find('>', at) + 1;
            const std::string word = output.substr(start, output.find("</word>", start) - start);
            edges.emplace(word, left);
        }
        return edges;
    }

    test_support::TestFolder folder_{"vestrada_latex_"};
    ReportDocumentWriter writer_;
};

TEST_F(LatexPages, ALineKeepsTheBlanksThatBeginItAndTheHyphensItHas)
{
    Entry("Alpha, Anne");
    Run("1. Alpha");
    Code(RecordNewParagraph);
    Entry("(-----), Beth");
    Run("    + Beth (-----)");
    Code(RecordNewParagraph);
    Run("    Gamma");
    Code(RecordNewLine);
    Run("        Delta Smith-Jones");
    Code(RecordNewParagraph);
    Paragraph("    Epsilon", FontNormal);
    ASSERT_EQ(Compile(), 1);
    const std::map<std::string, double> left = WordsLeftEdges();
    for (const char* word : {"1.", "+", "Gamma", "Delta", "Epsilon", "(-----)", "Smith-Jones"})
        ASSERT_EQ(left.count(word), 1u) << word << " is not on the page, or not as typed";
    // Four blanks of the 10-point text are about 13 points.
    const double margin = left.at("1.");
    for (const char* word : {"+", "Gamma", "Epsilon"})
        EXPECT_NEAR(left.at(word) - margin, 13.3, 2) << word;
    EXPECT_NEAR(left.at("Delta") - margin, 26.7, 3);
}

// A paragraph text in a heading's style is a paragraph of its own, in the run's size (the style is not the
// source's): each heading stands on a line by itself, over the pages the sections take.
TEST_F(LatexPages, AHeadingIsAParagraphOfItsOwn)
{
    // Sections of one to five lines under their headings, each line with its index entry, as the Ancestors
    // report writes its generations.
    int headings = 0;
    for (int section = 1; section <= 60; ++section) {
        Paragraph("Heading " + std::to_string(section), FontHeading2);
        ++headings;
        for (int line = 0; line <= section * 7 % 5; ++line) {
            Entry("Person " + std::to_string(line));
            Run("A line of section " + std::to_string(section) + " that tells of a person.");
            Code(RecordNewParagraph);
        }
    }
    const int pages = Compile();
    ASSERT_GT(pages, 3);
    int seen = 0;
    for (int page = 1; page <= pages; ++page)
        for (const std::string& line : Lines(page))
            if (line.rfind("Heading ", 0) == 0) {
                ++seen;
                EXPECT_EQ(line, "Heading " + std::to_string(seen)) << "page " << page;
            }
    EXPECT_EQ(seen, headings);
}

INSTANTIATE_TEST_SUITE_P(Demonstration, ReportReaders, ::testing::Range(0, static_cast<int>(std::size(Reports))),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(Reports[info.param].name); });

} // namespace
