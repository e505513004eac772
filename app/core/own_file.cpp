#include "core/own_file.h"

#include <vector>

#include "core/database.h"
#include "core/write_refusal.h"

namespace {

using platform::same_file_detail::Identity;

// Whether a file of the identity `found` may be taken for the file of `expected`: only the same one, where both
// are known.
bool MayBeFileOf(const Identity& found, const Identity& expected)
{
    return !expected.known || !found.known || platform::same_file_detail::SameIdentity(found, expected);
}

} // namespace

Identity EngineFileIdentity(DatabaseFile* file)
{
    Identity identity;
    TLVFileIdentity told {};
    if (file == nullptr || tlvGetFileIdentity(&told, file) != TLV_OK)
        return identity;
    identity.exists = true;
    identity.known = told.known != 0;
    identity.volume = told.volume;
    identity.index = told.index;
    return identity;
}

std::string OwnFileName(const Database& database)
{
    // The engine's answer now takes the name anew, where needed, before the name is asked for.
    if (database.file == nullptr || DatabaseFileMoved(database))
        return std::string();
    std::vector<char> name(DatabasePathSize);
    std::int32_t length = tlvGetFileName(name.data(), static_cast<std::int32_t>(name.size()), database.file);
    if (length < 0) {
        // A name of links followed may be longer than the one given.
        name.resize(32 * 1024);
        length = tlvGetFileName(name.data(), static_cast<std::int32_t>(name.size()), database.file);
    }
    return length > 0 ? std::string(name.data(), static_cast<std::size_t>(length)) : std::string();
}

OwnFileOpening OpenFileOfIdentity(const std::string& name, const Identity& identity,
                                  const platform::FileOpenOptions& options, platform::File& file)
{
    file = platform::File::Open(name, options);
    if (!file.IsOpen())
        return identity.known && !platform::FileExists(name) ? OwnFileOpening::Moved : OwnFileOpening::Failed;
    if (!MayBeFileOf(file.Identity(), identity)) {
        file.Close();
        return OwnFileOpening::Moved;
    }
    return OwnFileOpening::Opened;
}

bool OwnFileLastWriteTime(const Database& database, std::int64_t& secondsSince1970, std::string* name)
{
    const std::string own = OwnFileName(database);
    Identity found;
    std::int64_t written = 0;
    if (own.empty() || !platform::FileLastWriteTime(own, written, found) || !MayBeFileOf(found, database.identity))
        return false;
    secondsSince1970 = written;
    if (name != nullptr)
        *name = own;
    return true;
}

bool IsOwnDatabaseFile(const Database& database, const std::string& path)
{
    if (!database.identity.known) {
        const std::string own = OwnFileName(database);
        return !own.empty() && platform::SameFile(path, own);
    }
    // Looked at afresh: what was found of the name before may be another file's by now.
    platform::same_file_detail::ForgetIdentityOf(path);
    const Identity there = platform::same_file_detail::IdentityOf(path);
    return there.known && platform::same_file_detail::SameIdentity(there, database.identity);
}
