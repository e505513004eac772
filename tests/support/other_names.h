// Other names of a file or folder, made as a user makes them: a symbolic link, a second drive letter. Natively
// with the system's calls. Under Wine the Windows call for a symbolic link answers success and makes nothing,
// and a drive letter is a link in the prefix's dosdevices folder: both are made on the host's side, by its own
// ln, as a user of Wine makes them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#endif

namespace test_support {

#ifdef _WIN32
namespace other_names_detail {

// The host's path of a Windows path under Wine, or "" (not under Wine).
inline std::string HostPathOf(const std::string& path)
{
    using UnixName = char*(__cdecl*)(const WCHAR*);
    const auto unixName =
        reinterpret_cast<UnixName>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"),
                                                                          "wine_get_unix_file_name")));
    if (unixName == nullptr)
        return std::string();
    std::wstring wide(path.size() + 1, L'\0');
    const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    if (length <= 0)
        return std::string();
    char* host = unixName(wide.c_str());
    if (host == nullptr)
        return std::string();
    std::string found(host);
    HeapFree(GetProcessHeap(), 0, host);
    return found;
}

// Whether anything stands under the Windows name (a link that leads nowhere too).
inline bool NameThere(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES ||
           std::filesystem::is_symlink(std::filesystem::path(path));
}

// The folder at `path`, open for no access (INVALID_HANDLE_VALUE when it cannot be).
inline HANDLE OpenFolder(const std::string& path)
{
    return CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Whether the system names the file open under `handle` through the drive `drive` ("Q:").
inline bool NamedThrough(HANDLE handle, const std::string& drive)
{
    char name[MAX_PATH * 2] = {};
    const DWORD length = GetFinalPathNameByHandleA(handle, name, sizeof name, VOLUME_NAME_DOS);
    return length > 0 && length < sizeof name && std::string(name).find(drive) != std::string::npos;
}

// Waits until `done` holds, for as long as a busy machine could take.
template <typename Done> void WaitUntil(const Done& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Runs the host's program with its arguments, each quoted. Wine starts a host program apart, without a handle
// to wait on: `done` tells when its work is there, asked for as long as a busy machine could take.
template <typename Done>
bool RunOnHost(const std::string& program, const std::vector<std::string>& arguments, const Done& done)
{
    const auto quoted = [](const std::string& argument) {
        std::string text = "\"";
        for (const char c : argument)
            text += c == '"' ? std::string("\\\"") : std::string(1, c);
        return text + "\"";
    };
    std::string command = quoted(program);
    for (const std::string& argument : arguments)
        command += " " + quoted(argument);
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    const std::string hostProgram = "Z:" + program;
    if (!CreateProcessA(hostProgram.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    // A host program comes without a process handle, and the thread handle answered with it is none of its
    // own: closed, it would close another handle of this process (the test's output, say).
    if (process.hProcess != nullptr) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Runs the host's program with its arguments and waits until it ended, whatever it did: the host's shell then
// puts its exit status in a file beside the Windows path `beside`, which is read and removed. A link that leads
// nowhere is seen by no look at its name under Wine, and nothing else tells that the program has made or removed
// it. The status, or -1 when the program did not run or end within the time a busy machine could take.
inline int RunOnHostToItsEnd(const std::string& program, std::initializer_list<std::string> arguments,
                             const std::string& beside)
{
    const std::string ended = beside + ".host-ended";
    const std::string hostEnded = HostPathOf(ended);
    if (hostEnded.empty())
        return -1;
    std::vector<std::string> script = {"-c", "e=$1; shift; \"$@\"; echo $? > \"$e~\"; mv \"$e~\" \"$e\"", "sh", hostEnded,
                                       program};
    script.insert(script.end(), arguments);
    if (!RunOnHost("/bin/sh", script, [&] { return GetFileAttributesA(ended.c_str()) != INVALID_FILE_ATTRIBUTES; }))
        return -1;
    char status[16] = {};
    HANDLE file = CreateFileA(ended.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    DWORD read = 0;
    if (file == INVALID_HANDLE_VALUE || !ReadFile(file, status, sizeof status - 1, &read, nullptr))
        read = 0;
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return read > 0 ? std::atoi(status) : -1;
}

} // namespace other_names_detail
#endif

// Makes `link` a symbolic link that leads to `target`, a file or a folder (that need not be there); false when
// none can be made here. A relative `target` ("..\\data\\family.vdb") is read from the link's folder, as the system
// reads it, and stays relative in the link.
inline bool MakeSymbolicLink(const std::string& target, const std::string& link)
{
#ifdef _WIN32
    using namespace other_names_detail;
    const bool relative = !target.empty() && target[0] != '\\' && target[0] != '/' &&
                          !(target.size() > 1 && target[1] == ':');
    std::string hostTarget = HostPathOf(target);
    if (relative) {
        hostTarget = target;
        for (char& c : hostTarget)
            c = c == '\\' ? '/' : c;
    }
    const std::string hostLink = HostPathOf(link);
    if (hostTarget.empty() || hostLink.empty()) {
        // Not under Wine: the system's own link.
        const DWORD folder = GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_DIRECTORY;
        return CreateSymbolicLinkA(link.c_str(), target.c_str(), folder != 0 ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) != 0;
    }
    return RunOnHostToItsEnd("/bin/ln", {"-s", hostTarget, hostLink}, link) == 0;
#else
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
#endif
}

// Removes the symbolic link `link`, never what it leads to.
inline void RemoveSymbolicLink(const std::string& link)
{
#ifdef _WIN32
    using namespace other_names_detail;
    const std::string hostLink = HostPathOf(link);
    if (hostLink.empty()) {
        if (!DeleteFileA(link.c_str()))
            RemoveDirectoryA(link.c_str());
        return;
    }
    RunOnHostToItsEnd("/bin/rm", {"-f", hostLink}, link);
#else
    std::error_code ignored;
    std::filesystem::remove(link, ignored);
#endif
}

#ifdef _WIN32
// A drive letter not in use made to name `folder` ("Q:"), or "" when none can be made; RemoveDriveLetter takes
// it away. With `awaitNaming`, answers once the system names the folder's files through it; a second drive of
// one folder may never be, the system naming each file through one of them.
inline std::string MakeDriveLetter(const std::string& folder, bool awaitNaming = true)
{
    using namespace other_names_detail;
    const DWORD used = GetLogicalDrives();
    char letter = 0;
    for (char candidate = 'Q'; candidate <= 'Y' && letter == 0; ++candidate)
        if ((used & (1u << (candidate - 'A'))) == 0 && !NameThere(std::string(1, candidate) + ":\\"))
            letter = candidate;
    if (letter == 0)
        return std::string();
    const std::string drive = std::string(1, letter) + ":";
    const std::string hostFolder = HostPathOf(folder);
    // The host's path of C:\ ends in the prefix's dosdevices folder and "c:/".
    std::string devices = HostPathOf("C:\\");
    const std::string::size_type at = devices.rfind("/c:");
    if (hostFolder.empty() || at == std::string::npos) {
        return DefineDosDeviceA(0, drive.c_str(), folder.c_str()) ? drive : std::string();
    }
    devices = devices.substr(0, at + 1) + static_cast<char>(letter - 'A' + 'a') + ":";
    if (!RunOnHost("/bin/ln", {"-s", hostFolder, devices}, [&] { return NameThere(drive + "\\"); }))
        return std::string();
    if (!awaitNaming)
        return drive;
    // Wine names a file through the drives it found a moment ago: the new drive is the folder's as soon as the
    // system names the folder's files through it, as it does from then on.
    const auto namedThrough = [&] {
        HANDLE handle = OpenFolder(folder);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        const bool through = NamedThrough(handle, drive);
        CloseHandle(handle);
        return through;
    };
    WaitUntil(namedThrough);
    return drive;
}

inline void RemoveDriveLetter(const std::string& drive)
{
    using namespace other_names_detail;
    if (drive.empty())
        return;
    std::string devices = HostPathOf("C:\\");
    const std::string::size_type at = devices.rfind("/c:");
    if (at == std::string::npos) {
        DefineDosDeviceA(DDD_REMOVE_DEFINITION, drive.c_str(), nullptr);
        return;
    }
    devices = devices.substr(0, at + 1) + static_cast<char>(drive[0] - 'A' + 'a') + ":";
    // Wine goes on naming files through the drives it found a moment ago, also a folder made later where the one
    // the letter led to was: the letter is gone once the folder it led to is named through another drive.
    HANDLE folder = OpenFolder(drive + "\\");
    RunOnHost("/bin/rm", {"-f", devices}, [&] { return !NameThere(drive + "\\"); });
    if (folder != INVALID_HANDLE_VALUE) {
        WaitUntil([&] { return !NamedThrough(folder, drive); });
        CloseHandle(folder);
    } else {
        // The folder is gone: Wine looks at its drives again after a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }
}

namespace other_names_detail {
// The file index of the file or folder at `path` ("" when it cannot be told): what tells two folders apart.
inline std::string IndexOf(const std::string& path)
{
    HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::string();
    BY_HANDLE_FILE_INFORMATION information;
    const BOOL told = GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    return told ? std::to_string(information.nFileIndexHigh) + ":" + std::to_string(information.nFileIndexLow)
                : std::string();
}
} // namespace other_names_detail

// Points the drive letter `drive` ("Q:"), one MakeDriveLetter made, at `folder` instead, as a user makes a
// letter anew for another folder (subst, a network drive) while files are open through it; true once the
// letter leads there.
inline bool PointDriveLetter(const std::string& drive, const std::string& folder)
{
    using namespace other_names_detail;
    const std::string hostFolder = HostPathOf(folder);
    std::string devices = HostPathOf("C:\\");
    const std::string::size_type at = devices.rfind("/c:");
    const std::string wanted = IndexOf(folder);
    if (drive.empty() || wanted.empty())
        return false;
    const auto leadsThere = [&] { return IndexOf(drive + "\\") == wanted; };
    if (hostFolder.empty() || at == std::string::npos) {
        DefineDosDeviceA(DDD_REMOVE_DEFINITION, drive.c_str(), nullptr);
        return DefineDosDeviceA(0, drive.c_str(), folder.c_str()) && leadsThere();
    }
    devices = devices.substr(0, at + 1) + static_cast<char>(drive[0] - 'A' + 'a') + ":";
    return RunOnHost("/bin/ln", {"-sfn", hostFolder, devices}, leadsThere);
}
#endif

namespace other_names_detail {
// MoveAsTheHost (`copy` false) or CopyIntoAsTheHost.
inline bool AsTheHost(bool copy, const std::string& from, const std::string& to)
{
#ifdef _WIN32
    const std::string hostFrom = HostPathOf(from);
    const std::string hostTo = HostPathOf(to);
    if (hostFrom.empty() || hostTo.empty())
        return copy ? CopyFileA(from.c_str(), to.c_str(), FALSE) != 0 : MoveFileExA(from.c_str(), to.c_str(), 0) != 0;
    return (copy ? RunOnHostToItsEnd("/bin/cp", {hostFrom, hostTo}, to)
                 : RunOnHostToItsEnd("/bin/mv", {"-T", hostFrom, hostTo}, to)) == 0;
#else
    std::error_code error;
    if (copy)
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    else
        std::filesystem::rename(from, to, error);
    return !error;
#endif
}
} // namespace other_names_detail

// Moves the file or folder `from` to `to` as a user of the host does, also while files in it are open: under Wine
// with the host's mv (Windows refuses to move a folder that holds an open file, the host does not), natively with
// the system's rename. True once it is there.
inline bool MoveAsTheHost(const std::string& from, const std::string& to)
{
    return other_names_detail::AsTheHost(false, from, to);
}

// Moves the folder `from` to `to` as the host's mv does when `to` lies on another file system (another disk, a
// USB stick, a RAM disk): it copies the files and then removes them, also while files in it are open, whose handles
// then hold files that have no name left. Done so on any machine, whatever file system `to` lies on. True once the
// copy is there and the folder gone.
inline bool MoveAcrossFileSystemsAsTheHost(const std::string& from, const std::string& to)
{
#ifdef _WIN32
    using namespace other_names_detail;
    const std::string hostFrom = HostPathOf(from);
    const std::string hostTo = HostPathOf(to);
    if (!hostFrom.empty() && !hostTo.empty())
        return RunOnHostToItsEnd("/bin/sh", {"-c", "cp -a \"$0\" \"$1\" && rm -rf \"$0\"", hostFrom, hostTo},
                                 to) == 0 &&
               !NameThere(from);
#endif
    std::error_code error;
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, error);
    if (error)
        return false;
    std::filesystem::remove_all(from, error);
    return !error;
}

// Copies the file `from` over `to` as the host's cp does: into the file that stands at `to`, which stays the same
// file (its number and every open of it see the new bytes), or into a new one. Under Wine the host's cp writes
// into a file that a handle here holds open unshared, as nothing under Windows can.
inline bool CopyIntoAsTheHost(const std::string& from, const std::string& to)
{
    return other_names_detail::AsTheHost(true, from, to);
}

// Removes the file `path` as the host's rm does: under Wine also while a handle here holds it open unshared,
// which Windows refuses. True once it is gone.
inline bool RemoveAsTheHost(const std::string& path)
{
#ifdef _WIN32
    using namespace other_names_detail;
    const std::string hostPath = HostPathOf(path);
    if (hostPath.empty())
        return DeleteFileA(path.c_str()) != 0;
    return RunOnHostToItsEnd("/bin/rm", {"-f", hostPath}, path) == 0 && !NameThere(path);
#else
    std::error_code error;
    return std::filesystem::remove(path, error) && !error;
#endif
}

// The links and drive letters a test makes, taken away when it ends (never what they lead to).
class OtherNames {
public:
    OtherNames() = default;
    OtherNames(const OtherNames&) = delete;
    OtherNames& operator=(const OtherNames&) = delete;
    ~OtherNames()
    {
#ifdef _WIN32
        for (const std::string& drive : drives_)
            RemoveDriveLetter(drive);
#endif
        for (auto link = links_.rbegin(); link != links_.rend(); ++link)
            RemoveSymbolicLink(*link);
    }
    // MakeSymbolicLink.
    bool Link(const std::string& target, const std::string& link)
    {
        if (!MakeSymbolicLink(target, link))
            return false;
        links_.push_back(link);
        return true;
    }
#ifdef _WIN32
    // MakeDriveLetter.
    std::string Drive(const std::string& folder, bool awaitNaming = true)
    {
        const std::string drive = MakeDriveLetter(folder, awaitNaming);
        if (!drive.empty())
            drives_.push_back(drive);
        return drive;
    }
#endif

private:
    std::vector<std::string> links_;
    std::vector<std::string> drives_;
};

// Two folders side by side in `base`, "data" and "other", with symbolic links in "other" that lead into "data"
// by relative paths ("..\\data\\family.vdb"), as a user points one at a file of another folder. The links are
// taken away when it ends, never what they lead to.
class LinksFromOtherFolder {
public:
    explicit LinksFromOtherFolder(const std::filesystem::path& base) : data(base / "data"), other(base / "other")
    {
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(other);
    }
    // The path of "data/<name>".
    std::string InData(const std::string& name) const { return (data / name).string(); }
    // Makes "other/<link>" lead to "data/<name>", or to the folder "data" itself when `name` is empty; the link's
    // path, or "" when none can be made here.
    std::string Link(const std::string& name, const std::string& link)
    {
        const std::filesystem::path target = name.empty() ? std::filesystem::path("..") / "data"
                                                          : std::filesystem::path("..") / "data" / name;
        const std::string path = (other / link).string();
        return names_.Link(target.string(), path) ? path : std::string();
    }

    const std::filesystem::path data;
    const std::filesystem::path other;

private:
    OtherNames names_;
};

} // namespace test_support
