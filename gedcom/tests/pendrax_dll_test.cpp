// Pendrax.dll through its export: files by path, the caller's log handle, the text callback, and a real
// window that receives the progress messages and answers them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/pendrax.h"

namespace {

// GetTempPathA hands back the folder with its trailing backslash, so the prefix and name are
// appended directly; every test file shares the "pendrax_test_" prefix in that folder.
std::string TempPath(const char* name)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + "pendrax_test_" + name;
}

void WriteFileText(const std::string& path, const std::string& text)
{
    // CREATE_ALWAYS empties an existing file, so a test's earlier content never lingers; the
    // ASSERT only leaves this helper, not the calling test.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ReadFileText(const std::string& path)
{
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    // The string is sized from the file's current length; a file that cannot be opened gives an
    // empty string, which the tests compare against rather than treating as an error.
    std::string text(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
    CloseHandle(file);
    return text;
}

// Stands in for the caller's text callback: codes of 1000 and up become "Type N", lower ones
// "Message N", so the tests can see which code reached the output or the log. The single static
// string means each returned pointer holds only until the next call.
const char* PENDRAX_CALL MessageText(int32_t code)
{
    static std::string text;
    text = code >= 1000 ? "Type " + std::to_string(code) : "Message " + std::to_string(code);
    return text.c_str();
}

// The progress window: records each percentage and answers with the go-on flag.
std::vector<int> g_progress;
int g_stopAt = -1;

LRESULT CALLBACK ProgressWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ConvertProgressMessage) {
        g_progress.push_back(static_cast<int>(lParam));
        // Answers 0 only to the message whose index equals g_stopAt (with g_stopAt 0, the first
        // one) and 1 to every other; at -1 nothing is ever answered 0.
        return static_cast<int>(g_progress.size()) - 1 == g_stopAt ? 0 : 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class GedcomDllTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = ProgressWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "PendraxTestProgress";
        // Registering again in later tests fails because the class already exists, but that class
        // stays usable, so the result is ignored and CreateWindowA still succeeds.
        RegisterClassA(&windowClass);
        window_ = CreateWindowA("PendraxTestProgress", "", 0, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleA(nullptr),
                                nullptr);
        ASSERT_NE(window_, nullptr);
        g_progress.clear();
        // The progress record and stop index are globals read by the window procedure, so each
        // test starts them fresh.
        g_stopAt = -1;
        input_ = TempPath("in.ged");
        output_ = TempPath("out.wmx");
        logPath_ = TempPath("convert.log");
        // Removes any output left behind so tests that expect no output file are not fooled by an
        // earlier run.
        DeleteFileA(output_.c_str());
        // Share-read is needed here because ReadFileText opens the log again for reading while
        // this handle is still open for writing.
        log_ = CreateFileA(logPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(log_, INVALID_HANDLE_VALUE);
        // The size field carries this build's sizeof(ConvertParams), which the first test pins to
        // 60 or 88 bytes.
        params_.size = sizeof(ConvertParams);
        params_.inputPath = input_.c_str();
        params_.outputPath = output_.c_str();
        params_.logFile = log_;
        params_.getText = MessageText;
        params_.defaultGregorian = 1;
        // Copying is on by default; the test of paths beside the GEDCOM turns it off.
        params_.copyObjectFiles = 1;
    }
    void TearDown() override
    {
        CloseHandle(log_);
        DestroyWindow(window_);
        DeleteFileA(input_.c_str());
        DeleteFileA(output_.c_str());
        DeleteFileA(logPath_.c_str());
    }
    std::string Log()
    {
        // Flushes this handle before the same file is read through a second handle.
        FlushFileBuffers(log_);
        return ReadFileText(logPath_);
    }

    HWND window_ = nullptr;
    HANDLE log_ = INVALID_HANDLE_VALUE;
    std::string input_, output_, logPath_;
    ConvertParams params_{};
};

// Two persons; I1's NAME and BIRT with a full date feed the output checks, and I2 has no lines of
// its own.
const char kGedcom[] = "0 HEAD\r\n1 SOUR Test\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME Ann /Lee/\r\n1 BIRT\r\n"
                       "2 DATE 1 JAN 1850\r\n0 @I2@ INDI\r\n0 TRLR\r\n";

TEST_F(GedcomDllTest, ExportIsUndecoratedAndParameterBlockHasItsSize)
{
    // 60 bytes in the 32-bit program; the 64-bit test build widens the four pointers.
    EXPECT_EQ(sizeof(ConvertParams), sizeof(void*) == 4 ? 60u : 88u);
    // GetModuleHandleA never loads a module, so this only finds Pendrax.dll if it is already
    // mapped into the process; GetProcAddress then finds it only under the plain name.
    HMODULE library = GetModuleHandleA("Pendrax.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_NE(GetProcAddress(library, "ConvertFile"), nullptr);
}

TEST_F(GedcomDllTest, ConvertsWithProgressSentToTheWindow)
{
    WriteFileText(input_, kGedcom);
    ASSERT_EQ(ConvertFile(&params_, window_), CONVERT_OK);
    // A normal run sends exactly two progress messages, and the loop checks each percentage is
    // larger than the one before.
    EXPECT_EQ(g_progress.size(), 2u);
    for (size_t i = 1; i < g_progress.size(); ++i)
        EXPECT_GT(g_progress[i], g_progress[i - 1]);
    std::string output = ReadFileText(output_);
    EXPECT_NE(output.find("<exportingsystem>Test</exportingsystem>"), std::string::npos);
    EXPECT_NE(output.find("<description>Type 1000</description>"), std::string::npos);
    EXPECT_NE(output.find("<exact cal=\"gregorian\">1850-01-01</exact>"), std::string::npos);
    EXPECT_TRUE(output.ends_with("</wexmor>"));
    // A successful conversion writes nothing to the log.
    EXPECT_EQ(Log(), "");
}

TEST_F(GedcomDllTest, AnswerZeroStopsWithoutOutput)
{
    WriteFileText(input_, kGedcom);
    g_stopAt = 0;
    EXPECT_EQ(ConvertFile(&params_, window_), CONVERT_READ_FAILED);
    EXPECT_EQ(g_progress.size(), 1u);
    EXPECT_EQ(GetFileAttributesA(output_.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Log(), "\r\nError on line 4: Message 11\r\n");
}

TEST_F(GedcomDllTest, NullWindowConvertsWithoutMessages)
{
    WriteFileText(input_, kGedcom);
    EXPECT_EQ(ConvertFile(&params_, nullptr), CONVERT_OK);
    EXPECT_TRUE(g_progress.empty());
}

TEST_F(GedcomDllTest, MissingInputLogsTheBareText)
{
    DeleteFileA(input_.c_str());
    EXPECT_EQ(ConvertFile(&params_, window_), CONVERT_READ_FAILED);
    // Failing to open the input writes the message text alone, without the CRLF and "Error on
    // line" framing of errors in the text.
    EXPECT_EQ(Log(), "Message 7");
    EXPECT_EQ(GetFileAttributesA(output_.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(GedcomDllTest, InputOpenElsewhereIsNotRead)
{
    // The input is read without sharing: another program that has it open, even only to read it, keeps it.
    WriteFileText(input_, kGedcom);
    // This handle grants only read sharing, which the DLL's unshared open cannot coexist with.
    HANDLE reader = CreateFileA(input_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ConvertFile(&params_, window_), CONVERT_READ_FAILED);
    CloseHandle(reader);
    EXPECT_EQ(Log(), "Message 7");
    EXPECT_EQ(GetFileAttributesA(output_.c_str()), INVALID_FILE_ATTRIBUTES);
    // Once the other handle is closed the same parameters convert, so the earlier failure came
    // only from the held file.
    EXPECT_EQ(ConvertFile(&params_, window_), CONVERT_OK);
}

TEST_F(GedcomDllTest, OutputThatCannotBeCreatedGivesTwo)
{
    WriteFileText(input_, kGedcom);
    // The output is held open without sharing, so it cannot be created.
    HANDLE locked =
        CreateFileA(output_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    // Both progress messages arrive before the output fails, so the input is read in full before
    // the output is created.
    EXPECT_EQ(ConvertFile(&params_, window_), CONVERT_OUTPUT_FAILED);
    EXPECT_EQ(g_progress.size(), 2u);
    CloseHandle(locked);
}

TEST_F(GedcomDllTest, EmptyInputEndsWithEndOfInput)
{
    WriteFileText(input_, "");
    EXPECT_EQ(ConvertFile(&params_, window_), CONVERT_READ_FAILED);
    EXPECT_EQ(Log().rfind("\r\nError on line 1: Message 1\r\n", 0), 0u);
}

TEST_F(GedcomDllTest, MediaFilesAreCopiedEmbeddedAndDecoded)
{
    std::string media = TempPath("photo.jpg");
    WriteFileText(media, "abc");
    std::string folder = TempPath("current");
    CreateDirectoryA(folder.c_str(), nullptr);
    // With copying on, the picture lands in the current folder under its own file name, so the
    // test makes a fresh current folder to find it.
    std::string copy = folder + "\\pendrax_test_photo.jpg";
    DeleteFileA(copy.c_str());
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    // The current folder is changed for the conversion only and restored right after it, before
    // any check can end the test.
    SetCurrentDirectoryA(folder.c_str());
    // M1 names the picture by its full path; M2 carries an encoded BLOB of GIF form; I1 links
    // both.
    WriteFileText(input_, "0 HEAD\r\n1 CHAR ANSI\r\n0 @M1@ OBJE\r\n1 FILE " + media +
                              "\r\n0 @M2@ OBJE\r\n1 FORM gif\r\n1 BLOB\r\n2 CONT .HE.0.HE.0\r\n0 @I1@ INDI\r\n"
                              "1 OBJE @M1@\r\n1 OBJE @M2@\r\n0 TRLR\r\n");
    EXPECT_EQ(ConvertFile(&params_, window_), CONVERT_OK);
    SetCurrentDirectoryA(previous);
    std::string output = ReadFileText(output_);
    EXPECT_EQ(ReadFileText(copy), "abc");
    // The linked file is copied and also embedded: its path is kept as the original file and its
    // three bytes appear in encoded form.
    EXPECT_NE(output.find("</externalfile><originalfile>" + media + "</originalfile><bin>YWJj</bin>"),
              std::string::npos)
        << output;
    // The decoded BLOB is embedded, and its temporary file (OBJnnnnn.gif) is gone once the conversion ends.
    EXPECT_NE(output.find("<bin>ATQACATQ</bin>"), std::string::npos) << output;
    std::string decoded;
    // Walks each <originalfile> value (the tag is 14 characters long) until one names a file
    // starting with "\OBJ", the BLOB's temporary file.
    for (size_t start = output.find("<originalfile>"); start != std::string::npos && decoded.empty();
         start = output.find("<originalfile>", start + 1)) {
        size_t end = output.find("</originalfile>", start);
        ASSERT_NE(end, std::string::npos);
        std::string name = output.substr(start + 14, end - start - 14);
        if (name.find("\\OBJ") != std::string::npos)
            decoded = name;
    }
    EXPECT_TRUE(decoded.ends_with(".gif")) << decoded;
    EXPECT_EQ(GetFileAttributesA(decoded.c_str()), INVALID_FILE_ATTRIBUTES) << decoded;
    DeleteFileA(copy.c_str());
    DeleteFileA(media.c_str());
    // The folder can only be removed once the copy in it is gone.
    RemoveDirectoryA(folder.c_str());
}

TEST_F(GedcomDllTest, MediaPathsResolveBesideTheGedcomAndFoldersAreLeftOut)
{
    // The input lies in the temporary folder; the picture beside it is named by a relative path, and the
    // current folder is elsewhere.
    std::string media = TempPath("beside.jpg");
    WriteFileText(media, "abc");
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    // The Windows folder is made current so the relative name cannot be found there and must be
    // resolved beside the input.
    SetCurrentDirectoryA(windows);
    params_.copyObjectFiles = 0;
    WriteFileText(input_, "0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 OBJE\r\n2 FILE pendrax_test_beside.jpg\r\n"
                          "1 OBJE\r\n2 FILE C:\\\r\n0 TRLR\r\n");
    EXPECT_EQ(ConvertFile(&params_, window_), CONVERT_OK);
    SetCurrentDirectoryA(previous);
    std::string output = ReadFileText(output_);
    EXPECT_NE(output.find("<originalfile>pendrax_test_beside.jpg</originalfile><bin>YWJj</bin>"), std::string::npos)
        << output;
    // The folder is not embedded: its object comes out with an empty title, and the log repeats
    // the offending line after the error.
    EXPECT_NE(output.find("<object><title></title></object>"), std::string::npos) << output;
    EXPECT_EQ(Log(), "\r\nError on line 7: Message 18\r\nFILE C:\\\r\n");
    DeleteFileA(media.c_str());
}

} // namespace
