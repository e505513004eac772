/*
 * Relationship assertion: a row holding the relation kind and a note id, its participant links,
 * citations, excerpt references and a note chain. Save first makes sure the row has an id, then
 * writes links and citations, then the note, then the row carrying the note's id. LoadLinked reads
 * these parts back inside one read transaction. HasField and GetFieldText answer the sentence
 * expander letter by letter: n is the note, o the citations, r the relation kind and v the other
 * participant.
 */
#include "persons/relationship.h"

#include <vector>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/name_record.h"
#include "core/note_text.h"
#include "language/language_table.h"
#include "settings/settings.h"
#include "persons/assertion_fields.h"
#include "persons/assertion_links.h"
#include "core/bounded_text.h"

Relationship::Relationship(Database& database) : CitedAssertion(database, AssertionRelationship, &row, sizeof row) {}

Relationship::Relationship(std::int32_t id, Database& database)
    : CitedAssertion(database, AssertionRelationship, &row, sizeof row)
{
    Read(id);
}

Relationship::~Relationship() = default;

bool Relationship::Save()
{
    // The id must exist before the links and citations are written, so that they can refer to this
    // row.
    if (!EnsureId() || !SaveLinksAndCitations())
        return false;
    // A failed note save stops here, before the row is written; on success, row.noteId takes the
    // returned chain id so the row written next refers to it.
    const auto note = SaveOwnedNote(note_.get(), row.noteId);
    if (!note)
        return false;
    row.noteId = *note;
    return Write() == 0;
}

void Relationship::LoadLinked()
{
    EngineTransaction transaction(database_->file, TLV_READ);
    // An unsaved relationship (id 0) has no stored links to read, but its excerpt references and
    // note chain are still loaded.
    if (id_ != 0) {
        links_.Clear();
        LoadAssertionLinks(links_, AssertionRelationship, id_, *database_);
    }
    LoadExcerptRefs();
    note_ = LoadNoteChain(row.noteId);
}

const char* Relationship::GetSentenceTemplate(int witness)
{
    // The caller passes 1 for a link that has a role id, which gets ParentFormatting; any other
    // value gets ChildFormatting.
    return witness == 1 ? CurrentSettings.report.ParentFormatting : CurrentSettings.report.ChildFormatting;
}

int Relationship::HasField(char letter, const AssertionLink&)
{
    switch (letter) {
    case 'n':
        return row.noteId != 0;
    case 'o':
        return HasCitationsField();
    case 'r':
        // A biological relation counts as absent, so a group conditioned on r shows only for
        // adoptive, foster or other relations.
        return row.relation > RelationBiological;
    case 'v':
        // v is always present; with no other participant its text stays empty, and the expander
        // then drops the enclosing group.
        return 1;
    default:
        return 0;
    }
}

void Relationship::GetFieldText(char* buffer, std::size_t size, char letter, const AssertionLink& link,
                                const NameRecord&, bool showIds)
{
    if (size == 0)
        return;
    switch (letter) {
    case 'n':
        WriteNoteField(buffer, size, note_.get());
        break;
    case 'o':
        WriteCitationsField(buffer, size);
        break;
    case 'r': {
        static const char* const keys[] = {
            LanguageKey("RELATIONSHIP_RELATION_BIOLOGICAL"), LanguageKey("RELATIONSHIP_RELATION_ADOPTIVE"),
            LanguageKey("RELATIONSHIP_RELATION_FOSTER"), LanguageKey("RELATIONSHIP_RELATION_OTHER")};
        // A relation outside 0 to 3 is shown with the RelationOther text, so an out-of-range byte
        // never indexes past keys.
        const int relation = row.relation >= 0 && row.relation <= 3 ? row.relation : static_cast<int>(RelationOther);
        CopyBounded(buffer, size, GetLanguageText(keys[relation]));
        break;
    }
    case 'v': {
        // The other participant as seen from `link`: the first link unless that is the given person, then
        // the second. With no second participant there is nobody to name.
        CopyBounded(buffer, size, "");
        std::vector<std::int32_t> persons;
        // Marked links are skipped, so a participant whose link is marked does not count.
        for (std::size_t i = 0; i < links_.Count(); ++i)
            if (!links_.IsMarked(i))
                persons.push_back(std::int32_t{links_[i].row.personId});
        std::int32_t other = 0;
        // Example: unmarked persons {12, 34} give 34 from 12's link and 12 from 34's link; {12}
        // alone from 12's link gives 0, and nothing is written.
        if (!persons.empty() && persons[0] != link.row.personId)
            other = persons[0];
        else if (persons.size() >= 2)
            other = persons[1];
        if (other != 0)
            WritePersonNameField(buffer, size, other, *database_, showIds);
        break;
    }
    default:
        break;
    }
}

bool Relationship::Delete()
{
    // The note chain goes first; if deleting it fails, the citations, links and row are left
    // untouched.
    if (row.noteId != 0 && !NoteText::DeleteChain(row.noteId, *database_))
        return false;
    return DeleteCitationsLinksAndRow();
}
