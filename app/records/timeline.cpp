#include "records/timeline.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "core/block_reader.h"
#include "core/bounded_text.h"
#include "core/calendar_date.h"
#include "core/date_format.h"
#include "core/date_parser.h"
#include "platform/file.h"

namespace {

bool EarlierDate(const DateValue& left, const DateValue& right)
{
    return std::make_tuple(left.Year(), left.month, left.day) < std::make_tuple(right.Year(), right.month, right.day);
}

// The day a key date stands for when the latest is sought: a day or month left out (0), or a month past
// the calendar's last, counts as the nearest one the calendar has, so that a date of a year alone is not
// taken for a day of the year before.
CalendarDate ComparisonDay(const DateValue& date)
{
    DateValue clamped = date;
    const int months = date.calendar == CalendarFrench ? 13 : 12;
    clamped.month = static_cast<std::uint8_t>(std::clamp<int>(date.month, 1, months));
    clamped.day = static_cast<std::uint8_t>(std::max<int>(date.day, 1));
    CalendarDate day;
    day.SetFromDateValue(clamped);
    return day;
}

bool EarlierEvent(const TimelineEvent& left, const TimelineEvent& right)
{
    return EarlierDate(left.from, right.from);
}

// The room for `count` events: a whole number of the array's growth steps.
std::size_t RoomFor(std::size_t count)
{
    return (count + Timeline::Growth - 1) / Timeline::Growth * Timeline::Growth;
}

// Whether `c` (a byte, or -1 at the end of the file) ends a line; a CR LF pair is taken whole.
bool EndsLine(BlockReader& reader, int c)
{
    if (c == '\r') {
        if (reader.Peek() == '\n')
            reader.Next();
        return true;
    }
    return c == '\n' || c < 0;
}

// One line of the file, of which at most `limit` characters are kept in `kept`. False when the file had
// ended before it.
bool ReadLine(BlockReader& reader, std::string& kept, std::size_t limit)
{
    kept.clear();
    int c = reader.Next();
    if (c < 0)
        return false;
    for (; !EndsLine(reader, c); c = reader.Next())
        if (kept.size() < limit)
            kept += static_cast<char>(c);
    return true;
}

// The three fields of an event line: each date field ends at a comma or at the line's end; the text is the
// rest of the line, commas and all. Each keeps at most its field's length.
struct EventLine {
    std::string from;
    std::string to;
    std::string text;
    int commas = 0; // up to the two that end the date fields
};

bool ReadEventLine(BlockReader& reader, EventLine& line)
{
    line.from.clear();
    line.to.clear();
    line.text.clear();
    line.commas = 0;
    int c = reader.Next();
    if (c < 0)
        return false;
    std::string* field = &line.from;
    std::size_t limit = TimelineDateTextLength;
    for (; !EndsLine(reader, c); c = reader.Next()) {
        if (c == ',' && field != &line.text) {
            ++line.commas;
            field = field == &line.from ? &line.to : &line.text;
            limit = field == &line.text ? TimelineEventTextSize - 1 : TimelineDateTextLength;
            continue;
        }
        if (field->size() < limit)
            *field += static_cast<char>(c);
    }
    return true;
}

bool IsBlankLine(const EventLine& line)
{
    return line.commas == 0 && line.from.find_first_not_of(" \t") == std::string::npos;
}

// A date of the file; one that does not read is no date (not a half-read one). A time of day the file gives
// it (any two numbers, 55:99 among them) is not kept.
DateValue ReadDate(const std::string& text)
{
    DateValue date;
    if (ParseDateValue(text.c_str(), date, TimelineDatePicture) < 0)
        return EmptyDateValue();
    return TimelineDay(date);
}

// Whether a date field of an event line is one: empty, a date that reads, or what the writer writes for
// an event without that date.
bool IsDateField(const std::string& text)
{
    if (text.find_first_not_of(" \t") == std::string::npos)
        return true;
    DateValue date;
    return ParseDateValue(text.c_str(), date, TimelineDatePicture) >= 0 || text == TimelineDateText(EmptyDateValue());
}

// Appends `text` as one line of the file: a line break inside it becomes one blank.
void AppendLine(std::string& out, const char* text)
{
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\r' || *p == '\n') {
            out += ' ';
            if (p[0] == '\r' && p[1] == '\n')
                ++p;
        } else {
            out += *p;
        }
    }
    out += "\r\n";
}

} // namespace

std::string TimelineDateText(const DateValue& date)
{
    char text[TimelineDateTextLength + 1] = {};
    FormatDateValue(text, sizeof text, date, TimelineDatePicture, false, true);
    return text;
}

DateValue TimelineDay(const DateValue& date)
{
    const DateValue none = EmptyDateValue();
    DateValue day = date;
    day.hour = none.hour;
    day.minute = none.minute;
    return day;
}

void Timeline::CopyFrom(const Timeline& other)
{
    if (&other == this)
        return;
    SetTitle(other.title_);
    SetAuthor(other.author_);
    SetDescription(other.description_);
    SetPath(other.path_);
    events_.clear();
    events_.reserve(RoomFor(other.events_.size()));
    events_.insert(events_.end(), other.events_.begin(), other.events_.end());
    SortEvents();
}

void Timeline::FreeEvents()
{
    events_.clear();
    events_.shrink_to_fit();
}

void Timeline::SetTitle(const char* text)
{
    StoreField(title_, sizeof title_, text);
}

void Timeline::SetAuthor(const char* text)
{
    StoreField(author_, sizeof author_, text);
}

void Timeline::SetDescription(const char* text)
{
    StoreField(description_, sizeof description_, text);
}

void Timeline::SetPath(const char* text)
{
    StoreField(path_, sizeof path_, text);
}

void Timeline::AddEvent(const TimelineEvent& event)
{
    if (events_.size() == events_.capacity())
        events_.reserve(events_.capacity() + Growth);
    events_.push_back(event);
    SortEvents();
}

void Timeline::SortEvents()
{
    if (!std::is_sorted(events_.begin(), events_.end(), EarlierEvent))
        std::stable_sort(events_.begin(), events_.end(), EarlierEvent);
}

void Timeline::RemoveEvent(std::size_t index)
{
    if (index < events_.size())
        events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(index));
}

const DateValue* Timeline::GetLatestDate() const
{
    const DateValue* latest = nullptr;
    CalendarDate latestDay;
    for (const TimelineEvent& event : events_) {
        const DateValue* key = event.to.Year() != 0 ? &event.to : &event.from;
        const CalendarDate day = ComparisonDay(*key);
        if (latest == nullptr || day.DaysSince(latestDay) > 0) {
            latest = key;
            latestDay = day;
        }
    }
    return latest;
}

TimelineLoadResult Timeline::Load(const char* path)
{
    platform::FileOpenOptions options;
    options.access = platform::FileAccess::Read;
    options.share = platform::FileShare::None;
    options.disposition = platform::FileDisposition::OpenExisting;
    platform::File file = platform::File::Open(path != nullptr ? path : "", options);
    if (!file.IsOpen())
        return TimelineLoadResult::CannotOpen;
    const std::int64_t size = file.Size();
    if (size < 0)
        return TimelineLoadResult::UnknownSize;

    if (size == 0)
        return TimelineLoadResult::Empty;

    BlockReader reader(file, static_cast<std::uint64_t>(size));
    std::string title;
    std::string author;
    std::string description;
    if (ReadLine(reader, title, TimelineTitleSize - 1) && ReadLine(reader, author, TimelineAuthorSize - 1))
        ReadLine(reader, description, TimelineDescriptionSize - 1);
    std::vector<TimelineEvent> read;
    bool anEvent = false;
    EventLine line;
    while (ReadEventLine(reader, line)) {
        if (reader.HeldBinary())
            return TimelineLoadResult::NotATimeline;
        if (IsBlankLine(line))
            continue;
        if (read.size() == TimelineMaxFileEvents)
            return TimelineLoadResult::TooManyEvents;
        TimelineEvent event = {};
        event.from = ReadDate(line.from);
        event.to = ReadDate(line.to);
        CopyBounded(event.text, sizeof event.text, line.text.c_str());
        anEvent = anEvent || (line.commas == 2 && IsDateField(line.from) && IsDateField(line.to));
        read.push_back(event);
    }
    if (reader.Failed())
        return TimelineLoadResult::CannotRead;
    if (reader.HeldBinary() || (!read.empty() && !anEvent))
        return TimelineLoadResult::NotATimeline;

    SetTitle(title.c_str());
    SetAuthor(author.c_str());
    SetDescription(description.c_str());
    events_.reserve(RoomFor(events_.size() + read.size()));
    events_.insert(events_.end(), read.begin(), read.end());
    SortEvents();
    return TimelineLoadResult::Loaded;
}

bool Timeline::Save(std::uint32_t* systemError) const
{
    std::uint32_t ignored = 0;
    std::uint32_t& error = systemError != nullptr ? *systemError : ignored;
    error = 0;
    const std::string path = path_;
    if (path.empty())
        return false;

    std::string content;
    AppendLine(content, title_);
    AppendLine(content, author_);
    AppendLine(content, description_);
    for (const TimelineEvent& event : events_) {
        content += TimelineDateText(event.from);
        content += ',';
        content += TimelineDateText(event.to);
        content += ',';
        const std::string text(event.text, strnlen(event.text, sizeof event.text));
        AppendLine(content, text.c_str());
    }

    return platform::ReplaceFileContent(path, content.data(), content.size(), &error);
}
