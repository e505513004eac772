// The export of the open database into a Wexmor 2.0 file through the Wexmor library: for every stored record
// the library's record is built, written with its Export function and released, section by section in the
// order the reader expects (header, repositories, sources, excerpts, event types, persons, assertions,
// objectives, tasks). The file carries what the program's Wexmor import reads back: a database exported and
// imported again holds the same records.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/date_value.h"
#include "core/engine_transaction.h"
#include "core/schema.h"
#include "exchange/export_data.h"
#include "exchange/export_run.h"
#include "platform/replacing_file.h"
#include "wexmor/wexmor.h"

class Database;

// The Wexmor quality number of an excerpt's grade, one that the import reads back as the same grade; -1 for
// an unknown grade.
int WexmorQualityOfGrade(std::uint8_t grade);

// Builds and writes the library's records of one database. Each operation writes at most one record and
// answers 0, or the library's export error (the file is then unusable).
class WexmorExporter {
public:
    WexmorExporter(Database& database, const ExportWizardData& options, WexmorFile* file);

    int ExportHeader();
    int ExportRepository(std::int32_t id);
    int ExportSource(std::int32_t id);
    int ExportExcerpt(std::int32_t id);
    int ExportEventType(std::int32_t id);
    int ExportPerson(std::int32_t id);
    int ExportAttribute(std::int32_t id);
    int ExportEvent(std::int32_t id);
    int ExportAlias(std::int32_t id);
    int ExportInfo(std::int32_t id);
    int ExportRelationship(std::int32_t id);
    int ExportObjective(std::int32_t id);
    int ExportTask(std::int32_t id);

    // The library's values of stored ones.
    void FillSimpleDate(const DateValue& value, WZSimpledate* date) const;
    void FillDate(const DateRange& range, WZDate* date) const;
    void FillPlace(std::int32_t placeId, WZPlace* place);
    void FillAddress(std::int32_t addressId, WZAddress* address);
    void FillName(std::int32_t nameId, WZName* name);

    std::uint32_t AssertionNumber() const { return assertionNumber_; }

private:
    // Reads the assertion `id` of the class; when it reads, writes it with its number, privacy, citations
    // and note, and the content that `fill` (stored assertion, library assertion) sets.
    template <class Stored, class Fill>
    int ExportAssertionOf(std::int32_t id, Fill fill);
    // The date (when written), the place and the address of an assertion's content; a null setter leaves
    // its part out.
    template <class Content>
    void SetWhenAndWhere(Content* content, const unsigned char* dateField, std::int32_t placeId,
                         std::int32_t addressId, void (*setDate)(WZDate*, Content*),
                         void (*setPlace)(WZPlace*, Content*), void (*setAddress)(WZAddress*, Content*));

    Database& database_;
    const ExportWizardData& options_;
    WexmorFile* file_;
    std::uint32_t assertionNumber_ = 0;
};

// The sections in the order they are written.
enum class WexmorExportSection : int {
    Repositories,
    Sources,
    Excerpts,
    EventTypes,
    Persons,
    Attributes,
    Events,
    Aliases,
    Infos,
    Relationships,
    Objectives,
    Tasks,
    Done,
};
inline constexpr int WexmorExportSectionCount = 12;

class WexmorExport : public ExportRun {
public:
    WexmorExport(Database& database, ExportWizardData& options);
    ~WexmorExport() override;

    bool Start() override;
    bool Step() override;
    int Progress() const override;
    bool Finish() override;
    void Cancel() override;

    // The highest id issued in each section's table; they are stepped whatever the include flags.
    const std::int32_t* Counts() const { return counts_; }

private:
    void Close(bool keep);

    Database& database_;
    ExportWizardData& options_;
    WexmorFile* file_ = nullptr;
    // The file the library writes, which takes the output path's place when it is whole.
    platform::ReplacingFile output_;
    std::unique_ptr<WexmorExporter> exporter_;
    std::unique_ptr<EngineTransaction> transaction_;
    std::int32_t counts_[WexmorExportSectionCount] = {};
    std::int64_t total_ = 0;
    std::int64_t stepped_ = 0;
    WexmorExportSection section_ = WexmorExportSection::Repositories;
    std::int32_t id_ = 0;
    int error_ = 0;
};

// The whole Wexmor export without a window; true when the file was written.
bool ExportWexmorFile(Database& database, ExportWizardData& options, const std::function<bool(int)>& progress = {});
