// The media editor and the media page over a real database, driven by messages: what the editor shows,
// what OK and Cancel take, that the media list's road stores the changes, the preview's temporary file (a
// name of its own, never the stored one), the reported failures of export and external edit, and the
// page's add, edit and remove with the notices to its host.
#include "records/ui/media_editor.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/write_transaction.h"
#include "platform/temp_file.h"
#include "records/media_record.h"
#include "records/record_lists.h"
#include "res/frame_resource.h"
#include "res/research_resource.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/file_dialog_answers.h"
#include "tests/support/list_window_driving.h"
#include "tests/support/recorded_notices.h"
#include "tests/support/scoped_list_states.h"
#include "tests/support/screenshot_pause.h"
#include "ui_common/custom_controls.h"
#include "ui_common/private_messages.h"

#include <gdiplus.h>
#include "tests/support/file_contents.h"

namespace {

using namespace dialog_test;
using test_support::Notice;
using test_support::RecordedNotices;
using test_support::ScopedLanguage;
using test_support::ScopedListStates;
using test_support::TempPath;
using test_support::TestDatabase;

// The %s in these texts receive a path, as the expected "Not over <path>" and "Replace <path>?"
// boxes show.
constexpr const char* MediaEditorTexts = "MEDIA_TITLE=Media object\n"
                                         "MEDIA_EXPORT_ERROR=Cannot export\n"
                                         "MEDIA_EXPORT_SAMEFILE=Not over %s\n"
                                         "MEDIA_EXPORT_NODATA=Nothing to export\n"
                                         "MEDIA_EXPORT_TITLE=Export\n"
                                         "FILE_REPLACE=Replace %s?\n"
                                         "MEDIA_EDIT_ERROR=Cannot edit\n"
                                         "MEDIA_OPEN_ERROR=Cannot read\n"
                                         "PERSON_MEDIAHEADING1=File\n"
                                         "PERSON_MEDIAHEADING2=Description\n";

std::string FileText(const std::string& path)
{
    return test_support::ReadWholeFile(path);
}

// The files of the temporary folder whose names begin with `prefix`.
std::vector<std::string> TemporaryFiles(const std::string& prefix)
{
    std::vector<std::string> names;
    std::error_code ignored;
    // The error_code makes a missing or unreadable folder yield an empty list instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(platform::TemporaryFolder(), ignored)) {
        const std::string name = entry.path().filename().string();
        // rfind from position 0 is a starts-with test, so only names beginning with the prefix are
        // kept.
        if (name.rfind(prefix, 0) == 0)
            names.push_back(name);
    }
    return names;
}

class MediaEditorTest : public DialogTest {
protected:
    // The custom controls are registered and GDI+ is started once for the whole suite; the token
    // saved here is what TearDownTestSuite hands to GdiplusShutdown.
    static void SetUpTestSuite()
    {
        DialogTest::SetUpTestSuite();
        RegisterCustomControls(GetModuleHandleA(nullptr));
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&gdiplus_, &input, nullptr);
    }
    static void TearDownTestSuite() { Gdiplus::GdiplusShutdown(gdiplus_); }

    void SetUp() override
    {
        DialogTest::SetUp();
        // With IncludeOpened set, a media opened and confirmed through OpenMediaDialog joins the
        // media list's Selection, as the third test checks.
        CurrentSettings.object.IncludeOpened = 1;
        CurrentSettings.object.IncludeNew = 0;
        // Each test gets a fresh database and makes it the current one, so code that reads
        // CurrentDatabase works on it.
        database_ = std::make_unique<TestDatabase>();
        CurrentDatabase = database_->get();
    }
    void TearDown() override
    {
        DialogTest::TearDown();
        // The database is released after the base class has torn down.
        database_.reset();
    }
    Database& db() { return **database_; }

    // Builds a media object in memory only; nothing reaches the database until Create is called,
    // which StoreMedia does.
    std::unique_ptr<MediaRecord> NewMedia(const char* fileName, const std::string& bytes, const char* description)
    {
        auto media = std::make_unique<MediaRecord>(db());
        media->LoadData();
        EXPECT_TRUE(media->SetData(bytes.data(), bytes.size()));
        media->SetFileName(fileName);
        media->SetDescription(description);
        return media;
    }
    std::int32_t StoreMedia(const char* fileName, const std::string& bytes, const char* description)
    {
        auto media = NewMedia(fileName, bytes, description);
        // Create runs inside a write transaction; StoreMedia answers the new id.
        EXPECT_TRUE(RunWriteTransaction(db(), [&] { return media->Create(); }));
        return media->Id();
    }

    static inline ULONG_PTR gdiplus_ = 0;
    // Records the notices the host receives; the page test compares them at its end.
    RecordedNotices notices_;
    ScopedLanguage language_{MediaEditorTexts};
    ScopedListStates states_{AddRecordListMakers};
    std::unique_ptr<TestDatabase> database_;
};

TEST_F(MediaEditorTest, ShowsTheMediaAndOkTakesTheDescriptionAndTheEditedNote)
{
    // 2048 bytes, shown as "2 Kb".
    auto media = NewMedia("portrait.png", std::string(2048, 'p'), "Anna at twenty");
    media->EnsureNote().SetText("old note");
    std::string caption, name, size, description;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        caption = WindowText(dialog);
        name = ItemText(dialog, IDC_MEDIA_FILENAME);
        size = ItemText(dialog, IDC_MEDIA_SIZE);
        description = ItemText(dialog, IDC_MEDIA_DESCRIPTION);
        SetDlgItemTextA(dialog, IDC_MEDIA_DESCRIPTION, "Anna at twenty-one");
        // Cancel answers 0 and leaves the description as it was, although other text had been
        // typed.
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(RunMediaEditor(nullptr, *media), 0);
    EXPECT_EQ(caption, "Media object");
    EXPECT_EQ(name, "portrait.png");
    EXPECT_EQ(size, "2 Kb");
    EXPECT_EQ(description, "Anna at twenty");
    EXPECT_EQ(media->Description(), "Anna at twenty");

    const std::string longText(200, 'd');
    std::size_t typed = 0;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        SendDlgItemMessageA(dialog, IDC_MEDIA_DESCRIPTION, EM_SETSEL, 0, -1);
        // EM_REPLACESEL is held to the field's limit, so only 127 of the 200 characters go in.
        SendDlgItemMessageA(dialog, IDC_MEDIA_DESCRIPTION, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(longText.c_str()));
        typed = ItemText(dialog, IDC_MEDIA_DESCRIPTION).size();
        SendDlgItemMessageA(dialog, IDC_MEDIA_NOTE, EM_SETSEL, 0, -1);
        SendDlgItemMessageA(dialog, IDC_MEDIA_NOTE, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("new note"));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(RunMediaEditor(nullptr, *media), 1);
    EXPECT_EQ(typed, 127u);
    EXPECT_EQ(media->Description(), std::string(127, 'd'));
    EXPECT_STREQ(media->Note()->Text(), "new note");
}

// 1023 bytes show as 0 Kb because the size is rounded down to whole kilobytes, while 2048 gives 2.
TEST_F(MediaEditorTest, ASizeOf1023BytesShowsAsNoKilobytes)
{
    auto media = NewMedia("a.txt", std::string(1023, 'a'), "");
    std::string size;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        size = ItemText(dialog, IDC_MEDIA_SIZE);
        Click(dialog, IDCANCEL);
    });
    RunMediaEditor(nullptr, *media);
    EXPECT_EQ(size, "0 Kb");
}

TEST_F(MediaEditorTest, OpenedFromTheMediaListOkStoresTheChanges)
{
    const std::int32_t id = StoreMedia("scan.png", "bytes", "Census");
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_MEDIA_DESCRIPTION, "Census 1801, page 4");
        // EM_REPLACESEL inserts at the caret, giving the empty note its text.
        SendDlgItemMessageA(dialog, IDC_MEDIA_NOTE, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("Found in Lund"));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(OpenMediaDialog(nullptr, id), 1);
    MediaRecord stored(db());
    stored.Load(id);
    EXPECT_EQ(stored.Description(), "Census 1801, page 4");
    ASSERT_NE(stored.Note(), nullptr);
    EXPECT_STREQ(stored.Note()->Text(), "Found in Lund");
    // The stored bytes are untouched; only the description and the note were changed.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.Data()), stored.DataSize()), "bytes");
    ASSERT_EQ(MediaListOf(db())->Selection().size(), 1u);
    EXPECT_EQ(MediaListOf(db())->Selection()[0].id, id);

    // Cancel stores nothing.
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_MEDIA_DESCRIPTION, "typed");
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(OpenMediaDialog(nullptr, id), 0);
    MediaRecord again(db());
    again.Load(id);
    EXPECT_EQ(again.Description(), "Census 1801, page 4");
}

TEST_F(MediaEditorTest, ThePreviewUsesAFileOfItsOwnAndNeverTheStoredName)
{
    // A file already holding the name the preview would use, so the preview must choose another
    // one.
    const std::string taken = platform::TemporaryFolder() + "~vstprev.png";
    std::ofstream(taken) << "not ours";
    // The stored name climbs out of its folder with "..\\..\\"; the preview uses only the base
    // name, inside the temporary folder.
    auto media = NewMedia("..\\..\\vstprev.png", "\x89PNG", "");
    std::vector<std::string> whileShown;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        whileShown = TemporaryFiles("~vstprev");
        Click(dialog, IDCANCEL);
    });
    RunMediaEditor(nullptr, *media);
    // While the editor is open the preview uses "~vstprev-1.png" beside the file that was already
    // there.
    EXPECT_EQ(whileShown, (std::vector<std::string>{"~vstprev-1.png", "~vstprev.png"}));
    EXPECT_EQ(FileText(taken), "not ours");
    // Closing the editor removes its own preview file and leaves the other one in place.
    EXPECT_EQ(TemporaryFiles("~vstprev"), (std::vector<std::string>{"~vstprev.png"}));
    std::filesystem::remove(taken);
}

TEST_F(MediaEditorTest, AnExportThatCannotBeWrittenIsReported)
{
    auto media = NewMedia("a.txt", "content", "");
    TempPath target("exported.txt", "vestrada_media_export_");
    // A successful export writes the bytes and shows no message box.
    EXPECT_TRUE(ExportMediaToPath(nullptr, *media, target.str()));
    EXPECT_EQ(FileText(target.str()), "content");
    EXPECT_TRUE(boxes_.boxes.empty());

    // A folder that does not exist makes the write fail, and the failure is shown as an error box.
    const std::string missing = std::filesystem::path(target.str()).parent_path().string() + "\\missing\\x.txt";
    EXPECT_FALSE(ExportMediaToPath(nullptr, *media, missing));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Cannot export");
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
}

// The open database is never an export's target, and a media that names a file kept elsewhere, holding no bytes
// of its own, exports nothing instead of an empty file.
TEST_F(MediaEditorTest, AnExportNeverReplacesTheOpenDatabaseNorWritesAnEmptyFile)
{
    auto media = NewMedia("a.txt", "content", "");
    const std::string databasePath = database_->path().str();
    const std::string before = FileText(databasePath);
    // Exporting onto the open database is refused with a stop box, and the database file is left
    // byte for byte as it was.
    EXPECT_FALSE(ExportMediaToPath(nullptr, *media, databasePath));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Not over " + databasePath);
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(FileText(databasePath), before);

    // An empty byte string stands for a file kept elsewhere: the export refuses it and creates no
    // file at the target.
    auto link = NewMedia("elsewhere.jpg", "", "");
    TempPath target("link.jpg", "vestrada_media_export_");
    EXPECT_FALSE(ExportMediaToPath(nullptr, *link, target.str()));
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[1].text, "Nothing to export");
    EXPECT_FALSE(std::filesystem::exists(target.str()));

    // Through the Export button's file dialog: the database refused before any question, a file that is there
    // replaced only after Yes, and a media without bytes asks for no file at all.
    test_support::FileDialogAnswers files;
    boxes_.boxes.clear();
    // Although the answer is Yes, the database is refused before any Replace question, so only one
    // box appears.
    boxes_.answer = IDYES;
    files.paths = {databasePath};
    EXPECT_FALSE(ExportMediaFile(*media, nullptr));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Not over " + databasePath);
    EXPECT_EQ(FileText(databasePath), before);
    std::ofstream(target.str(), std::ios::binary) << "the user's picture";
    // No keeps the user's file and answers false; Yes replaces it with the media's bytes and
    // answers true.
    for (const int answer : {IDNO, IDYES}) {
        boxes_.boxes.clear();
        boxes_.answer = answer;
        files.paths = {target.str()};
        EXPECT_EQ(ExportMediaFile(*media, nullptr), answer == IDYES);
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_EQ(boxes_.boxes[0].text, "Replace " + target.str() + "?");
        EXPECT_EQ(FileText(target.str()), answer == IDNO ? "the user's picture" : "content");
    }
    boxes_.boxes.clear();
    files.paths = {target.str()};
    EXPECT_FALSE(ExportMediaFile(*link, nullptr));
    // Three titles: the database attempt and the two replace rounds; the media without bytes added
    // none.
    EXPECT_TRUE(files.titles.size() == 3u) << "no file asked for a media without bytes";
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Nothing to export");
}

TEST_F(MediaEditorTest, AnExternalEditWithoutAProgramIsReportedAndChangesNothing)
{
    // An extension that no program opens, so the external edit cannot start.
    const std::int32_t id = StoreMedia("notes.vstnoprogram", "text", "Notes");
    MediaRecord media(db());
    media.Load(id);
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        Click(dialog, IDC_MEDIA_EDIT);
        Click(dialog, IDCANCEL);
    });
    RunMediaEditor(nullptr, media);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Cannot edit");
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(media.Data()), media.DataSize()), "text");
    // The failed edit leaves no temporary file whose name begins with "~notes".
    EXPECT_TRUE(TemporaryFiles("~notes").empty());
}

TEST_F(MediaEditorTest, ThePageAddsEditsAndRemovesInThePersonsListAndTellsItsHost)
{
    RecordList<MediaRecord> list;
    list.Append(NewMedia("anna.png", "a", "Anna"));
    list.Append(NewMedia("jon.png", "j", "Jon"));
    HWND page = CreateMediaPage(FrameWindow, list);
    ASSERT_NE(page, nullptr);
    HWND view = GetDlgItem(page, IDC_MEDIA_PAGE_LIST);
    // ListViewRows joins the two columns of each row with "|".
    EXPECT_EQ(ListViewRows(view, 2), (std::vector<std::string>{"anna.png|Anna", "jon.png|Jon"}));

    SelectListViewRow(view, 1);
    WhenDialogOpens(FrameWindow, [](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_MEDIA_DESCRIPTION, "Jon Berg");
        Click(dialog, IDOK);
    });
    // The page's view command opens the editor on the selected row; the handler above answers it
    // with a new description.
    SendMessageA(page, WM_COMMAND, IDM_VIEW_DATA, 0);
    EXPECT_EQ(ListViewRows(view, 2), (std::vector<std::string>{"anna.png|Anna", "jon.png|Jon Berg"}));

    SelectListViewRow(view, 0);
    // Delete asks nothing, marks the record in the list instead of dropping it, and hides its row.
    SendMessageA(page, WM_COMMAND, IDM_EDIT_DELETE, 0);
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_TRUE(list.IsMarked(0));
    EXPECT_EQ(ListViewRows(view, 2), (std::vector<std::string>{"jon.png|Jon Berg"}));

    TempPath file("letter.txt", "vestrada_media_add_");
    std::ofstream(file.str()) << "Dear Anna";
    WhenDialogOpens(FrameWindow, [](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_MEDIA_DESCRIPTION, "A letter");
        Click(dialog, IDOK);
    });
    // The file's bytes are read, the editor is confirmed, and the new record goes after the marked
    // one, at index 2.
    EXPECT_TRUE(AddMediaFile(page, list, file.str()));
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list[2].FileName(), "letter.txt");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(list[2].Data()), list[2].DataSize()), "Dear Anna");
    EXPECT_EQ(ListViewRows(view, 2), (std::vector<std::string>{"jon.png|Jon Berg", "letter.txt|A letter"}));

    // A file that cannot be read is reported and adds nothing.
    EXPECT_FALSE(AddMediaFile(page, list, file.str() + ".gone"));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Cannot read");
    EXPECT_EQ(list.Count(), 3u);

    // Nothing reached the database: the person's save writes and deletes.
    EXPECT_EQ(test_support::CountRows(db(), TableMedia), 0);
    // One WM_PAGECHANGED for each of the edit, the delete and the add; the failed add sent none.
    EXPECT_EQ(notices_.Received(), (std::vector<Notice>{{WM_PAGECHANGED, 0, 0}, {WM_PAGECHANGED, 0, 0},
                                                        {WM_PAGECHANGED, 0, 0}}));
    DestroyWindow(page);
}

// Shows the editor empty and full and the page for screenshots: run by hand with
// --gtest_also_run_disabled_tests and VESTRADA_SCREENSHOTS set.
TEST_F(MediaEditorTest, DISABLED_ShowForScreenshots)
{
    // The master language gives the screenshots their real texts.
    ScopedLanguage english(ScopedLanguage::Master());
    auto empty = NewMedia("", "", "");
    WhenDialogOpens(nullptr, [](HWND dialog) {
        test_support::PauseForScreenshot("media_editor_empty");
        Click(dialog, IDCANCEL);
    });
    RunMediaEditor(nullptr, *empty);

    // A small picture the preview can show: a 2 x 2 bitmap.
    const unsigned char bitmap[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0,
                                    0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                    0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0};
    auto full = NewMedia("portrait of Anna Berg.bmp", std::string(reinterpret_cast<const char*>(bitmap), sizeof bitmap),
                         "Anna Berg, about 1825");
    full->EnsureNote().SetText("Painted by an unknown artist; the frame is lost.");
    WhenDialogOpens(nullptr, [](HWND dialog) {
        test_support::PauseForScreenshot("media_editor_full");
        Click(dialog, IDCANCEL);
    });
    RunMediaEditor(nullptr, *full);

    RecordList<MediaRecord> list;
    list.Append(std::move(full));
    list.Append(NewMedia("letter.txt", "Dear Anna", "A letter from Jon"));
    SetWindowPos(FrameWindow, nullptr, 0, 0, 520, 260, SWP_NOZORDER);
    // The frame gets a visible window style and a size so the page has room to be shown.
    SetWindowLongPtrA(FrameWindow, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND page = CreateMediaPage(FrameWindow, list);
    RECT client;
    GetClientRect(FrameWindow, &client);
    // The page is sized to fill the frame's client area before it is shown.
    MoveWindow(page, 0, 0, client.right, client.bottom, TRUE);
    ShowWindow(page, SW_SHOW);
    ShowWindow(FrameWindow, SW_SHOW);
    SelectListViewRow(GetDlgItem(page, IDC_MEDIA_PAGE_LIST), 0);
    test_support::PauseForScreenshot("media_page_full");
    DestroyWindow(page);
}

} // namespace
