// The exports that write one XML document phase by phase (persons, then families, then sources ...): the
// run, visiting the ids 1 to each phase's count one per step, so that deleted ids are passed over; and what
// their writers share. The GEDML and GEDCOM 6 XML exports are such runs; each says what its phases are and
// how a record is written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/engine_transaction.h"
#include "exchange/export_data.h"
#include "exchange/export_reading.h"
#include "exchange/export_run.h"
#include "exchange/export_sink.h"

class Database;

// A writer of a document: a record at a time is built in memory and handed to the sink.
class XmlDocumentWriter {
public:
    XmlDocumentWriter(Database& database, const ExportWizardData& options, ExportSink& sink);
    XmlDocumentWriter(const XmlDocumentWriter&) = delete;
    XmlDocumentWriter& operator=(const XmlDocumentWriter&) = delete;

    // "<tag>", the escaped text and "</tag>".
    void WriteElement(std::string_view tag, std::string_view text);
    // The start of an element naming a record: "<tag attribute=\"prefix id\"", and ">" unless `open`.
    void WriteIdTag(std::string_view tag, std::string_view attribute, std::string_view prefix, std::int64_t id,
                    bool open = false);
    // Hands what was written to the sink.
    void Flush();

protected:
    Database& database_;
    const ExportWizardData& options_;
    ExportSink& sink_;
    std::string out_;
    ExportLookups lookups_;
};

class PhasedExportRun : public ExportRun {
public:
    ~PhasedExportRun() override;

    bool Start() override;
    bool Step() override;
    int Progress() const override;
    bool Finish() override;
    void Cancel() override;

protected:
    PhasedExportRun(Database& database, ExportWizardData& options);

    // Once the file is created and the transaction runs: writes the start of the document and answers the
    // progress total (the records the progress bar counts).
    virtual std::int64_t Begin() = 0;
    // The ids phase `phase` (from 0) visits, asked as the phase starts; -1 when there is no such phase.
    virtual std::int64_t PhaseCount(int phase) = 0;
    virtual void WriteRecord(int phase, std::int32_t id) = 0;
    // After the last id of a phase.
    virtual void EndPhase(int) {}
    // The end of the document.
    virtual void End() = 0;
    // The writer, made by Begin; what it wrote is handed to the file after each of the calls above.
    virtual XmlDocumentWriter& Writer() = 0;

    Database& database_;
    ExportWizardData& options_;
    FileExportSink sink_;

private:
    std::unique_ptr<EngineTransaction> transaction_;
    int phase_ = 0;
    std::int64_t count_ = 0;
    std::int64_t id_ = 0;
    std::int64_t done_ = 0;
    std::int64_t total_ = 0;
    bool ended_ = false;
};
