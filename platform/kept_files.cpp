#include "platform/kept_files.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/file.h"
#include "platform/file_lock.h"
#include "platform/same_file.h"

namespace platform {

class KeptFileRegistry {
public:
    struct Entry {
        unsigned id = 0;
        std::string path;                    // full path
        std::vector<std::string> companions; // full paths
        // The same, folded for comparison (FoldedFullPath): found once, for every writer compares its target
        // with all of them.
        std::string folded;
        std::vector<std::string> foldedCompanions;
    };

    static KeptFileRegistry& Instance()
    {
        static KeptFileRegistry registry;
        return registry;
    }

    unsigned Add(const std::string& path, std::vector<std::string> companions)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Entry entry {++lastId_, path, std::move(companions), FoldedFullPath(path), {}};
        for (const std::string& companion : entry.companions)
            entry.foldedCompanions.push_back(FoldedFullPath(companion));
        entries_.push_back(std::move(entry));
        return lastId_;
    }
    unsigned Copy(unsigned id)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = Find(id);
        if (found == entries_.end())
            return 0;
        Entry copy = *found;
        copy.id = ++lastId_;
        entries_.push_back(std::move(copy));
        return lastId_;
    }
    void Remove(unsigned id)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = Find(id);
        if (found != entries_.end())
            entries_.erase(found);
    }
    std::string PathOf(unsigned id)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = Find(id);
        return found != entries_.end() ? found->path : std::string();
    }
    std::vector<Entry> Entries()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_;
    }

    // See kept_files_detail::KeptBeyond.
    static bool Kept(const std::string& target, const KeptFile* holder, std::span<const KeptFile* const> own);

    std::vector<std::string> consents;
    std::mutex consentMutex;

private:
    std::vector<Entry>::iterator Find(unsigned id)
    {
        return std::find_if(entries_.begin(), entries_.end(), [id](const Entry& entry) { return entry.id == id; });
    }

    std::mutex mutex_;
    std::vector<Entry> entries_;
    unsigned lastId_ = 0;
};

namespace {

// The path made full, so that a later change of the current folder cannot make it name another file.
std::string Full(const std::string& path)
{
    std::string full = FullPathOf(path);
    return full.empty() ? path : full;
}

bool HolderOwns(const KeptFile* holder, const std::string& target)
{
    return holder != nullptr && holder->IsFile(target);
}

// Whether `target` is a file that a handle holds open as a database, in another copy of the program say, or a
// companion named after one ("-journal", "-lock-queue": a dash and no dot): its lock is held. The holder of
// the file saves its own.
bool HeldAsDatabase(const std::string& target, const KeptFile* holder)
{
    const std::size_t name = target.find_last_of("\\/") + 1; // 0 when there is no folder
    const std::size_t dot = target.rfind('.');
    for (std::size_t end = target.size(); end > name;) {
        const std::string file = target.substr(0, end);
        if (FileLock::HeldByAnother(file) && !HolderOwns(holder, file))
            return true;
        const std::size_t dash = target.rfind('-', end - 1);
        if (dash == std::string::npos || dash <= name || (dot != std::string::npos && dot > dash))
            break;
        end = dash;
    }
    return false;
}

} // namespace

bool KeptFileRegistry::Kept(const std::string& target, const KeptFile* holder, std::span<const KeptFile* const> own)
{
    if (target.empty())
        return false;
    const bool holderOwns = HolderOwns(holder, target);
    // The target is looked at once: a writer keeps every file it writes until it ends (the pages of an export),
    // and each of them is compared with all the others.
    const same_file_detail::Identity identity = same_file_detail::IdentityOf(target);
    const std::string folded = FoldedFullPath(target);
    const auto same = [&](const std::string& kept, const std::string& keptFolded) {
        return SameFileAs(identity, folded, kept, keptFolded);
    };
    for (const Entry& entry : Instance().Entries()) {
        if ((holder != nullptr && entry.id == holder->id_) ||
            std::any_of(own.begin(), own.end(), [&](const KeptFile* kept) { return kept != nullptr && kept->id_ == entry.id; }))
            continue;
        // Another holder of the very file that the holder saves is no reason to refuse it.
        if (!holderOwns && same(entry.path, entry.folded))
            return true;
        for (std::size_t n = 0; n < entry.companions.size(); ++n)
            if (same(entry.companions[n], entry.foldedCompanions[n]))
                return true;
    }
    return HeldAsDatabase(target, holder);
}

KeptFile::KeptFile(const std::string& path, std::span<const char* const> companions)
{
    Keep(path, companions);
}

KeptFile::KeptFile(const KeptFile& other) : id_(other.id_ != 0 ? KeptFileRegistry::Instance().Copy(other.id_) : 0)
{
}

KeptFile& KeptFile::operator=(const KeptFile& other)
{
    if (this != &other) {
        Release();
        id_ = other.id_ != 0 ? KeptFileRegistry::Instance().Copy(other.id_) : 0;
    }
    return *this;
}

KeptFile::KeptFile(KeptFile&& other) noexcept : id_(other.id_)
{
    other.id_ = 0;
}

KeptFile& KeptFile::operator=(KeptFile&& other) noexcept
{
    if (this != &other) {
        Release();
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

KeptFile::~KeptFile()
{
    Release();
}

void KeptFile::Keep(const std::string& path, std::span<const char* const> companions)
{
    Release();
    if (path.empty())
        return;
    const std::string full = Full(path);
    std::vector<std::string> named;
    for (const char* suffix : companions)
        named.push_back(full + suffix);
    id_ = KeptFileRegistry::Instance().Add(full, std::move(named));
}

void KeptFile::Release()
{
    if (id_ != 0)
        KeptFileRegistry::Instance().Remove(id_);
    id_ = 0;
}

bool KeptFile::IsFile(const std::string& path) const
{
    return id_ != 0 && SameFile(path, Path());
}

std::string KeptFile::Path() const
{
    return id_ != 0 ? KeptFileRegistry::Instance().PathOf(id_) : std::string();
}

namespace kept_files_detail {

bool KeptBeyond(const std::string& target, const KeptFile* holder, std::span<const KeptFile* const> own)
{
    return KeptFileRegistry::Kept(target, holder, own);
}

} // namespace kept_files_detail

bool IsKeptFile(const std::string& target, const KeptFile* holder)
{
    return kept_files_detail::KeptBeyond(target, holder, {});
}

WriteRefusal CheckWriteTarget(const std::string& target, const KeptFile* holder)
{
    if (IsKeptFile(target, holder))
        return WriteRefusal::Kept;
    if (NameTaken(target) && !HolderOwns(holder, target) && !ReplaceConsented(target))
        return WriteRefusal::NotConfirmed;
    return WriteRefusal::None;
}

void ConsentToReplace(const std::string& path)
{
    if (path.empty())
        return;
    KeptFileRegistry& registry = KeptFileRegistry::Instance();
    const std::string full = Full(path);
    std::lock_guard<std::mutex> lock(registry.consentMutex);
    if (std::none_of(registry.consents.begin(), registry.consents.end(),
                     [&](const std::string& given) { return SameFile(given, full); }))
        registry.consents.push_back(full);
}

bool ReplaceConsented(const std::string& path)
{
    KeptFileRegistry& registry = KeptFileRegistry::Instance();
    std::lock_guard<std::mutex> lock(registry.consentMutex);
    return std::any_of(registry.consents.begin(), registry.consents.end(),
                       [&](const std::string& given) { return SameFile(given, path); });
}

bool UseReplaceConsent(const std::string& path)
{
    KeptFileRegistry& registry = KeptFileRegistry::Instance();
    std::lock_guard<std::mutex> lock(registry.consentMutex);
    const auto found = std::find_if(registry.consents.begin(), registry.consents.end(),
                                    [&](const std::string& given) { return SameFile(given, path); });
    if (found == registry.consents.end())
        return false;
    registry.consents.erase(found);
    return true;
}

void ForgetReplaceConsents()
{
    KeptFileRegistry& registry = KeptFileRegistry::Instance();
    std::lock_guard<std::mutex> lock(registry.consentMutex);
    registry.consents.clear();
}

} // namespace platform
