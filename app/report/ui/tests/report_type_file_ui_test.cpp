// Report-type files as the windows read and write them: what the user is told when a file cannot be read or
// written, and the save dialog that gives a report type a new name.
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/database.h"
#include "engine/tolvane.h"
#include "report/output/report_type.h"
#include "report/ui/report_type_file_ui.h"
#include "tests/support/dialog_driving.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scoped_language.h"
#include "tests/support/test_database.h"
#include "ui_common/file_dialog.h"
#include "ui_common/frame_globals.h"
#include "tests/support/file_contents.h"

namespace {

using test_support::AnsweredBoxes;
using test_support::ScopedLanguage;
using test_support::TempPath;

constexpr char ReportTypeFileUiTexts[] = "REPORTTYPE_OPENERROR_INVALIDPATH=cannot open\n"
                                         "REPORTTYPE_OPENERROR_NOREPORT=no report type\n"
                                         "REPORTTYPE_OPENERROR_WRONGVERSION=too old\n"
                                         "REPORTTYPE_OPENERROR_NEWERVERSION=too new\n"
                                         "REPORTTYPE_SAVEERROR=not saved\n"
                                         "REPORTTYPE_SAVEASTITLE=Save the report type\n"
                                         "REPORTTYPE_SAVE_SAMEFILE=%s is in use\n"
                                         "REPORTTYPE_FILTER=Report types (*.rpt)|*.rpt|\n";

// A report-type file of the current layout and the given version.
void WriteReportType(const std::string& path, std::int32_t version)
{
    // The header starts zero-filled, so every field this function does not set reads as zero, and
    // the name copied below stays terminated.
    std::vector<char> bytes(ReportTypeHeaderSize, 0);
    // Five bytes are copied: the four marker characters and the string's terminating zero.
    std::memcpy(bytes.data(), "%VR%", 5);
    for (int n = 0; n < 4; ++n)
        bytes[8 + n] = static_cast<char>(static_cast<std::uint32_t>(version) >> (8 * n));
    // The name goes at offset 12 without its terminator and relies on the zero-filled bytes after
    // it; the opening test reads it back as "Named".
    std::memcpy(bytes.data() + 12, "Named", 5);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // any test opens it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened is reported in a stop-icon box only when an owner window is given;
// with a null owner the call still returns 0 but shows nothing.
TEST(ReportTypeFileWindows, ARefusedFileIsReportedOnlyOverAnOwner)
{
    ScopedLanguage language(ReportTypeFileUiTexts);
    TempPath folder("types");
    const std::string good = folder.str() + "good.rpt";
    const std::string old = folder.str() + "old.rpt";
    const std::string newer = folder.str() + "newer.rpt";
    const std::string other = folder.str() + "other.rpt";
    // The versions are chosen around the accepted range: 10403 opens, 94 is refused as too old,
    // and 10404 is refused as too new.
    WriteReportType(good, 10403);
    WriteReportType(old, 94);
    WriteReportType(newer, 10404);
    // The file exists but holds plain text, so it fails as "no report type" rather than as an
    // invalid path.
    std::ofstream(other, std::ios::binary) << "no report type";
    dialog_test::OwnerWindow owner;
    const struct {
        std::string path;
        HWND owner;
        int result;
        const char* message; // null: no box
    } cases[] = {
        {good, owner.get(), 1, nullptr},
        {folder.str() + "missing.rpt", owner.get(), 0, "cannot open"},
        {other, owner.get(), 0, "no report type"},
        {old, owner.get(), 0, "too old"},
        {newer, owner.get(), 0, "too new"},
        {newer, nullptr, 0, nullptr},
        {folder.str() + "missing.rpt", nullptr, 0, nullptr},
    };
    for (const auto& c : cases) {
        // A fresh recorder and report type for each case keep boxes and header data from one case
        // out of the next.
        AnsweredBoxes boxes;
        ReportType type;
        EXPECT_EQ(OpenReportTypeFile(type, c.path.c_str(), c.owner), c.result) << c.path;
        // ASSERT ends the test before boxes[0] is read when no box was recorded.
        ASSERT_EQ(boxes.boxes.size(), c.message ? 1u : 0u) << c.path;
        if (c.message != nullptr) {
            EXPECT_EQ(boxes.boxes[0].text, c.message);
            // The expected caption is the text the recorder stores, and it shows that no caption
            // is taken from the language texts.
            EXPECT_EQ(boxes.boxes[0].caption, "<null>");
            EXPECT_EQ(boxes.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
        }
        if (c.result == 1) {
            EXPECT_STREQ(type.Header().name, "Named");
        }
    }
}

// A save that succeeds clears the modified flag. A save that fails keeps the flag, uses the
// language's "not saved" text as the caption, and puts the system's error text in the body.
TEST(ReportTypeFileWindows, AFailedSaveShowsTheSystemsReasonAndStaysModified)
{
    ScopedLanguage language(ReportTypeFileUiTexts);
    TempPath file("saved.rpt");
    dialog_test::OwnerWindow owner;
    ReportType type;
    type.SaveAsPath(file.c_str());
    type.SetModified(true);
    {
        AnsweredBoxes boxes;
        EXPECT_TRUE(SaveReportTypeFile(type, owner.get()));
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_FALSE(type.IsModified());
    }
    // A folder that does not exist is part of this path, so the write must fail.
    type.SaveAsPath((file.str() + ".folder\\none\\x.rpt").c_str());
    type.SetModified(true);
    AnsweredBoxes boxes;
    EXPECT_FALSE(SaveReportTypeFile(type, owner.get()));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "not saved");
    EXPECT_FALSE(boxes.boxes[0].text.empty()) << "the system's text for its error";
    EXPECT_TRUE(type.IsModified());
}

TEST(ReportTypeFileWindows, TheSaveDialogTakesTheChosenPathAndWritesNothing)
{
    ScopedLanguage language(ReportTypeFileUiTexts);
    TempPath file("chosen.rpt");
    dialog_test::OwnerWindow owner;
    ReportType type;
    type.Header().revision = 9;
    std::string title;
    // The callback runs once the dialog window exists. It records the title, fills in the file
    // name and then presses OK.
    dialog_test::WhenDialogOpens(owner.get(), [&](HWND dialog) {
        title = dialog_test::WindowText(dialog);
        // The file name field: the edit of the explorer dialog's combo box, or the old dialog's edit.
        if (!SetDlgItemTextA(dialog, 0x47C, file.c_str()))
            SetDlgItemTextA(dialog, 0x480, file.c_str());
        // The message is posted so that the dialog's own loop handles it after this callback has
        // returned.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    platform::ReplaceConsent consent;
    EXPECT_EQ(ChooseReportTypeSavePath(type, owner.get(), consent), 1);
    EXPECT_EQ(title, "Save the report type");
    EXPECT_STREQ(type.Path(), file.c_str());
    // Taking a new path resets the revision from 9 to 1.
    EXPECT_EQ(type.Header().revision, 1u);
    // The chosen file must still be absent, which shows that only the path changed.
    EXPECT_FALSE(std::ifstream(file.str()).good()) << "choosing a name writes nothing";

    // When the user cancels, the call returns 0 and the report type keeps its revision and its
    // empty path.
    dialog_test::WhenDialogOpens(owner.get(), [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    ReportType cancelled;
    cancelled.Header().revision = 9;
    EXPECT_EQ(ChooseReportTypeSavePath(cancelled, owner.get(), consent), 0);
    EXPECT_EQ(cancelled.Header().revision, 9u);
    EXPECT_STREQ(cancelled.Path(), "");
}

// The open database is not held open between its transactions, so nothing but this refusal keeps a report
// type from being written in its place (or in its journal's): neither a save nor the save dialog takes it,
// under any spelling of its path, and every file stays as it was.
TEST(ReportTypeFileWindows, NothingIsSavedOverTheOpenDatabase)
{
    ScopedLanguage language(ReportTypeFileUiTexts);
    TempPath kept("kept.rpt");
    test_support::TestDatabase database(false, "family.rpt");
    const std::filesystem::path file = database.path().str();
    const std::string journal = file.string() + TLV_JOURNAL_SUFFIX;
    // The bytes are captured before any attempt so that the end of the test can show that both
    // files are unchanged.
    const std::string databaseBytes = test_support::ReadWholeFile(file.string());
    const std::string journalBytes = test_support::ReadWholeFile(journal);
    dialog_test::OwnerWindow owner;
    // The refusal compares paths with this global, so it is set for the loop and cleared
    // afterwards.
    CurrentDatabase = database.get();
    // The loop tries the plain path, the same path spelled with a "." component, and the journal.
    for (const std::string& path : {file.string(), (file.parent_path() / "." / file.filename()).string(), journal}) {
        ReportType type;
        type.SaveAsPath(path.c_str());
        type.SetModified(true);
        {
            AnsweredBoxes boxes;
            EXPECT_FALSE(SaveReportTypeFile(type, owner.get())) << path;
            ASSERT_EQ(boxes.boxes.size(), 1u) << path;
            // The refused path appears in the message exactly as it was given, through the
            // language's "%s is in use" text.
            EXPECT_EQ(boxes.boxes[0].text, path + " is in use");
            EXPECT_EQ(boxes.boxes[0].caption, "not saved");
            EXPECT_TRUE(type.IsModified());
        }

        ReportType chosen;
        chosen.SaveAsPath(kept.c_str());
        chosen.Header().revision = 7;
        // The user names the file and confirms that it is replaced.
        SetFileDialogAnswerer(
            [](OPENFILENAMEA& dialog, void* context) {
                // The answerer stands in for the dialog. It copies the path into the caller's
                // buffer, cut to nMaxFile, and reports that the user pressed OK.
                lstrcpynA(dialog.lpstrFile, static_cast<const std::string*>(context)->c_str(),
                          static_cast<int>(dialog.nMaxFile));
                return true;
            },
            const_cast<std::string*>(&path));
        AnsweredBoxes boxes;
        platform::ReplaceConsent consent;
        // Even when the dialog is answered with the database's path, the call returns 0 and
        // exactly one box is shown.
        EXPECT_EQ(ChooseReportTypeSavePath(chosen, owner.get(), consent), 0) << path;
        // The answerer is removed before the ASSERT below, so a failing ASSERT does not leave it
        // in place for later tests.
        SetFileDialogAnswerer(nullptr, nullptr);
        ASSERT_EQ(boxes.boxes.size(), 1u) << path;
        EXPECT_STREQ(chosen.Path(), kept.c_str()) << "the report type keeps its own file";
        EXPECT_EQ(chosen.Header().revision, 7u);
    }
    CurrentDatabase = nullptr;
    EXPECT_TRUE(test_support::ReadWholeFile(file.string()) == databaseBytes);
    EXPECT_TRUE(test_support::ReadWholeFile(journal) == journalBytes);
}

TEST(ReportTypeFileWindows, TheScriptComesFromTheEditorControl)
{
    // Loading the library registers the "Scintilla" window class used below.
    HMODULE scintilla = LoadLibraryA("SciLexer.dll");
    ASSERT_NE(scintilla, nullptr);
    dialog_test::OwnerWindow owner;
    HWND editor = CreateWindowExA(0, "Scintilla", "", WS_CHILD, 0, 0, 200, 100, owner.get(), nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(editor, nullptr);
    // The script has CRLF line ends and a byte above 0x7F, so the copy must keep both unchanged.
    const std::string script = "DIM name AS STRING\r\nPRINT \"J\xF6rg\"\r\n";
    SendMessageA(editor, 2181, 0, reinterpret_cast<LPARAM>(script.c_str())); // SCI_SETTEXT
    ReportType type;
    // The script is preset to "old" so the test shows that the editor's text replaces it.
    type.SetScript("old");
    ASSERT_TRUE(CopyScriptFromEditor(type, editor));
    EXPECT_EQ(std::string(type.Script()), script);

    // An empty editor still copies successfully, and the result is an empty script rather than the
    // previous one.
    SendMessageA(editor, 2181, 0, reinterpret_cast<LPARAM>(""));
    ASSERT_TRUE(CopyScriptFromEditor(type, editor));
    EXPECT_STREQ(type.Script(), "");
    DestroyWindow(editor);
}

} // namespace
