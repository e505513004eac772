/*
 * Holds the variables of a report run and parses declaration statements into them. ArrayElements
 * keeps a zero-filled byte block per array and converts elements to and from ReportValue with
 * memcpy. VariableSlots keeps names, scope levels, eight-byte name prefixes and owned entries in
 * parallel arrays in declaration order, searched newest first. VariableTable and
 * ArrayVariableTable build their entries and append them through it. DeclareVariable reads a
 * comma-separated list after a type keyword and first removes any same-named variable at the
 * current depth from both tables before adding the new one.
 */
#include "report/language/variables.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "report/language/expression_reader.h"
#include "report/language/named_constants.h"
#include "report/language/report_run_context.h"

// Arrays

namespace {

// The bytes of one element of an array type; 0 for a type that makes no arrays.
std::size_t ElementWidth(std::int32_t elementType)
{
    // Widths match the memcpy sizes in Get and Set: int32_t, double and int64_t; BOOLEAN takes one
    // byte.
    switch (elementType) {
    case ReportBoolean:
        return 1;
    case ReportInteger:
        return 4;
    case ReportReal:
    case ReportLong:
        return 8;
    default:
        return 0;
    }
}

} // namespace

std::unique_ptr<ArrayElements> ArrayElements::Create(std::int32_t elementType, std::int32_t size)
{
    const std::size_t width = ElementWidth(elementType);
    // Dividing the largest size_t by the width rejects any size whose byte count would overflow,
    // so the multiplication below cannot wrap.
    if (width == 0 || size < 0 || static_cast<std::size_t>(size) > static_cast<std::size_t>(-1) / width)
        return nullptr;
    // The trailing () zero-fills the block, so every element starts as 0 or false.
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size) * width]());
    if (!bytes)
        return nullptr;
    return std::unique_ptr<ArrayElements>(new (std::nothrow) ArrayElements(elementType, size, std::move(bytes)));
}

std::size_t ArrayElements::Width() const
{
    return ElementWidth(type_);
}

bool ArrayElements::Get(std::int32_t index, ReportValue& out) const
{
    // Indices are 1-based; with size 0 every index fails here.
    if (index < 1 || index > size_)
        return false;
    // Element offset is (index - 1) * width; for an INTEGER array index 3 starts at byte 8.
    const std::uint8_t* element = bytes_.get() + static_cast<std::size_t>(index - 1) * Width();
    out.Reset(type_);
    // Each case copies through memcpy into a typed local, so the element needs no alignment in the
    // byte block.
    switch (type_) {
    case ReportBoolean:
        out.SetBoolean(element[0]);
        break;
    case ReportInteger: {
        std::int32_t v;
        std::memcpy(&v, element, sizeof v);
        out.SetInteger(v);
        break;
    }
    case ReportReal: {
        double v;
        std::memcpy(&v, element, sizeof v);
        out.SetReal(v);
        break;
    }
    case ReportLong: {
        std::int64_t v;
        std::memcpy(&v, element, sizeof v);
        out.SetLong(v);
        break;
    }
    }
    return true;
}

bool ArrayElements::Set(std::int32_t index, const ReportValue& value)
{
    // The value must already have the array's exact type; no conversion is done here.
    if (index < 1 || index > size_ || value.Type() != type_)
        return false;
    std::uint8_t* element = bytes_.get() + static_cast<std::size_t>(index - 1) * Width();
    switch (type_) {
    case ReportBoolean:
        element[0] = static_cast<std::uint8_t>(value.Boolean());
        break;
    case ReportInteger: {
        std::int32_t v = value.Integer();
        std::memcpy(element, &v, sizeof v);
        break;
    }
    case ReportReal: {
        double v = value.Real();
        std::memcpy(element, &v, sizeof v);
        break;
    }
    case ReportLong: {
        std::int64_t v = value.Long();
        std::memcpy(element, &v, sizeof v);
        break;
    }
    }
    return true;
}

// The tables

namespace {

// The first eight characters of a name, zero-padded: every expression looks its variables up by name, and
// names that differ there need no further comparison.
std::uint64_t NamePrefix(const char* name)
{
    char bytes[8] = {};
    // Copying stops at the terminator, so the rest stays zero: "sum" and "sum\0\0..." give the
    // same prefix, while names sharing their first eight characters need the strcmp in Find.
    for (std::size_t i = 0; i < sizeof bytes && name[i] != '\0'; ++i)
        bytes[i] = name[i];
    std::uint64_t prefix;
    // The prefix follows the host's byte order, which is fine because it is only ever compared
    // with other prefixes built the same way.
    std::memcpy(&prefix, bytes, sizeof prefix);
    return prefix;
}

} // namespace

template <class Entry> int VariableSlots<Entry>::Find(const char* name, std::int32_t level) const
{
    const std::uint64_t prefix = NamePrefix(name);
    // Scanning from the end returns the newest match, so a declaration at a deeper level hides an
    // older one of the same name.
    for (int i = count_ - 1; i >= 0; --i)
        if (prefixes_[i] == prefix && (level == -1 || levels_[i] == level) && std::strcmp(names_[i], name) == 0)
            return i;
    return -1;
}

template <class Entry> Entry* VariableSlots<Entry>::Get(const char* name) const
{
    int index = Find(name, -1);
    return index < 0 ? nullptr : entries_[index].get();
}

template <class Entry> void VariableSlots<Entry>::RemoveAt(int index)
{
    if (index < 0 || index >= count_)
        return;
    // Destroys the entry first, then shifts every later slot down one so declaration order is
    // kept; the moved-from last slot ends empty.
    entries_[index].reset();
    for (int i = index; i + 1 < count_; ++i) {
        entries_[i] = std::move(entries_[i + 1]);
        std::memcpy(names_[i], names_[i + 1], sizeof names_[i]);
        prefixes_[i] = prefixes_[i + 1];
        levels_[i] = levels_[i + 1];
    }
    --count_;
}

template <class Entry> void VariableSlots<Entry>::Remove(const char* name, std::int32_t level)
{
    RemoveAt(Find(name, level));
}

template <class Entry> void VariableSlots<Entry>::DropLevel(std::int32_t level)
{
    // Works from the newest entry backward and stops at the first with a lower level, so it
    // removes a block of trailing entries, not every entry at or above the level.
    while (count_ > 0 && levels_[count_ - 1] >= level)
        RemoveAt(count_ - 1);
}

template <class Entry> void VariableSlots<Entry>::FreeAll()
{
    while (count_ > 0)
        RemoveAt(count_ - 1);
}

template <class Entry>
Entry* VariableSlots<Entry>::Append(const char* name, std::int32_t level, std::unique_ptr<Entry> entry)
{
    if (count_ >= MaxEntries || !entry)
        return nullptr;
    // Clearing the whole slot and copying at most NameSize bytes into a buffer of NameSize + 1
    // leaves a terminator: a longer name is stored cut to 32 characters.
    std::memset(names_[count_], 0, sizeof names_[count_]);
    std::strncpy(names_[count_], name, NameSize);
    // The prefix is taken from the stored copy, so it agrees with what Find later compares.
    prefixes_[count_] = NamePrefix(names_[count_]);
    levels_[count_] = level;
    entries_[count_] = std::move(entry);
    return entries_[count_++].get();
}

// Member templates are defined in this file, so both table types are instantiated here for other
// files to link against.
template class VariableSlots<ReportValue>;
template class VariableSlots<ArrayElements>;

ReportValue* VariableTable::Add(const char* name, std::int32_t type, std::int32_t level, std::uint16_t dim1,
                                std::uint16_t dim2, const ReportHost& host)
{
    // Checked before allocating, so a full table costs no allocation; Append would refuse anyway.
    if (Count() >= MaxEntries)
        return nullptr;
    // If allocation fails, value stays null and Append returns null for it.
    std::unique_ptr<ReportValue> value(new (std::nothrow) ReportValue);
    if (value)
        value->Construct(type, dim1, dim2, host);
    return Append(name, level, std::move(value));
}

ArrayElements* ArrayVariableTable::Add(const char* name, std::int32_t elementType, std::int32_t level,
                                       std::int32_t size)
{
    if (Count() >= MaxEntries)
        return nullptr;
    const std::size_t width = ElementWidth(elementType);
    // std::min keeps the subtraction from going below zero. With 60 MiB held, room is 4 MiB, and a
    // REAL array may then have at most 524288 elements.
    const std::size_t room = ByteLimit - std::min(HeldBytes(), ByteLimit);
    // Comparing size with room / width avoids forming size * width, which could overflow.
    if (width == 0 || size < 0 || static_cast<std::size_t>(size) > room / width)
        return nullptr;
    return Append(name, level, ArrayElements::Create(elementType, size));
}

std::size_t ArrayVariableTable::HeldBytes() const
{
    std::size_t bytes = 0;
    // Sums across all held arrays at every level, so the limit applies to the run as a whole.
    for (int i = 0; i < Count(); ++i)
        bytes += At(i)->Bytes();
    return bytes;
}

// Declarations

namespace {

const char* const ReservedWords[] = {
    "ADDINDEX",   "ADDRESS",     "ALIAS",    "AND",    "ATTRIBUTE", "ATTRIBUTETYPE", "BOOLEAN",      "CALENDAR",
    "CHART",      "CIRCLE",      "DATABASE", "DATE",   "DETAIL",    "DRAW",          "ELSE",         "ELSEIF",
    "END",        "ENDIF",       "FOR",      "EVENT",  "EVENTTYPE", "EXCERPT",       "GOSUB",        "GOTO",
    "IF",         "INFORMATION", "INTEGER",  "LALPHA", "LONG",      "LROMAN",        "MAP",          "MAPSTRING",
    "MAX",        "MESSAGE",     "MIN",      "MOVE",   "NAME",      "NEXT",          "NOTE",         "OBJECTIVE",
    "OR",         "PERSON",      "PLACE",    "PRINT",  "REAL",      "RECTANGLE",     "RELATIONSHIP", "REPEAT",
    "REPOSITORY", "REPREF",      "RETURN",   "RGB",    "SORTLIST",  "SOUNDEX",       "SOURCE",       "STACK",
    "STRING",     "SYSTEM",      "TABLE",    "TASK",   "TEXTBOX",   "THEN",          "UALPHA",       "UNTIL",
    "UROMAN",     "WEND",        "WHILE",    "XOR",
};
// Keeps the list's length in step with the count promised in the header.
static_assert(sizeof ReservedWords / sizeof ReservedWords[0] == 68);

const struct {
    // The trailing blank stops a keyword from matching a longer word, for example "MAP " does not
    // match a line starting "MAPSTRING ".
    const char* keyword; // with its blank
    std::int32_t type;
} DeclarationKeywords[] = {
    {"BOOLEAN ", 1},   {"INTEGER ", 2},    {"STRING ", 3},     {"REAL ", 4},      {"LONG ", 5},     {"REPOSITORY ", 11},
    {"SOURCE ", 12},   {"PERSON ", 13},    {"OBJECTIVE ", 14}, {"TASK ", 15},     {"DETAIL ", 16},  {"REPREF ", 17},
    {"EXCERPT ", 18},  {"ATTRIBUTE ", 19}, {"EVENT ", 20},     {"OBJECT ", 21},   {"PERIOD ", 25},  {"TABLE ", 50},
    {"STACK ", 51},    {"SORTLIST ", 52},  {"MAP ", 53},       {"TEXTBOX ", 54},  {"PICTURE ", 55}, {"MAPSTRING ", 56},
    {"CALENDAR ", 57}, {"PARAGRAPH ", 58}, {"CHART ", 59},     {"TIMELINE ", 60}, {"SECTOR ", 61},
};

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLineEnd(char c)
{
    // A carriage return ends a line just as the terminator does.
    return c == '\0' || c == '\r';
}

constexpr std::int32_t ErrorNameTooLong = 17;
constexpr std::int32_t ErrorNameStart = 18;
constexpr std::int32_t ErrorTableFull = 24;
constexpr std::int32_t ErrorAfterName = 39;
constexpr std::int32_t ErrorReservedName = 40;
constexpr std::int32_t ErrorGraphicsOnly = 49;
constexpr std::int32_t ErrorNotInGraphics = 50;
constexpr std::int32_t ErrorNoInitialValue = 51;

// An INTEGER expression from the reader's position.
bool EvaluateInteger(ExpressionReader& reader, std::int32_t& result)
{
    ReportValue value;
    // The integer is read as an INTEGER ReportValue and taken from it.
    value.Init(ReportInteger);
    if (!reader.Evaluate(value))
        return false;
    result = value.Integer();
    return true;
}

} // namespace

bool IsReservedWord(const char* word)
{
    for (const char* reserved : ReservedWords)
        if (std::strcmp(word, reserved) == 0)
            return true;
    return false;
}

std::int32_t DeclarationKeyword(const char* line, std::size_t& length)
{
    for (const auto& entry : DeclarationKeywords) {
        std::size_t n = std::strlen(entry.keyword);
        // Entries are tried in table order and the first match wins.
        if (std::strncmp(line, entry.keyword, n) == 0) {
            length = n;
            return entry.type;
        }
    }
    length = 0;
    return 0;
}

int DeclareVariable(ReportRunContext& context, const char* text, std::int32_t type)
{
    ExpressionReader reader(context);
    // Cleared first so an earlier statement's error does not remain after a success.
    context.state.errorNumber = 0;
    // Type checks against the graphics flag come before any text is read.
    if ((type == ReportTableType || type == ReportParagraphType) && context.graphics)
        return reader.Fail(ErrorGraphicsOnly);
    if ((type == ReportTextBoxType || type == ReportSectorType) && !context.graphics)
        return reader.Fail(ErrorNotInGraphics);
    reader.SetText(text, 0);
    if (reader.Overlong())
        return reader.Fail(ReportErrorSyntax);
    const char* line = reader.Text();
    auto skipBlanks = [&] {
        while (line[reader.Position()] == ' ' || line[reader.Position()] == '\t')
            reader.SetPosition(reader.Position() + 1);
    };

    for (;;) {
        skipBlanks();
        // An empty list, or a trailing blank list after a comma, succeeds here.
        if (IsLineEnd(reader.Current()))
            return 1;

        // The name
        if (!IsLetter(reader.Current()))
            return reader.Fail(ErrorNameStart);
        char name[ExpressionReader::NameSize] = {};
        std::size_t length = 0;
        while (IsLetter(reader.Current()) || IsDigit(reader.Current())) {
            // One byte of the buffer is kept for the terminator; a name of NameSize - 1 characters
            // is accepted, one more fails.
            if (length == ExpressionReader::NameSize - 1)
                return reader.Fail(ErrorNameTooLong);
            name[length++] = reader.Current();
            reader.SetPosition(reader.Position() + 1);
        }
        if (IsReservedWord(name) || IsNamedConstant(name))
            return reader.Fail(ErrorReservedName);
        // Removing the name at this depth from both tables means a redeclaration replaces the old
        // variable, and a name is never both scalar and array at one level. Variables declared
        // earlier in the same statement stay when a later one fails.
        context.variables.Remove(name, context.depth);
        context.arrays.Remove(name, context.depth);

        if (reader.Current() == '[') {
            if (type != ReportBoolean && type != ReportInteger && type != ReportLong && type != ReportReal)
                return reader.Fail(ReportErrorSyntax);
            reader.SetPosition(reader.Position() + 1);
            std::int32_t size;
            // Returns 0 with no error number of its own when the expression fails.
            if (!EvaluateInteger(reader, size))
                return 0;
            // The evaluation must have stopped just past the closing bracket.
            if (line[reader.Position() - 1] != ']')
                return reader.Fail(ReportErrorSyntax);
            // Checked separately so a full table reports ErrorTableFull rather than the size error
            // Add's null would give.
            if (context.arrays.Count() >= ArrayVariableTable::MaxEntries)
                return reader.Fail(ErrorTableFull);
            // A negative size declares nothing; nor does one that the run cannot hold, which has an error of
            // its own. A size of 0 makes an array without elements.
            if (size < 0)
                return reader.Fail(ReportErrorSyntax);
            if (context.arrays.Add(name, type, context.depth, size) == nullptr)
                return reader.Fail(ReportErrorArrayTooLarge);
        } else {
            std::int32_t columns = 0;
            std::int32_t rows = 0;
            bool parenthesis = reader.Current() == '(';
            // A parenthesised size is required for a TABLE and refused for every other type.
            if (parenthesis != (type == ReportTableType))
                return reader.Fail(ReportErrorSyntax);
            if (parenthesis) {
                reader.SetPosition(reader.Position() + 1);
                if (!EvaluateInteger(reader, columns))
                    return 0;
                if (reader.Current() == ',') {
                    reader.SetPosition(reader.Position() + 1);
                    if (!EvaluateInteger(reader, rows))
                        return 0;
                }
                if (line[reader.Position() - 1] != ')')
                    return reader.Fail(ReportErrorSyntax);
            }
            // Columns and rows stay 0 when no parenthesis was given.
            ReportValue* value = context.variables.Add(name, type, context.depth, static_cast<std::uint16_t>(columns),
                                                       static_cast<std::uint16_t>(rows), context.Host());
            if (value == nullptr)
                return reader.Fail(ErrorTableFull);

            skipBlanks();
            if (reader.Current() == '=') {
                // Only STRING, INTEGER, REAL and BOOLEAN take an initial value; LONG and the
                // object types do not.
                if (type != ReportString && type != ReportInteger && type != ReportReal && type != ReportBoolean)
                    return reader.Fail(ErrorNoInitialValue);
                reader.SetPosition(reader.Position() + 1);
                ReportValue initial;
                initial.Init(type);
                if (!reader.Evaluate(initial))
                    return 0;
                // The initial value is evaluated into its own ReportValue and copied by type into
                // the stored variable.
                switch (type) {
                case ReportString:
                    value->SetString(initial.TextOrEmpty());
                    break;
                case ReportInteger:
                    value->SetInteger(initial.Integer());
                    break;
                case ReportReal:
                    value->SetReal(initial.Real());
                    break;
                case ReportBoolean:
                    value->SetBoolean(initial.Boolean());
                    break;
                }
            }
        }

        skipBlanks();
        // For "a, b = 3, c[10]" with INTEGER, this comma step runs twice, declaring a, then b set
        // to 3, then c as an array of ten elements (40 bytes).
        if (reader.Current() == ',') {
            reader.SetPosition(reader.Position() + 1);
            continue;
        }
        if (IsLineEnd(reader.Current()))
            return 1;
        // Anything other than a comma or line end after a declaration is an error.
        return reader.Fail(ErrorAfterName);
    }
}
