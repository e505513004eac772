// The source and repository windows under a frame of the test's own, over a real database, driven by
// messages as the frame and a user would drive them: opening, editing, saving, closing, deleting,
// merging, the repository references, and the notices the windows send each other through the frame.
#include "records/ui/repository_refs_page.h"
#include "records/ui/repository_window.h"
#include "records/ui/source_window.h"

#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/address_record.h"
#include "core/note_text.h"
#include "core/write_transaction.h"
#include "records/record_lists.h"
#include "records/repository_record.h"
#include "records/source_record.h"
#include "res/core_resource.h"
#include "res/excerpts_resource.h"
#include "res/frame_resource.h"
#include "res/sources_resource.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/list_window_driving.h"
#include "tests/support/mdi_test_frame.h"
#include "tests/support/scoped_list_states.h"
#include "tests/support/screenshot_pause.h"
#include "ui_common/private_messages.h"

namespace {

using test_support::EditorOf;

using namespace dialog_test;
using test_support::AnsweredBoxes;
using test_support::CountRows;
using test_support::DocumentWindows;
using test_support::FrameCommandEnabled;
using test_support::Posted;
using test_support::RelayedNotices;
using test_support::ScopedLanguage;
using test_support::ScopedListStates;
using test_support::TestDatabase;

// Chooses the tab of the language text of `key` as a user would.
void ChooseTabOf(HWND dialog, int tabsId, const char* key)
{
    // Reads each tab's text into a 64-byte buffer and compares it with the language text of `key`.
    // A tab whose text is longer than 63 characters arrives cut short, never matches, and ends in
    // the failure below.
    HWND tabs = GetDlgItem(dialog, tabsId);
    const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[64] = {};
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        if (std::string(text) != GetLanguageText(key))
            continue;
        // The dialog is sent TCN_SELCHANGING before the selection moves and TCN_SELCHANGE after
        // it, the order a tab control uses around a click. TCM_SETCURSEL by itself sends neither
        // notice, so without these two messages the dialog would never switch the shown page.
        NMHDR header = {tabs, static_cast<UINT_PTR>(tabsId), static_cast<UINT>(TCN_SELCHANGING)};
        SendMessageA(dialog, WM_NOTIFY, tabsId, reinterpret_cast<LPARAM>(&header));
        SendMessageA(tabs, TCM_SETCURSEL, i, 0);
        header.code = TCN_SELCHANGE;
        SendMessageA(dialog, WM_NOTIFY, tabsId, reinterpret_cast<LPARAM>(&header));
        return;
    }
    // ADD_FAILURE records a failure without stopping the test, so the checks that follow still run
    // against whatever page was already shown.
    ADD_FAILURE() << "no tab " << key;
}

// Returns the text of one column for every row of the page's record list, top to bottom. Column 0
// is the item text and higher numbers are subitems. An empty list gives an empty vector, and texts
// longer than 127 characters come back cut short.
std::vector<std::string> ColumnTexts(HWND page, int column)
{
    HWND list = GetDlgItem(page, IDC_RECORD_PAGE_LIST);
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = {};
        LVITEMA item = {};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
        texts.push_back(text);
    }
    return texts;
}

// Sets both the selected and focused bits on row 0, because the window's delete and view-data
// commands act on the chosen row. On an empty list nothing is selected.
void SelectFirstRow(HWND page)
{
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendDlgItemMessageA(page, IDC_RECORD_PAGE_LIST, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
}

// Types into an edit as a user would: the text, and the change notice its dialog gets.
void Type(HWND dialog, int item, const char* text)
{
    // SetDlgItemTextA sends WM_SETTEXT, and an edit control answers that by sending EN_CHANGE to
    // its parent. That notice is what marks the window as changed and enables Save.
    SetDlgItemTextA(dialog, item, text);
}

// Fixture for every test in this file: a language, the record lists, a fresh database and an MDI
// test frame, all set up again for each test.
class RecordWindows : public test_support::RecordWindowTest {
protected:
    // Runs once for the whole suite, so the two window classes are registered before any test
    // opens a source or repository window through the frame.
    static void SetUpTestSuite()
    {
        RecordWindowTest::SetUpTestSuite();
        test_support::RegisterTestWindowClass("SourceWClass", SourceWndProc, 40);
        test_support::RegisterTestWindowClass("RepositoryWClass", RepositoryWndProc, 36);
    }

    void SetUp() override
    {
        // Sources opened here join their list's selection, and new ones do not. Repositories join
        // on both, which the repository test relies on when it expects its new record in the
        // selection.
        CurrentSettings.source.IncludeNew = 0;
        CurrentSettings.source.IncludeOpened = 1;
        CurrentSettings.repository.IncludeNew = 1;
        CurrentSettings.repository.IncludeOpened = 1;
        CurrentSettings.edit.SourceWindowX = 630;
        CurrentSettings.edit.SourceWindowY = 330;
        CurrentSettings.edit.RepositoryWindowX = 500;
        CurrentSettings.edit.RepositoryWindowY = 440;
        // Both delete warnings start on, so deleting asks by default. One test turns the
        // repository warning off to show that nothing is asked then.
        CurrentSettings.edit.DeleteSourceWarning = 1;
        CurrentSettings.edit.DeleteRepositoryWarning = 1;
        CurrentSettings.source.ListWindowProperties = {40, 40, 480, 360};
        CurrentSettings.repository.ListWindowProperties = {40, 40, 480, 360};
        // CurrentDatabase must point at this test's database before the frame opens, because the
        // windows read and write through it.
        CurrentDatabase = database_.get();
        // The frame is given the menu commands these tests send to the windows or check with
        // FrameCommandEnabled.
        test_support::OpenMdiTestFrame("RecordWindowsTestFrame",
                                       {IDM_FILE_SAVE, IDM_EDIT_DELSOURCE, IDM_EDIT_DELREPOSITORY, IDM_INSERT_EXCERPTREF,
                                        IDM_INSERT_TASK, IDM_INSERT_REPREF, IDM_TOOLS_MERGE, IDM_EDIT_DELETE,
                                        IDM_VIEW_DATA});
    }

    Database& db() { return *database_; }

    // Stores a source directly, without a window, and returns its id. A superior of 0 makes it a
    // top-level source. Save runs without RunWriteTransaction, unlike the repository and reference
    // helpers below. EXPECT_TRUE does not stop the test, so the id is returned even if the save
    // failed.
    std::int32_t AddSource(const char* title, const char* author = "", std::int32_t superior = 0)
    {
        SourceRecord source(db());
        // Notes are loaded before Save, so the record saves with its notes in place.
        source.LoadNotes();
        source.SetTitle(title);
        source.SetAuthor(author);
        source.row.superiorId = superior;
        EXPECT_TRUE(source.Save());
        return source.Id();
    }

    // Stores a repository with a note text, inside a write transaction. LoadLinked runs before
    // Note() is used, so Note() is read only after loading.
    std::int32_t AddRepository(const char* name, const char* note = "")
    {
        RepositoryRecord repository(db());
        repository.LoadLinked();
        repository.SetName(name);
        repository.Note()->SetText(note);
        EXPECT_TRUE(RunWriteTransaction(db(), [&] { return repository.Save(); }));
        return repository.Id();
    }

    // Stores one repository reference that joins `repositoryId` to `sourceId` under a call number.
    // The note is loaded before the transaction saves it.
    std::int32_t AddReference(std::int32_t repositoryId, std::int32_t sourceId, const char* callNumber)
    {
        RepositoryRef reference(db());
        reference.row.repositoryId = repositoryId;
        reference.row.sourceId = sourceId;
        reference.SetCallNumber(callNumber);
        reference.LoadNote();
        EXPECT_TRUE(RunWriteTransaction(db(), [&] { return reference.Save(); }));
        return reference.Id();
    }

    // Reads the row back from the database rather than from a window, so it shows only what was
    // actually saved.
    SourceRow StoredSource(std::int32_t id)
    {
        return SourceRecord(id, db()).row;
    }

    // The members are built in this order and torn down in reverse, so the database is the first
    // to go.
    ScopedLanguage language_{ScopedLanguage::Master()};
    ScopedListStates states_{AddRecordListMakers};
    TestDatabase database_;
};

// The title of the window's entry in the Window menu (the MDI client's list of its windows).
std::string WindowMenuEntry(HMENU windowMenu, HWND child)
{
    // MDI child windows carry the command ids of their Window-menu entries, so the entry is looked
    // up by that id. If no entry has the id, the text stays empty.
    const UINT id = static_cast<UINT>(GetWindowLongPtrA(child, GWLP_ID));
    char text[256] = {};
    GetMenuStringA(windowMenu, id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

TEST_F(RecordWindows, ANewSourceIsTypedSavedAndOpenedAgainInTheSameWindow)
{
    // The first submenu of the frame is handed to the MDI client as its Window menu, so the client
    // adds a numbered entry for each child window.
    HMENU windowMenu = GetSubMenu(GetMenu(FrameWindow), 0);
    SendMessageA(MdiClient, WM_MDISETMENU, 0, reinterpret_cast<LPARAM>(windowMenu));
    HWND window = OpenSourceWindow(0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), "Source - (new source)");
    HWND editor = EditorOf(window);
    EXPECT_EQ(GetFocus(), GetDlgItem(editor, IDC_SOURCE_AUTHOR)) << "the caret starts in the first field";
    EXPECT_EQ(WindowMenuEntry(windowMenu, window), "&1 Source - (new source)");
    EXPECT_FALSE(FrameCommandEnabled(IDM_FILE_SAVE)) << "nothing to save yet";
    test_support::PauseForScreenshot("source_new_empty");
    Type(editor, IDC_SOURCE_TITLE, "Census of Norway 1801");
    // The short-title edit holds 15 characters. The 33 typed here are cut to "A short title l",
    // which is the string checked after the save.
    Type(editor, IDC_SOURCE_SHORT, "A short title longer than fifteen");
    Type(editor, IDC_SOURCE_SERIAL, "0029-2001");
    // The combo indexes are what gets stored: index 1 reads back as SerialIssn, class index 6 as
    // class 6, and media index 7 as media 7.
    ChooseComboEntry(editor, IDC_SOURCE_SERIAL_TYPE, 1);
    ChooseComboEntry(editor, IDC_SOURCE_CLASS, 6);
    ChooseComboEntry(editor, IDC_SOURCE_MEDIA, 7);
    EXPECT_TRUE(FrameCommandEnabled(IDM_FILE_SAVE));
    EXPECT_EQ(SendDlgItemMessageA(editor, IDC_SOURCE_SHORT, EM_GETLIMITTEXT, 0, 0), 15)
        << "the field takes what the row keeps";
    test_support::PauseForScreenshot("source_new_typed");

    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
    // WM_GETCURRENTRECORD returns the id of the record the window shows. It is 0 while the record
    // is unsaved, so a nonzero id here proves the save stored a row.
    const std::int32_t id = static_cast<std::int32_t>(SendMessageA(window, WM_GETCURRENTRECORD, RecordKindSource, 0));
    ASSERT_NE(id, 0);
    EXPECT_EQ(WindowText(window), "Source - Census of Norway 1801");
    EXPECT_EQ(WindowMenuEntry(windowMenu, window), "&1 Source - Census of Norway 1801") << "the Window menu follows";
    EXPECT_FALSE(FrameCommandEnabled(IDM_FILE_SAVE));
    SourceRecord stored(id, db());
    EXPECT_STREQ(stored.row.title, "Census of Norway 1801");
    EXPECT_STREQ(stored.row.shortTitle, "A short title l");
    EXPECT_EQ(stored.row.serialType, SerialIssn);
    EXPECT_EQ(stored.row.sourceClass, 6);
    EXPECT_EQ(stored.row.media, 7);
    // The saved notice is posted, not sent, so it only reaches RelayedNotices once the queue is
    // pumped. The notice carries 0 in wParam and the source id in lParam.
    Pump();
    EXPECT_EQ(RelayedNotices, (std::vector<Posted>{{WM_SOURCESAVED, 0, id}}));

    // Opening a source that already has a window returns that window instead of creating a second
    // one.
    EXPECT_EQ(OpenSourceWindow(id), window);
    EXPECT_EQ(DocumentWindows().size(), 1u) << "a source is shown in one window only";
}

TEST_F(RecordWindows, ClosingAsksOnlyAfterChangesAndCancelStopsTheDatabaseClose)
{
    const std::int32_t id = AddSource("Parish register");
    {
        // Every message box in this block is answered Cancel. The first window is unchanged, so no
        // box should appear at all.
        AnsweredBoxes boxes(IDCANCEL);
        HWND window = OpenSourceWindow(id);
        // WM_QUERYCLOSECHILD returns 0 when the window let itself close and nonzero when it stayed
        // open. A nonzero answer is what stops the frame from closing the database.
        EXPECT_EQ(SendMessageA(window, WM_QUERYCLOSECHILD, 0, 0), 0);
        EXPECT_TRUE(boxes.boxes.empty()) << "an unchanged window closes without a question";
        EXPECT_FALSE(IsWindow(window));
    }
    AnsweredBoxes boxes(IDCANCEL);
    HWND window = OpenSourceWindow(id);
    Type(EditorOf(window), IDC_SOURCE_AUTHOR, "Vicar");
    // After the author edit, the close asks a question. The Cancel answer keeps the window open
    // and makes the reply nonzero.
    EXPECT_NE(SendMessageA(window, WM_QUERYCLOSECHILD, 0, 0), 0);
    EXPECT_TRUE(IsWindow(window));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, GetLanguageText("SOURCE_SAVE_QUESTION"));
    EXPECT_EQ(boxes.boxes[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));

    // A question whose box could not be shown lets nothing that was typed go.
    boxes.answer = 0;
    EXPECT_NE(SendMessageA(window, WM_QUERYCLOSECHILD, 0, 0), 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(boxes.boxes.size(), 2u);

    boxes.answer = IDNO;
    // Answering No closes the window and saves nothing, so the stored author stays empty.
    EXPECT_EQ(SendMessageA(window, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_STREQ(StoredSource(id).author, "") << "No closes without saving";
}

TEST_F(RecordWindows, ANewItemOnANewSourceAsksToSaveItFirst)
{
    AnsweredBoxes boxes(IDNO);
    HWND window = OpenSourceWindow(0);
    // Tasks and references belong to a stored source, so on a new source each command first asks
    // to save it. Answering No to both leaves no source row behind.
    SendMessageA(window, WM_COMMAND, IDM_INSERT_TASK, 0);
    SendMessageA(window, WM_COMMAND, IDM_INSERT_REPREF, 0);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, GetLanguageText("SOURCE_TASK_SAVE"));
    EXPECT_EQ(boxes.boxes[1].text, GetLanguageText("SOURCE_REPREF_SAVE"));
    EXPECT_EQ(SendMessageA(window, WM_GETCURRENTRECORD, RecordKindSource, 0), 0) << "No leaves it unsaved";
    EXPECT_EQ(CountRows(db(), TableSource), 0);

    boxes.answer = IDYES;
    std::string opened;
    // The handler is registered before the command is sent, because the reference dialog is modal
    // and the send does not return until the dialog closes.
    WhenDialogOpens(FrameWindow, [&](HWND dialog) {
        opened = WindowText(dialog);
        Click(dialog, IDCANCEL);
    });
    SendMessageA(window, WM_COMMAND, IDM_INSERT_REPREF, 0);
    EXPECT_EQ(CountRows(db(), TableSource), 1) << "Yes saved the source";
    EXPECT_EQ(opened, GetLanguageText("SOURCE_REPREF_TITLE")) << "then the page opened its dialog";
    EXPECT_EQ(CountRows(db(), TableRepRef), 0) << "Cancel saved no reference";
}

TEST_F(RecordWindows, ReferencesAreAddedEditedAndDeletedFromThePageAtOnce)
{
    const std::int32_t archive = AddRepository("State archive");
    const std::int32_t library = AddRepository("Library");
    const std::int32_t id = AddSource("Census");
    HWND window = OpenSourceWindow(id);
    HWND editor = EditorOf(window);
    // Activating the window makes it the one whose state the frame's command checks reflect.
    SendMessageA(MdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);

    // New: Select in the repository list, a call number too long for the row, a note; OK.
    bool okBeforeChoice = true;
    // The outer handler drives the reference dialog, and the inner one drives the repository list
    // that its Select button opens. The inner handler is registered before the click, because that
    // list is modal too.
    WhenDialogOpens(FrameWindow, [&](HWND dialog) {
        // OK is read before any repository is chosen. It must be disabled, since a reference needs
        // a repository.
        okBeforeChoice = IsItemEnabled(dialog, IDOK);
        WhenDialogOpens(dialog, [&](HWND list) {
            SelectRow(ShownPage(list), "State archive");
            Click(list, IDOK);
        });
        Click(dialog, IDC_REPREF_SELECT);
        // The 18-character call number is cut to the 15 characters the row keeps,
        // "FT-1801/Akershu", both in the list and in the database.
        Type(dialog, IDC_REPREF_CALLNUMBER, "FT-1801/Akershus/3");
        SetDlgItemTextA(dialog, IDC_REPREF_NOTE, "Film 4");
        test_support::PauseForScreenshot("reference_dialog");
        Click(dialog, IDOK);
    });
    SendMessageA(window, WM_COMMAND, IDM_INSERT_REPREF, 0);
    EXPECT_FALSE(okBeforeChoice) << "no reference without a repository";
    // Pumping delivers the posted notices that refresh the page and fill RelayedNotices.
    Pump();
    HWND page = ShownPage(editor);
    EXPECT_EQ(ColumnTexts(page, 0), (std::vector<std::string>{"State archive"}));
    EXPECT_EQ(ColumnTexts(page, 1), (std::vector<std::string>{"FT-1801/Akershu"}));
    SourceRecord stored(id, db());
    stored.LoadLinked();
    ASSERT_EQ(stored.RepositoryRefs().Count(), 1u);
    const RepositoryRef& saved = stored.RepositoryRefs()[0];
    EXPECT_EQ(saved.row.repositoryId, archive);
    EXPECT_STREQ(saved.row.callNumber, "FT-1801/Akershu") << "15 characters kept";
    ASSERT_FALSE(RelayedNotices.empty());
    // The notice carries the repository id in wParam and the source id in lParam.
    EXPECT_EQ(RelayedNotices[0], (Posted{WM_REPREFSCHANGED, static_cast<WPARAM>(archive), id}));
    // The superior Select button is disabled once the source is held by repositories, because such
    // a source cannot be part of another.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(editor, IDC_SOURCE_SUPERIOR_SELECT)))
        << "a source held by repositories is part of no other";
    test_support::PauseForScreenshot("source_references");

    // Edit: Select another repository, then Cancel: the reference is as it was.
    SelectFirstRow(page);
    EXPECT_TRUE(FrameCommandEnabled(IDM_VIEW_DATA));
    EXPECT_TRUE(FrameCommandEnabled(IDM_EDIT_DELETE));
    WhenDialogOpens(FrameWindow, [&](HWND dialog) {
        WhenDialogOpens(dialog, [&](HWND list) {
            SelectRow(ShownPage(list), "Library");
            Click(list, IDOK);
        });
        Click(dialog, IDC_REPREF_SELECT);
        Click(dialog, IDCANCEL);
    });
    // View Data opens the edit dialog for the selected reference. There the choice of Library is
    // made and then cancelled, and the save that follows must still store the archive.
    SendMessageA(window, WM_COMMAND, IDM_VIEW_DATA, 0);
    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
    SourceRecord afterCancel(id, db());
    afterCancel.LoadLinked();
    ASSERT_EQ(afterCancel.RepositoryRefs().Count(), 1u);
    EXPECT_EQ(afterCancel.RepositoryRefs()[0].row.repositoryId, archive) << "Cancel undid the choice";
    // The two ids must differ, or the check above could not tell whether Cancel undid the choice.
    EXPECT_NE(library, archive);

    // Delete: asks nothing, the row and its note go, the page empties.
    SelectFirstRow(page);
    // Delete acts on the selected row at once, with no question. The note table is empty
    // afterwards, so no note row is left for the deleted reference.
    SendMessageA(window, WM_COMMAND, IDM_EDIT_DELETE, 0);
    Pump();
    EXPECT_EQ(CountRows(db(), TableRepRef), 0);
    EXPECT_EQ(CountRows(db(), TableNote), 0);
    EXPECT_TRUE(ColumnTexts(page, 0).empty());
    // With no references left, the superior Select button is enabled again.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(editor, IDC_SOURCE_SUPERIOR_SELECT)));
}

TEST_F(RecordWindows, ASuperiorSourceExcludesRepositoryReferencesAndItself)
{
    const std::int32_t book = AddSource("Parish book");
    const std::int32_t chapter = AddSource("Baptisms", "", book);
    HWND window = OpenSourceWindow(chapter);
    SendMessageA(MdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    HWND editor = EditorOf(window);
    EXPECT_EQ(ItemText(editor, IDC_SOURCE_SUPERIOR), "Parish book");
    // A source that is part of another has no repositories of its own, so inserting a reference is
    // disabled while a superior is set.
    EXPECT_FALSE(FrameCommandEnabled(IDM_INSERT_REPREF)) << "a part of another source has no repositories of its own";

    // The list picks the chapter itself as its own superior. The superior field keeps the book,
    // which shows the choice was refused.
    WhenDialogOpens(FrameWindow, [&](HWND list) {
        SelectRow(ShownPage(list), "Baptisms");
        Click(list, IDOK);
    });
    Click(editor, IDC_SOURCE_SUPERIOR_SELECT);
    EXPECT_EQ(ItemText(editor, IDC_SOURCE_SUPERIOR), "Parish book") << "a source is not its own superior";

    // Clearing the superior enables reference insertion at once, before any save.
    Click(editor, IDC_SOURCE_SUPERIOR_CLEAR);
    EXPECT_TRUE(FrameCommandEnabled(IDM_INSERT_REPREF));
    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
    EXPECT_EQ(StoredSource(chapter).superiorId, 0);

    // The book's window lists its parts and refills when a part is saved elsewhere.
    const std::int32_t marriages = AddSource("Marriages", "", book);
    HWND bookWindow = OpenSourceWindow(book);
    ChooseTabOf(EditorOf(bookWindow), IDC_SOURCE_TABS, "SOURCE_EDIT_SUBORDINATES");
    HWND parts = ShownPage(EditorOf(bookWindow));
    EXPECT_EQ(ColumnTexts(parts, 0), (std::vector<std::string>{"Marriages"}));
    // Column 2 shows the class. A source made by AddSource sets none, and the class it gets by
    // default is shown as the book class.
    EXPECT_EQ(ColumnTexts(parts, 2), (std::vector<std::string>{GetLanguageText("SOURCE_CLASS_BOOK")}));
    SourceRecord moved(chapter, db());
    moved.LoadLinked();
    moved.row.superiorId = book;
    // The chapter is moved under the book directly in the database, behind the window's back. Only
    // the posted saved notice tells the book's window, and after the pump its parts list shows
    // both parts.
    ASSERT_TRUE(moved.Save());
    PostMessageA(FrameWindow, WM_SOURCESAVED, 0, chapter);
    Pump();
    EXPECT_EQ(ColumnTexts(parts, 0), (std::vector<std::string>{"Baptisms", "Marriages"}));
    EXPECT_NE(marriages, 0);
}

// An excerpt made through a citation (stored at once, the notice posted) joins the list of the open window
// of its source, next to what the window holds unsaved; a notice of another source's excerpt changes nothing.
TEST_F(RecordWindows, AnExcerptStoredThroughACitationShowsInItsSourcesWindow)
{
    const std::int32_t census = AddSource("Census 1801");
    const std::int32_t other = AddSource("Parish book");
    HWND window = OpenSourceWindow(census);
    ChooseTabOf(EditorOf(window), IDC_SOURCE_TABS, "SOURCE_EDIT_EXCERPTS");
    HWND excerpts = GetDlgItem(ShownPage(EditorOf(window)), IDC_EXCERPTS_LIST);
    EXPECT_TRUE(ListViewRows(excerpts, 1).empty());
    Type(EditorOf(window), IDC_SOURCE_AUTHOR, "Enumerator");

    // Stores an excerpt directly, posts the excerpt-stored notice with the source id and the
    // excerpt id, and pumps the queue, just as a citation dialog would.
    auto store = [&](std::int32_t source, const char* page) {
        ExcerptRecord excerpt(db());
        excerpt.row.sourceId = source;
        excerpt.SetPage(page);
        excerpt.EnsureText().SetText("Household of Jakob Holm");
        EXPECT_TRUE(excerpt.Save());
        FrameNoticeSink().Post(NoticeExcerptStored, static_cast<std::uint32_t>(source), excerpt.Id());
        Pump();
    };
    store(census, "fol. 12");
    // The notice for the other source's excerpt leaves this window's list alone, so the list holds
    // only "fol. 12".
    store(other, "p. 3");
    EXPECT_EQ(ListViewRows(excerpts, 1), (std::vector<std::string>{"fol. 12"}));
    EXPECT_TRUE(FrameCommandEnabled(IDM_FILE_SAVE)) << "the unsaved author stays";

    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
    SourceRecord saved(census, db());
    saved.LoadExcerpts();
    // The window's save must not store the excerpt a second time, even though the excerpt arrived
    // through a notice while the author was still unsaved.
    EXPECT_EQ(saved.Excerpts().Count(), 1u) << "saving the source keeps the excerpt once";
    EXPECT_STREQ(saved.row.author, "Enumerator");
}

TEST_F(RecordWindows, DeletingASourceClosesItsWindowsWithoutAskingAndFreesItsParts)
{
    const std::int32_t book = AddSource("Parish book");
    const std::int32_t part = AddSource("Burials", "", book);
    HWND bookWindow = OpenSourceWindow(book);
    HWND partWindow = OpenSourceWindow(part);
    Type(EditorOf(partWindow), IDC_SOURCE_AUTHOR, "Sexton");

    // Boxes are answered Yes. The delete question uses No as its default button, so a user
    // pressing Enter keeps the source.
    AnsweredBoxes boxes(IDYES);
    SendMessageA(bookWindow, WM_COMMAND, IDM_EDIT_DELSOURCE, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, GetLanguageText("SOURCE_DELETE_MSG"));
    EXPECT_EQ(boxes.boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    Pump();
    EXPECT_FALSE(IsWindow(bookWindow));
    EXPECT_EQ(SourceRecord(book, db()).Id(), 0);
    // Deleting the book clears its part's superior, so the part becomes a top-level source.
    EXPECT_EQ(StoredSource(part).superiorId, 0) << "its part became a top-level source";
    EXPECT_TRUE(IsWindow(partWindow)) << "another source's window stays";
    // The part's window held an unsaved author but asked nothing, because only the book's window
    // closed.
    EXPECT_EQ(boxes.boxes.size(), 1u);

    // The part is deleted elsewhere while its window holds unsaved changes: the window closes at once
    // and writes nothing into the freed id.
    {
        // The part is deleted directly in the database, and only the posted notice tells its
        // window. The window closes at once without a save question, so its unsaved author is
        // never written under the deleted id.
        SourceRecord gone(part, db());
        gone.LoadLinked();
        ASSERT_TRUE(gone.Delete());
    }
    PostMessageA(FrameWindow, WM_SOURCEDELETED, 0, part);
    Pump();
    EXPECT_FALSE(IsWindow(partWindow));
    EXPECT_EQ(boxes.boxes.size(), 1u) << "no save question for a deleted source";
    EXPECT_EQ(CountRows(db(), TableSource), 0);
}

TEST_F(RecordWindows, MergingSourcesMovesReferencesAndClosesTheOthersWindow)
{
    const std::int32_t archive = AddRepository("State archive");
    const std::int32_t kept = AddSource("Kirkebok", "Vicar");
    const std::int32_t other = AddSource("Church book", "Parish clerk");
    AddReference(archive, other, "KB-3");
    HWND otherWindow = OpenSourceWindow(other);
    HWND window = OpenSourceWindow(kept);

    std::string mergeTitle;
    std::string otherAuthorShown;
    // After OK in the source list, the merge dialog opens on the frame. Its handler is registered
    // inside the list handler, before that OK is clicked.
    WhenDialogOpens(FrameWindow, [&](HWND list) {
        SelectRow(ShownPage(list), "Church book");
        WhenDialogOpens(FrameWindow, [&](HWND merge) {
            mergeTitle = WindowText(merge);
            otherAuthorShown = ItemText(merge, IDC_SMERGE_AUTHOR_OTHERTEXT);
            test_support::PauseForScreenshot("source_merge");
            // Only the title is taken from the other source. The author keeps the kept source's
            // value, so the result reads "Church book" by "Vicar".
            CheckRadioButton(merge, IDC_SMERGE_TITLE_KEPT, IDC_SMERGE_TITLE_OTHER, IDC_SMERGE_TITLE_OTHER);
            Click(merge, IDOK);
        });
        Click(list, IDOK);
    });
    SendMessageA(window, WM_COMMAND, IDM_TOOLS_MERGE, 0);
    EXPECT_EQ(mergeTitle, GetLanguageText("SOURCE_MERGE_TITLE"));
    EXPECT_EQ(otherAuthorShown, "Parish clerk");
    Pump();

    EXPECT_FALSE(IsWindow(otherWindow)) << "the merged-away source's window closed";
    EXPECT_EQ(SourceRecord(other, db()).Id(), 0);
    SourceRecord stored(kept, db());
    stored.LoadLinked();
    EXPECT_STREQ(stored.row.title, "Church book");
    EXPECT_STREQ(stored.row.author, "Vicar");
    ASSERT_EQ(stored.RepositoryRefs().Count(), 1u);
    EXPECT_EQ(WindowText(window), "Source - Church book");
    ChooseTabOf(EditorOf(window), IDC_SOURCE_TABS, "SOURCE_EDIT_REPOSITORIES");
    EXPECT_EQ(ColumnTexts(ShownPage(EditorOf(window)), 0), (std::vector<std::string>{"State archive"}));
    // The reference is moved first and reported under the other source's id, then the other source
    // is reported deleted.
    const std::vector<Posted> expected = {{WM_REPREFSCHANGED, static_cast<WPARAM>(archive), other},
                                          {WM_SOURCEDELETED, 0, other}};
    EXPECT_EQ(RelayedNotices, expected);
}

TEST_F(RecordWindows, ARepositoryIsTypedSavedAndKeepsOnlyWhatItsRowStores)
{
    HWND window = OpenRepositoryWindow(0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), "Repository - (new repository)");
    HWND dialog = EditorOf(window);
    test_support::PauseForScreenshot("repository_new_empty");
    Type(dialog, IDC_REPOSITORY_NAME, "Regional State Archives");
    Type(dialog, IDC_REPOSITORY_CITY, "Bergen");
    // The phone edit holds 31 characters, so only 31 of the 40 typed are stored. The city edit
    // holds 63.
    Type(dialog, IDC_REPOSITORY_PHONE, std::string(40, '5').c_str());
    Type(dialog, IDC_REPOSITORY_URL, "https://arkivverket.no");
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_REPOSITORY_PHONE, EM_GETLIMITTEXT, 0, 0), 31);
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_REPOSITORY_CITY, EM_GETLIMITTEXT, 0, 0), 63);
    test_support::PauseForScreenshot("repository_new_typed");

    // Id 0 is no repository: the notice of it leaves the unsaved window alone.
    PostMessageA(FrameWindow, WM_REPOSITORYDELETED, 0, 0);
    Pump();
    ASSERT_TRUE(IsWindow(window));

    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
    const std::int32_t id =
        static_cast<std::int32_t>(SendMessageA(window, WM_GETCURRENTRECORD, RecordKindRepository, 0));
    ASSERT_NE(id, 0);
    EXPECT_EQ(WindowText(window), "Repository - Regional State Archives");
    RepositoryRecord stored(id, db());
    stored.LoadLinked();
    EXPECT_STREQ(stored.row.url, "https://arkivverket.no");
    EXPECT_STREQ(stored.Address()->row.city, "Bergen");
    EXPECT_EQ(std::strlen(stored.Address()->row.phone), 31u);
    // The new repository joins the list's selection because SetUp turns on IncludeNew for
    // repositories.
    ASSERT_EQ(RepositoryListOf(db())->Selection().size(), 1u) << "IncludeNew put it in the selection";
    EXPECT_EQ(OpenRepositoryWindow(id), window);
    EXPECT_EQ(DocumentWindows().size(), 1u);

    // Only the note edited: the close asks, Yes saves it.
    AnsweredBoxes boxes(IDYES);
    ChooseTabOf(dialog, IDC_REPOSITORY_TABS, "REPOS_NOTE");
    // Only the note page is edited, and that alone is enough to make the close ask its save
    // question.
    SetDlgItemTextA(ShownPage(dialog), IDC_NOTE_TEXT, "Reading room closed on Mondays");
    SendMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, GetLanguageText("REPOS_SAVE_QUESTION"));
    EXPECT_FALSE(IsWindow(window));
    RepositoryRecord noted(id, db());
    noted.LoadLinked();
    EXPECT_STREQ(noted.Note()->Text(), "Reading room closed on Mondays");
}

TEST_F(RecordWindows, DeletingARepositoryTakesItsReferencesFromTheSourceWindows)
{
    const std::int32_t archive = AddRepository("State archive");
    const std::int32_t source = AddSource("Census");
    AddReference(archive, source, "FT-1801");
    HWND sourceWindow = OpenSourceWindow(source);
    ChooseTabOf(EditorOf(sourceWindow), IDC_SOURCE_TABS, "SOURCE_EDIT_REPOSITORIES");
    HWND references = ShownPage(EditorOf(sourceWindow));
    ASSERT_EQ(ColumnTexts(references, 0).size(), 1u);
    HWND window = OpenRepositoryWindow(archive);
    ChooseTabOf(EditorOf(window), IDC_REPOSITORY_TABS, "REPOS_SOURCES");
    EXPECT_EQ(ColumnTexts(ShownPage(EditorOf(window)), 0), (std::vector<std::string>{"Census"}));
    EXPECT_EQ(ColumnTexts(ShownPage(EditorOf(window)), 2), (std::vector<std::string>{"FT-1801"}));
    test_support::PauseForScreenshot("repository_sources");

    // With the warning off, the delete runs without a question. Answering No would otherwise have
    // stopped it.
    CurrentSettings.edit.DeleteRepositoryWarning = 0;
    AnsweredBoxes boxes(IDNO);
    SendMessageA(window, WM_COMMAND, IDM_EDIT_DELREPOSITORY, 0);
    EXPECT_TRUE(boxes.boxes.empty()) << "with the warning off nothing is asked";
    Pump();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(CountRows(db(), TableRepository), 0);
    EXPECT_EQ(CountRows(db(), TableRepRef), 0);
    // The repository's references go with it. The source window reloads its page in answer to the
    // deleted notice, which is the only notice posted.
    EXPECT_TRUE(ColumnTexts(references, 0).empty()) << "the source window reloaded its references";
    EXPECT_EQ(RelayedNotices, (std::vector<Posted>{{WM_REPOSITORYDELETED, 0, archive}}));
}

TEST_F(RecordWindows, MergingRepositoriesJoinsNotesMovesReferencesAndClosesTheOther)
{
    const std::int32_t kept = AddRepository("State archive", "X");
    const std::int32_t other = AddRepository("National archive", "Y");
    const std::int32_t source = AddSource("Census");
    AddReference(other, source, "FT-1801");
    HWND otherWindow = OpenRepositoryWindow(other);
    HWND window = OpenRepositoryWindow(kept);

    WhenDialogOpens(FrameWindow, [&](HWND list) {
        SelectRow(ShownPage(list), "National archive");
        WhenDialogOpens(FrameWindow, [&](HWND merge) {
            test_support::PauseForScreenshot("repository_merge");
            Click(merge, IDOK);
        });
        Click(list, IDOK);
    });
    SendMessageA(window, WM_COMMAND, IDM_TOOLS_MERGE, 0);
    Pump();

    EXPECT_FALSE(IsWindow(otherWindow));
    RepositoryRecord stored(kept, db());
    stored.LoadLinked();
    EXPECT_STREQ(stored.row.name, "State archive");
    // The notes are joined kept-first with a blank line between them: "X", then "\r\n\r\n", then
    // "Y". The kept repository's name stays.
    EXPECT_STREQ(stored.Note()->Text(), "X\r\n\r\nY");
    ASSERT_EQ(stored.References().Count(), 1u);
    EXPECT_EQ(stored.References()[0].row.sourceId, source);
    EXPECT_EQ(RepositoryRecord(other, db()).Id(), 0);
    // The moved reference is reported under the other repository's id with the source id, and then
    // that repository is reported deleted.
    const std::vector<Posted> expected = {{WM_REPREFSCHANGED, static_cast<WPARAM>(other), source},
                                          {WM_REPOSITORYDELETED, 0, other}};
    EXPECT_EQ(RelayedNotices, expected);
    ChooseTabOf(EditorOf(window), IDC_REPOSITORY_TABS, "REPOS_SOURCES");
    EXPECT_EQ(ColumnTexts(ShownPage(EditorOf(window)), 0), (std::vector<std::string>{"Census"}));
    ChooseTabOf(EditorOf(window), IDC_REPOSITORY_TABS, "REPOS_NOTE");
    EXPECT_EQ(ItemText(ShownPage(EditorOf(window)), IDC_NOTE_TEXT), "X\r\n\r\nY");
}

} // namespace
