// A whole file mapped read-only in one view.
#include "platform/mapped_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file.h"
#include "tests/support/file_contents.h"

namespace {

using test_support::Made;

TEST(MappedFile, TheWholeFileInOneViewWhileItLives)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vestrada_mapped_file_test";
    std::filesystem::create_directories(folder);
    // The length is 3 MiB plus 17 bytes, so it is no whole number of 4096-byte blocks and the
    // view's last block is only partly filled; adding i / 4096 shifts the pattern from block to
    // block, so a block read from the wrong place compares unequal.
    std::string bytes(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 4096);
    const std::string path = Made(folder / "large.bin", bytes);
    {
        platform::MappedFile mapped;
        ASSERT_TRUE(mapped.Open(path));
        ASSERT_EQ(mapped.Size(), bytes.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped.Data()), mapped.Size()), bytes);
        // Other readers may open it meanwhile.
        platform::FileOpenOptions read;
        read.share = platform::FileShare::Read;
        // Opening with FileShare::Read succeeds while the view stands, so the mapping leaves the
        // file open to readers.
        EXPECT_TRUE(platform::File::Open(path, read).IsOpen());
        mapped.Close();
        EXPECT_EQ(mapped.Data(), nullptr);
    }
    // Closed, the file can go.
    EXPECT_TRUE(platform::RemoveFile(path));

    platform::MappedFile none;
    EXPECT_FALSE(none.Open((folder / "missing.bin").string()));
    // Opening fails for a missing file and for an empty one, and the object's size stays 0.
    EXPECT_FALSE(none.Open(Made(folder / "empty.bin", "")));
    EXPECT_EQ(none.Size(), 0u);
    std::filesystem::remove_all(folder);
}

} // namespace
