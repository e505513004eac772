#include "platform/replacing_file.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/codepage.h"

namespace platform {

namespace {

// How many names a writer tries beside its target before it gives up: each one taken is a file of the
// user's, or one that an earlier run left when it was killed and that could not be removed.
constexpr int NameAttempts = 1000;
// The most bytes a writer's mark holds: its signature and the suffixes of a few companions.
constexpr std::size_t MarkLimit = 4096;

std::string CandidateName(const std::string& target, int attempt)
{
    return ReplacingPathOf(target) + (attempt > 1 ? std::to_string(attempt) : std::string());
}

// The mark's content: the signature, then each companion's suffix, a line each.
std::string MarkContent(std::span<const char* const> companions)
{
    std::string content = std::string(replacing_file_detail::MarkSignature) + "\n";
    for (const char* suffix : companions)
        content += std::string(suffix) + "\n";
    return content;
}

// What a mark names: the suffixes of the temporary file's companions, and those of the target's companions
// that the writer set aside under the temporary file's name for the replace.
struct MarkedNames {
    std::vector<std::string> companions;
    std::vector<std::string> setAside;
};

// The line of the mark that says the target's companion `suffix` stands set aside.
std::string SetAsideLine(const char* suffix)
{
    return std::string(1, replacing_file_detail::SetAsidePrefix) + suffix + "\n";
}

// What the bytes of a mark name; false when they are no mark of this program's.
bool ReadMark(std::string_view bytes, MarkedNames& names)
{
    const std::string_view signature = replacing_file_detail::MarkSignature;
    if (bytes.substr(0, signature.size() + 1) != std::string(signature) + "\n")
        return false;
    bytes.remove_prefix(signature.size() + 1);
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos)
            return false;
        std::string_view suffix = bytes.substr(0, end);
        const bool setAside = !suffix.empty() && suffix[0] == replacing_file_detail::SetAsidePrefix;
        if (setAside)
            suffix.remove_prefix(1);
        // A suffix names a file beside the temporary one, never one in another folder.
        if (suffix.empty() || suffix.find_first_of("/\\:") != std::string_view::npos)
            return false;
        (setAside ? names.setAside : names.companions).emplace_back(suffix);
        bytes.remove_prefix(end + 1);
    }
    return true;
}

// Removes the temporary file at `temporary` (a name tried for `target`) with its companions and its mark when
// the mark is there, is this program's and is held by nobody: a writer that was killed left them. A file the
// user gave that name has no such mark, and a writer that is still at work holds its mark. A mark holds its
// signature from the moment it is there, so an empty file under a mark's name is no mark of the program's
// and stays. A companion of the target's that the writer had set aside goes back beside the target when the
// new file never took the target's place; otherwise it belonged to the file replaced, and goes.
void RemoveIfLeftOver(const std::string& target, const std::string& temporary)
{
    const std::string markPath = temporary + replacing_file_detail::MarkSuffix;
    MarkedNames names;
    {
        File mark = File::Open(markPath, {FileAccess::Read, FileShare::None, FileDisposition::OpenExisting});
        if (!mark.IsOpen())
            return;
        const std::int64_t size = mark.Size();
        if (size <= 0 || size > static_cast<std::int64_t>(MarkLimit))
            return;
        std::string bytes(static_cast<std::size_t>(size), '\0');
        if (mark.ReadAt(0, bytes.data(), bytes.size()) != size || !ReadMark(bytes, names))
            return;
    }
    const bool replaced = !NameTaken(temporary);
    for (const std::string& suffix : names.setAside) {
        const std::string aside = temporary + suffix;
        // Whatever stands beside the target now is not overwritten: then all stays, and nothing is lost.
        if (!replaced && NameTaken(aside) && (NameTaken(target + suffix) || !RenameFileOver(aside, target + suffix)))
            return;
    }
    // The mark goes last: a removal cut short is taken up again by the next write.
    bool removed = RemoveFile(temporary);
    for (const std::vector<std::string>* suffixes : {&names.companions, &names.setAside})
        for (const std::string& suffix : *suffixes)
            removed = RemoveFile(temporary + suffix) && removed;
    if (removed)
        RemoveFile(markPath);
}

// A name as the folder compares it: without case where the system sets case aside.
std::string NameKey(std::string name)
{
#ifdef _WIN32
    for (char& c : name)
        c = static_cast<char>(UpperCaseCp1252(static_cast<unsigned char>(c)));
#endif
    return name;
}

// Whether `name` is one a writer of the target tries for its temporary file: the first one, or it followed by
// a number from 2.
bool IsCandidateName(const std::string& name, const std::string& first)
{
    if (NameKey(name.substr(0, first.size())) != NameKey(first))
        return false;
    const std::string number = name.substr(first.size());
    return number.empty() || (number.find_first_not_of("0123456789") == std::string::npos && number[0] != '0' &&
                              number.size() <= 4 && std::stoi(number) >= 2 && std::stoi(number) <= NameAttempts);
}

// Removes what killed writers of `target` left beside it, and answers the names that stand beside it under the
// names its writers try, as the folder compares them. The folder is looked at once: each name asked of it
// alone would be a look at the whole folder under Windows, which compares names without case.
std::set<std::string> RemoveLeftoversAndList(const std::string& target)
{
    const std::string first = ReplacingPathOf(target);
    const std::size_t separator = first.find_last_of("\\/");
    const std::string folder = separator == std::string::npos ? std::string() : first.substr(0, separator + 1);
    const std::string firstName = separator == std::string::npos ? first : first.substr(separator + 1);
    std::vector<std::string> names = NamesBeginningWith(first);
    const std::string markSuffix = replacing_file_detail::MarkSuffix;
    bool removing = false;
    for (const std::string& name : names) {
        // Only a mark tells a killed writer's files from files of the user's.
        if (name.size() <= markSuffix.size() || NameKey(name.substr(name.size() - markSuffix.size())) != NameKey(markSuffix))
            continue;
        const std::string temporary = name.substr(0, name.size() - markSuffix.size());
        if (IsCandidateName(temporary, firstName)) {
            RemoveIfLeftOver(target, folder + temporary);
            removing = true;
        }
    }
    if (removing)
        names = NamesBeginningWith(first);
    std::set<std::string> standing;
    for (const std::string& name : names)
        standing.insert(NameKey(name));
    return standing;
}

// RemoveLeftoversAndList of the file `real` that `target` reaches, where writers write, and of the name itself
// when it is another: what an earlier writer left beside it goes too.
std::set<std::string> RemoveLeftoversBesideBoth(const std::string& target, const std::string& real)
{
    std::set<std::string> standing = RemoveLeftoversAndList(real);
    if (FoldedFullPath(real) != FoldedFullPath(target))
        RemoveLeftoversAndList(target);
    return standing;
}

} // namespace

void RemoveLeftoversOf(const std::string& target)
{
    if (!target.empty())
        RemoveLeftoversBesideBoth(target, RealPathOf(target));
}

std::string ReplacingPathOf(const std::string& target)
{
    return target + ".~new";
}

ReplacingFile::~ReplacingFile()
{
    Abandon();
}

File ReplacingFile::MakeNew(const std::string& path)
{
    FileOpenOptions options;
    options.access = FileAccess::ReadWrite;
    options.share = FileShare::None;
    options.disposition = FileDisposition::CreateNew;
    return File::Open(path, options);
}

bool ReplacingFile::Refuse(WriteRefusal refusal)
{
    refusal_ = refusal;
    return false;
}

bool ReplacingFile::Create(const std::string& target, bool keepOpen, std::span<const char* const> companions)
{
    Abandon();
    refusal_ = WriteRefusal::None;
    if (target.empty())
        return Refuse(WriteRefusal::CannotMake);
    // The file written is the one the target reaches: a link of it, or of a folder on its way, stays as it is,
    // and the temporary file is made beside that file, in its folder. What is found of the target is kept for
    // the check at the commit.
    const std::string real = RealPathOf(target);
    targetIdentity_ = same_file_detail::IdentityOf(target);
    // The guard first: a refused target gets nothing made beside it.
    if (kept_files_detail::CheckTarget(target, holder_, {}, false, &targetIdentity_, &real) == WriteRefusal::Kept)
        return Refuse(WriteRefusal::Kept);
    // A link that leads nowhere the system can follow has no place to write to, and is never replaced itself.
    if (!(targetIdentity_.exists && targetIdentity_.known) && LinkLeadingNowhere(real))
        return Refuse(WriteRefusal::CannotMake);
    const std::set<std::string> standing = RemoveLeftoversBesideBoth(target, real);
    const auto taken = [&](const std::string& path) {
        const std::size_t separator = path.find_last_of("\\/");
        return standing.count(NameKey(separator == std::string::npos ? path : path.substr(separator + 1))) != 0;
    };
    for (int attempt = 1; attempt <= NameAttempts; ++attempt) {
        const std::string temporary = CandidateName(real, attempt);
        const std::string markPath = temporary + replacing_file_detail::MarkSuffix;
        // A name a file holds is passed over before anything is made beside it, and so is one whose mark or
        // companion stands (made new below, they would refuse it all the same).
        if (taken(temporary) || taken(markPath))
            continue;
        // The mark first, made holding what it says before anything else is made, and held while this
        // writes: whatever a killed writer leaves is told from a file of the user's by it.
        const std::string content = MarkContent(companions);
        File mark = File::CreateNewHolding(markPath, content.data(), content.size(), FileShare::None);
        if (!mark.IsOpen()) {
            // Taken: the next name. Not to be made at all (no folder, a read-only one): no name will do.
            if (NameTaken(markPath))
                continue;
            return Refuse(WriteRefusal::CannotMake);
        }
        File made = MakeNew(temporary);
        std::vector<std::string> claimed;
        std::string refused = made.IsOpen() ? std::string() : temporary;
        for (const char* suffix : companions) {
            if (!refused.empty())
                break;
            const std::string companion = temporary + suffix;
            if (!MakeNew(companion).IsOpen())
                refused = companion;
            else
                claimed.push_back(companion);
        }
        if (!refused.empty()) {
            // Only what this call made goes again, the mark last.
            if (made.IsOpen()) {
                made.Close();
                RemoveFile(temporary);
            }
            for (const std::string& companion : claimed)
                RemoveFile(companion);
            mark.Close();
            RemoveFile(markPath);
            if (NameTaken(refused))
                continue;
            return Refuse(WriteRefusal::CannotMake);
        }
        keptTarget_.Keep(target);
        keptTemporary_.Keep(temporary, companions);
        file_ = std::move(made);
        mark_ = std::move(mark);
        markLength_ = content.size();
        target_ = target;
        real_ = real;
        temporary_ = temporary;
        companions_ = std::move(claimed);
        appended_ = 0;
        failed_ = false;
        if (!keepOpen)
            file_.Close();
        return true;
    }
    return Refuse(WriteRefusal::CannotMake);
}

bool ReplacingFile::Open(const std::string& target, std::span<const char* const> companions)
{
    return Create(target, true, companions);
}

bool ReplacingFile::Claim(const std::string& target, std::span<const char* const> companions)
{
    return Create(target, false, companions);
}

bool ReplacingFile::RemoveCompanions()
{
    // Those that stay are tried again by Abandon, and by the next write once the writer is gone.
    std::erase_if(companions_, [](const std::string& companion) { return RemoveFile(companion); });
    return companions_.empty();
}

bool ReplacingFile::Append(const void* data, std::size_t length)
{
    if (failed_ || !file_.IsOpen() || (length > 0 && !file_.WriteAt(appended_, data, length))) {
        failed_ = true;
        return false;
    }
    appended_ += length;
    return true;
}

bool ReplacingFile::Close()
{
    const bool flushed = !file_.IsOpen() || file_.Flush();
    file_.Close();
    return flushed;
}

bool ReplacingFile::Commit(std::span<const char* const> replaced)
{
    if (!Active())
        return Refuse(WriteRefusal::CannotMake);
    if (failed_) {
        Abandon();
        return Refuse(WriteRefusal::CannotMake);
    }
    // The guard again, as the target is now: kept by someone else meanwhile, or a file there that the user did
    // not agree to replace (nor is it the holder's own), and the target stays as it is. The user's word serves
    // this one write.
    const KeptFile* const own[] = {&keptTarget_, &keptTemporary_};
    // The target as found when the writer began, when it was there; else as it is now (a file came).
    if (!targetIdentity_.exists)
        targetIdentity_ = same_file_detail::IdentityOf(target_);
    const WriteRefusal refusal = kept_files_detail::CheckTarget(target_, holder_, own, true, &targetIdentity_, &real_);
    if (refusal != WriteRefusal::None) {
        Abandon();
        return Refuse(refusal);
    }
    // The target's companions that go with it are set aside under names this writer claimed: any other is
    // no name of its own.
    std::vector<const char*> toSetAside;
    for (const char* suffix : replaced) {
        if (std::find(companions_.begin(), companions_.end(), temporary_ + suffix) == companions_.end()) {
            Abandon();
            return Refuse(WriteRefusal::CannotMake);
        }
        if (NameTaken(real_ + suffix))
            toSetAside.push_back(suffix);
    }
    if (!file_.IsOpen()) {
        // Written by its path: open it once more to make what was written durable.
        FileOpenOptions options;
        options.access = FileAccess::ReadWrite;
        options.share = FileShare::None;
        file_ = File::Open(temporary_, options);
    }
    bool written = file_.IsOpen() && file_.Flush();
    file_.Close();
    // The companions go first: none may outlive the file they stood beside under its temporary name.
    written = written && RemoveCompanions();
    // A companion of the file that stands at the target (a journal) must never meet the new file, nor go
    // unless the new one takes the target's place: it is set aside, the mark saying so first, so that what a
    // killed writer left puts it back (RemoveLeftoversOf); put back at once when the replace fails.
    std::vector<const char*> setAside;
    for (const char* suffix : toSetAside) {
        const std::string line = SetAsideLine(suffix);
        written = written && mark_.WriteAt(markLength_, line.data(), line.size()) && mark_.Flush();
        markLength_ += line.size();
        written = written && RenameFileOver(real_ + suffix, temporary_ + suffix);
        if (written)
            setAside.push_back(suffix);
    }
    written = written && RenameFileOver(temporary_, real_);
    if (!written) {
        bool putBack = true;
        for (const char* suffix : setAside)
            putBack = !NameTaken(real_ + suffix) && RenameFileOver(temporary_ + suffix, real_ + suffix) && putBack;
        // What could not go back is left with the mark, for the next write to put back.
        if (putBack)
            Abandon();
        else
            Leave();
        return Refuse(WriteRefusal::CannotMake);
    }
    FlushFolderOf(real_);
    kept_files_detail::FilePutInPlace(real_);
    // What was set aside belonged to the file replaced. The mark stays for the next write while any of it does.
    bool removed = true;
    for (const char* suffix : setAside)
        removed = RemoveFile(temporary_ + suffix) && removed;
    if (removed)
        RemoveMark();
    Leave();
    return true;
}

void ReplacingFile::Abandon()
{
    file_.Close();
    bool removed = temporary_.empty() || RemoveFile(temporary_);
    removed = RemoveCompanions() && removed;
    // The mark stays with whatever could not be removed, so that the next write removes it.
    if (removed)
        RemoveMark();
    Leave();
}

void ReplacingFile::Leave()
{
    file_.Close();
    mark_.Close();
    companions_.clear();
    temporary_.clear();
    target_.clear();
    real_.clear();
    keptTarget_.Release();
    keptTemporary_.Release();
}

void ReplacingFile::RemoveMark()
{
    if (!mark_.IsOpen())
        return;
    mark_.Close();
    RemoveFile(temporary_ + replacing_file_detail::MarkSuffix);
}

bool ReplaceFileContent(const std::string& path, const void* content, std::size_t length, std::uint32_t* systemError,
                        WriteRefusal* refusal, const KeptFile* holder)
{
    std::uint32_t ignoredError = 0;
    WriteRefusal ignoredRefusal = WriteRefusal::None;
    std::uint32_t& error = systemError != nullptr ? *systemError : ignoredError;
    WriteRefusal& reason = refusal != nullptr ? *refusal : ignoredRefusal;
    error = 0;
    reason = WriteRefusal::None;
    ReplacingFile file(holder);
    bool written = file.Open(path);
    if (written && !file.Handle().WriteAt(0, content, length)) {
        error = LastSystemError();
        file.Abandon();
        written = false;
    } else if (!written || !file.Commit()) {
        error = LastSystemError();
        written = false;
    }
    if (!written)
        reason = file.Refusal() != WriteRefusal::None ? file.Refusal() : WriteRefusal::CannotMake;
    return written;
}

} // namespace platform
