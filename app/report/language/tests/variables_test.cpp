// Variables and the declaration statement: the tables' limits and scopes, arrays and their bounds, and the
// declaration's forms and errors.
#include "report/language/variables.h"

#include <gtest/gtest.h>

#include <string>

#include "report/language/collections.h"
#include "report/language/tests/evaluator_support.h"

namespace {

using report_test::Evaluation;

TEST(VariableTable, FindsTheNewestAndDropsScopes)
{
    report_test::TestHost host;
    VariableTable table;
    // The third argument is the level. The second x hides the first at level 1, and z sits at
    // level 2.
    table.Add("x", ReportInteger, 0, 0, 0, host)->SetInteger(1);
    table.Add("y", ReportString, 0, 0, 0, host);
    table.Add("x", ReportInteger, 1, 0, 0, host)->SetInteger(2);
    table.Add("z", ReportInteger, 2, 0, 0, host);
    // With -1, Find searches every level and gives the newest entry, index 2. With a level it
    // looks at that level only, so x at level 2 gives -1. Names are case sensitive.
    EXPECT_EQ(table.Find("x", -1), 2);
    EXPECT_EQ(table.Find("x", 0), 0);
    EXPECT_EQ(table.Find("x", 2), -1);
    EXPECT_EQ(table.Find("X", -1), -1);
    EXPECT_EQ(table.Get("x")->Integer(), 2);
    // Dropping level 1 also drops the deeper z. Of x, y, x and z only the first x and y stay, and
    // x reads 1 again.
    table.DropLevel(1);
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Get("x")->Integer(), 1);
    table.Remove("y", 0);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.Get("y"), nullptr);
    // A 40-character name is kept as its first 32 characters. It stands at index 1 behind x, since
    // y was removed.
    table.Add(std::string(40, 'n').c_str(), ReportInteger, 0, 0, 0, host);
    EXPECT_EQ(std::string(table.NameAt(1)), std::string(32, 'n'));
}

TEST(ArrayElements, KeepTheirTypeAndBounds)
{
    const int types[] = {ReportBoolean, ReportInteger, ReportReal, ReportLong};
    for (int type : types) {
        auto array = ArrayElements::Create(type, 10);
        ASSERT_NE(array, nullptr);
        ReportValue value;
        // Elements are numbered from 1 to the size: element 10 of 10 is there, 0 and 11 are not. A
        // new element holds 0 in its low byte whatever its type.
        ASSERT_TRUE(array->Get(10, value));
        EXPECT_EQ(value.Type(), type);
        EXPECT_EQ(value.Long() & 0xFF, 0);
        EXPECT_FALSE(array->Get(0, value));
        EXPECT_FALSE(array->Get(11, value));

        ReportValue stored;
        stored.Init(type);
        // Every setter is called, so whatever field the type uses holds a set value, and the
        // element read back must show the same.
        stored.SetBoolean(1);
        stored.SetInteger(-5);
        stored.SetReal(2.5);
        stored.SetLong(1LL << 40);
        EXPECT_TRUE(array->Set(3, stored));
        EXPECT_FALSE(array->Set(11, stored));
        EXPECT_FALSE(array->Set(0, stored));
        ASSERT_TRUE(array->Get(3, value));
        EXPECT_EQ(report_test::Shown(value), report_test::Shown(stored));

        // A value of another type is refused: long for the integer array, integer for the others.
        ReportValue other;
        other.Init(type == ReportInteger ? ReportLong : ReportInteger);
        EXPECT_FALSE(array->Set(1, other)); // no conversion here
    }
    ReportValue big;
    big.Init(ReportBoolean);
    // 0x101 is 257, and the boolean element keeps one byte, so it reads back as 1.
    big.SetBoolean(0x101);
    auto flags = ArrayElements::Create(ReportBoolean, 1);
    ASSERT_TRUE(flags->Set(1, big));
    ReportValue back;
    flags->Get(1, back);
    EXPECT_EQ(back.Boolean(), 1); // its low byte
    // Only the four number types make arrays, and a negative size makes none.
    EXPECT_EQ(ArrayElements::Create(ReportString, 3), nullptr);
    EXPECT_EQ(ArrayElements::Create(ReportInteger, -4), nullptr);

    // An array of size 0 exists and has no element to read or write.
    auto empty = ArrayElements::Create(ReportInteger, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Size(), 0);
    ReportValue element;
    element.Init(ReportInteger);
    for (int index : {0, 1}) {
        EXPECT_FALSE(empty->Get(index, element));
        EXPECT_FALSE(empty->Set(index, element));
    }
}

TEST(DeclareVariable, DeclaresEveryFormWithItsInitialValue)
{
    Evaluation run;
    // A list declares its names from left to right, and a name without a value starts at 0.
    EXPECT_EQ(run.Declare("a, b = 3, c", ReportInteger), 0);
    EXPECT_EQ(run.Print("a"), "0");
    EXPECT_EQ(run.Print("b"), "3");
    EXPECT_EQ(run.Print("c"), "0");
    // The value converts to the declared type: the text " -7" gives -7, and -2.9 is cut toward
    // zero to -2.
    EXPECT_EQ(run.Declare("X = \" -7\"", ReportInteger), 0);
    EXPECT_EQ(run.Evaluate("X", ReportInteger), "I-7");
    EXPECT_EQ(run.Declare("Y = -2.9", ReportInteger), 0);
    EXPECT_EQ(run.Evaluate("Y", ReportInteger), "I-2");
    // 7 / 2 is worked out as a real, the declared type, giving 3.5 rather than 3.
    EXPECT_EQ(run.Declare("r = 7 / 2", ReportReal), 0);
    EXPECT_EQ(run.Evaluate("r", ReportReal), "R3.500000");
    EXPECT_EQ(run.Declare("s = \"n=\" + 5, t", ReportString), 0);
    EXPECT_EQ(run.Print("s + \"|\" + t"), "n=5|");
    EXPECT_EQ(run.Declare("f = 2 > 1", ReportBoolean), 0);
    EXPECT_EQ(run.Evaluate("f", ReportBoolean), "B1");
    // Arrays take their size in brackets. x[10] is the last element and reads 0, x[11] fails, and
    // an index may be an expression.
    EXPECT_EQ(run.Declare("x[10], y[2]", ReportInteger), 0);
    EXPECT_EQ(run.Evaluate("x[10]", ReportInteger), "I0");
    EXPECT_EQ(run.Evaluate("x[11]", ReportInteger), "error 1");
    EXPECT_EQ(run.Evaluate("x[1 + 1] + 1", ReportInteger), "I1");
    // A size of 0 declares an array with no element, so every index fails.
    EXPECT_EQ(run.Declare("none[0]", ReportReal), 0);
    ASSERT_NE(run.context.arrays.Get("none"), nullptr);
    EXPECT_EQ(run.context.arrays.Get("none")->Size(), 0);
    EXPECT_EQ(run.Evaluate("none[1]", ReportReal), "error 1");
    // A table's columns are cut to 32, and a row count of 0 or none gives 1 row.
    EXPECT_EQ(run.Declare("t(40, 0)", ReportTableType), 0);
    const ReportValue* table = run.context.variables.Get("t");
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->Table(), nullptr);
    EXPECT_EQ(table->Table()->Columns(), 32);
    EXPECT_EQ(table->Table()->Rows(), 1);
    EXPECT_EQ(run.Declare("u(3)", ReportTableType), 0);
    EXPECT_EQ(run.context.variables.Get("u")->Table()->Rows(), 1);
    // Blanks and tabs around the name are skipped, and an empty text declares nothing without an
    // error.
    EXPECT_EQ(run.Declare(" list \t", ReportSortListType), 0);
    EXPECT_NE(run.context.variables.Get("list")->SortList(), nullptr);
    EXPECT_EQ(run.Declare("", ReportInteger), 0);
}

TEST(DeclareVariable, RefusesWhatItCannotDeclare)
{
    // Names are refused when they start with a digit or underscore, run to 32 characters, or are
    // words the language uses. Long and person variables take no initial value, and no array takes
    // one.
    const struct {
        const char* text;
        std::int32_t type;
        // Whether the run draws graphics: tables and paragraphs are refused when it does, text
        // boxes and sectors when it does not.
        bool graphics;
        int error;
    } cases[] = {
        {"9a", ReportInteger, false, 18},
        {"_a", ReportInteger, false, 18},
        {"abcdefghijklmnopqrstuvwxyz012345", ReportInteger, false, 17},
        {"Red", ReportInteger, false, 40},
        {"PRINT", ReportString, false, 40},
        {"UROMAN", ReportString, false, 40},
        {"n = 5", ReportLong, false, 51},
        {"p = 1", ReportPerson, false, 51},
        {"a[3] = 5", ReportInteger, false, 39},
        {"a b", ReportInteger, false, 39},
        {"a; b", ReportInteger, false, 39},
        {"s[3]", ReportString, false, 1},
        {"a[3", ReportInteger, false, 1},
        {"a[-5]", ReportInteger, false, 1},
        // More than a run can hold: refused before anything is allocated.
        {"x[2000000000]", ReportReal, false, 52},
        {"x[2147483647]", ReportBoolean, false, 52},
        {"x[16777217]", ReportInteger, false, 52},
        {"x[77777777777777777777777777777772]", ReportLong, false, 52},
        {"t", ReportTableType, false, 1},
        {"t(3", ReportTableType, false, 1},
        {"s(3)", ReportStackType, false, 1},
        {"t(2)", ReportTableType, true, 49},
        {"p", ReportParagraphType, true, 49},
        {"b", ReportTextBoxType, false, 50},
        {"s", ReportSectorType, false, 50},
        {"a = \"x", ReportString, false, 12},
        {"a[\"x]", ReportInteger, false, 12},
    };
    // Each case has a fresh run, so no earlier declaration fills a table or holds array room.
    for (const auto& c : cases) {
        Evaluation run;
        run.context.graphics = c.graphics;
        EXPECT_EQ(run.Declare(c.text, c.type), c.error) << c.text;
    }
    Evaluation overlong;
    // "a" and 255 blanks make 256 characters, which are refused whole and declare nothing. With
    // 254 blanks, 255 characters, the text is accepted.
    EXPECT_EQ(overlong.Declare("a" + std::string(255, ' '), ReportInteger), 1);
    EXPECT_EQ(overlong.context.variables.Count(), 0);
    EXPECT_EQ(overlong.Declare("a" + std::string(254, ' '), ReportInteger), 0);

    Evaluation graphics;
    graphics.context.graphics = true;
    EXPECT_EQ(graphics.Declare("box", ReportTextBoxType), 0);
    EXPECT_EQ(graphics.Declare("sector", ReportSectorType), 0);
}

TEST(DeclareVariable, ANameBeforeTheFailingOneStaysDeclared)
{
    Evaluation run;
    // good is declared before 9bad fails, and it stays declared; no array is touched.
    EXPECT_EQ(run.Declare("good = 4, 9bad", ReportInteger), 18);
    EXPECT_EQ(run.Print("good"), "4");
    EXPECT_EQ(run.context.arrays.Count(), 0);
    // big[-1] fails before after is reached, so after is not declared.
    EXPECT_EQ(run.Declare("big[-1], after", ReportInteger), 1);
    EXPECT_EQ(run.context.arrays.Count(), 0);
    EXPECT_EQ(run.context.variables.Get("after"), nullptr);
}

TEST(DeclareVariable, TheArraysOfARunHoldAtMostTheirLimitTogether)
{
    Evaluation run;
    // The limit is 64 MiB, 67,108,864 bytes. An integer takes 4 bytes, a real and a long 8, a
    // boolean 1. So a and b hold 32,000,000 bytes each, and c would bring the total to 72,000,000.
    ASSERT_EQ(ArrayVariableTable::ByteLimit, std::size_t{64} << 20);
    // 32 MB and 32 MB fit; 8 MB more do not, nor does a list of which the last name is too many.
    EXPECT_EQ(run.Declare("a[8000000]", ReportInteger), 0);
    EXPECT_EQ(run.Declare("b[4000000]", ReportReal), 0);
    EXPECT_EQ(run.Declare("c[1000000]", ReportLong), 52);
    // d's 2 bytes fit, giving 64,000,002. e's 3,200,000 more would make 67,200,002, over the
    // limit, so the list stops there with d declared.
    EXPECT_EQ(run.Declare("d[2], e[3200000]", ReportBoolean), 52);
    EXPECT_NE(run.context.arrays.Get("d"), nullptr);
    EXPECT_EQ(run.context.arrays.Get("e"), nullptr);
    EXPECT_EQ(run.context.arrays.HeldBytes(), 64000002u);
    // A redeclaration gives back the room of the array it replaces; so does the end of a block.
    EXPECT_EQ(run.Declare("b[4000000]", ReportInteger), 0);
    EXPECT_EQ(run.Declare("c[2000000]", ReportLong), 0);
    run.context.depth = 1;
    // f's 8,000,000 more would reach 72,000,002 and fail. Shrinking c to 2 longs, 16 bytes, leaves
    // 48,000,018, so f then fits.
    EXPECT_EQ(run.Declare("f[1000000]", ReportLong), 52);
    run.context.depth = 0;
    EXPECT_EQ(run.Declare("c[2]", ReportLong), 0);
    run.context.depth = 1;
    EXPECT_EQ(run.Declare("f[1000000]", ReportLong), 0);
    // Dropping level 1 gives f's 8,000,000 back, so only a, b, c and d remain: 32,000,000 +
    // 16,000,000 + 16 + 2 = 48,000,018.
    run.context.arrays.DropLevel(1);
    run.context.depth = 0;
    EXPECT_EQ(run.context.arrays.Get("f"), nullptr);
    EXPECT_EQ(run.context.arrays.HeldBytes(), 48000018u);
}

TEST(DeclareVariable, AtMost127OfEachKind)
{
    Evaluation run;
    // 127 names of each kind fill both tables. The 128th of either fails, while redeclaring an
    // existing name needs no new place.
    for (int i = 1; i <= 127; ++i) {
        ASSERT_EQ(run.Declare("v" + std::to_string(i), ReportInteger), 0) << i;
        ASSERT_EQ(run.Declare("a" + std::to_string(i) + "[2]", ReportReal), 0) << i;
    }
    EXPECT_EQ(run.Declare("v128", ReportInteger), 24);
    EXPECT_EQ(run.Declare("a128[2]", ReportReal), 24);
    EXPECT_EQ(run.Declare("v5 = 9", ReportInteger), 0); // a redeclaration replaces
    EXPECT_EQ(run.Print("v5"), "9");
}

TEST(DeclareVariable, RedeclaringReplacesAtTheSameLevelAndHidesDeeper)
{
    Evaluation run;
    EXPECT_EQ(run.Declare("x = 1", ReportInteger), 0);
    // At the same level a new declaration replaces the old one, even with another type, so the
    // table keeps one entry.
    EXPECT_EQ(run.Declare("x = \"text\"", ReportString), 0);
    EXPECT_EQ(run.context.variables.Count(), 1);
    EXPECT_EQ(run.Print("x"), "text");
    run.context.depth = 1;
    // At level 1 a new x hides the level-0 one until level 1 is dropped.
    EXPECT_EQ(run.Declare("x = 2", ReportInteger), 0);
    EXPECT_EQ(run.Evaluate("x", ReportInteger), "I2");
    run.context.variables.DropLevel(1);
    run.context.depth = 0;
    EXPECT_EQ(run.Print("x"), "text");
    // an array of the same name at the same level goes too
    EXPECT_EQ(run.Declare("x[2]", ReportInteger), 0);
    EXPECT_EQ(run.context.variables.Get("x"), nullptr);
    // The other way round, a plain x removes the array x.
    EXPECT_EQ(run.Declare("x", ReportInteger), 0);
    EXPECT_EQ(run.context.arrays.Get("x"), nullptr);
}

TEST(ExpressionReader, ReadsVariablesAndArrayElements)
{
    Evaluation run;
    // A plain variable read with an index still gives its value, as A[0] shows.
    ASSERT_EQ(run.Declare("A = 5", ReportInteger), 0);
    ASSERT_EQ(run.Declare("B[3]", ReportLong), 0);
    ASSERT_EQ(run.Declare("S", ReportString), 0);
    ReportValue element;
    element.Init(ReportLong);
    element.SetLong(40);
    // Neither name is declared, so both fail. Once the 31-character name is declared, it reads 8.
    static const std::string name31(31, 'q'), name32(32, 'q');
    // B[2] holds 40, so B[2] + A gives 45 and B[2] read as text gives "40". B[0] and B[4] are out
    // of bounds, C was never declared, and an unclosed text fails as an index.
    run.context.arrays.Get("B")->Set(2, element);
    const struct {
        const char* text;
        std::int32_t wanted;
        const char* expected;
    } cases[] = {
        {"A[0]", ReportInteger, "I5"},
        {"B[2] + A", ReportInteger, "I45"},
        {"B[2]", ReportString, "40"},
        {"B[0]", ReportInteger, "error 1"},
        {"C[0]", ReportInteger, "error 1"},
        {"B[4]", ReportInteger, "error 1"},
        {"B[\"x]", ReportInteger, "error 1"},
        {"S", ReportString, ""},
        {"S + \"x\"", ReportString, "x"},
        {name31.c_str(), ReportInteger, "error 1"},
        {name32.c_str(), ReportInteger, "error 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run.Evaluate(c.text, c.wanted), c.expected) << c.text;
    ASSERT_EQ(run.Declare(std::string(31, 'q') + " = 8", ReportInteger), 0);
    EXPECT_EQ(run.Evaluate(std::string(31, 'q'), ReportInteger), "I8");
}

TEST(ExpressionReader, ObjectVariablesStandForThemselvesOrTheirProperties)
{
    Evaluation run;
    // With showIds on, SETTINGS.SHOWID reads true.
    run.context.showIds = true;
    // Object variables are added straight to the table at level 0, and the table is given 1 and 1
    // as its sizes.
    ReportValue* system = run.context.variables.Add("SYSTEM", ReportSystemType, 0, 0, 0, run.host);
    ASSERT_NE(system, nullptr);
    run.context.variables.Add("SETTINGS", ReportSettingsType, 0, 0, 0, run.host);
    run.context.variables.Add("T", ReportTableType, 0, 1, 1, run.host);
    run.context.variables.Add("L", ReportSortListType, 0, 0, 0, run.host);
    ASSERT_EQ(run.Declare("P", ReportPerson), 0);
    // The run's clock is fixed, with month 12 and day 11, so the current date's fields compare
    // exactly. Names match in capitals only, and SECOND is no date property.
    const struct {
        const char* text;
        std::int32_t wanted;
        const char* expected;
    } cases[] = {
        {"SYSTEM.CURRENTDATE.YEAR", ReportInteger, "I2026"},
        {"SYSTEM.CURRENTDATE.MONTH + 1", ReportInteger, "I13"},
        {"SYSTEM.CURRENTDATE.DAY", ReportString, "11"},
        {"SYSTEM.YEAR", ReportInteger, "error 1"},
        {"SYSTEM.CURRENTDATE.SECOND", ReportInteger, "error 1"},
        {"SETTINGS.SHOWID", ReportBoolean, "B1"},
        {"SETTINGS.showid", ReportBoolean, "error 1"},
        {"T", ReportInteger, "error 1"}, // a TABLE cannot stand in an expression
        {"L", ReportInteger, "error 7"}, // the object itself, which no number can be made of
        {"P", ReportInteger, "I0"},      // a person without a record
        {"P = 0", ReportBoolean, "B1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run.Evaluate(c.text, c.wanted), c.expected) << c.text;
}

} // namespace
