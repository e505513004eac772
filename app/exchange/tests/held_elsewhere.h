// A database held open by another process, as another copy of the program holds the database it shows: the
// process opens it with OpenDatabase and keeps it open until the test lets it go (tests/support/held_elsewhere.h).
// Under Wine the test program must define the holder's case, DatabaseHolder.HoldsTheDatabaseWhenStartedAsOne,
// with HoldDatabaseAsChild.
#pragma once

#include <memory>
#include <string>

#include "core/database.h"
#include "core/open_create.h"
#include "tests/support/held_elsewhere.h"

namespace held_elsewhere {

inline std::shared_ptr<void> OpenDatabaseThere(const std::string& path)
{
    return std::shared_ptr<Database>(OpenDatabase(nullptr, path.c_str(), nullptr));
}

class DatabaseHeldElsewhere : public HeldElsewhere {
public:
    explicit DatabaseHeldElsewhere(const std::string& path)
        : HeldElsewhere(path, OpenDatabaseThere, "DatabaseHolder.HoldsTheDatabaseWhenStartedAsOne")
    {
    }
};

#ifdef _WIN32
// The holder's side, run by the holder's case.
inline void HoldDatabaseAsChild()
{
    HoldAsChild(OpenDatabaseThere);
}
#endif

} // namespace held_elsewhere
