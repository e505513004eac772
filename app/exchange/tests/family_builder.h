// Families written into a test database through the record classes: persons with their names, parents and
// children, events with their participants, places and notes, and the records around them (types, roles,
// sources with their repositories, excerpts and citations, media), for the tests of the extract and its
// dialogs.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/address_record.h"
#include "core/assertion_link.h"
#include "core/database.h"
#include "core/event_type.h"
#include "core/name_record.h"
#include "core/note_text.h"
#include "core/place_record.h"
#include "core/role.h"
#include "core/write_transaction.h"
#include "persons/attribute_assertion.h"
#include "persons/event_assertion.h"
#include "persons/info_assertion.h"
#include "persons/name_assertion.h"
#include "persons/person_record.h"
#include "persons/relationship.h"
#include "persons/sentence_format.h"
#include "records/excerpt_record.h"
#include "records/excerpt_ref.h"
#include "records/media_record.h"
#include "records/repository_record.h"
#include "records/source_record.h"

namespace extract_test {

// A person taking part in an event, with role 0 when none is given, as for the husband and wife of
// the test's wedding.
struct Participant {
    std::int32_t person;
    std::int32_t role = 0;
};

// Writes the records of a family into a database through the record classes.
class FamilyBuilder {
public:
    // Keeps a reference, so the database must outlive the builder.
    explicit FamilyBuilder(Database& database) : db_(database) {}

    // A person named by an edit text ("Given/Surname/").
    std::int32_t Person(const char* name, std::uint8_t sex = SexUnknown, const char* note = nullptr)
    {
        std::int32_t id = 0;
        EXPECT_TRUE(RunWriteTransaction(db_, [&] {
            // The id is taken first so that the name record's number and the note's owner can
            // point at the person before its row is written.
            id = tlvNewID(db_.TableId(TablePerson), db_.file);
            NameRecord record(db_);
            record.ParseEditText(name);
            record.row.number = id;
            // A failure returns false and fails the transaction. The id is still returned and the
            // EXPECT reports the failure.
            if (id <= 0 || !record.Save())
                return false;
            PersonRow row = {};
            row.nameId = record.Id();
            row.sex = sex;
            row.reserved1 = PersonReservedByte;
            if (note != nullptr)
                row.noteId = NoteText::StoreNew(note, id, OwnerPerson, db_);
            return tlvWriteRecord(db_.TableId(TablePerson), id, &row, db_.file) == 0;
        }));
        return id;
    }

    std::int32_t Parent(std::int32_t parent, std::int32_t child)
    {
        // One relationship with two links, parent role then child role. Each call therefore adds
        // one relationship and two links, the count the extract test expects per relationship.
        Relationship relationship(db_);
        relationship.LoadLinked();
        relationship.Links().Append(Link(AssertionRelationship, parent, RelationshipParentRole));
        relationship.Links().Append(Link(AssertionRelationship, child, RelationshipChildRole));
        EXPECT_TRUE(RunWriteTransaction(db_, [&] { return relationship.Save(); }));
        return relationship.Id();
    }

    std::int32_t EventType(const char* name)
    {
        std::int32_t id = 0;
        EXPECT_TRUE(RunWriteTransaction(db_, [&] {
            id = CreateEventType(name, AttributeKindText, 0, -1, EventTypeKindEvent, 2, 1, nullptr, nullptr, db_);
            // CreateEventType returns 0 on failure, which turns the transaction into a failure.
            return id != 0;
        }));
        return id;
    }

    std::int32_t Role(const char* name)
    {
        std::int32_t id = 0;
        EXPECT_TRUE(RunWriteTransaction(db_, [&] { return (id = CreateRole(name, db_)) != 0; }));
        return id;
    }

    std::int32_t Event(std::int32_t type, std::initializer_list<Participant> participants, const char* place,
                       const char* note = nullptr, const char* witnessTemplate = nullptr,
                       const char* placePrefix = nullptr)
    {
        // The event, its place, note, witness text and links are built in memory and saved in a
        // single write transaction.
        EventAssertion event(db_);
        event.LoadLinked();
        event.row.typeId = type;
        if (place != nullptr)
            event.Place()->Parse(place);
        if (placePrefix != nullptr)
            std::snprintf(event.Place()->row.prefix, sizeof event.Place()->row.prefix, "%s", placePrefix);
        if (note != nullptr)
            event.Note()->SetText(note);
        if (witnessTemplate != nullptr)
            event.WitnessFormatting()->SetText(witnessTemplate);
        for (const Participant& p : participants)
            event.Links().Append(Link(AssertionEvent, p.person, p.role));
        EXPECT_TRUE(RunWriteTransaction(db_, [&] { return event.Save(); }));
        return event.Id();
    }

    std::int32_t Attribute(std::int32_t type, std::int32_t person, const char* value, const char* place)
    {
        AttributeAssertion attribute(db_);
        attribute.LoadLinked();
        attribute.row.typeId = type;
        attribute.LoadValueText();
        attribute.ValueText()->SetText(value);
        attribute.Place()->Parse(place);
        // Every attribute gets this fixed address, whose city the extract test reads back.
        attribute.Address()->row = {"1 Harbour Lane", "", "Dunmore", "Ireland", "", ""};
        attribute.Links().Append(Link(AssertionAttribute, person));
        EXPECT_TRUE(RunWriteTransaction(db_, [&] { return attribute.Save(); }));
        return attribute.Id();
    }

    std::int32_t Alias(std::int32_t person, const char* name)
    {
        NameAssertion alias(db_);
        alias.LoadLinked();
        alias.Name()->ParseEditText(name);
        alias.Links().Append(Link(AssertionName, person));
        EXPECT_TRUE(RunWriteTransaction(db_, [&] { return alias.Save(); }));
        return alias.Id();
    }

    // An information of `person`, and of `secondPerson` too when it is not 0.
    std::int32_t Info(std::int32_t person, const char* text, const char* note, std::int32_t secondPerson = 0)
    {
        InfoAssertion info(db_);
        info.LoadLinked();
        info.Text()->SetText(text);
        info.Note()->SetText(note);
        info.Links().Append(Link(AssertionInfo, person));
        if (secondPerson != 0)
            info.Links().Append(Link(AssertionInfo, secondPerson));
        EXPECT_TRUE(RunWriteTransaction(db_, [&] { return info.Save(); }));
        return info.Id();
    }

    std::int32_t Repository(const char* name, const char* city)
    {
        RepositoryRecord repository(db_);
        repository.LoadLinked();
        repository.SetName(name);
        // The city is truncated to the field and always terminated.
        std::snprintf(repository.Address()->row.city, sizeof repository.Address()->row.city, "%s", city);
        EXPECT_TRUE(RunWriteTransaction(db_, [&] { return repository.Save(); }));
        return repository.Id();
    }

    std::int32_t Source(const char* title, std::int32_t repository)
    {
        SourceRecord source(db_);
        source.SetTitle(title);
        // The source is saved on its own before the reference, because the reference needs its id.
        EXPECT_TRUE(source.Save());
        RepositoryRef ref(db_);
        ref.row.repositoryId = repository;
        ref.row.sourceId = source.Id();
        ref.SetCallNumber("R-17");
        // Every source gets call number R-17 and this note on its repository reference.
        ref.EnsureNote().SetText("on the second shelf");
        EXPECT_TRUE(RunWriteTransaction(db_, [&] { return ref.Save(); }));
        return source.Id();
    }

    std::int32_t Excerpt(std::int32_t source, const char* page, const char* text)
    {
        ExcerptRecord excerpt(db_);
        excerpt.row.sourceId = source;
        excerpt.SetPage(page);
        excerpt.EnsureText().SetText(text);
        // The excerpt's text is created through EnsureText before the save.
        EXPECT_TRUE(excerpt.Save());
        return excerpt.Id();
    }

    void Cite(std::int32_t excerpt, std::int32_t owner, std::uint8_t ownerKind)
    {
        // CreateExcerptRef returns 0 on failure, which fails the transaction.
        EXPECT_TRUE(RunWriteTransaction(db_, [&] { return CreateExcerptRef(excerpt, owner, ownerKind, db_) != 0; }));
    }

    void Media(std::int32_t person, const std::string& bytes, const char* title)
    {
        MediaRecord media(db_);
        // ASSERT_TRUE returns from this void function on failure, so no media record is created
        // without its data.
        ASSERT_TRUE(media.SetData(bytes.data(), bytes.size()));
        media.SetDescription(title);
        // The picture's file name, note, owner kind and order are fixed; only the owner, bytes and
        // description vary.
        media.SetFileName("C:\\pictures\\portrait.jpg");
        media.EnsureNote().SetText("taken at the wedding");
        media.SetOwnerId(person);
        media.SetOwnerKind(MediaOwnerPerson);
        media.SetOrder(1);
        EXPECT_TRUE(RunWriteTransaction(db_, [&] { return media.Create(); }));
    }

private:
    std::unique_ptr<AssertionLink> Link(std::uint8_t kind, std::int32_t person, std::int32_t role = 0)
    {
        auto link = std::make_unique<AssertionLink>(db_);
        link->row.kind = kind;
        link->row.personId = person;
        link->row.roleId = role;
        // order_ rises across every link the builder makes, so link orders are unique and
        // increasing for the builder's life.
        link->row.order = ++order_;
        return link;
    }

    Database& db_;
    // Starts at 0, so the first link gets order 1.
    std::int32_t order_ = 0;
};

} // namespace extract_test
