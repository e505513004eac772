// The CSV export: one table of the open database (persons, sources, excerpts, repositories or research
// objectives) as delimited text, one row per stored record, with the columns the user chose in the export
// wizard in the order chosen. A field that holds the delimiter or a line break, or starts with a double quote,
// is quoted, its double quotes doubled, so that a CSV reader gets back every field as it is stored.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/date_value.h"
#include "core/engine_transaction.h"
#include "exchange/export_data.h"
#include "exchange/export_run.h"
#include "exchange/export_sink.h"

class Database;

enum CsvRecordKind : std::uint32_t {
    CsvPersons = 1,
    CsvSources = 2,
    CsvRepositories = 3,
    CsvObjectives = 4,
    CsvExcerpts = 5,
};

// The columns of a kind: how many (0 for an unknown kind), and the language key of each one's heading
// ("EXPORT_CSVDETAILS_PERSON_NAME"); null outside the kind's columns.
int CsvColumnCount(std::uint32_t kind);
const char* CsvColumnKey(std::uint32_t kind, int column);

// The column choice of the details page: when both counts are 0 (a new kind), every column of the kind
// becomes available with its heading from the language table (at most 31 characters), none selected.
void PrepareCsvColumns(ExportWizardData& block);

// The delimiter written between fields: the block's, or "," when the user left the field empty.
char CsvDelimiter(const ExportWizardData& block);

// Writes the rows of one kind into a sink.
class CsvExporter {
public:
    CsvExporter(Database& database, const ExportWizardData& options, ExportSink& sink);

    void WriteHeaderRow();
    void WritePersonRow(std::int32_t id);
    void WriteSourceRow(std::int32_t id);
    void WriteExcerptRow(std::int32_t id);
    void WriteRepositoryRow(std::int32_t id);
    void WriteObjectiveRow(std::int32_t id);
    // The row of the kind the block names.
    void WriteRow(std::int32_t id);

    // The field writers: a text (quoted when it must be), a number, a date in the screen's date picture, a
    // place as its parts joined by ", ".
    void WriteText(std::string_view text);
    void WriteNumber(std::int64_t number);
    void WriteDate(const DateRange& range);
    void WritePlace(std::int32_t placeId);

private:
    // The delimiter before every field of a row but the first, then `write` for each selected column.
    template <class WriteColumn>
    void WriteColumns(WriteColumn write);
    std::int32_t EventTypeOfClass(std::int16_t classCode);

    Database& database_;
    const ExportWizardData& options_;
    ExportSink& sink_;
    char delimiter_;
    std::string field_;
    std::unordered_map<int, std::int32_t> eventTypes_; // by class code
};

class CsvExport : public ExportRun {
public:
    CsvExport(Database& database, ExportWizardData& options);
    bool Start() override;
    bool Step() override;
    int Progress() const override;
    bool Finish() override;
    void Cancel() override;

private:
    Database& database_;
    ExportWizardData& options_;
    FileExportSink sink_;
    std::unique_ptr<CsvExporter> exporter_;
    std::unique_ptr<EngineTransaction> transaction_;
    std::int32_t count_ = 0;
    std::int32_t id_ = 0;
};

// The whole CSV export without a window; true when the file was written.
bool ExportCsvFile(Database& database, ExportWizardData& options, const std::function<bool(int)>& progress = {});
