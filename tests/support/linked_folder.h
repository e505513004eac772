// A folder reached through a symbolic link, as a user reaches a folder kept elsewhere, and a second folder the
// link can be pointed at instead, as a user points it at a copy while a database is open through it: "real",
// "copy" and the link "linked" side by side in `base`. The link goes when this does, never what it leads to.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/other_names.h"

namespace test_support {

class LinkedFolder {
public:
    explicit LinkedFolder(const std::filesystem::path& base)
        : real_(base / "real"), copy_(base / "copy"), link_((base / "linked").string())
    {
        std::filesystem::create_directories(real_);
        std::filesystem::create_directories(copy_);
        made_ = names_.Link(real_.string(), link_);
    }

    // Whether the link could be made here.
    bool Made() const { return made_; }
    // "<folder>/<name>" of the real folder, of the copy's folder, and through the link.
    std::string Real(const std::string& name) const { return (real_ / name).string(); }
    std::string InCopy(const std::string& name) const { return (copy_ / name).string(); }
    std::string Linked(const std::string& name) const { return (std::filesystem::path(link_) / name).string(); }

    // Points the link at the copy's folder instead, or at the real one again; true once it leads there.
    bool PointAtCopy() { return PointAt(copy_); }
    bool PointAtReal() { return PointAt(real_); }

private:
    bool PointAt(const std::filesystem::path& folder)
    {
        RemoveSymbolicLink(link_);
        return names_.Link(folder.string(), link_);
    }

    std::filesystem::path real_;
    std::filesystem::path copy_;
    std::string link_;
    OtherNames names_;
    bool made_ = false;
};

} // namespace test_support
