/*
 * Builds and tears down the open Database and converts clock readings to the local FILETIME its
 * header stores. The constructor makes each list state through the makers last handed to
 * SetDatabaseStateMakers, so those must be set before a Database is made. The destructor frees
 * those states and the place cache before ending any transaction and closing the engine file. The
 * birth and death event type ids are looked up inside a read transaction on first use and kept in
 * the object.
 */
#include "core/database.h"

#include <cstring>
#include <ctime>

#include "core/engine_transaction.h"
#include "core/event_type_row.h"
#include "core/event_type.h"

namespace {

// Read only when a Database is constructed, so changing the makers later leaves existing databases
// with the states they already have.
DatabaseStateMakers Makers;

template <typename State, typename Maker> std::unique_ptr<State> Make(Maker maker, Database& database)
{
    // A kind whose maker pointer is null gets no state, and its accessor then returns null.
    return maker ? maker(database) : nullptr;
}

// Days from 1 January 1601 to the given Gregorian date.
std::int64_t DaysSince1601(int year, int month, int day)
{
    // Shift the year to start in March, so that the leap day is the year's last.
    std::int64_t y = year - (month <= 2 ? 1 : 0);
    // Floor division for years before 0, e.g. y = -1 gives (-1 - 399) / 400 = -1, so era -1 and
    // yearOfEra 399 rather than era 0.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yearOfEra = y - era * 400;
    // Counts months from March, e.g. 1 January is month index 10: (153 * 10 + 2) / 5 = 306, the
    // last months of the shifted year.
    std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    // The /4 and /100 terms add the leap days inside one 400-year era; the fourth-century leap day
    // is carried by the 146097 days of each whole era.
    std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    std::int64_t daysSince0000March = era * 146097 + dayOfEra;
    // 1 January 1601 lies 584694 days after 1 March 0000 in that count.
    return daysSince0000March - 584694;
}

} // namespace

void SetDatabaseStateMakers(const DatabaseStateMakers& makers)
{
    Makers = makers;
}
const DatabaseStateMakers& CurrentDatabaseStateMakers()
{
    return Makers;
}

std::uint64_t CurrentLocalFileTime()
{
    return LocalFileTimeOf(static_cast<std::int64_t>(std::time(nullptr)));
}

std::uint64_t LocalFileTimeOf(std::int64_t secondsSince1970)
{
    const std::time_t moment = static_cast<std::time_t>(secondsSince1970);
    const std::tm* local = std::localtime(&moment);
    if (local == nullptr)
        return 0;
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted to the civil year and month.
    std::int64_t days = DaysSince1601(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday);
    std::int64_t seconds = days * 86400 + local->tm_hour * 3600 + local->tm_min * 60 + local->tm_sec;
    // Seconds times 10^7 gives the 100-nanosecond steps a FILETIME counts.
    return static_cast<std::uint64_t>(seconds) * 10000000u;
}

Database::Database()
    : placeCache_(*this), nameList_(Make<NameListEvents>(Makers.names, *this)),
      repositoryList_(Make<DatabaseState>(Makers.repositories, *this)),
      sourceList_(Make<DatabaseState>(Makers.sources, *this)),
      researchList_(Make<DatabaseState>(Makers.research, *this)), mediaList_(Make<DatabaseState>(Makers.media, *this))
{
}

Database::~Database()
{
    mediaList_.reset();
    researchList_.reset();
    sourceList_.reset();
    nameList_.reset();
    repositoryList_.reset();
    placeCache_.Clear();
    // The states and cache are released while the file is still open; the file is then closed
    // last.
    if (file != nullptr) {
        // A job that was cut short may still hold its transaction; what it wrote is kept.
        tlvEndTransaction(1, file);
        tlvCloseDatabase(file);
        file = nullptr;
    }
}

void Database::SetPath(const char* newPath)
{
    // Zeroing the whole buffer first leaves the last byte 0, so strncpy's result is always
    // terminated even for a path of the full length.
    std::memset(path, 0, sizeof path);
    if (newPath != nullptr)
        std::strncpy(path, newPath, sizeof path - 1);
}

void Database::InitHeader()
{
    std::memset(&header, 0, sizeof header);
    header.version = DatabaseVersionCreated;
    header.created = CurrentLocalFileTime();
}

std::int32_t Database::BirthEventTypeId()
{
    return CachedEventTypeId(birthTypeId_, EventClassBirth);
}
std::int32_t Database::DeathEventTypeId()
{
    return CachedEventTypeId(deathTypeId_, EventClassDeath);
}

std::int32_t Database::CachedEventTypeId(std::int32_t& cached, std::int16_t eventClass)
{
    // Zero means "not found yet"; a miss is never kept, so each call looks again until a type
    // exists.
    if (cached != 0)
        return cached;
    EngineTransaction transaction(file, TLV_READ);
    // When no read transaction can be started, 0 is returned and nothing is cached.
    if (!transaction.Running())
        return 0;
    cached = FindEventTypeId(nullptr, AttributeKindText, eventClass, -1, NoGedcomTag, EventTypeKindEvent, *this);
    return cached;
}
