// A folder of the running test's own in the temporary folder. Natively every test case runs in its own
// process, side by side with the others, so a test's files must never share a name with another's.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace test_support {

// Makes and returns a new folder named after the running test; the name is claimed by creating the folder,
// so parallel processes (and other build folders running the same test) never share one.
inline std::filesystem::path ClaimTestFolder(const char* prefix = "vestrada_")
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "no_test";
    for (char& c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            c = '_';
    // Long test names would not leave room for the file's name within the Windows path limit.
    name = prefix + name.substr(0, 80) + "_";
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    for (int n = 0; n < 100000; ++n) {
        std::filesystem::path folder = temp / (name + std::to_string(n));
        std::error_code error;
        if (std::filesystem::create_directory(folder, error))
            return folder;
        if (error)
            break;
    }
    ADD_FAILURE() << "cannot make a folder for " << name << " in " << temp.string();
    return {};
}

// The names of what the folder holds, sorted (none when it cannot be read).
inline std::vector<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A folder claimed as above that goes, with everything in it, when the object goes: the temporary folder
// keeps nothing of a test that ended.
class TestFolder : public std::filesystem::path {
public:
    explicit TestFolder(const char* prefix = "vestrada_") : std::filesystem::path(ClaimTestFolder(prefix)) {}
    ~TestFolder()
    {
        std::error_code ignored;
        if (!empty())
            std::filesystem::remove_all(*this, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
};

// A folder as above that is the process's temporary folder while the object lives (TMPDIR; TMP and TEMP on
// Windows), for code that makes its own temporary files there: the test sees what it leaves (a file the
// code could not remove, the files of a child process that was killed), and all of it goes with the folder.
class ScopedTemporaryFolder : public TestFolder {
public:
    explicit ScopedTemporaryFolder(const char* prefix = "vestrada_tmp_") : TestFolder(prefix)
    {
        for (const char* name : Names) {
            const char* value = std::getenv(name);
            saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            Set(name, string());
        }
    }
    ~ScopedTemporaryFolder()
    {
        for (std::size_t i = 0; i < std::size(Names); ++i)
            Set(Names[i], saved_[i]);
    }

    // The names of what the folder holds, sorted.
    std::vector<std::string> Entries() const { return NamesIn(*this); }

private:
#ifdef _WIN32
    static constexpr const char* Names[] = {"TMP", "TEMP"};
    static void Set(const char* name, const std::optional<std::string>& value)
    {
        // The C runtime's change reaches the process's environment, which GetTempPath reads.
        _putenv_s(name, value ? value->c_str() : "");
    }
#else
    static constexpr const char* Names[] = {"TMPDIR"};
    static void Set(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
#endif
    std::vector<std::optional<std::string>> saved_;
};

} // namespace test_support
