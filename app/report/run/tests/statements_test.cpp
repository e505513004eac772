/*
 * Runs short report scripts and compares the bytes they write into the report document, or the
 * errors they raise, with expected byte strings. Written runs a script in a run_test::ScriptRun
 * with errors not stopping it and a fixed normal colour, then cuts the document down to what the
 * script wrote. Errors reduces each error text to its REPORT_ERROR key, and ReadBack parses a
 * finished document with ReportDocumentReader. Some tests change the global CurrentSettings and
 * set them back themselves, so later tests rely on that reset.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/write_transaction.h"
#include "records/media_record.h"
#include "report/output/report_document_reader.h"
#include "report/run/tests/model_records.h"
#include "report/run/tests/run_support.h"
#include "settings/settings.h"

namespace {

using run_test::Bytes;

// The body a script writes, after the start of the document and before the closing zero bytes.
std::string Written(const std::string& script, bool graphics = false, std::vector<std::string>* errors = nullptr)
{
    run_test::ScriptRun run;
    // With stopOnError off, failures are gathered in ui.errors, which the caller can take through
    // errors.
    run.ui.stopOnError = false;
    // This colour reappears as the bytes 1, 2, 3, 0 in every text run expected below, so changing
    // it changes those expectations.
    run.host.normalColour = 0x00030201;
    run.Run(script, graphics);
    // The vector is overwritten, not appended to, so one vector can be reused across calls and
    // holds only the last run's errors.
    if (errors != nullptr)
        *errors = run.ui.errors;
    std::string body = run.Body();
    EXPECT_GE(body.size(), 3u);
    // The last three bytes are the document's closing zeros. Cutting them off leaves only what the
    // script wrote.
    return body.substr(0, body.size() - 3);
}

TEST(OutputStatements, PrintWritesStyledTextRuns)
{
    // The style words are taken in a fixed order: BOLD ITALIC passes here, while ITALIC BOLD below
    // is an error.
    EXPECT_EQ(Written("PRINT BOLD ITALIC \"Hi\""), Bytes({4, 1, 0, 1, 2, 3, 0, 3, 0, 'H', 'i', 0}));
    EXPECT_EQ(Written("PRINT underline strikeout 12"), Bytes({4, 1, 0, 1, 2, 3, 0, 12, 0, '1', '2', 0}));
    // A failed PRINT writes nothing, not even its header.
    std::vector<std::string> errors;
    EXPECT_EQ(Written("PRINT ITALIC BOLD 1", false, &errors), "");
    EXPECT_EQ(errors.size(), 1u);
    // PRINT is refused in graphics mode with REPORT_ERROR49, and nothing is written.
    EXPECT_EQ(Written("PRINT 1", true, &errors), "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("REPORT_ERROR49"), std::string::npos);
}

// The records of a document as its reader meets them: each text run's kind and text, "|" for a layout
// code; "damaged" when the body ended in a record cut short.
std::string ReadBack(const std::string& document)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(document.data());
    ReportDocumentReader reader(bytes, document.size());
    // A document that fails its check is not read at all, so "refused" separates a bad header from
    // a damaged body.
    if (reader.Check() != ReportDocumentCheck::Valid)
        return "refused";
    std::string records;
    ReportRecord record;
    while (reader.Next(record)) {
        switch (record.kind) {
        case ReportRecordKind::ParagraphText:
            records += "[P:" + std::string(record.text) + "]";
            break;
        case ReportRecordKind::TextRun:
            records += "[T:" + std::string(record.text) + "]";
            break;
        case ReportRecordKind::Layout:
            records += "|";
            break;
        // Any other kind of record shows as "?", so an unexpected record changes the string and
        // fails the comparison.
        default:
            records += "?";
            break;
        }
    }
    return reader.Damaged() ? records + " damaged" : records;
}

TEST(OutputStatements, AParagraphWithoutTextReadsBackAsAnEmptyParagraph)
{
    // In all three cases the second paragraph must read back as a paragraph, empty or not, without
    // shifting the records after it.
    const struct {
        const char* middle; // what the second paragraph was given
        const char* expected;
    } cases[] = {
        {"", "[P:one][P:][P:three][T:after]"},
        {"B.TEXT = \"\"", "[P:one][P:][P:three][T:after]"},
        {"B.TEXT = \"two\"", "[P:one][P:two][P:three][T:after]"},
    };
    for (const auto& c : cases) {
        run_test::ScriptRun run;
        // before ends with a separator and after begins with one, so the middle piece stands
        // between them even when it is empty.
        const std::string before = run_test::Script("PARAGRAPH A|A.TEXT = \"one\"|PARAGRAPH B|");
        const std::string after = run_test::Script("|PARAGRAPH C|C.TEXT = \"three\"|A.PRINT|B.PRINT|C.PRINT|"
                                                   "PRINT \"after\"");
        const std::string script = before + c.middle + after;
        run.ui.stopOnError = false;
        run.Run(script);
        EXPECT_TRUE(run.ui.errors.empty()) << c.middle;
        EXPECT_EQ(ReadBack(run.ui.document), c.expected) << c.middle;
    }
}

TEST(OutputStatements, BreaksAndDrawing)
{
    // Page, line and paragraph breaks each write a single byte, without needing graphics mode.
    EXPECT_EQ(Written("NEWPAGE\r\nNEWLINE\r\nNEWPAR"), Bytes({12, 11, 14}));
    EXPECT_EQ(Written("MOVE -5, 10", true), Bytes({2, 1, 0, 0, 0, 0, 10, 0, 0, 0}));
    EXPECT_EQ(Written("CIRCLE 30", true), Bytes({2, 4, 30, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Written("DRAW 1, 2, 3", true), Bytes({2, 3, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(Written("RECTANGLE 4, 5", true), Bytes({2, 5, 4, 0, 5, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0}));
    EXPECT_EQ(Written("RECTANGLE 4, 5, 6, 1", true), Bytes({2, 5, 4, 0, 5, 0, 6, 0, 0, 0, 1}));
    EXPECT_EQ(Written("SYSTEM.GRAPHICS.PENWIDTH = 3", true), Bytes({2, 8, 3, 0, 0, 0}));
    std::vector<std::string> errors;
    // Too few arguments give REPORT_ERROR20.
    EXPECT_EQ(Written("MOVE 5", true, &errors), "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("REPORT_ERROR20"), std::string::npos);
    // Drawing statements and the pen width need graphics mode; outside it they give REPORT_ERROR50
    // and write nothing.
    EXPECT_EQ(Written("MOVE 5, 10", false, &errors), "");
    EXPECT_NE(errors[0].find("REPORT_ERROR50"), std::string::npos);
    EXPECT_EQ(Written("SYSTEM.GRAPHICS.PENWIDTH = 3", false, &errors), "");
    EXPECT_NE(errors[0].find("REPORT_ERROR50"), std::string::npos);
}

TEST(OutputStatements, ObjectsPrintTheirRecords)
{
    // A table of two columns and one row: the second cell never got a value.
    std::string table = Written("TABLE T(2, 1)\r\nT.WIDTH(1) = 300\r\nT.VALUE(1, 1) = \"x\"\r\nT.BORDER = 2\r\nT.PRINT");
    // The table's own record, then one record per cell in row order, then the closing byte 21. The
    // second cell is written with an empty text.
    std::string expected = Bytes({1, 0, 2, 2, 0, 16, 0, 0, 0, 12, 0, 0, 0, 16, 0, 0, 0, 12, 0, 0, 0});
    expected += Bytes({44, 1, 0, 0});
    expected += Bytes({3, 0xFF, 0xFF, 0xFF, 0xFF, 4, 1, 0, 1, 2, 3, 0, 0, 0, 'x', 0});
    expected += Bytes({3, 0xFF, 0xFF, 0xFF, 0xFF, 4, 1, 0, 1, 2, 3, 0, 0, 0, 0});
    expected += Bytes({21});
    EXPECT_EQ(table, expected);

    std::string paragraph = Written("PARAGRAPH P\r\nP.TEXT = \"ab\"\r\nP.ALIGN = 2\r\nP.FONT = 3\r\nP.PRINT");
    EXPECT_EQ(paragraph, Bytes({22, 2, 0, 1, 2, 3, 0, 0, 3, 'a', 'b', 0}));
    // A paragraph that never got a text is an empty text run, ended by its zero like any other.
    EXPECT_EQ(Written("PARAGRAPH P\r\nP.PRINT"), Bytes({22, 1, 0, 1, 2, 3, 0, 0, 0, 0}));

    std::string chart = Written("CHART C\r\nC.ADDPOINT(\"a\", 1.5)\r\nC.WIDTH = 200\r\nC.PRINT");
    // The size is asserted first, so the reads by position below stay inside the string.
    ASSERT_EQ(chart.size(), 22u + 41u + 1u);
    EXPECT_EQ(chart.substr(0, 6), Bytes({23, 1, (200 & 0xFF), 0, 100, 0}));
    EXPECT_EQ(static_cast<unsigned char>(chart[21]), 1);
    EXPECT_EQ(chart[22], 25);
    EXPECT_EQ(chart.substr(23, 2), Bytes({'a', 0}));
    EXPECT_EQ(chart.back(), 24);

    std::string box = Written("TEXTBOX B\r\nB.WIDTHX = 5\r\nB.HEIGHT = 6\r\nB.VALUE = \"t\"\r\nB.PRINT", true);
    // The box's text follows its fixed 40-byte record.
    ASSERT_EQ(box.size(), 40u + 2u);
    EXPECT_EQ(box.substr(0, 6), Bytes({2, 2, 5, 0, 6, 0}));
    EXPECT_EQ(box.substr(40), Bytes({'t', 0}));
    std::string sector = Written("SECTOR S\r\nS.OUTERRADIUS = 10\r\nS.BORDER = 2\r\nS.PRINT", true);
    ASSERT_EQ(sector.size(), 42u + 1u);
    EXPECT_EQ(sector.substr(0, 3), Bytes({2, 6, 2}));
    EXPECT_EQ(sector.substr(18, 2), Bytes({10, 0}));
    // A sector whose outer radius was never set writes nothing.
    EXPECT_EQ(Written("SECTOR S\r\nS.PRINT", true), ""); // outer radius 0
    // A picture without an image writes nothing.
    EXPECT_EQ(Written("PICTURE P\r\nP.TEXT = \"c\"\r\nP.PRINT"), "");
}

// A picture taken from a person's media object writes its record, its type and its bytes, then its caption
// in the title's face at the size of normal text and the colour of picture texts; an empty caption writes no
// text run, and a media file of another type gives no picture at all.
TEST(OutputStatements, APicturePrintsItsImageAndItsCaption)
{
    const std::string image = Bytes({0x89, 'P', 'N', 'G', 0});
    const std::string record = Bytes({6, 0xE8, 3, 0xE8, 3, 0, 0, 0, 0, 0, 0, 1, 5, 0, 0, 0});
    const struct {
        const char* fileName;
        const char* setCaption; // a line that sets the caption, after SET(
        std::string written;
    } cases[] = {
        {"portrait.PNG", "", record + "PNG" + Bytes({0}) + image + Bytes({4, 1, 11, 7, 6, 5, 0, 0, 2}) + "Odd" +
                                 Bytes({0, 7})},
        {"portrait.png", "P.TEXT = \"\"|", record + "png" + Bytes({0}) + image + Bytes({7})},
        {"portrait.txt", "", ""},
    };
    // The settings are saved so persons and media objects can be switched on for this test only.
    const Settings saved = CurrentSettings;
    // Both switches must be on for DATABASE.PERSON(1).OBJECT(1) to be reached.
    CurrentSettings.report.IncludePersons = CurrentSettings.report.IncludeObjects = 1;
    for (const auto& c : cases) {
        run_test::ScriptRun run;
        run.ui.stopOnError = false;
        // These two values become the bytes 11 and 7, 6, 5, 0 of the caption's text run, as in the
        // first case.
        run.host.normalSize = 11;
        run.host.pictureColour = 0x00050607;
        // The records go into the run's own database, so the person created here is PERSON(1).
        model_test::ModelRecords records(*run.database);
        const std::int32_t person = records.Person("Odd/Ness/");
        MediaRecord media(*run.database);
        media.SetDescription("Odd");
        media.SetFileName(c.fileName);
        media.SetOwnerKind(MediaOwnerPerson);
        media.SetOwnerId(person);
        media.SetOrder(1);
        // The image bytes are set before Create, which runs inside a write transaction.
        ASSERT_TRUE(media.SetData(image.data(), image.size()));
        ASSERT_TRUE(RunWriteTransaction(*run.database, [&] { return media.Create(); }));
        run.Run(run_test::Script(
            (std::string("PICTURE P|P.SET(DATABASE.PERSON(1).OBJECT(1))|") + c.setCaption + "P.PRINT").c_str()));
        EXPECT_TRUE(run.ui.errors.empty()) << c.fileName;
        const std::string body = run.Body();
        ASSERT_GE(body.size(), 3u) << c.fileName;
        // The extension is written as the file name spells it ("PNG" or "png"), followed by its
        // zero byte and the image.
        EXPECT_EQ(body.substr(0, body.size() - 3), c.written) << c.fileName;
    }
    // The saved settings are put back in one step, so the switches set above do not reach later
    // tests.
    CurrentSettings = saved;
}

// A table's rows count up to 65535 (a row count of -1 is that many): each row is printed once and the print
// ends after the last one.
TEST(OutputStatements, ATableOfTheMostRowsPrintsEachRowOnce)
{
    // An empty cell's record, and the last row's record with its text "z" followed by the table's
    // closing byte 21.
    const std::string empty = Bytes({3, 0xFF, 0xFF, 0xFF, 0xFF, 4, 1, 0, 1, 2, 3, 0, 0, 0, 0});
    const std::string last = Bytes({3, 0xFF, 0xFF, 0xFF, 0xFF, 4, 1, 0, 1, 2, 3, 0, 0, 0, 'z', 0, 21});
    // A row count of -1 must behave exactly like 65535.
    for (const char* declaration : {"TABLE T(1, 65535)", "TABLE T(1, -1)"}) {
        const std::string table =
            Written(std::string(declaration) + "\r\nT.VALUE(1, 65535) = \"z\"\r\nT.PRINT");
        ASSERT_GE(table.size(), last.size()) << declaration;
        EXPECT_EQ(table.substr(table.size() - last.size()), last) << declaration;
        std::size_t cells = 0;
        for (std::size_t at = table.find(empty); at != std::string::npos; at = table.find(empty, at + 1))
            ++cells;
        // With one column and 65535 rows, every row but the filled last one is empty: 65535 - 1 =
        // 65534.
        EXPECT_EQ(cells, 65534u) << declaration;
    }
}

TEST(OutputStatements, AddIndexOnlyWhenTheReportHasAnIndex)
{
    // With no person index, ADDINDEX is skipped entirely: even arguments that make no sense raise
    // no error.
    CurrentSettings.report.PersonIndex = 0;
    EXPECT_EQ(Written("ADDINDEX nonsense ,,"), "");
    CurrentSettings.report.PersonIndex = 1;
    EXPECT_EQ(Written("ADDINDEX \"Ann\", -1, 2"), Bytes({15, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'A', 'n', 'n', 0}));
    std::vector<std::string> errors;
    // The stray ")" after the arguments gives REPORT_ERROR20.
    EXPECT_EQ(Written("ADDINDEX \"Ann\")", false, &errors), "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("REPORT_ERROR20"), std::string::npos);
    // The switch is turned off again so later tests see the report without an index.
    CurrentSettings.report.PersonIndex = 0;
}

// The error of each statement that fails, "" when none does.
std::string Errors(const std::string& script, bool graphics = false)
{
    std::vector<std::string> errors;
    Written(script, graphics, &errors);
    std::string all;
    for (const std::string& e : errors) {
        // Each error is cut from REPORT_ERROR up to the next carriage return, or to the end of the
        // text. For example, "...REPORT_ERROR16\r\n..." gives "REPORT_ERROR16".
        std::size_t start = e.find("REPORT_ERROR");
        all += (all.empty() ? "" : " ") + e.substr(start, e.find('\r', start) - start);
    }
    return all;
}

TEST(Assignment, TargetsAndErrors)
{
    // Each script is listed with the graphics mode it runs in and the errors expected, separated
    // by spaces.
    const struct {
        const char* script;
        bool graphics;
        const char* errors;
    } cases[] = {
        {"INTEGER A[3]\r\nA[0] = 1", false, "REPORT_ERROR2"},
        {"INTEGER A[3]\r\nA[4] = 1", false, "REPORT_ERROR16"},
        {"INTEGER A[3]\r\nA[3] = 1", false, ""},
        {"INTEGER A[0]\r\nA[1] = 1", false, "REPORT_ERROR16"},
        {"B = 1", false, "REPORT_ERROR2"},
        {"print 1", false, "REPORT_ERROR2"},
        {"DATE D", false, "REPORT_ERROR2"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF = 1", false, "REPORT_ERROR2"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFG = 1", false, "REPORT_ERROR1"},
        {"TABLE T(3, 3)\r\nT.VALUE(2 3) = \"x\"", false, "REPORT_ERROR1"},
        {"TABLE T(3, 3)\r\nT.VALUE(2, 3) = \"x\"", false, ""},
        {"PICTURE P\r\nP.ALIGN = 1", false, ""},
        {"PICTURE P\r\nP.ALIGN = 1", true, "REPORT_ERROR1"},
        {"TIMELINE TL\r\nTL.ANYTHING = 1", false, ""},
        {"INTEGER I\r\nI.X = 1", false, "REPORT_ERROR1"},
        {"TEXTBOX B\r\nB.NOSUCH = 1", true, "REPORT_ERROR1"},
        {"SORTLIST L\r\nL.INSERT(\"a\", 5)\r\nL.DATA(1) = 7\r\nL.DATA(2) = 7", false, "REPORT_ERROR16"},
        {"SETTINGS.SHOWID = 1 = 1", false, ""},
        {"ENDING = 1\r\nB = 1", false, ""}, // ENDING matches END: the run ends there
        {"ATTRIBUTES = 1", false, "REPORT_ERROR2"},
        {"MSGBOX \"only a text\"", false, "REPORT_ERROR1"},
    };
    // Arrays count from 1 to their size, so A[0] is an unknown target and A[4] is out of range. A
    // 32-letter name is merely unknown, while a 33-letter one is a syntax error. Members accepted
    // outside graphics mode can be refused inside it.
    for (const auto& c : cases)
        EXPECT_EQ(Errors(c.script, c.graphics), c.errors) << c.script;
}

TEST(Assignment, ValuesReachVariablesAndObjects)
{
    run_test::ScriptRun run;
    run.Run("INTEGER A[3], X\r\nA[2] = 5\r\nX = A[2] + 1\r\nPRINT X\r\nSTACK S\r\nS.INSERT(4)\r\n"
            "SORTLIST L\r\nL.INSERT(\"b\", 1)\r\nL.INSERT(\"a\", 2)\r\nL.DATA(1) = 9\r\n"
            "MESSAGE \"working\"\r\nMSGBOX 0, \"hello\"");
    // errors[0] is read only when the expectation fails, that is, only when there is an error to
    // show.
    EXPECT_TRUE(run.ui.errors.empty()) << run.ui.errors[0];
    ASSERT_EQ(run.Printed().size(), 1u);
    EXPECT_EQ(run.Printed()[0], "6");
    EXPECT_EQ(run.ui.statuses, std::vector<std::string>{"working"});
    // MSGBOX records its first argument and its text as "0:hello", while MESSAGE goes to the
    // statuses.
    EXPECT_EQ(run.ui.messages, std::vector<std::string>{"0:hello"});
}

} // namespace
