/*
 * Evaluates the expressions of one script line. ExpressionReader copies the line and moves a read
 * position through it, reading operands into an OperandList with the infix operator in front of
 * each. Operands are string literals, numbers, parenthesised parts, built-ins and variables,
 * including the property chains of object variables. OperandList::Reduce then folds the list by
 * precedence into its first operand, and that value is converted to the type the target held on
 * entry. Each parenthesis or index level calls Evaluate again with its own list. Methods return 1
 * or 0 and report failures through the run's error number; ReportErrorKey maps each number to the
 * language key of its text.
 */
#include "report/language/expression_reader.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "core/event_type_cache.h"
#include "language/language_table.h"
#include "report/language/report_objects.h"
#include "report/language/report_run_context.h"

namespace {

// ASCII letters only, so a name with any other character ends at that character.
bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// BOOLEAN is not a number here, so callers that also accept booleans test for it separately.
bool IsNumberType(std::int32_t type)
{
    return type == ReportInteger || type == ReportLong || type == ReportReal;
}

// Wrapping arithmetic in the unsigned types, so that no overflow is undefined.
std::int32_t Wrap32(std::uint32_t value)
{
    // Since C++20 the conversion is modular, so 0x80000000u becomes -2147483648 without undefined
    // behaviour.
    return static_cast<std::int32_t>(value);
}

std::int64_t Wrap64(std::uint64_t value)
{
    return static_cast<std::int64_t>(value);
}

} // namespace

// Operand list

ReportValue* OperandList::Push(std::uint8_t code)
{
    // The limit is per list, and each nesting level has its own list: a parenthesised part counts
    // as one operand of the outer level.
    if (count_ >= MaxOperands)
        return nullptr;
    // The lowest clear bit of used_ is the first free slot: used_ 0b0111 gives slot 3. count_
    // below 30 means fewer than 30 bits are set, so that bit is always below 30.
    const int slot = std::countr_zero(~used_);
    used_ |= 1u << slot;
    // The operand is built in the slot's raw storage; Free runs its destructor by hand before the
    // slot is reused.
    ReportValue* operand = new (slots_[slot].bytes) ReportValue;
    operands_[count_] = operand;
    // The first operand has no operator before it, so its code is forced to 0; Reduce starts at
    // index 1 and never reads it.
    codes_[count_] = count_ == 0 ? 0 : code;
    ++count_;
    return operand;
}

// Only pointers and codes shift down; the objects stay in their slots, so list order and slot
// order can differ after a removal.
void OperandList::Remove(int index)
{
    if (index < 0 || index >= count_)
        return;
    // Free finds the slot from the pointer, so the pointer must come from this list's own slots.
    Free(operands_[index]);
    for (int i = index; i + 1 < count_; ++i) {
        operands_[i] = operands_[i + 1];
        codes_[i] = codes_[i + 1];
    }
    --count_;
    operands_[count_] = nullptr;
    codes_[count_] = 0;
}

// The destructor calls this, so operands still in the list when Evaluate returns early are
// destroyed with it.
void OperandList::Clear()
{
    for (int i = 0; i < count_; ++i) {
        Free(operands_[i]);
        operands_[i] = nullptr;
        codes_[i] = 0;
    }
    count_ = 0;
}

void OperandList::Free(ReportValue* operand)
{
    operand->~ReportValue();
    // The slot index is the byte distance from the first slot divided by the slot size.
    const auto slot = (reinterpret_cast<unsigned char*>(operand) - slots_[0].bytes) / std::ptrdiff_t {sizeof(Slot)};
    used_ &= ~(1u << slot);
}

// Six passes, one per precedence level, each scanning left to right, so operators of one level
// associate to the left. Example 2 - 3 * 4 + 1, codes [0,2,3,1]: pass 2 folds 3 * 4 into [2,12,1];
// pass 3 folds 2 - 12 into [-10,1], then -10 + 1 gives -9.
std::int32_t OperandList::Reduce(std::int32_t wanted)
{
    // The pass of each operator code: powers, products, sums, comparisons, bitwise, logical.
    static constexpr std::uint8_t passOf[] = {0, 3, 3, 2, 2, 4, 4, 6, 6, 6, 5, 5, 5, 4, 4, 4, 4, 1};
    for (std::uint8_t pass = 1; pass <= 6 && count_ > 1; ++pass) {
        // After a fold i is not advanced, because Remove has shifted the next operator into
        // position i.
        for (int i = 1; i < count_;) {
            const std::uint8_t code = codes_[i];
            // The size test keeps the lookup inside the table; a code without a pass is never
            // applied.
            if (code >= sizeof passOf || passOf[code] != pass) {
                ++i;
                continue;
            }
            // The result is written into the left operand, and the right one is then removed. On
            // an error the fold stops with the list half folded.
            if (std::int32_t error = Apply(code, i - 1, wanted))
                return error;
            Remove(i);
        }
    }
    return 0;
}

std::int32_t OperandList::Apply(std::uint8_t code, int left, std::int32_t wanted)
{
    switch (code) {
    case OperatorAdd:
        return Add(left, wanted);
    case OperatorSubtract:
    case OperatorMultiply:
    case OperatorDivide:
        return Arithmetic(code, left, wanted);
    case OperatorPower:
        return Power(left);
    case OperatorEqual:
    case OperatorNotEqual:
    case OperatorGreater:
    case OperatorGreaterEqual:
    case OperatorLess:
    case OperatorLessEqual:
        return Compare(code, left);
    case OperatorBitAnd:
    case OperatorBitOr:
    case OperatorBitXor:
        return Bitwise(code, left);
    // Only AND, OR and XOR reach here, since every other code in the pass table has its own case.
    default:
        return Logical(code, left);
    }
}

namespace {

// Both operands brought to the wanted type ("W"); 0, or error 7 when either cannot be, or error 3 when the
// operator does not work in that type.
std::int32_t ToWanted(ReportValue& a, ReportValue& b, std::int32_t wanted, bool textAllowed)
{
    // Both conversions run before the type test, so a failed conversion reports 7 ahead of 3, and
    // the operands are already changed when 3 is returned.
    if (!a.ConvertTo(wanted) || !b.ConvertTo(wanted))
        return ReportErrorConversion;
    if (!IsNumberType(wanted) && !(textAllowed && wanted == ReportString))
        return ReportErrorOperandType;
    return 0;
}

// The wider of two integer types: LONG when either is.
std::int32_t IntegerMix(std::int32_t a, std::int32_t b)
{
    return a == ReportLong || b == ReportLong ? ReportLong : ReportInteger;
}

} // namespace

// The left operand must be a number or STRING; only the right one may also be BOOLEAN. Two integer
// types add in the wider one (INTEGER + LONG gives LONG). Two REALs or two STRINGs keep their
// type. Any other mix, such as REAL + LONG or STRING + LONG, converts both to the wanted type,
// which must then be a number or STRING.
std::int32_t OperandList::Add(int left, std::int32_t wanted)
{
    ReportValue& a = *operands_[left];
    ReportValue& b = *operands_[left + 1];
    std::int32_t ta = a.Type(), tb = b.Type();
    if (!(IsNumberType(ta) || ta == ReportString) || !(IsNumberType(tb) || tb == ReportString || tb == ReportBoolean))
        return ReportErrorOperandType;
    std::int32_t type;
    bool integers = (ta == ReportInteger || ta == ReportLong) && (tb == ReportInteger || tb == ReportLong);
    if (integers) {
        type = IntegerMix(ta, tb);
        if (!a.ConvertTo(type) || !b.ConvertTo(type))
            return ReportErrorConversion;
    } else if (ta == tb && (ta == ReportReal || ta == ReportString)) {
        type = ta;
    } else {
        if (std::int32_t error = ToWanted(a, b, wanted, true))
            return error;
        type = wanted;
    }
    switch (type) {
    case ReportInteger:
        // Unsigned addition wraps: 2147483647 + 1 as INTEGER gives -2147483648.
        a.SetInteger(Wrap32(static_cast<std::uint32_t>(a.Integer()) + static_cast<std::uint32_t>(b.Integer())));
        break;
    case ReportLong:
        a.SetLong(Wrap64(static_cast<std::uint64_t>(a.Long()) + static_cast<std::uint64_t>(b.Long())));
        break;
    case ReportReal:
        a.SetReal(a.Real() + b.Real());
        break;
    // Only STRING can reach here, since ToWanted allows no other non-number; the right text is
    // appended to the left.
    default:
        if (!a.AppendString(b.TextOrEmpty()))
            return ReportErrorTextTooLong;
        break;
    }
    return 0;
}

// The left operand must be a number; BOOLEAN is accepted on the right for subtraction only. Equal
// types keep their type. INTEGER with LONG moves to LONG only when subtracting; multiplication and
// division of a mix go through the wanted type, which must be a number.
std::int32_t OperandList::Arithmetic(std::uint8_t code, int left, std::int32_t wanted)
{
    ReportValue& a = *operands_[left];
    ReportValue& b = *operands_[left + 1];
    std::int32_t ta = a.Type(), tb = b.Type();
    bool subtract = code == OperatorSubtract;
    if (!IsNumberType(ta) || !(IsNumberType(tb) || (subtract && tb == ReportBoolean)))
        return ReportErrorOperandType;
    std::int32_t type;
    if (ta == tb) {
        type = ta;
    } else if (subtract && (ta == ReportInteger || ta == ReportLong) && (tb == ReportInteger || tb == ReportLong)) {
        type = ReportLong;
        if (!a.ConvertTo(type) || !b.ConvertTo(type))
            return ReportErrorConversion;
    } else {
        if (std::int32_t error = ToWanted(a, b, wanted, false))
            return error;
        type = wanted;
    }
    switch (type) {
    case ReportInteger: {
        auto x = static_cast<std::uint32_t>(a.Integer()), y = static_cast<std::uint32_t>(b.Integer());
        // Integer division truncates toward zero (7 / -2 gives -3). A zero divisor fails with
        // error 7. A divisor of -1 negates instead of dividing, so that dividing the most negative
        // value cannot overflow.
        if (code == OperatorSubtract)
            a.SetInteger(Wrap32(x - y));
        else if (code == OperatorMultiply)
            a.SetInteger(Wrap32(x * y));
        else if (b.Integer() == 0)
            return ReportErrorConversion;
        else if (b.Integer() == -1)
            a.SetInteger(Wrap32(0u - x)); // the most negative number wraps to itself
        else
            a.SetInteger(a.Integer() / b.Integer());
        break;
    }
    case ReportLong: {
        auto x = static_cast<std::uint64_t>(a.Long()), y = static_cast<std::uint64_t>(b.Long());
        if (code == OperatorSubtract)
            a.SetLong(Wrap64(x - y));
        else if (code == OperatorMultiply)
            a.SetLong(Wrap64(x * y));
        else if (b.Long() == 0)
            return ReportErrorConversion;
        else if (b.Long() == -1)
            a.SetLong(Wrap64(0u - x));
        else
            a.SetLong(a.Long() / b.Long());
        break;
    }
    // REAL division by zero gives an infinity or NaN from floating point, not an error.
    default:
        if (code == OperatorSubtract)
            a.SetReal(a.Real() - b.Real());
        else if (code == OperatorMultiply)
            a.SetReal(a.Real() * b.Real());
        else
            a.SetReal(a.Real() / b.Real());
        break;
    }
    return 0;
}

// Only the left operand is converted; the right one is just read as a double. The power is always
// computed in double and then stored in the left operand's new type.
std::int32_t OperandList::Power(int left)
{
    ReportValue& a = *operands_[left];
    ReportValue& b = *operands_[left + 1];
    std::int32_t ta = a.Type(), tb = b.Type();
    if (!IsNumberType(ta) || !IsNumberType(tb))
        return ReportErrorOperandType;
    // REAL when either side is REAL, otherwise the wider integer type: INTEGER ** LONG gives LONG.
    std::int32_t type = ta == ReportReal || tb == ReportReal ? ReportReal : IntegerMix(ta, tb);
    if (!a.ConvertTo(type))
        return ReportErrorConversion;
    auto asDouble = [](const ReportValue& v) {
        switch (v.Type()) {
        case ReportInteger:
            return static_cast<double>(v.Integer());
        case ReportLong:
            return static_cast<double>(v.Long());
        default:
            return v.Real();
        }
    };
    double power = std::pow(asDouble(a), asDouble(b));
    switch (type) {
    case ReportInteger:
        // Taking the truncated value through 64 bits and keeping the low 32 makes an oversized
        // INTEGER power wrap like the other integer operators.
        a.SetInteger(Wrap32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(TruncateReal(power)))));
        break;
    case ReportLong:
        a.SetLong(TruncateReal(power));
        break;
    default:
        a.SetReal(power);
        break;
    }
    return 0;
}

// Objects and calendars are first converted to INTEGER so they compare as integers. The right
// operand is then converted to the left one's type, so the left side decides: with LONG on the
// left, a STRING on the right must convert to LONG, or error 10 follows.
std::int32_t OperandList::Compare(std::uint8_t code, int left)
{
    ReportValue& a = *operands_[left];
    ReportValue& b = *operands_[left + 1];
    for (ReportValue* v : {&a, &b}) {
        std::int32_t t = v->Type();
        // The range test relies on the type numbers from Repository to Object being contiguous.
        if ((t >= ReportRepository && t <= ReportObject) || t == ReportCalendar) {
            if (!v->ConvertTo(ReportInteger))
                return ReportErrorOperandType;
        }
    }
    auto comparable = [](std::int32_t t) { return t == ReportBoolean || IsNumberType(t) || t == ReportString; };
    if (!comparable(a.Type()) || !comparable(b.Type()))
        return ReportErrorOperandType;
    if (a.Type() != b.Type() && !b.ConvertTo(a.Type()))
        return ReportErrorComparison;
    int order;
    // The order is -1, 0 or 1, or 2 for REALs that are unordered.
    switch (a.Type()) {
    case ReportBoolean:
    case ReportInteger:
        order = a.Integer() < b.Integer() ? -1 : a.Integer() > b.Integer() ? 1 : 0;
        break;
    case ReportLong:
        order = a.Long() < b.Long() ? -1 : a.Long() > b.Long() ? 1 : 0;
        break;
    case ReportReal:
        // NaN is neither less, greater nor equal: only <> holds.
        order = a.Real() < b.Real() ? -1 : a.Real() > b.Real() ? 1 : a.Real() == b.Real() ? 0 : 2;
        break;
    default: {
        // strcmp compares bytes, so text comparison is case sensitive and "B" is less than "a".
        int c = std::strcmp(a.TextOrEmpty(), b.TextOrEmpty());
        order = c < 0 ? -1 : c > 0 ? 1 : 0;
        break;
    }
    }
    bool holds;
    switch (code) {
    case OperatorEqual:
        holds = order == 0;
        break;
    case OperatorNotEqual:
        holds = order != 0;
        break;
    case OperatorGreater:
        holds = order == 1;
        break;
    case OperatorGreaterEqual:
        holds = order == 1 || order == 0;
        break;
    case OperatorLess:
        holds = order == -1;
        break;
    // Only LessEqual is left for the default.
    default:
        holds = order == -1 || order == 0;
        break;
    }
    // The left operand becomes BOOLEAN whatever it held, holding 1 or 0.
    a.Reset(ReportBoolean);
    a.SetBoolean(holds ? 1 : 0);
    return 0;
}

// Only BOOLEAN, INTEGER and LONG are accepted; the right operand takes the left one's type, and
// error 10 follows when it cannot.
std::int32_t OperandList::Bitwise(std::uint8_t code, int left)
{
    ReportValue& a = *operands_[left];
    ReportValue& b = *operands_[left + 1];
    auto bitwise = [](std::int32_t t) { return t == ReportBoolean || t == ReportInteger || t == ReportLong; };
    if (!bitwise(a.Type()) || !bitwise(b.Type()))
        return ReportErrorOperandType;
    if (a.Type() != b.Type() && !b.ConvertTo(a.Type()))
        return ReportErrorComparison;
    // One generic lambda serves all three value types; the operator is chosen at run time from the
    // captured code.
    auto combine = [code](auto x, auto y) {
        return code == OperatorBitAnd ? x & y : code == OperatorBitOr ? x | y : x ^ y;
    };
    if (a.Type() == ReportLong)
        a.SetLong(combine(a.Long(), b.Long()));
    else if (a.Type() == ReportInteger)
        a.SetInteger(combine(a.Integer(), b.Integer()));
    else
        a.SetBoolean(combine(a.Boolean(), b.Boolean()));
    return 0;
}

// Both operands were read and evaluated before the fold began, so AND and OR never skip their
// right side.
std::int32_t OperandList::Logical(std::uint8_t code, int left)
{
    ReportValue& a = *operands_[left];
    ReportValue& b = *operands_[left + 1];
    if (!a.ConvertTo(ReportBoolean) || !b.ConvertTo(ReportBoolean))
        return ReportErrorComparison;
    // Any nonzero boolean counts as true, and XOR holds when exactly one side is true.
    bool x = a.Boolean() != 0, y = b.Boolean() != 0;
    bool result = code == OperatorAnd ? x && y : code == OperatorOr ? x || y : x != y;
    a.SetBoolean(result ? 1 : 0);
    return 0;
}

// The reader

ExpressionReader::ExpressionReader(ReportRunContext& context) : context_(&context)
{
    text_[0] = '\0';
}

// It never clears the number; Evaluate writes 0 itself on success.
int ExpressionReader::Fail(std::int32_t error)
{
    context_->state.errorNumber = error;
    return 0;
}

// The copy ends at NUL, CR or 256 characters. Counting up to 256 exposes an overlong line: a
// 300-character line stops at 256, sets overlong_ and keeps 255, while a line of exactly 255 is
// kept whole.
void ExpressionReader::SetText(const char* text, std::uint32_t position)
{
    std::size_t length = 0;
    // A null text gives an empty line.
    if (text != nullptr)
        while (text[length] != '\0' && text[length] != '\r' && length < TextSize)
            ++length;
    overlong_ = length > TextSize - 1;
    if (overlong_)
        length = TextSize - 1;
    if (length != 0)
        std::memcpy(text_, text, length);
    text_[length] = '\0';
    // The position is clamped to the kept length, so it always indexes the text or its NUL.
    position_ = position < length ? position : static_cast<std::uint32_t>(length);
}

// Spaces only, while SkipWhitespace also skips tabs; each caller chooses which it tolerates.
void ExpressionReader::SkipBlanks()
{
    while (text_[position_] == ' ')
        ++position_;
}

void ExpressionReader::SkipWhitespace()
{
    while (text_[position_] == ' ' || text_[position_] == '\t')
        ++position_;
}

// The word operators are upper case only and need a trailing space, so "AND(" is not an operator.
// On no match, only the skipped whitespace is consumed.
std::uint8_t ExpressionReader::ScanOperator()
{
    SkipWhitespace();
    const char* at = text_ + position_;
    // The tokens by their first character; where one token begins another, the longer is tried first.
    auto take = [&](std::uint32_t length, OperatorCode code) {
        position_ += length;
        return code;
    };
    // A lone '!' is not an operator. "<>" and "!=" both mean not equal, and '=' alone is equality.
    switch (at[0]) {
    case 'A':
        return std::strncmp(at, "AND ", 4) == 0 ? take(4, OperatorAnd) : OperatorNone;
    case 'O':
        return std::strncmp(at, "OR ", 3) == 0 ? take(3, OperatorOr) : OperatorNone;
    case 'X':
        return std::strncmp(at, "XOR ", 4) == 0 ? take(4, OperatorXor) : OperatorNone;
    case '!':
        return at[1] == '=' ? take(2, OperatorNotEqual) : OperatorNone;
    // "<>" and "<=" are tried before the single '<', which otherwise takes one character.
    case '<':
        if (at[1] == '>')
            return take(2, OperatorNotEqual);
        return at[1] == '=' ? take(2, OperatorLessEqual) : take(1, OperatorLess);
    case '>':
        return at[1] == '=' ? take(2, OperatorGreaterEqual) : take(1, OperatorGreater);
    case '*':
        return at[1] == '*' ? take(2, OperatorPower) : take(1, OperatorMultiply);
    case '+':
        return take(1, OperatorAdd);
    case '-':
        return take(1, OperatorSubtract);
    case '/':
        return take(1, OperatorDivide);
    case '=':
        return take(1, OperatorEqual);
    case '&':
        return take(1, OperatorBitAnd);
    case '|':
        return take(1, OperatorBitOr);
    case '^':
        return take(1, OperatorBitXor);
    default:
        return OperatorNone;
    }
}

// Digits are accepted anywhere, so a name may begin with one. A 32nd name character fails with the
// position already moved.
int ExpressionReader::ReadVariable(char (&name)[NameSize], std::int32_t& index)
{
    SkipWhitespace();
    std::size_t length = 0;
    while (IsLetter(text_[position_]) || IsDigit(text_[position_])) {
        // One character is kept for the NUL, so a name holds at most 31 characters.
        if (length == NameSize - 1)
            return 0;
        name[length++] = text_[position_++];
    }
    name[length] = '\0';
    if (length == 0)
        return 0;
    index = 0;
    // The index is a full INTEGER expression; the nested Evaluate consumes the closing ']'. With
    // no bracket the index stays 0.
    if (text_[position_] == '[') {
        ++position_;
        ReportValue value;
        value.Init(ReportInteger);
        if (!Evaluate(value))
            return 0;
        index = value.Integer();
    }
    SkipBlanks();
    return 1;
}

// Each round reads an optional infix operator (required after the first operand), an optional sign
// and an operand, then stops at a terminator. The list is then folded, and the result is converted
// and copied into the target.
int ExpressionReader::Evaluate(ReportValue& target)
{
    if (overlong_)
        return Fail(ReportErrorSyntax);
    const std::int32_t wanted = target.Type();
    OperandList list;
    for (;;) {
        std::uint8_t infix = OperatorNone;
        if (list.Count() > 0) {
            infix = ScanOperator();
            if (infix == OperatorNone)
                return Fail(ReportErrorSyntax);
        }
        // The second scan reads a sign, so "a * -b" works. "a == b" fails: the first '=' is the
        // infix and the second is not a sign, so error 1 follows.
        std::uint8_t sign = ScanOperator();
        if (sign != OperatorNone && sign != OperatorAdd && sign != OperatorSubtract)
            return Fail(ReportErrorSyntax);
        ReportValue* operand = list.Push(infix);
        if (operand == nullptr)
            return Fail(ReportErrorSyntax); // a 31st operand
        SkipBlanks();
        if (!ReadOperand(*operand, wanted))
            return 0;
        // The sign applies to the operand's value before any fold, so "-2 ** 2" raises -2 to the
        // power 2. A signed STRING or BOOLEAN fails with error 3.
        if (sign == OperatorSubtract) {
            switch (operand->Type()) {
            case ReportInteger:
                operand->SetInteger(Wrap32(0u - static_cast<std::uint32_t>(operand->Integer())));
                break;
            case ReportLong:
                operand->SetLong(Wrap64(0u - static_cast<std::uint64_t>(operand->Long())));
                break;
            case ReportReal:
                operand->SetReal(-operand->Real());
                break;
            default:
                return Fail(ReportErrorOperandType);
            }
        }
        // Comma and TO are left in place for the caller, and CR or NUL end the line.
        SkipWhitespace();
        char c = text_[position_];
        if (c == '\0' || c == '\r' || c == ')' || c == ']' || c == ',' ||
            std::strncmp(text_ + position_, "TO ", 3) == 0)
            break;
    }
    // A parenthesised or indexed level consumes its closing bracket here, so the caller continues
    // behind it.
    if (text_[position_] == ')' || text_[position_] == ']')
        ++position_;

    // Reduce's result is stored as is, which clears the error number on success.
    std::int32_t error = list.Reduce(wanted);
    context_->state.errorNumber = error;
    if (error != 0)
        return 0;
    ReportValue& result = list[0];
    if (!result.ConvertTo(wanted))
        return Fail(ReportErrorConversion);
    // Only a result of the wanted type is copied into the target.
    if (wanted == result.Type())
        target.CopyFrom(result);
    context_->state.errorNumber = 0;
    return 1;
}

// A double quote opens a literal with no escapes: the text runs to the next quote, and a line end
// first gives error 12. '(' opens a nested level, and a digit or a point starts a number.
int ExpressionReader::ReadOperand(ReportValue& operand, std::int32_t wanted)
{
    char c = text_[position_];
    if (c == '"') {
        std::uint32_t start = ++position_;
        while (text_[position_] != '"') {
            if (text_[position_] == '\0' || text_[position_] == '\r')
                return Fail(ReportErrorOpenString);
            ++position_;
        }
        operand.Init(ReportString);
        operand.SetStringN(text_ + start, position_ - start);
        ++position_;
        return 1;
    }
    // The operand takes the wanted type first, so the nested result is converted to it before the
    // outer fold sees it.
    if (c == '(') {
        ++position_;
        operand.Reset(wanted);
        return Evaluate(operand);
    }
    if (IsDigit(c) || c == '.')
        return ReadNumber(operand, wanted);

    // Clearing the number lets a 0 from EvaluateBuiltin be told apart: error 0 means no built-in
    // is here, anything else is a failed one. Built-ins are tried first, so a variable cannot
    // shadow one.
    context_->state.errorNumber = 0;
    if (EvaluateBuiltin(operand))
        return 1;
    if (context_->state.errorNumber != 0)
        return 0;
    return ReadVariableOperand(operand);
}

// Only digits and points are read, with no sign or exponent; the sign was already taken by
// Evaluate.
int ExpressionReader::ReadNumber(ReportValue& operand, std::int32_t wanted)
{
    std::uint32_t start = position_;
    bool point = false;
    while (IsDigit(text_[position_]) || text_[position_] == '.') {
        point = point || text_[position_] == '.';
        ++position_;
    }
    // Without a point and with a non-REAL target the literal is LONG, not INTEGER, so "2 + 3"
    // folds in LONG and the final conversion brings it to the wanted type.
    if (point || wanted == ReportReal) {
        operand.Init(ReportReal);
        char literal[TextSize];
        std::memcpy(literal, text_ + start, position_ - start);
        literal[position_ - start] = '\0';
        operand.SetReal(LeadingReal(literal));
    } else {
        // Decimal accumulation wraps modulo 2^64: "12" gives 1 * 10 + 2 = 12.
        std::uint64_t value = 0;
        for (std::uint32_t i = start; i < position_; ++i)
            value = value * 10 + static_cast<std::uint64_t>(text_[i] - '0');
        operand.Init(ReportLong);
        operand.SetLong(Wrap64(value));
    }
    return 1;
}

// A name without an index is looked up among variables; one with a nonzero index is looked up
// among arrays.
int ExpressionReader::ReadVariableOperand(ReportValue& operand)
{
    char name[NameSize];
    std::int32_t index = 0;
    if (!ReadVariable(name, index))
        return Fail(ReportErrorSyntax); // a failed index too: it keeps no error of its own
    // An index of 0 cannot be told from no index, so "x[0]" reads the plain variable x.
    if (index == 0) {
        ReportValue* variable = context_->variables.Get(name);
        if (variable == nullptr)
            return Fail(ReportErrorSyntax);
        switch (variable->Type()) {
        case ReportBoolean:
        case ReportInteger:
        case ReportLong:
        case ReportReal:
        case ReportString:
            operand.CopyFrom(*variable);
            return 1;
        case ReportDatabase:
        case ReportRepository:
        case ReportSource:
        case ReportPerson:
        case ReportObjective:
        case ReportTask:
        case ReportDetail:
        case ReportRepRef:
        case ReportExcerpt:
        case ReportAttribute:
        case ReportEvent:
        case ReportObject:
        case ReportPlace:
        case ReportPeriod:
        case ReportDate:
        case ReportStackType:
        case ReportSortListType:
        case ReportMapType:
        case ReportMapStringType:
        case ReportCalendar:
        case ReportParagraphType:
        case ReportChart:
        case ReportTimeline:
        case ReportPictureType:
        case ReportSystemType:
        case ReportSettingsType:
            return EvaluateVariableChain(*variable, operand);
        default:
            return Fail(ReportErrorSyntax);
        }
    }
    // A missing array or an element Get rejects gives error 1.
    ArrayElements* array = context_->arrays.Get(name);
    ReportValue element;
    if (array == nullptr || !array->Get(index, element))
        return Fail(ReportErrorSyntax);
    operand.CopyFrom(element);
    return 1;
}

// The entry into the property chain of an object variable. With no point behind the name the object itself
// is the operand; otherwise the evaluator of the variable's type reads the chain.
int ExpressionReader::EvaluateVariableChain(ReportValue& variable, ReportValue& operand)
{
    // LoadRecord runs before either branch. The bare-object branch then copies the record id only
    // when RecordLoaded reports success, and 0 otherwise.
    if (IsReportRecordType(variable.Type()))
        variable.LoadRecord();
    // Date, calendar and timeline values are copied whole. A chart operand is a fresh CHART marked
    // by SetChart rather than a copy.
    if (text_[position_] != '.') {
        switch (variable.Type()) {
        case ReportDate:
        case ReportCalendar:
        case ReportTimeline:
            operand.CopyFrom(variable);
            break;
        case ReportChart:
            operand.Reset(ReportChart);
            operand.SetChart();
            break;
        default:
            if (IsReportRecordType(variable.Type())) {
                operand.Reset(variable.Type());
                operand.SetRecord(variable.RecordLoaded() ? variable.RecordId() : 0, variable.OwnerDatabase());
            }
            break;
        }
        return 1;
    }
    // Attributes and events are read with no link. A period passes the range inside its block, or
    // null when there is no block. Settings take no object.
    switch (variable.Type()) {
    case ReportDatabase:
        return EvaluateDatabase(variable.OwnerDatabase(), operand);
    case ReportRepository:
        return EvaluateRepository(variable.GetRepository(), operand);
    case ReportSource:
        return EvaluateSource(variable.GetSource(), operand);
    case ReportPerson:
        return EvaluatePerson(variable.GetPerson(), context_->eventTypes.get(), operand);
    case ReportObjective:
        return EvaluateObjective(variable.GetObjective(), operand);
    case ReportTask:
        return EvaluateTask(variable.GetTask(), operand);
    case ReportDetail:
        return EvaluateDetail(variable.GetDetail(), operand);
    case ReportRepRef:
        return EvaluateRepositoryRef(variable.GetRepRef(), operand);
    case ReportExcerpt:
        return EvaluateExcerpt(variable.GetExcerpt(), operand);
    case ReportAttribute:
        return EvaluateAttribute(variable.GetAttribute(), nullptr, operand);
    case ReportEvent:
        return EvaluateEvent(variable.GetEvent(), nullptr, operand);
    case ReportObject:
        return EvaluateObject(variable.GetMediaObject(), operand);
    case ReportPlace:
        return EvaluatePlace(variable.GetPlace(), operand);
    case ReportPeriod: {
        ReportPeriodBlock* block = variable.GetPeriod();
        return EvaluatePeriod(block != nullptr ? &block->range : nullptr, operand);
    }
    case ReportDate:
        return EvaluateDate(variable.GetDate(), operand);
    case ReportStackType:
        return EvaluateStack(variable.Stack(), operand);
    case ReportSortListType:
        return EvaluateSortList(variable.SortList(), operand);
    case ReportMapType:
        return EvaluateMap(variable.Map(), operand);
    case ReportMapStringType:
        return EvaluateMapString(variable.MapString(), operand);
    case ReportCalendar:
        return EvaluateCalendar(variable.Calendar(), operand);
    case ReportParagraphType:
        return EvaluateParagraph(variable.Paragraph(), operand);
    case ReportChart:
        return EvaluateChart(variable.ChartObject(), operand);
    case ReportTimeline:
        return EvaluateTimeline(variable.TimelineObject(), operand);
    case ReportPictureType:
        return EvaluatePicture(variable.Picture(), operand);
    case ReportSystemType:
        return EvaluateSystem(variable.System(), operand);
    case ReportSettingsType:
        return EvaluateSettings(operand);
    default:
        return Fail(ReportErrorSyntax);
    }
}

// Each error number that has a text maps to its key: error 3 gives the key REPORT_ERROR3, while a
// number with no case, such as 8, gives null.
const char* ReportErrorKey(std::int32_t error)
{
    switch (error) {
    case 1:
        return LanguageKey("REPORT_ERROR1");
    case 2:
        return LanguageKey("REPORT_ERROR2");
    case 3:
        return LanguageKey("REPORT_ERROR3");
    case 4:
        return LanguageKey("REPORT_ERROR4");
    case 5:
        return LanguageKey("REPORT_ERROR5");
    case 6:
        return LanguageKey("REPORT_ERROR6");
    case 7:
        return LanguageKey("REPORT_ERROR7");
    case 10:
        return LanguageKey("REPORT_ERROR10");
    case 12:
        return LanguageKey("REPORT_ERROR12");
    case 16:
        return LanguageKey("REPORT_ERROR16");
    case 17:
        return LanguageKey("REPORT_ERROR17");
    case 18:
        return LanguageKey("REPORT_ERROR18");
    case 20:
        return LanguageKey("REPORT_ERROR20");
    case 22:
        return LanguageKey("REPORT_ERROR22");
    case 23:
        return LanguageKey("REPORT_ERROR23");
    case 24:
        return LanguageKey("REPORT_ERROR24");
    case 28:
        return LanguageKey("REPORT_ERROR28");
    case 32:
        return LanguageKey("REPORT_ERROR32");
    case 34:
        return LanguageKey("REPORT_ERROR34");
    case 35:
        return LanguageKey("REPORT_ERROR35");
    case 36:
        return LanguageKey("REPORT_ERROR36");
    case 39:
        return LanguageKey("REPORT_ERROR39");
    case 40:
        return LanguageKey("REPORT_ERROR40");
    case 42:
        return LanguageKey("REPORT_ERROR42");
    case 45:
        return LanguageKey("REPORT_ERROR45");
    case 46:
        return LanguageKey("REPORT_ERROR46");
    case 47:
        return LanguageKey("REPORT_ERROR47");
    case 48:
        return LanguageKey("REPORT_ERROR48");
    case 49:
        return LanguageKey("REPORT_ERROR49");
    case 50:
        return LanguageKey("REPORT_ERROR50");
    case 51:
        return LanguageKey("REPORT_ERROR51");
    case 52:
        return LanguageKey("REPORT_ERROR52");
    case 53:
        return LanguageKey("REPORT_ERROR53");
    case 54:
        return LanguageKey("REPORT_ERROR54");
    case 14:
        return LanguageKey("REPORT_ERROR14");
    case 15:
        return LanguageKey("REPORT_ERROR15");
    case 21:
        return LanguageKey("REPORT_ERROR21");
    case 25:
        return LanguageKey("REPORT_ERROR25");
    case 26:
        return LanguageKey("REPORT_ERROR26");
    case 27:
        return LanguageKey("REPORT_ERROR27");
    case 29:
        return LanguageKey("REPORT_ERROR29");
    case 31:
        return LanguageKey("REPORT_ERROR31");
    case 100:
        return LanguageKey("REPORT_ERROR100");
    case 101:
        return LanguageKey("REPORT_ERROR101");
    case 102:
        return LanguageKey("REPORT_ERROR102");
    case 103:
        return LanguageKey("REPORT_ERROR103");
    case 104:
        return LanguageKey("REPORT_ERROR104");
    case 105:
        return LanguageKey("REPORT_ERROR105");
    case 107:
        return LanguageKey("REPORT_ERROR107");
    case 110:
        return LanguageKey("REPORT_ERROR110");
    case 111:
        return LanguageKey("REPORT_ERROR111");
    case 112:
        return LanguageKey("REPORT_ERROR112");
    case 114:
        return LanguageKey("REPORT_ERROR114");
    case 115:
        return LanguageKey("REPORT_ERROR115");
    case 116:
        return LanguageKey("REPORT_ERROR116");
    case 117:
        return LanguageKey("REPORT_ERROR117");
    case 118:
        return LanguageKey("REPORT_ERROR118");
    case 119:
        return LanguageKey("REPORT_ERROR119");
    case 120:
        return LanguageKey("REPORT_ERROR120");
    case 121:
        return LanguageKey("REPORT_ERROR121");
    case 122:
        return LanguageKey("REPORT_ERROR122");
    case 123:
        return LanguageKey("REPORT_ERROR123");
    case 124:
        return LanguageKey("REPORT_ERROR124");
    case 125:
        return LanguageKey("REPORT_ERROR125");
    default:
        return nullptr;
    }
}
