// What the document writers read of the records besides the records themselves, alike in each: a note's
// whole text, an attribute's value in full, an assertion with its type, and the facts asked again and
// again while a database is written (whether a source or repository exists, a person's sex, a role's
// name), each read once per id and kept for the export. Everything reads inside the caller's transaction.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

class AttributeAssertion;
class Database;

// The text of the note chain starting at `noteId`; "" for 0 or an unreadable chain.
std::string NoteString(std::int32_t noteId, Database& database);

// Reads `id` into a typed assertion and loads its type; false when the assertion or its type is missing.
template <class Assertion>
bool ReadWithType(Assertion& assertion, std::int32_t id)
{
    if (assertion.Read(id) != 0 || assertion.Id() == 0)
        return false;
    assertion.LoadType();
    return assertion.Type() != nullptr && assertion.Type()->Id() != 0;
}

// The value of an attribute as it is shown, never cut: the whole text of a text attribute, the number
// or the yes or no of the others.
std::string AttributeValueString(AttributeAssertion& attribute);

class ExportLookups {
public:
    explicit ExportLookups(Database& database) : database_(database) {}

    // Whether a record of the table reads (a reference to it would dangle otherwise).
    bool SourceExists(std::int32_t id);
    bool RepositoryExists(std::int32_t id);
    // SexUnknown for a person that does not read.
    std::uint8_t SexOf(std::int32_t personId);
    // "" for a role without a name or one that does not read.
    const std::string& RoleName(std::int32_t roleId);

private:
    Database& database_;
    std::unordered_map<std::int32_t, bool> sources_;
    std::unordered_map<std::int32_t, bool> repositories_;
    std::unordered_map<std::int32_t, std::uint8_t> sexes_;
    std::unordered_map<std::int32_t, std::string> roles_;
};
