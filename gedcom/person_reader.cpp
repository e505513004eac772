// The readers of persons and families with their events, attributes, names and tasks.
#include "gedcom/record_reader.h"

#include <cctype>

namespace pendrax {

namespace {

// Reads INDI and FAM records into the record store, then links the families to the persons once
// the whole file has been read. ReadPerson and ReadFamily each loop over a record's level-1 lines
// and hand each tag to a reader of events, attributes, names, citations and so on. Each reader
// consumes its own line and the lines under it, and returns whether reading may go on; the caller
// feeds that flag back into its loop. FAMC lines and ADOP events gather per-person child relations
// in the store, which LinkFamily reads back when it resolves the HUSB, WIFE and CHIL pointers.
// Event types are numbered through one index, so an equal tag, class and TYPE text always share a
// number.
bool IsPersonEvent(Tag tag)
{
    switch (tag) {
    case Tag::ADOP:
    case Tag::BAPL:
    case Tag::BAPM:
    case Tag::BARM:
    case Tag::BASM:
    case Tag::BIRT:
    case Tag::BLES:
    case Tag::BURI:
    case Tag::CENS:
    case Tag::CHR:
    case Tag::CHRA:
    case Tag::CONF:
    case Tag::CONL:
    case Tag::CREM:
    case Tag::DEAT:
    case Tag::EMIG:
    case Tag::ENDL:
    case Tag::EVEN:
    case Tag::FCOM:
    case Tag::GRAD:
    case Tag::IMMI:
    case Tag::NATU:
    case Tag::ORDN:
    case Tag::PROB:
    case Tag::RESI:
    case Tag::RETI:
    case Tag::SLGC:
    case Tag::WILL:
        return true;
    default:
        return false;
    }
}

// Checked only after IsPersonEvent, so a tag in both sets would be read as an event; the value on
// the attribute's line is kept as the attribute itself.
bool IsPersonAttribute(Tag tag)
{
    switch (tag) {
    case Tag::CAST:
    case Tag::DSCR:
    case Tag::EDUC:
    case Tag::IDNO:
    case Tag::NATI:
    case Tag::NCHI:
    case Tag::NMR:
    case Tag::OCCU:
    case Tag::PROP:
    case Tag::RELI:
    case Tag::SSN:
    case Tag::TITL:
    case Tag::FACT:
    case Tag::UserEMAIL:
    case Tag::UserUID:
        return true;
    default:
        return false;
    }
}

// CENS and EVEN are in the person set too; ReadFamily passes class 2 for every tag here, which
// gives these family events type numbers of their own.
bool IsFamilyEvent(Tag tag)
{
    switch (tag) {
    case Tag::ANUL:
    case Tag::CENS:
    case Tag::DIV:
    case Tag::DIVF:
    case Tag::ENGA:
    case Tag::EVEN:
    case Tag::MARB:
    case Tag::MARC:
    case Tag::MARL:
    case Tag::MARR:
    case Tag::MARS:
    case Tag::SLGS:
        return true;
    default:
        return false;
    }
}

// The relation of a PEDI value: adopted, foster, birth (or none), anything else other.
Relation PedigreeRelation(std::string_view value)
{
    // The value is lowercased with trailing blanks cut, so "Adopted " and "ADOPTED" both give
    // Adoptive. Leading blanks stay, so " birth" gives Other.
    std::string word;
    for (char c : value)
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!word.empty() && word.back() == ' ')
        word.pop_back();
    if (word.empty() || word == "birth")
        return Relation::Biological;
    if (word == "adopted")
        return Relation::Adoptive;
    if (word == "foster")
        return Relation::Foster;
    return Relation::Other;
}

// Only spaces are cut, not tabs: "Y  " compares equal to "Y", but "Y\t" does not.
std::string_view WithoutTrailingBlanks(std::string_view value)
{
    while (!value.empty() && value.back() == ' ')
        value.remove_suffix(1);
    return value;
}

} // namespace

int RecordReader::EventTypeNumber(Tag tag, std::string_view typeText, int eventClass)
{
    // A family's event of a tag that persons have too (CENS, EVEN) is a type of its own, of two principals:
    // taken for the persons' type it would come back once for each partner.
    // Every event asks: the key is built in a buffer kept for it and a new entry made only when not found.
    std::string& key = eventTypeKey_;
    // The key is the tag name, a newline, the class digit, then the TYPE text: BIRT in class 1
    // with no TYPE gives "BIRT\n1", and EVEN with TYPE Race gives "EVEN\n1Race".
    key.assign(TagName(tag));
    key += '\n';
    // '0' + eventClass is a single digit only for classes 0 to 9; the callers here pass 1 for
    // persons and 2 for families.
    key += static_cast<char>('0' + eventClass);
    key += typeText;
    if (auto found = eventTypeIndex_.find(key); found != eventTypeIndex_.end())
        return found->second;
    // Numbers start at 1: the new number is the size of eventTypes after the push below, so the
    // first type gets 1 and each entry sits at its number minus one.
    const int number = static_cast<int>(store_.eventTypes.size() + 1);
    eventTypeIndex_.emplace(key, number);
    store_.eventTypes.push_back(EventType{tag, eventClass, std::string(typeText), -1});
    return number;
}

// Reads one INDI record, from its level-0 line up to the next level-0 line, into the reused member
// person_, which is cleared first, and then spills it to store_.persons.
bool RecordReader::ReadPerson()
{
    // The person's texts go once it is spilled (a task it holds is kept, with its texts, by ReadTask).
    ArenaScope recordTexts(store_.recordTexts);
    Person& person = person_;
    person.Clear();
    // Copied before Next moves the reader on, because ReadTask needs the xref of the person that
    // holds a task.
    const std::string xref = reader_.Xref();
    bool read = reader_.Next();
    while (reader_.Subordinate(0, read)) {
        Tag tag = reader_.CurrentTag();
        // Event and attribute tags are tested before the switch, so their tags never reach its
        // cases.
        if (IsPersonEvent(tag)) {
            read = ReadEvent(person.events, 1, &person);
            continue;
        }
        if (IsPersonAttribute(tag)) {
            read = ReadAttribute(person.extras.Get().attributes);
            continue;
        }
        switch (tag) {
        case Tag::NAME:
            read = ReadName(person.names);
            break;
        case Tag::ALIA:
            read = ReadAlias(person.names);
            break;
        case Tag::SEX: {
            std::string_view value = reader_.Value();
            // Only the first letter counts: "M" or "Male" gives 1, "F" gives 2, and anything else,
            // including an empty value or a lowercase "m", gives 0.
            person.sex = value.starts_with("M") ? 1 : value.starts_with("F") ? 2 : 0;
            read = reader_.Next();
            break;
        }
        case Tag::SOUR:
            read = ReadCitation(person.extras.Get().citations);
            break;
        case Tag::NOTE:
            read = ReadNote(person.extras.Get().notes, true);
            break;
        case Tag::OBJE:
            read = ReadMediaLink(person.extras.Get().media);
            break;
        case Tag::CHAN:
            read = ReadChange(person.extras.Get().change);
            break;
        case Tag::AFN:
        case Tag::RFN:
        case Tag::REFN:
        case Tag::RIN:
        case Tag::RESN:
            read = ReadPersonNumber(person);
            break;
        case Tag::ANCI:
        case Tag::DESI:
            read = reader_.NotConverted();
            break;
        case Tag::FAMC:
            // Families are built from the FAM records; FAMC adds how the person is the family's child.
            read = ReadParentFamily(person);
            break;
        case Tag::FAMS:
            // Partners come from the FAM record's HUSB and WIFE lines, so a FAMS line is passed by
            // whole, with its subordinates.
            read = reader_.SkipSubtree();
            break;
        case Tag::ADDR:
        case Tag::PHON:
            // A person-level ADDR or PHON becomes a residence event only for the two honoured
            // programs listed here; ReadAddress takes the whole run of address lines at this level
            // as one event.
            if (Honours(Peculiarity::BrothersKeeper) || Honours(Peculiarity::FamilyHistorian))
                read = ReadResidenceAddress(person.events);
            else
                read = reader_.SkipUnexpected();
            break;
        // For one honoured program this tag's value becomes a plain note of the person; any
        // subordinate lines go back to this loop's default case.
        case Tag::UserSTAT:
            if (Honours(Peculiarity::Legacy)) {
                Note note;
                note.text = reader_.Value();
                person.extras.Get().notes.push_back(std::move(note));
                read = reader_.Next();
            } else {
                read = reader_.SkipUnexpected();
            }
            break;
        case Tag::UserTODO:
            read = Honours(Peculiarity::FamilyOrigins) ? ReadTask(xref) : reader_.SkipUnexpected();
            break;
        default:
            read = reader_.SkipUnexpected();
            break;
        }
    }
    // Must come before Write: KeepChildRelations numbers the person as persons.Count() + 1, which
    // is right only while this person is not yet counted.
    KeepChildRelations(person);
    store_.persons.Write(person);
    // Cleared only after Write, because the spilled record still needed its texts while it was
    // written.
    store_.recordTexts.Clear();
    return read;
}

// Stores one ChildRelation for each distinct family the person names, keyed by the person's number
// and the family xref, for LinkFamily to read back.
void RecordReader::KeepChildRelations(const Person& person)
{
    const int number = static_cast<int>(store_.persons.Count()) + 1;
    const auto& families = person.parentFamilies;
    for (size_t i = 0; i < families.size(); ++i) {
        // A family already handled at an earlier index is skipped, so each xref is set only once;
        // the search is quadratic in the person's FAMC entries.
        bool named = false;
        for (size_t j = 0; j < i && !named; ++j)
            named = families[j].xref == families[i].xref.view();
        if (named)
            continue;
        // The first FAMC line that names a family says how the person is its child; an ADOP event that
        // names it makes the adopting parents adoptive, the others keep what the FAMC line says.
        ChildRelation relation;
        bool pedigree = false;
        // Order does not matter. Take a FAMC @F1@ with PEDI foster and an ADOP event whose FAMC
        // @F1@ has ADOP HUSB, in either order: father becomes Adoptive and mother becomes Foster.
        // With only the adoption entry, the other parent keeps ChildRelation's default.
        for (size_t j = i; j < families.size(); ++j) {
            const ParentFamily& entry = families[j];
            if (entry.xref != families[i].xref.view())
                continue;
            if (!entry.adoption && !pedigree) {
                pedigree = true;
                if (relation.father != Relation::Adoptive)
                    relation.father = entry.relation;
                if (relation.mother != Relation::Adoptive)
                    relation.mother = entry.relation;
            } else if (entry.adoption) {
                if (entry.byHusband)
                    relation.father = Relation::Adoptive;
                if (entry.byWife)
                    relation.mother = Relation::Adoptive;
            }
        }
        store_.childRelations.Set(number, families[i].xref, relation);
    }
}

// Reads a FAMC line under an ADOP event, keeps it as an adoption entry among the person's parent
// families, and logs a FAMC that has no pointer.
bool RecordReader::ReadAdoptiveFamily(Person& person)
{
    ParentFamily family;
    family.xref = reader_.Pointer();
    family.adoption = true;
    int level = reader_.Level();
    bool read = reader_.Next();
    while (reader_.Subordinate(level, read)) {
        if (reader_.CurrentTag() == Tag::ADOP) {
            // Spaces are removed and letters uppercased: "HUSB" sets byHusband only, "wife" sets
            // byWife only, and "BOTH", an empty value or any other word sets both.
            std::string word;
            for (char c : reader_.Value())
                if (c != ' ')
                    word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            family.byHusband = word != "WIFE";
            family.byWife = word != "HUSB";
            read = reader_.Next();
        } else {
            read = reader_.NotConvertedSubtree();
        }
    }
    if (!family.xref.empty())
        person.parentFamilies.push_back(std::move(family));
    else
        reader_.LogError(LogMissingXref, true);
    return read;
}

// Mode 0 logs the line as not converted, mode 1 consumes it and drops it, and mode 2 appends a
// labelled line to the person's text. For example, AFN 1234 and then RIN 7 give "Ancestry file
// number 1234.\r\nAutomated record ID 7.".
bool RecordReader::ReadPersonNumber(Person& person)
{
    if (options_.personNumbers == 0)
        return reader_.NotConverted();
    if (options_.personNumbers == 2) {
        const char* label = "";
        switch (reader_.CurrentTag()) {
        case Tag::AFN:
            label = "Ancestry file number ";
            break;
        case Tag::RFN:
            label = "Permanent record file number ";
            break;
        case Tag::REFN:
            label = "User reference number ";
            break;
        case Tag::RIN:
            label = "Automated record ID ";
            break;
        default:
            break;
        }
        // The text is copied out, extended and assigned back whole. A tag without a label case,
        // such as RESN, adds only its value and the full stop.
        std::string text(person.extras.Get().text.view());
        if (!text.empty())
            text += "\r\n";
        text += label;
        text += reader_.Value();
        text += ".";
        person.extras.Get().text = text;
    }
    return reader_.Next();
}

// Keeps a FAMC entry with the relation from its PEDI line. Without a PEDI line, the relation keeps
// ParentFamily's default; a FAMC without a pointer is dropped here without a log line.
bool RecordReader::ReadParentFamily(Person& person)
{
    ParentFamily family;
    family.xref = reader_.Pointer();
    int level = reader_.Level();
    bool read = reader_.Next();
    while (reader_.Subordinate(level, read)) {
        if (reader_.CurrentTag() == Tag::PEDI) {
            family.relation = PedigreeRelation(reader_.Value());
            read = reader_.Next();
        } else {
            read = reader_.NotConvertedSubtree();
        }
    }
    if (!family.xref.empty())
        person.parentFamilies.push_back(std::move(family));
    return read;
}

// The line number is kept so that LinkPerson can log a person that is never found at the line that
// named it. An empty pointer is logged and leaves the link untouched.
bool RecordReader::ReadFamilyLink(FamilyLink& link)
{
    if (reader_.Pointer().empty()) {
        reader_.LogError(LogMissingXref, true);
        return reader_.Next();
    }
    link.xref = reader_.Pointer();
    link.line = reader_.LineNumber();
    return reader_.Next();
}

// An empty xref gives false with no new log line, since ReadFamilyLink has already logged it. A
// pointer that no INDI holds is logged with a rebuilt line such as "1 CHIL @I9@".
bool RecordReader::LinkPerson(FamilyLink& link, Tag tag)
{
    if (link.xref.empty())
        return false;
    link.person = store_.personXrefs.Find(link.xref);
    if (link.person == 0) {
        std::string shown = "1 ";
        shown += TagName(tag);
        shown += " @";
        shown += link.xref;
        shown += "@";
        reader_.LogAt(LogMissingPerson, link.line, shown);
    }
    return link.person != 0;
}

// Runs once after TRLR, when every INDI is numbered: each spilled family is read back, linked and
// written to a new spill, which then replaces the old one.
void RecordReader::LinkFamilies()
{
    RecordSpill linked;
    // How many families each person is a child of (two counts as many).
    std::vector<uint8_t> childOf(store_.persons.Count() + 1, 0);
    bool bareCouples = false;
    store_.families.ForEach<Family>(store_.recordTexts, [&](Family& family) {
        LinkFamily(family);
        for (const FamilyLink& child : family.children)
            if (childOf[child.person] < 2)
                ++childOf[child.person];
        bareCouples = bareCouples || IsBareCouple(family);
        linked.Write(family);
    });
    store_.families = std::move(linked);
    // This needs a second pass, because a family can be judged only after every family has added
    // its children to childOf.
    if (bareCouples)
        PairSharedChildren(childOf);
}

// LinkFamily has already made a childless couple with no events into a couple event, so a family
// that passes this test always has at least one child.
bool RecordReader::IsBareCouple(const Family& family)
{
    return family.husband.person != 0 && family.wife.person != 0 && family.events.empty() && !family.couple;
}

void RecordReader::LinkFamily(Family& family)
{
    LinkPerson(family.husband, Tag::HUSB);
    LinkPerson(family.wife, Tag::WIFE);
    std::vector<FamilyLink> children;
    children.reserve(family.children.size());
    // A child whose person is not found is dropped (LinkPerson logs it), and so is a second CHIL
    // line for the same person; the kept children follow the order of the CHIL lines.
    for (FamilyLink& child : family.children) {
        if (!LinkPerson(child, Tag::CHIL))
            continue;
        bool repeated = false;
        for (const FamilyLink& kept : children)
            repeated = repeated || kept.person == child.person;
        if (repeated)
            continue;
        // The relation comes from what KeepChildRelations stored for this child and this family's
        // xref.
        const ChildRelation relation = store_.childRelations.Get(child.person, family.xref);
        child.relation = relation.father;
        child.motherRelation = relation.mother;
        children.push_back(std::move(child));
    }
    family.children = std::move(children);
    bool partners = family.husband.person != 0 || family.wife.person != 0;
    // A family that has children but no partner that was found is logged at its FAM line.
    if (!partners && !family.children.empty())
        reader_.LogAt(LogFamilyWithoutPartners, family.line, "0 @" + family.xref.str() + "@ FAM");
    // A family without a child and without an event of its own has nothing else to carry it: an event of the
    // family type stands for it, for a couple or for one partner whose family record cites sources.
    const bool bothPartners = family.husband.person != 0 && family.wife.person != 0;
    // HUSB @I1@ and WIFE @I2@ alone give a couple event; HUSB alone with a SOUR gives one as well;
    // HUSB alone without sources gives none.
    if (family.children.empty() && family.events.empty() && (bothPartners || (partners && !family.citations.empty()))) {
        family.couple = true;
        family.coupleType = CoupleEventType();
    }
}

void RecordReader::PairSharedChildren(const std::vector<uint8_t>& childOf)
{
    // A child of two families is the child of two couples: a couple that says nothing else of itself
    // keeps its pairing as a couple event, so that the parents of the one family are never taken for
    // partners of the other.
    RecordSpill paired;
    store_.families.ForEach<Family>(store_.recordTexts, [&](Family& family) {
        if (IsBareCouple(family)) {
            for (const FamilyLink& child : family.children) {
                // Counts are capped at 2, so more than 1 means the child is named by two or more
                // families.
                if (childOf[child.person] > 1) {
                    family.couple = true;
                    family.coupleType = CoupleEventType();
                    break;
                }
            }
        }
        paired.Write(family);
    });
    store_.families = std::move(paired);
}

// The first call adds both the index entry and the type; later calls only look up the entry, so
// every couple event shares one number.
int RecordReader::CoupleEventType()
{
    // The couple event stands for the family record itself: its type carries the tag FAM.
    auto [entry, added] = eventTypeIndex_.emplace("\x01couple", static_cast<int>(store_.eventTypes.size() + 1));
    if (added)
        store_.eventTypes.push_back(EventType{Tag::FAM, 2, {}, TextFamily});
    return entry->second;
}

bool RecordReader::ReadFamily()
{
    ArenaScope recordTexts(store_.recordTexts);
    Family family;
    family.xref = reader_.Xref();
    // The FAM line's number is kept so that LinkFamily can log a family without partners there.
    family.line = reader_.LineNumber();
    bool read = reader_.Next();
    while (reader_.Subordinate(0, read)) {
        Tag tag = reader_.CurrentTag();
        if (IsFamilyEvent(tag)) {
            // No adoptee is passed, so a FAMC under a family event is passed by as unexpected.
            read = ReadEvent(family.events, 2);
            continue;
        }
        switch (tag) {
        case Tag::HUSB:
            read = ReadFamilyLink(family.husband);
            break;
        case Tag::WIFE:
            read = ReadFamilyLink(family.wife);
            break;
        case Tag::CHIL:
            // The link is added first so that ReadFamilyLink can fill it in place, then taken off
            // again if the pointer was empty.
            read = ReadFamilyLink(family.children.emplace_back());
            if (family.children.back().xref.empty())
                family.children.pop_back();
            break;
        case Tag::SOUR:
            read = ReadCitation(family.citations);
            break;
        case Tag::NOTE:
            read = ReadNote(family.notes, true);
            break;
        case Tag::CHAN:
            read = ReadChange(family.change);
            break;
        case Tag::NCHI:
        case Tag::REFN:
        case Tag::RIN:
        case Tag::SUBM:
            read = reader_.NotConverted();
            break;
        default:
            read = reader_.SkipUnexpected();
            break;
        }
    }
    // Families are spilled unlinked: their persons may come later in the file, so LinkFamilies
    // resolves them after TRLR.
    store_.families.Write(family);
    store_.recordTexts.Clear();
    return read;
}

// Mode 0 logs the line, mode 1 drops it, and mode 2 appends it to the extras with a label. "AGE
// 42" gives "Age 42." and "CAUS Fever" gives "Fever.", because CAUS has no label.
bool RecordReader::ReadEventExtra(Text& extras)
{
    if (options_.eventExtras == 0)
        return reader_.NotConverted();
    if (options_.eventExtras == 2) {
        std::string text(extras.view());
        if (!text.empty())
            text += "\r\n";
        if (reader_.CurrentTag() == Tag::AGE)
            text += "Age ";
        else if (reader_.CurrentTag() == Tag::AGNC)
            text += "Agency ";
        text += reader_.Value();
        text += ".";
        extras = text;
    }
    return reader_.Next();
}

bool RecordReader::ReadEvent(std::vector<Event>& events, int eventClass, Person* adoptee)
{
    // Trailing blanks are cut first, so "Y " and "N " are recognised too.
    const std::string_view value = WithoutTrailingBlanks(reader_.Value());
    // "N" says that the event did not take place ("1 DIV N": the couple did not divorce): no event to keep, and
    // the line is logged as not converted, with what it holds.
    if (value == "N" || value == "n")
        return reader_.NotConvertedSubtree();
    // What the line says of the event beyond "Y" (it took place) leads the event's note, with its CONC and CONT
    // lines: "1 EVEN White" under "2 TYPE Race", the text of a census.
    std::string said(value == "Y" || value == "y" ? std::string_view() : value);
    Event event;
    // The tag is taken before Next moves the reader away from the event's own line.
    event.tag = reader_.CurrentTag();
    int level = reader_.Level();
    bool read = reader_.Next();
    while (reader_.Subordinate(level, read)) {
        switch (reader_.CurrentTag()) {
        case Tag::CONC:
        case Tag::CONT:
            // A CONT line adds "\r\n" even when said is empty after a "Y", so such text then
            // starts with a line break.
            read = Continue(said, "\r\n");
            break;
        case Tag::ADDR:
            read = ReadAddress(event.details.Get().address);
            break;
        case Tag::DATE:
            read = ReadDate(event.date);
            break;
        case Tag::NOTE:
            read = ReadNote(event.details.Get().notes, false);
            break;
        case Tag::PLAC:
            event.place = reader_.Value();
            read = reader_.Next();
            break;
        case Tag::SOUR:
            read = ReadCitation(event.citations);
            break;
        case Tag::TYPE:
            event.details.Get().typeText = reader_.Value();
            read = reader_.Next();
            break;
        case Tag::AGE:
        case Tag::AGNC:
        case Tag::CAUS:
            read = ReadEventExtra(event.details.Get().extras);
            break;
        case Tag::STAT:
        case Tag::TEMP:
            // STAT and TEMP are appended with ". " whatever the eventExtras option says.
            event.details.Get().extras =
                std::string(event.details->extras.view()) + std::string(reader_.Value()) + ". ";
            read = reader_.Next();
            break;
        case Tag::FAMC:
            // The family that adopted: its parents become the adoptive ones.
            read = event.tag == Tag::ADOP && adoptee != nullptr ? ReadAdoptiveFamily(*adoptee) : reader_.SkipUnexpected();
            break;
        case Tag::QUAY:
            // At log level 2 or more the QUAY line is consumed quietly; otherwise it is passed by
            // as unexpected.
            read = options_.logLevel >= 2 ? reader_.Next() : reader_.SkipUnexpected();
            break;
        default:
            read = reader_.SkipUnexpected();
            break;
        }
    }
    // The line's own text comes first and the extras follow it: "1 EVEN White" with "2 AGE 30" in
    // mode 2 gives "White\r\nAge 30.".
    if (!said.empty()) {
        if (!event.details->extras.empty())
            said += "\r\n" + event.details->extras.str();
        event.details.Get().extras = said;
    }
    // The type number depends on the TYPE text, so two EVEN lines with TYPE Race and TYPE Religion
    // get two different numbers.
    event.typeNumber = EventTypeNumber(event.tag, event.details->typeText.view(), eventClass);
    events.push_back(std::move(event));
    return read;
}

// The event has no TYPE and class 1, so it shares its type number with a plain RESI event that has
// no TYPE.
bool RecordReader::ReadResidenceAddress(std::vector<Event>& events)
{
    Event event;
    event.tag = Tag::RESI;
    bool read = ReadAddress(event.details.Get().address);
    event.typeNumber = EventTypeNumber(event.tag, {}, 1);
    events.push_back(std::move(event));
    return read;
}

// Unlike ReadEvent, the value is kept untrimmed and with no Y or N handling, and AGE, AGNC and
// CAUS are logged as not converted whatever the eventExtras option says.
bool RecordReader::ReadAttribute(std::vector<Attribute>& attributes)
{
    Attribute attribute;
    attribute.tag = reader_.CurrentTag();
    attribute.value = reader_.Value();
    int level = reader_.Level();
    bool read = reader_.Next();
    while (reader_.Subordinate(level, read)) {
        switch (reader_.CurrentTag()) {
        case Tag::ADDR:
            read = ReadAddress(attribute.details.Get().address);
            break;
        case Tag::DATE:
            read = ReadDate(attribute.date);
            break;
        case Tag::NOTE:
            read = ReadNote(attribute.details.Get().notes, false);
            break;
        case Tag::PLAC:
            attribute.place = reader_.Value();
            read = reader_.Next();
            break;
        case Tag::SOUR:
            read = ReadCitation(attribute.citations);
            break;
        case Tag::TYPE:
            attribute.details.Get().typeText = reader_.Value();
            read = reader_.Next();
            break;
        case Tag::AGE:
        case Tag::AGNC:
        case Tag::CAUS:
            read = reader_.NotConverted();
            break;
        default:
            read = reader_.SkipUnexpected();
            break;
        }
    }
    attributes.push_back(std::move(attribute));
    return read;
}

bool RecordReader::ReadName(std::vector<Name>& names)
{
    Name name;
    name.value = reader_.Value();
    int level = reader_.Level();
    bool read = reader_.Next();
    while (reader_.Subordinate(level, read)) {
        // A pointer to a member selects the field, so one assignment serves all six part tags; any
        // other tag leaves it null.
        Text NameParts::*part = nullptr;
        switch (reader_.CurrentTag()) {
        case Tag::GIVN:
            part = &NameParts::given;
            break;
        case Tag::NICK:
            part = &NameParts::nickname;
            break;
        case Tag::NPFX:
            part = &NameParts::prefix;
            break;
        case Tag::NSFX:
            part = &NameParts::suffix;
            break;
        case Tag::SPFX:
            part = &NameParts::surnamePrefix;
            break;
        case Tag::SURN:
            part = &NameParts::surname;
            break;
        default:
            break;
        }
        if (part) {
            // Names are written from their parts only when asked; else the parts are passed by.
            if (options_.structuredNames)
                name.parts.Get().*part = reader_.Value();
            read = reader_.Next();
            continue;
        }
        switch (reader_.CurrentTag()) {
        case Tag::NOTE:
            read = ReadNote(name.notes, false);
            break;
        case Tag::SOUR:
            read = ReadCitation(name.citations);
            break;
        case Tag::ALIA:
            if (Honours(Peculiarity::BrothersKeeper)) {
                // This program writes a person's ALIA lines under the NAME: the first ends the name, and each
                // is read as the person's.
                names.push_back(std::move(name));
                // Each ALIA line that follows at the NAME's level goes to ReadAlias, which may add
                // a further name; the loop stops at the first line with another tag or level.
                while (reader_.Subordinate(level, read) && reader_.CurrentTag() == Tag::ALIA)
                    read = ReadAlias(names);
                return read;
            }
            read = reader_.SkipUnexpected();
            break;
        default:
            read = reader_.SkipUnexpected();
            break;
        }
    }
    names.push_back(std::move(name));
    return read;
}

// An ALIA that points to another record is logged as not converted. Without a pointer it becomes a
// further name when aliasAsName is set; otherwise only this line is consumed, and the lines under
// it go back to the caller's loop.
bool RecordReader::ReadAlias(std::vector<Name>& names)
{
    if (!reader_.Pointer().empty())
        return reader_.NotConverted();
    if (options_.aliasAsName)
        return ReadName(names);
    return reader_.Next();
}

bool RecordReader::ReadTask(const std::string& personXref)
{
    // Tasks stay in memory to the end: their texts too, though the person holding them passes on.
    ArenaScope keptTexts(store_.texts);
    Task task;
    // The task records its person by xref.
    task.personXref = personXref;
    int level = reader_.Level();
    bool read = reader_.Next();
    while (reader_.Subordinate(level, read)) {
        switch (reader_.CurrentTag()) {
        case Tag::DATE:
            read = ReadDate(task.date);
            break;
        case Tag::DESC:
            task.title = reader_.Value();
            read = reader_.Next();
            break;
        case Tag::NOTE:
            read = ReadNote(task.notes, false);
            break;
        default:
            read = reader_.SkipUnexpected();
            break;
        }
    }
    // Tasks go to an in-memory vector rather than a spill, which is why their texts are kept in
    // store_.texts.
    store_.tasks.push_back(std::move(task));
    return read;
}

} // namespace pendrax
