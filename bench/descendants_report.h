// What the benchmarks of the shipped descendants report share: the database of a generated tree, the report's
// inputs as they answer them, the persons a report lists (ours from the report document, Gramps' from its text), and where Gramps' time is kept between
// runs (report_run_bench --gramps measures it natively).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"
#include "core/database.h"
#include "core/open_create.h"
#include "exchange/gedcom_import.h"
#include "exchange/import_data.h"
#include "report/output/report_document_reader.h"
#include "report/run/report_run.h"
#include "tests/support/gedcom_generate.h"

namespace bench {

// The folder `folder`, made anew, with a database of the generated tree of about `persons` persons imported from
// its GEDCOM file (kept in the folder as tree.ged); null when it could not be made. `seconds`: the import's time.
inline std::unique_ptr<Database> MakeDescendantDatabase(const std::filesystem::path& folder, std::size_t persons,
                                                        double& seconds)
{
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path gedcom = folder / "tree.ged";
    std::ofstream(gedcom, std::ios::binary) << MakeDescendantTree(persons);
    std::unique_ptr<Database> database(CreateDatabase((folder / "tree.vdb").string().c_str(), true));
    ImportWizardData block;
    if (!database || !InitImportWizardData(block, gedcom.string().c_str()))
        return nullptr;
    const auto start = Clock::now();
    if (!ImportGedcomFile(*database, block))
        return nullptr;
    seconds = Seconds(start);
    return database;
}

// Report\Descendants.rpt's inputs: the root person of the generated tree, every generation.
inline void AnswerDescendantsInputs(ReportRun& run)
{
    run.InputVariable(0)->SetRecord(1, run.OwnerDatabase());
    run.InputVariable(1)->SetInteger(99);
}

// The persons a report lists: the lines (paragraphs) that begin, after blanks, with a generation number and
// a point (a descendant) or with `spouse` (a spouse).
struct Listed {
    std::size_t descendants = 0;
    std::size_t spouses = 0;

    std::size_t Persons() const { return descendants + spouses; }

    void Count(std::string_view line, std::string_view spouse)
    {
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string_view::npos)
            return;
        line.remove_prefix(first);
        std::size_t digits = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
            ++digits;
        if (digits > 0 && line.substr(digits, 2) == ". ")
            ++descendants;
        else if (line.substr(0, spouse.size()) == spouse)
            ++spouses;
    }
};

// Ours: the text of each paragraph of the report document; false for a document that is not valid.
inline bool CountListed(const std::vector<std::uint8_t>& document, Listed& listed)
{
    ReportDocumentReader reader(document.data(), document.size());
    if (reader.Check() != ReportDocumentCheck::Valid)
        return false;
    std::string paragraph;
    ReportRecord record;
    while (reader.Next(record)) {
        if (record.kind == ReportRecordKind::TextRun || record.kind == ReportRecordKind::Text) {
            paragraph += record.text;
        } else if (record.kind == ReportRecordKind::Layout) {
            listed.Count(paragraph, "+ ");
            paragraph.clear();
        }
    }
    listed.Count(paragraph, "+ ");
    return true;
}

// Where Gramps' time for a tree of so many persons is kept between runs.
inline std::filesystem::path GrampsRecord(std::size_t persons)
{
#ifdef _WIN32
    const std::filesystem::path temp = "Z:\\tmp";
#else
    const std::filesystem::path temp = "/tmp";
#endif
    return temp / ("vestrada_report_run_bench_gramps_" + std::to_string(persons) + ".txt");
}

// Gramps' kept time and what its report listed; a negative time when none is kept.
inline double KeptGrampsTime(std::size_t persons, Listed& listed)
{
    double seconds = -1;
    std::ifstream(GrampsRecord(persons)) >> seconds >> listed.descendants >> listed.spouses;
    return seconds;
}

} // namespace bench
