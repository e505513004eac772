// The properties of persons, of the families derived for a person, and of names.
#include <cstring>
#include <memory>

#include "core/assertion_link.h"
#include "core/event_type_cache.h"
#include "core/name_record.h"
#include "core/note_text.h"
#include "persons/event_assertion.h"
#include "persons/family.h"
#include "persons/person_record.h"
#include "records/excerpt_ref.h"
#include "records/timeline.h"
#include "report/language/expression_reader.h"
#include "report/language/property_results.h"
#include "report/language/report_run_context.h"

namespace {

// Texts of names are built in buffers of this size: a longer text is cut.
constexpr std::size_t NameTextSize = 128;

// A data filter that keeps every kind of link and every event type and drops only the assertions above the
// report's privacy level (the run's, or the settings' when the run has no filter).
EventTypeCache PrivacyFilter(const EventTypeCache* run)
{
    // Every switch is first turned on, and then only the privacy level is replaced.
    EventTypeCache filter;
    for (std::int32_t& on : filter.switches)
        on = 1;
    filter.switches[PrivacyLevelSwitch] =
        run != nullptr ? run->Switch(PrivacyLevelSwitch) : CurrentReportSwitch(PrivacyLevelSwitch);
    return filter;
}

std::int32_t CountOf(std::size_t count)
{
    return static_cast<std::int32_t>(count);
}

} // namespace

int ExpressionReader::EvaluatePersonById(std::uint32_t id, Database* database, ReportValue& result)
{
    // Without a following '.', the result is a reference by id that is not checked here, so an id
    // of 0 or of a missing person is accepted.
    if (Current() != '.')
        return SetRecordResult(result, ReportPerson, id, database);
    if (id == 0 || database == nullptr)
        return Fail(ReportErrorPersonMissing);
    PersonRecord person(static_cast<std::int32_t>(id), *database);
    // An id of 0 after construction means no person with that id was read.
    if (person.Id() == 0)
        return Fail(ReportErrorPersonMissing);
    // A person read by id keeps the links of every kind and event type: the report's switches filter only
    // the persons loaded into variables. Its privacy level holds here too: an assertion above it never
    // reaches a report.
    const EventTypeCache privacyOnly = PrivacyFilter(context_->eventTypes.get());
    return EvaluatePerson(&person, &privacyOnly, result);
}

int ExpressionReader::EvaluatePerson(PersonRecord* person, const EventTypeCache* filter, ReportValue& result)
{
    // With no '.', the result is the person object itself.
    if (!SkipPoint())
        return SetRecordResult(result, ReportPerson, person, context_->database);
    if (person == nullptr)
        return Fail(ReportErrorPersonMissing);
    // The enum order must match names. "MARRIAGE(" comes before "MARRIAGE" so that the prefix
    // match picks the form with an argument.
    enum Property {
        Id, Name, Sex, Note, NDetails, DetailAt, NChildren, ChildAt, Birth, Death, MarriageWith, Marriage,
        NExcerpts, ExcerptAt, NTasks, TaskAt, NObjects, ObjectAt, Father, Mother, NFamilies, FamilyAt, TimelineOf,
    };
    static const char* const names[] = {
        "ID",        "NAME",     "SEX",      "NOTE",     "NDETAILS", "DETAIL(", "NCHILDREN", "CHILD(",
        "BIRTH",     "DEATH",    "MARRIAGE(", "MARRIAGE", "NEXCERPTS", "EXCERPT(", "NTASKS",  "TASK(",
        "NOBJECTS",  "OBJECT(",  "FATHER",   "MOTHER",   "NFAMILIES", "FAMILY(",  "TIMELINE(",
    };
    const int property = MatchProperty(names, PropertyCount(names));
    if (property < 0)
        return 0;
    // What the property reads is loaded once per person object, as a whole load would have taken it.
    switch (property) {
    // The id and sex come from the person row and need no load.
    case Id:
    case Sex:
        break;
    case Name:
        if (person->Name() == nullptr)
            person->LoadName();
        break;
    case Note:
    case NExcerpts:
    case ExcerptAt:
    case NTasks:
    case TaskAt:
    case NObjects:
    case ObjectAt:
        // A null note is taken as the sign that owned data is not loaded yet. That owned data is
        // the note, excerpts, tasks and objects.
        if (person->Note() == nullptr)
            person->LoadOwned(filter);
        break;
    case TimelineOf:
        if (person->Name() == nullptr)
            person->LoadName();
        if (person->Note() == nullptr)
            person->LoadOwned(filter);
        person->LoadLinks(filter, context_->personLinks.get());
        break;
    // Every remaining property, from details to families, calls LoadLinks each time with the given
    // filter and the run's person links.
    default:
        person->LoadLinks(filter, context_->personLinks.get());
        break;
    }
    Database& database = person->OwnerDatabase();
    // With relationships excluded, the count is 0. Otherwise GatherChildIds gives the count, and
    // ChildAt reads the ids from ChildIds() after it.
    auto children = [&] { return Included(IncludeRelationshipsSwitch) ? person->GatherChildIds() : 0; };
    auto tasks = [&] { return IncludedCount(person->Tasks().Count(), IncludeResearchSwitch); };
    auto objects = [&] { return IncludedCount(person->Media().Count(), IncludeObjectsSwitch); };
    // Families are rebuilt for each use, with marriage taken as the database's marriage type, and
    // the count is read from the rebuilt list.
    auto families = [&] {
        person->BuildFamilies(context_->eventTypes.get(), AnyRelationKind, MarriageTypeId(),
                              context_->personLinks.get());
        return CountOf(person->Families().Count());
    };
    std::int32_t n = 0;
    switch (property) {
    case Id:
        return SetIntegerResult(result, person->Id());
    case Name:
        return EvaluateName(person->Name(), result);
    case Sex:
        return SetIntegerResult(result, person->row.sex);
    case Note:
        return SetNoteResult(result, person->Note());
    case NDetails:
        return SetIntegerResult(result, CountOf(person->Links().Count()));
    case DetailAt:
        if (!ReadIndex(CountOf(person->Links().Count()), n))
            return 0;
        return EvaluateDetail(&person->Links()[static_cast<std::size_t>(n - 1)], result);
    case NChildren:
        return SetIntegerResult(result, children());
    case ChildAt:
        if (!ReadIndex(children(), n))
            return 0;
        return EvaluatePersonById(static_cast<std::uint32_t>(person->ChildIds()[n - 1]), &database, result);
    case Birth:
        return EvaluateFoundEvent(FindPrincipalEvent(*person, BirthTypeId(), nullptr), database, result);
    case Death:
        return EvaluateFoundEvent(FindPrincipalEvent(*person, DeathTypeId(), nullptr), database, result);
    case MarriageWith:
        // The argument is the partner's person id. The first marriage event that links that person
        // is used.
        if (!ReadIntegerArgument(n))
            return 0;
        return EvaluateFoundEvent(FindPrincipalEvent(*person, MarriageTypeId(), &n), database, result);
    case Marriage:
        return EvaluateFoundEvent(FindPrincipalEvent(*person, MarriageTypeId(), nullptr), database, result);
    case NExcerpts:
        return SetIntegerResult(result, CitationCount(person->ExcerptRefs()));
    case ExcerptAt:
        return EvaluateCitedExcerpt(person->ExcerptRefs(), database, result);
    case NTasks:
        return SetIntegerResult(result, tasks());
    case TaskAt:
        if (!ReadIndex(tasks(), n))
            return 0;
        return EvaluateTask(&person->Tasks()[static_cast<std::size_t>(n - 1)], result);
    case NObjects:
        return SetIntegerResult(result, objects());
    case ObjectAt:
        if (!ReadIndex(objects(), n))
            return 0;
        return EvaluateObject(&person->Media()[static_cast<std::size_t>(n - 1)], result);
    case Father:
        return EvaluatePersonById(static_cast<std::uint32_t>(person->FindFather(AnyRelationKind, 0)), &database,
                                  result);
    case Mother:
        return EvaluatePersonById(static_cast<std::uint32_t>(person->FindMother(AnyRelationKind, 0)), &database,
                                  result);
    case NFamilies:
        return SetIntegerResult(result, families());
    case FamilyAt:
        if (!ReadIndex(families(), n))
            return 0;
        return EvaluateFamily(&person->Families()[static_cast<std::size_t>(n - 1)], &database, result);
    // Only TimelineOf reaches this branch, since every other property has its own case.
    default: {
        if (!ReadIntegerArgument(n))
            return 0;
        // The timeline lives only while the rest of the chain reads it.
        std::unique_ptr<Timeline> timeline = person->BuildTimeline(n, ReportDatePicture());
        return EvaluateTimeline(timeline.get(), result);
    }
    }
}

AssertionLink* ExpressionReader::FindPrincipalEvent(PersonRecord& person, std::int32_t type,
                                                   const std::int32_t* partner)
{
    // A database with no such event type yields no event.
    if (type == 0)
        return nullptr;
    // The loop walks the person's events of the type by position until FindEventOfType returns
    // null. Without a partner, the first event is returned. With a partner of 42, a first marriage
    // that links 7 and 8 is skipped and a second one that links 42 is returned.
    for (int i = 0;; ++i) {
        AssertionLink* link = person.FindEventOfType(type, 0, i);
        if (link == nullptr || partner == nullptr)
            return link;
        // Each candidate event is read with its links to check whether the partner is among them.
        EventAssertion event(link->row.assertionId, person.OwnerDatabase());
        event.LoadLinks();
        for (std::size_t p = 0; p < event.Links().Count(); ++p)
            if (event.Links()[p].row.personId == *partner)
                return link;
    }
}

int ExpressionReader::EvaluateFoundEvent(AssertionLink* link, Database& database, ReportValue& result)
{
    if (link != nullptr)
        return EvaluateEventOfLink(link, result);
    // An event that was not found reads as an empty event: an empty date, no counts, the id 0.
    AssertionLink none(database);
    return EvaluateEventOfLink(&none, result);
}

int ExpressionReader::EvaluateFamily(const FamilyGroup* family, Database* database, ReportValue& result)
{
    if (!SkipPoint())
        return 1;
    if (family == nullptr)
        return Fail(ReportErrorSyntax); // a family exists only inside its person's chain: never missing
    enum Property { Spouse, Married, NChildren, ChildAt };
    static const char* const names[] = {"SPOUSE", "MARRIED", "NCHILDREN", "CHILD("};
    std::int32_t n = 0;
    switch (MatchProperty(names, PropertyCount(names))) {
    case Spouse:
        // SPOUSE reads through the id chain, so a partner id of 0 fails only when more properties
        // follow.
        return EvaluatePersonById(static_cast<std::uint32_t>(family->partner), database, result);
    case Married:
        // A family counts as married when it was built from an event.
        return SetBooleanResult(result, family->fromEvent != 0);
    case NChildren:
        return SetIntegerResult(result, family->childCount);
    case ChildAt:
        // Child indices are 1-based and bounded by the family's childCount.
        if (!ReadIndex(family->childCount, n))
            return 0;
        return EvaluatePersonById(static_cast<std::uint32_t>(family->children[n - 1]), database, result);
    default:
        // MatchProperty already recorded the syntax error.
        return 0;
    }
}

int ExpressionReader::EvaluateName(NameRecord* name, ReportValue& result)
{
    if (!SkipPoint())
        return 1;
    if (name == nullptr)
        return Fail(ReportErrorNameMissing);
    enum Property { Formatted, SortKey, Forename, Surname, Suffix, Person, NParts, PartAt, PartTypeAt };
    static const char* const names[] = {"FORMATTED", "SORTKEY", "FORENAME", "SURNAME", "SUFFIX",
                                        "PERSON",    "NPARTS",  "PART(",    "PARTTYPE("};
    const int property = MatchProperty(names, PropertyCount(names));
    if (property < 0)
        return 0;
    // The buffer starts zeroed, and each getter is given its size, so a longer text is cut to fit.
    char text[NameTextSize] = {};
    std::int32_t n = 0;
    switch (property) {
    case Formatted:
        name->Format(text, sizeof text);
        break;
    case SortKey:
        name->GetDisplayText(text, sizeof text);
        break;
    case Forename:
        name->GetGivenNames(text, sizeof text);
        break;
    case Surname:
        name->GetSurname(text, sizeof text);
        break;
    case Suffix:
        name->GetAfterSurname(text, sizeof text);
        break;
    case Person:
        // The person the name belongs to, whom the name row names: a second name (a married name, an
        // alias) has an id of its own.
        return EvaluatePersonById(static_cast<std::uint32_t>(name->row.number), &name->OwnerDatabase(), result);
    case NParts:
        return SetIntegerResult(result, name->CountParts());
    case PartAt:
        if (!ReadPartNumber(n))
            return 0;
        // At most size - 1 bytes are copied, so the last byte keeps its initial zero and the text
        // stays terminated even when cut. The 1-based part number becomes the 0-based index n - 1.
        std::strncpy(text, name->GetPartText(n - 1), sizeof text - 1);
        break;
    default:
        // PARTTYPE( reads the same 1-based number and returns the part's type as an integer.
        if (!ReadPartNumber(n))
            return 0;
        return SetIntegerResult(result, name->GetPartType(n - 1));
    }
    return SetStringResult(result, text);
}
