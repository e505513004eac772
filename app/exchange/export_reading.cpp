/*
 * Reads the extra facts the writers need: whole note and attribute texts, and lookups keyed by id.
 * In each lookup a miss reads one record and stores the answer, found or not, so a later ask for
 * the same id reads nothing.
 */
#include "exchange/export_reading.h"

#include "core/event_type.h"
#include "core/event_type_tables.h"
#include "core/note_text.h"
#include "core/role.h"
#include "exchange/export_text.h"
#include "persons/attribute_assertion.h"
#include "persons/person_record.h"
#include "records/repository_record.h"
#include "records/source_record.h"

std::string NoteString(std::int32_t noteId, Database& database)
{
    // Id 0 means no note and is answered without a read.
    if (noteId == 0)
        return std::string();
    NoteText note(noteId, database);
    return note.Text() != nullptr ? std::string(note.Text()) : std::string();
}

std::string AttributeValueString(AttributeAssertion& attribute)
{
    if (attribute.AttributeKind() == AttributeKindText) {
        attribute.LoadValueText();
        const NoteText* text = attribute.ValueText();
        return text != nullptr && text->Text() != nullptr ? std::string(text->Text()) : std::string();
    }
    char value[256] = "";
    return attribute.GetValueText(value, sizeof value);
}

namespace {

template <class Record>
bool Exists(Database& database, std::unordered_map<std::int32_t, bool>& known, std::int32_t id)
{
    const auto found = known.find(id);
    if (found != known.end())
        return found->second;
    Record record(database);
    // Id 0 is stored as missing without a read; otherwise the comma expression reads the record
    // first and then tests whether it got an id.
    const bool exists = id != 0 && (record.Read(id), record.Id() != 0);
    known.emplace(id, exists);
    return exists;
}

} // namespace

bool ExportLookups::SourceExists(std::int32_t id)
{
    return Exists<SourceRecord>(database_, sources_, id);
}

bool ExportLookups::RepositoryExists(std::int32_t id)
{
    return Exists<RepositoryRecord>(database_, repositories_, id);
}

std::uint8_t ExportLookups::SexOf(std::int32_t personId)
{
    const auto found = sexes_.find(personId);
    if (found != sexes_.end())
        return found->second;
    PersonRecord person(database_);
    if (personId != 0)
        person.Read(personId);
    // A person that does not read, and id 0, are cached as SexUnknown.
    const std::uint8_t sex = person.Id() != 0 ? person.row.sex : static_cast<std::uint8_t>(SexUnknown);
    sexes_.emplace(personId, sex);
    return sex;
}

const std::string& ExportLookups::RoleName(std::int32_t roleId)
{
    const auto found = roles_.find(roleId);
    if (found != roles_.end())
        return found->second;
    RoleRecord role(database_);
    std::string name;
    if (roleId != 0 && role.Read(roleId) == 0)
        name = RowFieldText(role.row.name);
    // The returned reference stays valid as the map grows, since unordered_map does not move its
    // elements on insertion; a failed read stores an empty name.
    return roles_.emplace(roleId, std::move(name)).first->second;
}
