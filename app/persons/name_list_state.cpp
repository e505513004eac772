/*
 * Backs one database's person list with names. It holds a cached list of every name, read from the
 * NAME table in display-column order, a selection of names, and a name search. Names whose PERSON
 * row is missing are left out of both the full list and the search results. The selection gains
 * entries when a name is written, when a person is chosen by id and when a search finds a name. A
 * search runs BeginSearch, then SearchStep for each name id, then EndSearch. BeginSearch fetches
 * given-name variants once so that MatchNameCriterion can use them at each step. InstallListStates
 * registers the maker that builds one state for each database.
 */
#include "persons/name_list_state.h"

#include <cstring>
#include <string>

#include "core/bounded_text.h"
#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/note_text.h"
#include "persons/person_record.h"
#include "records/given_names.h"
#include "records/record_lists.h"
#include "records/soundex.h"

namespace {

// The row's number is the person id; the display text is cut to fit the entry's 128 bytes.
NameListEntry EntryOf(std::int32_t id, const NameRow& row)
{
    NameListEntry entry = {};
    entry.id = id;
    entry.personId = row.number;
    CopyBounded(entry.display, sizeof entry.display, row.display);
    return entry;
}

} // namespace

// The selection is sized by the name list's ListSize setting.
NameListState::NameListState(Database& database) : database_(database), selection_(Settings().ListSize) {}

ListWindowSettings& NameListState::Settings() const
{
    return CurrentSettings.name;
}

void NameListState::NameWritten(const NameRecord& name)
{
    selection_.Replace(EntryOf(name.Id(), name.row));
}

void NameListState::AddToSelection(const NameRecord& name)
{
    selection_.Add(EntryOf(name.Id(), name.row));
}

bool NameListState::PersonExists(std::int32_t id) const
{
    PersonRow person = {};
    // Ids of 0 or below are refused without a read.
    return id > 0 && tlvReadRecord(database_.TableId(TablePerson), id, &person, database_.file) == 0;
}

void NameListState::ReadAllNames(const std::function<void(int percent)>& progress)
{
    // Cleared before the transaction starts, so a failed start leaves an empty list with
    // allNamesRead_ still false.
    allNames_.clear();
    EngineTransaction transaction(database_.file, TLV_READ);
    if (!transaction.Running())
        return;
    const std::int32_t table = database_.TableId(TableName);
    const std::int32_t total = tlvNumberOfRecords(table, database_.file);
    // A negative count from the engine reserves nothing.
    allNames_.reserve(static_cast<std::size_t>(total > 0 ? total : 0));
    NameRow row = {};
    std::int32_t read = 0;
    // The walk ends once `total` names are read or the index yields an id of 0 or below.
    for (std::int32_t id = tlvGetFirstRecord(table, NameDisplayColumn, database_.file); id > 0 && read < total;
         id = tlvGetNextRecord(table, NameDisplayColumn, id, 1, database_.file)) {
        if (tlvReadRecord(table, id, &row, database_.file) != 0)
            continue;
        ++read;
        if (PersonExists(row.number))
            allNames_.push_back(EntryOf(id, row));
        if (progress)
            progress(static_cast<int>(static_cast<std::int64_t>(read) * 100 / total));
    }
    allNamesRead_ = true;
}

std::vector<ListRow> NameListState::AllRows()
{
    // Read on first use, with no progress callback.
    if (!allNamesRead_)
        ReadAllNames();
    std::vector<ListRow> rows;
    rows.reserve(allNames_.size());
    for (const NameListEntry& entry : allNames_) {
        ListRow row;
        // The row id is the person's, so choosing a row picks the person rather than the name.
        row.id = entry.personId;
        row.texts[0] = entry.display;
        row.texts[1] = std::to_string(entry.personId);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ListRow> NameListState::SelectionRows() const
{
    std::vector<ListRow> rows;
    for (const NameListEntry& entry : selection_.Entries()) {
        ListRow row;
        row.id = entry.personId;
        // Column order is the reverse of AllRows: id first, then display text.
        row.texts[0] = std::to_string(entry.personId);
        row.texts[1] = entry.display;
        rows.push_back(std::move(row));
    }
    return rows;
}

void NameListState::AddChosen(std::int32_t personId)
{
    // 0 means no person was chosen.
    if (personId == 0)
        return;
    EngineTransaction transaction(database_.file, TLV_READ);
    PersonRow person = {};
    // A missing person, or one without a primary name, adds nothing.
    if (tlvReadRecord(database_.TableId(TablePerson), personId, &person, database_.file) != 0 || person.nameId == 0)
        return;
    NameRecord name(person.nameId, database_);
    if (name.Id() != 0)
        AddToSelection(name);
}

bool NameListState::MatchNameCriterion(int index, const NameRecord& name)
{
    const SearchCriterion& criterion = search.criteria[index];
    char text[NamePartsSize] = {};
    switch (criterion.field) {
    case FieldNone:
        // An unused criterion answers true when criteria are combined with AND and false
        // otherwise.
        return search.combineAnd != 0;
    case FieldName:
        return MatchText(name.Format(text, sizeof text), criterion.text, criterion.mode);
    case FieldFirstName: {
        name.GetGivenNames(text, sizeof text);
        if (MatchText(text, criterion.text, criterion.mode))
            return true;
        // Filled by BeginSearch; empty when variants are off.
        for (const std::string& variant : variantNames_[index]) {
            if (MatchText(text, variant.c_str(), criterion.mode))
                return true;
        }
        return false;
    }
    case FieldSurname: {
        name.GetSurname(text, sizeof text);
        // With Soundex on, equal codes match whatever the criterion's mode; otherwise the text
        // match decides.
        if (soundex != 0) {
            char surnameCode[SoundexSize];
            char patternCode[SoundexSize];
            if (std::strcmp(ComputeSoundex(text, surnameCode), ComputeSoundex(criterion.text, patternCode)) == 0)
                return true;
        }
        return MatchText(text, criterion.text, criterion.mode);
    }
    case FieldNote: {
        PersonRow person = {};
        // A missing person, or one without a note, is matched as empty text.
        if (tlvReadRecord(database_.TableId(TablePerson), name.row.number, &person, database_.file) != 0 ||
            person.noteId == 0)
            return MatchText("", criterion.text, criterion.mode);
        NoteText note(person.noteId, database_);
        return MatchText(note.Text() != nullptr ? note.Text() : "", criterion.text, criterion.mode);
    }
    case FieldId:
        return MatchText(std::to_string(name.row.number).c_str(), criterion.text, criterion.mode);
    default:
        return false;
    }
}

void NameListState::BeginSearch()
{
    RecordListModel::BeginSearch();
    // Clears the previous search's variants before new ones are fetched.
    EndSearch();
    if (variants == 0)
        return;
    // The variants of each given-name criterion are looked up once for the whole search.
    DatabaseFile* givenNames = OpenGivenNamesDatabase(CurrentSettings.AppDir);
    if (givenNames == nullptr)
        return;
    {
        EngineTransaction transaction(givenNames, TLV_READ);
        for (int i = 0; i < SearchCriterionCount; ++i) {
            // If the transaction did not start, no variants are fetched and the search runs on
            // plain given names.
            if (transaction.Running() && search.criteria[i].field == FieldFirstName)
                variantNames_[i] = GivenNameGroup(givenNames, search.criteria[i].text);
        }
    }
    // Closed outside the braces, so the transaction on this file has ended first.
    CloseGivenNamesDatabase(givenNames);
}

std::int32_t NameListState::SearchTotal()
{
    EngineTransaction transaction(database_.file, TLV_READ);
    // 0 when no read transaction could start.
    return transaction.Running() ? tlvNumberOfRecords(database_.TableId(TableName), database_.file) : 0;
}

void NameListState::SearchStep(std::int32_t id)
{
    NameRecord name(database_);
    // Read straight into the row; the id is set only after the name proves usable.
    if (tlvReadRecord(database_.TableId(TableName), id, &name.row, database_.file) != 0 ||
        !PersonExists(name.row.number))
        return;
    name.SetId(id);
    // Each criterion index is checked against this one name.
    if (search.Matches([&](int i) { return MatchNameCriterion(i, name); }))
        AddToSelection(name);
}

void NameListState::EndSearch()
{
    for (std::vector<std::string>& names : variantNames_)
        names.clear();
}

NameListState* NameListOf(Database& database)
{
    // Null when the database's name-list state is not a NameListState.
    return dynamic_cast<NameListState*>(database.NameList());
}

void AddListStateMakers(DatabaseStateMakers& makers)
{
    // The other lists' makers are added before the names maker is set.
    AddRecordListMakers(makers);
    makers.names = [](Database& database) -> std::unique_ptr<NameListEvents> {
        return std::make_unique<NameListState>(database);
    };
}

void InstallListStates()
{
    DatabaseStateMakers makers;
    AddListStateMakers(makers);
    SetDatabaseStateMakers(makers);
}
