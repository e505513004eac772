// The preferences sheet under Wine: each page shows the settings, OK stores and writes what was edited
// and posts the change notices, and the frame's Tools > Preferences command runs the sheet.
#include "frame_fixture.h"

#include "tests/support/dialog_test_support.h"
#include "tests/support/file_dialog_answers.h"
#include "tests/support/screenshot_pause.h"

#include "frame/ui/menus.h"
#include "frame/ui/preferences_sheet.h"
#include "report/output/report_type.h"
#include "report/ui/report_type_editor.h"
#include "ui_common/custom_controls.h"
#include "ui_common/private_messages.h"
#include "ui_common/window_helpers.h"
#include "res/frame_resource.h"
#include "res/preferences_resource.h"
#include "res/report_editor_resource.h"

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace frame_test;
using dialog_test::ChooseComboEntry;
using dialog_test::Click;
using dialog_test::ComboCount;
using dialog_test::ComboSelection;
using dialog_test::ComboText;
using dialog_test::ItemText;

// Positions of the pages when the sheet is opened with every page, used as the index for
// PropSheet_IndexToHwnd; with a subset the indices shift, and only EditingPage (0) still matches
// when the editing page is shown alone.
enum PageIndex { EditingPage, DatesPage, DateFormatsPage, OtherPage, ReportTypesPage, EditorPage };

// Each test starts the frame with a language installed, so control texts can be compared with
// GetLanguageText; sheet_ holds the modeless sheet between Open and Apply, or is null.
class PreferencesSheet : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        InstallLanguage();
        ASSERT_TRUE(StartFrame());
        // Lets the frame handle the messages queued while it started, before any test sends it a
        // command.
        PumpMessages();
    }
    void TearDown() override
    {
        // A test that stops before Apply leaves the sheet open; it is destroyed here so it does
        // not outlive the frame.
        if (sheet_)
            DestroyWindow(sheet_);
        FrameFixture::TearDown();
    }

    // The sheet is modeless, so the call returns with the sheet still open and the test can drive
    // its pages directly; the default subset shows all six pages.
    void Open(int subset = PreferencesAllPages)
    {
        sheet_ = OpenPreferencesModeless(FrameWindow, subset);
        ASSERT_NE(sheet_, nullptr);
    }
    HWND PageWindow(int index) { return PropSheet_IndexToHwnd(sheet_, index); }
    // OK: every page stores what it shows.
    void Apply()
    {
        // Sends the apply notice to the pages as OK would, then destroys the sheet itself because
        // a modeless sheet does not close on its own; sheet_ is cleared so TearDown does not
        // destroy it a second time.
        PropSheet_Apply(sheet_);
        DestroyWindow(sheet_);
        sheet_ = nullptr;
    }

    // How many of `notice` wait for the frame (taken from its queue).
    int Posted(UINT notice)
    {
        // The filter range is notice..notice, so only that one message is counted; PM_REMOVE takes
        // each from the queue, so a second call right after returns 0.
        int count = 0;
        MSG message;
        while (PeekMessageA(&message, FrameWindow, notice, notice, PM_REMOVE))
            ++count;
        return count;
    }
    // Drains the notices already posted, for example while the frame started or the sheet opened,
    // so later counts hold only what Apply posted.
    void ForgetNotices()
    {
        Posted(WM_DATEFORMATCHANGED);
        Posted(WM_EDITORSETTINGSCHANGED);
    }

    // The check boxes of the other page, by their text.
    static HTREEITEM TreeItem(HWND page, const char* key)
    {
        // Walks two levels: each root is a group, and only the groups' children are compared with
        // the wanted text; returns nullptr when no child matches. Texts longer than the
        // 255-character buffer come back cut short and cannot match.
        HWND tree = GetDlgItem(page, IDC_PREF_OTHERTREE);
        std::string wanted = GetLanguageText(key);
        for (auto group = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); group;
             group = reinterpret_cast<HTREEITEM>(
                 SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(group))))
            for (auto item = reinterpret_cast<HTREEITEM>(
                     SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(group)));
                 item; item = reinterpret_cast<HTREEITEM>(
                           SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
                char text[256] = {};
                TVITEMA data{};
                data.mask = TVIF_TEXT;
                data.hItem = item;
                data.pszText = text;
                data.cchTextMax = sizeof text;
                SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
                if (wanted == text)
                    return item;
            }
        return nullptr;
    }
    static bool BoxTicked(HWND page, const char* key)
    {
        HTREEITEM item = TreeItem(page, key);
        auto state = SendDlgItemMessageA(page, IDC_PREF_OTHERTREE, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item),
                                         TVIS_STATEIMAGEMASK);
        // A tree with check boxes keeps the state image index in bits 12 to 15 of the item state;
        // index 2 is the ticked box and 1 the empty one, as TickBox sets them.
        return (state >> 12) == 2;
    }
    static void TickBox(HWND page, const char* key, bool ticked)
    {
        TVITEMA state{};
        state.mask = TVIF_STATE;
        state.hItem = TreeItem(page, key);
        state.stateMask = TVIS_STATEIMAGEMASK;
        // Writes the state image straight into the item, so no click notification reaches the
        // page; the test relies on OK reading the tree's state when it stores.
        state.state = INDEXTOSTATEIMAGEMASK(ticked ? 2 : 1);
        SendDlgItemMessageA(page, IDC_PREF_OTHERTREE, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&state));
    }

    static std::vector<std::string> ReportRows(HWND page)
    {
        HWND list = GetDlgItem(page, IDC_PREF_REPORTLIST);
        std::vector<std::string> rows;
        // Each row becomes "name | category", with category taken from column 1; a row whose
        // category text is empty, such as the add row, is just its name, e.g. "First report | "
        // plus the family text, or the add text alone.
        auto count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
            char name[128] = {}, category[128] = {};
            LVITEMA item{};
            item.pszText = name;
            item.cchTextMax = sizeof name;
            SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
            item.iSubItem = 1;
            item.pszText = category;
            SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
            rows.push_back(std::string(name) + (category[0] ? std::string(" | ") + category : ""));
        }
        return rows;
    }
    static void SelectRow(HWND page, int row)
    {
        LVITEMA item{};
        // Mask and state are equal, so the row is both selected and focused, whichever of the two
        // the page reads when Delete is pressed.
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendDlgItemMessageA(page, IDC_PREF_REPORTLIST, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                            reinterpret_cast<LPARAM>(&item));
    }
    // Sends the LVN_KEYDOWN notification the list would send for a key press, straight to the
    // page, without a real keystroke.
    static void PressKeyInList(HWND page, WORD key)
    {
        NMLVKEYDOWN notice{};
        notice.hdr.hwndFrom = GetDlgItem(page, IDC_PREF_REPORTLIST);
        notice.hdr.idFrom = IDC_PREF_REPORTLIST;
        notice.hdr.code = static_cast<UINT>(LVN_KEYDOWN);
        notice.wVKey = key;
        SendMessageA(page, WM_NOTIFY, IDC_PREF_REPORTLIST, reinterpret_cast<LPARAM>(&notice));
    }
    // A double click on the add row opens the file dialog; on other rows the page does what the
    // shown tests exercise only for the add row.
    static void DoubleClickRow(HWND page, int row)
    {
        NMITEMACTIVATE notice{};
        notice.hdr.hwndFrom = GetDlgItem(page, IDC_PREF_REPORTLIST);
        notice.hdr.idFrom = IDC_PREF_REPORTLIST;
        notice.hdr.code = static_cast<UINT>(NM_DBLCLK);
        notice.iItem = row;
        SendMessageA(page, WM_NOTIFY, IDC_PREF_REPORTLIST, reinterpret_cast<LPARAM>(&notice));
    }

    // Tools > Preferences: the report type `path` added to the user's list of the Other submenu, then OK.
    static void AddOtherReportTypeWithOk(test_support::FileDialogAnswers& files, const std::string& path)
    {
        // The lambda runs on the sheet once the modal Tools > Preferences command shows it; Acted
        // reports whether it ran.
        DialogDriver ok([&](HWND sheet) {
            HWND types = PropSheet_IndexToHwnd(sheet, ReportTypesPage);
            ChooseComboEntry(types, IDC_PREF_CATEGORY, ReportCategoryOther);
            // The answer is queued before the double click so the file dialog it opens returns
            // this path; row 0 is the add row only when the Other list shows no readable report
            // type.
            files.paths = {path};
            DoubleClickRow(types, 0);
            PropSheet_PressButton(sheet, PSBTN_OK);
        });
        SendMessageA(FrameWindow, WM_COMMAND, IDM_TOOLS_OPTIONS, 0);
        EXPECT_TRUE(ok.Acted());
        // Compares the whole list with the path, so the Other list must be empty before this call,
        // as callers arrange.
        EXPECT_EQ(std::string(CurrentSettings.reportTypes.Lists[ReportCategoryOther]), path);
    }

    // Reads the value under the per-user settings key of the program, section by section;
    // "<missing>" tells an absent value apart from an empty string. One byte is held back from the
    // query so the text always ends in a zero.
    static std::string StoredString(const char* section, const char* name)
    {
        char text[ReportTypeListSize + 1] = {};
        std::size_t length = 0;
        auto key = platform::SettingsKey::Create(platform::SettingsHive::CurrentUser,
                                                 std::string("Software\\Halmyr\\Vestrada\\1.4.3\\") + section);
        if (!key.Query(name, text, sizeof text - 1, &length))
            return "<missing>";
        return text;
    }
    // Returns -1 for an absent value; the 64-bit result keeps -1 apart from every 32-bit value
    // that could be stored.
    static std::int64_t StoredDword(const char* section, const char* name)
    {
        std::uint32_t value = 0;
        std::size_t length = 0;
        auto key = platform::SettingsKey::Create(platform::SettingsHive::CurrentUser,
                                                 std::string("Software\\Halmyr\\Vestrada\\1.4.3\\") + section);
        if (!key.Query(name, &value, sizeof value, &length))
            return -1;
        return value;
    }

    HWND sheet_ = nullptr;
};

// Settings are set before Open, so each page must show them when it is created.
TEST_F(PreferencesSheet, EveryPageShowsTheSettings)
{
    Settings& s = CurrentSettings;
    s.edit.NewNames = 2;
    s.dateFormat.ShowCalendar = 1;
    s.dateFormat.ShowTime = 0;
    s.dateFormat.TimeFormat = 1;
    s.dateFormat.InputFormat = 3;
    s.dateFormat.PrintFormat = 11;
    s.edit.DeleteSourceWarning = 0;
    s.general.BakChkClose = 1;
    s.stavic.SyntaxColorStrings = RGB(1, 2, 3);
    s.stavic.TabSpaces = 7;
    s.stavic.ShowLineNumbers = 1;
    Open();
    EXPECT_EQ(WindowText(sheet_), GetLanguageText("PREF_TITLE"));
    HWND tabs = PropSheet_GetTabControl(sheet_);
    // Six tabs, one for each entry of PageIndex; tab 5 is the editor page.
    ASSERT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 6);
    char tab[64] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = tab;
    item.cchTextMax = sizeof tab;
    SendMessageA(tabs, TCM_GETITEMA, 5, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(tab, GetLanguageText("PREF_REPORTTYPEEDITOR_TITLE"));
    // No Apply button: OK applies.
    HWND apply = GetDlgItem(sheet_, 0x3021);
    // Passes whether the Apply button is not created at all or only hidden.
    EXPECT_TRUE(apply == nullptr || !IsWindowVisible(apply));

    HWND editing = PageWindow(EditingPage);
    EXPECT_EQ(ComboCount(editing, IDC_PREF_NAMESTANDARD), 5); // ADVNAME_STD0 .. 4
    EXPECT_EQ(ComboSelection(editing, IDC_PREF_NAMESTANDARD), 2);
    EXPECT_EQ(ComboText(editing, IDC_PREF_NAMESTANDARD, 2), "Title or prefix, Given names, Surname, Suffix");

    HWND dates = PageWindow(DatesPage);
    EXPECT_EQ(IsDlgButtonChecked(dates, IDC_PREF_SHOWCALENDAR), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dates, IDC_PREF_SHOWTIME), BST_UNCHECKED);
    // TimeFormat 1 selects "hh.mm"; because ShowTime is 0, the time format list starts disabled.
    EXPECT_EQ(ComboText(dates, IDC_PREF_TIMEFORMAT, ComboSelection(dates, IDC_PREF_TIMEFORMAT)), "hh.mm");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dates, IDC_PREF_TIMEFORMAT)));
    CheckDlgButton(dates, IDC_PREF_SHOWTIME, BST_CHECKED);
    // CheckDlgButton changes the box without telling the page; the Click sends the command that
    // makes the page enable the time format list.
    Click(dates, IDC_PREF_SHOWTIME);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dates, IDC_PREF_TIMEFORMAT)));

    HWND formats = PageWindow(DateFormatsPage);
    // The screen list holds one entry per date picture, with no new-picture entry, so its index is
    // the index in Formats; 13 entries here.
    ASSERT_EQ(ComboCount(formats, IDC_PREF_SCREENFORMAT), 13);
    EXPECT_EQ(ComboText(formats, IDC_PREF_SCREENFORMAT, ComboSelection(formats, IDC_PREF_SCREENFORMAT)), "17.10.2004");
    EXPECT_EQ(ComboText(formats, IDC_PREF_REPORTFORMAT, ComboSelection(formats, IDC_PREF_REPORTFORMAT)), "2004-10-17");
    EXPECT_EQ(ComboText(formats, IDC_PREF_REPORTFORMAT, 12), "20041017");
    ASSERT_EQ(ComboCount(formats, IDC_PREF_INPUTFORMAT), 7);
    EXPECT_EQ(ComboText(formats, IDC_PREF_INPUTFORMAT, ComboSelection(formats, IDC_PREF_INPUTFORMAT)),
              "{dd}.{mm}.{yyyy}");
    // The picture list puts the new-picture entry at 0, so entry n is Formats[n-1]: 13 pictures
    // make 14 entries, and entry 11 is Formats[10].
    ASSERT_EQ(ComboCount(formats, IDC_PREF_PICTURELIST), 14);
    EXPECT_EQ(ComboText(formats, IDC_PREF_PICTURELIST, 0), GetLanguageText("PREF_DATE_NEW"));
    EXPECT_EQ(ComboText(formats, IDC_PREF_PICTURELIST, 11), "[dm?{dd}.{mm}.]{yyy}");
    EXPECT_EQ(SendDlgItemMessageA(formats, IDC_PREF_PICTURE, EM_GETLIMITTEXT, 0, 0), 30);

    HWND other = PageWindow(OtherPage);
    // DeleteSourceWarning 0 shows an empty box and BakChkClose 1 a ticked one; the other boxes
    // show the settings the test leaves unchanged.
    EXPECT_TRUE(BoxTicked(other, "PREF_OTHER_REOPEN"));
    EXPECT_FALSE(BoxTicked(other, "PREF_OTHER_DELSOURCEWARNING"));
    EXPECT_TRUE(BoxTicked(other, "PREF_OTHER_DELTASKWARNING"));
    EXPECT_TRUE(BoxTicked(other, "PREF_OTHER_BACKUPCLOSE"));
    EXPECT_FALSE(BoxTicked(other, "PREF_OTHER_FILENAMETITLE"));

    HWND reports = PageWindow(ReportTypesPage);
    // Six categories with the first chosen; with no report types listed, only the add row is
    // shown.
    EXPECT_EQ(ComboCount(reports, IDC_PREF_CATEGORY), 6);
    EXPECT_EQ(ComboSelection(reports, IDC_PREF_CATEGORY), 0);
    EXPECT_EQ(ReportRows(reports), std::vector<std::string>{GetLanguageText("PREF_REPORTTYPES_ADD")});

    HWND editor = PageWindow(EditorPage);
    // ControlGetMessage asks the custom colour control for the colour it shows, returned as the
    // LRESULT.
    EXPECT_EQ(SendDlgItemMessageA(editor, IDC_PREF_COLOR_STRINGS, ControlGetMessage, 0, 0),
              static_cast<LRESULT>(RGB(1, 2, 3)));
    EXPECT_EQ(SendDlgItemMessageA(editor, IDC_PREF_COLOR_KEYWORDS, ControlGetMessage, 0, 0),
              static_cast<LRESULT>(s.stavic.SyntaxColorKeywords));
    EXPECT_EQ(ItemText(editor, IDC_PREF_TABWIDTH), "7");
    EXPECT_EQ(IsDlgButtonChecked(editor, IDC_PREF_LINENUMBERS), BST_CHECKED);
    int fonts = ComboCount(editor, IDC_PREF_FONT);
    EXPECT_GT(fonts, 0);
    // Font faces starting with '@' are the vertical forms of fonts; none may be offered.
    for (int n = 0; n < fonts; ++n)
        EXPECT_NE(ComboText(editor, IDC_PREF_FONT, n)[0], '@');
}

TEST_F(PreferencesSheet, OkStoresWhatWasEditedAndPostsTheNotices)
{
    Open();
    ForgetNotices();
    HWND editing = PageWindow(EditingPage);
    ChooseComboEntry(editing, IDC_PREF_NAMESTANDARD, 3);
    HWND dates = PageWindow(DatesPage);
    CheckDlgButton(dates, IDC_PREF_SHOWCALENDAR, BST_CHECKED);
    HWND formats = PageWindow(DateFormatsPage);
    ChooseComboEntry(formats, IDC_PREF_SCREENFORMAT, 12);
    ChooseComboEntry(formats, IDC_PREF_REPORTFORMAT, 0);
    ChooseComboEntry(formats, IDC_PREF_INPUTFORMAT, 6);
    HWND other = PageWindow(OtherPage);
    TickBox(other, "PREF_OTHER_DELPERSONWARNING", false);
    TickBox(other, "PREF_OTHER_FILENAMETITLE", true);
    HWND editor = PageWindow(EditorPage);
    SendDlgItemMessageA(editor, IDC_PREF_COLOR_COMMENTS, ControlSetMessage, 0, RGB(9, 8, 7));
    SetDlgItemTextA(editor, IDC_PREF_TABWIDTH, "8");
    CheckDlgButton(editor, IDC_PREF_LINENUMBERS, BST_CHECKED);
    Apply();

    const Settings& s = CurrentSettings;
    // inBlock is the value held in CurrentSettings after OK and stored the value expected both
    // there and in the settings store.
    struct Stored {
        const char* section;
        const char* name;
        std::int64_t inBlock, stored;
    } values[] = {
        {"Edit", "NewNames", s.edit.NewNames, 3},
        {"DateFormat", "ShowCalendar", s.dateFormat.ShowCalendar, 1},
        {"DateFormat", "OutputFormat", s.dateFormat.OutputFormat, 12},
        {"DateFormat", "PrintFormat", s.dateFormat.PrintFormat, 0},
        {"DateFormat", "InputFormat", s.dateFormat.InputFormat, 6},
        {"Edit", "DeletePersonWarning", s.edit.DeletePersonWarning, 0},
        {"General", "FilenameTitle", s.general.FilenameTitle, 1},
        {"Edit", "DeleteTaskWarning", s.edit.DeleteTaskWarning, 1}, // written, changed or not
        {"Stavic", "SyntaxColorComments", s.stavic.SyntaxColorComments, RGB(9, 8, 7)},
        {"Stavic", "TabSpaces", s.stavic.TabSpaces, 8},
        {"Stavic", "ShowLineNumbers", s.stavic.ShowLineNumbers, 1},
    };
    // Each edit must reach both the settings in memory and the stored value; the name is printed
    // on a failure to tell the rows apart.
    for (const Stored& v : values) {
        EXPECT_EQ(v.inBlock, v.stored) << v.name;
        EXPECT_EQ(StoredDword(v.section, v.name), v.stored) << v.name;
    }
    // The font is written too, with whatever the editor page holds, though it was not edited.
    EXPECT_EQ(StoredString("Stavic", "Font"), s.stavic.Font);
    EXPECT_EQ(Posted(WM_DATEFORMATCHANGED), 2); // the dates page and the changed screen format
    EXPECT_EQ(Posted(WM_EDITORSETTINGSCHANGED), 1);
}

TEST_F(PreferencesSheet, OkWithoutChangesPostsOnlyTheEditorNotice)
{
    Open();
    ForgetNotices();
    Apply();
    EXPECT_EQ(Posted(WM_DATEFORMATCHANGED), 0);
    EXPECT_EQ(Posted(WM_EDITORSETTINGSCHANGED), 1);
    // With no edits the values are absent from the store, so -1 shows OK wrote only what changed
    // on these pages.
    EXPECT_EQ(StoredDword("Edit", "NewNames"), -1); // nothing changed, nothing written
    EXPECT_EQ(StoredDword("DateFormat", "OutputFormat"), -1);
}

TEST_F(PreferencesSheet, TheEditingPageStoresOnlyAValidChoice)
{
    CurrentSettings.edit.NewNames = 1;
    Open(PreferencesEditingPage);
    EXPECT_EQ(SendMessageA(PropSheet_GetTabControl(sheet_), TCM_GETITEMCOUNT, 0, 0), 1);
    // Clears the selection, so the page has no valid choice to store.
    SendDlgItemMessageA(PageWindow(EditingPage), IDC_PREF_NAMESTANDARD, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    Apply();
    // The earlier choice 1 stays in memory, and nothing is written.
    EXPECT_EQ(CurrentSettings.edit.NewNames, 1);
    EXPECT_EQ(StoredDword("Edit", "NewNames"), -1);
}

TEST_F(PreferencesSheet, TheTabWidthIsStoredWithinItsRange)
{
    struct Case {
        const char* typed;
        std::int32_t stored;
    } cases[] = {{"0", 1}, {"50", 32}, {"12", 12}, {"", 1}};
    for (const Case& c : cases) {
        // Each case opens its own sheet, because Apply destroys it.
        Open();
        SetDlgItemTextA(PageWindow(EditorPage), IDC_PREF_TABWIDTH, c.typed);
        Apply();
        EXPECT_EQ(CurrentSettings.stavic.TabSpaces, c.stored) << c.typed;
        EXPECT_EQ(StoredDword("Stavic", "TabSpaces"), c.stored) << c.typed;
    }
}

TEST_F(PreferencesSheet, DatePicturesAreAddedChangedAndEmptied)
{
    Open();
    HWND page = PageWindow(DateFormatsPage);
    // The new-picture entry takes a text; its own Apply button saves the list at once.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_PREF_PICTURE)));
    // The new-picture entry is selected when the page opens, so the text becomes a fourteenth
    // picture.
    SetDlgItemTextA(page, IDC_PREF_PICTURE, "{dd}.{mm}.{yyyy}");
    Click(page, IDC_PREF_APPLYPICTURE);
    // The 13 pictures grow to 14; the new one, Formats[13], is stored under the name Format14, one
    // above its index.
    ASSERT_EQ(CurrentSettings.dateFormat.FormatCount, 14);
    EXPECT_EQ(StoredString("DateFormat", "Format14"), "{dd}.{mm}.{yyyy}");
    ASSERT_EQ(ComboCount(page, IDC_PREF_SCREENFORMAT), 14);
    EXPECT_EQ(ComboText(page, IDC_PREF_SCREENFORMAT, 13), "17.10.2004");
    // The picture list now has 15 entries and selects the new picture at 14; the example shows it
    // rendered for the page's sample date.
    EXPECT_EQ(ComboSelection(page, IDC_PREF_PICTURELIST), 14);
    EXPECT_EQ(ItemText(page, IDC_PREF_EXAMPLE), "17.10.2004");

    // The thirteen pictures that come with the program are shown, not changed.
    struct Entry {
        int position;
        bool editable;
        const char* example;
    } entries[] = {{1, false, "17. OCT 2004"}, {13, false, "20041017"}, {14, true, "17.10.2004"}, {0, true, ""}};
    for (const Entry& e : entries) {
        ChooseComboEntry(page, IDC_PREF_PICTURELIST, e.position);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, IDC_PREF_PICTURE)) != FALSE, e.editable) << e.position;
        // The example for position 1 is left unchecked; only its disabled entry is tested.
        if (e.position != 1) {
            EXPECT_EQ(ItemText(page, IDC_PREF_EXAMPLE), e.example) << e.position;
        }
    }
    ChooseComboEntry(page, IDC_PREF_PICTURELIST, 1);
    // Text typed into the disabled entry of a built-in picture and applied leaves Formats[0] as it
    // was.
    SetDlgItemTextA(page, IDC_PREF_PICTURE, "{yyy}");
    Click(page, IDC_PREF_APPLYPICTURE);
    EXPECT_STREQ(CurrentSettings.dateFormat.Formats[0], "[d?{dd}. ][dm?{MMM} ]{yyy}");

    // Changed, then emptied while the screen format names it: the index stays until the next start.
    ChooseComboEntry(page, IDC_PREF_PICTURELIST, 14);
    SetDlgItemTextA(page, IDC_PREF_PICTURE, "{yyyy}/{mm}");
    Click(page, IDC_PREF_APPLYPICTURE);
    EXPECT_STREQ(CurrentSettings.dateFormat.Formats[13], "{yyyy}/{mm}");
    // Screen index 13 is Formats[13], the user's picture, so OutputFormat becomes 13 on OK.
    ChooseComboEntry(page, IDC_PREF_SCREENFORMAT, 13);
    Apply();
    ASSERT_EQ(CurrentSettings.dateFormat.OutputFormat, 13);

    Open();
    page = PageWindow(DateFormatsPage);
    ChooseComboEntry(page, IDC_PREF_PICTURELIST, 14);
    // An empty text empties the selected picture rather than removing it from Formats.
    SetDlgItemTextA(page, IDC_PREF_PICTURE, "");
    Click(page, IDC_PREF_APPLYPICTURE);
    // The count stays 14 and Format14 is stored empty, but both lists drop the emptied picture:
    // the screen list back to 13 entries and the picture list to 14, selecting the new-picture
    // entry.
    EXPECT_EQ(CurrentSettings.dateFormat.FormatCount, 14);
    EXPECT_EQ(StoredString("DateFormat", "Format14"), "");
    EXPECT_EQ(ComboCount(page, IDC_PREF_SCREENFORMAT), 13);
    EXPECT_EQ(ComboCount(page, IDC_PREF_PICTURELIST), 14);
    EXPECT_EQ(ComboSelection(page, IDC_PREF_PICTURELIST), 0);
    Apply();
    // OutputFormat still names the emptied picture until the settings are loaded again.
    EXPECT_EQ(CurrentSettings.dateFormat.OutputFormat, 13);
    Settings::Load(); // the next start: the emptied picture is gone and its index takes the default
    EXPECT_EQ(CurrentSettings.dateFormat.FormatCount, 13);
    EXPECT_EQ(CurrentSettings.dateFormat.OutputFormat, 10);
}

TEST_F(PreferencesSheet, ThirtyTwoPicturesTakeNoNewOne)
{
    DateFormatSettings& dates = CurrentSettings.dateFormat;
    // Fills every free slot from the current count up to DateFormatCapacity, so the list is full
    // before the sheet opens.
    for (int n = dates.FormatCount; n < DateFormatCapacity; ++n)
        std::snprintf(dates.Formats[n], DatePictureSize, "{yyy} %d", n);
    dates.FormatCount = DateFormatCapacity;
    Open();
    HWND page = PageWindow(DateFormatsPage);
    ChooseComboEntry(page, IDC_PREF_PICTURELIST, 0);
    SetDlgItemTextA(page, IDC_PREF_PICTURE, "{dd}");
    Click(page, IDC_PREF_APPLYPICTURE);
    EXPECT_EQ(dates.FormatCount, DateFormatCapacity);
    // The picture list shows every picture plus the new-picture entry, so capacity + 1 entries.
    EXPECT_EQ(ComboCount(page, IDC_PREF_PICTURELIST), DateFormatCapacity + 1);
    // No picture past the last slot is stored, so the refused one leaves no value under the next
    // name.
    EXPECT_EQ(StoredString("DateFormat", "Format33"), "<missing>");
}

TEST_F(PreferencesSheet, ReportTypesAreAddedAndDeletedByTheirListIndex)
{
    std::string first = folder_ + "\\first.rpt", second = folder_ + "\\second.rpt", third = folder_ + "\\third.rpt";
    WriteReportType(first, "First report", "");
    WriteReportType(second, "Second report", "");
    WriteReportType(third, "Third report", "");
    std::string missing = folder_ + "\\gone.rpt";
    // The family list holds three paths; the middle one names no file.
    std::snprintf(CurrentSettings.reportTypes.Lists[ReportCategoryFamily], ReportTypeListSize, "%s;%s;%s",
                  first.c_str(), missing.c_str(), second.c_str());
    Open();
    HWND page = PageWindow(ReportTypesPage);
    // Messages are cleared just before the category is chosen, so only the boxes raised while
    // loading that list are counted.
    boxes_.boxes.clear();
    ChooseComboEntry(page, IDC_PREF_CATEGORY, ReportCategoryFamily);
    std::string family = GetLanguageText("PREF_REPORTTYPES_FAMILY");
    std::string add = GetLanguageText("PREF_REPORTTYPES_ADD");
    EXPECT_EQ(ReportRows(page), (std::vector<std::string>{"First report | " + family, "Second report | " + family, add}));
    // The file that cannot be read is told with the load's own message, and has no row.
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("REPORTTYPE_OPENERROR_INVALIDPATH"));
    EXPECT_EQ(boxes_.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    // "<null>" is how the message recorder shows a box shown with no caption.
    EXPECT_EQ(boxes_.boxes[0].caption, "<null>");

    // The second row is the third path: the one that cannot be read stays.
    SelectRow(page, 1);
    PressKeyInList(page, VK_DELETE);
    EXPECT_EQ(ReportRows(page), (std::vector<std::string>{"First report | " + family, add}));
    // Row 1 is now the add row, which Delete leaves in the list.
    SelectRow(page, 1); // the add row is not deleted
    PressKeyInList(page, VK_DELETE);
    EXPECT_EQ(ReportRows(page).size(), 2u);

    // A double click on the last row asks for a file and appends it.
    DialogDriver driver([&](HWND dialog) {
        // When this control is absent, the other name box below is tried instead.
        HWND name = GetDlgItem(dialog, 0x47C); // the name box of the Explorer-style dialog
        if (!name)
            name = GetDlgItem(dialog, 0x480);
        SetWindowTextA(name, third.c_str());
        // IDOK is sent as if OK were pressed, so the dialog returns the typed path.
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    DoubleClickRow(page, 1);
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(ReportRows(page),
              (std::vector<std::string>{"First report | " + family, "Third report | " + family, add}));
    // Cancel leaves the settings alone; OK stores the page's lists.
    EXPECT_EQ(std::string(CurrentSettings.reportTypes.Lists[ReportCategoryFamily]),
              first + ";" + missing + ";" + second);
    Apply();
    // The unreadable path keeps its place, second.rpt is gone and third.rpt is appended at the
    // end.
    std::string expected = first + ";" + missing + ";" + third;
    EXPECT_EQ(std::string(CurrentSettings.reportTypes.Lists[ReportCategoryFamily]), expected);
    EXPECT_EQ(StoredString("ReportTypes", "FamilyReports"), expected);
    // Categories left alone are stored too, as empty lists.
    EXPECT_EQ(StoredString("ReportTypes", "AncestorReports"), "");
}

TEST_F(PreferencesSheet, AReportTypeThatDoesNotFitIsRefusedWithAMessage)
{
    std::string path = folder_ + "\\extra.rpt";
    WriteReportType(path, "Extra", "");
    // The Lists buffer holds ReportTypeListSize bytes; the list plus ";" and the path would need
    // list.size() + 1 + path.size() = ReportTypeListSize characters plus the ending zero, one byte
    // too many. With a size of 100 and a 20-character path, that is 79 'x' characters, and 100
    // characters would need 101 bytes.
    std::string list(ReportTypeListSize - 1 - path.size(), 'x'); // one character short of room for ";" + path
    std::memcpy(CurrentSettings.reportTypes.Lists[ReportCategoryOther], list.c_str(), list.size() + 1);
    Open();
    HWND page = PageWindow(ReportTypesPage);
    // The 'x' entry names no file, so it has no row and row 0 is the add row; its load message
    // comes before the messages are cleared.
    ChooseComboEntry(page, IDC_PREF_CATEGORY, ReportCategoryOther);
    boxes_.boxes.clear();
    DialogDriver driver([&](HWND dialog) {
        HWND name = GetDlgItem(dialog, 0x47C);
        if (!name)
            name = GetDlgItem(dialog, 0x480);
        SetWindowTextA(name, path.c_str());
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    DoubleClickRow(page, 0);
    EXPECT_TRUE(driver.Acted());
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("PREF_REPORTTYPES_FULL"));
    Apply();
    // The refused path is not added, and OK stores the list as it was.
    EXPECT_EQ(std::string(CurrentSettings.reportTypes.Lists[ReportCategoryOther]), list);
}

TEST_F(PreferencesSheet, AReportTypeJustSavedFromTheEditorIsAddedListedRemovedAndInTheSubmenuAtOnce)
{
    // A new report type made in the editor, named in its properties, saved as a file of its own.
    const std::string saved = folder_ + "\\book.rpt";
    test_support::FileDialogAnswers files;
    HWND editor = nullptr;
    {
        // Opening the editor for a new report type first shows its properties dialog; the name is
        // set there and OK is posted so the dialog handles it in its own loop.
        DialogDriver properties([](HWND dialog) {
            SetDlgItemTextA(dialog, IDC_RTPROP_NAME, "Family book");
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        editor = OpenReportTypeEditor(nullptr);
        EXPECT_TRUE(properties.Acted());
    }
    ASSERT_NE(editor, nullptr);
    // The Save As dialog is answered with this path.
    files.paths = {saved};
    SendMessageA(editor, WM_COMMAND, IDM_FILE_SAVEAS, 0);
    PumpMessages();
    ReportType written;
    // The file on disk must load and carry the name from the properties dialog before the sheet
    // uses it.
    ASSERT_EQ(written.Open(saved.c_str()), ReportTypeLoadResult::Loaded);
    EXPECT_STREQ(written.Header().name, "Family book");
    SendMessageA(editor, WM_CLOSE, 0, 0);
    PumpMessages();
    // The editor is closed before the sheet opens, so only the saved file links the two.
    ASSERT_FALSE(IsWindow(editor));

    Open();
    HWND page = PageWindow(ReportTypesPage);
    ChooseComboEntry(page, IDC_PREF_CATEGORY, ReportCategoryOther);
    const std::string other = GetLanguageText("PREF_REPORTTYPES_OTHER");
    const std::string add = GetLanguageText("PREF_REPORTTYPES_ADD");
    files.paths = {saved};
    DoubleClickRow(page, 0);
    // FileDialogAnswers uses up each path it answers with, so an empty list shows the dialog was
    // asked.
    EXPECT_TRUE(files.paths.empty()) << "the add row asks for a file";
    EXPECT_EQ(ReportRows(page), (std::vector<std::string>{"Family book | " + other, add}));
    // Turned to, the page stays in front while the sheet serves its messages.
    PropSheet_SetCurSel(sheet_, nullptr, ReportTypesPage);
    PumpMessages();
    EXPECT_EQ(PropSheet_GetCurrentPageHwnd(sheet_), page);
    test_support::PauseForScreenshot("preferences_report_types");
    SelectRow(page, 0);
    PressKeyInList(page, VK_DELETE);
    EXPECT_EQ(ReportRows(page), (std::vector<std::string>{add}));
    files.paths = {saved};
    DoubleClickRow(page, 0);
    EXPECT_EQ(ReportRows(page), (std::vector<std::string>{"Family book | " + other, add}));
    Apply();
    EXPECT_EQ(std::string(CurrentSettings.reportTypes.Lists[ReportCategoryOther]), saved);

    // Added in Tools > Preferences, the report type is in the Report menu's submenu as soon as they close.
    HMENU submenu = GetSubMenu(SubmenuHolding(GetMenu(FrameWindow), ReportMenuCommand), ReportCategoryOther);
    auto items = [&] {
        std::vector<std::string> texts;
        for (int i = 0; i < GetMenuItemCount(submenu); ++i)
            texts.push_back(MenuText(submenu, i));
        return texts;
    };
    // AddOtherReportTypeWithOk expects the list to be just the added path, so the Other list is
    // emptied first.
    CurrentSettings.reportTypes.Lists[ReportCategoryOther][0] = '\0';
    AddOtherReportTypeWithOk(files, saved);
    const std::vector<std::string> shown = items();
    // The submenu is filled again on OK, so the saved report type's name is listed without a
    // restart.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Family book"), shown.end());
}

// While a person window is maximised its system menu leads the menu bar: OK fills the Report submenus again
// all the same, and shows the open database's items and recent list where they belong.
TEST_F(PreferencesSheet, OkBesideAMaximisedWindowFillsTheReportSubmenusAgain)
{
    const std::string book = folder_ + "\\book.rpt";
    WriteReportType(book, "Family book", "The family's book");
    OpenFileByExtension(FrameWindow, MakeDatabase("family.vdb").c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    // Inserts a person window, which becomes the MDI child maximised next.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_INSERT_PERSON, 0);
    HWND person = GetWindow(MdiClient, GW_CHILD);
    SendMessageA(MdiClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(person), 0);
    // A maximised MDI child puts its system menu at the front of the menu bar, shifting every menu
    // one position; MenuTitled finds the Report menu by its title.
    ASSERT_TRUE(IsZoomed(person));

    test_support::FileDialogAnswers files;
    AddOtherReportTypeWithOk(files, book);
    // OK must leave the person window maximised.
    ASSERT_TRUE(IsZoomed(person));
    ExpectMenusBesideMaximisedWindow(true);
    HMENU other = GetSubMenu(MenuTitled("MENU_REPORT"), ReportCategoryOther);
    // The added report type is the last item of the Other submenu.
    EXPECT_EQ(MenuText(other, GetMenuItemCount(other) - 1), "Family book");
}

TEST_F(PreferencesSheet, ToolsPreferencesRunsTheSheetAndShowsTheDatabaseAgain)
{
    std::string path = MakeDatabase("family.vdb");
    OpenFileByExtension(FrameWindow, path.c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    std::string before = WindowText(FrameWindow);
    DialogDriver driver([&](HWND sheet) {
        // Ticking the file name box makes the frame title show the open database's file name after
        // OK.
        TickBox(PropSheet_IndexToHwnd(sheet, OtherPage), "PREF_OTHER_FILENAMETITLE", true);
        PropSheet_PressButton(sheet, PSBTN_OK);
    });
    SendMessageA(FrameWindow, WM_COMMAND, IDM_TOOLS_OPTIONS, 0);
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(CurrentSettings.general.FilenameTitle, 1);
    EXPECT_EQ(WindowText(FrameWindow), "Vestrada - family.vdb");
    // Comparing with the title taken before OK shows the title was set again by OK, not left as it
    // was.
    EXPECT_NE(before, WindowText(FrameWindow));
}

} // namespace
