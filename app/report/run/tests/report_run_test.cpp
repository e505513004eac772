#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>

#include "report/run/tests/model_records.h"
#include "report/run/tests/run_support.h"
#include "settings/settings.h"
#include "tests/support/test_folder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

TEST(ReportRun, EmptyScriptEndsWithThreeZeroBytesAndOpensAWindow)
{
    run_test::ScriptRun run;
    EXPECT_EQ(run.Run(""), 0);
    EXPECT_TRUE(run.ui.opened);
    ASSERT_GE(run.ui.document.size(), 3u);
    EXPECT_EQ(run.ui.document.substr(run.ui.document.size() - 3), std::string(3, '\0'));
    EXPECT_EQ(run.ui.dialogs, 1);
}

TEST(ReportRun, StopAfterAnErrorAnswersTheLineAndLeavesNoDocument)
{
    run_test::ScriptRun run;
    run.ui.stopOnError = true;
    EXPECT_EQ(run.Run("PRINT 1\r\n'\r\n\r\n:L\r\n  \r\nPRINT 2\r\nNOSUCH = 1\r\nPRINT 3"), 7);
    EXPECT_FALSE(run.ui.opened);
    ASSERT_EQ(run.ui.errors.size(), 1u);
    EXPECT_EQ(run.ui.errors[0], "Line 7:\r\nREPORT_ERROR2\r\nStop?");
}

TEST(ReportRun, GoingOnAfterAnErrorClearsIt)
{
    run_test::ScriptRun run;
    run.ui.stopOnError = false;
    EXPECT_EQ(run.Run("NOSUCH = 1\r\nPRINT 3"), 0);
    EXPECT_TRUE(run.ui.opened);
    EXPECT_EQ(run.Printed(), std::vector<std::string>{"3"});
}

TEST(ReportRun, CancelDeletesTheDocument)
{
    run_test::ScriptRun run;
    run.ui.cancelAtStep = 1;
    EXPECT_EQ(run.Run("PRINT 1\r\nPRINT 2"), 0);
    EXPECT_FALSE(run.ui.opened);
}

// A script of so many numbered PRINT lines.
std::string Prints(int lines)
{
    std::string script;
    for (int i = 1; i <= lines; ++i)
        script += "PRINT " + std::to_string(i) + "\r\n";
    return script;
}

TEST(ReportRun, AStepRunsALineAndLetsTheMessagesThrough)
{
    run_test::ScriptRun run;
    EXPECT_EQ(run.Run(Prints(3)), 0);
    EXPECT_EQ(run.ui.log, (std::vector<std::string>{"pump 1", "pump 2", "pump 3"}));
    EXPECT_EQ(run.ui.slices, 4);
}

TEST(ReportRun, ASliceRunsLinesUntilItsTimeIsUpThenLetsTheMessagesThroughOnce)
{
    // Time for the whole script: one slice, and the messages wait for the next dialog.
    run_test::ScriptRun whole;
    whole.ui.budget = std::chrono::hours(1);
    EXPECT_EQ(whole.Run(Prints(100)), 0);
    EXPECT_EQ(whole.ui.slices, 1);
    EXPECT_EQ(whole.ui.pumps, 0);
    EXPECT_EQ(whole.Printed().size(), 100u);

    // No time at all: each slice still runs lines, and ends letting the messages through.
    run_test::ScriptRun sliced;
    sliced.ui.budget = std::chrono::nanoseconds(1);
    EXPECT_EQ(sliced.Run(Prints(100)), 0);
    EXPECT_GT(sliced.ui.slices, 2);
    EXPECT_EQ(sliced.ui.pumps, sliced.ui.slices - 1);
    EXPECT_EQ(sliced.Printed(), whole.Printed());
}

TEST(ReportRun, AnErrorEndsTheSliceAndIsAskedAfterTheMessages)
{
    const std::string script = "PRINT 1\r\nNOSUCH = 1\r\nPRINT 2\r\nNOSUCH = 2\r\nPRINT 3";
    run_test::ScriptRun goingOn;
    goingOn.ui.budget = std::chrono::hours(1);
    goingOn.ui.stopOnError = false;
    EXPECT_EQ(goingOn.Run(script), 0);
    EXPECT_EQ(goingOn.ui.log, (std::vector<std::string>{"pump 2", "error", "pump 4", "error"}));
    EXPECT_EQ(goingOn.ui.errors[1], "Line 4:\r\nREPORT_ERROR2\r\nStop?");
    EXPECT_EQ(goingOn.Printed(), (std::vector<std::string>{"1", "2", "3"}));

    // Stopped: no line runs after the failing one.
    run_test::ScriptRun stopped;
    stopped.ui.budget = std::chrono::hours(1);
    EXPECT_EQ(stopped.Run(script), 2);
    EXPECT_EQ(stopped.ui.log, (std::vector<std::string>{"pump 2", "error"}));
    EXPECT_EQ(stopped.ui.slices, 2);
    EXPECT_FALSE(stopped.ui.opened);
}

TEST(ReportRun, CancelSeenBetweenSlicesStopsTheRunBeforeItsNextLine)
{
    run_test::ScriptRun run;
    run.ui.budget = std::chrono::nanoseconds(1);
    run.ui.cancelAtPump = 2;
    EXPECT_EQ(run.Run("INTEGER I\r\nFOR I = 1 TO 100000\r\nNEXT\r\nPRINT I"), 0);
    EXPECT_EQ(run.ui.pumps, 2);
    EXPECT_EQ(run.ui.slices, 3);
    EXPECT_FALSE(run.ui.opened);
}

TEST(ReportRun, CancelledInputsCreateNothing)
{
    run_test::ScriptRun run;
    run.ui.acceptInputs = false;
    EXPECT_EQ(run.Run("PRINT 1"), 0);
    EXPECT_EQ(run.ui.dialogs, 0);
    EXPECT_FALSE(run.ui.opened);
}

TEST(ReportRun, EndStopsTheRun)
{
    run_test::ScriptRun run;
    run.Run("PRINT 1\r\nEND\r\nPRINT 2");
    EXPECT_EQ(run.Printed(), std::vector<std::string>{"1"});
}

TEST(ReportRun, PredefinedObjectsExist)
{
    run_test::ScriptRun run;
    run.ui.stopOnError = false;
    run.Run("PRINT SYSTEM.CURRENTDATE.YEAR\r\nSETTINGS.SHOWID = 1 = 1\r\nPRINT SETTINGS.SHOWID");
    EXPECT_TRUE(run.ui.errors.empty());
    EXPECT_EQ(run.Printed(), (std::vector<std::string>{"2026", "1"}));
}

// A run held open by the debugger on a script; each resume a generation dialog of its own, run a line per
// step or in slices of lines.
struct DebuggedRun {
    explicit DebuggedRun(const char* script, GenerationSteps::Clock::duration budget = {})
    {
        ui.budget = budget;
        type.SetScript(script);
        EXPECT_TRUE(run.PrepareRun(ui));
        run.debugging = true;
    }
    // The line of each pause while resuming in one mode, up to the end or 20 resumes.
    std::vector<std::int32_t> Pauses(std::uint32_t mode)
    {
        run.debugMode = mode;
        std::vector<std::int32_t> lines;
        for (int i = 0; i < 20 && run.ContinueRun(ui) == GenerationPaused; ++i)
            lines.push_back(run.Context().state.currentLine);
        return lines;
    }

    report_test::TestHost host;
    ReportType type;
    run_test::TestUi ui;
    ReportRun run{nullptr, host, type};
};

// A line per step, and a slice long enough for the whole script: the debugger pauses before the same lines.
const GenerationSteps::Clock::duration Pacings[] = {GenerationSteps::Clock::duration::zero(),
                                                    std::chrono::hours(1)};

constexpr const char* Subroutine = "INTEGER I = 0\r\nGOSUB S\r\nPRINT I\r\nEND\r\n:S\r\nI = I + 1\r\nRETURN";

TEST(ReportRun, StepIntoRunsOneLinePerResume)
{
    for (const auto budget : Pacings) {
        SCOPED_TRACE(budget.count());
        DebuggedRun debugged(Subroutine, budget);
        EXPECT_EQ(debugged.Pauses(DebugStepInto), (std::vector<std::int32_t>{1, 5, 6, 2, 3}));
        EXPECT_EQ(debugged.run.FinishRun(debugged.ui), 0);
        EXPECT_TRUE(debugged.ui.opened);
    }
}

TEST(ReportRun, StepOverRunsASubroutineWhole)
{
    for (const auto budget : Pacings) {
        SCOPED_TRACE(budget.count());
        DebuggedRun debugged(Subroutine, budget);
        EXPECT_EQ(debugged.Pauses(DebugStepOver), (std::vector<std::int32_t>{1, 2, 3}));
        debugged.run.FinishRun(debugged.ui);
    }
}

TEST(ReportRun, BreakpointsAndRunToCursor)
{
    for (const auto budget : Pacings) {
        SCOPED_TRACE(budget.count());
        DebuggedRun debugged("PRINT 1\r\nPRINT 2\r\nPRINT 3\r\nPRINT 4", budget);
        ReportRun& run = debugged.run;
        run_test::TestUi& ui = debugged.ui;
        std::int32_t breakpoints[4] = {1, 0, 1, 0};
        run.Context().breakpoints = breakpoints;
        // Run mode does not stop on the breakpoint of the line it resumes at, only at the next.
        run.debugMode = DebugRun;
        EXPECT_EQ(run.ContinueRun(ui), GenerationPaused);
        EXPECT_EQ(run.Context().state.currentLine, 2);
        // Run to the cursor on the paused line ends at once.
        run.debugMode = DebugRunToCursor;
        run.Context().stopLine = 2;
        EXPECT_EQ(run.ContinueRun(ui), GenerationPaused);
        EXPECT_EQ(run.Context().state.currentLine, 2);
        run.Context().stopLine = 3;
        EXPECT_EQ(run.ContinueRun(ui), GenerationPaused);
        EXPECT_EQ(run.Context().state.currentLine, 3);
        run.debugMode = DebugRun;
        EXPECT_EQ(run.ContinueRun(ui), GenerationEnded);
        run.FinishRun(ui);
        EXPECT_TRUE(ui.opened);
    }
}

TEST(ReportRun, ResumeAtLineZeroWritesTheStartOnce)
{
    run_test::ScriptRun empty;
    empty.Run("");
    // The WEND sends the run back before line 0; in step-into mode every other resume starts there.
    DebuggedRun debugged("WHILE (1 = 1)\r\nWEND");
    std::vector<std::int32_t> pauses = debugged.Pauses(DebugStepInto);
    EXPECT_GE(std::count(pauses.begin(), pauses.end(), 0), 2);
    debugged.run.FinishRun(debugged.ui);
    // Stopped while paused: the start of the document and the one byte of the finish.
    EXPECT_EQ(debugged.ui.document, empty.ui.document.substr(0, empty.ui.document.size() - 2));
}

TEST(ReportRun, AnArrayTheRunCannotHoldIsAnErrorOfItsOwnAndTheRunEndsCleanly)
{
    const struct {
        const char* declaration;
        bool fits;
    } cases[] = {
        {"INTEGER a[16777216]", true},
        {"INTEGER a[16777217]", false},
        {"REAL a[4000000], b[4000000], c[400000]", false},
        {"REAL a[2000000000]", false},
        {"BOOLEAN a[2147483647]", false},
        {"LONG a[77777777777777777777777777777772]", false},
    };
    for (const auto& c : cases) {
        run_test::ScriptRun run;
        run.ui.stopOnError = true;
        const std::int32_t line = run.Run("PRINT 1\r\n" + std::string(c.declaration) + "\r\nPRINT 2");
        if (c.fits) {
            EXPECT_EQ(line, 0) << c.declaration;
            EXPECT_TRUE(run.ui.opened) << c.declaration;
            EXPECT_TRUE(run.ui.errors.empty()) << c.declaration;
            continue;
        }
        // Stopped at the declaration with its own message; the document is gone.
        EXPECT_EQ(line, 2) << c.declaration;
        EXPECT_FALSE(run.ui.opened) << c.declaration;
        ASSERT_EQ(run.ui.errors.size(), 1u) << c.declaration;
        EXPECT_NE(run.ui.errors[0].find("REPORT_ERROR52"), std::string::npos) << run.ui.errors[0];
    }
}

TEST(ReportRun, ATextBeyondWhatARunCanHoldIsAnErrorOfItsOwnAndEachLineStaysShort)
{
    // A text doubled in a loop, and a paragraph given text again and again: each stops at the line that would
    // pass the bound, with its own message. The bound is 16 MiB, so that no line takes long enough to keep
    // Cancel waiting.
    const struct {
        const char* what;
        const char* script;
        std::int32_t line;
    } cases[] = {
        {"a text doubled", "STRING S\r\nINTEGER I\r\nS = \"ab\"\r\nFOR I = 1 TO 40\r\nS = S + S\r\nNEXT\r\nPRINT 1", 5},
        {"a text grown by several operands of a line",
         "STRING S\r\nINTEGER I\r\nS = \"abcd\"\r\nFOR I = 1 TO 40\r\nS = S + S + S + S\r\nNEXT\r\nPRINT 1", 5},
        // A text of the bound, then a character at a time.
        {"a paragraph's text", "PARAGRAPH P\r\nSTRING S\r\nINTEGER I\r\nS = \"abcdefgh\"\r\nFOR I = 1 TO 21\r\nS = S + S\r\n"
                               "NEXT\r\nP.ADDTEXT(S)\r\nFOR I = 1 TO 40\r\nP.ADDTEXT(\"x\")\r\nNEXT\r\nPRINT 1", 10},
    };
    for (const auto& c : cases) {
        run_test::ScriptRun run;
        run.ui.stopOnError = true;
        EXPECT_EQ(run.Run(c.script), c.line) << c.what;
        EXPECT_FALSE(run.ui.opened) << c.what;
        ASSERT_EQ(run.ui.errors.size(), 1u) << c.what;
        EXPECT_NE(run.ui.errors[0].find("REPORT_ERROR53"), std::string::npos) << run.ui.errors[0];
    }
    // Up to the bound a text grows as it always did; the first text beyond it is the error, and the text stays
    // as it was.
    run_test::ScriptRun fits;
    EXPECT_EQ(run_test::Outcome(fits, "STRING S\r\nINTEGER I\r\nS = \"ab\"\r\nFOR I = 1 TO 23\r\nS = S + S\r\nNEXT\r\n"
                                      "PRINT LENGTH(S)\r\nS = S + \"c\"\r\nPRINT LENGTH(S)"),
              std::to_string(std::size_t{2} << 23) + "," + std::to_string(std::size_t{2} << 23) + " !8:REPORT_ERROR53");
}

// A report reads the database in a transaction of its own. A database that another program holds cannot be
// read at all: the run says so and makes no report, where it used to report that there were no records. One
// that cannot be written (read-only media) is read as it is.
TEST(ReportRun, ADatabaseThatCannotBeReadStopsTheRunOneThatCannotBeWrittenIsRead)
{
    const struct {
        const char* what;
        bool held, readOnly;
        std::vector<std::string> printed, fileErrors;
    } cases[] = {
        {"readable", false, false, {"1"}, {}},
        {"read-only", false, true, {"1"}, {}},
        {"held by another program", true, false, {}, {"DATABASE_IN_USE"}},
    };
    const Settings saved = CurrentSettings;
    CurrentSettings.report.IncludePersons = 1;
    for (const auto& c : cases) {
        run_test::ScriptRun run;
        model_test::ModelRecords(*run.database).Person("Ann/Smith/");
        const std::string path = run.database->path;
        platform::File other;
        if (c.held)
            other = platform::File::Open(path, {platform::FileAccess::Read, platform::FileShare::None});
        if (c.readOnly)
            platform::RefuseWritingTo(path);
        run.Run("PRINT DATABASE.NPERSONS");
        platform::RefuseWritingTo("");
        EXPECT_EQ(run.ui.fileErrors, c.fileErrors) << c.what;
        EXPECT_EQ(run.ui.opened, c.fileErrors.empty()) << c.what;
        if (run.ui.opened) {
            EXPECT_EQ(run.Printed(), c.printed) << c.what;
        }
        EXPECT_TRUE(run.ui.errors.empty()) << c.what;
    }
    CurrentSettings = saved;
}

// A host whose text comparison runs out of memory on one key, as a line that fills its lists with long texts
// can.
class ExhaustedHost : public report_test::TestHost {
public:
    int CompareText(std::string_view a, std::string_view b) const override
    {
        if (a == "exhausted" || b == "exhausted")
            throw std::bad_alloc();
        return report_test::TestHost::CompareText(a, b);
    }
};

// A line that runs out of memory is a run-time error like any other: the user stops the run (no report) or
// goes on with the next line.
TEST(ReportRun, ALineThatRunsOutOfMemoryIsARunTimeError)
{
    for (const bool stop : {true, false}) {
        ExhaustedHost host;
        run_test::TestUi ui;
        ui.stopOnError = stop;
        ReportType type;
        type.SetScript(run_test::Script("SORTLIST S|S.INSERT(\"a\", 1)|S.INSERT(\"exhausted\", 2)|PRINT S.SIZE").c_str());
        test_support::TestDatabase database(true);
        ReportRun run(database.get(), host, type);
        EXPECT_EQ(run.Run(ui), stop ? 3 : 0);
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_NE(ui.errors[0].find(" 3:\r\nREPORT_ERROR54\r\n"), std::string::npos) << ui.errors[0];
        EXPECT_EQ(ui.opened, !stop);
    }
}

TEST(ReportRun, AFailingWriteStopsTheRunAndDeletesTheDocument)
{
    run_test::ScriptRun run;
    // The document is made in the temporary folder: this one shows whether it goes.
    test_support::ScopedTemporaryFolder temporary;
    // The first write of the document fails (no header is written by an empty start then); the writes after
    // it would succeed, and the removal of the document does.
    platform::SetFileFault(platform::FileFaultMode::FailOnlyNth, 1);
    run.Run("PRINT 1\r\nPRINT 2");
    platform::SetFileFault(platform::FileFaultMode::Off, 0);
    EXPECT_FALSE(run.ui.opened);
    EXPECT_EQ(run.ui.fileErrors, std::vector<std::string>{"REPORT_ERRORWRITE"});
    EXPECT_EQ(temporary.Entries(), std::vector<std::string>{});
}

} // namespace

namespace {

TEST(ReportRun, DocumentOfAnEmptyScriptIsHeaderStylesAndThreeZeroBytes)
{
    CurrentSettings.report.IncludeTitle = 0;
    run_test::ScriptRun run;
    run.Run("");
    ASSERT_EQ(run.ui.document.size(), 315u);
    EXPECT_EQ(run.ui.document.substr(0, 8), std::string("\x05VESRPT\0", 8));
    EXPECT_EQ(run.ui.document.substr(312), std::string(3, '\0'));
}

TEST(ReportRun, PrintBoldItalicExample)
{
    run_test::ScriptRun run;
    run.host.normalColour = 0;
    run.Run("PRINT BOLD ITALIC \"Hi\"");
    EXPECT_EQ(run.Body(), run_test::Bytes({4, 1, 0, 0, 0, 0, 0, 3, 0, 'H', 'i', 0, 0, 0, 0}));
}

// The title template expanded over two text inputs.
std::string Title(const char* templateText, const char* first, const char* second)
{
    report_test::TestHost host;
    ReportRunContext context(host);
    context.variables.Add("A", ReportString, 0, 0, 0, host)->SetString(first);
    context.variables.Add("B", ReportString, 0, 0, 0, host)->SetString(second);
    std::snprintf(context.title, sizeof context.title, "%s", templateText);
    context.ExpandTitle();
    return context.title;
}

TEST(ReportRunContext, ExpandsTheTitleTemplate)
{
    EXPECT_EQ(Title("List of %1[%2? (%2)]", "Ann", ""), "List of Ann");
    EXPECT_EQ(Title("List of %1[%2? (%2)]", "Ann", "Bo"), "List of Ann (Bo)");
    EXPECT_EQ(Title("X[ (%2)]", "Ann", "Bo"), "X");
    EXPECT_EQ(Title("X[!%1 none]", "", "Bo"), "X none");
    EXPECT_EQ(Title("X[!%1 none]", "Ann", "Bo"), "X");
    EXPECT_EQ(Title("%0%3%12|%%%[%]", "Ann", "Bo"), "|%[]");
    EXPECT_EQ(Title("[%2 [%1] x]y", "Ann", ""), "y");
    // The character after "[", "!" and "%" is read as the variable's digit, whatever it is.
    EXPECT_EQ(Title("X[!ab]", "Ann", "Bo"), "Xb");
    EXPECT_EQ(Title("X[%", "Ann", "Bo"), "X");
    EXPECT_EQ(Title("X[!", "Ann", "Bo"), "X");
    // Cut at 63 characters.
    EXPECT_EQ(Title("%1%1%1%1%1%1%1", "abcdefghij", ""), std::string(
        "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabc"));
}

TEST(ReportRun, InputsBecomeVariablesAndTheTitleIsExpanded)
{
    run_test::ScriptRun run;
    ReportTypeHeader& header = run.type.Header();
    header.inputCount = 3;
    header.inputs[0].kind = InputInteger;
    std::strcpy(header.inputs[0].variableName, "N");
    header.inputs[0].initialValue = 7;
    header.inputs[1].kind = 99; // makes no variable
    std::strcpy(header.inputs[1].variableName, "X");
    header.inputs[2].kind = InputString;
    std::strcpy(header.inputs[2].variableName, "S");
    std::strcpy(header.reportTitle, "N=%1 [%2?S]");
    run.ui.stopOnError = false;
    run.Run("PRINT N\r\nS = \"t\"\r\nPRINT S");
    EXPECT_TRUE(run.ui.errors.empty());
    EXPECT_EQ(run.Printed(), (std::vector<std::string>{"7", "t"}));
}

} // namespace
