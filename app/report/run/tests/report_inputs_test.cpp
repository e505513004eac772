// The rules of the inputs dialog without its windows: the entries of list inputs, when OK may be pressed,
// and how the typed values reach the variables of the run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "report/run/report_inputs.h"
#include "report/run/tests/model_records.h"
#include "tests/support/scoped_language.h"

namespace {

using Strings = std::vector<std::string>;

TEST(ReportInputs, ChoicesAreCutAtCommasAndKeepQuotedCommas)
{
    const struct {
        const char* choices;
        Strings items;
    } cases[] = {
        {"red,green,blue", {"red", "green", "blue"}},
        {"one,\"two, three\",'four'", {"one", "two, three", "four"}},
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b"}},
        {"", {}},
        {" a , b", {" a ", " b"}},
        // A quote followed by neither a comma nor the end belongs to the entry.
        {"\"say \"hi\" now\",x", {"say \"hi\" now", "x"}},
        // No closing quote before a comma or the end: the rest is one entry, quotes and commas included.
        {"\"open, \"still\" open", {"\"open, \"still\" open"}},
        {"'last'", {"last"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitInputChoices(c.choices), c.items) << c.choices;
}

TEST(ReportInputs, FixedListsYieldTheirCodes)
{
    test_support::ScopedLanguage language(test_support::ScopedLanguage::Master());
    ReportTypeInput input;
    input.kind = InputNameType;
    std::vector<InputListItem> items = InputListItems(input);
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items[10].code, 16); // the teknonym stands before the article
    EXPECT_EQ(items[10].text, GetLanguageText("ADVNAME_TYPE_TEKN"));
    input.kind = InputCalendarCalculable;
    items = InputListItems(input);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].code, 3);
    input.kind = InputPlaceType;
    EXPECT_EQ(InputListItems(input).back().code, 18);
    input.kind = InputChartType;
    EXPECT_EQ(InputListItems(input).size(), 3u);
    input.kind = InputSelect;
    std::snprintf(input.choices, sizeof input.choices, "x,y");
    items = InputListItems(input);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].code, 1);
    input.kind = InputString;
    EXPECT_TRUE(InputListItems(input).empty());
}

class ReportInputValues : public model_test::ModelScriptTest {
protected:
    ReportTypeInput& AddInput(std::uint8_t kind, const char* name, std::uint16_t flags = 0)
    {
        ReportTypeHeader& header = run.type.Header();
        ReportTypeInput& input = header.inputs[header.inputCount++];
        input.kind = kind;
        std::snprintf(input.variableName, sizeof input.variableName, "%s", name);
        input.flags = flags;
        return input;
    }
    // Runs a script that prints `expression` after `answer` answered the inputs; the printed text.
    std::string RunPrinting(const std::string& expression, std::function<bool(ReportRun&)> answer)
    {
        run.ui.inputs = std::move(answer);
        run.Run("PRINT " + expression);
        const std::vector<std::string> printed = run.Printed();
        return printed.empty() ? "(nothing)" : printed[0];
    }
};

// Two inputs that share a variable name each keep a variable of their own, and a long text arrives whole.
TEST_F(ReportInputValues, EachInputFillsItsOwnVariable)
{
    AddInput(InputString, "T");
    AddInput(InputInteger, "N");
    AddInput(InputString, "T");
    const std::string long255(255, 'x');
    std::string printed = RunPrinting("T + \"|\" + STRING(N) + \"|\" + STRING(LENGTH(T))", [&](ReportRun& report) {
        EXPECT_NE(report.InputVariable(0), report.InputVariable(2));
        StoreInputValues(report, {{false, "first"}, {false, "12"}, {false, long255}});
        EXPECT_STREQ(report.InputVariable(0)->TextOrEmpty(), "first");
        EXPECT_EQ(report.InputVariable(1)->Integer(), 12);
        EXPECT_EQ(std::string(report.InputVariable(2)->TextOrEmpty()), long255);
        return true;
    });
    // The script reads the newest variable of the name.
    EXPECT_EQ(printed, long255 + "|12|255");
}

// An input of a kind that makes no variable moves the later variables up, but not their inputs.
TEST_F(ReportInputValues, AnInputWithoutAVariableLeavesTheOthersTheirOwn)
{
    AddInput(99, "X");
    AddInput(InputFlag, "F");
    AddInput(InputSelect, "S");
    std::snprintf(run.type.Header().inputs[2].choices, ReportTypeChoicesSize, "a,b,c");
    AddInput(InputCalendarAll, "C");
    AddInput(InputColor, "K");
    const std::string printed = RunPrinting("STRING(F) + STRING(S) + \"/\" + STRING(C) + \"/\" + STRING(K)", [](ReportRun& report) {
        EXPECT_EQ(report.InputVariable(0), nullptr);
        StoreInputValues(report, {{}, {true, ""}, {false, "", 0, 2}, {false, "", 0, 1}, {false, "", 0x0000FF}});
        return true;
    });
    EXPECT_EQ(printed, "12/4/255");
}

// A number outside its bounds is brought within them: above the maximum it is the maximum, otherwise below
// the minimum the minimum, also for bounds the wrong way round; an integer has bounds only when the report
// type sets them.
TEST_F(ReportInputValues, ANumberOutsideItsBoundsIsBroughtWithinThem)
{
    ReportTypeInput small;
    small.kind = InputSmallInteger;
    small.minimum = 1;
    small.maximum = 10;
    ReportTypeInput reversed = small;
    reversed.minimum = 10;
    reversed.maximum = 1;
    ReportTypeInput fresh; // a new input's bounds, 0 and 0
    fresh.kind = InputSmallInteger;
    ReportTypeInput negative = small;
    negative.minimum = static_cast<std::uint32_t>(-5);
    ReportTypeInput integer;
    integer.kind = InputInteger;
    ReportTypeInput boundedInteger = integer;
    boundedInteger.minimum = 1;
    boundedInteger.maximum = 20;
    const struct {
        const ReportTypeInput* input;
        const char* typed;
        std::int32_t stored;
    } cases[] = {
        {&small, "25", 10},       {&small, "0", 1},          {&small, "7", 7},           {&small, "", 1},
        {&small, "10", 10},       {&reversed, "25", 1},      {&reversed, "5", 1},        {&reversed, "0", 10},
        {&fresh, "3", 0},         {&negative, "-9", -5},     {&negative, "-2", -2},      {&integer, "-40", -40},
        {&integer, "123456", 123456}, {&boundedInteger, "25", 20}, {&boundedInteger, "-3", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoundedInputNumber(*c.input, c.typed), c.stored) << c.typed << " in " << static_cast<std::int32_t>(c.input->minimum)
                                                                 << ".." << static_cast<std::int32_t>(c.input->maximum);

    ReportTypeInput& generations = AddInput(InputSmallInteger, "G");
    generations.minimum = 1;
    generations.maximum = 10;
    AddInput(InputInteger, "N");
    const std::string printed = RunPrinting("STRING(G) + \"/\" + STRING(N)", [](ReportRun& report) {
        StoreInputValues(report, {{false, "25"}, {false, "-40"}});
        return true;
    });
    EXPECT_EQ(printed, "10/-40");
}

TEST_F(ReportInputValues, AnEmptySelectStoresMinusOne)
{
    AddInput(InputSelect, "S");
    EXPECT_EQ(RunPrinting("S", [](ReportRun& report) {
                  StoreInputValues(report, {{false, "", 0, -1}});
                  return true;
              }),
              "-1");
}

TEST_F(ReportInputValues, OkWaitsForEveryRequiredRecord)
{
    const std::int32_t odd = records.Person("Odd/Ness/");
    const std::int32_t gone = records.Person("Gone/Away/");
    records.DeletePersonRow(gone);
    AddInput(InputCurrentPerson, "P");
    AddInput(InputSource, "S", InputOptional);
    AddInput(InputFlag, "F");
    AddInput(InputTimeline, "L");
    const std::string printed = RunPrinting("P.NAME.FORMATTED", [&](ReportRun& report) {
        EXPECT_FALSE(RequiredInputsGiven(report));
        report.InputVariable(0)->SetRecord(static_cast<std::uint32_t>(gone), this->run.database.get());
        EXPECT_FALSE(RequiredInputsGiven(report));
        report.InputVariable(0)->SetRecord(static_cast<std::uint32_t>(odd), this->run.database.get());
        EXPECT_TRUE(RequiredInputsGiven(report));
        // The check leaves the person unread, for the run to load through its data filter.
        EXPECT_FALSE(report.InputVariable(0)->RecordLoaded());
        return true;
    });
    EXPECT_EQ(printed, "Odd Ness");
}

} // namespace
