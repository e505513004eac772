// The report options sheet: its five pages as a fresh installation shows them, what OK stores from each (and
// what Cancel keeps: a font changed in the font dialog), the event types of the database, the place-name parts
// that hold until the program ends, and one help topic behind every page's Help button.
#include "report/language/report_run_context.h"

#include "report/ui/report_options_sheet.h"

#include <commctrl.h>
#include <dlgs.h>
#include <prsht.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/event_type.h"
#include "core/place_record.h"
#include "platform/settings_store.h"
#include "report/language/system_host.h"
#include "res/report_resource.h"
#include "settings/settings.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/hard_links.h"
#include "tests/support/screenshot_pause.h"
#include "ui_common/window_helpers.h"

namespace {

using dialog_test::Click;
using dialog_test::IsItemEnabled;
using dialog_test::ItemText;
using dialog_test::WhenDialogOpens;
using platform::SettingsHive;
using platform::SettingsKey;
using test_support::ScopedLanguage;

// The values are zero-based tab indexes in the order the sheet shows its pages, which is how
// ShowPage hands them to PropSheet_SetCurSel; PageCount is one past the last page, so it sizes
// both the loop and the expected vector in EveryPageHasItsHelp.
enum SheetPage { DocumentPage, FontPage, DataPage, EventTypesPage, PlacesPage, PageCount };

// The help topics the sheet asked for.
std::vector<std::pair<UINT, std::string>> HelpShown;

// SetUp installs this through SetHelpTopicViewer in place of the real viewer, so a Help click
// appends one pair instead of opening a window, and the entries keep the order of the requests.
void RecordHelp(UINT command, const char* topic)
{
    // A null topic is kept as the text "<null>" because building the std::string from a null
    // pointer is undefined, and this way such a request still shows up in a failed comparison.
    HelpShown.emplace_back(command, topic != nullptr ? topic : "<null>");
}

std::string CellText(HWND list, int row, int column)
{
    // The buffer starts zeroed, so a cell the list leaves unfilled reads as an empty string;
    // longer text is cut to 127 characters.
    char text[128] = {};
    ListView_GetItemText(list, row, column, text, sizeof text);
    return text;
}

bool RowChecked(HWND list, int row)
{
    // The macro gives 1 for a checked box and 0 for an unchecked one; the comparison turns that
    // into the bool that the expected vectors hold.
    return ListView_GetCheckState(list, row) != 0;
}

// A value of the Report section: its name in the store, its field in the settings block, and a value.
struct StoredReportSetting {
    const char* name;
    // A pointer to member lets one table check the same value in CurrentSettings.report, through
    // .*field, and in the store, through its name.
    std::int32_t ReportSettings::*field;
    // The expected value, compared with both the settings block and what Stored reads back.
    std::int32_t value;
};

// A check box clicked as a user would: its state, then the notice.
void ClickBox(HWND page, int id)
{
    // BM_CLICK toggles the box and sends BN_CLICKED to the page, so the page's handler enables or
    // disables the controls that depend on it. Setting the check state directly sends no notice,
    // and those dependent states would then go untested.
    SendDlgItemMessageA(page, id, BM_CLICK, 0, 0);
}

// The sheet is modal, so every test drives it from a WhenDialogOpens callback. Each test gets its
// own settings sandbox, default settings, test database, help recorder and owner window.
class ReportOptionsSheetTest : public dialog_test::DialogTest {
protected:
    static void SetUpTestSuite()
    {
        DialogTest::SetUpTestSuite();
        // The tab control and the sheet's four list views need these classes registered before any
        // page is created.
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
    }
    void SetUp() override
    {
        // The copy lets TearDown put back CurrentSettings, a global that tests here change.
        saved_ = CurrentSettings;
        // A fresh installation: the store holds nothing, every setting has its default.
        Settings::Load();
        // Code that reads the current database then works on this test's own database.
        CurrentDatabase = database_.get();
        // HelpShown is a global, so it is emptied for each test; otherwise earlier requests would
        // spoil the comparison in EveryPageHasItsHelp.
        HelpShown.clear();
        // The viewer this replaces is kept so that TearDown can reinstall it.
        previousViewer_ = SetHelpTopicViewer(RecordHelp);
    }
    void TearDown() override
    {
        // The real viewer goes back first; the base teardown and the restore of the settings block
        // follow.
        SetHelpTopicViewer(previousViewer_);
        DialogTest::TearDown();
        CurrentSettings = saved_;
    }

    // Runs the sheet for a report of the kind given; `action` drives it and ends it.
    void RunSheet(bool graphics, std::function<void(HWND sheet)> action)
    {
        // This stays false if the callback never runs, for example when the sheet cannot be
        // created; the check after the modal call then reports it.
        bool acted = false;
        // The callback is armed before the call because ReportOptionsSheet is modal and returns
        // only after the sheet closes. `action` must therefore press OK or Cancel, or the call
        // never returns.
        WhenDialogOpens(owner_.get(), [&](HWND sheet) {
            acted = true;
            action(sheet);
        });
        // context_ is passed by reference, so the tests read the title that OK copies back into
        // it.
        ReportOptionsSheet(owner_.get(), context_, graphics);
        EXPECT_TRUE(acted) << "the sheet did not open";
    }
    static HWND ShowPage(HWND sheet, int page)
    {
        // A null page handle makes the sheet select by index. Pages are created the first time
        // they are shown, so a page's controls exist only after this call.
        PropSheet_SetCurSel(sheet, nullptr, page);
        return PropSheet_GetCurrentPageHwnd(sheet);
    }

    // A value of the Report section as stored; -1 when there is none.
    static std::int64_t Stored(const char* section, const char* name)
    {
        // Opened for reading in the sandboxed store; `section` is "Report" or "Place" in the tests
        // below.
        SettingsKey key =
            SettingsKey::OpenForReading(SettingsHive::CurrentUser, std::string("Software\\Halmyr\\Vestrada\\1.4.3\\") + section);
        std::uint32_t value = 0;
        std::size_t length = 0;
        // A value counts only when the key opens, the name exists and the data is exactly four
        // bytes; data of another size, such as the font blob, gives -1 just like an absent value.
        if (!key.IsOpen() || !key.Query(name, &value, sizeof value, &length) || length != sizeof value)
            return -1;
        // The unsigned value widens to 64 bits, so no stored number can look like the -1 marker;
        // for example 0xFFFFFFFF comes back as 4294967295.
        return value;
    }

    // As the first member it is built before every other member and destroyed after them. Load in
    // SetUp therefore reads an empty store, and the writes made by OK land where Stored reads
    // them.
    platform::SettingsSandbox sandbox_;
    Settings saved_;
    ScopedLanguage language_{ScopedLanguage::Master()};
    test_support::TestDatabase database_{true};
    SystemReportHost host_;
    // It is built from host_ and database_, and members are initialised in declaration order, so
    // both must stay declared above it.
    ReportRunContext context_{host_, database_.get()};
    dialog_test::OwnerWindow owner_;
    // It stays null until SetUp swaps RecordHelp in; TearDown puts back whatever SetUp found.
    HelpTopicViewer previousViewer_ = nullptr;
};

TEST_F(ReportOptionsSheetTest, AFreshInstallationShowsTheDefaults)
{
    std::string caption, tabs;
    std::vector<bool> documentBoxes;
    bool titleEditable = true, alignmentOffered = true, columnsOffered = true;
    std::vector<std::string> fontRows;
    int privacy = -1;
    std::vector<bool> dataRows, placeRows;
    std::vector<std::string> placeTexts;
    // A text report (graphics false), so the Document page applies its text-report rules.
    RunSheet(false, [&](HWND sheet) {
        caption = dialog_test::WindowText(sheet);
        // The tab texts are joined with "|", so one comparison checks both their order and their
        // count.
        for (const std::string& text : dialog_test::TabTexts(PropSheet_GetTabControl(sheet)))
            tabs += (tabs.empty() ? "" : "|") + text;

        HWND page = ShowPage(sheet, DocumentPage);
        test_support::PauseForScreenshot("report_options_document");
        for (int id : {IDC_OPTIONS_INCLUDETITLE, IDC_OPTIONS_TITLEPAGE, IDC_OPTIONS_PAGENUMBERS, IDC_OPTIONS_INDEX,
                       IDC_OPTIONS_MULTICOLUMN, IDC_OPTIONS_SOURCEINDEX})
            documentBoxes.push_back(IsDlgButtonChecked(page, id) == BST_CHECKED);
        // This is true if either the title edit or the title-page box is enabled; the expected
        // false means both are disabled while the IncludeTitle box is clear.
        titleEditable = IsItemEnabled(page, IDC_OPTIONS_TITLE) || IsItemEnabled(page, IDC_OPTIONS_TITLEPAGE);
        alignmentOffered =
            IsItemEnabled(page, IDC_OPTIONS_ALIGNMENT) || IsItemEnabled(page, IDC_OPTIONS_ALIGNMENT_LABEL);
        columnsOffered = IsItemEnabled(page, IDC_OPTIONS_MULTICOLUMN);

        page = ShowPage(sheet, FontPage);
        test_support::PauseForScreenshot("report_options_font");
        HWND fonts = GetDlgItem(page, IDC_OPTIONS_FONTS);
        for (int row = 0; row < ListView_GetItemCount(fonts); ++row) {
            std::string cells;
            // Seven columns: the style name, the face, the size, then four columns that each hold
            // "X" or nothing.
            for (int column = 0; column < 7; ++column)
                cells += (column ? "|" : "") + CellText(fonts, row, column);
            fontRows.push_back(cells);
        }

        page = ShowPage(sheet, DataPage);
        test_support::PauseForScreenshot("report_options_data");
        // This is the selected index of the privacy combo; 0 is expected by default.
        privacy = dialog_test::ComboSelection(page, IDC_OPTIONS_PRIVACY);
        HWND data = GetDlgItem(page, IDC_OPTIONS_DATA);
        for (int row = 0; row < ListView_GetItemCount(data); ++row)
            dataRows.push_back(RowChecked(data, row));

        // The event types page is shown only for its screenshot; its rows depend on the database
        // and are checked in their own test.
        ShowPage(sheet, EventTypesPage);
        test_support::PauseForScreenshot("report_options_eventtypes");
        page = ShowPage(sheet, PlacesPage);
        test_support::PauseForScreenshot("report_options_places");
        HWND places = GetDlgItem(page, IDC_OPTIONS_LIST);
        for (int row = 0; row < ListView_GetItemCount(places); ++row) {
            placeRows.push_back(RowChecked(places, row));
            placeTexts.push_back(CellText(places, row, 0));
        }
        // Cancel, so the test only reads and writes nothing to the store.
        PropSheet_PressButton(sheet, PSBTN_CANCEL);
    });

    // The expected texts come from the language table and not from literals, so the check follows
    // the language that language_ selects.
    EXPECT_EQ(caption, GetLanguageText("REPORT_OPTIONS_TITLE"));
    EXPECT_EQ(tabs, std::string(GetLanguageText("REPORT_DOCUMENT_TITLE")) + "|" + GetLanguageText("REPORT_FONT_TITLE") +
                        "|" + GetLanguageText("REPORT_DATA_TITLE") + "|" + GetLanguageText("REPORT_EVENT_TITLE") +
                        "|" + GetLanguageText("REPORT_PLACE_TITLE"));
    // All six Document boxes start unchecked.
    EXPECT_EQ(documentBoxes, std::vector<bool>(6, false));
    EXPECT_FALSE(titleEditable);
    EXPECT_FALSE(alignmentOffered);
    EXPECT_FALSE(columnsOffered);
    // styles and rest are matched by index: each expected row is the translated style name
    // followed by rest's "face|size" and the four marker columns.
    const std::string styles[] = {"FONT_NORMAL",   "FONT_PICTEXT",  "FONT_TITLE",   "FONT_HEADING1",
                                  "FONT_HEADING2", "FONT_HEADING3", "FONT_HEADING4"};
    const char* rest[] = {"Arial|12||||",   "Arial|10||||",  "Arial|24|X|||", "Arial|24|X|||",
                          "Arial|18|X|||", "Arial|16|X|X||", "Arial|14|X|||"};
    // ASSERT rather than EXPECT, so the loop below never indexes past the rows it read.
    ASSERT_EQ(fontRows.size(), 7u);
    for (int style = 0; style < 7; ++style)
        EXPECT_EQ(fontRows[style], std::string(GetLanguageText(styles[style].c_str())) + "|" + rest[style]);
    EXPECT_EQ(privacy, 0);
    // All 13 data switches start checked.
    EXPECT_EQ(dataRows, std::vector<bool>(13, true));
    // Every part of a place name but the continent.
    std::vector<bool> partsShown(18, true);
    // Place types are numbered from 1 while the rows start at 0, so type t sits at index t - 1.
    partsShown[PlacePartContinent - 1] = false;
    EXPECT_EQ(placeRows, partsShown);
    ASSERT_EQ(placeTexts.size(), 18u);
    for (int type = 1; type <= 18; ++type)
        EXPECT_EQ(placeTexts[type - 1], GetLanguageText(PlacePartTypeKey(type)));
}

// The columns' widths; every list of the sheet selects whole rows, the three lists of check boxes too.
TEST_F(ReportOptionsSheetTest, ListColumnsHaveTheirWidths)
{
    std::vector<int> fontWidths;
    std::vector<int> single;
    std::vector<bool> wholeRows;
    // One flag is recorded per list in the order visited (fonts, data, event types, places), which
    // matches the four true values expected.
    auto selectsWholeRows = [&](HWND list) {
        wholeRows.push_back((ListView_GetExtendedListViewStyle(list) & LVS_EX_FULLROWSELECT) != 0);
    };
    RunSheet(false, [&](HWND sheet) {
        HWND fonts = GetDlgItem(ShowPage(sheet, FontPage), IDC_OPTIONS_FONTS);
        for (int column = 0; column < 7; ++column)
            fontWidths.push_back(ListView_GetColumnWidth(fonts, column));
        selectsWholeRows(fonts);
        HWND data = GetDlgItem(ShowPage(sheet, DataPage), IDC_OPTIONS_DATA);
        single.push_back(ListView_GetColumnWidth(data, 0));
        selectsWholeRows(data);
        // Both pages use the same control ID, IDC_OPTIONS_LIST, so only the page handle tells the
        // two lists apart.
        for (int page : {EventTypesPage, PlacesPage}) {
            HWND list = GetDlgItem(ShowPage(sheet, page), IDC_OPTIONS_LIST);
            single.push_back(ListView_GetColumnWidth(list, 0));
            selectsWholeRows(list);
        }
        PropSheet_PressButton(sheet, PSBTN_CANCEL);
    });
    // The widths are in pixels, as ListView_GetColumnWidth reports them: three single-column lists
    // at 350 and the font list's seven columns.
    EXPECT_EQ(fontWidths, (std::vector<int>{100, 160, 30, 20, 20, 20, 20}));
    EXPECT_EQ(single, (std::vector<int>{350, 350, 350}));
    EXPECT_EQ(wholeRows, std::vector<bool>(4, true));
}

TEST_F(ReportOptionsSheetTest, EveryPageHasItsHelp)
{
    std::vector<bool> offered;
    RunSheet(false, [&](HWND sheet) {
        for (int page = 0; page < PageCount; ++page) {
            ShowPage(sheet, page);
            // Help is a button of the sheet frame, not of the page, so it is looked up on the
            // sheet again after each page change.
            HWND help = GetDlgItem(sheet, IDHELP);
            // It counts as offered only if it exists, is visible and is enabled.
            offered.push_back(help != nullptr && IsWindowVisible(help) && IsWindowEnabled(help));
            // The click reaches RecordHelp and not a viewer, so the loop goes on at once.
            Click(sheet, IDHELP);
        }
        PropSheet_PressButton(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(offered, std::vector<bool>(PageCount, true));
    // Every page asks for the same topic with HelpDisplayTopic, so the expected list is PageCount
    // copies of one pair.
    const std::pair<UINT, std::string> topic{HelpDisplayTopic, "Window_ReportOptions.htm"};
    EXPECT_EQ(HelpShown, (std::vector<std::pair<UINT, std::string>>(PageCount, topic)));
}

// OK stores the Document page's boxes and writes them; the title typed becomes the run's even when the
// title is not included.
TEST_F(ReportOptionsSheetTest, DocumentPageStoresItsBoxes)
{
    // The %1 is expected back in the edit untouched: the page shows the title as given, without
    // substitution.
    std::strcpy(context_.title, "Descendants of %1");
    bool enabledByTitle = false, disabledAgain = true, alignmentByNumbers = false, columnsByIndex = false;
    RunSheet(false, [&](HWND sheet) {
        HWND page = ShowPage(sheet, DocumentPage);
        EXPECT_EQ(ItemText(page, IDC_OPTIONS_TITLE), "Descendants of %1");
        // The first click enables the title edit and the title-page box.
        ClickBox(page, IDC_OPTIONS_INCLUDETITLE);
        enabledByTitle = IsItemEnabled(page, IDC_OPTIONS_TITLE) && IsItemEnabled(page, IDC_OPTIONS_TITLEPAGE);
        // The second click clears the box again, so IncludeTitle is stored as 0 even though the
        // new title is still taken.
        ClickBox(page, IDC_OPTIONS_INCLUDETITLE);
        disabledAgain = !IsItemEnabled(page, IDC_OPTIONS_TITLE) && !IsItemEnabled(page, IDC_OPTIONS_TITLEPAGE);
        SetDlgItemTextA(page, IDC_OPTIONS_TITLE, "The Murphys");
        ClickBox(page, IDC_OPTIONS_PAGENUMBERS);
        // The label goes with its list.
        alignmentByNumbers =
            IsItemEnabled(page, IDC_OPTIONS_ALIGNMENT) && IsItemEnabled(page, IDC_OPTIONS_ALIGNMENT_LABEL);
        // Entry 2 of the alignment list is stored as PageNumberAlignment 2.
        dialog_test::ChooseComboEntry(page, IDC_OPTIONS_ALIGNMENT, 2);
        ClickBox(page, IDC_OPTIONS_INDEX);
        // The multicolumn box becomes enabled only once the Index box is checked.
        columnsByIndex = IsItemEnabled(page, IDC_OPTIONS_MULTICOLUMN);
        ClickBox(page, IDC_OPTIONS_MULTICOLUMN);
        ClickBox(page, IDC_OPTIONS_SOURCEINDEX);
        PropSheet_PressButton(sheet, PSBTN_OK);
    });
    EXPECT_TRUE(enabledByTitle);
    EXPECT_TRUE(disabledAgain);
    EXPECT_TRUE(alignmentByNumbers);
    EXPECT_TRUE(columnsByIndex);
    EXPECT_STREQ(context_.title, "The Murphys");
    // IncludeTitle is 0 because it was toggled back, and Titlepage is 0 because it was never
    // clicked; every entry is checked in the block and in the store.
    const StoredReportSetting written[] = {{"IncludeTitle", &ReportSettings::IncludeTitle, 0},
                                           {"Titlepage", &ReportSettings::Titlepage, 0},
                                           {"PageNumbering", &ReportSettings::PageNumbering, 1},
                                           {"PageNumberAlignment", &ReportSettings::PageNumberAlignment, 2},
                                           {"PersonIndex", &ReportSettings::PersonIndex, 1},
                                           {"MulticolumnIndex", &ReportSettings::MulticolumnIndex, 1},
                                           {"SourceIndex", &ReportSettings::SourceIndex, 1}};
    for (const StoredReportSetting& value : written) {
        EXPECT_EQ(CurrentSettings.report.*value.field, value.value) << value.name;
        EXPECT_EQ(Stored("Report", value.name), value.value) << value.name;
    }
}

// A graphics report has its title on a page of its own and neither page numbers nor indexes: its page shows
// them so, and OK leaves the user's choices for text reports as they were.
TEST_F(ReportOptionsSheetTest, AGraphicsReportLeavesTheTextReportChoices)
{
    // These are set as a user's earlier choices for text reports; the graphics page must show them
    // off without changing them.
    CurrentSettings.report.PageNumbering = 1;
    CurrentSettings.report.PersonIndex = 1;
    CurrentSettings.report.SourceIndex = 1;
    bool titlePageShown = false, titlePageOffered = true;
    std::vector<bool> offered;
    RunSheet(true, [&](HWND sheet) {
        HWND page = ShowPage(sheet, DocumentPage);
        // A graphics report shows the title-page box checked even though the block's Titlepage
        // stays 0.
        titlePageShown = IsDlgButtonChecked(page, IDC_OPTIONS_TITLEPAGE) == BST_CHECKED;
        // IncludeTitle starts at 0 after Load, so this click turns it on, and the title-page box
        // must still stay disabled.
        ClickBox(page, IDC_OPTIONS_INCLUDETITLE);
        titlePageOffered = IsItemEnabled(page, IDC_OPTIONS_TITLEPAGE);
        for (int id : {IDC_OPTIONS_PAGENUMBERS, IDC_OPTIONS_INDEX, IDC_OPTIONS_SOURCEINDEX})
            offered.push_back(IsDlgButtonChecked(page, id) == BST_CHECKED || IsItemEnabled(page, id));
        PropSheet_PressButton(sheet, PSBTN_OK);
    });
    EXPECT_TRUE(titlePageShown);
    EXPECT_FALSE(titlePageOffered);
    EXPECT_EQ(offered, std::vector<bool>(3, false));
    // IncludeTitle is the only Document value that OK writes here.
    EXPECT_EQ(CurrentSettings.report.IncludeTitle, 1);
    EXPECT_EQ(Stored("Report", "IncludeTitle"), 1);
    // Neither changed nor written.
    const StoredReportSetting kept[] = {{"Titlepage", &ReportSettings::Titlepage, 0},
                                        {"PageNumbering", &ReportSettings::PageNumbering, 1},
                                        {"PersonIndex", &ReportSettings::PersonIndex, 1},
                                        {"SourceIndex", &ReportSettings::SourceIndex, 1}};
    for (const StoredReportSetting& value : kept) {
        EXPECT_EQ(CurrentSettings.report.*value.field, value.value) << value.name;
        // -1 means OK never wrote the value, although the block still holds the earlier choice.
        EXPECT_EQ(Stored("Report", value.name), -1) << value.name;
    }
}

// The font dialog's choice is stored at once, and Cancel of the sheet keeps it; the heights of every style
// follow their sizes on this display.
TEST_F(ReportOptionsSheetTest, AFontChangedIsKeptAfterCancel)
{
    std::string face, titleRow;
    COLORREF colour = 0;
    bool chosen = false;
    RunSheet(false, [&](HWND sheet) {
        HWND page = ShowPage(sheet, FontPage);
        HWND fonts = GetDlgItem(page, IDC_OPTIONS_FONTS);
        // The first row is selected when the page opens; the test then moves the selection to the
        // title style.
        EXPECT_EQ(SelectedListRow(fonts), 0);
        SelectListRow(fonts, ReportFontTitle);
        // The font dialog opens modally from the Change button, so its callback is armed on the
        // sheet beforehand and must end the dialog itself.
        WhenDialogOpens(sheet, [&](HWND dialog) {
            // A face every Windows and Wine has, 20 points, the third colour of the list.
            HWND faces = GetDlgItem(dialog, cmb1);
            const LRESULT tahoma = SendMessageA(faces, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>("Tahoma"));
            // If the face is missing, `face` stays empty and the ASSERT after the sheet reports
            // it.
            if (tahoma >= 0) {
                dialog_test::ChooseComboEntry(dialog, cmb1, static_cast<int>(tahoma));
                face = "Tahoma";
            }
            const LRESULT twenty = SendDlgItemMessageA(dialog, cmb3, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                       reinterpret_cast<LPARAM>("20"));
            // If there is no "20" entry the size stays as it was, and the size checks below fail.
            if (twenty >= 0)
                dialog_test::ChooseComboEntry(dialog, cmb3, static_cast<int>(twenty));
            dialog_test::ChooseComboEntry(dialog, cmb4, 2);
            // The entry's item data, taken as a COLORREF, is the value expected in both the
            // settings block and the store.
            colour = static_cast<COLORREF>(SendDlgItemMessageA(dialog, cmb4, CB_GETITEMDATA, 2, 0));
            test_support::PauseForScreenshot("report_options_font_dialog");
            SendDlgItemMessageA(dialog, IDOK, BM_CLICK, 0, 0);
            chosen = true;
        });
        Click(page, IDC_OPTIONS_FONT_CHANGE);
        // The first three columns are the style name, the face and the size.
        for (int column = 0; column < 3; ++column)
            titleRow += (column ? "|" : "") + CellText(fonts, ReportFontTitle, column);
        // Cancel on the sheet, yet the font chosen in the dialog must already be stored.
        PropSheet_PressButton(sheet, PSBTN_CANCEL);
    });
    ASSERT_TRUE(chosen);
    ASSERT_EQ(face, "Tahoma") << "no Tahoma among the dialog's faces";
    const ReportSettings& report = CurrentSettings.report;
    EXPECT_STREQ(report.Fonts[ReportFontTitle].faceName, "Tahoma");
    EXPECT_EQ(report.FontSizes[ReportFontTitle], 20);
    EXPECT_EQ(report.FontColors[ReportFontTitle], colour);
    // A COLORREF of 0 is black; requiring a non-zero value makes sure the colour really changed.
    EXPECT_NE(colour, 0u);
    EXPECT_EQ(titleRow, std::string(GetLanguageText("FONT_TITLE")) + "|Tahoma|20");
    EXPECT_EQ(Stored("Report", "TitleFontSize"), 20);
    EXPECT_EQ(Stored("Report", "TitleFontColor"), static_cast<std::int64_t>(colour));
    // The font is stored as one binary LogFont value, compared byte for byte with the block.
    SettingsKey section = SettingsKey::OpenForReading(SettingsHive::CurrentUser, "Software\\Halmyr\\Vestrada\\1.4.3\\Report");
    LogFont stored{};
    std::size_t length = 0;
    ASSERT_TRUE(section.Query("TitleFont", &stored, sizeof stored, &length));
    EXPECT_EQ(length, sizeof stored);
    EXPECT_EQ(std::memcmp(&stored, &report.Fonts[ReportFontTitle], sizeof stored), 0);
    // Nothing else was written.
    EXPECT_EQ(Stored("Report", "NormalFontSize"), -1);
    EXPECT_EQ(Stored("Report", "IncludeTitle"), -1);

    // An information context for the display is enough to read its vertical pixels per inch.
    HDC screen = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    DeleteDC(screen);
    for (int style = 0; style < ReportFontCount; ++style) {
        // The title is left out: its font now comes from the dialog and not from the defaults.
        if (style != ReportFontTitle) {
            // A negative height asks for the character height. C++ division truncates toward zero:
            // 12 points at 96 dpi give -(1152)/72 = -16, and 10 points at 120 dpi give -(1200)/72
            // = -16.
            EXPECT_EQ(report.Fonts[style].height, -(report.FontSizes[style] * pixelsPerInch) / 72) << style;
        }
    }
}

// A cancelled font dialog changes nothing.
TEST_F(ReportOptionsSheetTest, ACancelledFontDialogChangesNothing)
{
    // The block is copied before the sheet runs, as the baseline for the size and face compared
    // below.
    const ReportSettings before = CurrentSettings.report;
    RunSheet(false, [&](HWND sheet) {
        HWND page = ShowPage(sheet, FontPage);
        SelectListRow(GetDlgItem(page, IDC_OPTIONS_FONTS), ReportFontHeading2);
        WhenDialogOpens(sheet, [](HWND dialog) {
            // The typed size must be discarded because the dialog itself is cancelled.
            SetDlgItemTextA(dialog, cmb3, "30");
            SendDlgItemMessageA(dialog, IDCANCEL, BM_CLICK, 0, 0);
        });
        Click(page, IDC_OPTIONS_FONT_CHANGE);
        // OK on the sheet after the cancelled dialog must still store nothing from that dialog.
        PropSheet_PressButton(sheet, PSBTN_OK);
    });
    EXPECT_EQ(CurrentSettings.report.FontSizes[ReportFontHeading2], before.FontSizes[ReportFontHeading2]);
    // The whole faceName buffers are compared, including the bytes after the terminator.
    EXPECT_EQ(std::memcmp(CurrentSettings.report.Fonts[ReportFontHeading2].faceName,
                          before.Fonts[ReportFontHeading2].faceName, sizeof before.Fonts[0].faceName),
              0);
    EXPECT_EQ(Stored("Report", "Heading2FontSize"), -1);
}

TEST_F(ReportOptionsSheetTest, DataPageStoresThePrivacyLevelAndTheSwitches)
{
    RunSheet(false, [&](HWND sheet) {
        HWND page = ShowPage(sheet, DataPage);
        // There are five privacy levels, and the last entry's text is checked against the language
        // table.
        EXPECT_EQ(dialog_test::ComboCount(page, IDC_OPTIONS_PRIVACY), 5);
        EXPECT_EQ(dialog_test::ComboText(page, IDC_OPTIONS_PRIVACY, 4), GetLanguageText("PRIVACY_INFO"));
        dialog_test::ChooseComboEntry(page, IDC_OPTIONS_PRIVACY, 3);
        HWND data = GetDlgItem(page, IDC_OPTIONS_DATA);
        // The text of row 3 is checked, and the names table below maps that row to IncludeAlias.
        EXPECT_EQ(CellText(data, 3, 0), GetLanguageText("REPORT_DATA_NAMES"));
        ListView_SetCheckState(data, 3, FALSE);
        // Row 12, the last row, maps to IncludeResearch.
        ListView_SetCheckState(data, 12, FALSE);
        PropSheet_PressButton(sheet, PSBTN_OK);
    });
    const ReportSettings& report = CurrentSettings.report;
    EXPECT_EQ(report.PrivacyLevel, 3);
    EXPECT_EQ(report.IncludeAlias, 0);
    EXPECT_EQ(report.IncludeResearch, 0);
    EXPECT_EQ(report.IncludePersons, 1);
    EXPECT_EQ(Stored("Report", "PrivacyLevel"), 3);
    // The names follow the rows of the list: every value is written as 1 except rows 3 and 12.
    const char* names[] = {"IncludePersons", "IncludeEvents",    "IncludeAttributes", "IncludeAlias",
                           "IncludeRelationships", "IncludeInfos", "IncludeObjects", "IncludePlaces",
                           "IncludeAddresses", "IncludeNotes", "IncludeRepositories", "IncludeSources",
                           "IncludeResearch"};
    for (int row = 0; row < 13; ++row)
        EXPECT_EQ(Stored("Report", names[row]), row == 3 || row == 12 ? 0 : 1) << names[row];
}

// The list shows every event and attribute type, the newest among them, sorted by name; OK writes the switch
// of each type whose box differs from what is stored, and nothing else: the other types stay as they were, and
// a type deleted meanwhile is not written back.
TEST_F(ReportOptionsSheetTest, EventTypesPageListsEveryTypeAndWritesTheChanged)
{
    Database& database = *database_.get();
    std::int32_t newest = 0;
    std::vector<std::pair<std::int32_t, EventTypeRow>> before;
    {
        // The braces end the transaction before the sheet reads the table.
        auto transaction = test_support::Transaction(database);
        // The name begins with "Zz" so that it sorts last; the final check relies on that.
        newest = CreateEventType("Zz newest type", 0, 0, -1, EventTypeKindEvent, 1, 0, nullptr, nullptr, database);
        VisitEventTypes(database, [&](std::int32_t id, const EventTypeRow& row) {
            before.emplace_back(id, row);
            return false;
        });
    }
    ASSERT_NE(newest, 0);
    // More than three types are needed so that some remain besides newest, first and deleted,
    // which the loop below checks as unchanged.
    ASSERT_GT(before.size(), 3u);
    std::vector<std::string> names;
    bool newestChecked = true;
    std::int32_t first = 0, deleted = 0;
    RunSheet(false, [&](HWND sheet) {
        HWND list = GetDlgItem(ShowPage(sheet, EventTypesPage), IDC_OPTIONS_LIST);
        for (int row = 0; row < ListView_GetItemCount(list); ++row) {
            names.push_back(CellText(list, row, 0));
            // The type is found by the id kept as row data and not by its position, which depends
            // on the sort.
            if (ListRowData(list, row, 0) == newest) {
                newestChecked = RowChecked(list, row);
                ListView_SetCheckState(list, row, TRUE);
            }
        }
        // The first row's type is unchecked, so its print switch is expected to be 0 afterwards.
        first = static_cast<std::int32_t>(ListRowData(list, 0, 0));
        ListView_SetCheckState(list, 0, FALSE);
        // Another window deletes the type of the second row, whose box the user then changes.
        deleted = static_cast<std::int32_t>(ListRowData(list, 1, 0));
        {
            auto transaction = test_support::Transaction(database);
            // The deletion happens while the sheet is open, under its own transaction; a return of
            // 0 is expected.
            EXPECT_EQ(tlvDeleteRecord(database.TableId(TableEventType), deleted, database.file), 0);
        }
        ListView_SetCheckState(list, 1, FALSE);
        PropSheet_PressButton(sheet, PSBTN_OK);
    });
    EXPECT_FALSE(newestChecked);

    // A read transaction around all the checks that follow.
    auto transaction = test_support::Transaction(database, TLV_READ);
    EXPECT_EQ(EventType(newest, database).row.print, 1u);
    EXPECT_EQ(EventType(first, database).row.print, 0u);
    // An Id of 0 means the record could not be read, so OK did not write it back.
    EXPECT_EQ(EventType(deleted, database).Id(), 0);
    for (const auto& [id, row] : before) {
        if (id == newest || id == first || id == deleted)
            continue;
        std::uint8_t was[EventTypeRowSize] = {}, is[EventTypeRowSize] = {};
        EncodeEventTypeRow(row, was);
        EncodeEventTypeRow(EventType(id, database).row, is);
        // The name array need not end with a terminator, so strnlen bounds the text used in the
        // failure message.
        EXPECT_EQ(std::memcmp(was, is, sizeof was), 0) << std::string(row.name, strnlen(row.name, sizeof row.name));
    }
    // Every type once, in the order of their names.
    auto byName = [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; };
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), byName));
    EXPECT_EQ(names.size(), before.size());
    EXPECT_EQ(names.back(), "Zz newest type");
}

// A database whose file was given another name on the disk (a hard link) refuses the switches: OK says so,
// naming the file, and the sheet stays open on the page with the boxes as they were set, nothing written; once
// the other name is gone, OK stores them.
TEST_F(ReportOptionsSheetTest, EventTypeSwitchesTheDatabaseRefusesAreToldAndKept)
{
    Database& database = *database_.get();
    // The second name is made in the same directory as the database file.
    test_support::HardLink other(database_.path().str(),
                                 (std::filesystem::path(database_.path().str()).parent_path() / "other.vdb").string());
    // If the file system cannot make the link, the test stops here.
    ASSERT_TRUE(other.Made());
    std::int32_t first = 0;
    std::uint32_t storedBefore = 0, storedAfterRefusal = 0;
    bool stayedOpen = false, keptAsSet = false;
    RunSheet(false, [&](HWND sheet) {
        HWND list = GetDlgItem(ShowPage(sheet, EventTypesPage), IDC_OPTIONS_LIST);
        first = static_cast<std::int32_t>(ListRowData(list, 0, 0));
        const auto stored = [&] {
            auto transaction = test_support::Transaction(database, TLV_READ);
            return EventType(first, database).row.print;
        };
        storedBefore = stored();
        // The box is set opposite to the stored switch, so OK has a change to write.
        ListView_SetCheckState(list, 0, storedBefore == 0);
        // Earlier message boxes are cleared, so only the refusal is counted.
        boxes_.boxes.clear();
        PropSheet_PressButton(sheet, PSBTN_OK);
        // The press may come as a posted command: it is handled before the sheet is looked at.
        MSG message;
        // Posted messages are pumped, so the refused OK has been fully handled before the sheet is
        // looked at.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // The sheet still exists, and its current page is the list's parent, the event types page.
        stayedOpen = IsWindow(sheet) && PropSheet_GetCurrentPageHwnd(sheet) == GetParent(list);
        keptAsSet = RowChecked(list, 0) == (storedBefore == 0);
        storedAfterRefusal = stored();
        // With the second name removed, the next OK can write the switch and close the sheet.
        other.Remove();
        PropSheet_PressButton(sheet, PSBTN_OK);
    });
    // Exactly one box: the refusal. The second OK shows none.
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, SubstituteFirstString(GetLanguageText("DATABASE_WRITE_LINKS"), database.path));
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(keptAsSet);
    EXPECT_EQ(storedAfterRefusal, storedBefore);
    auto transaction = test_support::Transaction(database, TLV_READ);
    // After the second OK the stored switch has flipped to match the box.
    EXPECT_EQ(EventType(first, database).row.print, storedBefore == 0 ? 1u : 0u);
}

// The place-name parts hold until the program ends: OK changes the settings block, not the store.
TEST_F(ReportOptionsSheetTest, PlacesPageChangesTheSwitchesUntilTheProgramEnds)
{
    RunSheet(false, [&](HWND sheet) {
        HWND list = GetDlgItem(ShowPage(sheet, PlacesPage), IDC_OPTIONS_LIST);
        // Row r holds place type r + 1, so these rows are types 1 and 18.
        ListView_SetCheckState(list, 0, FALSE);  // unknown
        ListView_SetCheckState(list, 17, FALSE); // cemetery
        PropSheet_PressButton(sheet, PSBTN_OK);
    });
    for (int type = 1; type <= PlaceTypeCount; ++type)
        EXPECT_EQ(CurrentSettings.place.PartShown[type], type == 1 || type == 18 || type == PlacePartContinent ? 0 : 1)
            << type;
    // -1 means OK wrote neither switch to the store.
    EXPECT_EQ(Stored("Place", "Unknown"), -1);
    EXPECT_EQ(Stored("Place", "Cemetery"), -1);
    // The next start reads the store again: every part is shown.
    Settings::Load();
    EXPECT_EQ(CurrentSettings.place.PartShown[1], 1);
    EXPECT_EQ(CurrentSettings.place.PartShown[18], 1);
}

} // namespace
