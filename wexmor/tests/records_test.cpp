// Round trips of every record kind through a file: written with the exports, read back with the imports.
#include "wexmor_test_util.h"

using namespace wexmor_test;

namespace {

// Builds a person reference for the fill helpers. The -1 defaults leave pref and seq unset. In the
// written forms expected below, an unset pref and seq are left out of the element, while pref 1
// and seq 2 appear as pref="true" seq="2". The caller releases the result with ReleasePersonref.
WZPersonref* MakePersonref(int id, int pref = -1, int seq = -1)
{
    WZPersonref* ref = CreatePersonref();
    SetPersonrefPersonid(id, ref);
    SetPersonrefPref(pref, ref);
    SetPersonrefSeq(seq, ref);
    return ref;
}

// Builds a two-part name. In the expected written form, part type 6 becomes tp="givn" and type 4
// becomes tp="surn". NamePartsText turns this name back into "6:given 4:surname ".
WZName* MakeName(const char* given, const char* surname)
{
    WZName* name = CreateName();
    AddNamePart(given, 6, name);
    AddNamePart(surname, 4, name);
    return name;
}

// Puts one exact simple date into a date. The assertion test expects calendar code 4 written as
// cal="gregorian". The simple date is released here once it has been set; the caller releases the
// returned date.
WZDate* MakeExactDate(const char* text)
{
    WZSimpledate* exact = CreateSimpledate();
    SetSimpledateDate(text, exact);
    SetSimpledateCalendar(4, exact);
    WZDate* date = CreateDate();
    SetDateExact(exact, date);
    ReleaseSimpledate(exact);
    return date;
}

// Adapts a getter that fills a fixed code buffer into a std::string, so the result can be compared
// with EXPECT_EQ. The getter's int result is ignored. The buffer is read as a terminated string of
// at most WZ_CODE_SIZE bytes.
std::string Code(int (*get)(char*, WZAssertion*), WZAssertion* record)
{
    char buffer[WZ_CODE_SIZE];
    get(buffer, record);
    return buffer;
}

// Flattens a name's parts, in order, into "type:text " pieces. The first GetNamePart call passes
// 0, for the first part; each later call passes 1, for the next part. The loop ends when a call
// returns type 0. For example, the parts Anna (6) and Lind (4) give "6:Anna 4:Lind ". Parts are
// read into a 64-byte buffer.
std::string NamePartsText(WZName* name)
{
    std::string text;
    char part[64];
    for (int type = GetNamePart(part, sizeof part, 0, name); type; type = GetNamePart(part, sizeof part, 1, name))
        text += std::to_string(type) + ":" + part + " ";
    return text;
}

// Holds one record of every kind plus eight assertions. Member initializers and the constructor
// create them, and the destructor releases them, so a test that leaves early through ASSERT still
// frees everything. The round-trip test uses one instance as the written side (out) and another as
// the read side (in).
struct Records {
    WZHeader* header = CreateHeader();
    WZRepository* repository = CreateRepository();
    WZSource* source = CreateSource();
    WZExcerpt* excerpt = CreateExcerpt();
    WZEventtype* eventtype = CreateEventtype();
    WZPerson* person = CreatePerson();
    // Starts as eight nulls, and the constructor fills every slot. FillAssertions gives each slot
    // its own content, in this order: alias, text attribute, number attribute, event,
    // relationship, info, assertion references, and citations with an object.
    WZAssertion* assertions[8] = {};
    WZObjective* objective = CreateObjective();
    WZTask* task = CreateTask();

    Records()
    {
        for (auto& assertion : assertions)
            assertion = CreateAssertion();
    }
    ~Records()
    {
        ReleaseHeader(header);
        ReleaseRepository(repository);
        ReleaseSource(source);
        ReleaseExcerpt(excerpt);
        ReleaseEventtype(eventtype);
        ReleasePerson(person);
        for (auto* assertion : assertions)
            ReleaseAssertion(assertion);
        ReleaseObjective(objective);
        ReleaseTask(task);
    }
};

// Sets every header field, so the round trip checks each one and the form test can compare the
// whole header element. The version 100 set here has no effect: the header reports format version
// 200 both before and after this call, as TheFormatVersionSetThroughTheInterfaceIsAlways200 shows.
void FillHeader(WZHeader* header)
{
    SetHeaderWZVersion(100, header);
    SetHeaderLevel(3, header);
    SetHeaderExportingSystem("Vestrada", header);
    SetHeaderVersion("1.4.3", header);
    SetHeaderExportedDate("2026-12-10T00:00:00", header);
    SetHeaderLanguage("en", header);
    SetHeaderOwnerName("Kari Nordmann", header);
    WZAddress* address = CreateAddress();
    // Part type -1 carries no type, so the expected form writes this part as a plain <ap> with no
    // tp attribute.
    AddAddressPart("Storgata 1", -1, address);
    // A line-break part has no text. It is expected to be written as an empty <lf/> element
    // between the address parts.
    AddAddressPart(nullptr, WZ_ADDRESS_LINE_BREAK, address);
    SetAddressPhone("+47 1", address);
    SetHeaderOwnerAddress(address, header);
    ReleaseAddress(address);
    SetHeaderOwnerEmail("kari@example.org", header);
    SetHeaderOwnerURI("http://example.org/", header);
    SetHeaderCopyright("(c) Kari", header);
    SetHeaderNote("header note", header);
    SetHeaderChange("2026-12-09", header);
}

// Fills repository 7, source 3, excerpt 11 and event type 2 with matching cross references. The
// source refers to repository 7, and the excerpt's sourceref is 3. Elsewhere, the event uses type
// 2, persons and assertions cite excerpt 11, and the task points to source 3.
void FillSourceSide(Records& r)
{
    SetRepositoryId(7, r.repository);
    SetRepositoryLang("no", r.repository);
    SetRepositoryName("State Archive", r.repository);
    WZAddress* address = CreateAddress();
    AddAddressPart("Oslo", 8, address);
    SetRepositoryAddress(address, r.repository);
    ReleaseAddress(address);
    SetRepositoryEmail("post@arkiv.no", r.repository);
    SetRepositoryURI("http://arkiv.no", r.repository);
    SetRepositoryNote("repo note", r.repository);
    SetRepositoryChange("2001", r.repository);

    SetSourceId(3, r.source);
    // Kind 1 and media 5 are expected to be written as kind="original" and media="microfilm".
    SetSourceKind(1, r.source);
    SetSourceMedia(5, r.source);
    SetSourceLang("de", r.source);
    SetSourceAuthor("Parish", r.source);
    SetSourceTitle("Church book", r.source);
    SetSourceShortTitle("CB", r.source);
    SetSourcePublished("1850", r.source);
    SetSourceIsbn("isbn-1", r.source);
    // An ISSN is set, but the expected written form has no issn element, and the value reads back
    // empty.
    SetSourceIssn("issn-1", r.source);
    // Adds two repository references, with refs 7 and 14 (7 * i), written as R7 and R14. The first
    // has only a call number and the second only a note. The empty strings passed for the other
    // field are expected to leave that element out.
    for (int i = 1; i <= 2; ++i) {
        WZRepref* repref = CreateRepref();
        SetReprefRef(7 * i, repref);
        SetReprefCallnumber(i == 1 ? "A-1" : "", repref);
        SetReprefNote(i == 2 ? "second" : "", repref);
        AddSourceRepref(repref, r.source);
        ReleaseRepref(repref);
    }
    SetSourceText("transcript", r.source);
    SetSourceNote("source note", r.source);
    SetSourceChange("2002", r.source);

    SetExcerptId(11, r.excerpt);
    SetExcerptLang("sv", r.excerpt);
    SetExcerptText("born to", r.excerpt);
    SetExcerptQuality(3, r.excerpt);
    SetExcerptPage("p. 4", r.excerpt);
    SetExcerptSourceref(3, r.excerpt);
    SetExcerptNote("excerpt note", r.excerpt);
    SetExcerptChange("2003", r.excerpt);

    SetEventtypeId(2, r.eventtype);
    // Class 4 is expected to be written as class="birth".
    SetEventtypeClass(4, r.eventtype);
    SetEventtypeLanguage("da", r.eventtype);
    SetEventtypeDescription("Birth", r.eventtype);
    SetEventtypeGedcomtag("BIRT", r.eventtype);
    SetEventtypeRoles(1, r.eventtype);
    SetEventtypeNote("type note", r.eventtype);
}

// Fills person 5 with sex 2, which is expected as sex="female". The person gets a name, three
// excerpt references (11, 12, 13) and one object. The round trip reads all of these back. When
// subpersons are set, the written form drops the excerpt references and the object.
void FillPerson(WZPerson* person)
{
    SetPersonID(5, person);
    SetPersonSex(2, person);
    SetPersonLang("fi", person);
    WZName* name = MakeName("Anna", "Lind");
    SetPersonName(name, person);
    ReleaseName(name);
    // The three references are added one at a time. They read back in the order added, giving "11
    // 12 13 ".
    for (int id : {11, 12, 13}) {
        WZExcerptref* ref = CreateExcerptref();
        SetExcerptrefExcerptId(id, ref);
        AddPersonExcerptref(ref, person);
        ReleaseExcerptref(ref);
    }
    WZObject* object = CreateObject();
    SetObjectExtFile("anna.jpg", object);
    SetObjectTitle("Anna", object);
    AddPersonObject(object, person);
    ReleaseObject(object);
    SetPersonNote("person note", person);
    SetPersonChange("2004", person);
}

// Gives the assertions IDs 1 to 8, written as A1 to A8, and one kind of content each. The
// reference ref (person 5, pref 1, seq 2), the reference second (person 6) and date are shared by
// several contents. They are released only at the end, after the last setter that takes them.
void FillAssertions(WZAssertion* (&a)[8])
{
    for (int i = 0; i < 8; ++i)
        SetAssertionID(i + 1, a[i]);

    WZAlias* alias = CreateAlias();
    SetAliasNegative(0, alias);
    WZName* name = MakeName("Ann", "Linde");
    SetAliasName(name, alias);
    WZPersonref* ref = MakePersonref(5, 1, 2);
    SetAliasPersonref(ref, alias);
    WZDate* date = MakeExactDate("1900");
    SetAliasDate(date, alias);
    SetAssertionAlias(alias, a[0]);
    // Datatype 3 is expected to be written as datatype="private". Assertions that never set a
    // datatype read back 0.
    SetAssertionDatatype(3, a[0]);
    SetAssertionLang("is", a[0]);
    ReleaseAlias(alias);

    WZAttribute* text = CreateAttribute();
    SetAttributeDescription("Occupation", text);
    // Text class 11 is expected to be written as <textclass>work</textclass>. This attribute never
    // sets negative, so it is written with no negative attribute and reads back 0.
    SetAttributeTextclass(11, text);
    SetAttributeText("Weaver", text);
    SetAttributePersonref(ref, text);
    SetAttributeDate(date, text);
    SetAssertionAttribute(text, a[1]);
    ReleaseAttribute(text);

    WZAttribute* number = CreateAttribute();
    // Negative 1 is expected to be written as negative="true". Number class 2 is expected as
    // <numberclass>children</numberclass>. The number -4 checks that a negative value survives the
    // round trip.
    SetAttributeNegative(1, number);
    SetAttributeDescription("Children", number);
    SetAttributeNumberclass(2, number);
    SetAttributeNumber(-4, number);
    SetAttributePersonref(ref, number);
    SetAssertionAttribute(number, a[2]);
    ReleaseAttribute(number);

    WZEvent* event = CreateWZEvent();
    SetEventType(2, event);
    SetEventNegative(1, event);
    // Principals keep the order in which they are added: person 5 first, then person 6, which has
    // no pref or seq.
    AddEventPrincipal(ref, event);
    WZPersonref* second = MakePersonref(6);
    AddEventPrincipal(second, event);
    WZPersonrefrole* witness = CreatePersonrefrole();
    // Person 6 is also the witness, so the same reference is used as both a principal and a
    // subordinate with the role text.
    SetPersonrefrolePersonref(second, witness);
    SetPersonrefroleRole("Witness", witness);
    AddEventSubordinate(witness, event);
    ReleasePersonrefrole(witness);
    SetEventDate(date, event);
    WZPlace* place = CreatePlace();
    // Place part type 7 and address part type 2 are expected to be written as tp="town" and
    // tp="name".
    AddPlacePart("Turku", 7, place);
    SetEventPlace(place, event);
    ReleasePlace(place);
    WZAddress* address = CreateAddress();
    AddAddressPart("Church", 2, address);
    SetEventAddress(address, event);
    ReleaseAddress(address);
    SetAssertionEvent(event, a[3]);
    ReleaseWZEvent(event);

    WZRelationship* relationship = CreateRelationship();
    SetRelationshipNegative(0, relationship);
    // Relation 2 is expected to be written as "foster". Only father and child are set, so the read
    // side expects a null mother and a null parent.
    SetRelationshipRelation(2, relationship);
    SetRelationshipFather(second, relationship);
    SetRelationshipChild(ref, relationship);
    SetAssertionRelationship(relationship, a[4]);
    ReleaseRelationship(relationship);

    WZInfo* info = CreateInfo();
    SetInfoText("Moved away", info);
    AddInfoPersonref(ref, info);
    SetAssertionInfo(info, a[5]);
    ReleaseInfo(info);

    // Both assertion references are set. ContentThatLacksWhatItNeedsIsNotWritten shows that a
    // first reference on its own is not written.
    SetAssertionAssertionref1(1, a[6]);
    SetAssertionAssertionref2(2, a[6]);

    WZExcerptref* excerptref = CreateExcerptref();
    SetExcerptrefExcerptId(11, excerptref);
    AddAssertionExcerptref(excerptref, a[7]);
    ReleaseExcerptref(excerptref);
    WZObject* object = CreateObject();
    SetObjectOrgFile("scan.png", object);
    // The last byte, 250, is above 127. Reading back GetObjectBin(object)[3] as 250 checks that
    // the bytes come back unsigned. The expected written form has the four bytes base64-encoded in
    // the bin element.
    unsigned char bytes[] = {1, 2, 3, 250};
    SetObjectBin(bytes, 4, object);
    SetObjectTitle("Scan", object);
    AddAssertionObject(object, a[7]);
    ReleaseObject(object);
    SetAssertionNote("assertion note", a[7]);
    SetAssertionChange("2005", a[7]);

    // The shared pieces are released last, once every content that takes them has been set.
    ReleaseDate(date);
    ReleasePersonref(second);
    ReleasePersonref(ref);
    ReleaseName(name);
}

// Fills objective 8 and task 9. The task points to objective 8, person 5 and source 3, so the
// round trip can check each reference.
void FillResearch(WZObjective* objective, WZTask* task)
{
    SetObjectiveId(8, objective);
    SetObjectiveLang("nl", objective);
    SetObjectiveTitle("Find parents", objective);
    SetObjectiveProblem("unknown", objective);
    SetObjectiveSolution("church book", objective);
    SetObjectivePriority(2, objective);
    SetObjectiveCreated("2026-01-02", objective);
    SetObjectiveChange("2006", objective);

    SetTaskId(9, task);
    SetTaskLang("fr", task);
    SetTaskTitle("Visit archive", task);
    SetTaskProblem("travel", task);
    SetTaskSolution("train", task);
    SetTaskObjectiveref(8, task);
    SetTaskPersonref(5, task);
    SetTaskSourceref(3, task);
    SetTaskStatus(2, task);
    SetTaskStatusdate("2026-03-04", task);
    SetTaskChange("2007", task);
}

} // namespace

// Writes one of every record kind to a temporary file, then reopens the file and imports the
// records in the same order, checking every field. Each import uses WZ_NEXT, so the reads must
// follow the write order: header, repository, source, excerpt, event type, person, assertions,
// objective, task.
TEST(WexmorRecords, EveryRecordKindRoundTrips)
{
    Records out;
    FillHeader(out.header);
    FillSourceSide(out);
    FillPerson(out.person);
    FillAssertions(out.assertions);
    FillResearch(out.objective, out.task);

    TempFile temp;
    {
        FileHandle file(CreateWZFile(temp.Path(), WZ_MODE_WRITE));
        ASSERT_NE(file.file, nullptr);
        EXPECT_EQ(HeaderExport(file.file, out.header), 0);
        EXPECT_EQ(RepositoryExport(file.file, out.repository), 0);
        EXPECT_EQ(SourceExport(file.file, out.source), 0);
        EXPECT_EQ(ExcerptExport(file.file, out.excerpt), 0);
        EXPECT_EQ(EventtypeExport(file.file, out.eventtype), 0);
        EXPECT_EQ(PersonExport(file.file, out.person), 0);
        for (auto* assertion : out.assertions)
            EXPECT_EQ(AssertionExport(file.file, assertion), 0);
        EXPECT_EQ(ObjectiveExport(file.file, out.objective), 0);
        EXPECT_EQ(TaskExport(file.file, out.task), 0);
    }

    FileHandle file(CreateWZFile(temp.Path(), WZ_MODE_READ));
    // On failure, the whole file text is streamed into the message, so a bad write can be seen.
    ASSERT_NE(file.file, nullptr) << temp.Read();
    Records in;
    WexmorFile* f = file.file;

    ASSERT_EQ(HeaderImport(f, WZ_NEXT, in.header), 0) << temp.Read();
    // 200 is expected although FillHeader set 100.
    EXPECT_EQ(GetHeaderWZVersion(in.header), 200);
    EXPECT_EQ(GetHeaderLevel(in.header), 3);
    EXPECT_STREQ(GetHeaderExportingSystem(in.header), "Vestrada");
    EXPECT_STREQ(GetHeaderVersion(in.header), "1.4.3");
    EXPECT_STREQ(GetHeaderExportedDate(in.header), "2026-12-10T00:00:00");
    char code[WZ_CODE_SIZE];
    GetHeaderLanguage(code, in.header);
    EXPECT_STREQ(code, "en");
    EXPECT_STREQ(GetHeaderOwnerName(in.header), "Kari Nordmann");
    char line[64];
    ASSERT_NE(GetHeaderOwnerAddress(in.header), nullptr);
    EXPECT_EQ(GetAddressLine(line, sizeof line, 0, GetHeaderOwnerAddress(in.header)), 1);
    EXPECT_STREQ(line, "Storgata 1");
    EXPECT_STREQ(GetAddressPhone(GetHeaderOwnerAddress(in.header)), "+47 1");
    EXPECT_STREQ(GetHeaderOwnerEmail(in.header), "kari@example.org");
    EXPECT_STREQ(GetHeaderOwnerURI(in.header), "http://example.org/");
    EXPECT_STREQ(GetHeaderCopyright(in.header), "(c) Kari");
    EXPECT_STREQ(GetHeaderNote(in.header), "header note");
    EXPECT_STREQ(GetHeaderChange(in.header), "2026-12-09");

    ASSERT_EQ(RepositoryImport(f, WZ_NEXT, in.repository), 0);
    EXPECT_EQ(GetRepositoryId(in.repository), 7);
    GetRepositoryLang(code, in.repository);
    EXPECT_STREQ(code, "no");
    EXPECT_STREQ(GetRepositoryName(in.repository), "State Archive");
    // Reading part 0 returns that part's type, 8, as set in FillSourceSide.
    EXPECT_EQ(GetAddressPart(line, sizeof line, 0, GetRepositoryAddress(in.repository)), 8);
    EXPECT_STREQ(GetRepositoryEmail(in.repository), "post@arkiv.no");
    EXPECT_STREQ(GetRepositoryURI(in.repository), "http://arkiv.no");
    EXPECT_STREQ(GetRepositoryNote(in.repository), "repo note");
    EXPECT_STREQ(GetRepositoryChange(in.repository), "2001");
    // Only one repository was written, so a second repository import reports WZ_END_REPOSITORY,
    // and the source import after it still succeeds. A scratch record is used so that
    // in.repository keeps the values just checked.
    WZRepository* noMore = CreateRepository();
    EXPECT_EQ(RepositoryImport(f, WZ_NEXT, noMore), WZ_END_REPOSITORY);
    ReleaseRepository(noMore);

    ASSERT_EQ(SourceImport(f, WZ_NEXT, in.source), 0);
    EXPECT_EQ(GetSourceId(in.source), 3);
    EXPECT_EQ(GetSourceKind(in.source), 1);
    EXPECT_EQ(GetSourceMedia(in.source), 5);
    GetSourceLang(code, in.source);
    EXPECT_STREQ(code, "de") << "a source's language reads back";
    EXPECT_STREQ(GetSourceAuthor(in.source), "Parish");
    EXPECT_STREQ(GetSourceTitle(in.source), "Church book");
    EXPECT_STREQ(GetSourceShortTitle(in.source), "CB");
    EXPECT_STREQ(GetSourcePublished(in.source), "1850");
    EXPECT_STREQ(GetSourceIsbn(in.source), "isbn-1");
    EXPECT_STREQ(GetSourceIssn(in.source), "") << "only the ISBN is written";
    // Walks the reference chain by hand: the first reference is 7 with its call number, the next
    // is 14 with its note, and then the chain ends.
    WZRepref* repref = GetSourceFirstRepref(in.source);
    ASSERT_NE(repref, nullptr);
    EXPECT_EQ(GetReprefRef(repref), 7);
    EXPECT_STREQ(GetReprefCallnumber(repref), "A-1");
    repref = GetReprefNext(repref);
    ASSERT_NE(repref, nullptr) << "every repository reference is written and read";
    EXPECT_EQ(GetReprefRef(repref), 14);
    EXPECT_STREQ(GetReprefNote(repref), "second");
    EXPECT_EQ(GetReprefNext(repref), nullptr);
    EXPECT_STREQ(GetSourceText(in.source), "transcript");
    EXPECT_STREQ(GetSourceNote(in.source), "source note");
    EXPECT_STREQ(GetSourceChange(in.source), "2002");

    ASSERT_EQ(ExcerptImport(f, WZ_NEXT, in.excerpt), 0);
    EXPECT_EQ(GetExcerptId(in.excerpt), 11);
    EXPECT_STREQ(GetExcerptText(in.excerpt), "born to");
    EXPECT_EQ(GetExcerptQuality(in.excerpt), 3);
    EXPECT_STREQ(GetExcerptPage(in.excerpt), "p. 4");
    EXPECT_EQ(GetExcerptSourceref(in.excerpt), 3);
    EXPECT_STREQ(GetExcerptNote(in.excerpt), "excerpt note");
    EXPECT_STREQ(GetExcerptChange(in.excerpt), "2003");

    ASSERT_EQ(EventtypeImport(f, WZ_NEXT, in.eventtype), 0);
    EXPECT_EQ(GetEventtypeId(in.eventtype), 2);
    EXPECT_EQ(GetEventtypeClass(in.eventtype), 4);
    GetEventtypeLanguage(code, in.eventtype);
    EXPECT_STREQ(code, "da");
    EXPECT_STREQ(GetEventtypeDescription(in.eventtype), "Birth");
    GetEventtypeGedcomtag(code, in.eventtype);
    EXPECT_STREQ(code, "BIRT");
    EXPECT_EQ(GetEventtypeRoles(in.eventtype), 1);
    EXPECT_STREQ(GetEventtypeNote(in.eventtype), "type note");

    ASSERT_EQ(PersonImport(f, WZ_NEXT, in.person), 0);
    EXPECT_EQ(GetPersonID(in.person), 5);
    EXPECT_EQ(GetPersonSex(in.person), 2);
    char personLang[WZ_PERSON_LANG_SIZE];
    GetPersonLang(personLang, in.person);
    EXPECT_STREQ(personLang, "fi");
    EXPECT_EQ(NamePartsText(GetPersonName(in.person)), "6:Anna 4:Lind ");
    // No subpersons were set on the written person, so none come back.
    EXPECT_EQ(GetPersonSubpersons(in.person), nullptr);
    std::string excerptIds;
    for (WZExcerptref* ref = GetPersonFirstExcerptref(in.person); ref; ref = GetExcerptrefNext(ref))
        excerptIds += std::to_string(GetExcerptrefExcerptId(ref)) + " ";
    EXPECT_EQ(excerptIds, "11 12 13 ");
    EXPECT_STREQ(GetObjectExtFile(GetPersonFirstObject(in.person)), "anna.jpg");
    EXPECT_STREQ(GetPersonNote(in.person), "person note");
    EXPECT_STREQ(GetPersonChange(in.person), "2004");

    // All eight assertions are imported before any check. ASSERT stops at the first import that
    // fails, so the checks below never run on records that were not read.
    for (auto* assertion : in.assertions)
        ASSERT_EQ(AssertionImport(f, WZ_NEXT, assertion), 0);
    WZAssertion** a = in.assertions;
    EXPECT_EQ(GetAssertionID(a[0]), 1);
    EXPECT_EQ(GetAssertionDatatype(a[0]), 3);
    EXPECT_EQ(Code(GetAssertionLang, a[0]), "is");
    WZAlias* alias = GetAssertionAlias(a[0]);
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(GetAliasNegative(alias), 0);
    EXPECT_EQ(NamePartsText(GetAliasName(alias)), "6:Ann 4:Linde ");
    EXPECT_EQ(GetPersonrefPersonid(GetAliasPersonref(alias)), 5);
    EXPECT_EQ(GetPersonrefPref(GetAliasPersonref(alias)), 1);
    EXPECT_EQ(GetPersonrefSeq(GetAliasPersonref(alias)), 2);
    EXPECT_STREQ(GetSimpledateDate(GetDateExact(GetAliasDate(alias))), "1900");
    // a[1] never set a datatype.
    EXPECT_EQ(GetAssertionDatatype(a[1]), 0) << "an unset datatype reads as public";

    WZAttribute* text = GetAssertionAttribute(a[1]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(GetAttributeNegative(text), 0);
    EXPECT_STREQ(GetAttributeDescription(text), "Occupation");
    EXPECT_EQ(GetAttributeTextclass(text), 11);
    EXPECT_STREQ(GetAttributeText(text), "Weaver");
    // The text attribute never set a number class, so it reads back as unset (-1).
    EXPECT_EQ(GetAttributeNumberclass(text), -1);
    EXPECT_NE(GetAttributeDate(text), nullptr);

    WZAttribute* number = GetAssertionAttribute(a[2]);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(GetAttributeNegative(number), 1);
    EXPECT_EQ(GetAttributeNumberclass(number), 2);
    EXPECT_EQ(GetAttributeNumber(number), -4);
    EXPECT_EQ(GetAttributeModifier(number), -1) << "an unset modifier stays unset";

    WZEvent* event = GetAssertionEvent(a[3]);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(GetEventType(event), 2);
    EXPECT_EQ(GetEventNegative(event), 1);
    WZPersonref* principal = GetEventFirstPrincipal(event);
    EXPECT_EQ(GetPersonrefPersonid(principal), 5);
    EXPECT_EQ(GetPersonrefPersonid(GetPersonrefNext(principal)), 6);
    // Person 6 was made with pref -1. Its pref is left out when written and reads back 0, while
    // its seq stays -1.
    EXPECT_EQ(GetPersonrefPref(GetPersonrefNext(principal)), 0) << "an unset pref reads as false";
    EXPECT_EQ(GetPersonrefSeq(GetPersonrefNext(principal)), -1);
    WZPersonrefrole* subordinate = GetEventFirstSubordinate(event);
    ASSERT_NE(subordinate, nullptr);
    EXPECT_STREQ(GetPersonrefroleRole(subordinate), "Witness");
    EXPECT_EQ(GetPersonrefPersonid(GetPersonrefrolePersonref(subordinate)), 6);
    EXPECT_EQ(GetPersonrefroleNext(subordinate), nullptr);
    EXPECT_EQ(GetPlacePart(line, sizeof line, 0, GetEventPlace(event)), 7);
    EXPECT_EQ(GetAddressPart(line, sizeof line, 0, GetEventAddress(event)), 2);
    EXPECT_STREQ(line, "Church");

    WZRelationship* relationship = GetAssertionRelationship(a[4]);
    ASSERT_NE(relationship, nullptr);
    EXPECT_EQ(GetRelationshipNegative(relationship), 0);
    EXPECT_EQ(GetRelationshipRelation(relationship), 2);
    EXPECT_EQ(GetPersonrefPersonid(GetRelationshipFather(relationship)), 6);
    EXPECT_EQ(GetRelationshipMother(relationship), nullptr);
    EXPECT_EQ(GetRelationshipParent(relationship), nullptr);
    EXPECT_EQ(GetPersonrefPersonid(GetRelationshipChild(relationship)), 5);

    WZInfo* info = GetAssertionInfo(a[5]);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(GetInfoText(info), "Moved away");
    EXPECT_EQ(GetPersonrefPersonid(GetInfoFirstPersonref(info)), 5);

    EXPECT_EQ(GetAssertionAssertionref1(a[6]), 1);
    EXPECT_EQ(GetAssertionAssertionref2(a[6]), 2);
    EXPECT_EQ(GetExcerptrefExcerptId(GetAssertionFirstExcerptref(a[7])), 11);
    WZObject* object = GetAssertionFirstObject(a[7]);
    // An ASSERT guards the size, because the next line indexes byte 3.
    ASSERT_EQ(GetObjectSize(object), 4);
    EXPECT_EQ(GetObjectBin(object)[3], 250);
    EXPECT_STREQ(GetAssertionNote(a[7]), "assertion note");
    EXPECT_STREQ(GetAssertionChange(a[7]), "2005");

    ASSERT_EQ(ObjectiveImport(f, WZ_NEXT, in.objective), 0);
    EXPECT_EQ(GetObjectiveId(in.objective), 8);
    GetObjectiveLang(code, in.objective);
    EXPECT_STREQ(code, "nl");
    EXPECT_STREQ(GetObjectiveTitle(in.objective), "Find parents");
    EXPECT_STREQ(GetObjectiveProblem(in.objective), "unknown");
    EXPECT_STREQ(GetObjectiveSolution(in.objective), "church book");
    EXPECT_EQ(GetObjectivePriority(in.objective), 2);
    EXPECT_STREQ(GetObjectiveCreated(in.objective), "2026-01-02");
    EXPECT_STREQ(GetObjectiveChange(in.objective), "2006");

    ASSERT_EQ(TaskImport(f, WZ_NEXT, in.task), 0);
    EXPECT_EQ(GetTaskId(in.task), 9);
    GetTaskLang(code, in.task);
    EXPECT_STREQ(code, "fr");
    EXPECT_STREQ(GetTaskTitle(in.task), "Visit archive");
    EXPECT_STREQ(GetTaskProblem(in.task), "travel");
    EXPECT_STREQ(GetTaskSolution(in.task), "train");
    EXPECT_EQ(GetTaskObjectiveref(in.task), 8);
    EXPECT_EQ(GetTaskPersonref(in.task), 5);
    EXPECT_EQ(GetTaskSourceref(in.task), 3);
    EXPECT_EQ(GetTaskStatus(in.task), 2);
    EXPECT_STREQ(GetTaskStatusdate(in.task), "2026-03-04");
    // Only one task was written, so a further task import reports WZ_END_TASK.
    WZTask* noMoreTasks = CreateTask();
    EXPECT_EQ(TaskImport(f, WZ_NEXT, noMoreTasks), WZ_END_TASK);
    ReleaseTask(noMoreTasks);
}

// Checks the exact text that HeaderExport writes. The expected text starts with the file element,
// holding format version 200 and level 3, followed by the header element with its owner group.
TEST(WexmorRecords, TheHeaderIsWrittenInItsForm)
{
    WZHeader* header = CreateHeader();
    FillHeader(header);
    std::string body = WrittenBody([&](WexmorFile* file) { EXPECT_EQ(HeaderExport(file, header), 0); }, false);
    EXPECT_EQ(body, "<file><version>200</version><level>3</level></file><header><exportingsystem>Vestrada"
                    "</exportingsystem><version>1.4.3</version><exported>2026-12-10T00:00:00</exported>"
                    "<language>en</language><owner><name>Kari Nordmann</name><address><ap>Storgata 1</ap><lf/>"
                    "<phone>+47 1</phone></address><email>kari@example.org</email><uri>http://example.org/</uri>"
                    "</owner><copyright>(c) Kari</copyright><note>header note</note><change>2026-12-09</change>"
                    "</header>");
    // Without an owner name no owner element is written, whatever else of the owner is set.
    SetHeaderOwnerName("", header);
    // The header is rewritten after the owner name is cleared. Its address, email and URI are
    // still set, yet no owner element may appear.
    body = WrittenBody([&](WexmorFile* file) { EXPECT_EQ(HeaderExport(file, header), 0); }, false);
    EXPECT_EQ(body.find("<owner>"), std::string::npos);
    ReleaseHeader(header);
}

// Checks the exact written forms. Ids and references carry a kind letter: S for sources, R for
// repositories, X for excerpts, E for event types. Codes become words: kind 1 becomes "original",
// media 5 becomes "microfilm", class 4 becomes "birth".
TEST(WexmorRecords, SourcesExcerptsAndEventTypesAreWrittenInTheirForms)
{
    Records r;
    FillSourceSide(r);
    std::string body = WrittenBody([&](WexmorFile* file) {
        EXPECT_EQ(SourceExport(file, r.source), 0);
        EXPECT_EQ(ExcerptExport(file, r.excerpt), 0);
        EXPECT_EQ(EventtypeExport(file, r.eventtype), 0);
    });
    EXPECT_EQ(body,
              "<source id=\"S3\" kind=\"original\" media=\"microfilm\" lang=\"de\"><author>Parish</author>"
              "<title>Church book</title><shorttitle>CB</shorttitle><published>1850</published><isbn>isbn-1</isbn>"
              "<repositoryref ref=\"R7\"><callnumber>A-1</callnumber></repositoryref>"
              "<repositoryref ref=\"R14\"><note>second</note></repositoryref><text>transcript</text>"
              "<note>source note</note><change>2002</change></source>"
              "<excerpt id=\"X11\" lang=\"sv\"><text>born to</text><quality>3</quality><page>p. 4</page>"
              "<sourceref>S3</sourceref><note>excerpt note</note><change>2003</change></excerpt>"
              "<eventtype id=\"E2\" class=\"birth\" lang=\"da\"><description>Birth</description>"
              "<gedcomtag>BIRT</gedcomtag><roles>1</roles><note>type note</note></eventtype>");
}

// Writes records that are nearly empty, or that hold codes with no word. It checks what the writer
// leaves out, then reads the same text back to see which default each reader gives.
TEST(WexmorRecords, UnsetValuesAreLeftOutAndReadBackAsTheReaderDefaults)
{
    WZSource* source = CreateSource();
    SetSourceId(1, source);
    SetSourceKind(7, source); // outside the kind words: not written
    WZExcerpt* excerpt = CreateExcerpt();
    WZEventtype* eventtype = CreateEventtype();
    SetEventtypeId(1, eventtype);
    // Class 99 has no word of its own and is expected to be written as class="other".
    SetEventtypeClass(99, eventtype);
    WZObjective* objective = CreateObjective();
    WZTask* task = CreateTask();
    SetTaskObjectiveref(3, task);
    SetTaskSourceref(7, task);
    // Status 42 is expected to be written as <status>new</status>.
    SetTaskStatus(42, task);
    std::string body = WrittenBody([&](WexmorFile* file) {
        EXPECT_EQ(SourceExport(file, source), 0);
        EXPECT_EQ(ExcerptExport(file, excerpt), 0);
        EXPECT_EQ(EventtypeExport(file, eventtype), 0);
        EXPECT_EQ(ObjectiveExport(file, objective), 0);
        EXPECT_EQ(TaskExport(file, task), 0);
    });
    // Author, title and short title are written even when empty, as are the excerpt's text, page
    // and sourceref. An untouched excerpt is written with id X0 and sourceref S0. Objective and
    // task ids are written as a bare "0", with no kind letter.
    EXPECT_EQ(body, "<source id=\"S1\"><author></author><title></title><shorttitle></shorttitle></source>"
                    "<excerpt id=\"X0\"><text></text><page></page><sourceref>S0</sourceref></excerpt>"
                    "<eventtype id=\"E1\" class=\"other\"><description></description></eventtype>"
                    "<objective id=\"0\"><title></title><problem></problem><solution></solution></objective>"
                    "<task id=\"0\"><title></title><problem></problem><solution></solution>"
                    "<objectiveref>O3</objectiveref><sourceref>S7</sourceref><status>new</status></task>");
    // The reader's records here shadow the writer's records of the same names. They are released
    // inside the callback; the writer's records are released after it.
    ReadBody(body, [](WexmorFile* file) {
        WZSource* source = CreateSource();
        ASSERT_EQ(SourceImport(file, WZ_NEXT, source), 0);
        // An unwritten kind and media read as 0. An unwritten quality, roles and priority read as
        // -1. A task with no person reference reads it as 0.
        EXPECT_EQ(GetSourceKind(source), 0);
        EXPECT_EQ(GetSourceMedia(source), 0);
        WZExcerpt* excerpt = CreateExcerpt();
        ASSERT_EQ(ExcerptImport(file, WZ_NEXT, excerpt), 0);
        EXPECT_EQ(GetExcerptQuality(excerpt), -1);
        WZEventtype* eventtype = CreateEventtype();
        ASSERT_EQ(EventtypeImport(file, WZ_NEXT, eventtype), 0);
        EXPECT_EQ(GetEventtypeRoles(eventtype), -1);
        WZObjective* objective = CreateObjective();
        ASSERT_EQ(ObjectiveImport(file, WZ_NEXT, objective), 0);
        EXPECT_EQ(GetObjectivePriority(objective), -1);
        WZTask* task = CreateTask();
        ASSERT_EQ(TaskImport(file, WZ_NEXT, task), 0);
        EXPECT_EQ(GetTaskObjectiveref(task), 3);
        EXPECT_EQ(GetTaskPersonref(task), 0);
        EXPECT_EQ(GetTaskSourceref(task), 7);
        ReleaseTask(task);
        ReleaseObjective(objective);
        ReleaseEventtype(eventtype);
        ReleaseExcerpt(excerpt);
        ReleaseSource(source);
    });
    ReleaseTask(task);
    ReleaseObjective(objective);
    ReleaseEventtype(eventtype);
    ReleaseExcerpt(excerpt);
    ReleaseSource(source);
}

// Reads a person that has subpersons, gives those subpersons to a fully filled person, and exports
// that person. The expected form has the subpersons element and no excerpt reference or object
// element, even though FillPerson added three references and one object.
TEST(WexmorRecords, APersonWithSubpersonsIsWrittenWithoutItsCitations)
{
    const std::string subpersons = "<subpersons probability=\"80\"><personref>3</personref><personref>4</personref>"
                                   "<note>same man</note></subpersons>";
    ReadBody("<person id=\"P9\" sex=\"male\"><personalname></personalname>" + subpersons + "</person>",
             [&](WexmorFile* file) {
                 WZPerson* read = CreatePerson();
                 ASSERT_EQ(PersonImport(file, WZ_NEXT, read), 0);
                 ASSERT_NE(GetPersonSubpersons(read), nullptr);

                 WZPerson* person = CreatePerson();
                 FillPerson(person);
                 // The subpersons taken from the read person carry a probability of 80, two person
                 // references and a note. The exported text must reproduce them exactly as they
                 // were read.
                 SetPersonSubpersons(GetPersonSubpersons(read), person);
                 std::string body = WrittenBody([&](WexmorFile* out) { EXPECT_EQ(PersonExport(out, person), 0); });
                 EXPECT_EQ(body, "<person id=\"P5\" sex=\"female\" lang=\"fi\"><personalname><np tp=\"givn\">Anna</np>"
                                 "<np tp=\"surn\">Lind</np></personalname>" +
                                     subpersons + "<note>person note</note><change>2004</change></person>");
                 ReleasePerson(person);
                 ReleasePerson(read);
             });
}

// Checks the exact written form of every assertion filled by FillAssertions. The text of the
// shared name, reference and date is built once and spliced into each assertion that uses them.
TEST(WexmorRecords, AssertionsAreWrittenInTheirForms)
{
    WZAssertion* a[8];
    for (auto& assertion : a)
        assertion = CreateAssertion();
    FillAssertions(a);
    std::string body = WrittenBody([&](WexmorFile* file) {
        for (auto* assertion : a)
            EXPECT_EQ(AssertionExport(file, assertion), 0);
    });
    const char* name = "<personalname><np tp=\"givn\">Ann</np><np tp=\"surn\">Linde</np></personalname>";
    // Pref 1 and seq 2 are written as attributes, and the person id gets the P prefix.
    const char* ref = "<personref pref=\"true\" seq=\"2\">P5</personref>";
    const char* date = "<date><exact cal=\"gregorian\">1900</exact></date>";
    std::string expected =
        std::string("<assertion id=\"A1\" datatype=\"private\" lang=\"is\"><alias negative=\"false\">") + name + ref +
        date + "</alias></assertion>" +
        "<assertion id=\"A2\"><attribute><description>Occupation</description><textclass>work</textclass>"
        "<text>Weaver</text>" +
        ref + date + "</attribute></assertion>" +
        "<assertion id=\"A3\"><attribute negative=\"true\"><description>Children</description>"
        "<numberclass>children</numberclass><number>-4</number>" +
        ref + "</attribute></assertion>" +
        "<assertion id=\"A4\"><event type=\"E2\" negative=\"true\"><principal pref=\"true\" seq=\"2\">P5</principal>"
        "<principal>P6</principal><subordinate><personref>P6</personref><role>Witness</role></subordinate>" +
        date +
        "<place><pnp tp=\"town\">Turku</pnp></place><address><ap tp=\"name\">Church</ap></address></event>"
        "</assertion>" +
        "<assertion id=\"A5\"><relationship negative=\"false\"><relation>foster</relation><father>P6</father>"
        "<child pref=\"true\" seq=\"2\">P5</child></relationship></assertion>" +
        "<assertion id=\"A6\"><info><text>Moved away</text>" + ref + "</info></assertion>" +
        "<assertion id=\"A7\"><assertionref>1</assertionref><assertionref>2</assertionref></assertion>" +
        "<assertion id=\"A8\"><excerptref>X11</excerptref><object><originalfile>scan.png</originalfile>"
        "<bin>AQID+g==</bin><title>Scan</title></object><note>assertion note</note><change>2005</change>"
        "</assertion>";
    EXPECT_EQ(body, expected);
    for (auto* assertion : a)
        ReleaseAssertion(assertion);
}

// Content that lacks a required part is dropped from the assertion, while the assertion's own
// element and its citations are still written.
TEST(WexmorRecords, ContentThatLacksWhatItNeedsIsNotWritten)
{
    WZAssertion* withAlias = CreateAssertion();
    SetAssertionID(1, withAlias);
    // An alias with no name and no person reference is not written, and neither is an event with
    // no type. A1 is therefore expected to be written empty.
    WZAlias* alias = CreateAlias(); // no name, no person reference
    SetAssertionAlias(alias, withAlias);
    WZEvent* event = CreateWZEvent();
    SetAssertionEvent(event, withAlias);
    WZAssertion* withInfo = CreateAssertion();
    SetAssertionID(2, withInfo);
    WZInfo* info = CreateInfo();
    SetInfoText("orphan", info);
    // An info with text but no person reference is not written, and neither is a first assertion
    // reference without a second. A2 keeps only its excerpt reference, X4.
    SetAssertionInfo(info, withInfo);
    SetAssertionAssertionref1(5, withInfo);
    WZExcerptref* excerptref = CreateExcerptref();
    SetExcerptrefExcerptId(4, excerptref);
    AddAssertionExcerptref(excerptref, withInfo);
    std::string body = WrittenBody([&](WexmorFile* file) {
        EXPECT_EQ(AssertionExport(file, withAlias), 0);
        EXPECT_EQ(AssertionExport(file, withInfo), 0);
    });
    EXPECT_EQ(body, "<assertion id=\"A1\"></assertion><assertion id=\"A2\"><excerptref>X4</excerptref></assertion>");
    ReleaseExcerptref(excerptref);
    ReleaseInfo(info);
    ReleaseWZEvent(event);
    ReleaseAlias(alias);
    ReleaseAssertion(withInfo);
    ReleaseAssertion(withAlias);
}

// Checks two rules: a list keeps the order in which items were added, and adding the head of a
// chain adds every item linked behind it.
TEST(WexmorRecords, ListsKeepTheOrderAddedAndAddCopiesWhatIsChainedBehind)
{
    WZInfo* info = CreateInfo();
    for (int id : {1, 2, 3}) {
        WZPersonref* ref = MakePersonref(id);
        AddInfoPersonref(ref, info);
        ReleasePersonref(ref);
    }
    WZInfo* other = CreateInfo();
    // Each add is passed the first of the three linked references, so each call appends 1, 2 and
    // 3. Two calls give "123123".
    AddInfoPersonref(GetInfoFirstPersonref(info), other);
    AddInfoPersonref(GetInfoFirstPersonref(info), other);
    std::string ids;
    for (WZPersonref* ref = GetInfoFirstPersonref(other); ref; ref = GetPersonrefNext(ref))
        ids += std::to_string(GetPersonrefPersonid(ref));
    EXPECT_EQ(ids, "123123");
    ReleaseInfo(other);
    ReleaseInfo(info);
}

// A number's modifier is written as its word and read back; an unset one is left out and comes back unset,
// not as exact.
TEST(WexmorRecords, ANumbersModifierRoundTripsAndAnUnsetOneStaysUnset)
{
    // Each case pairs a modifier with the element expected in the written text. -1 means unset and
    // expects no element at all; 0, 1 and 2 expect exact, greater and less.
    const struct {
        int modifier;
        const char* element;
    } cases[] = {{-1, ""},
                 {0, "<modifier>exact</modifier>"},
                 {1, "<modifier>greater</modifier>"},
                 {2, "<modifier>less</modifier>"}};
    for (const auto& c : cases) {
        WZAssertion* assertion = CreateAssertion();
        SetAssertionID(1, assertion);
        WZAttribute* attribute = CreateAttribute();
        SetAttributeDescription("Age", attribute);
        SetAttributeNumberclass(1, attribute);
        SetAttributeNumber(40, attribute);
        // The modifier is the only value that changes between cases. The rest of the written text
        // is the same fixed string, so a difference can only come from the modifier.
        SetAttributeModifier(c.modifier, attribute);
        WZPersonref* ref = MakePersonref(1);
        SetAttributePersonref(ref, attribute);
        ReleasePersonref(ref);
        SetAssertionAttribute(attribute, assertion);
        ReleaseAttribute(attribute);
        std::string body =
            WrittenBody([&](WexmorFile* file) { EXPECT_EQ(AssertionExport(file, assertion), 0); });
        EXPECT_EQ(body, std::string("<assertion id=\"A1\"><attribute><description>Age</description>"
                                    "<numberclass>age</numberclass><number>40</number>") +
                            c.element + "<personref>P1</personref></attribute></assertion>")
            << c.modifier;
        // Reads back the same text that was just written. The modifier must come back as the value
        // that was set, and -1 must stay -1 rather than turn into 0.
        ReadBody(body, [&](WexmorFile* file) {
            WZAssertion* read = CreateAssertion();
            EXPECT_EQ(AssertionImport(file, WZ_NEXT, read), 0) << c.modifier;
            WZAttribute* number = GetAssertionAttribute(read);
            EXPECT_NE(number, nullptr) << c.modifier;
            if (number) {
                EXPECT_EQ(GetAttributeNumber(number), 40);
                EXPECT_EQ(GetAttributeModifier(number), c.modifier);
            }
            ReleaseAssertion(read);
        });
        ReleaseAssertion(assertion);
    }
}

// Readers of the defaults that a writer leaves out.
TEST(WexmorRecords, NegativeFlagsReadAsEachContentTakesThem)
{
    // Feeds text that leaves out the negative flags. An alias and a relationship without one read
    // as negative (1). An attribute without one reads 0, and its flag class stays -1. An event
    // whose flag holds "yes" reads 0.
    ReadBody("<assertion id=\"A1\"><alias><personalname></personalname><personref>P1</personref></alias></assertion>"
             "<assertion id=\"A2\"><relationship><relation>other</relation><child>P1</child></relationship>"
             "</assertion>"
             "<assertion id=\"A3\"><attribute><description>d</description><personref>P1</personref></attribute>"
             "</assertion>"
             "<assertion id=\"A4\"><event type=\"E1\" negative=\"yes\"></event></assertion>",
             [](WexmorFile* file) {
                 WZAssertion* a[4];
                 for (auto& assertion : a) {
                     assertion = CreateAssertion();
                     EXPECT_EQ(AssertionImport(file, WZ_NEXT, assertion), 0);
                 }
                 EXPECT_EQ(GetAliasNegative(GetAssertionAlias(a[0])), 1);
                 EXPECT_EQ(GetRelationshipNegative(GetAssertionRelationship(a[1])), 1);
                 WZAttribute* attribute = GetAssertionAttribute(a[2]);
                 ASSERT_NE(attribute, nullptr) << "an attribute without a class reads";
                 EXPECT_EQ(GetAttributeNegative(attribute), 0);
                 EXPECT_EQ(GetAttributeFlagclass(attribute), -1);
                 EXPECT_EQ(GetEventNegative(GetAssertionEvent(a[3])), 0);
                 for (auto* assertion : a)
                     ReleaseAssertion(assertion);
             });
}

// A later reference of a list that cannot be read stays in the list, naming no excerpt (0); those after it are read.
TEST(WexmorRecords, ALaterExcerptReferenceThatCannotBeReadNamesNoExcerpt)
{
    // The middle reference, Y2, lacks the X prefix. It stays in the list with excerpt id 0, and
    // both the X3 reference after it and the note are still read, giving 1, 0, 3.
    ReadBody("<person id=\"P1\" sex=\"male\"><personalname></personalname><excerptref>X1</excerptref>"
             "<excerptref>Y2</excerptref><excerptref>X3</excerptref><note>n</note></person>",
             [&](WexmorFile* file) {
                 WZPerson* person = CreatePerson();
                 ASSERT_EQ(PersonImport(file, WZ_NEXT, person), 0);
                 std::vector<int> ids;
                 for (WZExcerptref* ref = GetPersonFirstExcerptref(person); ref; ref = GetExcerptrefNext(ref))
                     ids.push_back(GetExcerptrefExcerptId(ref));
                 EXPECT_EQ(ids, (std::vector<int> {1, 0, 3}));
                 EXPECT_STREQ(GetPersonNote(person), "n");
                 ReleasePerson(person);
             });
}

// Lists are read, copied and released in loops: a hostile file with a very long list costs no stack depth.
TEST(WexmorRecords, AVeryLongListIsReadCopiedAndReleased)
{
    // Builds 200,000 excerpt references, X1 to X200000. The person is read, its whole reference
    // chain is copied into another person, and both are then released. The count taken from the
    // copy must match.
    std::string refs;
    const int count = 200000;
    refs.reserve(count * 26);
    for (int i = 1; i <= count; ++i)
        refs += "<excerptref>X" + std::to_string(i) + "</excerptref>";
    ReadBody("<person id=\"P1\" sex=\"male\">" + std::string("<personalname></personalname>") + refs + "</person>",
             [&](WexmorFile* file) {
                 WZPerson* person = CreatePerson();
                 ASSERT_EQ(PersonImport(file, WZ_NEXT, person), 0);
                 WZPerson* copy = CreatePerson();
                 // Adding the head of the chain copies all 200,000 references behind it, which
                 // exercises the copy over the whole list.
                 AddPersonExcerptref(GetPersonFirstExcerptref(person), copy);
                 int read = 0;
                 for (WZExcerptref* ref = GetPersonFirstExcerptref(copy); ref; ref = GetExcerptrefNext(ref))
                     ++read;
                 EXPECT_EQ(read, count);
                 ReleasePerson(copy);
                 ReleasePerson(person);
             });
}

// The version setter has no effect: 200 is reported both before and after 100 is set.
TEST(WexmorRecords, TheFormatVersionSetThroughTheInterfaceIsAlways200)
{
    WZHeader* header = CreateHeader();
    EXPECT_EQ(GetHeaderWZVersion(header), 200);
    SetHeaderWZVersion(100, header);
    EXPECT_EQ(GetHeaderWZVersion(header), 200);
    ReleaseHeader(header);
}

// Codes and attribute values are the user's text too: quotes and markup in them must not break the file, nor
// does a code that fills its field.
TEST(WexmorRecords, CodesWithMarkupCharactersRoundTrip)
{
    // The code holds a quote, <, &, > and an apostrophe, so the writer must escape it both in
    // element text and in attribute values.
    const char* language = "x\"<&>'y";
    // The language is WZ_PERSON_LANG_SIZE - 4 letters followed by three markup characters, so it
    // is WZ_PERSON_LANG_SIZE - 1 characters long. That fills the field to one byte short, leaving
    // room for the terminator.
    const std::string personLanguage = std::string(WZ_PERSON_LANG_SIZE - 4, 'p') + "&<\"";
    Records out;
    FillHeader(out.header);
    SetHeaderLanguage(language, out.header);
    SetRepositoryId(1, out.repository);
    SetRepositoryName("Archive", out.repository);
    SetRepositoryLang(language, out.repository);
    SetPersonID(1, out.person);
    WZName* name = MakeName("Anna", "Berg");
    SetPersonName(name, out.person);
    ReleaseName(name);
    // Setting a code that fills its field is expected to return WZ_PERSON_LANG_SIZE.
    ASSERT_EQ(SetPersonLang(personLanguage.c_str(), out.person), WZ_PERSON_LANG_SIZE);

    TempFile temp;
    {
        FileHandle file(CreateWZFile(temp.Path(), WZ_MODE_WRITE));
        ASSERT_NE(file.file, nullptr);
        EXPECT_EQ(HeaderExport(file.file, out.header), 0);
        EXPECT_EQ(RepositoryExport(file.file, out.repository), 0);
        EXPECT_EQ(PersonExport(file.file, out.person), 0);
    }
    // The raw code must not appear anywhere in the file text; finding it would mean it was written
    // unescaped.
    EXPECT_EQ(temp.Read().find(language), std::string::npos) << "written unescaped";

    FileHandle file(CreateWZFile(temp.Path(), WZ_MODE_READ));
    ASSERT_NE(file.file, nullptr) << temp.Read();
    Records in;
    ASSERT_EQ(HeaderImport(file.file, WZ_NEXT, in.header), 0) << temp.Read();
    ASSERT_EQ(RepositoryImport(file.file, WZ_NEXT, in.repository), 0) << temp.Read();
    char code[WZ_CODE_SIZE];
    GetHeaderLanguage(code, in.header);
    EXPECT_STREQ(code, language);
    GetRepositoryLang(code, in.repository);
    EXPECT_STREQ(code, language);
    // No source, excerpt or event type was written, so each of these imports reports its end code.
    // The person import that follows still finds the person.
    ASSERT_EQ(SourceImport(file.file, WZ_NEXT, in.source), WZ_END_SOURCE);
    ASSERT_EQ(ExcerptImport(file.file, WZ_NEXT, in.excerpt), WZ_END_EXCERPT);
    ASSERT_EQ(EventtypeImport(file.file, WZ_NEXT, in.eventtype), WZ_END_EVENTTYPE);
    ASSERT_EQ(PersonImport(file.file, WZ_NEXT, in.person), 0) << temp.Read();
    char personCode[WZ_PERSON_LANG_SIZE];
    GetPersonLang(personCode, in.person);
    // Comparing std::string values checks the full code, markup characters included, and not just
    // a prefix.
    EXPECT_EQ(std::string(personCode), personLanguage);
}
