// The files the media editor writes outside the database: size texts, the sanitised and unique temporary
// names (a stored name never reaches a path), the export's failure, and the file dialogs' filter lists.
#include "records/media_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "records/media_record.h"
#include "tests/support/test_database.h"
#include "tests/support/file_contents.h"

namespace {

using test_support::TempPath;
using test_support::TestDatabase;

// Returns the file's bytes as one string, so a test can compare exactly what was written,
// including the binary bytes.
std::string FileText(const std::string& path)
{
    return test_support::ReadWholeFile(path);
}

TEST(MediaFiles, SizesAreWholeKilobytesRoundedDown)
{
    // The byte count is divided by 1024 and the rest dropped: 1023 gives 0, and the largest 32-bit
    // count, 4294967295, gives 4194303.
    EXPECT_EQ(MediaSizeText(0), "0 Kb");
    EXPECT_EQ(MediaSizeText(1023), "0 Kb");
    EXPECT_EQ(MediaSizeText(1024), "1 Kb");
    EXPECT_EQ(MediaSizeText(2048), "2 Kb");
    EXPECT_EQ(MediaSizeText(4294967295u), "4194303 Kb");
}

TEST(MediaFiles, StoredNamesBecomePlainFileNames)
{
    // Everything up to the last backslash, slash or drive colon is dropped. The characters < > | ?
    // * and tab become "_". Leading blanks and dots go, and so do trailing ones. A name left empty
    // becomes "media", and a device name gets a leading "_".
    const struct {
        const char* stored;
        const char* sanitised;
    } cases[] = {
        {"portrait.jpg", "portrait.jpg"},
        {"..\\..\\Windows\\win.ini", "win.ini"},
        {"../../etc/passwd", "passwd"},
        {"C:evil.exe", "evil.exe"},
        {"a<b>c|d?e*.png", "a_b_c_d_e_.png"},
        {"tab\there.gif", "tab_here.gif"},
        {"...", "media"},
        {"", "media"},
        {"..\\", "media"},
        {"archive.tar.gz", "archive.tar.gz"},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"com1.jpg", "_com1.jpg"},
        {"console.jpg", "console.jpg"},
        {"name. ", "name"},
        {" .hidden", "hidden"},
        {"noextension", "noextension"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SanitisedMediaFileName(c.stored), c.sanitised) << c.stored;
    // A long name keeps 64 characters before its last dot and 16 after it: 200 x's and 40 y's
    // become 64 and 16.
    EXPECT_EQ(SanitisedMediaFileName(std::string(200, 'x') + "." + std::string(40, 'y')),
              std::string(64, 'x') + "." + std::string(16, 'y'));
}

TEST(MediaFiles, OneExportGivesEveryMediaFileANameOfItsOwn)
{
    // Device names are CON, NUL, AUX, PRN, COM1 to COM9 and LPT1 to LPT9, in any case and with or
    // without an extension; COM10, COMA and CONSOLE are plain names.
    for (const char* device : {"CON", "con.jpg", "NUL.png", "Com1.gif", "LPT1.txt", "aux", "PRN.tar.gz", "COM9"})
        EXPECT_TRUE(IsDeviceFileName(device)) << device;
    for (const char* plain : {"CONSOLE.jpg", "COM.gif", "COM10", "LPT", "photo.jpg", "xNUL.png", "COMA.txt"})
        EXPECT_FALSE(IsDeviceFileName(plain)) << plain;
    const struct {
        const char* stored;
        const char* name;
    } cases[] = {
        {"photo.jpg", "photo.jpg"},
        {"Photo.jpg", "Photo-2.jpg"}, // one file with the first on Windows
        {"PHOTO.JPG", "PHOTO-3.JPG"},
        {"C:\\pictures\\photo.jpg", "photo-4.jpg"},
        {"CON.jpg", "_CON.jpg"},
        {"con.jpg", "_con-2.jpg"},
        {"NUL", "_NUL"},
        {"nul", "_nul-2"},
        {"LPT1.txt", "_LPT1.txt"},
        {"readme", "readme"},
        {"README", "README-2"},
    };
    // Claim compares names without regard to case and puts "-2", "-3" and so on before the
    // extension. "con.jpg" is sanitised to "_con.jpg", which meets "_CON.jpg", so it is claimed as
    // "_con-2.jpg".
    ExportMediaNames names;
    for (const auto& c : cases)
        EXPECT_EQ(names.Claim(SanitisedMediaFileName(c.stored)), c.name) << c.stored;
}

TEST(MediaFiles, TemporaryNamesKeepTheExtensionAndCountUp)
{
    // The name is "~", then the sanitised stem, then "-n" only when the counter is not zero, then
    // the extension.
    EXPECT_EQ(MediaTemporaryName("photo.JPG", 0), "~photo.JPG");
    EXPECT_EQ(MediaTemporaryName("photo.JPG", 3), "~photo-3.JPG");
    EXPECT_EQ(MediaTemporaryName("..\\..\\boot.ini", 0), "~boot.ini");
    EXPECT_EQ(MediaTemporaryName("readme", 1), "~readme-1");
}

class MediaTemporaryFile : public ::testing::Test {
protected:
    // The parent folder of the marker path, ending in "/", so the temporary files land in the
    // test's own folder.
    std::string Folder() const { return std::filesystem::path(folder_.str()).parent_path().string() + "/"; }

    TestDatabase database_;
    TempPath folder_{"marker", "vestrada_mediafiles_"};
};

TEST_F(MediaTemporaryFile, ANameTakenAlreadyIsNeitherReusedNorOverwritten)
{
    // The file already there takes the plain name, so the first write counts up to "-1". The
    // second write finds "-1" taken and uses "-2".
    std::ofstream(Folder() + "~photo.jpg") << "someone else's";
    MediaRecord media(*database_);
    media.SetFileName("..\\photo.jpg");
    ASSERT_TRUE(media.SetData("\xFF\xD8 picture", 10));
    const std::string first = WriteMediaTemporaryFile(media, Folder());
    const std::string second = WriteMediaTemporaryFile(media, Folder());
    EXPECT_EQ(first, Folder() + "~photo-1.jpg");
    EXPECT_EQ(second, Folder() + "~photo-2.jpg");
    EXPECT_EQ(FileText(Folder() + "~photo.jpg"), "someone else's");
    EXPECT_EQ(FileText(first), std::string("\xFF\xD8 picture", 10));
}

TEST_F(MediaTemporaryFile, AnEmptyMediaGivesAnEmptyFileAndAFolderThatIsNotThereNone)
{
    MediaRecord media(*database_);
    media.SetFileName("empty.txt");
    // A media of zero bytes is still written as a file. A folder that does not exist, or an empty
    // folder text, gives an empty path instead.
    ASSERT_TRUE(media.SetData("", 0));
    const std::string path = WriteMediaTemporaryFile(media, Folder());
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    EXPECT_EQ(WriteMediaTemporaryFile(media, Folder() + "missing/"), "");
    EXPECT_EQ(WriteMediaTemporaryFile(media, ""), "");
}

TEST_F(MediaTemporaryFile, ExportReplacesAFileAndFailsWhereNoneCanBeWritten)
{
    MediaRecord media(*database_);
    media.SetFileName("a.txt");
    ASSERT_TRUE(media.SetData("new bytes", 9));
    const std::string target = Folder() + "export.txt";
    std::ofstream(target) << "old content that is longer";
    // Not without the user's word, which serves one write.
    platform::WriteRefusal refusal = platform::WriteRefusal::None;
    EXPECT_FALSE(WriteMediaFile(media, target, &refusal));
    EXPECT_EQ(refusal, platform::WriteRefusal::NotConfirmed);
    EXPECT_EQ(FileText(target), "old content that is longer");
    // The consent names this target only; with it the write replaces the whole file, so no tail of
    // the longer old text is left.
    const platform::ReplaceConsent consent(target);
    EXPECT_TRUE(WriteMediaFile(media, target));
    EXPECT_EQ(FileText(target), "new bytes");
    EXPECT_FALSE(WriteMediaFile(media, Folder() + "missing/export.txt"));
}

TEST(MediaFiles, FilterTextsBecomeNulSeparatedLists)
{
    // Each "|" or "#" separator becomes a NUL, and one more NUL ends the list. With a limit of 15,
    // only "Pictures\0*.jpg\0" fits, giving 16 bytes with the closing NUL. An empty text gives a
    // single NUL.
    const std::string filter = FileDialogFilter("Pictures|*.jpg|All|*.*|", 255);
    EXPECT_EQ(filter, std::string("Pictures\0*.jpg\0All\0*.*\0\0", 24));
    EXPECT_EQ(FileDialogFilter("All#*.*#", 255), std::string("All\0*.*\0\0", 9));
    EXPECT_EQ(FileDialogFilter("Pictures|*.jpg|All|*.*|", 15), std::string("Pictures\0*.jpg\0\0", 16));
    EXPECT_EQ(FileDialogFilter("", 63), std::string("\0", 1));
}

} // namespace
