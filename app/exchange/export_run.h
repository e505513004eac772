// One export of the open database in steps: the writer of a format behind one interface, so that the progress
// dialog steps any of them between messages and a test or a benchmark runs one to its end at once. A run
// holds its file and its transaction from Start to Finish or Cancel; a run that did not finish leaves no file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/engine_transaction.h"
#include "exchange/export_data.h"
#include "exchange/export_sink.h"

class Database;

class ExportRun {
public:
    virtual ~ExportRun() = default;
    // Creates the output file and starts the transaction; false when the file cannot be created (nothing is
    // left behind then).
    virtual bool Start() = 0;
    // Writes the next record; false once there is nothing more to write (or the writing failed).
    virtual bool Step() = 0;
    // The progress bar's value, 0 to 100.
    virtual int Progress() const = 0;
    // Completes the file, commits and closes; true when every byte reached the file, otherwise the file is
    // gone.
    virtual bool Finish() = 0;
    // Commits, closes and removes the file.
    virtual void Cancel() = 0;
};

// Creates the sink's file for the export's output path, unless that would write over the database, its
// journal or the given-names database (then nothing is created). False when the file is not created.
bool CreateExportFile(FileExportSink& sink, Database& database, const std::string& path);

// The transaction an export reads in, or null when it cannot start: a database that another process holds
// for the moment would read as empty, and an empty file is no export.
std::unique_ptr<EngineTransaction> StartExportTransaction(Database& database);

// The run of the block's format (the eight formats but HTML pages, which are written in one call), null for
// any other.
std::unique_ptr<ExportRun> MakeExportRun(Database& database, ExportWizardData& block);

// A run from Start to Finish without a window. `progress` (when given) hears the progress after every record
// and stops the export (as Cancel does) by answering false. True when the file was written.
bool RunExportToEnd(ExportRun& run, const std::function<bool(int)>& progress = {});

// The whole export of the block's format without a window (HTML pages are written by ExportHtmlPages).
bool ExportFile(Database& database, ExportWizardData& block, const std::function<bool(int)>& progress = {});
