// Runs of the report types that ship (Report/*.rpt of the source tree) as the Report menu runs them, over a
// database imported from a GEDCOM file: the user of a run answers its inputs by variable name and keeps the
// document that a finished run hands to its window.
#pragma once

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/gedcom_import.h"
#include "exchange/import_data.h"
#include "platform/file.h"
#include "report/language/system_host.h"
#include "report/output/report_document_reader.h"
#include "report/run/report_run.h"
#include "tests/support/process_copy.h"
#include "tests/support/source_tree.h"
#include "tests/support/test_database.h"
#include "tests/support/file_contents.h"

namespace test_support {

// The report types that ship, each with the input variables it takes.
inline const std::vector<const char*>& ShippedReportTypes()
{
    static const std::vector<const char*> files = {"Ancestors.rpt",  "Descendants.rpt",   "FamilyGroup.rpt",
                                                   "PersonList.rpt", "ResearchTasks.rpt", "Statistics.rpt",
                                                   "IndividualSummary.rpt"};
    return files;
}

// The record id the import gives the person of this GEDCOM name ("John Fitzgerald /KENNEDY/"): the place
// of its record in the file, from 1; 0 when there is none. With no name, the number of persons in the file.
inline std::int32_t GedcomPersonId(const std::string& gedcom, const std::string& name)
{
    std::istringstream in(gedcom);
    std::int32_t persons = 0;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.rfind("0 @", 0) == 0 && line.size() > 5 && line.compare(line.size() - 5, 5, " INDI") == 0)
            ++persons;
        else if (!name.empty() && line == "1 NAME " + name)
            return persons;
    }
    return name.empty() ? persons : 0;
}

// The words of a text, whatever the blanks and the bytes below 32 between them.
inline void AddWords(std::vector<std::string>& words, std::string_view text)
{
    std::string word;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= ' ') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
}

// What a report document says, word by word as a reader reads it (the title's texts, runs, paragraph texts
// and cells; runs that follow each other continue a line), the words of its charts' labels, and how many
// persons it lists as numbered entries ("12. Name ...").
struct DocumentWords {
    explicit DocumentWords(const std::string& document)
    {
        ReportDocumentReader reader(reinterpret_cast<const std::uint8_t*>(document.data()), document.size());
        EXPECT_EQ(reader.Check(), ReportDocumentCheck::Valid);
        std::string text;
        ReportRecord record;
        while (reader.Next(record)) {
            // Only runs and bare text continue the text before them.
            if (record.kind != ReportRecordKind::TextRun && record.kind != ReportRecordKind::Text)
                text += ' ';
            switch (record.kind) {
            case ReportRecordKind::Title:
                for (const char* part : {record.title.title, record.title.firstText, record.title.secondText})
                    text.append(part, strnlen(part, sizeof record.title.title - 1)).append(" ");
                break;
            case ReportRecordKind::TextRun:
            case ReportRecordKind::ParagraphText:
            case ReportRecordKind::Text: {
                text += record.text;
                // Paragraph text is a text of its own: what follows it begins another.
                if (record.kind == ReportRecordKind::ParagraphText)
                    text += ' ';
                std::string_view text = record.text;
                while (!text.empty() && text.front() == ' ')
                    text.remove_prefix(1);
                std::size_t digits = 0;
                while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
                    ++digits;
                numbered += digits > 0 && text.substr(digits, 2) == ". ";
                break;
            }
            case ReportRecordKind::ChartPoint: {
                std::vector<std::string> label;
                AddWords(label, record.point.label);
                chartWords.insert(label.begin(), label.end());
                charted = true;
                break;
            }
            default:
                break;
            }
        }
        AddWords(words, text);
    }
    std::vector<std::string> words;
    std::set<std::string> chartWords;
    bool charted = false;
    int numbered = 0;
};

// A database made by importing a GEDCOM text.
struct ImportedGedcom {
    ImportedGedcom(const std::string& gedcom, const char* name) : file(name, "vestrada_report_runs_")
    {
        {
            std::ofstream out(file.str(), std::ios::binary);
            out << gedcom;
        }
        ImportWizardData block;
        EXPECT_TRUE(InitImportWizardData(block, file.c_str()));
        block.log = nullptr;
        EXPECT_TRUE(ImportGedcomFile(*database, block));
    }
    TempPath file;
    TestDatabase database{true};
};

// The demonstration family (demo/Kennedy.ged) imported, with the record ids of the two persons the reports
// of one person are run for.
struct DemonstrationFamily {
    DemonstrationFamily()
        : gedcom(ReadWholeFile(SourceFile("demo/Kennedy.ged"))), imported(gedcom, "Kennedy.ged"),
          joseph(GedcomPersonId(gedcom, "Joseph Patrick /Kennedy/")),
          jfk(GedcomPersonId(gedcom, "John Fitzgerald /KENNEDY/")), persons(GedcomPersonId(gedcom, ""))
    {
        EXPECT_GT(joseph, 0);
        EXPECT_GT(jfk, 0);
    }
    Database& database() { return *imported.database; }
    std::string gedcom;
    ImportedGedcom imported;
    std::int32_t joseph, jfk;
    std::int32_t persons; // in the file
};

// The user of a run: answers the inputs by variable name, runs the generation dialog's steps, presses
// Cancel when told, and keeps the document a finished run hands over.
class ReportUser : public ReportRunUi, public ReportRunDialog {
public:
    bool AskInputs(ReportRun& run) override
    {
        for (const auto& [name, id] : records)
            if (ReportValue* value = run.Context().variables.Get(name.c_str()))
                value->SetRecord(static_cast<std::uint32_t>(id), run.Context().database);
        for (const auto& [name, number] : integers)
            if (ReportValue* value = run.Context().variables.Get(name.c_str())) {
                value->SetInteger(number);
                value->SetBoolean(number);
            }
        for (const auto& [name, text] : texts)
            if (ReportValue* value = run.Context().variables.Get(name.c_str()))
                value->SetString(text.c_str());
        return true;
    }
    int Generate(ReportRun& run) override
    {
        GenerationSteps steps(run, *this);
        documentPath = run.Output().Path();
        int result = -1;
        while ((result = steps.Step()) < 0)
            if (cancelAfterStatuses > 0 && static_cast<int>(statuses.size()) >= cancelAfterStatuses)
                steps.Cancel();
        return result;
    }
    void ShowFileError(const char* key, std::uint32_t) override { errors.push_back(key); }
    void ShowDatabaseError(const std::string& text) override { errors.push_back(text); }
    void OpenReportWindow(const std::string& path) override
    {
        document = ReadWholeFile(path);
        opened = true;
        platform::RemoveFile(path);
    }
    std::uint32_t CurrentRecord(int) override { return 0; }
    void ShowStatus(const char* text) override { statuses.push_back(text); }
    void ShowMessage(std::uint32_t, const char* text) override { errors.push_back(text); }
    void PumpMessages() override {}
    bool AskStopAfterError(const char* text) override
    {
        errors.push_back(text);
        return true;
    }

    std::map<std::string, std::int32_t> records;
    std::map<std::string, std::int32_t> integers;
    std::map<std::string, std::string> texts;
    int cancelAfterStatuses = 0;
    bool opened = false;
    std::string document, documentPath;
    std::vector<std::string> errors, statuses;
};

// Runs a shipped report type (a file name of Report/) on the database; true when the run handed over its
// document, which the user then holds. A run that reports an error fails the test.
inline bool RunShippedReport(const char* file, Database& database, ReportUser& user)
{
    ReportType type;
    // This process's own copy: a report type is read unshared, and other test programs read the same file.
    const std::string path = ProcessCopyOf(SourceFile(std::string("Report/") + file)).string();
    EXPECT_EQ(type.Open(path.c_str()), ReportTypeLoadResult::Loaded) << path;
    static const SystemReportHost host;
    ReportRun run(&database, host, type);
    run.Run(user);
    EXPECT_TRUE(user.errors.empty()) << file << ": " << (user.errors.empty() ? "" : user.errors.front());
    return user.opened;
}

} // namespace test_support
