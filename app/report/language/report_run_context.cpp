#include "report/language/report_run_context.h"

#include <cstring>
#include <optional>
#include <string>

#include "core/calendar_date.h"
#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/name_record.h"
#include "core/place_record.h"
#include "persons/person_record.h"
#include "records/media_record.h"
#include "records/objective_record.h"
#include "records/repository_record.h"
#include "records/source_record.h"
#include "records/timeline.h"
#include "report/language/property_results.h"
#include "settings/settings.h"

ReportRunContext::ReportRunContext(const ReportHost& host, Database* database)
    : database(database), personLinks(std::make_unique<PersonLinksMemo>()), host_(&host)
{
}

ReportRunContext::~ReportRunContext()
{
    arrays.FreeAll();
    variables.FreeAll();
}

namespace {

// Names, titles and places are built in buffers of this size: a longer text is cut.
constexpr std::size_t TitleTextSize = 256;

} // namespace

std::string ReportValueText(ReportValue& value)
{
    char text[TitleTextSize] = "";
    switch (value.Type()) {
    case ReportInteger:
        return std::to_string(value.Integer());
    case ReportString:
        return value.TextOrEmpty();
    case ReportRepository:
        if (RepositoryRecord* repository = value.GetRepository())
            return TextColumn(repository->row.name);
        break;
    case ReportSource:
        if (SourceRecord* source = value.GetSource())
            return TextColumn(source->row.title);
        break;
    case ReportPerson: {
        // Only the name is read, into objects of its own: the variable's person is loaded later through the
        // run's data filter, and a person loaded here without it would keep every link for the script.
        if (value.RecordId() == 0 || value.OwnerDatabase() == nullptr)
            break;
        Database& database = *value.OwnerDatabase();
        PersonRecord person(static_cast<std::int32_t>(value.RecordId()), database);
        if (person.Id() == 0 || person.row.nameId == 0)
            break;
        NameRecord name(person.row.nameId, database);
        if (name.Id() != 0)
            name.Format(text, sizeof text);
        break;
    }
    case ReportObjective:
        if (ObjectiveRecord* objective = value.GetObjective())
            return TextColumn(objective->row.title);
        break;
    case ReportObject:
        if (MediaRecord* media = value.GetMediaObject())
            return media->Description();
        break;
    case ReportPlace:
        if (PlaceRecord* place = value.GetPlace())
            place->Format(text, sizeof text);
        break;
    case ReportCalendar:
        if (const CalendarDate* calendar = value.Calendar())
            calendar->Format(text, sizeof text, CurrentSettings.dateFormat.OutputFormat);
        break;
    case ReportTimeline:
        if (const Timeline* timeline = value.TimelineObject())
            return timeline->Title();
        break;
    default:
        break;
    }
    return text;
}

namespace {

// Whether a variable has a value for an optional section of the title.
bool TitleCondition(ReportValue& value)
{
    switch (value.Type()) {
    case ReportInteger:
    case ReportCalendar:
        return true;
    case ReportString:
        return value.TextOrEmpty()[0] != '\0';
    case ReportRepository:
    case ReportSource:
    case ReportPerson:
    case ReportObjective:
    case ReportObject:
        return value.RecordId() != 0;
    case ReportPlace: {
        const PlaceRecord* place = value.GetPlace();
        return place != nullptr && place->CountParts() > 0;
    }
    case ReportTimeline: {
        const Timeline* timeline = value.TimelineObject();
        return timeline != nullptr && timeline->Count() > 0;
    }
    default:
        return false;
    }
}

// The variable number after a "%": one digit, or two. Every character counts as a digit by its code.
int ReadNumber(const char* text, std::size_t& i)
{
    int n = text[i] - '0';
    ++i;
    if (text[i] >= '0' && text[i] <= '9') {
        n = n * 10 + (text[i] - '0');
        ++i;
    }
    return n;
}

} // namespace

void ReportRunContext::ExpandTitle()
{
    // The records of the inputs are read on first use, and a title is expanded before the run opens its
    // transaction.
    std::optional<EngineTransaction> transaction;
    if (database != nullptr)
        transaction.emplace(database->file, TLV_READ);
    const std::size_t limit = TitleSize - 1;
    std::string templateText(title);
    const char* t = templateText.c_str();
    std::string out;
    auto append = [&](const std::string& text) {
        if (out.size() < limit)
            out += text.substr(0, limit - out.size());
    };
    auto variableAt = [&](int n) -> ReportValue* {
        return n >= 1 && n <= variables.Count() ? variables.At(n - 1) : nullptr;
    };
    auto textOf = [](ReportValue* value) { return value != nullptr ? ReportValueText(*value) : std::string(); };
    auto hasValue = [](ReportValue* value) { return value != nullptr && TitleCondition(*value); };

    std::size_t i = 0;
    while (t[i] != '\0') {
        char c = t[i];
        if (c == ']') {
            ++i;
        } else if (c == '%') {
            ++i;
            if (t[i] == '\0')
                break;
            if (t[i] == '%' || t[i] == '[' || t[i] == ']') {
                append(std::string(1, t[i]));
                ++i;
            } else {
                append(textOf(variableAt(ReadNumber(t, i))));
            }
        } else if (c == '[') {
            ++i;
            bool negate = t[i] == '!';
            if (negate)
                ++i;
            if (t[i] == '%')
                ++i;
            if (t[i] == '\0')
                break;
            // The variable number as after a "%": a section that begins with no digit names no variable.
            const bool holds = hasValue(variableAt(ReadNumber(t, i)));
            if (t[i] == '?')
                ++i;
            if (holds != negate)
                continue; // expanded: read on as normal text
            // Skipped up to the matching "]".
            int depth = 1;
            while (t[i] != '\0' && depth > 0) {
                if (t[i] == '%') {
                    ++i;
                    if (t[i] == '\0')
                        break;
                } else if (t[i] == '[') {
                    ++depth;
                } else if (t[i] == ']') {
                    --depth;
                }
                ++i;
            }
        } else {
            append(std::string(1, c));
            ++i;
        }
    }
    std::memset(title, 0, sizeof title);
    std::memcpy(title, out.data(), out.size());
}
