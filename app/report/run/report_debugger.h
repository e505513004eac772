// The debugger of the report-type editor: a run of the script held open between resumes, paused before a
// line by the step mode of each resume, with watch expressions evaluated in the paused run. The editor owns
// the display (markers, read-only text, the watch pane); this object owns the run.
//
// The run works on a copy of the report type taken when it starts: the editor may save or print (which
// replace the report type's script by the editor's text) while the run is paused, and the run's line table
// points into the script it was started with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "report/run/report_run.h"

class Database;
class ReportHost;
class ReportType;

class ReportDebugger {
public:
    explicit ReportDebugger(const ReportHost& host) : host_(&host) {}
    ReportDebugger(const ReportDebugger&) = delete;
    ReportDebugger& operator=(const ReportDebugger&) = delete;
    ~ReportDebugger();

    // A plain run of the report type from start to finish: 0, or the 1-based line of the run-time error the
    // user stopped the run at. Nothing happens while a debugging run is open.
    std::int32_t Run(Database* database, const ReportType& type, ReportRunUi& ui);

    // Starts a debugging run: the inputs are asked for, and `breakpoints` (one entry per line of the editor,
    // non-zero on a breakpoint) are the run's for its whole length: one set or taken off later only shows. False when the user cancelled the inputs
    // or the run could not be made: nothing is open then.
    bool Start(Database* database, const ReportType& type, std::vector<std::int32_t> breakpoints, ReportRunUi& ui);
    bool Debugging() const { return run_ != nullptr; }

    // Resumes the paused run in `mode` (DebugRun, DebugStepOver, DebugStepInto, DebugRunToCursor; `stopLine` is
    // the 0-based line a run to the cursor pauses at): a GenerationResult. After GenerationPaused the run
    // waits before CurrentLine(); after the others it is over and only Finish is left.
    int Resume(std::uint32_t mode, std::int32_t stopLine, ReportRunUi& ui);
    // The 0-based line the paused run runs next; -1 without a run.
    std::int32_t CurrentLine() const;
    // Ends the debugging run. `byUser`: the user stopped it, and the partial document is deleted; otherwise
    // the run came to its end and its document is shown.
    void Finish(bool byUser, ReportRunUi& ui);

    // The value of a watch expression in the paused run, as text, read inside a read transaction of the
    // database; an expression that cannot be evaluated gives the language text of its error, and leaves the
    // run's error state as it was.
    std::string Watch(const char* expression);

private:
    const ReportHost* host_;
    Database* database_ = nullptr;
    std::unique_ptr<ReportType> snapshot_;
    std::vector<std::int32_t> breakpoints_;
    std::unique_ptr<ReportRun> run_;
};
