/*
 * Runs a report script one line at a time. Each line is copied up to its CR and classified once by
 * its first word: a keyword statement, a declaration, an assignment or nothing to run.
 * Classifications of script lines are cached by index for later passes. Run hands the text after
 * the keyword to the statement's operation. Control statements share the run context's current
 * line, its control stack and its branchTaken flag: loops push a line from which the step's +1
 * lands on their opener again, and their closers jump back to that entry. Failures only set the
 * context's error number.
 */
#include "report/run/report_interpreter.h"

#include <cstring>
#include <limits>
#include <string>

#include "report/language/expression_reader.h"
#include "report/language/report_run_context.h"
#include "report/language/variables.h"
#include "report/run/script_lines.h"

namespace {

bool StartsWith(const char* text, const char* prefix)
{
    // Only strlen(prefix) bytes are compared, so "ELSEIF" also starts with "ELSE" and an empty
    // prefix matches any text.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

const char* SkipBlanks(const char* text)
{
    // Only blanks and tabs are skipped; a CR or any other whitespace stops it.
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}

// Whether `word` stands anywhere in the text before its CR.
bool LineContains(const char* text, const char* word)
{
    std::size_t n = std::strlen(word);
    // The word may stand inside another word: "THENCE" contains "THEN".
    for (const char* p = text; *p != '\0' && *p != '\r'; ++p)
        if (std::strncmp(p, word, n) == 0)
            return true;
    return false;
}

// The statements a line's first word can name; Run maps each to one operation.
enum class Statement {
    AddIndex,
    Circle,
    Draw,
    EndIf,
    ElseIf,
    Else,
    End,
    For,
    Goto,
    Gosub,
    If,
    Move,
    Message,
    MsgBox,
    Next,
    NewLine,
    NewPar,
    NewPage,
    Print,
    Repeat,
    Return,
    Rectangle,
    Until,
    While,
    Wend,
};

// The statement keywords in the order in which a line is matched against them. A keyword with a blank
// needs the blank; the others match whatever follows. Declarations (variables.h) are matched after them:
// no line can start with both a declaration keyword and one of these.
const struct {
    // Within a first letter, ENDIF and ELSEIF come before their prefixes END and ELSE, since the
    // first match wins: "ENDIF" checked against "END" first would run as END.
    const char* keyword;
    Statement statement;
} Keywords[] = {
    {"ADDINDEX ", Statement::AddIndex}, {"CIRCLE ", Statement::Circle},      {"DRAW ", Statement::Draw},
    {"ENDIF", Statement::EndIf},        {"ELSEIF", Statement::ElseIf},       {"ELSE", Statement::Else},
    {"END", Statement::End},            {"FOR ", Statement::For},            {"GOTO ", Statement::Goto},
    {"GOSUB ", Statement::Gosub},       {"IF ", Statement::If},              {"MOVE ", Statement::Move},
    {"MESSAGE ", Statement::Message},   {"MSGBOX ", Statement::MsgBox},      {"NEXT", Statement::Next},
    {"NEWLINE", Statement::NewLine},    {"NEWPAR", Statement::NewPar},       {"NEWPAGE", Statement::NewPage},
    {"PRINT ", Statement::Print},       {"REPEAT", Statement::Repeat},       {"RETURN", Statement::Return},
    {"RECTANGLE ", Statement::Rectangle}, {"UNTIL ", Statement::Until},      {"WHILE ", Statement::While},
    {"WEND", Statement::Wend},
};

// Longest FOR variable name For accepts; a longer one is a syntax error.
constexpr std::size_t MaxNameLength = 32;

} // namespace

// What a line is, found once per line of the script: the statement its first word names (with where the
// text after the keyword starts), a declaration, an assignment, or nothing to run.
struct ReportInterpreter::LineDispatch {
    // Unread marks a cached entry not yet classified. Nothing covers an empty line and lines
    // starting with an apostrophe or a colon.
    enum class Kind : std::uint8_t { Unread, Nothing, Keyword, Declaration, Assignment };
    Kind kind = Kind::Unread;
    // Meaningful only when kind is Keyword.
    Statement statement = Statement::End;
    std::int32_t type = 0;  // of a declaration
    // An offset into text that includes the keyword's own blank: for "PRINT X", rest is 6 and
    // points at "X".
    std::size_t rest = 0;   // where the text after the keyword starts
    std::string text;       // the line up to its CR, its leading blanks and tabs skipped
};

ReportInterpreter::ReportInterpreter(ReportRunContext& context, const ScriptLines& lines,
                                     const ScriptLabels& labels, ReportDocumentWriter& document,
                                     ReportRunDialog* dialog)
    : context_(&context), lines_(&lines), labels_(&labels), document_(&document), dialog_(dialog)
{
}

ReportInterpreter::~ReportInterpreter() = default;

int ReportInterpreter::Fail(std::int32_t error)
{
    context_->state.errorNumber = error;
    return 0;
}

const char* ReportInterpreter::LineStart(std::int32_t index) const
{
    const char* line = lines_->Line(index);
    return line != nullptr ? SkipBlanks(line) : nullptr;
}

bool ReportInterpreter::Evaluate(const char* text, std::uint32_t position, ReportValue& value, std::int32_t wanted)
{
    ExpressionReader reader(*context_);
    reader.SetText(text, position);
    value.Reset(wanted);
    return reader.Evaluate(value) != 0;
}

namespace {

void ReadDispatch(const char* line, ReportInterpreter::LineDispatch& dispatch);

} // namespace

// Classifies on every call and caches nothing, so it serves text that has no script index.
void ReportInterpreter::RunLine(const char* line)
{
    LineDispatch dispatch;
    ReadDispatch(line, dispatch);
    Run(dispatch);
}

void ReportInterpreter::RunScriptLine(std::int32_t index)
{
    const char* line = lines_->Line(index);
    if (line == nullptr)
        return;
    // The script stays unchanged while the run lives: each line is cut and classified once.
    if (dispatch_.size() != static_cast<std::size_t>(lines_->Count()))
        dispatch_.assign(static_cast<std::size_t>(lines_->Count()), LineDispatch {});
    LineDispatch& dispatch = dispatch_[static_cast<std::size_t>(index)];
    if (dispatch.kind == LineDispatch::Kind::Unread)
        ReadDispatch(line, dispatch);
    Run(dispatch);
}

namespace {

// Example: "  GOTO DONE\r..." is copied as "GOTO DONE". It matches {"GOTO ", Goto}, so kind is
// Keyword and rest is 5, which points at "DONE".
void ReadDispatch(const char* line, ReportInterpreter::LineDispatch& dispatch)
{
    using Kind = ReportInterpreter::LineDispatch::Kind;
    // Statements read their own line only: the copy ends at the CR.
    line = SkipBlanks(line);
    std::size_t length = 0;
    while (line[length] != '\0' && line[length] != '\r')
        ++length;
    dispatch.text.assign(line, length);
    const char* text = dispatch.text.c_str();
    char first = text[0];
    if (first == '\0' || first == '\'' || first == ':') {
        dispatch.kind = Kind::Nothing;
        return;
    }
    for (const auto& entry : Keywords) {
        // Comparing the first letter first skips StartsWith for entries that cannot match.
        if (entry.keyword[0] != first || !StartsWith(text, entry.keyword))
            continue;
        dispatch.kind = Kind::Keyword;
        dispatch.statement = entry.statement;
        dispatch.rest = std::strlen(entry.keyword);
        return;
    }
    std::size_t keywordLength = 0;
    // Declarations are tried only after every statement keyword. A nonzero type means a match, and
    // keywordLength says where the declared text starts.
    if (std::int32_t type = DeclarationKeyword(text, keywordLength); type != 0) {
        dispatch.kind = Kind::Declaration;
        dispatch.type = type;
        dispatch.rest = keywordLength;
        return;
    }
    // Anything unclaimed goes to ExecuteStatement with the whole line, not with an offset.
    dispatch.kind = Kind::Assignment;
}

} // namespace

void ReportInterpreter::Run(const LineDispatch& dispatch)
{
    const char* text = dispatch.text.c_str();
    const char* rest = text + dispatch.rest;
    switch (dispatch.kind) {
    case LineDispatch::Kind::Unread:
    case LineDispatch::Kind::Nothing:
        return;
    case LineDispatch::Kind::Declaration:
        DeclareVariable(*context_, rest, dispatch.type);
        return;
    case LineDispatch::Kind::Assignment:
        // An assignment receives the full line, since it has no keyword to skip.
        ExecuteStatement(text);
        return;
    case LineDispatch::Kind::Keyword:
        break;
    }
    switch (dispatch.statement) {
    case Statement::AddIndex:
        return AddIndex(rest);
    case Statement::Circle:
        return Circle(rest);
    case Statement::Draw:
        return Draw(rest);
    case Statement::EndIf:
        // Running into ENDIF leaves branchTaken set, as after any finished IF block.
        context_->branchTaken = true;
        return;
    case Statement::ElseIf:
        // Reaching ELSEIF while running means an earlier branch was taken, so the rest of the
        // block is skipped. Otherwise, after If jumped here, it tests its own condition. rest
        // starts right after "ELSEIF", and If skips the blanks.
        if (context_->branchTaken)
            return SkipToEndIf();
        return If(rest);
    case Statement::Else:
        // An ELSE reached while running follows a branch that ran. If never runs the ELSE line
        // itself, because it sets the current line to it and the step adds 1.
        return SkipToEndIf();
    case Statement::End:
        ended_ = true;
        return;
    case Statement::For:
        return For(rest);
    case Statement::Goto:
        Goto(rest);
        return;
    case Statement::Gosub:
        return Gosub(rest);
    case Statement::If:
        return If(rest - 1); // from the blank after IF
    case Statement::Move:
        return Move(rest);
    case Statement::Message:
        return Message(rest);
    case Statement::MsgBox:
        return MsgBox(rest);
    case Statement::Next:
        return Next();
    case Statement::NewLine:
        return NewLine();
    case Statement::NewPar:
        return NewParagraph();
    case Statement::NewPage:
        return NewPage();
    case Statement::Print:
        return Print(rest);
    case Statement::Repeat:
        return Repeat();
    case Statement::Return:
        return Return();
    case Statement::Rectangle:
        return Rectangle(rest);
    case Statement::Until:
        return Until(rest);
    case Statement::While:
        return While(rest);
    case Statement::Wend:
        return Wend();
    }
}

// Control flow

bool ReportInterpreter::ScanToClosing(const char* opener, const char* closer)
{
    // Nesting example with opener WHILE and closer WEND: lines WHILE, WEND, WEND move the count
    // 1→2→1→0, stopping on the outer WEND. ELSE and ELSEIF lines never count for IF/ENDIF.
    int count = 1;
    for (std::int32_t i = context_->state.currentLine + 1;; ++i) {
        const char* line = LineStart(i);
        if (line == nullptr)
            return false;
        if (StartsWith(line, opener))
            ++count;
        else if (StartsWith(line, closer))
            --count;
        if (count == 0) {
            // The current line lands on the closer; the step's +1 resumes after it.
            context_->state.currentLine = i;
            return true;
        }
    }
}

// The label line becomes current and the step continues after it. The answer 1 tells Gosub the
// jump happened.
int ReportInterpreter::Goto(const char* text)
{
    char name[ScriptLabels::NameSize];
    ReadLabelName(SkipBlanks(text), name);
    std::int32_t line = labels_->Find(name);
    if (line < 0)
        return Fail(ReportErrorNoLabel);
    context_->state.currentLine = line;
    return 1;
}

void ReportInterpreter::Gosub(const char* text)
{
    // Depth is checked before jumping, so a full stack leaves the current line untouched.
    if (context_->depth >= ReportRunContext::ControlDepth) {
        Fail(ReportErrorStackFull);
        return;
    }
    // Saved before Goto moves the current line. It is pushed only after a successful jump, so
    // Return lands on the GOSUB line and the step continues after it.
    std::int32_t line = context_->state.currentLine;
    if (Goto(text))
        context_->Push(line, ControlGosub);
}

void ReportInterpreter::Return()
{
    if (context_->depth == 0) {
        Fail(ReportErrorStackEmpty);
        return;
    }
    // The innermost entry must be a subroutine's; an open loop entry above it is an error.
    switch (context_->Innermost().kind) {
    case ControlRepeat:
        Fail(ReportErrorReturnInRepeat);
        return;
    case ControlWhile:
        Fail(ReportErrorReturnInWhile);
        return;
    case ControlFor:
        Fail(ReportErrorReturnInFor);
        return;
    default:
        break;
    }
    // Read before Pop, which removes the entry Innermost refers to.
    std::int32_t line = context_->Innermost().line;
    context_->Pop();
    context_->state.currentLine = line;
}

void ReportInterpreter::Repeat()
{
    // Pushes the REPEAT line itself: UNTIL's jump back plus the step's +1 resumes after REPEAT, so
    // REPEAT does not run again and push twice.
    if (!context_->Push(context_->state.currentLine, ControlRepeat))
        Fail(ReportErrorStackFull);
}

void ReportInterpreter::Until(const char* text)
{
    if (context_->depth == 0 || context_->Innermost().kind != ControlRepeat) {
        Fail(ReportErrorUntilWithoutRepeat);
        return;
    }
    ReportValue condition;
    // A failed evaluation keeps the REPEAT entry.
    if (!Evaluate(text, 0, condition, ReportBoolean))
        return;
    if (condition.Boolean() != 0)
        context_->Pop();
    else
        context_->state.currentLine = context_->Innermost().line;
}

void ReportInterpreter::While(const char* text)
{
    // Also checked on later passes, which push nothing.
    if (context_->depth >= ReportRunContext::ControlDepth) {
        Fail(ReportErrorStackFull);
        return;
    }
    ReportValue condition;
    if (!Evaluate(text, 0, condition, ReportBoolean))
        return;
    std::int32_t line = context_->state.currentLine;
    // A later pass finds its own WHILE entry on top.
    bool open = context_->InnermostIs(ControlWhile, line - 1);
    if (condition.Boolean() != 0) {
        if (!open)
            context_->Push(line - 1, ControlWhile);
        return;
    }
    // A false condition skips to the matching WEND and continues after it; nested WHILE blocks are
    // counted.
    if (!ScanToClosing("WHILE ", "WEND")) {
        context_->state.currentLine = line;
        Fail(ReportErrorReturnInWhile);
    }
    // Only a later pass has pushed an entry; a first pass with a false condition never pushed one.
    if (open)
        context_->Pop();
}

// Jumps to the line before WHILE, so the next step reruns WHILE and tests again.
void ReportInterpreter::Wend()
{
    if (context_->depth == 0 || context_->Innermost().kind != ControlWhile) {
        Fail(ReportErrorWendWithoutWhile);
        return;
    }
    context_->state.currentLine = context_->Innermost().line;
}

// Example "I = 1 TO 3": name "I", '=' found after the blanks, 1 read after it. The reader must
// then stand at "TO ", and 3 is read after it.
void ReportInterpreter::For(const char* text)
{
    if (context_->depth >= ReportRunContext::ControlDepth) {
        Fail(ReportErrorStackFull);
        return;
    }
    std::size_t nameLength = 0;
    while (text[nameLength] != '\0' && text[nameLength] != ' ' && text[nameLength] != '=')
        ++nameLength;
    if (nameLength > MaxNameLength) {
        Fail(ReportErrorSyntax);
        return;
    }
    std::string name(text, nameLength);
    const char* equals = SkipBlanks(text + nameLength);
    if (*equals != '=') {
        Fail(ReportErrorSyntax);
        return;
    }
    ExpressionReader reader(*context_);
    reader.SetText(text, static_cast<std::uint32_t>(equals + 1 - text));
    ReportValue first;
    first.Init(ReportInteger);
    // Both bounds are evaluated on every pass; first is used only on the pass that pushes.
    if (!reader.Evaluate(first) || std::strncmp(reader.Text() + reader.Position(), "TO ", 3) != 0) {
        Fail(ReportErrorSyntax);
        return;
    }
    reader.SetPosition(reader.Position() + 3);
    ReportValue last;
    last.Init(ReportInteger);
    if (!reader.Evaluate(last)) {
        Fail(ReportErrorSyntax);
        return;
    }
    // The variable must already exist and be an INTEGER.
    ReportValue* variable = context_->variables.Get(name.c_str());
    if (variable == nullptr) {
        Fail(ReportErrorNoForVariable);
        return;
    }
    if (variable->Type() != ReportInteger) {
        Fail(ReportErrorForNotInteger);
        return;
    }
    std::int32_t line = context_->state.currentLine;
    // A pass after the one for the largest INTEGER is none: the variable would wrap to the smallest and the
    // loop never end.
    bool over = false;
    // A later pass increments through unsigned arithmetic, which wraps without signed overflow. At
    // 2147483647, over is set and the value wraps to -2147483648, but the loop ends.
    if (context_->InnermostIs(ControlFor, line - 1)) {
        over = variable->Integer() == std::numeric_limits<std::int32_t>::max();
        variable->SetInteger(static_cast<std::int32_t>(static_cast<std::uint32_t>(variable->Integer()) + 1u));
    } else {
        // First pass: the entry holds the line before FOR, so NEXT's jump plus the step's +1
        // reruns FOR. FOR I=1 TO 3 runs its body with I = 1, 2 and 3; at I = 4 it skips past NEXT.
        context_->Push(line - 1, ControlFor);
        variable->SetInteger(first.Integer());
    }
    // When first exceeds last, the body never runs: the entry just pushed is popped below.
    if (!over && variable->Integer() <= last.Integer())
        return;
    if (!ScanToClosing("FOR ", "NEXT")) {
        context_->state.currentLine = line;
        Fail(ReportErrorReturnInFor);
    }
    if (context_->InnermostIs(ControlFor, line - 1))
        context_->Pop();
}

// Jumps to the line before FOR, so the next step reruns FOR, which increments and tests.
void ReportInterpreter::Next()
{
    if (context_->depth == 0 || context_->Innermost().kind != ControlFor) {
        Fail(ReportErrorNextWithoutFor);
        return;
    }
    context_->state.currentLine = context_->Innermost().line;
}

void ReportInterpreter::If(const char* text)
{
    const char* open = SkipBlanks(text);
    if (*open != '(') {
        Fail(ReportErrorNoParenthesis);
        return;
    }
    ExpressionReader reader(*context_);
    // The condition is read from after the '('; rest then starts where the reader stopped.
    reader.SetText(text, static_cast<std::uint32_t>(open + 1 - text));
    ReportValue condition;
    condition.Init(ReportBoolean);
    if (!reader.Evaluate(condition))
        return;
    const char* rest = text + reader.Position();
    // A true condition sets branchTaken, so a later ELSEIF or ELSE skips to ENDIF. With GOTO the
    // jump happens here; with THEN the next line runs the block.
    if (condition.Boolean() != 0) {
        context_->branchTaken = true;
        rest = SkipBlanks(rest);
        if (StartsWith(rest, "GOTO "))
            Goto(rest + 5);
        else if (!StartsWith(rest, "THEN"))
            Fail(ReportErrorNoThen);
        return;
    }
    // A false single-line GOTO form has no block to skip: the next line simply runs.
    if (!LineContains(rest, "THEN")) {
        if (!LineContains(rest, "GOTO"))
            Fail(ReportErrorNoThen);
        return;
    }
    // Cleared so an ELSEIF jumped to below tests its condition instead of skipping.
    context_->branchTaken = false;
    int count = 1;
    for (std::int32_t i = context_->state.currentLine + 1;; ++i) {
        const char* line = LineStart(i);
        if (line == nullptr) {
            Fail(ReportErrorNoEndIf);
            return;
        }
        if (StartsWith(line, "IF "))
            ++count;
        else if (StartsWith(line, "ENDIF"))
            --count;
        if (count == 0) {
            context_->branchTaken = true;
            context_->state.currentLine = i;
            return;
        }
        if (count == 1 && StartsWith(line, "ELSE")) {
            // An ELSEIF runs next and tests its own condition; after an ELSE its branch runs.
            context_->state.currentLine = StartsWith(line, "ELSEIF") ? i - 1 : i;
            return;
        }
    }
}

void ReportInterpreter::SkipToEndIf()
{
    // Nested IF blocks are skipped by the count. branchTaken is set even when no ENDIF is found.
    if (!ScanToClosing("IF ", "ENDIF"))
        Fail(ReportErrorNoEndIf);
    context_->branchTaken = true;
}

// MESSAGE, MSGBOX

void ReportInterpreter::Message(const char* text)
{
    ReportValue value;
    if (!Evaluate(text, 0, value, ReportString))
        return;
    // Without a dialog the text is still evaluated, which can still fail.
    if (dialog_ != nullptr)
        dialog_->ShowStatus(value.TextOrEmpty());
}

void ReportInterpreter::MsgBox(const char* text)
{
    ExpressionReader reader(*context_);
    reader.SetText(text, 0);
    ReportValue flags;
    flags.Init(ReportInteger);
    // The form is "flags, message": the comma must stand right where the flags expression stopped.
    if (!reader.Evaluate(flags) || reader.Current() != ',') {
        Fail(ReportErrorSyntax);
        return;
    }
    reader.SetPosition(reader.Position() + 1);
    ReportValue message;
    message.Init(ReportString);
    if (!reader.Evaluate(message)) {
        Fail(ReportErrorSyntax);
        return;
    }
    if (dialog_ != nullptr)
        dialog_->ShowMessage(static_cast<std::uint32_t>(flags.Integer()), message.TextOrEmpty());
}
