// The rules of the inputs dialog without its windows: the entries of list inputs, when OK may be pressed,
// how the typed values reach the variables of the run, and what a record row shows of its record.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "report/run/report_inputs.h"
#include "core/place_record.h"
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

// Two inputs that share a variable name both write the variable the script reads under it, the newest of the
// name, in input order; and a text of all the characters its edit takes keeps its first 253.
TEST_F(ReportInputValues, InputsThatShareANameWriteTheNewestVariableOfIt)
{
    AddInput(InputString, "T");
    AddInput(InputInteger, "N");
    AddInput(InputString, "T");
    const std::string long255 = std::string(253, 'x') + "yz";
    std::string printed = RunPrinting("T + \"|\" + STRING(N) + \"|\" + STRING(LENGTH(T))", [&](ReportRun& report) {
        EXPECT_NE(report.InputVariable(0), report.InputVariable(2));
        EXPECT_EQ(report.NamedInputVariable(0), report.InputVariable(2));
        StoreInputValues(report, {{false, "first"}, {false, "12"}, {false, long255}});
        // The first input's own variable, hidden behind the newer one of its name, is never written.
        EXPECT_STREQ(report.InputVariable(0)->TextOrEmpty(), "");
        EXPECT_EQ(report.InputVariable(1)->Integer(), 12);
        EXPECT_EQ(std::string(report.InputVariable(2)->TextOrEmpty()), std::string(253, 'x'));
        return true;
    });
    EXPECT_EQ(printed, std::string(253, 'x') + "|12|253");
}

// A record chosen on a row goes into the variable the script reads under the input's name, also when a later
// input shares the name; an input without a variable stores and shows nothing.
TEST_F(ReportInputValues, AChosenRecordGoesToTheVariableOfTheInputsName)
{
    const std::int32_t odd = records.Person("Odd/Ness/");
    AddInput(InputPerson, "P");
    AddInput(InputPerson, "P", InputOptional);
    AddInput(99, "X");
    const std::string printed = RunPrinting("P.NAME.FORMATTED", [&](ReportRun& report) {
        std::string shown = "before";
        EXPECT_FALSE(StoreChosenRecord(report, 2, odd, shown));
        EXPECT_EQ(shown, "before");
        EXPECT_TRUE(RunWriteTransaction(*this->run.database, [&] { return StoreChosenRecord(report, 0, odd, shown); }));
        EXPECT_EQ(shown, "Odd Ness");
        EXPECT_EQ(report.InputVariable(0)->RecordId(), 0u);
        EXPECT_EQ(report.InputVariable(1)->RecordId(), static_cast<std::uint32_t>(odd));
        return true;
    });
    EXPECT_EQ(printed, "Odd Ness");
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

// A small integer outside its bounds is brought within them: above the maximum it is the maximum, otherwise
// below the minimum the minimum, also for bounds the wrong way round. An integer is the number typed, whatever
// bounds its input record holds; a number too large for 32 bits is the nearest that is not.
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
        {&integer, "123456", 123456}, {&boundedInteger, "25", 25}, {&boundedInteger, "-3", -3},
        {&integer, "12abc", 12},  {&integer, "abc", 0},      {&integer, "99999999999", 2147483647},
        {&integer, "-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoundedInputNumber(*c.input, c.typed), c.stored) << c.typed << " in " << static_cast<std::int32_t>(c.input->minimum)
                                                                 << ".." << static_cast<std::int32_t>(c.input->maximum);

    ReportTypeInput& generations = AddInput(InputSmallInteger, "G");
    generations.minimum = 1;
    generations.maximum = 10;
    ReportTypeInput& year = AddInput(InputInteger, "N");
    year.minimum = 1;
    year.maximum = 20;
    const std::string printed = RunPrinting("STRING(G) + \"/\" + STRING(N)", [](ReportRun& report) {
        StoreInputValues(report, {{false, "25"}, {false, "-40"}});
        return true;
    });
    EXPECT_EQ(printed, "10/-40");
}

// A record row shows a person by the name's parts, a place by its parts, a media object by its file name and
// the other records by their title or name; a name or a place of more than 127 characters is cut there, and
// a record that cannot be read shows nothing.
TEST_F(ReportInputValues, ARecordRowShowsWhatNamesItsRecord)
{
    const std::int32_t person = records.Person("Odd Arne/Ness/");
    const std::int32_t media = records.Media(person, 1, "Portrait of Odd", "odd.jpg");
    model_test::ModelRecords::SourceFields source;
    source.title = "Parish book of Vang";
    const std::int32_t sourceId = records.Source(source);
    std::string parts;
    for (int i = 0; i < 50; ++i) // one-letter parts: their ", " make the text longer than the parts stored
        parts += std::string(parts.empty() ? "" : ", ") + static_cast<char>('A' + i % 26);
    PlaceRecord place(*run.database);
    place.Parse(parts.c_str());
    ASSERT_TRUE(RunWriteTransaction(*run.database, [&] { return place.Write() == 0; }));
    const struct {
        std::uint8_t kind;
        std::int32_t id;
        std::string shown;
    } rows[] = {
        {InputPerson, person, "Odd Arne Ness"},
        {InputAttachment, media, "odd.jpg"},
        {InputSource, sourceId, "Parish book of Vang"},
        {InputPlace, place.Id(), parts.substr(0, 127)},
        {InputAttachment, 99, ""},
        {InputPerson, 99, ""},
    };
    ASSERT_GT(parts.size(), 127u);
    for (const auto& row : rows)
        AddInput(row.kind, ("V" + std::to_string(&row - rows)).c_str());
    RunPrinting("1", [&](ReportRun& report) {
        // As Select reads them: inside its transaction.
        EXPECT_TRUE(RunWriteTransaction(*this->run.database, [&] {
            for (const auto& row : rows) {
                ReportValue* value = report.InputVariable(static_cast<int>(&row - rows));
                value->SetRecord(static_cast<std::uint32_t>(row.id), this->run.database.get());
                EXPECT_EQ(InputRecordText(*value), row.shown) << static_cast<int>(row.kind) << " " << row.id;
            }
            return true;
        }));
        return true;
    });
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
