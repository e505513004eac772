/*
 * Keeps one report run alive across calls so the editor can pause it, step it and inspect it. Run
 * and Start both work on a snapshot of the report type's header and script. Start prepares the
 * run, pads the breakpoint list to the run's line count and gives the run a pointer into that
 * list. Resume sets the stop line and the mode before each continuation. Finish detaches the
 * breakpoints and finishes the run, then releases the run and its snapshot. Watch evaluates an
 * expression in the paused context inside a read transaction and restores the error number
 * afterwards.
 */
#include "report/run/report_debugger.h"

#include <cstring>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "report/language/expression_reader.h"
#include "report/language/report_host.h"
#include "report/output/report_type.h"

namespace {

// The longest watch expression.
constexpr std::size_t WatchSize = 64;

// A copy of the header and the script, which a run can keep while the original changes.
std::unique_ptr<ReportType> Snapshot(const ReportType& type)
{
    auto copy = std::make_unique<ReportType>();
    copy->Header() = type.Header();
    copy->SetScript(type.Script());
    return copy;
}

} // namespace

// Members are destroyed in reverse declaration order. run_ therefore goes before snapshot_ and
// breakpoints_, which it refers to.
ReportDebugger::~ReportDebugger() = default;

std::int32_t ReportDebugger::Run(Database* database, const ReportType& type, ReportRunUi& ui)
{
    // While a debugging run is open, a plain run does nothing and answers 0.
    if (Debugging())
        return 0;
    const std::unique_ptr<ReportType> snapshot = Snapshot(type);
    ReportRun run(database, *host_, *snapshot);
    return run.Run(ui);
}

bool ReportDebugger::Start(Database* database, const ReportType& type, std::vector<std::int32_t> breakpoints,
                           ReportRunUi& ui)
{
    // An open debugging run is left as it is and reported as started.
    if (Debugging())
        return true;
    database_ = database;
    snapshot_ = Snapshot(type);
    run_ = std::make_unique<ReportRun>(database, *host_, *snapshot_);
    // If preparation fails, both the run and its snapshot are dropped, so Debugging() is false
    // again.
    if (!run_->PrepareRun(ui)) {
        run_.reset();
        snapshot_.reset();
        return false;
    }
    // Every line of the run has an entry, whatever the editor counted.
    breakpoints_ = std::move(breakpoints);
    if (breakpoints_.size() < static_cast<std::size_t>(run_->Lines().Count()))
        breakpoints_.resize(static_cast<std::size_t>(run_->Lines().Count()), 0);
    // The run holds a pointer into breakpoints_. The vector is not resized again until Finish has
    // cleared that pointer.
    run_->Context().breakpoints = breakpoints_.empty() ? nullptr : breakpoints_.data();
    run_->debugging = true;
    return true;
}

int ReportDebugger::Resume(std::uint32_t mode, std::int32_t stopLine, ReportRunUi& ui)
{
    if (!Debugging())
        return GenerationCancelled;
    // The stop line and the mode must be in place before ContinueRun reads them.
    run_->Context().stopLine = stopLine;
    run_->debugMode = mode;
    return run_->ContinueRun(ui);
}

std::int32_t ReportDebugger::CurrentLine() const
{
    return Debugging() ? run_->Context().state.currentLine : -1;
}

void ReportDebugger::Finish(bool byUser, ReportRunUi& ui)
{
    if (!Debugging())
        return;
    if (byUser)
        run_->Context().deleteOutput = true;
    // The pointer is detached before the run is finished and the vector is cleared. The run is
    // reset before the snapshot it was built on.
    run_->Context().breakpoints = nullptr;
    run_->FinishRun(ui);
    run_.reset();
    snapshot_.reset();
    breakpoints_.clear();
}

std::string ReportDebugger::Watch(const char* expression)
{
    if (!Debugging())
        return {};
    ReportRunContext& context = run_->Context();
    char text[WatchSize] = {};
    // Copies the expression into a fixed buffer, so at most 63 characters are evaluated.
    std::strncpy(text, expression, WatchSize - 1);
    // The object model reads records: the engine keeps the file open only inside a transaction.
    std::unique_ptr<EngineTransaction> transaction;
    if (database_ != nullptr)
        transaction = std::make_unique<EngineTransaction>(database_->file, TLV_READ);
    const std::int32_t errorBefore = context.state.errorNumber;
    std::string shown;
    {
        ExpressionReader reader(context);
        ReportValue value;
        value.Reset(ReportString);
        reader.SetText(text, 0);
        if (reader.Evaluate(value) != 0) {
            shown = value.TextOrEmpty();
        } else {
            // For example, error 20 looks up the language key "REPORT_ERROR20".
            const std::string key = "REPORT_ERROR" + std::to_string(context.state.errorNumber);
            shown = host_->LanguageText(key.c_str());
        }
        value.Clear();
    }
    // The failed evaluation's error number is undone, so the paused run continues with its own.
    context.state.errorNumber = errorBefore;
    return shown;
}
