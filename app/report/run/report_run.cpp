/*
 * Runs one report type's script into a report document. PrepareRun builds the context, the input
 * variables, the line and label tables, the scratch file and the document writer. ContinueRun
 * wraps each generation dialog in a read transaction. FinishRun closes the files and either
 * discards the document or hands it to a report window. GenerationSteps, made by each generation
 * dialog, runs the script one line at a time through the interpreter and shares the run's context,
 * tables and writer. PrepareRun must therefore succeed before any dialog opens, and FinishRun
 * tears all of it down again.
 */
#include "report/run/report_run.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/write_refusal.h"
#include "platform/file.h"
#include "language/language_table.h"
#include "persons/person_record.h"
#include "report/language/expression_reader.h"
#include "report/language/report_host.h"
#include "report/output/report_document_sections.h"
#include "settings/settings.h"

namespace {

constexpr const char* TempPrefix = "VES";
// Size of the buffer FormatReportRunError fills; snprintf cuts a longer message to fit.
constexpr std::size_t ErrorTextSize = 256; // at most 255 characters

} // namespace

// Keeps the host and the type by address, so both must outlive the run; no context exists until
// PrepareRun.
ReportRun::ReportRun(Database* database, const ReportHost& host, const ReportType& type)
    : database_(database), host_(&host), type_(&type)
{
}

ReportRun::~ReportRun() = default;

bool ReportRun::PrepareRun(ReportRunUi& ui)
{
    context_ = std::make_unique<ReportRunContext>(*host_, database_);
    const ReportTypeHeader& header = type_->Header();
    context_->graphics = header.graphics != 0;
    std::snprintf(context_->title, sizeof context_->title, "%s", header.reportTitle);
    // The input variables exist before AskInputs so the dialog can set them, and the title is
    // expanded only after the inputs are answered.
    AddInputVariables(ui);
    // Undoes whatever preparation made, however far it got, and leaves prepared_ false so that
    // ContinueRun and FinishRun do nothing.
    auto cancel = [&] {
        output_.Discard();
        scratch_.Close();
        context_.reset();
        return false;
    };
    if (!ui.AskInputs(*this))
        return cancel();
    context_->ExpandTitle();

    lines_.Build(type_->Script());
    labels_.Build(lines_);
    context_->state = ReportRunState{};
    // -1 matches no line index, since lines count from 0, so run-to-cursor never pauses until the
    // debugger sets a line.
    context_->stopLine = -1;

    // The scratch file serves the run's own temporary needs and is deleted when it closes.
    scratch_ = platform::TempFile::Create(TempPrefix);
    if (!scratch_.IsOpen()) {
        ui.ShowFileError(LanguageKey("REPORT_ERRORTEMPFILE"), platform::LastSystemError());
        return cancel();
    }
    std::uint32_t systemError = 0;
    // The writer reports its system error through the out-parameter, while the scratch file's
    // error is read from the platform afterwards.
    if (!output_.Create(&systemError)) {
        ui.ShowFileError(LanguageKey("REPORT_ERRORCREATE"), systemError);
        return cancel();
    }

    context_->eventTypes = std::make_unique<EventTypeCache>();
    if (database_ != nullptr)
        context_->eventTypes->Load(*database_);
    context_->personIndex = CurrentSettings.report.PersonIndex != 0;
    // The cited-source tree exists only when the SourceIndex setting is on, and WriteDocumentEnd
    // writes the index only when the tree exists.
    if (CurrentSettings.report.SourceIndex != 0)
        context_->citedSources = std::make_unique<TempTree>();
    context_->branchTaken = true;
    // Depth 0 is the script's top level; GenerationSteps compares it with the depth at the
    // dialog's opening for step-over.
    context_->depth = 0;

    // DATABASE, SYSTEM and SETTINGS are added after the inputs; since a name reads as its newest
    // variable, they shadow any input of the same name.
    if (ReportValue* value = context_->variables.Add("DATABASE", ReportDatabase, 0, 0, 0, *host_))
        value->SetDatabase(database_);
    context_->variables.Add("SYSTEM", ReportSystemType, 0, 0, 0, *host_);
    context_->variables.Add("SETTINGS", ReportSettingsType, 0, 0, 0, *host_);
    // headerWritten_ false lets the first GenerationSteps write the document start; prepared_ true
    // enables ContinueRun and FinishRun.
    headerWritten_ = false;
    prepared_ = true;
    return true;
}

int ReportRun::ContinueRun(ReportRunUi& ui)
{
    if (!prepared_)
        return GenerationCancelled;
    int result = GenerationCancelled;
    {
        // Each generation dialog runs in a read transaction of its own: a run writes nothing to the database,
        // so one that cannot be written (read-only media, a file of several names) is read all the same.
        std::unique_ptr<EngineTransaction> transaction;
        if (database_ != nullptr) {
            // The transaction belongs to the inner block, so it ends as soon as the dialog
            // returns, before the write check below.
            transaction = std::make_unique<EngineTransaction>(database_->file, TLV_READ);
            // A database that cannot be read at all (another program holds it, or its file is no longer at its
            // name) would give a report that finds no records and says so as if it were true.
            if (!transaction->Running()) {
                // Marking the document for deletion makes FinishRun discard it instead of opening
                // a report window.
                context_->deleteOutput = true;
                if (DatabaseFileMoved(*database_))
                    ui.ShowDatabaseError(DatabaseMovedText(database_->path));
                else
                    ui.ShowFileError(LanguageKey("DATABASE_IN_USE"), platform::LastSystemError());
                return GenerationCancelled;
            }
        }
        result = ui.Generate(*this);
    }
    // A write failure overrides the dialog's result: even a script that ended normally is answered
    // as cancelled, and its document is deleted.
    if (output_.Failed()) {
        context_->deleteOutput = true;
        ui.ShowFileError(LanguageKey("REPORT_ERRORWRITE"), output_.SystemError());
        return GenerationCancelled;
    }
    return result;
}

std::int32_t ReportRun::FinishRun(ReportRunUi& ui)
{
    if (!prepared_)
        return 0;
    scratch_.Close();
    // Written after WriteDocumentEnd's two codes when the script ended, and also after a cancelled
    // or paused run.
    output_.WriteCode(RecordEnd);
    bool failed = !output_.Close();
    // The write error is shown only for a document that was to be kept; one already marked for
    // deletion shows no box.
    if (failed && !context_->deleteOutput)
        ui.ShowFileError(LanguageKey("REPORT_ERRORWRITE"), output_.SystemError());
    if (context_->deleteOutput || failed)
        output_.Discard();
    else
        ui.OpenReportWindow(output_.Release());
    // currentLine has already moved past the failing line, so it is the 1-based number: an error
    // at index 4 leaves currentLine at 5, and 5 is answered. Choosing to go on clears errorNumber,
    // so only an error the user stopped at is reported.
    std::int32_t result = context_->state.errorNumber != 0 ? context_->state.currentLine : 0;
    context_.reset();
    prepared_ = false;
    // Cleared so that the next run is plain unless the debugger sets it again.
    debugging = false;
    return result;
}

std::int32_t ReportRun::Run(ReportRunUi& ui)
{
    if (!PrepareRun(ui))
        return 0;
    // With debugging false, RunLine checks no pause condition. ContinueRun's result is not needed,
    // because FinishRun decides from deleteOutput and the error state.
    debugMode = DebugPlainRun;
    ContinueRun(ui);
    return FinishRun(ui);
}

void ReportRun::WriteDocumentStart()
{
    // A debugger's later dialogs reopen GenerationSteps; this guard writes the start only once per
    // run.
    if (headerWritten_)
        return;
    headerWritten_ = true;
    const ReportSettings& settings = CurrentSettings.report;
    WriteReportHeader(output_, type_->Header(), settings);
    // The title also needs the database's header, so a run without a database gets no title.
    if (settings.IncludeTitle != 0 && database_ != nullptr)
        WriteReportTitle(output_, context_->title, settings, database_->header);
}

void ReportRun::WriteDocumentEnd()
{
    // Called only from RunLine once the script has ended: the cited-source index first, then two
    // closing codes.
    if (context_->citedSources && database_ != nullptr)
        WriteCitedSources(output_, *context_->citedSources, *database_, CurrentSettings.report);
    output_.WriteCode(RecordEnd);
    output_.WriteCode(RecordEnd);
}

std::int32_t InputVariableType(std::uint8_t kind)
{
    // A current-record kind maps to the same type as its plain kind; only AddInputVariables treats
    // them differently. Unknown kinds give ReportEmpty, which makes no variable.
    switch (kind) {
    case InputPerson:
    case InputCurrentPerson:
        return ReportPerson;
    case InputSource:
    case InputCurrentSource:
        return ReportSource;
    case InputRepository:
    case InputCurrentRepository:
        return ReportRepository;
    case InputResearch:
    case InputCurrentResearch:
        return ReportObjective;
    case InputFlag:
        return ReportBoolean;
    case InputString:
        return ReportString;
    case InputInteger:
    case InputColor:
    case InputSmallInteger:
    case InputSelect:
    case InputNameType:
    case InputPlaceType:
    case InputCalendarAll:
    case InputCalendarCalculable:
    case InputChartType:
        return ReportInteger;
    case InputPlace:
        return ReportPlace;
    case InputTimeline:
        return ReportTimeline;
    case InputAttachment:
        return ReportObject;
    default:
        return ReportEmpty;
    }
}

ReportValue* ReportRun::InputVariable(int input) const
{
    // Null when there is no context (before PrepareRun or after FinishRun), for an index outside
    // the table, or for an input that made no variable (-1).
    if (!context_ || input < 0 || static_cast<std::size_t>(input) >= inputVariables_.size() ||
        inputVariables_[input] < 0)
        return nullptr;
    return context_->variables.At(inputVariables_[input]);
}

ReportValue* ReportRun::NamedInputVariable(int input) const
{
    const ReportTypeHeader& header = type_->Header();
    if (!context_ || input < 0 || input >= header.inputCount || input >= ReportTypeInputCapacity)
        return nullptr;
    // The stored name is fixed-size and may lack a terminator; the buffer one byte longer,
    // zero-filled, always ends it.
    char name[ReportTypeVariableNameSize + 1] = {};
    std::memcpy(name, header.inputs[input].variableName, ReportTypeVariableNameSize);
    return context_->variables.Get(name);
}

void ReportRun::AddInputVariables(ReportRunUi& ui)
{
    const ReportTypeHeader& header = type_->Header();
    // Every slot starts at -1, so inputs skipped below keep "no variable".
    inputVariables_.assign(ReportTypeInputCapacity, -1);
    for (int i = 0; i < header.inputCount && i < ReportTypeInputCapacity; ++i) {
        const ReportTypeInput& input = header.inputs[i];
        const std::int32_t type = InputVariableType(input.kind);
        if (type == ReportEmpty)
            continue; // no variable: the later ones move up in the title's numbering
        // The codes CurrentRecord takes: 7 person, 4 source, 20 repository, 22 objective; 0 means
        // the input has no current record.
        int currentKind = 0;
        switch (input.kind) {
        case InputCurrentPerson:
            currentKind = 7;
            break;
        case InputCurrentSource:
            currentKind = 4;
            break;
        case InputCurrentRepository:
            currentKind = 20;
            break;
        case InputCurrentResearch:
            currentKind = 22;
            break;
        default:
            break;
        }
        char name[ReportTypeVariableNameSize + 1] = {};
        std::memcpy(name, input.variableName, ReportTypeVariableNameSize);
        ReportValue* value = context_->variables.Add(name, type, 0, 0, 0, *host_);
        if (value == nullptr)
            continue;
        // Count() - 1 is recorded as the index of the variable just added.
        inputVariables_[i] = context_->variables.Count() - 1;
        // Booleans and integers start from the stored initial value, strings empty; a
        // current-record input is bound only when a window shows such a record (id non-zero), and
        // any other record input stays unset.
        if (type == ReportBoolean)
            value->SetBoolean(static_cast<std::int32_t>(input.initialValue));
        else if (type == ReportInteger)
            value->SetInteger(static_cast<std::int32_t>(input.initialValue));
        else if (type == ReportString)
            value->SetString("");
        else if (currentKind != 0)
            if (std::uint32_t id = ui.CurrentRecord(currentKind); id != 0)
                value->SetRecord(id, database_);
    }
}

// The generation dialog's steps

GenerationSteps::GenerationSteps(ReportRun& run, ReportRunDialog& dialog)
    : run_(&run), dialog_(&dialog), interpreter_(run.Context(), run.lines_, run.labels_, run.output_, &dialog),
      depthAtOpen_(run.Context().depth)
{
    // Only the run's first dialog writes the start: a paused run can resume at line 0 again.
    run.WriteDocumentStart();
    // Between two dialogs of the debugger the database may have changed.
    if (run.Context().personLinks)
        run.Context().personLinks->Clear();
}

// Step passes a zero budget, which fails the time test at once, so exactly one line runs per call.
// A result of 0 or more returns straight away, without letting messages through.
int GenerationSteps::Steps(Clock::duration budget)
{
    // The clock is read after every line: a line may take long (a text grown to its bound), and the slice
    // must end within its budget for Cancel to be seen at once.
    const Clock::time_point until = Clock::now() + budget;
    ReportRunContext& context = run_->Context();
    for (;;) {
        if (int result = RunLine(); result >= 0)
            return result;
        const bool failed = context.state.errorNumber != 0;
        if (!failed && budget > Clock::duration::zero() && Clock::now() < until)
            continue;
        dialog_->PumpMessages();
        // Stopping sets abort_, so the next RunLine cancels and deletes the document; going on
        // clears the error and continues with the next line.
        if (failed) {
            if (dialog_->AskStopAfterError(FormatReportRunError(context).c_str()))
                abort_ = true;
            else
                context.state.errorNumber = 0;
        }
        return -1;
    }
}

int GenerationSteps::RunLine()
{
    ReportRunContext& context = run_->Context();
    const char* line = run_->lines_.Line(context.state.currentLine);
    // Checked before any line runs, so Cancel or a failed write ends the run at the very next
    // step.
    if (abort_ || run_->output_.Failed()) {
        context.deleteOutput = true;
        return GenerationCancelled;
    }
    if (line != nullptr && !interpreter_.Ended()) {
        if (run_->debugging) {
            std::int32_t current = context.state.currentLine;
            std::uint32_t mode = run_->debugMode;
            // lineRun_ is false for each dialog's first line, so step-into and step-over always
            // run at least one line before pausing. Step-over pauses only once depth is no deeper
            // than it was when the dialog opened.
            bool pause = (mode == DebugRunToCursor && current == context.stopLine) ||
                         (mode == DebugStepInto && lineRun_) ||
                         (mode == DebugStepOver && context.depth <= depthAtOpen_ && lineRun_) ||
                         (mode == DebugRunToBreakpoint && context.breakpoints != nullptr &&
                          context.breakpoints[current] != 0);
            if (pause) {
                // A paused run keeps its document for the next dialog.
                context.deleteOutput = false;
                return GenerationPaused;
            }
            // The line the run resumes on never pauses under DebugRun; switching modes makes every
            // later line stop at its breakpoints.
            if (mode == DebugRun)
                run_->debugMode = DebugRunToBreakpoint;
        }
        lineRun_ = true;
        // A line that runs out of memory (a script filling its lists with long texts, say) fails as a
        // run-time error: the run can then be stopped and its document deleted, where the exception would
        // have left the generation dialog waiting for a step that never comes.
        try {
            interpreter_.RunScriptLine(context.state.currentLine);
        } catch (const std::bad_alloc&) {
            context.state.errorNumber = ReportErrorOutOfMemory;
        }
        ++context.state.currentLine;
        return -1;
    }
    // Reached at the end of the lines, or when the interpreter has ended on END.
    run_->WriteDocumentEnd();
    context.deleteOutput = false;
    return GenerationEnded;
}

std::string FormatReportRunError(const ReportRunContext& context)
{
    const ReportHost& host = context.Host();
    std::int32_t error = context.state.errorNumber;
    const char* key = ReportErrorKey(error);
    // An error without a language key falls back to a made-up key: error 37 gives
    // "REPORT_ERROR37". The string lives until the return, so text stays valid through snprintf.
    std::string fallback = "REPORT_ERROR" + std::to_string(error);
    const char* text = key != nullptr ? host.LanguageText(key) : fallback.c_str();
    char message[ErrorTextSize];
    std::snprintf(message, sizeof message, "%s %i:\r\n%s\r\n%s", host.LanguageText(LanguageKey("REPORT_ERRORLINE")),
                  static_cast<int>(context.state.currentLine), text,
                  host.LanguageText(LanguageKey("REPORT_ERRORABORT")));
    return message;
}
