// The report title's template over inputs of every type the inputs dialog makes: records by their name or
// title, places by their parts, calendars in the date output format, timelines by their title, and the
// conditions of optional sections on each.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/calendar_date.h"
#include "records/timeline.h"
#include "report/language/report_run_context.h"
#include "report/run/tests/model_records.h"

namespace {

using namespace model_test;

class ReportTitle : public ModelScriptTest {
protected:
    ReportTitle() : context(run.host, run.database.get())
    {
        DateFormatSettings& dates = CurrentSettings.dateFormat;
        // The output picture is not the first, so that a title taking another one shows.
        std::snprintf(dates.Formats[1], sizeof dates.Formats[1], "{yyyy}/{mm}/{dd}");
        dates.FormatCount = 2;
        dates.OutputFormat = 1;
    }

    ReportValue& Add(const char* name, std::int32_t type)
    {
        return *context.variables.Add(name, type, 0, 0, 0, run.host);
    }
    void AddRecord(const char* name, std::int32_t type, std::int32_t id)
    {
        Add(name, type).SetRecord(static_cast<std::uint32_t>(id), run.database.get());
    }
    std::int32_t Place(const char* parts, const char* prefix)
    {
        PlaceRecord place(*run.database);
        place.Parse(parts);
        std::snprintf(place.row.prefix, sizeof place.row.prefix, "%s", prefix);
        EXPECT_TRUE(RunWriteTransaction(*run.database, [&] { return place.Write() == 0; }));
        return place.Id();
    }
    static Timeline TimelineOf(const char* title, int events)
    {
        Timeline timeline;
        timeline.SetTitle(title);
        for (int i = 0; i < events; ++i) {
            TimelineEvent event = {};
            event.from = EmptyDateValue();
            event.from.calendar = CalendarGregorian;
            event.from.SetYear(1900 + i);
            event.to = EmptyDateValue();
            std::snprintf(event.text, sizeof event.text, "event %d", i + 1);
            timeline.AddEvent(event);
        }
        return timeline;
    }

    std::string Expand(const char* templateText)
    {
        std::snprintf(context.title, sizeof context.title, "%s", templateText);
        context.ExpandTitle();
        return context.title;
    }

    ReportRunContext context;
};

TEST_F(ReportTitle, InputsOfEveryTypeGiveTheirTextAndTheirCondition)
{
    const std::int32_t person = records.Person("Odd Arne/Ness/");
    ModelRecords::SourceFields source;
    source.title = "Parish book of Vang";
    const std::int32_t media = records.Media(person, 1, "Portrait of Odd", "odd.jpg");
    // Variables 1 to 8 have values, 9 to 14 are of the same types without one.
    AddRecord("P", ReportPerson, person);
    AddRecord("S", ReportSource, records.Source(source));
    AddRecord("R", ReportRepository, records.Repository("State archive"));
    AddRecord("O", ReportObjective, records.Objective("Who was Odd", 1));
    AddRecord("M", ReportObject, media);
    AddRecord("L", ReportPlace, Place("Ness, Vang, Norway", "at"));
    Add("C", ReportCalendar).SetCalendar(CalendarDate(CalendarGregorian, 5, 3, 1901));
    Add("T", ReportTimeline).SetTimeline(TimelineOf("Wars", 2));
    AddRecord("NP", ReportPerson, 0);
    AddRecord("NS", ReportSource, 0);
    AddRecord("NL", ReportPlace, Place("", "near"));
    Add("NT", ReportTimeline).SetTimeline(TimelineOf("No wars", 0));
    AddRecord("NM", ReportObject, 0);
    AddRecord("NO", ReportObjective, 0);

    const Case cases[] = {
        {"Ancestors of %1", "Ancestors of Odd Arne Ness"},
        {"%2", "Parish book of Vang"},
        {"%3", "State archive"},
        {"%4", "Who was Odd"},
        {"%5", "Portrait of Odd"},
        {"%6", "Ness, Vang, Norway"},
        {"%7", "1901/03/05"},
        {"%8", "Wars"},
        {"[%1?P][%2?S][%3?R][%4?O][%5?M][%6?L][%7?C][%8?T]", "PSROMLCT"},
        {"%9|%10|%11|%12|%13|%14", "|||No wars||"},
        {"[%9?P][%10?S][%11?L][%12?T][%13?M][%14?O]", ""},
        {"[!%9?no person][!%11?, no place][!%12?, no events]", "no person, no place, no events"},
        {"List of %1[%6? at %6]", "List of Odd Arne Ness at Ness, Vang, Norway"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expand(c.expression), c.expected) << c.expression;
    // The person was read for its name alone: the script loads it through the run's data filter.
    EXPECT_FALSE(context.variables.At(0)->RecordLoaded());
}

TEST_F(ReportTitle, ARecordThatCannotBeReadGivesNothing)
{
    AddRecord("P", ReportPerson, 7);
    AddRecord("S", ReportSource, 7);
    AddRecord("L", ReportPlace, 7);
    EXPECT_EQ(Expand("(%1%2%3)[%3?place]"), "()");
}

} // namespace
