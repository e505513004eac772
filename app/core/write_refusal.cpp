#include "core/write_refusal.h"

#include "core/database.h"
#include "language/language_table.h"
#include "platform/file.h"

bool WritesRefusedForOtherNames(DatabaseFile* file, const char* path)
{
    if (file != nullptr && tlvGetLastError(file) == TLV_ERROR_LINKS)
        return true;
    return path != nullptr && path[0] != '\0' && platform::LinksOf(path) > 1;
}

bool WritesRefusedForOtherNames(const Database& database)
{
    return WritesRefusedForOtherNames(database.file, database.path);
}

std::string WriteFailureText(DatabaseFile* file, const char* path, const char* otherKey, const char* linksKey)
{
    const char* key = WritesRefusedForOtherNames(file, path) ? linksKey : otherKey;
    return SubstituteFirstString(GetLanguageText(key), path != nullptr ? path : "");
}

std::string WriteFailureText(const Database& database, const char* otherKey, const char* linksKey)
{
    return WriteFailureText(database.file, database.path, otherKey, linksKey);
}
