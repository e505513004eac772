// The note page and the address page, created in a host window and driven with messages as an editor
// and a user would drive them.
#include <windows.h>
#include <richedit.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/address_record.h"
#include "core/engine_transaction.h"
#include "core/note_text.h"
#include "core/ui/address_page.h"
#include "core/ui/note_page.h"
#include "language/language_table.h"
#include "ui_common/private_messages.h"
#include "res/core_resource.h"
#include "tests/support/scoped_language.h"
#include "tests/support/test_database.h"

namespace {

// Counts the WM_PAGECHANGED messages that reach the host window. SetUp resets it, and a test
// resets it again right before the step it checks.
int PageChanges = 0;

// Answers WM_PAGECHANGED with 0 and counts it; every other message goes to the default procedure.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAGECHANGED) {
        ++PageChanges;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A top-level window standing in for an editor that hosts the pages.
class PageHost : public testing::Test {
protected:
    // Riched20.dll is loaded before any page is created, because the note page's control answers
    // rich edit messages such as EM_GETTEXTMODE. The host class is registered once for the whole
    // suite.
    static void SetUpTestSuite()
    {
        LoadLibraryA("Riched20.dll");
        WNDCLASSA host = {};
        host.lpfnWndProc = HostProc;
        host.hInstance = GetModuleHandleA(nullptr);
        host.lpszClassName = "CorePageTestHost";
        RegisterClassA(&host);
    }
    void SetUp() override
    {
        PageChanges = 0;
        // The host is never shown. Pages are created as its children and driven only with
        // messages.
        host_ = CreateWindowA("CorePageTestHost", "host", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(host_, nullptr);
    }
    void TearDown() override
    {
        // page_ stays null in a test that made no page, so only the host is destroyed then.
        if (page_)
            DestroyWindow(page_);
        DestroyWindow(host_);
    }

    HWND CreatePage(int dialog, DLGPROC procedure, void* parameter)
    {
        // `parameter` reaches the page as the init lParam, which is how each page gets the record
        // it shows and fills.
        page_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(dialog), host_, procedure,
                                   reinterpret_cast<LPARAM>(parameter));
        // EXPECT rather than ASSERT, so the helper can still return to the calling test after a
        // failure.
        EXPECT_NE(page_, nullptr);
        return page_;
    }
    std::string ControlText(int id)
    {
        HWND control = GetDlgItem(page_, id);
        // One extra character is allocated for the terminator that GetWindowTextA writes. The
        // string is then cut to the count copied, so it holds no trailing NUL.
        std::string text(GetWindowTextLengthA(control) + 1, '\0');
        text.resize(GetWindowTextA(control, text.data(), static_cast<int>(text.size())));
        return text;
    }
    // Sends the same WM_COMMAND an OK button would send; the pages write their fields back only on
    // this command.
    void Ok() { SendMessageA(page_, WM_COMMAND, IDOK, 0); }

    HWND host_ = nullptr;
    HWND page_ = nullptr;
};

using NotePageTest = PageHost;
using AddressPageTest = PageHost;

TEST_F(NotePageTest, ShowsTheNoteAndStoresTheEditedTextOnOk)
{
    NoteText note;
    note.SetText("first line\r\nsecond line");
    CreatePage(IDD_NOTE_PAGE, NotePageDlgProc, &note);
    HWND edit = GetDlgItem(page_, IDC_NOTE_TEXT);
    EXPECT_EQ(SendMessageA(edit, EM_GETTEXTMODE, 0, 0) & TM_PLAINTEXT, TM_PLAINTEXT);
    // 1048576 is 1024 * 1024. The limit must be at least that, far above an edit control's
    // default.
    EXPECT_GE(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 1048576);
    EXPECT_EQ(PageChanges, 0); // showing the note is no change

    // The expected text afterwards shows that the replacement lands after the existing text.
    SendMessageA(edit, EM_SETSEL, -1, -1);
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("\r\nthird"));
    EXPECT_GE(PageChanges, 1);
    EXPECT_STREQ(note.Text(), "first line\r\nsecond line"); // nothing stored before OK
    Ok();
    EXPECT_STREQ(note.Text(), "first line\r\nsecond line\r\nthird");
}

TEST_F(NotePageTest, ATextOfManyShortLinesIsNotCut)
{
    // 3000 line breaks plus "end" give 6003 characters. A limit counted in lines rather than
    // characters would show up as a cut text.
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "\r\n";
    text += "end";
    NoteText note;
    note.SetText(text.c_str());
    CreatePage(IDD_NOTE_PAGE, NotePageDlgProc, &note);
    // Cleared between showing and OK, so the final text can only have come from the control.
    note.Clear();
    Ok();
    ASSERT_NE(note.Text(), nullptr);
    EXPECT_EQ(std::string(note.Text()), text);
}

TEST_F(NotePageTest, RefreshShowsTheCarriedNoteOrItsOwn)
{
    NoteText own;
    own.SetText("own");
    NoteText reloaded;
    reloaded.SetText("reloaded");
    CreatePage(IDD_NOTE_PAGE, NotePageDlgProc, &own);
    SetWindowTextA(GetDlgItem(page_, IDC_NOTE_TEXT), "typed");
    PageChanges = 0;
    // lParam 0 reloads the page's own note over the typed text. A NoteText pointer shows that note
    // instead, and neither counts as a change.
    SendMessageA(page_, WM_PAGEREFRESH, 0, 0);
    EXPECT_EQ(ControlText(IDC_NOTE_TEXT), "own");
    SendMessageA(page_, WM_PAGEREFRESH, 0, reinterpret_cast<LPARAM>(&reloaded));
    EXPECT_EQ(ControlText(IDC_NOTE_TEXT), "reloaded");
    EXPECT_EQ(PageChanges, 0);
    // After OK both notes still hold what they held, whichever of them the page writes to.
    Ok();
    EXPECT_STREQ(reloaded.Text(), "reloaded");
    EXPECT_STREQ(own.Text(), "own");
}

TEST_F(NotePageTest, TheControlFillsThePageButNeverShrinksBelowItsMinimum)
{
    NoteText note;
    CreatePage(IDD_NOTE_PAGE, NotePageDlgProc, &note);
    HWND edit = GetDlgItem(page_, IDC_NOTE_TEXT);
    RECT box;
    // At 300 by 200 the control takes the whole client area. At 40 by 20 it stays at its minimum
    // of 100 by 50.
    SendMessageA(page_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
    GetWindowRect(edit, &box);
    EXPECT_EQ(box.right - box.left, 300);
    EXPECT_EQ(box.bottom - box.top, 200);
    SendMessageA(page_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(40, 20));
    GetWindowRect(edit, &box);
    EXPECT_EQ(box.right - box.left, 100);
    EXPECT_EQ(box.bottom - box.top, 50);
}

TEST_F(NotePageTest, AnEditedNoteIsStoredAndLoadedBack)
{
    test_support::TestDatabase db;
    NoteText note;
    CreatePage(IDD_NOTE_PAGE, NotePageDlgProc, &note);
    std::string text(400, 'n');
    SetWindowTextA(GetDlgItem(page_, IDC_NOTE_TEXT), text.c_str());
    Ok();
    {
        // The inner block ends the read-write transaction before the read transaction below is
        // opened.
        EngineTransaction transaction(db.File(), TLV_READWRITE);
        note.Save(*db);
    }
    EngineTransaction transaction(db.File(), TLV_READ);
    // The text is loaded back by the id that Save gave the note's first record.
    NoteText loaded(note.GetFirstId(), *db);
    EXPECT_EQ(std::string(loaded.Text()), text);
}

class AddressPageWords : public AddressPageTest {
protected:
    // Installs a three-key language table, written as key=value lines separated by CRLF, for the
    // life of each test in this fixture.
    test_support::ScopedLanguage words_{"ADDRESS_LINE1=Street\r\nADDRESS_CITY=Town\r\nADDRESS_FAX=Telefax\r\n"};
};

TEST_F(AddressPageWords, ShowsTheLabelsAndTheAddress)
{
    Database database;
    AddressRecord address(database);
    std::strcpy(address.row.line1, "Storgata 1");
    std::strcpy(address.row.country, "Norway");
    std::strcpy(address.row.fax, "555");
    CreatePage(IDD_ADDRESS_PAGE, AddressPageDlgProc, &address);
    EXPECT_EQ(ControlText(IDC_ADDRESS_LINE1_LABEL), "Street");
    EXPECT_EQ(ControlText(IDC_ADDRESS_CITY_LABEL), "Town");
    EXPECT_EQ(ControlText(IDC_ADDRESS_FAX_LABEL), "Telefax");
    // ADDRESS_PHONE is not in the table, so its label falls back to the key.
    EXPECT_EQ(ControlText(IDC_ADDRESS_PHONE_LABEL), "ADDRESS_PHONE"); // a missing key shows itself
    EXPECT_EQ(ControlText(IDC_ADDRESS_LINE1), "Storgata 1");
    EXPECT_EQ(ControlText(IDC_ADDRESS_LINE2), "");
    EXPECT_EQ(ControlText(IDC_ADDRESS_COUNTRY), "Norway");
    EXPECT_EQ(ControlText(IDC_ADDRESS_FAX), "555");
}

TEST_F(AddressPageTest, OkReadsTheFieldsBackCutToTheirWidths)
{
    Database database;
    AddressRecord address(database);
    CreatePage(IDD_ADDRESS_PAGE, AddressPageDlgProc, &address);
    const std::string longText(100, 'x');
    SetDlgItemTextA(page_, IDC_ADDRESS_LINE1, longText.c_str());
    SetDlgItemTextA(page_, IDC_ADDRESS_LINE2, "c/o Hansen");
    SetDlgItemTextA(page_, IDC_ADDRESS_CITY, "Oslo");
    SetDlgItemTextA(page_, IDC_ADDRESS_COUNTRY, "Norway");
    SetDlgItemTextA(page_, IDC_ADDRESS_PHONE, longText.c_str());
    SetDlgItemTextA(page_, IDC_ADDRESS_FAX, "22 00 00 00");

    // Any command other than IDOK leaves the record untouched, as the still-empty city shows.
    SendMessageA(page_, WM_COMMAND, IDCANCEL, 0); // other commands change nothing
    EXPECT_STREQ(address.row.city, "");

    Ok();
    // 100 characters go in, and line1 keeps 63 while phone keeps 31.
    EXPECT_EQ(std::string(address.row.line1), std::string(63, 'x'));
    EXPECT_STREQ(address.row.line2, "c/o Hansen");
    EXPECT_STREQ(address.row.city, "Oslo");
    EXPECT_STREQ(address.row.country, "Norway");
    EXPECT_EQ(std::string(address.row.phone), std::string(31, 'x'));
    EXPECT_STREQ(address.row.fax, "22 00 00 00");
}

// The page cuts each field to its width on OK; typing takes no more than that, so nothing typed is lost.
TEST_F(AddressPageTest, TypingStopsAtTheWidthOfEachField)
{
    Database database;
    AddressRecord address(database);
    CreatePage(IDD_ADDRESS_PAGE, AddressPageDlgProc, &address);
    // Each edit is paired with the number of characters it accepts. Typing 100 of them shows the
    // limit is enforced while typing, matching the cut made on OK.
    const struct {
        int edit;
        std::size_t kept;
    } fields[] = {{IDC_ADDRESS_LINE1, 63}, {IDC_ADDRESS_LINE2, 63}, {IDC_ADDRESS_CITY, 63},
                  {IDC_ADDRESS_COUNTRY, 63}, {IDC_ADDRESS_PHONE, 31}, {IDC_ADDRESS_FAX, 31}};
    const std::string typed(100, '7');
    for (const auto& field : fields) {
        SendDlgItemMessageA(page_, field.edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(typed.c_str()));
        EXPECT_EQ(ControlText(field.edit), std::string(field.kept, '7')) << field.edit;
    }
    Ok();
    EXPECT_EQ(std::string(address.row.line1), std::string(63, '7'));
    EXPECT_EQ(std::string(address.row.fax), std::string(31, '7'));
}

TEST_F(AddressPageTest, AnAddressEditedOnThePageIsStored)
{
    test_support::TestDatabase db;
    // The transaction stays open through Save and the reread below.
    EngineTransaction transaction(db.File(), TLV_READWRITE);
    AddressRecord address(*db);
    CreatePage(IDD_ADDRESS_PAGE, AddressPageDlgProc, &address);
    SetDlgItemTextA(page_, IDC_ADDRESS_CITY, "Bergen");
    Ok();
    address.Save();
    // A zero id would mean Save stored nothing. The record is then read back by that id.
    ASSERT_NE(address.Id(), 0);
    EXPECT_STREQ(AddressRecord(address.Id(), *db).row.city, "Bergen");
}

} // namespace
