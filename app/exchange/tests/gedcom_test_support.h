// What the GEDCOM import and export tests share: the test data's GEDCOM files, a headless import with its
// log, and the stored persons' events, couples and parentage read back for comparison.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "build_paths.h"
#include "core/address_record.h"
#include "core/assertion_link.h"
#include "core/event_type.h"
#include "core/place_record.h"
#include "core/record_query.h"
#include "persons/attribute_assertion.h"
#include "persons/info_assertion.h"
#include "persons/name_assertion.h"
#include "persons/person_record.h"
#include "records/excerpt_record.h"
#include "records/excerpt_ref.h"
#include "records/source_row.h"
#include "exchange/gedcom_import.h"
#include "exchange/import_data.h"
#include "exchange/import_log.h"
#include "exchange/tests/import_test_support.h"
#include "persons/event_assertion.h"
#include "persons/relationship.h"
#include "platform/local_time.h"
#include "tests/support/process_copy.h"
#include "tests/support/test_database.h"

namespace import_test {

namespace fs = std::filesystem;

// Today's date as the writers put it in a header: "12 DEC 2026".
inline std::string GedcomToday()
{
    static const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const platform::LocalTime now = platform::CurrentLocalTime();
    char text[32];
    std::snprintf(text, sizeof text, "%02u %s %04u", unsigned {now.day}, months[now.month - 1], unsigned {now.year});
    return text;
}

inline fs::path TestDataFolder()
{
    return test_support::GedcomTestData();
}

using Pair = std::pair<std::int32_t, std::int32_t>;

inline Pair Couple(std::int32_t a, std::int32_t b)
{
    return a < b ? Pair {a, b} : Pair {b, a};
}

struct GedcomRun {
    ImportWizardData block;
    ImportLog log;
    bool stored = false;
    // `choose` sets the import's options beyond their defaults.
    GedcomRun(Database& database, const std::string& path, const std::string& logPath,
              const std::function<void(ImportWizardData&)>& choose = nullptr)
    {
        EXPECT_TRUE(InitImportWizardData(block, path.c_str()));
        if (choose)
            choose(block);
        CopyLog(logPath);
        log.Create(block.logPath);
        block.log = &log;
        stored = ImportGedcomFile(database, block);
        log.Close();
    }
    void CopyLog(const std::string& logPath)
    {
        // The test data is never written to: the log goes into the test's own folder.
        ASSERT_LT(logPath.size(), sizeof block.logPath);
        std::snprintf(block.logPath, sizeof block.logPath, "%s", logPath.c_str());
    }
    std::string Log() const { return ReadWholeFile(block.logPath); }
};

struct StoredFamilies {
    std::set<Pair> couples;   // the principals of events with two
    // (child, parent) of every relationship: a child of two families of one parent has that parent twice
    std::multiset<Pair> parentage;
};

inline StoredFamilies ReadFamilies(Database& database)
{
    EngineTransaction transaction(database.file, TLV_READ);
    std::map<std::int32_t, std::vector<std::int32_t>> principals;
    std::map<std::int32_t, Pair> relationships; // relationship id: child, parent
    const std::int32_t table = database.TableId(TableAssertionLink);
    const std::int32_t highest = tlvNumberOfRecords(table, database.file);
    for (std::int32_t id = 1; id <= highest; ++id) {
        AssertionLinkRow row = {};
        if (tlvReadRecord(table, id, &row, database.file) != 0)
            continue;
        const std::int32_t assertion = row.assertionId;
        if (row.kind == AssertionEvent && row.roleId == 0)
            principals[assertion].push_back(std::int32_t {row.personId});
        if (row.kind == AssertionRelationship)
            (row.roleId == RelationshipChildRole ? relationships[assertion].first : relationships[assertion].second) =
                std::int32_t {row.personId};
    }
    StoredFamilies families;
    for (const auto& [event, persons] : principals)
        if (persons.size() == 2)
            families.couples.insert(Couple(persons[0], persons[1]));
    for (const auto& [id, link] : relationships)
        families.parentage.insert(link);
    return families;
}

inline std::vector<std::string> TestDataFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(TestDataFolder())) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (extension == ".ged")
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The name of a test of one test-data file: its name without the extension, letters and digits only.
inline std::string TestDataFileTestName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = fs::path(info.param).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Each event the person takes part in, in link order: `describe` turns its row and type into a text.
template <class Describe>
std::vector<std::string> DescribeEventsOf(Database& database, std::int32_t person, Describe describe)
{
    std::vector<std::string> events;
    EngineTransaction transaction(database.file, TLV_READ);
    const std::int32_t table = database.TableId(TableAssertionLink);
    const std::int32_t highest = tlvNumberOfRecords(table, database.file);
    for (std::int32_t id = 1; id <= highest; ++id) {
        AssertionLinkRow link = {};
        if (tlvReadRecord(table, id, &link, database.file) != 0 || link.kind != AssertionEvent ||
            link.personId != person)
            continue;
        const auto event = ReadRow<EventRow>(database, TableEvent2, link.assertionId);
        const EventType type(event.typeId, database);
        events.push_back(describe(event, type));
    }
    return events;
}

// "text:<words>" for a date in words, otherwise the first date as "day.month.year".
inline std::string EventDateText(const DateRange& date)
{
    if (date.type == DateRangeText)
        return "text:" + std::string(date.Text());
    return std::to_string(date.dates.first.day) + "." + std::to_string(date.dates.first.month) + "." +
           std::to_string(date.dates.first.Year());
}

// The event's place as the program writes it, "" for none.
inline std::string EventPlaceText(Database& database, std::int32_t placeId)
{
    char place[128] = "";
    if (placeId != 0)
        PlaceRecord(placeId, database).Format(place, sizeof place);
    return place;
}

// The events of a person as "type name|date text|place" in link order.
inline std::vector<std::string> EventsOf(Database& database, std::int32_t person)
{
    return DescribeEventsOf(database, person, [&](const EventRow& event, const EventType& type) {
        return std::string(type.row.name) + "|" + EventDateText(LoadDateRange(event.date)) + "|" +
               EventPlaceText(database, event.placeId);
    });
}

// Everything a person holds, field by field, as texts that do not depend on record ids: sex, name and note,
// then each assertion it is linked to with its role: events with their type (name and tag), whole date,
// place, address, note and citations; attributes with type, value, date, place, address and note; names;
// information notes; relationships with the other person's number, the relation kind and citations.
struct PersonRecordText {
    std::string person;
    std::vector<std::string> assertions; // sorted
    bool operator==(const PersonRecordText&) const = default;
};

inline std::string StoredDateText(const DateRange& date)
{
    if (date.type == DateRangeText)
        return "text:" + std::string(date.Text());
    std::string text = std::to_string(date.type);
    for (const DateValue* value : {&date.dates.first, &date.dates.second})
        text += ":" + std::to_string(value->calendar) + "," + std::to_string(value->modifier) + "," +
                std::to_string(value->day) + "." + std::to_string(value->month) + "." +
                std::to_string(value->Year()) + "/" + std::to_string(value->alternateYear);
    return text;
}

inline std::string AddressText(Database& database, std::int32_t id)
{
    if (id == 0)
        return "";
    AddressRecord address(database);
    if (address.Read(id) == 0)
        return "?";
    const AddressRow& row = address.row;
    return std::string(row.line1) + "/" + row.line2 + "/" + row.city + "/" + row.country + "/" + row.phone;
}

// The citations of an assertion or person: source title, page, grade, text and note of each excerpt, sorted.
inline std::string CitationsText(Database& database, std::int32_t ownerId, std::uint8_t ownerType)
{
    std::vector<std::string> cited;
    if (const auto ids = FindRecordIds({TableExcerptRef, ExcerptRefOwnerColumn, ownerId}, database)) {
        for (const std::int32_t id : *ids) {
            const auto reference = ReadRow<ExcerptRefRow>(database, TableExcerptRef, id);
            if (reference.ownerKind != ownerType)
                continue;
            const auto excerpt = ReadRow<ExcerptRow>(database, TableExcerpt, reference.excerptId);
            const auto source = ReadRow<SourceRow>(database, TableSource, excerpt.sourceId);
            cited.push_back(std::string(source.title) + "|" + excerpt.page + "|" + std::to_string(excerpt.quality) +
                            "|" + NoteOf(database, excerpt.textId) + "|" + NoteOf(database, excerpt.noteId));
        }
    }
    std::sort(cited.begin(), cited.end());
    std::string text;
    for (const std::string& one : cited)
        text += "[" + one + "]";
    return text;
}

inline std::string TypeText(Database& database, std::int32_t typeId)
{
    const EventType type(typeId, database);
    const char* tag = GedcomTagText(type.row.gedcomTag);
    return std::string(type.row.name) + "/" + (tag != nullptr ? tag : "-");
}

inline PersonRecordText ReadPersonRecord(Database& database, std::int32_t id, const std::vector<std::int32_t>& numbers)
{
    // Persons are named by their place in the import's order, the same in both databases.
    auto number = [&](std::int32_t person) {
        const auto found = std::find(numbers.begin(), numbers.end(), person);
        return found == numbers.end() ? std::string("?") : std::to_string(found - numbers.begin() + 1);
    };
    PersonRecordText text;
    const auto person = ReadRow<PersonRow>(database, TablePerson, id);
    text.person = std::to_string(person.sex) + "|" + NameParts(database, person.nameId) + "|" +
                  NoteOf(database, person.noteId) + "|" + CitationsText(database, id, OwnerPerson);
    EngineTransaction transaction(database.file, TLV_READ);
    const auto links = FindRecordIds({TableAssertionLink, AssertionLinkPersonColumn, id}, database);
    for (const std::int32_t linkId : links ? *links : std::vector<std::int32_t> {}) {
        const auto link = ReadRow<AssertionLinkRow>(database, TableAssertionLink, linkId);
        const std::string role = std::to_string(link.roleId);
        switch (link.kind) {
        case AssertionEvent: {
            if (link.roleId != 0)
                break; // witnesses are not written to GEDCOM
            const auto event = ReadRow<EventRow>(database, TableEvent2, link.assertionId);
            std::vector<std::string> partners;
            if (const auto all = FindRecordIds({TableAssertionLink, AssertionLinkAssertionColumn, link.assertionId},
                                               database))
                for (const std::int32_t other : *all) {
                    const auto row = ReadRow<AssertionLinkRow>(database, TableAssertionLink, other);
                    if (row.kind == AssertionEvent && row.roleId == 0 && row.personId != id)
                        partners.push_back(number(row.personId));
                }
            text.assertions.push_back("event|" + TypeText(database, event.typeId) + "|" +
                                      StoredDateText(LoadDateRange(event.date)) + "|" +
                                      EventPlaceText(database, event.placeId) + "|" +
                                      AddressText(database, event.addressId) + "|" + NoteOf(database, event.noteId) +
                                      "|" + CitationsText(database, link.assertionId, OwnerEvent) + "|with " +
                                      (partners.empty() ? "" : partners.front()));
            break;
        }
        case AssertionAttribute: {
            const auto attribute = ReadRow<AttributeRow>(database, TableAttribute2, link.assertionId);
            text.assertions.push_back(
                "attribute|" + TypeText(database, attribute.typeId) + "|" + NoteOf(database, attribute.valueTextId) +
                "|" + std::to_string(attribute.value) + "|" + StoredDateText(LoadDateRange(attribute.date)) + "|" +
                EventPlaceText(database, attribute.placeId) + "|" + AddressText(database, attribute.addressId) + "|" +
                NoteOf(database, attribute.noteId) + "|" + CitationsText(database, link.assertionId, OwnerAttribute));
            break;
        }
        case AssertionName: {
            const auto name = ReadRow<NameAssertionRow>(database, TableAlias2, link.assertionId);
            text.assertions.push_back("name|" + NameParts(database, name.nameId) + "|" + NoteOf(database, name.noteId) +
                                      "|" + CitationsText(database, link.assertionId, OwnerNameAssertion));
            break;
        }
        case AssertionInfo: {
            const auto info = ReadRow<InfoRow>(database, TableInfo, link.assertionId);
            text.assertions.push_back("info|" + NoteOf(database, info.textId) + "|" + NoteOf(database, info.noteId));
            break;
        }
        case AssertionRelationship: {
            const auto relationship = ReadRow<RelationshipRow>(database, TableRelationship, link.assertionId);
            std::string other = "?";
            if (const auto all = FindRecordIds({TableAssertionLink, AssertionLinkAssertionColumn, link.assertionId},
                                               database))
                for (const std::int32_t otherId : *all) {
                    const auto row = ReadRow<AssertionLinkRow>(database, TableAssertionLink, otherId);
                    if (row.kind == AssertionRelationship && otherId != linkId)
                        other = number(row.personId);
                }
            text.assertions.push_back("relationship|" + role + "|" + other + "|" +
                                      std::to_string(relationship.relation) + "|" +
                                      CitationsText(database, link.assertionId, OwnerRelationship));
            break;
        }
        default:
            break;
        }
    }
    std::sort(text.assertions.begin(), text.assertions.end());
    return text;
}

// Every stored person's record, in id order. One read transaction around them all keeps the engine's blocks
// from one record to the next: each read of its own would map the file and load them again.
inline std::vector<PersonRecordText> ReadPersonRecords(Database& database)
{
    EngineTransaction transaction(database.file, TLV_READ);
    std::vector<std::int32_t> ids;
    const std::int32_t table = database.TableId(TablePerson);
    PersonRow row = {};
    for (std::int32_t id = 1; id <= tlvNumberOfRecords(table, database.file); ++id)
        if (tlvReadRecord(table, id, &row, database.file) == 0)
            ids.push_back(id);
    std::vector<PersonRecordText> records;
    for (const std::int32_t id : ids)
        records.push_back(ReadPersonRecord(database, id, ids));
    return records;
}

} // namespace import_test
