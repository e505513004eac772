// RecordReader: reads the GEDCOM records line by line through GedcomReader into the record stores.
// Every reader starts on its first line and returns on the first line of its own level or less, which it
// leaves for the caller; false means a line could not be read or parsed, which ends the whole reading.
// A reader dispatches only the lines one level below its own (GedcomReader::Subordinate): a deeper line is
// one that the line above it did not take, and it is passed by, never read as a line of the reader's item.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gedcom/gedcom_reader.h"
#include "gedcom/gedcom_records.h"

namespace pendrax {

// Programs whose files have peculiarities honoured when user-defined tags are read.
enum class Peculiarity { None = 0, Legacy = 1, FamilyOrigins = 2, BrothersKeeper = 3, FamilyHistorian = 4 };

class RecordReader {
public:
    RecordReader(GedcomReader& reader, RecordStore& store, MediaFiles& media);

    // The record loop: true when the reading ended at TRLR.
    bool Run();

private:
    bool Honours(Peculiarity peculiarity) const;
    bool SendProgress();
    void SelectCharSet();

    bool ReadHeader();
    // The lines under a header line of `level` whose lines the header reads (HEAD, and the SOUR, GEDC, FORM and
    // CHAR under it), each by its tag at whatever depth; `branch` is the level-1 line they stand under, whose
    // version a VERS line gives. What any other line holds under it is passed by.
    bool ReadHeaderLines(int level, Tag branch);
    bool ReadSubmitter();
    bool ReadRepository();
    bool ReadSource();
    bool ReadNoteRecord();
    bool ReadObject();
    bool ReadPerson();
    bool ReadFamily();

    // `adoptee`: the person of an ADOP event, whose FAMC names the adopting family.
    bool ReadEvent(std::vector<Event>& events, int eventClass, Person* adoptee = nullptr);
    bool ReadResidenceAddress(std::vector<Event>& events);
    bool ReadAttribute(std::vector<Attribute>& attributes);
    bool ReadName(std::vector<Name>& names);
    // An ALIA line of a person: a further name when aliases are names; a pointer is not converted.
    bool ReadAlias(std::vector<Name>& names);
    bool ReadTask(const std::string& personXref);
    bool ReadAddress(Address& address);
    bool ReadNote(std::vector<Note>& notes, bool citationsAllowed);
    bool ReadCitation(std::vector<int>& owner);
    bool ReadMediaLink(std::vector<MediaLink>& links);
    // The FILE (with what stands under it), FORM or TITL line at hand of a media record or link; false, with
    // nothing read, when the line is none of them.
    template <typename Media> bool ReadMediaLine(Media& media, bool& read);
    bool ReadBlob(std::string& data);
    bool ReadChange(SimpleDate& change);
    bool ReadDate(GedcomDate& date);
    bool ReadSingleDate(SimpleDate& date);
    bool ReadText(std::string& text, std::string_view lineBreak);
    bool ReadText(Text& text, std::string_view lineBreak);
    // The CONC or CONT line at hand appended to the text (a CONT after the line break), and the next line read.
    bool Continue(std::string& text, std::string_view lineBreak);
    bool ReadEventExtra(Text& extras);
    bool ReadPersonNumber(Person& person);

    int EventTypeNumber(Tag tag, std::string_view typeText, int eventClass);
    // The cross-reference of the record at hand joins the table; one that an earlier record has is logged.
    void KeepXref(XrefTable& table);
    // The pointer of the current line names a record of the table's kind, which may come later in the file.
    void ExpectRecord(const XrefTable& table);
    // Once the file is read: a pointer that names no record is logged, at the first line that names it.
    void LogMissingRecords();
    // Once the file is read: the persons of every family link, the relations of the children, the couples.
    void LinkFamilies();
    void LinkFamily(Family& family);
    // What the families will need of the person's FAMC lines once the person is spilled.
    void KeepChildRelations(const Person& person);
    int CoupleEventType();
    bool LinkPerson(FamilyLink& link, Tag tag);
    bool ReadParentFamily(Person& person);
    bool ReadAdoptiveFamily(Person& person);
    // Couples without events whose child is a child of another family too (childOf: the families of each
    // person as a child, two for many) keep their pairing as couple events.
    void PairSharedChildren(const std::vector<uint8_t>& childOf);
    // Both partners and no event (nor a couple event yet).
    static bool IsBareCouple(const Family& family);
    bool ReadFamilyLink(FamilyLink& link);
    void StoreBlob(MediaObject& object);

    GedcomReader& reader_;
    RecordStore& store_;
    MediaFiles& media_;
    const ConvertOptions& options_;
    Peculiarity peculiarity_ = Peculiarity::None;
    std::unordered_map<std::string, int> eventTypeIndex_;
    std::string eventTypeKey_;
    struct ExpectedRecord {
        const XrefTable* table;
        std::string xref;
        int line;
        std::string shown;
    };
    std::vector<ExpectedRecord> expected_; // the first line that names each record, in the order met
    std::unordered_map<const XrefTable*, std::unordered_set<std::string>> expectedXrefs_; // by the table's kind
    Person person_; // the person being read; one for all, so that its lists' memory is taken once
};

// The percentage of the input read, 0 to 100, for any file size.
int ProgressPercent(uint64_t position, uint64_t size);

// The bytes of inline media data in the GEDCOM 5.5 encoding.
std::string DecodeBlob(std::string_view text);

} // namespace pendrax
