// The GEDML export: the records of GEDCOM 5.5 written as the elements of one XML document (root GED,
// declared ISO-8859-1, no line breaks): HEAD, SUBMITTER, one INDI per person, one FAM per family gathered
// in the family map while the persons are written, one REPOSIT per repository and one SOURCE per source;
// media are written inside INDI with their data in files beside the document. Every stored text is
// escaped and written whole, so that no text can end an element or be cut.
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
#include "exchange/gedcom_family_map.h"
#include "exchange/phased_export.h"
#include "records/media_files.h"

class Database;
class EventAssertion;
class EventType;
class ExcerptRef;
class MediaRecord;
class NoteText;

class GedmlWriter : public XmlDocumentWriter {
public:
    GedmlWriter(Database& database, const ExportWizardData& options, ExportSink& sink);

    // The declaration and the root's start tag; the root's end tag.
    void WriteProlog();
    void WriteEnd();
    void WriteHeader();
    // The submitter, when the database has an owner.
    void WriteSubmitter();
    void WriteIndividuals(std::int32_t id);
    void WriteFamilies(std::uint32_t number);
    void WriteRepositories(std::int32_t id);
    void WriteSources(std::int32_t id);

    void WriteObjectLink(RecordList<MediaRecord>& media);
    // The citations of a record, but those its family's record carries for it.
    void WriteCitation(RecordList<ExcerptRef>& references);
    // SOUR of one excerpt with PAGE, DATA, QUAY and NOTE; nothing without its source.
    void WriteExcerptCitation(std::int32_t excerptId);
    void WriteNameAssertion(std::int32_t id);
    void WriteAttributeAssertion(std::int32_t id);
    // One event of the person, whatever the person's role in it: a couple event becomes a FAMS link and
    // goes into the family's record.
    void WritePersonEvents(std::int32_t personId, std::int32_t eventId);
    void WriteInfoAssertion(std::int32_t id);
    void WriteFamilyLinks(std::int32_t personId, std::int32_t relationshipId);

    // Raw markup.
    void WriteText(std::string_view text) { out_ += text; }
    void WriteDate(const DateRange& range);
    void WritePlace(std::int32_t placeId);
    void WriteAddress(std::int32_t addressId);
    void WriteNoteById(std::string_view tag, std::int32_t noteId);
    void WriteNoteText(std::string_view tag, const NoteText& note);
    // NAME of a name record: the given names, the surname in S, the rest, and the citations when given.
    void WriteNameElement(std::int32_t nameId, RecordList<ExcerptRef>* references);

    FamilyMap& Families() { return families_; }
    GedcomFamily& GetFamily(std::int32_t father, std::int32_t mother) { return families_.GetFamily(father, mother); }

private:
    // "<EVEN EV=tag>", or "<EVEN><TYPE>name</TYPE>" for the generic tag and for a type without one.
    void WriteEventStart(const EventType& type);
    // DATE, PLAC, ADDR, the citations and NOTE of an event or attribute, and "</EVEN>".
    template <class Assertion>
    void WriteEventDetails(Assertion& assertion);
    void WriteEvent(EventAssertion& event);
    // "<tag REF=prefix id>" (unclosed) and "<tag REF=prefix id></tag>".
    void WriteReferenceStart(const char* tag, const char* prefix, std::int64_t id);
    void WriteReference(const char* tag, const char* prefix, std::int64_t id);
    // A FAMC or FAMS element with the relationship's note.
    void WriteFamilyLink(const char* tag, std::uint32_t number, std::int32_t noteId);
    // Writes the media's bytes into a file beside the document unless one of that name is there; the name
    // the FILE element gives ("" when nothing safe is left of the stored one).
    std::string WriteExternalMedia(MediaRecord& media);

    FamilyMap families_;
    // Who forms a family: the choice the GEDCOM writers make.
    FamilyPartners partners_;
    // While a family's events are written: the excerpts its FAM record cites for all of them.
    std::vector<std::int32_t> familyCitations_;
    ExportMediaNames mediaNames_;
};

// One GEDML export: the persons, then the families, repositories and sources.
class GedmlExport : public PhasedExportRun {
public:
    GedmlExport(Database& database, ExportWizardData& options);

protected:
    std::int64_t Begin() override;
    std::int64_t PhaseCount(int phase) override;
    void WriteRecord(int phase, std::int32_t id) override;
    void End() override;
    XmlDocumentWriter& Writer() override { return *writer_; }

private:
    std::unique_ptr<GedmlWriter> writer_;
    std::int32_t persons_ = 0;
    std::int32_t repositories_ = 0;
    std::int32_t sources_ = 0;
};

// The whole GEDML export without a window; true when the file was written.
bool ExportGedmlFile(Database& database, ExportWizardData& options, const std::function<bool(int)>& progress = {});
