// The assignment statement: a value to a variable or an array element, a member of an object, a method.

#include <cstring>
#include <string>

#include "core/calendar_date.h"
#include "records/media_record.h"
#include "records/timeline.h"
#include "report/language/collections.h"
#include "report/language/expression_reader.h"
#include "report/language/report_objects.h"
#include "report/language/report_run_context.h"
#include "report/output/report_document_writer.h"
#include "report/run/report_interpreter.h"

namespace {

// Longest name a statement may begin with; a longer run of characters before a space, "=", "." or
// "[" is a syntax error rather than being cut short.
constexpr std::size_t MaxNameLength = 32;

// Stores an INTEGER in a field of the width the object keeps, dropping the high bits as the field does.
template <class Field> void Store(Field& field, std::int32_t value)
{
    // Going through uint32_t keeps the two's-complement bits, and converting to a narrower
    // unsigned Field keeps only its low bits: for an 8-bit unsigned field, 300 becomes 44 and -1
    // becomes 255.
    field = static_cast<Field>(static_cast<std::uint32_t>(value));
}

} // namespace

// The member part of a statement: the member's name matched as a prefix, its arguments and the right-hand
// side, each evaluated into a value of the type the member wants.
struct ReportInterpreter::MemberCall {
    // Errors found while matching a name or reading an argument are written to
    // context.state.errorNumber.
    ReportRunContext& context;
    // The whole statement; member, rhs and next are offsets into it.
    const char* line;
    std::uint32_t member;   // where the member's name starts
    std::uint32_t rhs;      // where the right-hand side starts (the end of the line when there is none)
    // Is sets it just after the matched name, and Argument moves it past each comma, so arguments
    // must be read from left to right.
    std::uint32_t next = 0; // where the next argument starts
    // One reader serves every argument and the right-hand side; SetText points it at a new start
    // before each evaluation.
    ExpressionReader reader;

    MemberCall(ReportRunContext& context, const char* line, std::uint32_t member, std::uint32_t rhs)
        : context(context), line(line), member(member), rhs(rhs), reader(context)
    {
    }

    // Whether the member's name starts with `name`; the first argument then follows it.
    bool Is(const char* name)
    {
        // Only the first strlen(name) characters are compared, so "BORDER" also matches
        // "BORDERCOLOR" and the order of tests matters. A failed match leaves next unchanged.
        std::size_t n = std::strlen(name);
        if (std::strncmp(line + member, name, n) != 0)
            return false;
        next = member + static_cast<std::uint32_t>(n);
        return true;
    }
    // The next argument; after it a comma must stand when `more` follow (error 1 otherwise).
    bool Argument(ReportValue& value, std::int32_t type, bool more = false)
    {
        reader.SetText(line, next);
        // Every argument starts as a fresh value of the type the member asks for, whatever the
        // value held before.
        value.Reset(type);
        if (!reader.Evaluate(value))
            return false;
        if (more) {
            if (reader.Current() != ',') {
                context.state.errorNumber = ReportErrorSyntax;
                return false;
            }
            // The +1 steps over the comma. Worked through 'T.VALUE(1,2) = "x"': Is("VALUE(") sets
            // next to 8, on the "1"; the reader stops on the comma at 9, so next becomes 10, on
            // the "2".
            next = reader.Position() + 1;
        }
        return true;
    }
    bool Integer(std::int32_t& result, bool more = false)
    {
        ReportValue value;
        if (!Argument(value, ReportInteger, more))
            return false;
        result = value.Integer();
        return true;
    }
    // The right-hand side.
    bool Value(ReportValue& value, std::int32_t type)
    {
        // Reads from rhs whatever next holds, so the right-hand side can be read before or after
        // the arguments.
        reader.SetText(line, rhs);
        value.Reset(type);
        return reader.Evaluate(value) != 0;
    }
    bool IntegerValue(std::int32_t& result)
    {
        ReportValue value;
        if (!Value(value, ReportInteger))
            return false;
        result = value.Integer();
        return true;
    }
    // A column and a row, then the right-hand side as an INTEGER.
    bool CellInteger(std::uint16_t& column, std::uint16_t& row, std::int32_t& result)
    {
        // For "T.FONTSIZE(3,2) = 12" this gives column 3, row 2 and result 12. The uint16_t casts
        // keep only the low 16 bits, so a column of 65537 becomes 1.
        std::int32_t c = 0, r = 0;
        if (!Integer(c, true) || !Integer(r) || !IntegerValue(result))
            return false;
        column = static_cast<std::uint16_t>(c);
        row = static_cast<std::uint16_t>(r);
        return true;
    }
    // Records the error and returns 0; every call in this file ignores the return value.
    int Fail(std::int32_t error)
    {
        context.state.errorNumber = error;
        return 0;
    }
};

// Splits a statement into a name, an optional "[index]", an optional ".member" and the right-hand
// side after the first "=" outside parentheses. A plain variable is assigned directly, a member
// goes to AssignMember, and an indexed name writes an array element. For "A[2] = B + 1", name is
// "A", index is 2 and rhs points at "B".
void ReportInterpreter::ExecuteStatement(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    // The name ends at the first space, "=", "." or "[", or at the end of the text.
    std::size_t nameLength = 0;
    while (text[nameLength] != '\0' && std::strchr(" =.[", text[nameLength]) == nullptr)
        ++nameLength;
    if (nameLength > MaxNameLength) {
        Fail(ReportErrorSyntax);
        return;
    }
    // Copied so that the lookups below get a NUL-terminated name.
    std::string name(text, nameLength);

    std::int32_t index = 0;
    if (text[nameLength] == '[') {
        ReportValue value;
        // The index expression is read as an INTEGER starting just after the "["; on failure the
        // statement ends with no further error set here.
        if (!Evaluate(text, static_cast<std::uint32_t>(nameLength + 1), value, ReportInteger))
            return;
        index = value.Integer();
    }

    // The right-hand side: after the first "=" outside parentheses, from the end of the name.
    std::size_t rhs = nameLength;
    // depth counts parentheses, so an "=" inside a call's arguments is not taken as the assignment
    // sign. For 'T.VALUE(1,2) = "x"', the "=" is found at offset 13 and rhs ends at 15, on the
    // quote.
    int depth = 0;
    while (text[rhs] != '\0' && !(text[rhs] == '=' && depth == 0)) {
        if (text[rhs] == '(')
            ++depth;
        else if (text[rhs] == ')')
            --depth;
        ++rhs;
    }
    // With no "=", rhs stays on the terminating NUL, so a member like PRINT that reads no
    // right-hand side needs none.
    if (text[rhs] == '=') {
        ++rhs;
        while (text[rhs] == ' ')
            ++rhs;
    }

    // index stays 0 when no "[" follows, and that selects the variable path; an index that
    // evaluates to 0 takes the same path.
    if (index == 0) {
        ReportValue* variable = context_->variables.Get(name.c_str());
        if (variable == nullptr) {
            Fail(ReportErrorNoVariable);
            return;
        }
        // With no "." the whole variable is the target: the reader evaluates the right-hand side
        // straight into it, without the Reset that MemberCall does, and the result of Evaluate is
        // not checked.
        if (text[nameLength] != '.') {
            ExpressionReader reader(*context_);
            reader.SetText(text, static_cast<std::uint32_t>(rhs));
            reader.Evaluate(*variable);
            return;
        }
        // nameLength + 1 skips the "." so that the member name starts at the offset passed on.
        AssignMember(*variable, text, static_cast<std::uint32_t>(nameLength + 1), static_cast<std::uint32_t>(rhs));
        return;
    }

    ArrayElements* array = context_->arrays.Get(name.c_str());
    if (array == nullptr) {
        Fail(ReportErrorNoVariable);
        return;
    }
    ReportValue element;
    // Get fills element before evaluation. An index that Get refuses is a range error, and the
    // right-hand side is then never evaluated.
    if (!array->Get(index, element)) {
        Fail(ReportErrorRange);
        return;
    }
    ExpressionReader reader(*context_);
    reader.SetText(text, static_cast<std::uint32_t>(rhs));
    // Set is skipped when evaluation fails, so the array is not written then.
    if (reader.Evaluate(element))
        array->Set(index, element);
}

// Chooses a handler by the object's type. Each handler matches the member name by prefix and sets
// a syntax error when no name matches. Any type not listed is a syntax error at once. For
// "P.BORDER = 2", member points at "BORDER" and rhs at "2".
void ReportInterpreter::AssignMember(ReportValue& object, const char* line, std::uint32_t member, std::uint32_t rhs)
{
    MemberCall call(*context_, line, member, rhs);
    switch (object.Type()) {
    case ReportPictureType:
        return AssignPicture(object, call);
    case ReportTextBoxType:
    case ReportSectorType:
        return AssignFramedText(object, call);
    case ReportTableType:
        return AssignTable(object, call);
    case ReportStackType:
    case ReportSortListType:
    case ReportMapType:
    case ReportMapStringType:
        return AssignCollection(object, call);
    case ReportCalendar:
        return AssignCalendar(object, call);
    case ReportChart:
        return AssignChart(object, call);
    case ReportParagraphType:
        return AssignParagraph(object, call);
    case ReportTimeline:
        return AssignTimeline(call);
    case ReportSystemType:
        return AssignSystem(call);
    case ReportSettingsType:
        return AssignSettings(call);
    default:
        Fail(ReportErrorSyntax);
        return;
    }
}

// Properties take the right-hand side, SET( takes a media object as its argument, and PRINT takes
// nothing. When the value holds no picture, expressions are still evaluated but nothing is stored.
void ReportInterpreter::AssignPicture(ReportValue& object, MemberCall& call)
{
    ReportPicture* picture = object.Picture();
    std::int32_t number = 0;
    // While context_->graphics is set, the && skips the ALIGN test entirely. No later name begins
    // "ALIGN", so the statement ends in the syntax error at the bottom.
    if (!context_->graphics && call.Is("ALIGN")) {
        if (call.IntegerValue(number) && picture != nullptr)
            Store(picture->align, number);
    } else if (call.Is("BORDERCOLOR")) {
        if (call.IntegerValue(number) && picture != nullptr)
            Store(picture->borderColour, number);
    } else if (call.Is("BORDER")) {
        if (call.IntegerValue(number) && picture != nullptr)
            Store(picture->border, number);
    } else if (call.Is("SET(")) {
        ReportValue media;
        if (!call.Argument(media, ReportObject))
            return;
        // A value that holds no media record leaves the picture unchanged, without an error.
        const MediaRecord* record = media.GetMediaObject();
        if (record != nullptr && picture != nullptr)
            picture->SetFromMedia(*record);
    } else if (call.Is("MAXWIDTH")) {
        if (call.IntegerValue(number) && picture != nullptr)
            Store(picture->maxWidth, number);
    } else if (call.Is("MAXHEIGHT")) {
        if (call.IntegerValue(number) && picture != nullptr)
            Store(picture->maxHeight, number);
    } else if (call.Is("RESIZE")) {
        if (call.IntegerValue(number) && picture != nullptr)
            Store(picture->resize, number);
    } else if (call.Is("TEXT")) {
        ReportValue text;
        if (call.Value(text, ReportString) && picture != nullptr)
            picture->SetCaption(text.Text());
    } else if (call.Is("PRINT")) {
        PrintPicture(object);
    } else {
        Fail(ReportErrorSyntax);
    }
}

namespace {

// A property that takes an INTEGER; the setter does nothing when the value holds no object.
struct IntegerMember {
    const char* name;
    // Each entry is a captureless lambda converted to a function pointer; the lambda checks the
    // typed accessor for null itself.
    void (*set)(ReportValue& object, std::int32_t number);
};

// Text boxes and sectors share ReportFramedText. The text box is tried first, and the result is
// null when the value holds neither.
ReportFramedText* Framed(ReportValue& object)
{
    if (ReportTextBox* box = object.TextBox())
        return box;
    return object.Sector();
}

// The INTEGER properties of text boxes, of sectors and of both, in the order in which they are matched.
const IntegerMember TextBoxMembers[] = {
    {"WIDTH", [](ReportValue& v, std::int32_t n) { if (auto* o = v.TextBox()) Store(o->width, n); }},
    {"HEIGHT", [](ReportValue& v, std::int32_t n) { if (auto* o = v.TextBox()) Store(o->height, n); }},
    {"ANGLE", [](ReportValue& v, std::int32_t n) { if (auto* o = v.TextBox()) Store(o->angle, n); }},
};

const IntegerMember SectorMembers[] = {
    {"POSITIONANGLE", [](ReportValue& v, std::int32_t n) { if (auto* o = v.Sector()) Store(o->positionAngle, n); }},
    {"WIDTHANGLE", [](ReportValue& v, std::int32_t n) { if (auto* o = v.Sector()) Store(o->widthAngle, n); }},
    {"INNERRADIUS", [](ReportValue& v, std::int32_t n) { if (auto* o = v.Sector()) Store(o->innerRadius, n); }},
    {"OUTERRADIUS", [](ReportValue& v, std::int32_t n) { if (auto* o = v.Sector()) Store(o->outerRadius, n); }},
};

// BORDERCOLOR must stay ahead of BORDER here. Because Is matches prefixes, "X.BORDERCOLOR = 5"
// would otherwise match BORDER and store 5 in border.
const IntegerMember FramedMembers[] = {
    {"BORDERCOLOR", [](ReportValue& v, std::int32_t n) { if (auto* o = Framed(v)) Store(o->borderColour, n); }},
    {"BORDER", [](ReportValue& v, std::int32_t n) { if (auto* o = Framed(v)) Store(o->border, n); }},
    {"FONTSIZE", [](ReportValue& v, std::int32_t n) { if (auto* o = Framed(v)) Store(o->fontSize, n); }},
    {"STYLE", [](ReportValue& v, std::int32_t n) { if (auto* o = Framed(v)) Store(o->style, n); }},
    {"ALIGN", [](ReportValue& v, std::int32_t n) { if (auto* o = Framed(v)) Store(o->align, n); }},
    {"TEXTCOLOR", [](ReportValue& v, std::int32_t n) { if (auto* o = Framed(v)) Store(o->textColour, n); }},
    {"BACKGROUNDCOLOR", [](ReportValue& v, std::int32_t n) { if (auto* o = Framed(v)) o->backgroundColour = n; }},
    {"MARGINTOP", [](ReportValue& v, std::int32_t n) { if (auto* o = Framed(v)) o->marginTop = n; }},
    {"MARGINBOTTOM", [](ReportValue& v, std::int32_t n) { if (auto* o = Framed(v)) o->marginBottom = n; }},
    {"MARGINLEFT", [](ReportValue& v, std::int32_t n) { if (auto* o = Framed(v)) o->marginLeft = n; }},
    {"MARGINRIGHT", [](ReportValue& v, std::int32_t n) { if (auto* o = Framed(v)) o->marginRight = n; }},
};

const IntegerMember TableMembers[] = {
    {"ALIGN", [](ReportValue& v, std::int32_t n) { if (auto* o = v.Table()) Store(o->align, n); }},
    {"BORDER", [](ReportValue& v, std::int32_t n) { if (auto* o = v.Table()) Store(o->border, n); }},
    {"MARGINTOP", [](ReportValue& v, std::int32_t n) { if (auto* o = v.Table()) o->marginTop = n; }},
    {"MARGINBOTTOM", [](ReportValue& v, std::int32_t n) { if (auto* o = v.Table()) o->marginBottom = n; }},
    {"MARGINLEFT", [](ReportValue& v, std::int32_t n) { if (auto* o = v.Table()) o->marginLeft = n; }},
    {"MARGINRIGHT", [](ReportValue& v, std::int32_t n) { if (auto* o = v.Table()) o->marginRight = n; }},
};

// Unlike Store, the masks here keep the low bits whatever the field's type: a BORDER of 0x1234
// stores 0x34, and a WIDTH of 70000 stores 4464.
const IntegerMember ChartMembers[] = {
    {"COLOR", [](ReportValue& v, std::int32_t n) { if (auto* o = v.ChartObject()) Store(o->colour, n); }},
    {"BORDERCOLOR", [](ReportValue& v, std::int32_t n) { if (auto* o = v.ChartObject()) Store(o->borderColour, n); }},
    {"BORDER", [](ReportValue& v, std::int32_t n) { if (auto* o = v.ChartObject()) o->border = n & 0xFF; }},
    {"WIDTH", [](ReportValue& v, std::int32_t n) { if (auto* o = v.ChartObject()) o->width = n & 0xFFFF; }},
    {"HEIGHT", [](ReportValue& v, std::int32_t n) { if (auto* o = v.ChartObject()) o->height = n & 0xFFFF; }},
    {"FONTSIZE", [](ReportValue& v, std::int32_t n) { if (auto* o = v.ChartObject()) o->fontSize = n; }},
    {"TYPE", [](ReportValue& v, std::int32_t n) { if (auto* o = v.ChartObject()) o->type = n; }},
    {"MARGINTOP", [](ReportValue& v, std::int32_t n) { if (auto* o = v.ChartObject()) o->marginTop = n; }},
    {"MARGINBOTTOM", [](ReportValue& v, std::int32_t n) { if (auto* o = v.ChartObject()) o->marginBottom = n; }},
    {"MARGINLEFT", [](ReportValue& v, std::int32_t n) { if (auto* o = v.ChartObject()) o->marginLeft = n; }},
    {"MARGINRIGHT", [](ReportValue& v, std::int32_t n) { if (auto* o = v.ChartObject()) o->marginRight = n; }},
};

const IntegerMember ParagraphMembers[] = {
    {"ALIGN", [](ReportValue& v, std::int32_t n) { if (auto* o = v.Paragraph()) Store(o->align, n); }},
    {"STYLE", [](ReportValue& v, std::int32_t n) { if (auto* o = v.Paragraph()) Store(o->style, n); }},
    {"FONT", [](ReportValue& v, std::int32_t n) { if (auto* o = v.Paragraph()) Store(o->font, n); }},
    {"COLOR", [](ReportValue& v, std::int32_t n) { if (auto* o = v.Paragraph()) o->colour = n; }},
};

// Matches the member against a table of INTEGER properties and assigns the right-hand side to the first
// that matches; false when none does.
template <class Call, std::size_t N>
bool AssignInteger(const IntegerMember (&members)[N], ReportValue& object, Call& call)
{
    // Returns true as soon as a name matches, even when the right-hand side fails to evaluate, so
    // the caller does not add a syntax error on top of that failure.
    for (const IntegerMember& member : members) {
        if (!call.Is(member.name))
            continue;
        std::int32_t number = 0;
        if (call.IntegerValue(number))
            member.set(object, number);
        return true;
    }
    return false;
}

} // namespace

void ReportInterpreter::AssignFramedText(ReportValue& object, MemberCall& call)
{
    // Only text boxes and sectors are sent here, so false means a sector.
    bool textBox = object.Type() == ReportTextBoxType;
    if (call.Is("VALUE")) {
        ReportValue text;
        if (call.Value(text, ReportString))
            if (ReportFramedText* framed = Framed(object))
                framed->SetText(text.Text());
    } else if (call.Is("PRINT")) {
        if (textBox)
            PrintTextBox(object);
        else
            PrintSector(object);
    } else {
        // No name of one table begins another's, so the type's own members can go first.
        bool matched = textBox ? AssignInteger(TextBoxMembers, object, call) : AssignInteger(SectorMembers, object, call);
        if (!matched && !AssignInteger(FramedMembers, object, call))
            Fail(ReportErrorSyntax);
    }
}

void ReportInterpreter::AssignTable(ReportValue& object, MemberCall& call)
{
    ReportTable* table = object.Table();
    std::uint16_t column = 0, row = 0;
    std::int32_t number = 0;
    // The column is the one argument and the width is the right-hand side: "T.WIDTH(2) = 40" sets
    // column 2 to 40, both cut to 16 bits.
    if (call.Is("WIDTH(")) {
        std::int32_t c = 0;
        if (call.Integer(c) && call.IntegerValue(number) && table != nullptr)
            table->SetColumnWidth(static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(number));
    } else if (call.Is("VALUE(")) {
        std::int32_t c = 0, r = 0;
        ReportValue text;
        if (call.Integer(c, true) && call.Integer(r) && call.Value(text, ReportString) && table != nullptr)
            table->SetCellText(static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(r), text.Text());
    } else if (call.Is("FONTSIZE(")) {
        // The uint8_t cast keeps only the low 8 bits of the right-hand side; the background colour
        // at 519 keeps the full 32 bits.
        if (call.CellInteger(column, row, number) && table != nullptr)
            table->SetCellFontSize(column, row, static_cast<std::uint8_t>(number));
    } else if (call.Is("STYLE(")) {
        if (call.CellInteger(column, row, number) && table != nullptr)
            table->SetCellStyle(column, row, static_cast<std::uint8_t>(number));
    } else if (call.Is("CELLALIGN(")) {
        if (call.CellInteger(column, row, number) && table != nullptr)
            table->SetCellAlign(column, row, static_cast<std::uint8_t>(number));
    } else if (call.Is("BACKGROUNDCOLOR(")) {
        if (call.CellInteger(column, row, number) && table != nullptr)
            table->SetCellBackground(column, row, number);
    } else if (call.Is("PRINT")) {
        PrintTable(object);
    } else if (!AssignInteger(TableMembers, object, call)) {
        Fail(ReportErrorSyntax);
    }
}

// Each collection type accepts only the methods listed for it. Every other name reaches the break
// and then the syntax error at the end. A value holding no collection still has its arguments
// evaluated but is left unchanged.
void ReportInterpreter::AssignCollection(ReportValue& object, MemberCall& call)
{
    std::int32_t number = 0, key = 0;
    switch (object.Type()) {
    case ReportStackType:
        if (!call.Is("INSERT("))
            break;
        // The number is pushed as its uint32_t bit pattern, so -1 is pushed as 4294967295.
        if (call.Integer(number) && object.Stack() != nullptr)
            object.Stack()->Push(static_cast<std::uint32_t>(number));
        return;
    case ReportSortListType:
        if (call.Is("INSERT(")) {
            ReportValue text;
            if (call.Argument(text, ReportString, true) && call.Integer(number) && object.SortList() != nullptr)
                object.SortList()->Insert(text.TextOrEmpty(), static_cast<std::uint32_t>(number));
            return;
        }
        // DATA( takes an entry number as its argument and the data as the right-hand side.
        if (call.Is("DATA(")) {
            std::int32_t entry = 0;
            if (!call.Integer(entry))
                return;
            ReportSortList* list = object.SortList();
            // Entries count from 1. The range check runs before the right-hand side is read, so
            // "L.DATA(0) = 5" gives a range error and 5 is never evaluated; a missing list is a
            // range error as well.
            if (list == nullptr || entry < 1 || entry > list->Count()) {
                Fail(ReportErrorRange);
                return;
            }
            if (call.IntegerValue(number))
                list->SetData(entry, static_cast<std::uint32_t>(number));
            return;
        }
        break;
    case ReportMapType:
        if (!call.Is("INSERT("))
            break;
        if (call.Integer(key, true) && call.Integer(number) && object.Map() != nullptr)
            object.Map()->Insert(key, static_cast<std::uint32_t>(number));
        return;
    case ReportMapStringType:
        if (!call.Is("INSERT(")) {
            break;
        } else {
            ReportValue text;
            if (call.Integer(key, true) && call.Argument(text, ReportString) && object.MapString() != nullptr)
                object.MapString()->Insert(key, text.TextOrEmpty());
        }
        return;
    default:
        break;
    }
    Fail(ReportErrorSyntax);
}

// Methods read their number from the parentheses, and properties read it from the right-hand side
// after "=". DATE takes a date value instead of an INTEGER.
void ReportInterpreter::AssignCalendar(ReportValue& object, MemberCall& call)
{
    // The INTEGER members: methods take their argument, properties the right-hand side.
    static const struct {
        const char* name;
        bool method;
        void (CalendarDate::*apply)(int);
    } members[] = {
        {"ADDDAYS(", true, &CalendarDate::AddDays},     {"ADDMONTHS(", true, &CalendarDate::AddMonths},
        {"ADDYEARS(", true, &CalendarDate::AddYears},   {"YEAR", false, &CalendarDate::SetYear},
        {"MONTH", false, &CalendarDate::SetMonth},      {"DAY", false, &CalendarDate::SetDay},
        {"CALENDAR", false, &CalendarDate::SetCalendar},
    };
    CalendarDate* date = object.Calendar();
    for (const auto& member : members) {
        if (!call.Is(member.name))
            continue;
        std::int32_t number = 0;
        // "D.ADDDAYS(7)" calls AddDays(7) through the member pointer, and "D.MONTH = 3" calls
        // SetMonth(3).
        bool evaluated = member.method ? call.Integer(number) : call.IntegerValue(number);
        if (evaluated && date != nullptr)
            (date->*member.apply)(number);
        return;
    }
    if (call.Is("DATE")) {
        ReportValue value;
        // A date value that GetDate cannot supply leaves the calendar unchanged, without an error.
        if (call.Value(value, ReportDate) && date != nullptr && value.GetDate() != nullptr)
            date->SetFromDateValue(*value.GetDate());
        return;
    }
    Fail(ReportErrorSyntax);
}

void ReportInterpreter::AssignChart(ReportValue& object, MemberCall& call)
{
    Chart* chart = object.ChartObject();
    // The order of these names must match the order of the fields at the switch assignment below,
    // because both are indexed by i.
    static const char* const switches[] = {"SHOWVALUES", "SHOWLABELS", "SHOWXGRID", "SHOWYGRID"};
    if (call.Is("ADDPOINT(")) {
        ReportValue label, value;
        // The label is read as a string and the value as a REAL, e.g. ADDPOINT("A", 2.5).
        if (call.Argument(label, ReportString, true) && call.Argument(value, ReportReal) && chart != nullptr)
            chart->AddValue(label.TextOrEmpty(), value.Real());
        return;
    }
    // As with pictures, ALIGN is not tried in graphics mode. Neither the switches nor ChartMembers
    // have an ALIGN entry, so it ends in a syntax error.
    if (!context_->graphics && call.Is("ALIGN")) {
        std::int32_t number = 0;
        if (call.IntegerValue(number) && chart != nullptr)
            chart->align = number & 0xFF;
        return;
    }
    if (call.Is("PRINT")) {
        PrintChart(object);
        return;
    }
    // The bound 4 is the number of entries in switches.
    for (int i = 0; i < 4; ++i) {
        if (!call.Is(switches[i]))
            continue;
        ReportValue flag;
        if (call.Value(flag, ReportBoolean) && chart != nullptr) {
            std::int32_t* fields[] = {&chart->showValues, &chart->showLabels, &chart->showXGrid, &chart->showYGrid};
            *fields[i] = flag.Boolean();
        }
        return;
    }
    if (!AssignInteger(ChartMembers, object, call))
        Fail(ReportErrorSyntax);
}

void ReportInterpreter::AssignParagraph(ReportValue& object, MemberCall& call)
{
    ReportParagraph* paragraph = object.Paragraph();
    ReportValue text;
    if (call.Is("TEXT")) {
        if (call.Value(text, ReportString) && paragraph != nullptr)
            paragraph->SetText(text.Text());
    } else if (call.Is("ADDTEXT(")) {
        // Only a failed AppendText sets the too-long error; a failed evaluation leaves its own
        // result.
        if (call.Argument(text, ReportString) && paragraph != nullptr && !paragraph->AppendText(text.TextOrEmpty()))
            Fail(ReportErrorTextTooLong);
    } else if (call.Is("PRINT")) {
        PrintParagraph(object);
    } else if (!AssignInteger(ParagraphMembers, object, call)) {
        Fail(ReportErrorSyntax);
    }
}

// The merge and the limits of a timeline take their value and change nothing; any other member is taken
// without an error.
void ReportInterpreter::AssignTimeline(MemberCall& call)
{
    ReportValue value;
    // MERGE reads an argument that starts right after its name, and the limits read the right-hand
    // side; either value is then dropped.
    if (call.Is("MERGE"))
        call.Argument(value, ReportInteger);
    else if (call.Is("LOWLIMIT") || call.Is("HIGHLIMIT"))
        call.Value(value, ReportDate);
}

void ReportInterpreter::AssignSystem(MemberCall& call)
{
    static const struct {
        const char* name;
        std::uint8_t kind;
    } pens[] = {{"GRAPHICS.PENCOLOR", DrawPenColor}, {"GRAPHICS.PENWIDTH", DrawPenWidth},
                {"GRAPHICS.PENSTYLE", DrawPenStyle}};
    // The member text starts after the statement's first ".", so these names keep their
    // "GRAPHICS." part.
    for (const auto& pen : pens) {
        if (!call.Is(pen.name))
            continue;
        // Checked before the right-hand side is evaluated, so outside graphics mode the expression
        // is never run.
        if (!context_->graphics) {
            Fail(ReportErrorNotInGraphics);
            return;
        }
        std::int32_t number = 0;
        if (!call.IntegerValue(number))
            return;
        DrawingRecord drawing;
        drawing.kind = pen.kind;
        // The same number goes into both fields; kind records which pen setting the drawing record
        // carries.
        drawing.color = static_cast<std::uint32_t>(number);
        drawing.penValue = static_cast<std::uint32_t>(number);
        document_->WriteDrawing(drawing);
        return;
    }
    Fail(ReportErrorSyntax);
}

void ReportInterpreter::AssignSettings(MemberCall& call)
{
    if (!call.Is("SHOWID")) {
        Fail(ReportErrorSyntax);
        return;
    }
    ReportValue flag;
    // Any nonzero Boolean turns showIds on. A failed evaluation leaves showIds as it was.
    if (call.Value(flag, ReportBoolean))
        context_->showIds = flag.Boolean() != 0;
}
