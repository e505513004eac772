/*
 * Chooses a format's ExportRun and drives it without a window: Start once, Step until it answers
 * false, then Finish, or Cancel when the progress callback declines.
 */
#include "exchange/export_run.h"

#include "core/database.h"
#include "exchange/csv_export.h"
#include "exchange/gedcom6_writer.h"
#include "exchange/gedcom_writer.h"
#include "exchange/gedml_writer.h"
#include "exchange/wexmor_export.h"

bool CreateExportFile(FileExportSink& sink, Database& database, const std::string& path)
{
    return sink.Create(path);
}

std::unique_ptr<EngineTransaction> StartExportTransaction(Database& database)
{
    // A read transaction on the database file; one that is not running is dropped and null is
    // returned.
    auto transaction = std::make_unique<EngineTransaction>(database.file, TLV_READ);
    if (!transaction->Running())
        return nullptr;
    return transaction;
}

std::unique_ptr<ExportRun> MakeExportRun(Database& database, ExportWizardData& block)
{
    switch (block.format) {
    case ExportFormatWexmor20:
        return std::make_unique<WexmorExport>(database, block);
    case ExportFormatCsv:
        return std::make_unique<CsvExport>(database, block);
    case ExportFormatGedml:
        return std::make_unique<GedmlExport>(database, block);
    case ExportFormatGedcom6Xml:
        return std::make_unique<Gedcom6Export>(database, block);
    case ExportFormatGedcom551:
    case ExportFormatGedcom55:
    // The three GEDCOM codes share one writer; HTML and unknown codes get null.
    case ExportFormatGedcom4:
        return std::make_unique<GedcomExport>(database, block);
    default:
        return nullptr;
    }
}

bool RunExportToEnd(ExportRun& run, const std::function<bool(int)>& progress)
{
    if (!run.Start())
        return false;
    while (run.Step()) {
        // Progress is reported after each Step that answered true; a false answer cancels, and
        // Finish is not called then. A failed Start returns at once with neither.
        if (progress && !progress(run.Progress())) {
            run.Cancel();
            return false;
        }
    }
    return run.Finish();
}

bool ExportFile(Database& database, ExportWizardData& block, const std::function<bool(int)>& progress)
{
    const std::unique_ptr<ExportRun> run = MakeExportRun(database, block);
    return run != nullptr && RunExportToEnd(*run, progress);
}
