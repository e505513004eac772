#include "records/kept_files.h"

#include "core/database.h"
#include "engine/tolvane.h"
#include "platform/same_file.h"
#include "records/given_names.h"
#include "settings/settings.h"

bool WouldWriteOver(const std::string& path, const std::string& kept)
{
    // The temporary file written beside `path` first is always made new: it is never a file that is there.
    return !kept.empty() && platform::SameFile(path, kept);
}

bool WouldWriteOverKeptFile(const Database* database, const std::string& path)
{
    if (database != nullptr && database->path[0] != '\0') {
        const std::string open = database->path;
        if (WouldWriteOver(path, open) || WouldWriteOver(path, open + TLV_JOURNAL_SUFFIX))
            return true;
    }
    return CurrentSettings.AppDir[0] != '\0' && WouldWriteOver(path, GivenNamesPath(CurrentSettings.AppDir));
}
