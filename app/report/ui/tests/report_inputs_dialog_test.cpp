// The inputs dialog of a report run with its rows for every kind of input, required records holding OK
// back, the range of a small integer, its place as it grows, and the report options sheet behind its Options
// button.
#include "report/run/report_run.h"

#include "report/ui/report_inputs_dialog.h"

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "report/language/system_host.h"
#include "report/ui/report_generate_dialog.h"
#include "res/report_resource.h"
#include "settings/settings.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/screenshot_pause.h"
#include "ui_common/custom_controls.h"

namespace {

using dialog_test::Click;
using dialog_test::ItemText;
using dialog_test::WhenDialogOpens;
using test_support::ScopedLanguage;

// A run whose inputs dialog the test drives, owned by a window of the test's own.
class DrivenInputs : public ProgramReportRunUi {
public:
    bool AskInputs(ReportRun& run) override
    {
        return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_REPORT_INPUTS), owner.get(), ReportInputsDlgProc,
                               reinterpret_cast<LPARAM>(&run)) == 1;
    }
    dialog_test::OwnerWindow owner;
};

class ReportInputsDialogTest : public dialog_test::DialogTest {
protected:
    static void SetUpTestSuite()
    {
        DialogTest::SetUpTestSuite();
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS | ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        RegisterCustomControls(AppInstance);
    }
    void SetUp() override
    {
        saved_ = CurrentSettings;
        Settings::Load();
        CurrentDatabase = database_.get();
    }
    void TearDown() override
    {
        DialogTest::TearDown();
        CurrentSettings = saved_;
    }

    ReportTypeInput& AddInput(std::uint8_t kind, const char* name, const char* label, std::uint16_t flags = 0)
    {
        ReportTypeHeader& header = type_.Header();
        ReportTypeInput& input = header.inputs[header.inputCount++];
        input.kind = kind;
        std::snprintf(input.variableName, sizeof input.variableName, "%s", name);
        std::snprintf(input.label, sizeof input.label, "%s", label);
        input.flags = flags;
        return input;
    }
    // Prepares a run of the report type, the inputs dialog driven by `action`; PrepareRun's answer.
    bool Prepare(std::function<void(HWND)> action)
    {
        run_ = std::make_unique<ReportRun>(database_.get(), host_, type_);
        WhenDialogOpens(ui_.owner.get(), std::move(action));
        return run_->PrepareRun(ui_);
    }

    ScopedLanguage language_{ScopedLanguage::Master()};
    test_support::TestDatabase database_{true};
    SystemReportHost host_;
    ReportType type_;
    DrivenInputs ui_;
    std::unique_ptr<ReportRun> run_;
    Settings saved_;
};

int OuterHeight(HWND window)
{
    RECT box;
    GetWindowRect(window, &box);
    return box.bottom - box.top;
}

std::string WindowTextOf(HWND window)
{
    return dialog_test::WindowText(window);
}

std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// One row for each kind of input: the control of its kind, its label with a colon, and a Select button for
// the records, all in the dialog's font; a required person not yet chosen holds OK back.
TEST_F(ReportInputsDialogTest, EveryKindOfInputHasItsRow)
{
    std::strcpy(type_.Header().name, "Every input");
    std::strcpy(type_.Header().helpText, "A report type that asks for one input of every kind.");
    const struct {
        std::uint8_t kind;
        const char* label;
        const char* control; // the class of the row's field
    } rows[] = {
        {InputCurrentPerson, "Person", "Edit"},       {InputSource, "Source", "Edit"},
        {InputRepository, "Repository", "Edit"},      {InputResearch, "Research", "Edit"},
        {InputPlace, "Place", "Edit"},                {InputAttachment, "Picture", "Edit"},
        {InputTimeline, "Timeline", "Edit"},          {InputFlag, "With the notes", "Button"},
        {InputString, "Heading", "Edit"},             {InputInteger, "Year", "Edit"},
        {InputSmallInteger, "Generations", "Edit"},   {InputColor, "Colour", "COLORVIEW"},
        {InputSelect, "Layout", "ComboBox"},          {InputNameType, "Name part", "ComboBox"},
        {InputPlaceType, "Place part", "ComboBox"},   {InputCalendarAll, "Calendar", "ComboBox"},
        {InputCalendarCalculable, "Reckoning", "ComboBox"}, {InputChartType, "Chart", "ComboBox"},
    };
    int n = 0;
    for (const auto& row : rows) {
        ReportTypeInput& input = AddInput(row.kind, ("V" + std::to_string(n++)).c_str(), row.label,
                                          row.kind == InputCurrentPerson ? 0 : InputOptional);
        if (row.kind == InputSmallInteger) {
            input.initialValue = 5;
            input.minimum = 1;
            input.maximum = 20;
        }
        if (row.kind == InputSelect)
            std::strcpy(input.choices, "Wide,\"Narrow, tall\",'Short'");
        if (row.kind == InputColor)
            input.initialValue = 0x0000FF;
    }
    bool seen = false;
    EXPECT_FALSE(Prepare([&](HWND dialog) {
        seen = true;
        EXPECT_EQ(OuterHeight(dialog), 24 * n + 163);
        EXPECT_EQ(ItemText(dialog, IDC_REPORT_INPUTS_NAME), "Every input");
        EXPECT_EQ(ItemText(dialog, IDC_REPORT_INPUTS_HELPTEXT), type_.Header().helpText);
        for (int i = 0; i < n; ++i) {
            HWND field = GetDlgItem(dialog, IDC_REPORT_INPUT_FIELD + i);
            ASSERT_NE(field, nullptr) << i;
            EXPECT_EQ(ClassOf(field), rows[i].control) << i;
            const bool record = i <= 6;
            EXPECT_EQ(GetDlgItem(dialog, IDC_REPORT_INPUT_BUTTON + i) != nullptr, record || rows[i].kind == InputSmallInteger)
                << i;
            if (rows[i].kind == InputFlag)
                EXPECT_EQ(WindowTextOf(field), "With the notes");
            else
                EXPECT_EQ(ItemText(dialog, IDC_REPORT_INPUT_LABEL + i), std::string(rows[i].label) + ":") << i;
        }
        EXPECT_EQ(dialog_test::ComboCount(dialog, IDC_REPORT_INPUT_FIELD + 12), 3);
        EXPECT_EQ(dialog_test::ComboText(dialog, IDC_REPORT_INPUT_FIELD + 12, 1), "Narrow, tall");
        EXPECT_EQ(ItemText(dialog, IDC_REPORT_INPUT_FIELD + 10), "5");
        EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_REPORT_INPUT_FIELD + 8, EM_GETLIMITTEXT, 0, 0), 255);
        // The dialog's own font, which its rows take too.
        const auto font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
        LOGFONTA face{};
        GetObjectA(font, sizeof face, &face);
        EXPECT_STREQ(face.lfFaceName, "MS Sans Serif");
        EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageA(dialog, IDC_REPORT_INPUT_LABEL + 8, WM_GETFONT, 0, 0)), font);
        EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageA(dialog, IDC_REPORT_INPUT_FIELD + 8, WM_GETFONT, 0, 0)), font);
        // The person is required and no window shows one.
        EXPECT_FALSE(dialog_test::IsItemEnabled(dialog, IDOK));
        test_support::PauseForScreenshot("report_inputs_every_kind");
        Click(dialog, IDCANCEL);
    }));
    EXPECT_TRUE(seen);
}

// A small integer outside its bounds is brought within them: leaving the field shows the bound, and OK without
// leaving it stores the bound too; bounds the wrong way round still give the run a number. An integer keeps
// the number typed, and a text of the 255 characters its edit takes keeps its first 253.
TEST_F(ReportInputsDialogTest, ANumberOutsideItsBoundsIsBroughtWithinThem)
{
    ReportTypeInput& generations = AddInput(InputSmallInteger, "G", "Generations");
    generations.initialValue = 5;
    generations.minimum = 1;
    generations.maximum = 10;
    ReportTypeInput& reversed = AddInput(InputSmallInteger, "R", "Reversed");
    reversed.minimum = 10;
    reversed.maximum = 1;
    AddInput(InputString, "T", "Heading");
    ReportTypeInput& year = AddInput(InputInteger, "Y", "Year");
    year.minimum = 1;
    year.maximum = 20;
    const std::string heading = std::string(253, 'h') + "ij";
    std::string shown, spin, yearShown;
    std::string reversedShown;
    LONG headingStyle = 0;
    EXPECT_TRUE(Prepare([&](HWND dialog) {
        EXPECT_TRUE(dialog_test::IsItemEnabled(dialog, IDOK));
        reversedShown = ItemText(dialog, IDC_REPORT_INPUT_FIELD + 1); // its initial value 0, shown within the bounds
        HWND field = GetDlgItem(dialog, IDC_REPORT_INPUT_FIELD);
        SetFocus(field);
        SetWindowTextA(field, "25");
        SetFocus(GetDlgItem(dialog, IDC_REPORT_INPUT_FIELD + 2)); // leaving the field
        shown = ItemText(dialog, IDC_REPORT_INPUT_FIELD);
        spin = std::to_string(SendDlgItemMessageA(dialog, IDC_REPORT_INPUT_BUTTON, UDM_GETPOS32, 0, 0));
        HWND yearField = GetDlgItem(dialog, IDC_REPORT_INPUT_FIELD + 3);
        SetFocus(yearField);
        SetWindowTextA(yearField, "25");
        SetFocus(GetDlgItem(dialog, IDC_REPORT_INPUT_FIELD + 2));
        yearShown = ItemText(dialog, IDC_REPORT_INPUT_FIELD + 3);
        headingStyle = GetWindowLongA(GetDlgItem(dialog, IDC_REPORT_INPUT_FIELD + 2), GWL_STYLE);
        test_support::PauseForScreenshot("report_inputs_bounded");
        SetWindowTextA(field, "25");
        SetDlgItemTextA(dialog, IDC_REPORT_INPUT_FIELD + 1, "5");
        SetDlgItemTextA(dialog, IDC_REPORT_INPUT_FIELD + 2, heading.c_str());
        Click(dialog, IDOK);
    }));
    EXPECT_EQ(reversedShown, "10");
    EXPECT_EQ(shown, "10");
    EXPECT_EQ(spin, "10");
    EXPECT_EQ(yearShown, "25");
    // The text edit does not scroll sideways: it takes what its width shows.
    EXPECT_EQ(headingStyle & ES_AUTOHSCROLL, 0);
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(run_->InputVariable(0)->Integer(), 10);
    EXPECT_EQ(run_->InputVariable(1)->Integer(), 1);
    EXPECT_EQ(std::string(run_->InputVariable(2)->TextOrEmpty()), std::string(253, 'h'));
    EXPECT_EQ(run_->InputVariable(3)->Integer(), 25);
}

// The dialog grows with its rows where it was placed, its top left corner kept, and moves up only as far as
// its screen needs to show it whole.
TEST_F(ReportInputsDialogTest, TheDialogGrowsWhereItStands)
{
    auto boxWith = [&](int inputs) {
        while (type_.Header().inputCount < inputs)
            AddInput(InputString, ("T" + std::to_string(type_.Header().inputCount)).c_str(), "Text", InputOptional);
        RECT box{};
        EXPECT_FALSE(Prepare([&](HWND dialog) {
            GetWindowRect(dialog, &box);
            if (inputs == 8)
                test_support::PauseForScreenshot("report_inputs_grown");
            Click(dialog, IDCANCEL);
        }));
        return box;
    };
    const RECT none = boxWith(0);
    const RECT eight = boxWith(8);
    EXPECT_EQ(eight.left, none.left);
    EXPECT_EQ(eight.top, none.top);
    EXPECT_EQ(eight.bottom - eight.top, 8 * 24 + 163);
    const RECT all = boxWith(32);
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(all.left, none.left);
    EXPECT_EQ(all.bottom - all.top, 32 * 24 + 163);
    EXPECT_LT(all.top, none.top);
    EXPECT_GE(all.top, work.top);
    EXPECT_LE(all.bottom, work.bottom);
}

// The rows follow the dialog's own controls in the tab order; the buttons move under the rows, each to its
// distance from the dialog window's left edge; a label is a plain static text, in which "&" marks a mnemonic.
TEST_F(ReportInputsDialogTest, TheRowsFollowTheDialogsOwnControls)
{
    AddInput(InputString, "T", "Year of &birth", InputOptional);
    AddInput(InputPerson, "P", "Person", InputOptional);
    EXPECT_FALSE(Prepare([&](HWND dialog) {
        std::vector<int> order;
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            order.push_back(GetDlgCtrlID(child));
        auto at = [&](int id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
        for (int own : {IDOK, IDCANCEL, IDC_REPORT_INPUTS_OPTIONS, 9, IDC_REPORT_INPUTS_NAME, IDC_REPORT_INPUTS_HELPTEXT})
            EXPECT_LT(at(own), at(IDC_REPORT_INPUT_LABEL)) << own;
        EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, IDC_REPORT_INPUT_BUTTON + 1), FALSE),
                  GetNextDlgTabItem(dialog, nullptr, FALSE));

        RECT window, okBox;
        GetWindowRect(dialog, &window);
        GetWindowRect(GetDlgItem(dialog, IDOK), &okBox);
        POINT client{0, 0};
        ClientToScreen(dialog, &client);
        RECT made{29, 84, 79, 98}; // OK in the dialog's template, in dialog units
        MapDialogRect(dialog, &made);
        EXPECT_EQ(okBox.left - client.x, made.left + (client.x - window.left));
        EXPECT_EQ(okBox.top - client.y, 2 * 24 + 100);

        HWND label = GetDlgItem(dialog, IDC_REPORT_INPUT_LABEL);
        EXPECT_EQ(WindowTextOf(label), "Year of &birth:");
        EXPECT_EQ(GetWindowLongA(label, GWL_STYLE) & SS_NOPREFIX, 0);
        test_support::PauseForScreenshot("report_inputs_tab_order");
        Click(dialog, IDCANCEL);
    }));
}

// The Options button opens the report options; OK on them in a graphics report leaves the page numbers and
// the indexes as the user had them, while the title typed there becomes the run's.
TEST_F(ReportInputsDialogTest, OptionsOfAGraphicsReportKeepPageNumbersAndIndexes)
{
    type_.Header().graphics = 1;
    std::strcpy(type_.Header().reportTitle, "Wall chart");
    CurrentSettings.report.PageNumbering = 1;
    CurrentSettings.report.PersonIndex = 1;
    CurrentSettings.report.SourceIndex = 1;
    CurrentSettings.report.IncludeTitle = 1;
    bool pageNumbersOffered = true, indexChecked = true;
    std::string pages;
    EXPECT_TRUE(Prepare([&](HWND dialog) {
        WhenDialogOpens(dialog, [&](HWND sheet) {
            HWND page = PropSheet_GetCurrentPageHwnd(sheet);
            pageNumbersOffered = dialog_test::IsItemEnabled(page, IDC_OPTIONS_PAGENUMBERS);
            indexChecked = IsDlgButtonChecked(page, IDC_OPTIONS_INDEX) == BST_CHECKED;
            EXPECT_EQ(IsDlgButtonChecked(page, IDC_OPTIONS_TITLEPAGE), BST_CHECKED);
            EXPECT_EQ(ItemText(page, IDC_OPTIONS_TITLE), "Wall chart");
            SetDlgItemTextA(page, IDC_OPTIONS_TITLE, "Wall chart of the family");
            HWND tabs = PropSheet_GetTabControl(sheet);
            for (int i = 0; i < TabCtrl_GetItemCount(tabs); ++i) {
                char text[64] = {};
                TCITEMA item{};
                item.mask = TCIF_TEXT;
                item.pszText = text;
                item.cchTextMax = sizeof text;
                TabCtrl_GetItem(tabs, i, &item);
                pages += std::string(pages.empty() ? "" : "|") + text;
            }
            test_support::PauseForScreenshot("report_options_document");
            for (int i = 1; i < 5; ++i) {
                PropSheet_SetCurSel(sheet, nullptr, i);
                const char* names[] = {"", "report_options_font", "report_options_data", "report_options_eventtypes",
                                       "report_options_places"};
                test_support::PauseForScreenshot(names[i]);
            }
            PropSheet_PressButton(sheet, PSBTN_OK);
        });
        Click(dialog, IDC_REPORT_INPUTS_OPTIONS);
        Click(dialog, IDOK);
    }));
    EXPECT_FALSE(pageNumbersOffered);
    EXPECT_FALSE(indexChecked);
    EXPECT_EQ(pages, "Document|Fonts|Data|Event types|Places");
    EXPECT_EQ(CurrentSettings.report.PageNumbering, 1);
    EXPECT_EQ(CurrentSettings.report.PersonIndex, 1);
    EXPECT_EQ(CurrentSettings.report.SourceIndex, 1);
    EXPECT_STREQ(run_->Context().title, "Wall chart of the family");
}

} // namespace
