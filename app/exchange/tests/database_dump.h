// A database written out as text, table by table and field by field, for comparing two databases that should
// hold the same records under other ids: a database and its copy through an export and an import. Every
// record of a table is one line in id order; a reference to another record is written as that record's
// place in its table (1 for the first stored record), and what a record owns (its notes, names, places,
// addresses, assertion links, citations, media, repository references) is written as its content inside the
// owner's line. Event types and roles, which an import finds or makes by what they say, are written by what
// they say wherever they are referred to.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/address_record.h"
#include "core/assertion_link.h"
#include "core/database.h"
#include "core/date_value.h"
#include "core/engine_transaction.h"
#include "core/event_type.h"
#include "core/name_record.h"
#include "core/note_text.h"
#include "core/place_record.h"
#include "core/role.h"
#include "persons/attribute_assertion.h"
#include "persons/event_assertion.h"
#include "persons/info_assertion.h"
#include "persons/name_assertion.h"
#include "persons/person_record.h"
#include "persons/relationship.h"
#include "records/excerpt_record.h"
#include "records/excerpt_ref.h"
#include "records/media_record.h"
#include "records/objective_record.h"
#include "records/repository_record.h"
#include "records/source_record.h"
#include "records/task_record.h"

namespace dump_test {

using Dump = std::map<std::string, std::vector<std::string>>;

// One DatabaseDump serves one Make call on one open database. The constructor takes a read-write
// engine transaction and builds the id-to-place maps and the link groups that Make relies on.
class DatabaseDump {
public:
    explicit DatabaseDump(Database& database) : db_(database), transaction_(database.file, TLV_READWRITE)
    {
        // All tables whose records are referred to by place, or own links and citations, are
        // ranked before any line is built, because Rank looks only in ranks_.
        for (const TableNumber table : {TablePerson, TableSource, TableExcerpt, TableRepository, TableObjective,
                                        TableTask, TableEvent2, TableAttribute2, TableAlias2, TableInfo,
                                        TableRelationship})
            RankTable(table);
        ReadLinks();
    }

    Dump Make()
    {
        Dump dump;
        const DatabaseHeader& header = db_.header;
        // The owner fields form the single line of the header table.
        dump["MAIN2"].push_back(Field(header.ownerName) + "|" + Field(header.ownerAddress1) + "|" +
                                Field(header.ownerAddress2) + "|" + Field(header.ownerCity) + "|" +
                                Field(header.ownerPhone));
        Walk(TableEventType, [&](std::int32_t id) {
            EventType type(db_);
            // Only event-kind types get lines of their own. Other kinds appear only inside the
            // lines that refer to them.
            if (type.Read(id) == 0 && type.Id() != 0 && type.row.kind == EventTypeKindEvent)
                dump["EVENTTYPE"].push_back(TypeText(id));
        });
        Walk(TablePerson, [&](std::int32_t id) {
            PersonRow row = {};
            if (!Read(TablePerson, id, row))
                return;
            dump["PERSON"].push_back("sex " + std::to_string(row.sex) + " name " + NameText(row.nameId) + " note " +
                                     Note(row.noteId) + Citations(id, OwnerPerson) + MediaText(id));
        });
        Walk(TableRepository, [&](std::int32_t id) {
            RepositoryRow row = {};
            if (Read(TableRepository, id, row))
                dump["REPOSITORY"].push_back(Field(row.name) + "|" + Field(row.email) + "|" + Field(row.url) + "|" +
                                             AddressText(row.addressId) + "|" + Note(row.noteId));
        });
        Walk(TableSource, [&](std::int32_t id) {
            SourceRow row = {};
            if (!Read(TableSource, id, row))
                return;
            // The serial type is written only when a serial number is set, so two sources that
            // differ only in the type of an empty serial number compare equal.
            std::string line = Field(row.author) + "|" + Field(row.title) + "|" + Field(row.shortTitle) + "|" +
                               Field(row.published) + "|" + Field(row.serialNumber) + "/" +
                               (row.serialNumber[0] ? std::to_string(row.serialType) : "") + "|kind " +
                               std::to_string(row.kind) + " media " + std::to_string(row.media) + "|" +
                               Note(row.textId) + "|" + Note(row.noteId);
            SourceRecord source(db_);
            source.Read(id);
            source.LoadRepositoryRefs();
            // Repository references are written in the order LoadRepositoryRefs gives them, each
            // as the repository's place, call number and note.
            for (std::size_t i = 0; i < source.RepositoryRefs().Count(); ++i) {
                const RepositoryRefRow& reference = source.RepositoryRefs()[i].row;
                line += " repref(" + Rank(TableRepository, reference.repositoryId) + " " +
                        Field(reference.callNumber) + " " + Note(reference.noteId) + ")";
            }
            dump["SOURCE"].push_back(line);
        });
        Walk(TableExcerpt, [&](std::int32_t id) {
            ExcerptRow row = {};
            if (Read(TableExcerpt, id, row))
                dump["EXCERPT"].push_back(Field(row.page) + "|grade " + std::to_string(row.quality) + "|source " +
                                          Rank(TableSource, row.sourceId) + "|" + Note(row.textId) + "|" +
                                          Note(row.noteId));
        });
        Walk(TableEvent2, [&](std::int32_t id) {
            EventRow row = {};
            if (Read(TableEvent2, id, row))
                dump["EVENT2"].push_back(TypeText(row.typeId) + Common(row.privacy, row.noteId, id, AssertionEvent,
                                                                       OwnerEvent) +
                                         DateText(row.date) + " place " + PlaceText(row.placeId) + " address " +
                                         AddressText(row.addressId));
        });
        Walk(TableAttribute2, [&](std::int32_t id) {
            AttributeRow row = {};
            if (Read(TableAttribute2, id, row))
                dump["ATTRIBUTE2"].push_back(
                    TypeText(row.typeId) +
                    Common(row.privacy, row.noteId, id, AssertionAttribute, OwnerAttribute) + " value " +
                    std::to_string(row.value) + " modifier " + std::to_string(row.modifier) + " text " +
                    Note(row.valueTextId) + DateText(row.date) + " place " + PlaceText(row.placeId) + " address " +
                    AddressText(row.addressId));
        });
        Walk(TableAlias2, [&](std::int32_t id) {
            NameAssertionRow row = {};
            if (Read(TableAlias2, id, row))
                dump["ALIAS2"].push_back(NameText(row.nameId) +
                                         Common(row.privacy, row.noteId, id, AssertionName, OwnerNameAssertion) +
                                         DateText(row.date));
        });
        Walk(TableInfo, [&](std::int32_t id) {
            InfoRow row = {};
            if (Read(TableInfo, id, row))
                dump["INFO"].push_back(Note(row.textId) + Common(row.privacy, row.noteId, id, AssertionInfo, OwnerInfo));
        });
        Walk(TableRelationship, [&](std::int32_t id) {
            RelationshipRow row = {};
            if (Read(TableRelationship, id, row))
                dump["RELATIONSHIP"].push_back(
                    "kind " + std::to_string(row.relation) +
                    Common(row.privacy, row.noteId, id, AssertionRelationship, OwnerRelationship));
        });
        Walk(TableObjective, [&](std::int32_t id) {
            ObjectiveRow row = {};
            if (Read(TableObjective, id, row))
                dump["OBJECTIVE"].push_back(Field(row.title) + "|" + Note(row.problemId) + "|" + Note(row.solutionId) +
                                            "|priority " + std::to_string(row.priority) + "|" +
                                            Research(row.created));
        });
        Walk(TableTask, [&](std::int32_t id) {
            TaskRow row = {};
            if (Read(TableTask, id, row))
                dump["TASK"].push_back(Field(row.title) + "|" + Note(row.problemId) + "|" + Note(row.solutionId) +
                                       "|objective " + Rank(TableObjective, row.objectiveId) + " person " +
                                       Rank(TablePerson, row.personId) + " source " + Rank(TableSource, row.sourceId) +
                                       "|status " + std::to_string(row.status) + " " + Research(row.statusDate));
        });
        return dump;
    }

private:
    template <std::size_t N>
    static std::string Field(const char (&field)[N])
    {
        // strnlen stops at N, so a fixed array filled to the end with no terminator is still read
        // within its bounds.
        return std::string(field, strnlen(field, N));
    }

    template <class Row>
    bool Read(TableNumber table, std::int32_t id, Row& row)
    {
        // The buffer is a full record long because tlvReadRecord can write that much. Only sizeof
        // row bytes of it are then copied into the row.
        std::vector<unsigned char> bytes(TLV_MAX_RECORD_LENGTH);
        if (tlvReadRecord(db_.TableId(table), id, bytes.data(), db_.file) != 0)
            return false;
        std::memcpy(&row, bytes.data(), sizeof row);
        return true;
    }

    // Every id from 1 to the count the table reports is visited. Ids whose read fails are left to
    // the callback to skip.
    void Walk(TableNumber table, const std::function<void(std::int32_t)>& visit)
    {
        const std::int32_t highest = tlvNumberOfRecords(db_.TableId(table), db_.file);
        for (std::int32_t id = 1; id <= highest; ++id)
            visit(id);
    }

    void RankTable(TableNumber table)
    {
        std::vector<unsigned char> bytes(TLV_MAX_RECORD_LENGTH);
        std::int32_t rank = 0;
        // Only records that can be read get a place, so gaps are closed up. If ids 1, 3 and 4 are
        // readable, they get #1, #2 and #3, and a copy that stored them as 1, 2 and 3 dumps the
        // same.
        Walk(table, [&](std::int32_t id) {
            if (tlvReadRecord(db_.TableId(table), id, bytes.data(), db_.file) == 0)
                ranks_[table][id] = ++rank;
        });
    }

    std::string Rank(TableNumber table, std::int32_t id)
    {
        // Id 0 stands for no reference. An id without a place, such as a deleted record, gives
        // "missing", so a dangling reference shows up as a difference. operator[] adds an empty
        // map for a table that was never ranked.
        if (id == 0)
            return "none";
        const auto found = ranks_[table].find(id);
        return found == ranks_[table].end() ? "missing" : "#" + std::to_string(found->second);
    }

    void ReadLinks()
    {
        Walk(TableAssertionLink, [&](std::int32_t id) {
            AssertionLinkRow row = {};
            if (!Read(TableAssertionLink, id, row))
                return;
            const std::uint8_t kind = row.kind;
            const std::int32_t assertion = row.assertionId;
            // Links are grouped by assertion kind and assertion id, in id order, so Common can
            // find an assertion's links without searching the table.
            links_[{kind, assertion}].push_back(row);
        });
    }

    std::string Note(std::int32_t id)
    {
        if (id == 0)
            return "";
        NoteText note(id, db_);
        return note.Text() ? note.Text() : "";
    }

    std::string NameText(std::int32_t id)
    {
        if (id == 0)
            return "()";
        NameRecord name(id, db_);
        std::string text = "(";
        // Each name part is written as its type and text, so the order of the parts and their
        // types count as well as the text.
        for (int i = 0; i < name.CountParts(); ++i)
            text += std::to_string(name.GetPartType(i)) + ":" + name.GetPartText(i) + ";";
        return text + ")";
    }

    std::string PlaceText(std::int32_t id)
    {
        if (id == 0)
            return "none";
        PlaceRecord place(db_);
        if (place.Read(id) != 0)
            return "unreadable";
        // The place prefix is bracketed before its typed parts so that an empty prefix still
        // leaves a mark.
        std::string text = "[" + Field(place.row.prefix) + "]";
        for (int i = 0; i < place.CountParts(); ++i)
            text += std::to_string(place.GetPartType(i)) + ":" + place.GetPartText(i) + ";";
        return text;
    }

    std::string AddressText(std::int32_t id)
    {
        if (id == 0)
            return "none";
        AddressRecord address(id, db_);
        const AddressRow& row = address.row;
        return "{" + Field(row.line1) + "/" + Field(row.line2) + "/" + Field(row.city) + "/" + Field(row.country) +
               "/" + Field(row.phone) + "/" + Field(row.fax) + "}";
    }

    static std::string DateText(const unsigned char* field)
    {
        const DateRange range = LoadDateRange(field);
        std::string text = " date " + std::to_string(range.type) + ":";
        // A text date has only its text written. For any other type, both dates of the range are
        // written field by field.
        if (range.type == DateRangeText)
            return text + std::string(range.Text());
        for (const DateValue* value : {&range.dates.first, &range.dates.second}) {
            char piece[64];
            // piece holds 64 characters, and snprintf cuts anything longer, which these numeric
            // fields are not expected to reach.
            std::snprintf(piece, sizeof piece, "%u/%u/%u:%u:%u/%u/%d/%u ", value->modifier, value->calendar,
                          value->minute, value->hour, value->day, value->month, value->Year(), value->alternateYear);
            text += piece;
        }
        return text;
    }

    static std::string Research(const ResearchDate& date)
    {
        return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" + std::to_string(date.day);
    }

    std::string TypeText(std::int32_t id)
    {
        EventType type(db_);
        if (id == 0 || type.Read(id) != 0 || type.Id() == 0)
            return "type(none)";
        const EventTypeRow& row = type.row;
        return "type(" + Field(row.name) + " kind " + std::to_string(row.kind) + " class " +
               std::to_string(row.classCode) + " tag " + std::to_string(row.gedcomTag) + " principals " +
               std::to_string(row.principals) + " value " +
               (row.kind == EventTypeKindEvent ? std::string("-") : std::to_string(row.attributeKind)) + ")";
    }

    std::string RoleText(std::int32_t id)
    {
        if (id == 0)
            return "0";
        RoleRecord role(db_);
        // The role is written by its quoted name, so roles with different ids match when the names
        // are equal.
        return role.Read(id) == 0 && role.Id() != 0 ? "'" + Field(role.row.name) + "'" : "unreadable";
    }

    // Privacy, note, the links (sorted: their ids follow the order of writing) and the citations.
    std::string Common(std::int8_t privacy, std::int32_t noteId, std::int32_t id, std::uint8_t kind,
                       std::uint8_t ownerKind)
    {
        std::vector<std::string> links;
        for (const AssertionLinkRow& link : links_[{kind, id}])
            links.push_back(Rank(TablePerson, link.personId) + " order " + std::to_string(link.order) + " role " +
                            (kind == AssertionRelationship ? std::to_string(link.roleId) : RoleText(link.roleId)));
        std::sort(links.begin(), links.end());
        std::string text = " privacy " + std::to_string(privacy) + " note " + Note(noteId) + " links";
        for (const std::string& link : links)
            text += " <" + link + ">";
        // Citations come last, after the privacy, note and links.
        return text + Citations(id, ownerKind);
    }

    std::string Citations(std::int32_t owner, std::uint8_t ownerKind)
    {
        RecordList<ExcerptRef> references;
        // The excerpt places are written in the order LoadOwnerExcerptRefs returns them, so two
        // databases must give the same order.
        LoadOwnerExcerptRefs(references, owner, ownerKind, db_);
        std::string text = " cites";
        for (std::size_t i = 0; i < references.Count(); ++i)
            text += " " + Rank(TableExcerpt, references[i].row.excerptId);
        return text;
    }

    std::string MediaText(std::int32_t person)
    {
        PersonRecord record(db_);
        record.Read(person);
        record.LoadMedia();
        std::string text;
        for (std::size_t i = 0; i < record.Media().Count(); ++i) {
            MediaRecord& media = record.Media()[i];
            // A media item with no data counts as empty bytes and hashes as the empty string.
            const std::string bytes = media.HasData() ? std::string(reinterpret_cast<const char*>(media.Data()),
                                                                    media.DataSize())
                                                      : std::string();
            text += " media(" + media.FileName() + "|" + media.Description() + "|" + Note(media.NoteId()) + "|order " +
                    std::to_string(media.Order()) + "|" + std::to_string(bytes.size()) + " bytes " +
                    std::to_string(std::hash<std::string> {}(bytes)) + ")";
        }
        return text;
    }

    Database& db_;
    // The transaction is held until the dump is destroyed, covering every read made by Make.
    EngineTransaction transaction_;
    // For each table, a map from stored id to place (1-based), filled by RankTable and read by
    // Rank.
    std::map<TableNumber, std::map<std::int32_t, std::int32_t>> ranks_;
    // Each assertion link, filed under its assertion kind and assertion id. Filled once in the
    // constructor.
    std::map<std::pair<std::uint8_t, std::int32_t>, std::vector<AssertionLinkRow>> links_;
};

// Compares two dumps table by table and line by line, saying where they differ.
inline void ExpectSameRecords(const Dump& expected, const Dump& actual, const std::string& what)
{
    for (const auto& [table, lines] : expected) {
        const auto found = actual.find(table);
        const std::vector<std::string> none;
        // A table missing from actual compares as empty, so its whole expected line count is
        // reported.
        const std::vector<std::string>& other = found != actual.end() ? found->second : none;
        EXPECT_EQ(lines.size(), other.size()) << what << ": records of " << table;
        // Lines are compared up to the shorter list, so a difference in count still shows which
        // lines differ.
        for (std::size_t i = 0; i < lines.size() && i < other.size(); ++i)
            EXPECT_EQ(lines[i], other[i]) << what << ": " << table << " record " << i + 1;
    }
    for (const auto& [table, lines] : actual)
        EXPECT_TRUE(expected.count(table) != 0 || lines.empty()) << what << ": unexpected table " << table;
}

} // namespace dump_test
