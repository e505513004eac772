// A second name of a file on the disk (a hard link), made and taken away again as a user does. Under Wine a name
// that Windows is asked to remove stays until the last handle of the file closes, as a delete pending does (the
// program keeps one while the database is open): the host's own rm takes it away at once, as a user of Wine does.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "tests/support/other_names.h"

namespace test_support {

// Makes `link` another name of the file `target`; false when none can be made here.
inline bool MakeHardLink(const std::string& target, const std::string& link)
{
    std::error_code error;
    std::filesystem::create_hard_link(target, link, error);
    return !error;
}

// Removes the name `link`, never the file's other names.
inline void RemoveHardLink(const std::string& link)
{
#ifdef _WIN32
    using namespace other_names_detail;
    const std::string hostLink = HostPathOf(link);
    if (!hostLink.empty()) {
        RunOnHost("/bin/rm", {"-f", hostLink}, [&] { return !NameThere(link); });
        return;
    }
#endif
    std::error_code ignored;
    std::filesystem::remove(link, ignored);
}

// The name `link` given to the file `target` for as long as the object lives, or until Remove.
class HardLink {
public:
    HardLink(const std::string& target, std::string link) : link_(std::move(link)), made_(MakeHardLink(target, link_))
    {
    }
    HardLink(const HardLink&) = delete;
    HardLink& operator=(const HardLink&) = delete;
    ~HardLink() { Remove(); }

    bool Made() const { return made_; }
    const std::string& Path() const { return link_; }
    void Remove()
    {
        if (made_)
            RemoveHardLink(link_);
        made_ = false;
    }

private:
    std::string link_;
    bool made_;
};

} // namespace test_support
