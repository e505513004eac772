/*
 * Works out why the database engine refused a file, and turns that cause into text for the user.
 * WhyDatabaseRefused is the core. The Database overloads only pass on their file and path.
 * WritesRefusedForOtherNames and WriteFailureText build on WhyDatabaseRefused, while
 * DatabaseFileMoved and ReadFailureText ask only whether the engine answers moved now. Finding
 * that out starts a read transaction, so the answer means something only when no transaction is
 * running.
 */
#include "core/write_refusal.h"

#include "core/database.h"
#include "language/language_table.h"
#include "platform/file.h"

namespace {

// What the engine answers now: a read transaction that cannot start because the name leads elsewhere. Inside a
// running transaction the start only counts, and tells nothing.
bool EngineAnswersMoved(DatabaseFile* file)
{
    const std::int32_t started = tlvStartTransaction(TLV_READ, file);
    // A read that does start is ended at once, so the probe leaves no transaction running.
    if (started == TLV_OK)
        tlvEndTransaction(1, file);
    return started == TLV_ERROR_MOVED;
}

} // namespace

// The checks run from the engine's recorded error, to a fresh read attempt, to the file's name
// count on disk. With a null file, only the path is tried.
RefusalCause WhyDatabaseRefused(DatabaseFile* file, const char* path)
{
    if (file != nullptr) {
        const std::int32_t last = tlvGetLastError(file);
        if (last == TLV_ERROR_MOVED)
            return RefusalCause::Moved;
        if (last == TLV_ERROR_LINKS)
            return RefusalCause::OtherNames;
        if (EngineAnswersMoved(file))
            return RefusalCause::Moved;
    }
    // A null or empty path is never counted and falls through to Other.
    if (path != nullptr && path[0] != '\0' && platform::LinksOf(path) > 1)
        return RefusalCause::OtherNames;
    return RefusalCause::Other;
}

RefusalCause WhyDatabaseRefused(const Database& database)
{
    return WhyDatabaseRefused(database.file, database.path);
}

bool WritesRefusedForOtherNames(DatabaseFile* file, const char* path)
{
    return WhyDatabaseRefused(file, path) == RefusalCause::OtherNames;
}

bool WritesRefusedForOtherNames(const Database& database)
{
    return WritesRefusedForOtherNames(database.file, database.path);
}

bool DatabaseFileMoved(DatabaseFile* file)
{
    // Asked anew, not taken from the last answer: the file may be back since, and nothing has asked the engine.
    return file != nullptr && EngineAnswersMoved(file);
}

bool DatabaseFileMoved(const Database& database)
{
    return DatabaseFileMoved(database.file);
}

std::string WriteFailureText(DatabaseFile* file, const char* path, const RefusalKeys& keys)
{
    const char* key = keys.other;
    switch (WhyDatabaseRefused(file, path)) {
    case RefusalCause::OtherNames:
        key = keys.links;
        break;
    case RefusalCause::Moved:
        key = keys.moved;
        break;
    case RefusalCause::Other:
        break;
    }
    // keys.other stands unless the cause picks another key. A null path becomes empty text in the
    // message.
    return SubstituteFirstString(GetLanguageText(key), path != nullptr ? path : "");
}

std::string WriteFailureText(const Database& database, const RefusalKeys& keys)
{
    return WriteFailureText(database.file, database.path, keys);
}

std::string DatabaseMovedText(const char* path)
{
    return SubstituteFirstString(GetLanguageText("DATABASE_READ_MOVED"), path != nullptr ? path : "");
}

std::string ReadFailureText(DatabaseFile* file, const char* path, const std::string& otherText)
{
    return DatabaseFileMoved(file) ? DatabaseMovedText(path) : otherText;
}

std::string ReadFailureText(const Database& database, const std::string& otherText)
{
    return ReadFailureText(database.file, database.path, otherText);
}
