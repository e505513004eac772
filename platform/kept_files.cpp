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
    // A kept name: the full path, the same folded for comparison (FoldedFullPath), the folded real path (links
    // followed: where a writer through any link of it writes) and the identity of the file under it, each found
    // once when the name is kept: every writer compares its target with all of them, and a writer of many files
    // keeps each until it ends (the pages of an export).
    struct Name {
        std::string full;
        std::string folded;
        std::string realFolded;
        same_file_detail::Identity identity;
    };
    struct Entry {
        unsigned id = 0;
        Name file;
        std::vector<Name> companions;
    };

    // Never destroyed: holders with static storage (the given-names database's) release into it while the
    // program ends, after every object of this file would have been destroyed.
    static KeptFileRegistry& Instance()
    {
        static KeptFileRegistry* const registry = new KeptFileRegistry;
        return *registry;
    }

    // Keeps the file at the full path `path`, whose real path is `real`, with the companions of each suffix
    // beside it: named after the path as given and after the real path, where the program's libraries make them.
    unsigned Add(const std::string& path, const std::string& real, std::span<const char* const> companions)
    {
        Entry entry {0, NameOf(path, real), {}};
        for (const char* suffix : companions)
            entry.companions.push_back(NameOf(path + suffix, real + suffix));
        std::lock_guard<std::mutex> lock(mutex_);
        entry.id = ++lastId_;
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
        return found != entries_.end() ? found->file.full : std::string();
    }
    // A file was put in place under the real path `path`: the kept names that spell it or reach it through links
    // know it by its new identity.
    void Renamed(const std::string& path)
    {
        const std::string folded = FoldedFullPath(path);
        std::lock_guard<std::mutex> lock(mutex_);
        for (Entry& entry : entries_) {
            // The file is looked at only when a kept name spells it or leads to it.
            const auto renew = [&folded](Name& name) {
                if (name.folded == folded || name.realFolded == folded)
                    name.identity = same_file_detail::IdentityOf(name.full);
            };
            renew(entry.file);
            for (Name& companion : entry.companions)
                renew(companion);
        }
    }

    // Who keeps the target of that identity and real path (RealPathOf), also passing over the registrations of
    // `own`.
    enum class Keeper { Nobody, ThisProgram, AnotherProgram };
    static Keeper KeeperOf(const std::string& target, const std::string& real,
                           const same_file_detail::Identity& identity, const KeptFile* holder,
                           std::span<const KeptFile* const> own);
    // IsKeptFile of the target of that identity and real path, also passing over the registrations of `own`.
    static bool Kept(const std::string& target, const std::string& real, const same_file_detail::Identity& identity,
                     const KeptFile* holder, std::span<const KeptFile* const> own)
    {
        return KeeperOf(target, real, identity, holder, own) != Keeper::Nobody;
    }

    // The user's yes to replacing a file (full path), with the command's ReplaceConsent it belongs to.
    struct Consent {
        unsigned owner = 0;
        std::string folded; // the full path folded for comparison
    };
    std::vector<Consent> consents;
    unsigned lastConsentOwner = 0;
    std::mutex consentMutex;

    static Name NameOf(const std::string& full, const std::string& real)
    {
        return {full, FoldedFullPath(full), FoldedFullPath(real), same_file_detail::IdentityOf(full)};
    }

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

// Whether the target, known by its identity, its folded full path and its folded real path, is the kept name:
// the same spelling as Windows reads it, the same place reached through links (also where no file is yet), or
// the same file under another name (a hard link). What was found of the kept file when it was kept may be out of
// date (a journal removed, its number given to a new file): the file is looked at again when it seems to be the
// target.
bool SameAsKept(const same_file_detail::Identity& identity, const std::string& folded, const std::string& realFolded,
                const KeptFileRegistry::Name& kept)
{
    if (folded == kept.folded || realFolded == kept.realFolded)
        return true;
    return same_file_detail::SameIdentity(identity, kept.identity) &&
           same_file_detail::SameIdentity(identity, same_file_detail::IdentityOf(kept.full));
}

// Whether `target` is a file that a handle holds open as a database, in another copy of the program say, or a
// companion named after one ("-journal", "-lock-queue": a dash and no dot): its lock is held, and whose handle
// it is. The holder of the file saves its own.
KeptFileRegistry::Keeper HeldAsDatabase(const std::string& target, const KeptFile* holder)
{
    const std::string file =
        FileLock::HeldFileNamedBy(target, [holder](const std::string& held) { return HolderOwns(holder, held); });
    if (file.empty())
        return KeptFileRegistry::Keeper::Nobody;
    return FileLock::HeldByAnotherProcess(file) ? KeptFileRegistry::Keeper::AnotherProgram
                                                : KeptFileRegistry::Keeper::ThisProgram;
}

} // namespace

KeptFileRegistry::Keeper KeptFileRegistry::KeeperOf(const std::string& target, const std::string& real,
                                                    const same_file_detail::Identity& identity,
                                                    const KeptFile* holder, std::span<const KeptFile* const> own)
{
    if (target.empty())
        return Keeper::Nobody;
    const bool holderOwns = HolderOwns(holder, target);
    // The target, looked at once, is compared with what was found of each kept name when it was kept: the
    // check costs the same whatever the number of kept files.
    const std::string folded = FoldedFullPath(target);
    const std::string realFolded = FoldedFullPath(real);
    KeptFileRegistry& registry = Instance();
    {
        std::lock_guard<std::mutex> lock(registry.mutex_);
        for (const Entry& entry : registry.entries_) {
            if ((holder != nullptr && entry.id == holder->id_) ||
                std::any_of(own.begin(), own.end(),
                            [&](const KeptFile* kept) { return kept != nullptr && kept->id_ == entry.id; }))
                continue;
            // Another holder of the very file that the holder saves is no reason to refuse it.
            if (!holderOwns && SameAsKept(identity, folded, realFolded, entry.file))
                return Keeper::ThisProgram;
            for (const Name& companion : entry.companions)
                if (SameAsKept(identity, folded, realFolded, companion))
                    return Keeper::ThisProgram;
        }
    }
    // Asked of the lock outside the registry: the holder's own file is looked up in it. A name that a link
    // gives a database's companion is no such name itself: the place it leads is asked too.
    const Keeper byName = HeldAsDatabase(target, holder);
    return byName == Keeper::Nobody && realFolded != folded ? HeldAsDatabase(real, holder) : byName;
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
    id_ = KeptFileRegistry::Instance().Add(full, RealPathOf(full), companions);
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

bool IsKeptFile(const std::string& target, const KeptFile* holder)
{
    return !target.empty() &&
           KeptFileRegistry::Kept(target, RealPathOf(target), same_file_detail::IdentityOf(target), holder, {});
}

bool KeptByAnotherProgram(const std::string& target, const KeptFile* holder)
{
    return !target.empty() && KeptFileRegistry::KeeperOf(target, RealPathOf(target), same_file_detail::IdentityOf(target),
                                                         holder, {}) == KeptFileRegistry::Keeper::AnotherProgram;
}

namespace {

// Whether a command's yes covers `path`: any command's when `owner` is 0. With `useUp`, the yes found is used.
// A yes is for the file as the user named it, spelt as Windows reads it: a writer writes what the user named,
// and another spelling of it (through a link) is asked about again, never replaced unasked. Nothing is opened:
// a writer of many files asks this for each of them.
bool FindConsent(unsigned owner, const std::string& path, bool useUp)
{
    const std::string folded = FoldedFullPath(path);
    KeptFileRegistry& registry = KeptFileRegistry::Instance();
    std::lock_guard<std::mutex> lock(registry.consentMutex);
    const auto found = std::find_if(registry.consents.begin(), registry.consents.end(), [&](const auto& given) {
        return (owner == 0 || given.owner == owner) && given.folded == folded;
    });
    if (found == registry.consents.end())
        return false;
    if (useUp)
        registry.consents.erase(found);
    return true;
}

} // namespace

namespace kept_files_detail {

WriteRefusal CheckTarget(const std::string& target, const KeptFile* holder, std::span<const KeptFile* const> own,
                         bool useConsent, const same_file_detail::Identity* identity, const std::string* real)
{
    if (target.empty())
        return WriteRefusal::None;
    const std::string realPath = real != nullptr ? *real : RealPathOf(target);
    if (KeptFileRegistry::Kept(target, realPath, identity != nullptr ? *identity : same_file_detail::IdentityOf(target),
                               holder, own))
        return WriteRefusal::Kept;
    // What the write replaces is the file the target reaches; the user's yes is for the target as named.
    if ((NameTaken(realPath) || NameTaken(target)) && !HolderOwns(holder, target) && !FindConsent(0, target, useConsent))
        return WriteRefusal::NotConfirmed;
    return WriteRefusal::None;
}

void FilePutInPlace(const std::string& path)
{
    KeptFileRegistry::Instance().Renamed(path);
}

} // namespace kept_files_detail

WriteRefusal CheckWriteTarget(const std::string& target, const KeptFile* holder)
{
    return kept_files_detail::CheckTarget(target, holder, {}, false);
}

bool ReplaceConsented(const std::string& path)
{
    return !path.empty() && FindConsent(0, path, false);
}

ReplaceConsent::ReplaceConsent(const std::string& path)
{
    Give(path);
}

ReplaceConsent& ReplaceConsent::operator=(const ReplaceConsent& other)
{
    if (this != &other)
        Withdraw();
    return *this;
}

ReplaceConsent::ReplaceConsent(ReplaceConsent&& other) noexcept : id_(other.id_)
{
    other.id_ = 0;
}

ReplaceConsent& ReplaceConsent::operator=(ReplaceConsent&& other) noexcept
{
    if (this != &other) {
        Withdraw();
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

ReplaceConsent::~ReplaceConsent()
{
    Withdraw();
}

void ReplaceConsent::Give(const std::string& path)
{
    if (path.empty())
        return;
    std::string folded = FoldedFullPath(path);
    KeptFileRegistry& registry = KeptFileRegistry::Instance();
    std::lock_guard<std::mutex> lock(registry.consentMutex);
    if (id_ == 0)
        id_ = ++registry.lastConsentOwner;
    registry.consents.push_back({id_, std::move(folded)});
}

bool ReplaceConsent::Covers(const std::string& path) const
{
    return id_ != 0 && !path.empty() && FindConsent(id_, path, false);
}

void ReplaceConsent::Withdraw()
{
    if (id_ == 0)
        return;
    KeptFileRegistry& registry = KeptFileRegistry::Instance();
    std::lock_guard<std::mutex> lock(registry.consentMutex);
    std::erase_if(registry.consents, [this](const auto& given) { return given.owner == id_; });
}

} // namespace platform
