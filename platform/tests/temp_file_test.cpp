/*
 * Checks a temporary file made with a name prefix: it keeps bytes written at scattered offsets,
 * reads back what is there, passes to another object on move and leaves no file once closed.
 */
#include "platform/temp_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

TEST(TempFiles, HoldWhatIsWrittenAtAnyOffsetAndLeaveNothingWhenClosed)
{
    platform::TempFile file = platform::TempFile::Create("VTS");
    ASSERT_TRUE(file.IsOpen());
    const std::string path = file.Path();
    // rfind from position 0 matches only at the start, so this checks that the file name begins
    // with the prefix.
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("VTS", 0), 0u) << path;

    const char head[] = "head";
    const char tail[] = "tail";
    ASSERT_TRUE(file.WriteAt(0, head, 4));
    // Writing past the end grows the file: 10000 + 4 gives a size of 10004.
    ASSERT_TRUE(file.WriteAt(10000, tail, 4));
    EXPECT_EQ(file.Size(), 10004);
    char read[8] = {};
    // Eight bytes asked at 10000 find only the four before the end at 10004.
    EXPECT_EQ(file.ReadAt(10000, read, sizeof read), 4) << "a read at the end is short";
    EXPECT_EQ(std::memcmp(read, tail, 4), 0);
    EXPECT_EQ(file.ReadAt(0, read, 4), 4);
    EXPECT_EQ(std::memcmp(read, head, 4), 0);
    EXPECT_EQ(file.ReadAt(5000, read, 4), 4);
    EXPECT_EQ(read[0], '\0') << "the gap reads as zeros";

#ifdef _WIN32
    EXPECT_TRUE(std::filesystem::exists(path)) << "the system deletes it when its handle closes";
#else
    // Natively only the descriptor holds the file: a killed process leaves no name behind.
    EXPECT_FALSE(std::filesystem::exists(path));
#endif
    platform::TempFile moved = std::move(file);
    // The moved-from object no longer holds the file.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(moved.IsOpen());
    EXPECT_EQ(moved.ReadAt(0, read, 4), 4);
    moved.Close();
    EXPECT_FALSE(moved.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
