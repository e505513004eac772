// The frame's Report submenus, question box, language change and database property sheet under Wine.
#include "frame_fixture.h"

#include "core/database_properties.h"
#include "core/engine_transaction.h"
#include "exchange/ui/export_wizard.h"
#include "exchange/ui/import_wizard.h"
#include "frame/ui/database_display.h"
#include "frame/ui/menus.h"
#include "ui_common/message_box.h"
#include "ui_common/question_box.h"
#include "ui_common/window_helpers.h"
#include "res/core_resource.h"
#include "res/frame_resource.h"
#include "tests/support/screenshot_pause.h"

#include <cctype>
#include <map>
#include <string>

#include <commctrl.h>
#include <prsht.h>

namespace {

using namespace frame_test;

// Cancels any language dialog that is up.
void CALLBACK CancelLanguageDialog(HWND, UINT, UINT_PTR, DWORD)
{
    // FindWindowA with the dialog class "#32770" can also find a message box, so the language list
    // must be present before Cancel goes out. The timer fires every 30 ms until it is killed, so a
    // tick that finds no dialog is followed by another. Posting puts Cancel in the queue, and the
    // dialog's own modal loop handles it after this callback has returned.
    HWND dialog = FindWindowA("#32770", nullptr);
    if (dialog && IsWindowVisible(dialog) && GetDlgItem(dialog, IDC_LANGUAGE_LIST))
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// Helpers for reading the Report menu, which sits at index 4 of the frame's menu bar, and the data
// stored on its items.
class FrameDialogs : public FrameFixture {
protected:
    // Index 0 is the ancestors submenu, 1 the descendants and 2 the family submenu, in the order
    // the language keys fill them below.
    HMENU ReportSubmenu(int index) { return GetSubMenu(GetSubMenu(GetMenu(FrameWindow), 4), index); }

    // Looks the item up by command ID (FALSE selects by command, not by position). It returns ""
    // when no such item exists or its data is zero. Otherwise the item data is read as a C string,
    // which holds the report type's description (see the check for 7002 below).
    std::string ItemData(HMENU menu, UINT command)
    {
        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_DATA;
        if (!GetMenuItemInfoA(menu, command, FALSE, &item) || !item.dwItemData)
            return std::string();
        return reinterpret_cast<const char*>(item.dwItemData);
    }
};

TEST_F(FrameDialogs, ReportSubmenusListTheLanguagesAndTheUsersReportTypes)
{
    // Two report types sit in the Report folder, where the language's lists name them; the third
    // sits anywhere and is named by its full path in the user's settings.
    WriteReportType(folder_ + "\\Report\\anc.rpt", "Ancestor chart", "All ancestors of a person");
    WriteReportType(folder_ + "\\Report\\second.rpt", "Pedigree list", "Ancestors as a list");
    WriteReportType(folder_ + "\\user.rpt", "My report", "Written by the user");
    // Ancestors has an empty piece (",,"), a trailing comma and one missing file. Descendants is
    // empty. Family names two files that do not exist. That makes three unreadable files:
    // missing.rpt, gone.rpt and also gone.rpt.
    InstallLanguage("REPORT_ANCESTORS=anc.rpt,,missing.rpt,second.rpt,\r\n"
                    "REPORT_DESCENDANTS=\r\n"
                    "REPORT_FAMILY=gone.rpt,also gone.rpt\r\n");
    // The user's list is separated by ';'. Its entries come after the language's entries in the
    // ancestors submenu, so "My report" ends up last, at position 2.
    Settings::WriteString("ReportTypes", "AncestorReports", (folder_ + "\\user.rpt;").c_str());
    ASSERT_TRUE(StartFrame());

    // Each file that cannot be read is told in a box of its own, with the load's message.
    const std::string missing = GetLanguageText("REPORTTYPE_OPENERROR_INVALIDPATH");
    // One box for each of the three unreadable files.
    ASSERT_EQ(boxes_.boxes.size(), 3u);
    for (const auto& box : boxes_.boxes) {
        EXPECT_EQ(box.text, missing);
        EXPECT_EQ(box.caption, "<null>");
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    }
    // Filled again (as after a change of language), the menus tell them again.
    boxes_.boxes.clear();
    // The boxes are cleared first, so the three counted here come from this refill alone.
    FillReportSubmenus(FrameWindow);
    EXPECT_EQ(boxes_.boxes.size(), 3u);

    // The missing file leaves a gap in the commands; empty pieces of the lists take none.
    HMENU ancestors = ReportSubmenu(0);
    // Ancestor commands count up from 7000. anc.rpt takes 7000, missing.rpt uses up 7001 without
    // getting an item, second.rpt takes 7002 and the user's file 7003. The empty pieces between
    // commas use no number at all.
    ASSERT_EQ(GetMenuItemCount(ancestors), 3);
    EXPECT_EQ(GetMenuItemID(ancestors, 0), 7000u);
    EXPECT_EQ(GetMenuItemID(ancestors, 1), 7002u);
    EXPECT_EQ(GetMenuItemID(ancestors, 2), 7003u);
    EXPECT_EQ(MenuText(ancestors, 0), "Ancestor chart");
    EXPECT_EQ(MenuText(ancestors, 2), "My report");
    EXPECT_EQ(ItemData(ancestors, 7002), "Ancestors as a list");

    // A submenu without entries shows one grey "none" item; one whose entries all fail has no item.
    HMENU descendants = ReportSubmenu(1);
    ASSERT_EQ(GetMenuItemCount(descendants), 1);
    EXPECT_EQ(GetMenuItemID(descendants, 0), 7100u);
    EXPECT_EQ(MenuText(descendants, 0), GetLanguageText("REPORT_NONE"));
    EXPECT_TRUE(GetMenuState(descendants, 0, MF_BYPOSITION) & MF_GRAYED);
    // Both family files failed, so this submenu gets neither an entry nor the "none" item.
    EXPECT_EQ(GetMenuItemCount(ReportSubmenu(2)), 0);

    // The submenus are grey until a database is open.
    HMENU report = GetSubMenu(GetMenu(FrameWindow), 4);
    EXPECT_TRUE(GetMenuState(report, 0, MF_BYPOSITION) & MF_GRAYED);
    std::string path = MakeDatabase("family.vdb");
    OpenFileByExtension(FrameWindow, path.c_str());
    EXPECT_FALSE(GetMenuState(report, 0, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(report, 5, MF_BYPOSITION) & MF_GRAYED);
}

TEST_F(FrameDialogs, QuestionBoxIgnoresEscapeAndSwitchesItselfOff)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    // With no answerer installed, AskQuestion shows its real dialog, which the DialogDriver then
    // reaches.
    SetMessageBoxAnswerer(nullptr, nullptr); // the real dialog, driven below
    std::int32_t flag = 1;
    bool defaultWasNo = false;
    std::string checkText;
    DialogDriver driver([&](HWND dialog) {
        // DM_GETDEFID returns the default button's ID in the low word. The caller asked for IDNO
        // as the default.
        defaultWasNo = LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)) == IDNO;
        char text[64] = {};
        GetDlgItemTextA(dialog, IDC_QUESTION_DONTASK, text, sizeof text);
        checkText = text;
        // Escape arrives as IDCANCEL. Neither it nor WM_CLOSE may end the dialog, which IsWindow
        // then confirms; only Yes or No closes it.
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); // Escape
        SendMessageA(dialog, WM_CLOSE, 0, 0);
        EXPECT_TRUE(IsWindow(dialog));
        // Ticking "don't ask" and then answering No must clear the caller's flag and also write 0
        // under Edit/DeletePersonWarning. Settings::Load below rereads the settings to prove the
        // value was stored.
        CheckDlgButton(dialog, IDC_QUESTION_DONTASK, BST_CHECKED);
        SendMessageA(dialog, WM_COMMAND, IDNO, 0);
    });
    // The arguments are the owner, text, caption, default button, flag to clear, and the settings
    // section and key that keep the tick.
    int answer = AskQuestion(FrameWindow, "Delete the person?", "Person", IDNO, &flag, "Edit", "DeletePersonWarning");
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(checkText, GetLanguageText("MSGBOX_QUESTION"));
    EXPECT_TRUE(defaultWasNo);
    Settings::Load();
    EXPECT_EQ(CurrentSettings.edit.DeletePersonWarning, 0);
}

TEST_F(FrameDialogs, QuestionBoxLeavesTheFlagWithoutTheTick)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    SetMessageBoxAnswerer(nullptr, nullptr); // the real dialog, driven below
    std::int32_t flag = 1;
    // Yes without the tick: the flag keeps its 1.
    DialogDriver driver([](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDYES, 0); });
    EXPECT_EQ(AskQuestion(FrameWindow, "Go on?", "Question", IDYES, &flag, "Edit", "DeleteTaskWarning"), IDYES);
    EXPECT_EQ(flag, 1);
}

TEST_F(FrameDialogs, QuestionBoxIsAnsweredThroughTheMessageBoxSeam)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    boxes_.boxes.clear();
    boxes_.answer = IDNO;
    std::int32_t flag = 1;
    // With the answerer in place the question goes out as a plain message box. There it has no
    // tick box, so the flag cannot change.
    int answer = AskQuestion(FrameWindow, "Delete the task?", "Task", IDNO, &flag, "Edit", "DeleteTaskWarning");

    EXPECT_EQ(answer, IDNO);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Delete the task?");
    // Yes/No with the question icon, and the second button (No) as default, because IDNO was
    // passed as the default.
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(flag, 1); // no tick without the dialog
}

// A question no one answered is no Yes: a box that could not be shown (0, or -1 for a dialog), or any other
// answer than the two buttons, lets nothing be deleted.
TEST_F(FrameDialogs, AQuestionWhoseBoxCouldNotBeShownAnswersNo)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    std::int32_t flag = 1;
    // 0 and -1 stand for a box that could not be shown, and IDCANCEL is neither button.
    // AskQuestion maps each of them to IDNO, ConfirmDeletion returns false, and the flag stays 1.
    for (int failed : {0, -1, IDCANCEL}) {
        boxes_.answer = failed;
        EXPECT_EQ(AskQuestion(FrameWindow, "Delete the person?", "Person", IDYES, &flag, "Edit", "DeletePersonWarning"),
                  IDNO)
            << failed;
        EXPECT_FALSE(ConfirmDeletion(FrameWindow, "PERSON_DELETEWARNING", "PERSON_DELETETITLE", flag,
                                     "DeletePersonWarning"))
            << failed;
        EXPECT_EQ(flag, 1);
    }
    boxes_.answer = IDYES;
    // Yes does confirm, so the falses above come from the answers and not from the arguments.
    EXPECT_TRUE(ConfirmDeletion(FrameWindow, "PERSON_DELETEWARNING", "PERSON_DELETETITLE", flag, "DeletePersonWarning"));

    // The dialog itself, over an owner that is gone: it cannot be made.
    SetMessageBoxAnswerer(nullptr, nullptr);
    // A window made and then destroyed leaves a handle that no longer names a window.
    HWND gone = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    // Were it shown after all, it is answered Yes, which the test then sees.
    DialogDriver driver([](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDYES, 0); });
    EXPECT_EQ(AskQuestion(gone, "Delete the person?", "Person", IDYES, &flag, "Edit", "DeletePersonWarning"), IDNO);
    // The driver never ran, so no dialog was made; the IDNO comes from the failed creation, not
    // from a button.
    EXPECT_FALSE(driver.Acted());
}

TEST_F(FrameDialogs, ChangingTheLanguageRebuildsTheMenusAndKeepsTheOldOneOnCancel)
{
    // English becomes the language in use. Deutsch.lan is only placed in the folder, not made
    // current.
    std::string english = InstallLanguage();
    InstallLanguage("MENU_FILE=&Datei\r\nSTATUSBAR_READY=Bereit\r\n", "Deutsch.lan", false);
    ASSERT_TRUE(StartFrame());
    std::string path = MakeDatabase("family.vdb");
    OpenFileByExtension(FrameWindow, path.c_str());

    // The language is named without its extension; LanguagePath then points at Deutsch.lan in the
    // test folder.
    ChangeLanguage("Deutsch");
    EXPECT_EQ(MenuText(GetMenu(FrameWindow), 0), "&Datei");
    EXPECT_EQ(std::string(LanguagePath), folder_ + "\\Deutsch.lan");
    // The open database keeps its items, its title and the recent list at the end of the File menu.
    EXPECT_TRUE(MenuItemEnabled(IDM_FILE_CLOSEDB));
    EXPECT_EQ(WindowText(FrameWindow), "Vestrada - family");
    HMENU file = GetSubMenu(GetMenu(FrameWindow), 0);
    // After the rebuild, the recent-database list is appended again at the end of File, so its
    // first entry is the last item.
    EXPECT_EQ(GetMenuItemID(file, GetMenuItemCount(file) - 1), static_cast<UINT>(IDM_LASTDATABASE1));
    char ready[32] = {};
    SendDlgItemMessageA(FrameWindow, IDC_FRAME_STATUSBAR, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(ready));
    EXPECT_STREQ(ready, "Bereit");

    // A file that cannot be used, then Cancel: the language in use stays usable.
    WriteWholeFile(folder_ + "\\Broken.lan", "nothing here\r\n");
    // Counts the runs of the first driver; exactly one run shows that the error led back to a
    // second dialog, which the timer cancelled, and not to a second drive.
    int dialogs = 0;
    {
        // The second dialog (after the error box) is cancelled by a timer that starts only once the first
        // dialog was driven, so that it can never cancel the first one.
        UINT_PTR cancelTimer = 0;
        DialogDriver first([&](HWND dialog) {
            ++dialogs;
            HWND list = GetDlgItem(dialog, IDC_LANGUAGE_LIST);
            // LB_FINDSTRINGEXACT with -1 searches from the top. The index it returns becomes the
            // selection, so OK picks Broken.lan.
            SendMessageA(list, LB_SETCURSEL,
                         static_cast<WPARAM>(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                          reinterpret_cast<LPARAM>("Broken"))),
                         0);
            cancelTimer = SetTimer(nullptr, 0, 30, CancelLanguageDialog);
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        SendMessageA(FrameWindow, WM_COMMAND, IDM_TOOLS_LANGUAGE, 0);
        // A timer made with no window is known only by the ID SetTimer returned, so that ID is
        // kept to stop the timer once the command is over.
        if (cancelTimer != 0)
            KillTimer(nullptr, cancelTimer);
    }
    EXPECT_EQ(dialogs, 1);
    // After the broken file and Cancel, the German table is still loaded and still in use.
    ASSERT_NE(CurrentLanguageTable, nullptr);
    EXPECT_STREQ(GetLanguageText("MENU_FILE"), "&Datei");
    EXPECT_EQ(std::string(LanguagePath), folder_ + "\\Deutsch.lan");
    EXPECT_EQ(MenuText(GetMenu(FrameWindow), 0), "&Datei");
}

// Where a window opens: its centre against the frame's, which stands away from the screen's middle.
struct Centres {
    POINT window;
    POINT frame;
};

// Midpoint of the window's screen rectangle. For the frame moved to 260,200 with size 760×560 it
// gives (260+1020)/2 = 640 and (200+760)/2 = 480.
POINT CentreOf(HWND window)
{
    RECT box{};
    GetWindowRect(window, &box);
    return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

// The Open dialog, both wizards and the database properties open over the middle of the frame, not in the
// screen's corner.
TEST_F(FrameDialogs, DialogsOpenCentredOnTheFrame)
{
    InstallLanguage();
    // Shown normally rather than maximised, so that MoveWindow places the frame away from the
    // screen's middle.
    ASSERT_TRUE(StartFrame(SW_SHOWNORMAL));
    MoveWindow(FrameWindow, 260, 200, 760, 560, TRUE);
    OpenFileByExtension(FrameWindow, MakeDatabase("family.vdb").c_str());
    std::vector<std::pair<std::string, Centres>> seen;

    // The Open dialog is modal: its centre is taken while it is up, then Cancel is posted so that
    // SendMessageA returns.
    DialogDriver driver([&](HWND dialog) {
        seen.push_back({"open", {CentreOf(dialog), CentreOf(FrameWindow)}});
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_OPEN, 0);
    ASSERT_TRUE(driver.Acted());

    // The sheet and both wizards open modeless, so their positions can be read at once and the
    // windows destroyed.
    HWND properties = OpenDatabasePropertiesModeless(*CurrentDatabase, FrameWindow);
    seen.push_back({"properties", {CentreOf(properties), CentreOf(FrameWindow)}});
    DestroyWindow(properties);
    ImportWizardData import;
    const std::string source = folder_ + "\\family.ged";
    // A GEDCOM with only a header and a trailer, which InitImportWizardData accepts.
    WriteWholeFile(source, "0 HEAD\r\n0 TRLR\r\n");
    ASSERT_TRUE(InitImportWizardData(import, source.c_str()));
    HWND importWizard = OpenImportWizardModeless(FrameWindow, import);
    seen.push_back({"import", {CentreOf(importWizard), CentreOf(FrameWindow)}});
    DestroyWindow(importWizard);
    ExportWizardData exportBlock;
    InitExportWizardData(exportBlock);
    HWND exportWizard = OpenExportWizardModeless(FrameWindow, exportBlock);
    seen.push_back({"export", {CentreOf(exportWizard), CentreOf(FrameWindow)}});
    DestroyWindow(exportWizard);

    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [name, centres] : seen) {
        // Two pixels allow for halves rounded on either side.
        EXPECT_NEAR(centres.window.x, centres.frame.x, 2) << name;
        EXPECT_NEAR(centres.window.y, centres.frame.y, 2) << name;
    }
}

// Tools > Language, with a language in use: the dialog's texts come from it, and nothing is chosen until the
// user picks a language (OK grey).
TEST_F(FrameDialogs, TheLanguageDialogSpeaksTheLanguageInUseAndWaitsForAChoice)
{
    // Norsk is made current; English is only placed in the folder. The dialog's button and text
    // strings must therefore come from Norsk.
    InstallLanguage("BUTTON_OK=Ja\r\nBUTTON_CANCEL=Avbryt\r\nLANGUAGE_TEXT=Velg et spr\xE5k.\r\n", "Norsk.lan");
    InstallLanguage("", "English.lan", false);
    ASSERT_TRUE(StartFrame());
    // selected starts as "?", so an empty result proves that the driver read an empty selection.
    std::string selected = "?", ok, cancel, text;
    bool okEnabled = true;
    DialogDriver driver([&](HWND dialog) {
        selected = SelectedLanguage(dialog);
        okEnabled = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
        ok = WindowText(GetDlgItem(dialog, IDOK));
        cancel = WindowText(GetDlgItem(dialog, IDCANCEL));
        text = WindowText(GetDlgItem(dialog, IDC_DIALOG_TEXT));
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageA(FrameWindow, WM_COMMAND, IDM_TOOLS_LANGUAGE, 0);
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(selected, "");
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(ok, "Ja");
    EXPECT_EQ(cancel, "Avbryt");
    EXPECT_EQ(text, "Velg et spr\xE5k.");
    // Cancel leaves Norsk in use.
    EXPECT_EQ(std::string(LanguagePath), folder_ + "\\Norsk.lan");
}

TEST_F(FrameDialogs, PropertySheetShowsAndSavesTheDatabaseHeader)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    std::string path = MakeDatabase("family.vdb");
    OpenFileByExtension(FrameWindow, path.c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    Database& database = *CurrentDatabase;
    // Shown as "1.4.3": 10403 splits into 1, 04 and 03.
    database.header.version = 10403;

    // Three persons written, one deleted: the records page counts the two that live.
    {
        // The transaction's scope ends before the sheet reads the counts.
        EngineTransaction transaction(database.file, TLV_READWRITE);
        std::int32_t table = database.TableId(TablePerson);
        unsigned char row[64] = {};
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(tlvWriteRecord(table, tlvNewID(table, database.file), row, database.file), 0);
        // Record 2 is deleted, which leaves two living persons out of three.
        ASSERT_EQ(tlvDeleteRecord(table, 2, database.file), 0);
    }

    HWND sheet = OpenDatabasePropertiesModeless(database, FrameWindow);
    ASSERT_NE(sheet, nullptr);
    HWND general = PropSheet_GetCurrentPageHwnd(sheet);
    char text[128] = {};
    GetDlgItemTextA(general, IDC_PROPERTIES_VERSION, text, sizeof text);
    EXPECT_STREQ(text, "1.4.3");
    // A database that was never backed up shows the language's "never" text.
    GetDlgItemTextA(general, IDC_PROPERTIES_BACKUP, text, sizeof text);
    EXPECT_STREQ(text, GetLanguageText("PROPERTIES_NEVER"));
    GetDlgItemTextA(general, IDC_PROPERTIES_FILENAME, text, sizeof text);
    EXPECT_STREQ(text, "family.vdb");
    // The title field holds no more than its stored 39 characters.
    EXPECT_EQ(SendDlgItemMessageA(general, IDC_PROPERTIES_TITLE, EM_GETLIMITTEXT, 0, 0), 39);
    SetDlgItemTextA(general, IDC_PROPERTIES_TITLE, "Lind family");

    PropSheet_SetCurSel(sheet, nullptr, 1);
    HWND records = PropSheet_GetCurrentPageHwnd(sheet);
    HWND list = GetDlgItem(records, IDC_PROPERTIES_RECORDLIST);
    // Ten rows, one per table. Column 1 of row 0 holds the count that the test expects to be the
    // persons'.
    ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 10);
    char count[16] = {};
    LVITEMA item{};
    item.iSubItem = 1;
    item.pszText = count;
    item.cchTextMax = sizeof count;
    SendMessageA(list, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(count, "2");

    PropSheet_SetCurSel(sheet, nullptr, 2);
    HWND owner = PropSheet_GetCurrentPageHwnd(sheet);
    SetDlgItemTextA(owner, IDC_PROPERTIES_OWNER, "Ada Lind");
    // Setting an edit's text from code leaves its modify flag clear, so the flag is set by hand to
    // make the field count as edited.
    SendDlgItemMessageA(owner, IDC_PROPERTIES_OWNER, EM_SETMODIFY, TRUE, 0);
    SendMessageA(owner, WM_COMMAND, MAKEWPARAM(IDC_PROPERTIES_GENERATE, BN_CLICKED), 0);
    GetDlgItemTextA(owner, IDC_PROPERTIES_COPYRIGHT, text, sizeof text);
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(std::string(text), GeneratedCopyright(now.wYear, "Ada Lind"));

    // Apply writes the header; record 1 of MAIN2 is then read straight from the file to check what
    // was stored.
    PropSheet_Apply(sheet);
    DestroyWindow(sheet);

    // Record 1 of MAIN2 now holds the new title and owner.
    DatabaseHeader stored{};
    {
        EngineTransaction transaction(database.file, TLV_READ);
        ASSERT_EQ(tlvReadRecord(database.TableId(TableMain2), 1, &stored, database.file), 0);
    }
    EXPECT_STREQ(stored.title, "Lind family");
    EXPECT_STREQ(stored.ownerName, "Ada Lind");
    EXPECT_EQ(std::string(stored.copyright), GeneratedCopyright(now.wYear, "Ada Lind"));
}

// A header that the file does not take (another program holds it) is not passed over as saved: the user is
// told, what was typed stays in the sheet, the header stays as the file has it, and the next Apply stores it.
TEST_F(FrameDialogs, PropertySheetThatCannotWriteTheHeaderSaysSoAndKeepsTheEdits)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    std::string path = MakeDatabase("held.vdb");
    OpenFileByExtension(FrameWindow, path.c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    Database& database = *CurrentDatabase;

    // One edit per sheet page: the page index, the control, the text typed, and an accessor that
    // picks the matching header field.
    struct Case {
        int page;
        int item;
        const char* typed;
        char* (*field)(DatabaseHeader&);
    };
    const Case cases[] = {
        {0, IDC_PROPERTIES_TITLE, "Held family", [](DatabaseHeader& header) { return header.title; }},
        {2, IDC_PROPERTIES_CITY, "Uppsala", [](DatabaseHeader& header) { return header.ownerCity; }},
    };
    for (const Case& c : cases) {
        // The field as it was in memory before the failed Apply.
        const std::string before = c.field(database.header);
        HWND sheet = OpenDatabasePropertiesModeless(database, FrameWindow);
        ASSERT_NE(sheet, nullptr);
        PropSheet_SetCurSel(sheet, nullptr, c.page);
        HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        SetDlgItemTextA(page, c.item, c.typed);
        SendDlgItemMessageA(page, c.item, EM_SETMODIFY, TRUE, 0);
        boxes_.boxes.clear();
        // Opened with share mode 0, this handle keeps the file from being opened again while it
        // lives, so the Apply in between cannot write.
        HANDLE holder = CreateFileA(database.path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        PropSheet_Apply(sheet);
        // Released before the second Apply, which must now succeed.
        CloseHandle(holder);
        ASSERT_EQ(boxes_.boxes.size(), 1u) << c.typed;
        EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("DATABASE_WRITE_ERROR"));
        EXPECT_EQ(std::string(c.field(database.header)), before) << c.typed;
        char text[64] = {};
        GetDlgItemTextA(page, c.item, text, sizeof text);
        EXPECT_STREQ(text, c.typed);
        test_support::PauseForScreenshot(c.page == 0 ? "properties_general_refused" : "properties_owner_refused");

        // The field is not marked as modified again, so the edit stayed pending through the failed
        // Apply.
        boxes_.boxes.clear();
        PropSheet_Apply(sheet);
        DestroyWindow(sheet);
        EXPECT_TRUE(boxes_.boxes.empty()) << c.typed;
        DatabaseHeader stored{};
        {
            EngineTransaction transaction(database.file, TLV_READ);
            ASSERT_EQ(tlvReadRecord(database.TableId(TableMain2), 1, &stored, database.file), 0);
        }
        EXPECT_STREQ(c.field(stored), c.typed);
        EXPECT_STREQ(c.field(database.header), c.typed);
    }
}

// Apply stays unavailable until a field is edited: opening the sheet and clicking through its tabs fills
// fields but changes nothing.
TEST_F(FrameDialogs, PropertySheetOffersApplyOnlyAfterAnEdit)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    std::string path = MakeDatabase("apply.vdb");
    OpenFileByExtension(FrameWindow, path.c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    HWND sheet = OpenDatabasePropertiesModeless(*CurrentDatabase, FrameWindow);
    ASSERT_NE(sheet, nullptr);
    auto applyEnabled = [sheet] { return IsWindowEnabled(GetDlgItem(sheet, 0x3021 /* Apply */)) != FALSE; };
    EXPECT_FALSE(applyEnabled()) << "opened";
    // Tabs are visited out of order, and one twice, since filling a page on first view must not
    // count as an edit.
    for (int tab : {1, 2, 0, 2}) {
        PropSheet_SetCurSel(sheet, nullptr, tab);
        EXPECT_FALSE(applyEnabled()) << "tab " << tab;
    }
    // A key typed into the owner's name is an edit.
    HWND owner = PropSheet_GetCurrentPageHwnd(sheet);
    // WM_CHAR types into the edit as a key would. The new database's owner was empty, so the name
    // becomes "A".
    SendDlgItemMessageA(owner, IDC_PROPERTIES_OWNER, WM_CHAR, 'A', 0);
    EXPECT_TRUE(applyEnabled());
    PropSheet_Apply(sheet);
    DestroyWindow(sheet);
    EXPECT_STREQ(CurrentDatabase->header.ownerName, "A");
}

TEST_F(FrameDialogs, DateCalculatorOpensOnTodayForLookingUpOnly)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::string calendar, year, resultDay, button;
    int day = -1, month = -1;
    bool cancelShown = true;
    DialogDriver driver([&](HWND dialog) {
        char text[64] = {};
        GetDlgItemTextA(dialog, IDC_CALC_CALENDAR, text, sizeof text);
        calendar = text;
        GetDlgItemTextA(dialog, IDC_CALC_YEAR, text, sizeof text);
        year = text;
        GetDlgItemTextA(dialog, IDC_CALC_RESULT_DAY, text, sizeof text);
        resultDay = text;
        GetDlgItemTextA(dialog, IDOK, text, sizeof text);
        button = text;
        // The combo indexes count from 0, so the 15th of a month is index 14 and March is index 2.
        day = static_cast<int>(SendDlgItemMessageA(dialog, IDC_CALC_DAY, CB_GETCURSEL, 0, 0));
        month = static_cast<int>(SendDlgItemMessageA(dialog, IDC_CALC_MONTH, CB_GETCURSEL, 0, 0));
        cancelShown = IsWindowVisible(GetDlgItem(dialog, IDCANCEL)) != FALSE;
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(FrameWindow, WM_COMMAND, IDM_TOOLS_DATECALC, 0);
    ASSERT_TRUE(driver.Acted());
    EXPECT_EQ(calendar, GetLanguageText("DATE_CALENDAR_GREGORIAN"));
    EXPECT_EQ(day, now.wDay - 1);
    EXPECT_EQ(month, now.wMonth - 1);
    EXPECT_EQ(year, std::to_string(now.wYear));
    EXPECT_EQ(resultDay, std::to_string(now.wDay));
    EXPECT_EQ(button, GetLanguageText("BUTTON_CLOSE"));
    // Cancel is hidden and OK reads Close, because the dialog only looks dates up.
    EXPECT_FALSE(cancelShown);
}

// Every item of the frame's menus, submenus included, shows a help line of its own in the status bar
// while it is selected. The entries of the Report submenus are report types that bring their own.
void CheckMenuHelp(HMENU menu, const std::string& path, bool isReportMenu, int& items)
{
    // Separators are skipped. Every other item has its help shown and checked, and popup items are
    // then walked into.
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_SUBMENU | MIIM_ID;
        // TRUE selects the item by position.
        ASSERT_TRUE(GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &item));
        if (item.fType & MFT_SEPARATOR)
            continue;
        char name[128] = {};
        GetMenuStringA(menu, static_cast<UINT>(position), name, sizeof name, MF_BYPOSITION);
        const std::string where = path + " > " + name;
        // The status bar is cleared first, so text left from the previous item cannot pass the
        // check.
        SetWindowTextA(GetDlgItem(FrameWindow, IDC_FRAME_STATUSBAR), "");
        // A popup is given by its position with MF_POPUP, and a plain item by its command ID.
        if (item.hSubMenu != nullptr)
            ShowMenuHelp(static_cast<UINT>(position), MF_POPUP, menu);
        else
            ShowMenuHelp(item.wID, 0, menu);
        char help[256] = {};
        SendDlgItemMessageA(FrameWindow, IDC_FRAME_STATUSBAR, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(help));
        EXPECT_NE(std::string(help), "") << where;
        // A text containing "_HELP" means the key itself was shown because it had no translation.
        EXPECT_EQ(std::string(help).find("_HELP"), std::string::npos) << where;
        ++items;
        // The first ReportSubmenuCount positions of the Report menu hold the report-type submenus,
        // and those are not walked. The child's isReportMenu is true only for the submenu holding
        // ReportMenuCommand.
        bool reportSubmenu = isReportMenu && position < ReportSubmenuCount;
        if (item.hSubMenu != nullptr && !reportSubmenu)
            CheckMenuHelp(item.hSubMenu, where, item.hSubMenu == SubmenuHolding(GetMenu(FrameWindow), ReportMenuCommand),
                          items);
    }
}

TEST_F(FrameDialogs, EveryMenuItemHasAStatusBarHelpLine)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    int items = 0;
    CheckMenuHelp(GetMenu(FrameWindow), "menu", false, items);
    // More than 100 items shows that the walk went into the submenus.
    EXPECT_GT(items, 100) << "the walk reached the submenus";
}

// Within each menu no two items share a mnemonic, so that the letter after Alt reaches the one item it names
// (with a database open, so that every item is there and enabled).
void CheckMnemonics(HMENU menu, const std::string& path, int& menus)
{
    // Counts each menu visited, the menu bar included.
    ++menus;
    std::map<char, std::string> seen;
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        char text[256] = {};
        GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
        const std::string name = text;
        // Only the first real mnemonic of a name counts. "&&" is a literal ampersand and is
        // stepped over two characters at a time. In "Save && &Close" the pair at 5 is skipped and
        // the key is C.
        for (std::size_t at = name.find('&'); at != std::string::npos && at + 1 < name.size();
             at = name.find('&', at + 2)) {
            if (name[at + 1] == '&')
                continue;
            // Upper-cased, so that "&a" and "&A" count as the same key.
            const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(name[at + 1])));
            // When the key is already taken, emplace keeps the first name, and the message then
            // names both items.
            const auto [where, fresh] = seen.emplace(key, name);
            EXPECT_TRUE(fresh) << path << ": \"" << where->second << "\" and \"" << name << "\" share " << key;
            break;
        }
        if (HMENU sub = GetSubMenu(menu, position))
            CheckMnemonics(sub, path + " > " + name, menus);
    }
}

TEST_F(FrameDialogs, NoTwoItemsOfAMenuShareAMnemonic)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    OpenFileByExtension(FrameWindow, MakeDatabase("family.vdb").c_str());
    int menus = 0;
    CheckMnemonics(GetMenu(FrameWindow), "menu", menus);
    EXPECT_GT(menus, 10) << "the walk reached the submenus";
}

} // namespace

namespace {

using namespace frame_test;

// Plain fixture for the frame's about box, help, status bar and tooltips.
class FrameHelpers : public FrameFixture {};

TEST_F(FrameHelpers, AboutBoxNamesTheVersionAndTheLanguageFile)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    std::string product, language, ok;
    DialogDriver driver([&](HWND dialog) {
        char text[128] = {};
        GetDlgItemTextA(dialog, IDC_ABOUT_PRODUCT, text, sizeof text);
        product = text;
        GetDlgItemTextA(dialog, IDC_ABOUT_LANGUAGEFILE, text, sizeof text);
        language = text;
        GetDlgItemTextA(dialog, IDOK, text, sizeof text);
        ok = text;
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(FrameWindow, WM_COMMAND, IDM_HELP_ABOUT, 0);
    EXPECT_EQ(product, "Vestrada 1.4.3");
    // The language's label, a space and the name of the file in use.
    EXPECT_EQ(language, std::string(GetLanguageText("ABOUT_LANGUAGEFILE")) + " English.lan");
    EXPECT_EQ(ok, GetLanguageText("BUTTON_OK"));
}

TEST_F(FrameHelpers, HelpTopicsNameThePageOfTheLanguagesHelpFile)
{
    InstallLanguage("HELPFILE_MAIN=Hilfe.chm\r\n");
    ASSERT_TRUE(StartFrame());
    std::string file = std::string(CurrentSettings.AppDir) + "\\Hilfe.chm";
    // A topic gives "file::/topic>standard"; a null topic gives the bare file path.
    EXPECT_EQ(HelpTopicTarget("Import.htm#Start"), file + "::/Import.htm#Start>standard");
    EXPECT_EQ(HelpTopicTarget(nullptr), file);
}

// While no help file ships, the Help menu's topics say that it is missing instead of doing nothing.
TEST_F(FrameHelpers, HelpTopicsSayThatTheHelpFileIsMissing)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    // The help file's name comes from the language's HELPFILE_MAIN and is looked for in AppDir.
    // The assert makes sure no such file exists.
    const std::string file = std::string(CurrentSettings.AppDir) + "\\" + GetLanguageText("HELPFILE_MAIN");
    ASSERT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
    // Each Help command shows one information box whose text names the path that is missing.
    for (UINT command : {IDM_HELP_MAIN, IDM_HELP_TUTORIAL, IDM_HELP_RG}) {
        boxes_.boxes.clear();
        SendMessageA(FrameWindow, WM_COMMAND, command, 0);
        ASSERT_EQ(boxes_.boxes.size(), 1u) << command;
        EXPECT_NE(boxes_.boxes[0].text.find(file), std::string::npos) << boxes_.boxes[0].text;
        EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("HELP_MISSING_TITLE"));
        EXPECT_TRUE(boxes_.boxes[0].type & MB_ICONINFORMATION);
    }
}

TEST_F(FrameHelpers, EditorCaretPositionInTheStatusBar)
{
    InstallLanguage("STATUSBAR_LINE=Zeile\r\n");
    ASSERT_TRUE(StartFrame());
    HWND editor = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_MULTILINE, 0, 0, 200, 100, FrameWindow, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    SetWindowTextA(editor, "first\r\nsecond line");
    SendMessageA(editor, EM_SETSEL, 10, 10); // "sec|ond": line 2, column 4
    // ShowEditorCaretPosition reads the global EditorWindow. It is reset below so that nothing
    // later sees the destroyed window.
    EditorWindow = editor;
    ShowEditorCaretPosition();
    char line[32] = {}, column[32] = {};
    HWND status = GetDlgItem(FrameWindow, IDC_FRAME_STATUSBAR);
    // Part 1 holds the line and part 2 the column, each as the language's label, a space and the
    // number.
    SendMessageA(status, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(line));
    SendMessageA(status, SB_GETTEXTA, 2, reinterpret_cast<LPARAM>(column));
    EXPECT_STREQ(line, "Zeile 2");
    EXPECT_EQ(std::string(column), std::string(GetLanguageText("STATUSBAR_COLUMN")) + " 4");
    ClearEditorCaretPosition();
    SendMessageA(status, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(line));
    EXPECT_STREQ(line, "");
    EditorWindow = nullptr;
    DestroyWindow(editor);
}

TEST_F(FrameHelpers, TooltipsComeAndGo)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    ASSERT_NE(TooltipWindow, nullptr);
    HWND button = CreateWindowExA(0, "BUTTON", "x", WS_CHILD, 0, 0, 40, 20, FrameWindow, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    // Counted against the tools already registered, since the frame may have some of its own.
    LRESULT before = SendMessageA(TooltipWindow, TTM_GETTOOLCOUNT, 0, 0);
    AddTooltip(button, "Saves the person");
    EXPECT_EQ(SendMessageA(TooltipWindow, TTM_GETTOOLCOUNT, 0, 0), before + 1);
    RemoveTooltip(button);
    EXPECT_EQ(SendMessageA(TooltipWindow, TTM_GETTOOLCOUNT, 0, 0), before);
    DestroyWindow(button);
}

} // namespace
