// The GEDCOM 6 XML export: the open database as one XML document in the element vocabulary of GEDCOM XML
// 6.0 (root GEDCOM, declared ISO-8859-1, no line breaks): the header record, one family record per
// parent-child relationship, one individual record per person, one event record per event with its
// participants, the contact records of the program's maker and of the database's owner, and the source
// and repository records. Every stored text is escaped, in content and in attribute values alike.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/date_value.h"
#include "core/record_list.h"
#include "exchange/export_data.h"
#include "exchange/export_reading.h"
#include "exchange/export_sink.h"
#include "exchange/phased_export.h"

class Database;
class ExcerptRef;

// The date element of a range ("<date Calendar=\"Gregorian\">FROM 01 JAN 1900 TO 31 DEC 1910</date>"), or ""
// when the range says nothing. A phrase, a date of a calendar that has no name here (the Hijri one among
// them), and a range whose two dates differ in calendar are written in `picture`, between parentheses.
std::string Gedcom6DateElement(const DateRange& range, const char* picture);

class Gedcom6Writer : public XmlDocumentWriter {
public:
    Gedcom6Writer(Database& database, const ExportWizardData& options, ExportSink& sink);

    // The declaration, the root's start tag and the header record.
    void WriteProlog();
    void WriteEnd();
    void WriteFamily(std::int32_t relationshipId);
    void WriteIndividual(std::int32_t personId);
    void WriteEvent(std::int32_t eventId);
    // The maker's contact record (CN1) and the owner's (CN2).
    void WriteContacts();
    void WriteSource(std::int32_t id);
    void WriteRepository(std::int32_t id);

private:
    void WriteLink(const char* target, const char* prefix, std::int64_t id);
    void WriteNote(std::int32_t noteId);
    void WritePlace(std::int32_t placeId);
    void WriteDate(const DateRange& range);
    // An IndivName with its parts; `type` null writes no type.
    void WriteIndividualName(std::int32_t nameId, const char* type);
    void WritePersonalInformation(std::int32_t attributeId);
    // A MailAddress of the lines that are not empty, when any is not.
    void WriteMailAddress(std::initializer_list<std::string_view> lines);
    // The citations inside Evidence, when there are any (and sources are written at all).
    void WriteEvidence(RecordList<ExcerptRef>& references);

    std::string picture_;
};

// One GEDCOM 6 XML export: families, individuals, events, the contacts, sources and repositories.
class Gedcom6Export : public PhasedExportRun {
public:
    Gedcom6Export(Database& database, ExportWizardData& options);

protected:
    std::int64_t Begin() override;
    std::int64_t PhaseCount(int phase) override;
    void WriteRecord(int phase, std::int32_t id) override;
    void EndPhase(int phase) override;
    void End() override;
    XmlDocumentWriter& Writer() override { return *writer_; }

private:
    std::unique_ptr<Gedcom6Writer> writer_;
    std::int32_t counts_[5] = {};
};

// The whole GEDCOM 6 XML export without a window; true when the file was written.
bool ExportGedcom6XmlFile(Database& database, ExportWizardData& options,
                          const std::function<bool(int)>& progress = {});
