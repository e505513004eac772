// The file core: the document frame, opening for reading, the order of sections, progress, failing writes.
#include "src/file.h"
#include "src/read_errors.h"
#include "wexmor_test_util.h"

using namespace wexmor_test;

// Even with no record exported, releasing a handle for writing leaves a complete document:
// declaration, root start tag and totals of zero.
TEST(WexmorFile, ReleasingANewFileWritesTheFrameWithZeroTotals)
{
    TempFile temp;
    ReleaseWZFile(CreateWZFile(temp.Path(), WZ_MODE_WRITE));
    EXPECT_EQ(temp.Read(), kDeclaration + kRootStart + kEmptyTotals);
}

// The totals count exports, not distinct records: the same repository exported twice counts 2. The
// header is not among them, and sections with no records show 0.
TEST(WexmorFile, TotalsCountTheRecordsOfEachSection)
{
    TempFile temp;
    WexmorFile* file = CreateWZFile(temp.Path(), WZ_MODE_WRITE);
    WZHeader* header = CreateHeader();
    ASSERT_EQ(HeaderExport(file, header), 0);
    WZRepository* repository = CreateRepository();
    EXPECT_EQ(RepositoryExport(file, repository), 0);
    EXPECT_EQ(RepositoryExport(file, repository), 0);
    WZTask* task = CreateTask();
    EXPECT_EQ(TaskExport(file, task), 0);
    ReleaseWZFile(file);
    std::string text = temp.Read();
    EXPECT_NE(text.find("<total><repositories>2</repositories><sources>0</sources><excerpts>0</excerpts>"
                        "<eventtypes>0</eventtypes><persons>0</persons><assertions>0</assertions>"
                        "<objectives>0</objectives><tasks>1</tasks></total></wexmor>"),
              std::string::npos)
        << text;
    ReleaseTask(task);
    ReleaseRepository(repository);
    ReleaseHeader(header);
}

// CreateWZFile opens exactly the files that GetWZOpenError finds no error in, and the error tells why not.
TEST(WexmorFile, OpeningChecksTheDeclarationAndTheRoot)
{
    // The cases show what opening accepts: leading white space; xml and the root name in any case;
    // a required version of 1.0 in double quotes; encoding only ISO-8859-1; standalone only yes.
    // Anything else in the declaration, an empty file or a declaration without its end is a bad
    // declaration. A missing or misspelt root is WZ_OPEN_NO_ROOT.
    struct Case {
        const char* text;
        int error;
    } cases[] = {
        {"  \r\n\t<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><wexmor></wexmor>", 0},
        {"<?xml version=\"1.0\"?><wexmor></wexmor>", 0},
        {"<?XML version=\"1.0\" standalone=\"yes\"?>\n<WEXMOR>", 0},
        {"<?xml version=\"1.1\"?><wexmor></wexmor>", WZ_OPEN_BAD_DECLARATION},
        {"<?xml encoding=\"ISO-8859-1\"?><wexmor></wexmor>", WZ_OPEN_BAD_DECLARATION},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><wexmor></wexmor>", WZ_OPEN_BAD_DECLARATION},
        {"<?xml version=\"1.0\" standalone=\"no\"?><wexmor></wexmor>", WZ_OPEN_BAD_DECLARATION},
        {"<?xml version='1.0'?><wexmor></wexmor>", WZ_OPEN_BAD_DECLARATION},
        {"<?xml version=\"1.0\"><wexmor></wexmor>", WZ_OPEN_BAD_DECLARATION},
        {"<?xml version=\"1.0\"?><gedml></gedml>", WZ_OPEN_NO_ROOT},
        {"<?xml version=\"1.0\"?><wexmorx>", WZ_OPEN_NO_ROOT},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><wexmr>", WZ_OPEN_NO_ROOT},
        {"<?xml version=\"1.0\"?>", WZ_OPEN_NO_ROOT},
        {"", WZ_OPEN_BAD_DECLARATION},
        {"<?xml version=\"1.0", WZ_OPEN_BAD_DECLARATION},
    };
    // Each case is checked both ways: a handle opens exactly when the error is 0, and
    // GetWZOpenError without a buffer still returns the error.
    for (const auto& c : cases) {
        TempFile temp;
        temp.Write(c.text);
        WexmorFile* file = CreateWZFile(temp.Path(), WZ_MODE_READ);
        EXPECT_EQ(file != nullptr, c.error == 0) << c.text;
        ReleaseWZFile(file);
        EXPECT_EQ(GetWZOpenError(nullptr, 0, nullptr, temp.Path()), c.error) << c.text;
    }
}

// The context of an opening error is the one line of the file where reading stopped, with CRLF line ends
// whatever the file's, and a caret under the place; a file that cannot be read at all has none.
TEST(WexmorFile, AnOpeningErrorTellsWhereReadingStopped)
{
    TempFile temp;
    const std::string dashes43(43, '-'); // under kDeclaration
    // A file the library wrote is one line: its root's start tag with the whole of what follows.
    const std::string wholeLine = kDeclaration + "<wexmr" + kRootStart.substr(7) + kMinimalHeader + kEmptyTotals;
    // The caret line has a dash for each byte before the place and keeps tabs as tabs, so "  \t
    // <gedml>" gives "--\t-^" and the caret stands under the '<' at any tab width. LF, CR and CRLF
    // lines are treated alike, and empty lines are passed.
    struct Case {
        const char* name;
        std::string text; // "": no file
        int error;
        std::string context;
    } cases[] = {
        {"no file", "", WZ_OPEN_UNREADABLE, ""},
        {"another root", kDeclaration + "<wexmr>", WZ_OPEN_NO_ROOT, kDeclaration + "<wexmr>\r\n" + dashes43 + "^"},
        {"another root after blanks", "<?xml version=\"1.0\"?>  <gedml><head>", WZ_OPEN_NO_ROOT,
         "<?xml version=\"1.0\"?>  <gedml><head>\r\n-----------------------^"},
        {"another version", "<?xml version=\"1.1\"?><wexmor></wexmor>", WZ_OPEN_BAD_DECLARATION,
         "<?xml version=\"1.1\"?><wexmor></wexmor>\r\n-------------------^"},
        {"no declaration", "GEDCOM 0 HEAD\r\n1 SOUR Kith\r\n", WZ_OPEN_BAD_DECLARATION, "GEDCOM 0 HEAD\r\n^"},
        {"another root on the next line, LF", kDeclaration + "\n<wexmr>\n<file>\n", WZ_OPEN_NO_ROOT, "<wexmr>\r\n^"},
        {"another root on the next line, CRLF", kDeclaration + "\r\n<gedml>\r\n\t<head>\r\n", WZ_OPEN_NO_ROOT,
         "<gedml>\r\n^"},
        {"another root after empty lines, CR", kDeclaration + "\r\r<gedml>", WZ_OPEN_NO_ROOT, "<gedml>\r\n^"},
        {"a tab-indented root", kDeclaration + "\r\n\t<gedml>\r\n\t\t<head>", WZ_OPEN_NO_ROOT, "\t<gedml>\r\n\t^"},
        {"tabs and blanks before the root", kDeclaration + "\n\n  \t <gedml>", WZ_OPEN_NO_ROOT,
         "  \t <gedml>\r\n--\t-^"},
        {"another version, then more lines", "<?xml version=\"1.1\"?>\r\n<wexmor>\r\n", WZ_OPEN_BAD_DECLARATION,
         "<?xml version=\"1.1\"?>\r\n-------------------^"},
        {"another encoding on the declaration's second line",
         "<?xml version=\"1.0\"\r\n\tencoding=\"UTF-8\"?>\r\n<wexmor>", WZ_OPEN_BAD_DECLARATION,
         "\tencoding=\"UTF-8\"?>\r\n\t----------------^"},
        {"no root before the end", kDeclaration + "\r\n\r\n", WZ_OPEN_NO_ROOT, kDeclaration + "\r\n" + dashes43 + "^"},
        {"a very long line", wholeLine, WZ_OPEN_NO_ROOT,
         kDeclaration + wholeLine.substr(kDeclaration.size(), 24) + "\r\n" + dashes43 + "^"},
        {"a Wexmor file", "<?xml version=\"1.0\"?>\r\n<wexmor>\r\n</wexmor>\r\n", 0, ""},
    };
    for (const Case& c : cases) {
        // An empty text stands for no file: the path gets ".none" added and is never written.
        const std::string path = !c.text.empty() ? temp.Path() : std::string(temp.Path()) + ".none";
        if (!c.text.empty())
            temp.Write(c.text);
        // length starts at -1 so the test sees that the call sets it; where the expected context
        // is empty it must become 0.
        int length = -1;
        char buffer[256];
        EXPECT_EQ(GetWZOpenError(buffer, sizeof buffer, &length, path.c_str()), c.error) << c.name;
        EXPECT_EQ(buffer, c.context) << c.name;
        EXPECT_EQ(length, static_cast<int>(c.context.size())) << c.name;
        if (c.context.empty())
            continue;
        // Too small a buffer is left empty, and the length still tells how much to give.
        char small[8] = "x";
        length = -1;
        EXPECT_EQ(GetWZOpenError(small, sizeof small, &length, path.c_str()), c.error) << c.name;
        EXPECT_STREQ(small, "") << c.name;
        EXPECT_EQ(length, static_cast<int>(c.context.size())) << c.name;
    }
    // A null path is unreadable too, and a null buffer and length are accepted.
    EXPECT_EQ(GetWZOpenError(nullptr, 0, nullptr, nullptr), WZ_OPEN_UNREADABLE);
}

// No handle is given for a missing file when reading, for a path in a missing folder when writing,
// or for a null path.
TEST(WexmorFile, AMissingFileOrFolderGivesNoHandle)
{
    TempFile temp;
    EXPECT_EQ(CreateWZFile(temp.Path(), WZ_MODE_READ), nullptr);
    std::string inMissingFolder = std::string(temp.Path()) + ".none/x.wmx";
    EXPECT_EQ(CreateWZFile(inMissingFolder.c_str(), WZ_MODE_WRITE), nullptr);
    EXPECT_EQ(CreateWZFile(nullptr, WZ_MODE_READ), nullptr);
}

// With mode 7 a handle is still returned, but it can only be released: imports end at once,
// exports are refused, progress is 0 and the error context is emptied.
TEST(WexmorFile, ADetachedHandleCanOnlyBeReleased)
{
    WexmorFile* file = CreateWZFile("ignored", 7);
    ASSERT_NE(file, nullptr);
    WZPerson* person = CreatePerson();
    EXPECT_EQ(PersonImport(file, WZ_NEXT, person), WZ_END_PERSON);
    SetPersonID(1, person);
    EXPECT_EQ(PersonExport(file, person), WZ_EXPORT_NOT_WRITING);
    EXPECT_EQ(GetProgress(file), 0);
    char buffer[8] = "x";
    EXPECT_EQ(GetErrorStructure(buffer, sizeof buffer, file), 0);
    EXPECT_STREQ(buffer, "");
    ReleasePerson(person);
    ReleaseWZFile(file);
    ReleaseWZFile(nullptr);
}

TEST(WexmorFile, ProgressRunsFromZeroToAHundred)
{
    std::string repositories;
    // 2000 repositories make the file large enough that the header's place lies below one percent
    // of it, so progress is 0.
    for (int i = 1; i <= 2000; ++i)
        repositories += "<repository id=\"R" + std::to_string(i) + "\"><name>n</name></repository>";
    ReadFixture atStart(kMinimalHeader + repositories);
    EXPECT_EQ(GetProgress(atStart.File()), 0) << "the read position stands at the header";

    // With an empty body, progress is 100 from the start.
    ReadFixture atEnd("", true);
    ASSERT_NE(atEnd.File(), nullptr);
    EXPECT_EQ(GetProgress(atEnd.File()), 100);

    ReadFixture midway(kMinimalHeader + "<repository id=\"R1\"><name>n</name></repository>" + kEmptyTotals);
    WZHeader* header = CreateHeader();
    // After the header of a file with one repository, the position lies strictly inside the file.
    ASSERT_EQ(HeaderImport(midway.File(), WZ_NEXT, header), 0);
    int progress = GetProgress(midway.File());
    EXPECT_GT(progress, 0);
    EXPECT_LT(progress, 100);
    ReleaseHeader(header);
}

// The size of a file is taken in 64 bits: a file larger than 4 GB (here mostly a hole after the root end tag)
// opens, and its progress is a share of its whole size.
TEST(WexmorFile, AFileLargerThanFourGigabytesOpens)
{
    TempFile temp;
    temp.Write(kDeclaration + kRootStart + kMinimalHeader + kEmptyTotals);
    // 7 << 30 is 7516192768 bytes, more than 32 bits can count. After the header the position is a
    // few hundred bytes into that, far below one percent, so progress is 0.
    std::filesystem::resize_file(temp.Path(), (std::uintmax_t{7} << 30));
    FileHandle file(CreateWZFile(temp.Path(), WZ_MODE_READ));
    ASSERT_NE(file.file, nullptr);
    WZHeader* header = CreateHeader();
    EXPECT_EQ(HeaderImport(file.file, WZ_NEXT, header), 0);
    ReleaseHeader(header);
    EXPECT_EQ(GetProgress(file.file), 0);
}

// A handle opened for reading records that its header has been read once it was read whole, as a handle for
// writing records that its header is written.
TEST(WexmorFile, AHandleRecordsThatItsHeaderHasBeenRead)
{
    // A failed header import leaves the stage at 0, as the cases with no level and with an empty
    // header show; only a header read whole sets kHeaderSection.
    struct Case {
        std::string body;
        int result;
        signed char stage;
    } cases[] = {
        {kMinimalHeader + kEmptyTotals, 0, wexmor::kHeaderSection},
        {"<file><version>200</version></file>" + kEmptyTotals, wexmor::kErrorLevel, 0},
        {"<file><version>200</version><level>0</level></file><header></header>" + kEmptyTotals,
         wexmor::kErrorExportingSystem, 0},
    };
    for (const Case& c : cases) {
        ReadFixture fixture(c.body);
        ASSERT_NE(fixture.File(), nullptr) << c.body;
        EXPECT_EQ(fixture.File()->stage, 0) << c.body;
        WZHeader* header = CreateHeader();
        EXPECT_EQ(HeaderImport(fixture.File(), WZ_NEXT, header), c.result) << c.body;
        ReleaseHeader(header);
        EXPECT_EQ(fixture.File()->stage, c.stage) << c.body;
    }
}

// A file whose size is an exact multiple of a memory page, cut inside an element: the reader stops at the end.
TEST(WexmorFile, AFileOfAWholePageCutInsideAnElementFailsCleanly)
{
    std::string body = kMinimalHeader + "<repository id=\"R1\"><name>";
    std::string text = kDeclaration + kRootStart + body;
    // The text is padded with 'a' to exactly 4096 bytes, so the open name element runs to the last
    // byte, and the import reports kErrorName for the name that never closes.
    text.append(4096 - text.size(), 'a');
    TempFile temp;
    temp.Write(text);
    FileHandle file(CreateWZFile(temp.Path(), WZ_MODE_READ));
    ASSERT_NE(file.file, nullptr);
    WZHeader* header = CreateHeader();
    ASSERT_EQ(HeaderImport(file.file, WZ_NEXT, header), 0);
    WZRepository* repository = CreateRepository();
    EXPECT_EQ(RepositoryImport(file.file, WZ_NEXT, repository), wexmor::kErrorName);
    ReleaseRepository(repository);
    ReleaseHeader(header);
}

TEST(WexmorFile, ExportsKeepTheOrderOfSections)
{
    TempFile temp;
    FileHandle file(CreateWZFile(temp.Path(), WZ_MODE_WRITE));
    WZHeader* header = CreateHeader();
    WZRepository* repository = CreateRepository();
    WZSource* source = CreateSource();
    WZExcerpt* excerpt = CreateExcerpt();
    WZEventtype* eventtype = CreateEventtype();
    SetEventtypeId(1, eventtype);
    WZPerson* person = CreatePerson();
    SetPersonID(1, person);
    WZAssertion* assertion = CreateAssertion();
    SetAssertionID(1, assertion);
    WZObjective* objective = CreateObjective();
    WZTask* task = CreateTask();

    // Before the header every export is refused with WZ_EXPORT_NO_HEADER, and a second header is
    // refused with WZ_EXPORT_HEADER_TWICE.
    EXPECT_EQ(SourceExport(file.file, source), WZ_EXPORT_NO_HEADER);
    EXPECT_EQ(RepositoryExport(file.file, repository), WZ_EXPORT_NO_HEADER);
    EXPECT_EQ(HeaderExport(file.file, header), 0);
    EXPECT_EQ(HeaderExport(file.file, header), WZ_EXPORT_HEADER_TWICE);
    EXPECT_EQ(SourceExport(file.file, source), 0);
    // The repository section comes before the sources, so once a source is written a repository is
    // out of order.
    EXPECT_EQ(RepositoryExport(file.file, repository), WZ_EXPORT_REPOSITORY_ORDER);
    EXPECT_EQ(EventtypeExport(file.file, eventtype), 0);
    // The event-type section has begun: sources and excerpts written now would be skipped by the reader.
    EXPECT_EQ(SourceExport(file.file, source), 11);
    EXPECT_EQ(ExcerptExport(file.file, excerpt), 13);
    // Sections may be skipped: an assertion goes straight after the event type, and a person,
    // whose section comes before the assertions, is then refused with 5.
    EXPECT_EQ(AssertionExport(file.file, assertion), 0);
    EXPECT_EQ(PersonExport(file.file, person), 5);
    EXPECT_EQ(EventtypeExport(file.file, eventtype), 16);
    // A task follows with no objective between. An objective after it gets 14 and an assertion
    // gets 12, while a second task passes because the stage is not past its section.
    EXPECT_EQ(TaskExport(file.file, task), 0);
    EXPECT_EQ(ObjectiveExport(file.file, objective), 14);
    EXPECT_EQ(AssertionExport(file.file, assertion), 12);
    EXPECT_EQ(TaskExport(file.file, task), 0);
    file.Release();
    std::string text = temp.Read();
    // Only accepted exports are counted: one source, one event type, one assertion and two tasks.
    // The refused ones appear nowhere in the totals.
    EXPECT_NE(text.find("<sources>1</sources><excerpts>0</excerpts><eventtypes>1</eventtypes><persons>0</persons>"
                        "<assertions>1</assertions><objectives>0</objectives><tasks>2</tasks>"),
              std::string::npos);

    ReleaseTask(task);
    ReleaseObjective(objective);
    ReleaseAssertion(assertion);
    ReleasePerson(person);
    ReleaseEventtype(eventtype);
    ReleaseExcerpt(excerpt);
    ReleaseSource(source);
    ReleaseRepository(repository);
    ReleaseHeader(header);
}

TEST(WexmorFile, RecordsWithoutIdAreRefused)
{
    TempFile temp;
    FileHandle file(CreateWZFile(temp.Path(), WZ_MODE_WRITE));
    WZHeader* header = CreateHeader();
    ASSERT_EQ(HeaderExport(file.file, header), 0);
    WZEventtype* eventtype = CreateEventtype();
    WZPerson* person = CreatePerson();
    WZAssertion* assertion = CreateAssertion();
    // Event types, persons and assertions need an id before export; an objective or a task does
    // not, as the test above shows.
    EXPECT_EQ(EventtypeExport(file.file, eventtype), WZ_EXPORT_NO_ID);
    EXPECT_EQ(PersonExport(file.file, person), WZ_EXPORT_NO_ID);
    EXPECT_EQ(AssertionExport(file.file, assertion), WZ_EXPORT_NO_ID);
    SetPersonID(4, person);
    // Sex 3 is refused with WZ_EXPORT_BAD_SEX even with an id set.
    SetPersonSex(3, person);
    EXPECT_EQ(PersonExport(file.file, person), WZ_EXPORT_BAD_SEX);
    file.Release();
    std::string text = temp.Read();
    // A refused export leaves nothing in the file: only the header stands between the root start
    // and the totals.
    EXPECT_EQ(text, kDeclaration + kRootStart + kMinimalHeader + kEmptyTotals);
    ReleaseAssertion(assertion);
    ReleasePerson(person);
    ReleaseEventtype(eventtype);
    ReleaseHeader(header);
}

#if !defined(_WIN32)
// A full disk: the export that meets the failing write reports it, and so does every later one.
TEST(WexmorFile, AFailingWriteIsReportedByEveryLaterExport)
{
    // Writes to /dev/full always fail for lack of space; where it is missing the test is skipped.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    FileHandle file(CreateWZFile("/dev/full", WZ_MODE_WRITE));
    ASSERT_NE(file.file, nullptr);
    WZHeader* header = CreateHeader();
    WZRepository* repository = CreateRepository();
    EXPECT_EQ(HeaderExport(file.file, header), WZ_EXPORT_WRITE_FAILED);
    // writeFailed is checked before the header, which was never recorded, so the repository export
    // reports the write failure rather than WZ_EXPORT_NO_HEADER.
    EXPECT_EQ(RepositoryExport(file.file, repository), WZ_EXPORT_WRITE_FAILED);
    ReleaseRepository(repository);
    ReleaseHeader(header);
}
#endif

// A file many times larger than what the reader loads at once: every element arrives whole, including one
// larger than the rest together, end tags written in other case and with blanks, and long runs of blanks
// between elements.
TEST(WexmorFile, AFileFarLargerThanTheReadingWindowReadsEveryElementWhole)
{
    // 40000 records, with a note of 3 << 20 = 3145728 bytes at record 20000. Every seventh end tag
    // is written as "</ REPOSITORY >". After every 5000th record come 300000 blanks, or newlines
    // after every 10000th.
    const int count = 40000;
    const int large = 20000;
    const std::string note(3 << 20, 'x');
    std::string repositories;
    for (int i = 1; i <= count; ++i) {
        repositories +=
            "<repository id=\"R" + std::to_string(i) + "\"><name>n" + std::to_string(i) + " &lt;/repository&gt;</name>";
        if (i == large)
            repositories += "<note>" + note + "</note>";
        repositories += i % 7 == 0 ? "</ REPOSITORY >" : "</repository>";
        if (i % 5000 == 0)
            repositories.append(300000, i % 10000 == 0 ? '\n' : ' ');
    }
    ReadFixture fixture(kMinimalHeader + repositories + kEmptyTotals);
    ASSERT_NE(fixture.File(), nullptr);
    WZHeader* header = CreateHeader();
    ASSERT_EQ(HeaderImport(fixture.File(), WZ_NEXT, header), 0);
    ReleaseHeader(header);
    for (int i = 1; i <= count; ++i) {
        WZRepository* repository = CreateRepository();
        ASSERT_EQ(RepositoryImport(fixture.File(), WZ_NEXT, repository), 0) << i;
        ASSERT_EQ(GetRepositoryId(repository), i);
        ASSERT_EQ(std::string(GetRepositoryName(repository)), "n" + std::to_string(i) + " </repository>");
        ASSERT_EQ(std::string(GetRepositoryNote(repository)), i == large ? note : std::string()) << i;
        ReleaseRepository(repository);
    }
    WZRepository* after = CreateRepository();
    // After the last record the next import gives WZ_END_REPOSITORY, and progress is then over 95.
    EXPECT_EQ(RepositoryImport(fixture.File(), WZ_NEXT, after), WZ_END_REPOSITORY);
    ReleaseRepository(after);
    EXPECT_GT(GetProgress(fixture.File()), 95);
}

// The header is loaded on its own too: a note larger than the window that held the file element reads whole,
// and so does what follows it.
TEST(WexmorFile, AHeaderLargerThanTheReadingWindowReadsWhole)
{
    const std::string note(3 << 20, 'h');
    ReadFixture fixture("<file><version>200</version><level>0</level></file><header><exportingsystem>s"
                        "</exportingsystem><version>v</version><exported>e</exported><note>" +
                        note + "</note></header><repository id=\"R1\"><name>n</name></repository>" + kEmptyTotals);
    ASSERT_NE(fixture.File(), nullptr);
    WZHeader* header = CreateHeader();
    // On failure the first 200 bytes of the context show where the header reading stopped.
    ASSERT_EQ(HeaderImport(fixture.File(), WZ_NEXT, header), 0) << fixture.Context().substr(0, 200);
    EXPECT_EQ(std::string(GetHeaderNote(header)), note);
    ReleaseHeader(header);
    WZRepository* repository = CreateRepository();
    EXPECT_EQ(RepositoryImport(fixture.File(), WZ_NEXT, repository), 0);
    EXPECT_EQ(std::string(GetRepositoryName(repository)), "n");
    ReleaseRepository(repository);
}

// What follows the last section decides whether the file is whole: the root element must close; after it
// white space, comments and processing instructions may stand, of any length.
TEST(WexmorFile, TheFileEndIsReadOnToTheRootEndTag)
{
    // totals is kEmptyTotals without the root end tag, so the cases can cut or change how the root
    // closes.
    const std::string totals = kEmptyTotals.substr(0, kEmptyTotals.size() - std::string("</wexmor>").size());
    // 2 << 20 blanks and a comment of 3 << 19 bytes are large enough to go beyond the reading
    // window, as the case names say.
    const std::string chunkOfBlanks(2 << 20, ' ');
    const std::string longComment = "<!--" + std::string(3 << 19, 'c') + "-->";
    const std::string longText(3 << 19, 't');
    // A cut file gives WZ_FILE_CUT. Anything but white space, comments and instructions after the
    // root, or an element before its end tag, gives WZ_FILE_GOES_ON; an unclosed comment after the
    // root counts as more content, not a cut. With WZ_SEEK a damaged element is searched past, and
    // an end tag inside CDATA does not count.
    struct Case {
        const char* name;
        int flag;
        std::string body;
        int result;
    } cases[] = {
        {"as written", WZ_NEXT, kEmptyTotals, 0},
        {"without totals", WZ_NEXT, "</wexmor>", 0},
        {"blanks after the root", WZ_NEXT, kEmptyTotals + std::string(300, ' ') + "\r\n", 0},
        {"blanks beyond the reading window", WZ_NEXT, kEmptyTotals + chunkOfBlanks, 0},
        {"comments and instructions after the root", WZ_NEXT,
         kEmptyTotals + "\r\n<!-- saved by hand -->\r\n<?check done?>\n<!---->", 0},
        {"a comment beyond the reading window", WZ_NEXT, kEmptyTotals + longComment, 0},
        {"comments before the end tags", WZ_NEXT, "<!-- a --> <?pi?>" + totals + "<!-- b --></wexmor>", 0},
        {"blanks before the closing brackets", WZ_NEXT, "<total><tasks>0</tasks></total \r\n></WEXMOR \t\r\n>", 0},
        {"a zero byte ends the input", WZ_NEXT, kEmptyTotals + std::string(3, '\0') + "junk", 0},
        {"nothing after the last task", WZ_NEXT, "", WZ_FILE_CUT},
        {"cut inside the totals", WZ_NEXT, "<total><repositories>0</repositories><sources>", WZ_FILE_CUT},
        {"cut inside the root end tag's name", WZ_NEXT, totals + "</wexm", WZ_FILE_CUT},
        {"cut before the root end tag's bracket", WZ_NEXT, totals + "</wexmor  ", WZ_FILE_CUT},
        {"cut inside an element's tag", WZ_NEXT, totals + "<objecti", WZ_FILE_CUT},
        {"cut inside a comment", WZ_NEXT, totals + "<!-- never", WZ_FILE_CUT},
        {"an element out of order", WZ_NEXT, "<objective id=\"O1\"></objective>" + kEmptyTotals, WZ_FILE_GOES_ON},
        {"text after the root", WZ_NEXT, kEmptyTotals + "\r\nmore", WZ_FILE_GOES_ON},
        {"a second root", WZ_NEXT, kEmptyTotals + "<wexmor></wexmor>", WZ_FILE_GOES_ON},
        {"an unclosed comment after the root", WZ_NEXT, kEmptyTotals + "<!-- never", WZ_FILE_GOES_ON},
        {"an end tag of another name", WZ_NEXT, totals + "</wexmorx>", WZ_FILE_GOES_ON},
        {"searching past a damaged element", WZ_SEEK,
         "<person id=\"P1\"><name>" + longText + "</person>" + kEmptyTotals, 0},
        {"searching in a file cut inside an element", WZ_SEEK, "<person id=\"P1\"><name>" + longText, WZ_FILE_CUT},
        {"an end tag inside character data is none", WZ_SEEK, "<note><![CDATA[</wexmor>]]></note>", WZ_FILE_CUT},
    };
    for (const Case& c : cases) {
        ReadFixture fixture(c.body);
        ASSERT_NE(fixture.File(), nullptr) << c.name;
        EXPECT_EQ(ReadWZFileEnd(c.flag, fixture.File()), c.result) << c.name;
    }
}

TEST(WexmorFile, TheFileEndShowsWhatStandsOutOfOrder)
{
    ReadFixture fixture("<objective id=\"O7\"><title>t</title></objective>" + kEmptyTotals);
    ASSERT_EQ(ReadWZFileEnd(WZ_NEXT, fixture.File()), WZ_FILE_GOES_ON);
    // The context shows the element that stands out of order.
    EXPECT_NE(fixture.Context().find("<objective id=\"O7\">"), std::string::npos) << fixture.Context();

    // With no handle, or with a handle for writing, there is nothing to read and the end counts as
    // cut.
    EXPECT_EQ(ReadWZFileEnd(WZ_NEXT, nullptr), WZ_FILE_CUT);
    TempFile temp;
    FileHandle writing(CreateWZFile(temp.Path(), WZ_MODE_WRITE));
    EXPECT_EQ(ReadWZFileEnd(WZ_NEXT, writing.file), WZ_FILE_CUT);
}

// Comments and processing instructions carry nothing: before the root, between elements and sections and
// between the children of an element they are passed, also where they hold tags of the element around them.
TEST(WexmorFile, CommentsAndInstructionsBetweenElementsArePassed)
{
    const std::string note(3 << 20, 'n');
    const std::string text =
        kDeclaration + "<!-- exported by hand --><?check?>\r\n" + kRootStart +
        "<!-- c --><file><version>200</version><!-- c --><level>2</level></file><?pi?>"
        "<header><exportingsystem>s</exportingsystem><!-- </header> --><version>v</version><exported>e</exported>"
        "<owner><name>o</name><address><ap>a</ap><!-- c --><lf/><!-- c --><ap>b</ap></address></owner></header>"
        "<!-- c --><repository id=\"R1\"><name>one</name></repository>  <!-- </repository> --> <?pi ?>"
        "<repository id=\"R2\"><!-- </repository><repository id=\"R9\"> --><name>two</name><note>" +
        note +
        "</note></repository><!-- between sections -->"
        "<person id=\"P1\" sex=\"male\"><personalname><np tp=\"givn\">Ann</np><!-- c --><np tp=\"surn\">Ek</np>"
        "</personalname><!-- c --><excerptref>X1</excerptref><?pi?><excerptref>X2</excerptref><!-- c --></person>"
        "<!-- c -->" +
        kEmptyTotals;
    ReadFixture fixture(text, false);
    WexmorFile* file = fixture.File();
    ASSERT_NE(file, nullptr);
    WZHeader* header = CreateHeader();
    ASSERT_EQ(HeaderImport(file, WZ_NEXT, header), 0);
    EXPECT_EQ(GetHeaderLevel(header), 2);
    EXPECT_STREQ(GetHeaderVersion(header), "v");
    char line[16];
    EXPECT_EQ(GetAddressLine(line, sizeof line, 0, GetHeaderOwnerAddress(header)), 1);
    EXPECT_EQ(GetAddressLine(line, sizeof line, 1, GetHeaderOwnerAddress(header)), 1);
    EXPECT_STREQ(line, "b");
    ReleaseHeader(header);

    std::string names;
    for (int i = 0; i < 2; ++i) {
        WZRepository* repository = CreateRepository();
        EXPECT_EQ(RepositoryImport(file, WZ_NEXT, repository), 0) << i;
        names += GetRepositoryName(repository);
        EXPECT_EQ(std::string(GetRepositoryNote(repository)).size(), i == 1 ? note.size() : 0u);
        ReleaseRepository(repository);
    }
    // The "<repository id=\"R9\">" inside the second repository's comment adds no record, so only
    // two names are read.
    EXPECT_EQ(names, "onetwo");
    // After two repositories the next import ends the section, and the empty source section ends
    // at once.
    EXPECT_EQ(ImportAndRelease(file, CreateRepository, RepositoryImport, ReleaseRepository), WZ_END_REPOSITORY);
    EXPECT_EQ(ImportAndRelease(file, CreateSource, SourceImport, ReleaseSource), WZ_END_SOURCE);
    WZPerson* person = CreatePerson();
    ASSERT_EQ(PersonImport(file, WZ_NEXT, person), 0);
    char part[8];
    EXPECT_EQ(GetNamePart(part, sizeof part, 0, GetPersonName(person)), 6);
    EXPECT_EQ(GetNamePart(part, sizeof part, 1, GetPersonName(person)), 4);
    EXPECT_STREQ(part, "Ek");
    // The second excerpt reference is reached through the list; its id of 2 shows that the
    // instruction between the two was passed.
    WZExcerptref* second = GetExcerptrefNext(GetPersonFirstExcerptref(person));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetExcerptrefExcerptId(second), 2);
    ReleasePerson(person);
    EXPECT_EQ(ImportAndRelease(file, CreateAssertion, AssertionImport, ReleaseAssertion), WZ_END_ASSERTION);
    EXPECT_EQ(ImportAndRelease(file, CreateTask, TaskImport, ReleaseTask), WZ_END_TASK);
    // The comment before the totals is passed too, and the file end reads without error.
    EXPECT_EQ(ReadWZFileEnd(WZ_NEXT, file), 0);
}
