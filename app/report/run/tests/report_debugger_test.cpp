// The debugger: a run held open between resumes, breakpoints taken at the start, watches in the paused
// run, and the end of a debugging run by the user or by the script.
#include "report/run/report_debugger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_type_tables.h"
#include "report/run/tests/model_records.h"
#include "report/run/tests/run_support.h"

namespace {

std::vector<std::int32_t> Breakpoints(std::size_t lines, std::initializer_list<std::size_t> at)
{
    std::vector<std::int32_t> table(lines, 0);
    for (std::size_t line : at)
        table[line] = 1;
    return table;
}

class ReportDebuggerTest : public ::testing::Test {
protected:
    ReportDebuggerTest() { host.texts = {{"REPORT_ERROR1", "Syntax error"}}; }

    report_test::TestHost host;
    // Each resume is a generation dialog of its own on the same run.
    run_test::TestUi ui;
    ReportType type;
    ReportDebugger debugger{host};
};

// The breakpoints given at the start are the run's for its whole length, also when the editor counted fewer
// lines than the run has (the lines beyond them have none).
TEST_F(ReportDebuggerTest, ABreakpointInALoopStopsOnEachRoundAndTheWatchFollowsTheVariable)
{
    type.SetScript(run_test::Script("INTEGER I|FOR I = 1 TO 3|PRINT I|NEXT|PRINT 9").c_str());
    for (const std::size_t lines : {6, 3}) {
        SCOPED_TRACE(lines);
        ui = run_test::TestUi();
        ASSERT_TRUE(debugger.Start(nullptr, type, Breakpoints(lines, {2}), ui));
        std::vector<std::string> watched;
        int result;
        while ((result = debugger.Resume(DebugRun, debugger.CurrentLine() + 1, ui)) == GenerationPaused) {
            EXPECT_EQ(debugger.CurrentLine(), 2);
            watched.push_back(debugger.Watch("I"));
            ASSERT_LT(watched.size(), 10u);
        }
        EXPECT_EQ(result, GenerationEnded);
        EXPECT_EQ(watched, (std::vector<std::string>{"1", "2", "3"}));
        EXPECT_EQ(ui.dialogs, 4);
        debugger.Finish(false, ui);
        EXPECT_FALSE(debugger.Debugging());
        EXPECT_TRUE(ui.opened); // the run that came to its end shows its document
    }
}

TEST_F(ReportDebuggerTest, WithoutBreakpointsTheRunGoesToItsEnd)
{
    type.SetScript("PRINT 1\r\nPRINT 2");
    ASSERT_TRUE(debugger.Start(nullptr, type, {}, ui));
    EXPECT_EQ(debugger.Resume(DebugRun, 1, ui), GenerationEnded);
    debugger.Finish(false, ui);
    EXPECT_TRUE(ui.opened);
}

TEST_F(ReportDebuggerTest, CancelWhilePausedDeletesThePartialDocument)
{
    type.SetScript("PRINT 1\r\nPRINT 2\r\nPRINT 3");
    ASSERT_TRUE(debugger.Start(nullptr, type, Breakpoints(3, {}), ui));
    EXPECT_EQ(debugger.Resume(DebugStepOver, 1, ui), GenerationPaused);
    EXPECT_EQ(debugger.CurrentLine(), 1);
    debugger.Finish(true, ui);
    EXPECT_FALSE(ui.opened);
    EXPECT_EQ(debugger.CurrentLine(), -1);
}

TEST_F(ReportDebuggerTest, StepsAndRunsToTheCursor)
{
    type.SetScript(run_test::Script("PRINT 1|PRINT 2|PRINT 3|PRINT 4|PRINT 5").c_str());
    ASSERT_TRUE(debugger.Start(nullptr, type, {}, ui));
    EXPECT_EQ(debugger.Resume(DebugStepInto, 1, ui), GenerationPaused);
    EXPECT_EQ(debugger.CurrentLine(), 1);
    EXPECT_EQ(debugger.Resume(DebugRunToCursor, 3, ui), GenerationPaused);
    EXPECT_EQ(debugger.CurrentLine(), 3);
    // A cursor behind the run is never reached: the run goes to its end.
    EXPECT_EQ(debugger.Resume(DebugRunToCursor, 0, ui), GenerationEnded);
    debugger.Finish(false, ui);
}

TEST_F(ReportDebuggerTest, AWatchThatFailsShowsItsErrorAndDoesNotDisturbTheRun)
{
    type.SetScript(run_test::Script("INTEGER A = 5|PRINT A|PRINT A + 1").c_str());
    ASSERT_TRUE(debugger.Start(nullptr, type, {}, ui));
    EXPECT_EQ(debugger.Resume(DebugStepOver, 1, ui), GenerationPaused);
    EXPECT_EQ(debugger.Watch("NOTDECLARED"), "Syntax error");
    EXPECT_EQ(debugger.Watch("A"), "5");
    EXPECT_EQ(debugger.Watch("\"x\" + \"y\""), "xy");
    EXPECT_EQ(debugger.Resume(DebugRun, 2, ui), GenerationEnded);
    EXPECT_TRUE(ui.errors.empty());
    debugger.Finish(false, ui);
}

TEST_F(ReportDebuggerTest, TheRunKeepsTheScriptItStartedWithWhileTheEditorSaves)
{
    type.SetScript(run_test::Script("INTEGER A = 1|A = A + 1|A = A + 1|PRINT A").c_str());
    ASSERT_TRUE(debugger.Start(nullptr, type, {}, ui));
    EXPECT_EQ(debugger.Resume(DebugStepOver, 1, ui), GenerationPaused);
    // A save copies the editor's text over the report type's script.
    type.SetScript("PRINT 99");
    EXPECT_EQ(debugger.Resume(DebugRun, 2, ui), GenerationEnded);
    EXPECT_EQ(debugger.Watch("A"), "3");
    debugger.Finish(false, ui);
    EXPECT_TRUE(ui.opened);
}

TEST_F(ReportDebuggerTest, CancelledInputsStartNothing)
{
    type.SetScript("PRINT 1");
    ui.acceptInputs = false;
    EXPECT_FALSE(debugger.Start(nullptr, type, {}, ui));
    EXPECT_FALSE(debugger.Debugging());
    EXPECT_EQ(debugger.Resume(DebugRun, 0, ui), GenerationCancelled);
}

TEST_F(ReportDebuggerTest, APlainRunAnswersTheLineOfTheErrorItStoppedAt)
{
    type.SetScript(run_test::Script("PRINT 1|PRINT NOTDECLARED|PRINT 3").c_str());
    EXPECT_EQ(debugger.Run(nullptr, type, ui), 2);
    type.SetScript("PRINT 1");
    EXPECT_EQ(debugger.Run(nullptr, type, ui), 0);
}

// Every report data switch on, as the records are read through the object model.
class ReportDebuggerDatabaseTest : public model_test::ModelScriptTest {
protected:
    // Each resume is a generation dialog of its own on the same run.
    run_test::TestUi ui;
    ReportType type;
};

TEST_F(ReportDebuggerDatabaseTest, WatchesReadTheDatabaseInATransactionOfTheirOwn)
{
    records.Person("Ann/Lee/");
    const std::int32_t bob = records.Person("Bob/Lee/");
    const std::string script = "PERSON P|P = DATABASE.PERSON(" + std::to_string(bob) + ")|PRINT 1";
    type.SetScript(run_test::Script(script.c_str()).c_str());
    ReportDebugger debugger(run.host);
    ASSERT_TRUE(debugger.Start(run.database.get(), type, {}, ui));
    EXPECT_EQ(debugger.Resume(DebugStepOver, 1, ui), GenerationPaused);
    EXPECT_EQ(debugger.Resume(DebugStepOver, 2, ui), GenerationPaused);
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(debugger.Watch("DATABASE.NPERSONS"), "2");
    EXPECT_EQ(debugger.Watch("DATABASE.PERSON(1).NAME.FORENAME"), "Ann");
    EXPECT_EQ(debugger.Watch("P.NAME.SURNAME"), "Lee");
    debugger.Finish(true, ui);
}

// While the run is paused the user may change the database: what one dialog read of a child for its parent's
// families does not stand for the child in the next.
TEST_F(ReportDebuggerDatabaseTest, AResumeReadsWhatChangedWhileThePauseLasted)
{
    const std::int32_t birth = records.Type("Birth", EventTypeKindEvent, GetEventClassCode("birth", EventTypeKindEvent, 0),
                                            FindGedcomTag("BIRT"));
    ASSERT_EQ(records.Person("Odd/Ness/"), 1);
    ASSERT_EQ(records.Person("Kari/Ness/", SexFemale), 2);
    records.Relationship(1, 2, RelationBiological);
    type.SetScript(run_test::Script("PERSON P, C|P = DATABASE.PERSON(1)|PRINT STRING(P.FAMILY(1).NCHILDREN)|"
                                    "C = DATABASE.PERSON(2)|PRINT STRING(C.BIRTH.DATE.YEAR)")
                       .c_str());
    ReportDebugger debugger(run.host);
    ASSERT_TRUE(debugger.Start(run.database.get(), type, {}, ui));
    EXPECT_EQ(debugger.Resume(DebugRunToCursor, 3, ui), GenerationPaused);
    EXPECT_EQ(debugger.Watch("P.NFAMILIES"), "1");
    records.Event(birth, {{2}}, model_test::AssertionFields {});
    EXPECT_EQ(debugger.Resume(DebugRun, 5, ui), GenerationEnded);
    EXPECT_TRUE(ui.errors.empty());
    debugger.Finish(false, ui);
    ASSERT_TRUE(ui.opened);
    run_test::ScriptRun shown;
    shown.ui.document = ui.document;
    EXPECT_EQ(shown.Printed(), (std::vector<std::string> {"1", "1900"}));
}

} // namespace
