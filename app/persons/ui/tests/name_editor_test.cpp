// The assertion editor on name assertions over a real database, driven by messages: the name page with its
// one-line name, date and privacy, the structured-name dialog it opens, and what the save writes.
#include "persons/ui/name_editor.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "core/date_format.h"
#include "core/date_pictures.h"
#include "core/name_record.h"
#include "core/notice_sink.h"
#include "core/write_transaction.h"
#include "persons/name_assertion.h"
#include "persons/name_list_state.h"
#include "persons/person_record.h"
#include "persons/ui/tests/assertion_editor_driving.h"
#include "persons/ui/tests/stored_name_parts.h"
#include "persons/assertion_fields.h"
#include "res/assertions_resource.h"
#include "res/core_resource.h"
#include "res/names_resource.h"
#include "settings/settings.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/list_window_driving.h"
#include "tests/support/scoped_list_states.h"
#include "tests/support/screenshot_pause.h"

namespace {

using namespace dialog_test;
using namespace name_test;
using namespace assertion_editor_test;
using test_support::ScopedLanguage;

// Key-and-text pairs that EditorTest is built with; the expected title, tab texts and privacy
// entries in the tests below ("Alias", "Citations", "Public" … "Info") come from here.
constexpr const char* NameEditorTexts =
    "NAME_TITLE=Alias\nNAME_NAME=Name:\nASSERTION_NOTE=Note\nASSERTION_EXCERPTS=Citations\n"
    "ADVNAME_STD1=GIVN,SURN\nADVNAME_TYPE_UNKW=Name\nADVNAME_TYPE_SURN=Surname\n"
    "ADVNAME_TYPE_GIVN=Given names\nADVNAME_TYPE_NICK=Nickname\n"
    "PRIVACY_PUBLIC=Public\nPRIVACY_FAMILY=Family\nPRIVACY_IMMFAMILY=Close\n"
    "PRIVACY_PRIVATE=Private\nPRIVACY_INFO=Info\n";

// The text colour the page picks for its formatted date.
COLORREF FormattedDateColour(HWND page)
{
    // A memory DC only receives whatever colour the page's WM_CTLCOLORSTATIC handler sets; it
    // starts black, so a handler that leaves the colour alone reads as RGB(0, 0, 0), the colour
    // the date test expects for a valid date.
    HDC dc = CreateCompatibleDC(nullptr);
    SetTextColor(dc, RGB(0, 0, 0));
    // The message is sent the way the dialog would send it for the formatted-date static: the DC
    // goes in WPARAM and that control's window in LPARAM, so the page picks the colour for that
    // control in particular.
    SendMessageA(page, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_NAME_DATEFORMATTED)));
    // Only the DC's text colour is of interest; the brush the handler returns is ignored.
    const COLORREF colour = GetTextColor(dc);
    DeleteDC(dc);
    return colour;
}

class NameEditorTest : public EditorTest {
protected:
    NameEditorTest() : EditorTest(NameEditorTexts) {}
    void SetUp() override
    {
        EditorTest::SetUp();
        CurrentSettings.edit.NewNames = 1;
        // The dates typed below, such as 02.05.1900, are read in this day-first order, which is
        // why the first test finds month 5 and not month 2.
        CurrentSettings.dateFormat.InputFormat = 3; // {dd}.{mm}.{yyyy}
        // Every link row points at this person, and the tests check that both the saved link and
        // the name row carry this id.
        anna_ = AddPerson("Anna/Berg/");
    }

    // An unsaved name link for Anna with order 3; its assertionId stays as the constructor leaves
    // it, which CancelWritesNoName expects to still be 0 after a cancel.
    AssertionLink NewNameLink()
    {
        AssertionLink link(*database_);
        link.row.kind = AssertionName;
        link.row.personId = anna_;
        link.row.order = 3;
        return link;
    }
    // A stored name assertion of Anna with these parts; its link is the first link row.
    AssertionLink StoredName(const std::vector<Part>& parts)
    {
        NameAssertion name(*database_);
        // The assertion is loaded before Name() is used; then each part is appended in the given
        // order and one fresh name link is attached.
        name.LoadLinked();
        for (const Part& part : parts)
            name.Name()->AppendPart(part.type, part.text.c_str());
        name.Links().Append(std::make_unique<AssertionLink>(NewNameLink()));
        // EXPECT rather than ASSERT because this helper returns a value; a failed save is still
        // reported.
        EXPECT_TRUE(RunWriteTransaction(*database_, [&] { return name.Save(); }));
        // The returned link has gone through Save, so Stored can read the assertion back through
        // its assertionId.
        return name.Links()[0];
    }
    std::unique_ptr<NameAssertion> Stored(const AssertionLink& link)
    {
        // A fresh object read by id, so the expectations check what the database holds, not the
        // editor's copy in memory.
        auto name = std::make_unique<NameAssertion>(link.row.assertionId, *database_);
        name->LoadLinked();
        return name;
    }
    // Runs the editor on `link`, doing `action` on it and its name page while it is up.
    INT_PTR EditName(AssertionLink& link, std::function<void(HWND editor, HWND page)> action)
    {
        // The page handed to `action` is the editor page holding IDC_NAME_NAME; the result of Edit
        // is the dialog's end code, which the tests expect to be 1 after OK and 0 after Cancel.
        return Edit(link,
                    [action = std::move(action)](HWND editor) { action(editor, PageWith(editor, IDC_NAME_NAME)); });
    }

    std::int32_t anna_ = 0;
};

TEST_F(NameEditorTest, ANewNameIsSavedWithItsDatePrivacyAndPerson)
{
    AssertionLink link = NewNameLink();
    std::string title, line;
    std::vector<std::string> tabs, privacies;
    bool lineEnabled = false;
    // Every read happens before anything is typed, so it shows the page for a new, empty name.
    ASSERT_EQ(EditName(link,
                       [&](HWND editor, HWND page) {
                           title = WindowText(editor);
                           tabs = TabTexts(GetDlgItem(editor, IDC_ASSERTION_TABS));
                           line = ItemText(page, IDC_NAME_NAME);
                           lineEnabled = IsItemEnabled(page, IDC_NAME_NAME);
                           for (int i = 0; i < ComboCount(page, IDC_NAME_PRIVACY); ++i)
                               privacies.push_back(ComboText(page, IDC_NAME_PRIVACY, i));
                           // The slashes mark the surname: this line is stored as an unknown part
                           // "Anna Maria", a surname "Berg" and an unknown part "Sr", as checked
                           // below.
                           SetDlgItemTextA(page, IDC_NAME_NAME, "Anna Maria/Berg/Sr");
                           SetDlgItemTextA(page, IDC_NAME_DATE, "02.05.1900");
                           // Entry 4 is "Info" in the list checked below, and it is saved as
                           // privacy 4, so the combo index is the stored value.
                           ChooseComboEntry(page, IDC_NAME_PRIVACY, 4);
                           Click(editor, IDOK);
                       }),
              1);
    EXPECT_EQ(title, "Alias");
    // A name has no roles, address or formatting page.
    EXPECT_EQ(tabs, (std::vector<std::string>{"Citations", "Note"}));
    EXPECT_EQ(line, "");
    EXPECT_TRUE(lineEnabled);
    EXPECT_EQ(privacies, (std::vector<std::string>{"Public", "Family", "Close", "Private", "Info"}));

    ASSERT_NE(link.row.assertionId, 0);
    std::unique_ptr<NameAssertion> stored = Stored(link);
    NameAssertion& name = *stored;
    ASSERT_NE(name.Id(), 0);
    EXPECT_EQ(name.row.privacy, 4);
    EXPECT_EQ(name.Date().type, DateRangeSingle);
    // "02.05.1900" read as day.month.year gives year 1900 and month 5.
    EXPECT_EQ(name.Date().dates.first.Year(), 1900);
    EXPECT_EQ(name.Date().dates.first.month, 5);
    ASSERT_NE(name.row.nameId, 0);
    EXPECT_EQ(PartsOf(*name.Name()),
              (std::vector<Part>{{NamePartUnknown, "Anna Maria"}, {NamePartSurname, "Berg"}, {NamePartUnknown, "Sr"}}));
    EXPECT_EQ(name.Name()->row.number, anna_); // the name row names its person
    ASSERT_EQ(name.Links().Count(), 1u);
    EXPECT_EQ(name.Links()[0].row.kind, AssertionName);
    EXPECT_EQ(name.Links()[0].row.personId, anna_);
    EXPECT_EQ(name.Links()[0].row.order, 3);
    // The data page appends the link itself: the save posts no link notice.
    EXPECT_NE(link.Id(), 0);
    EXPECT_TRUE(sink_.posted.empty());
}

// The line takes no more than the parts keep: what it shows is what is saved.
TEST_F(NameEditorTest, ATypedLineIsSavedAsTheFieldShowsIt)
{
    AssertionLink link = NewNameLink();
    // 60 g's, a slash, 60 s's, a slash and 20 r's make 142 characters.
    const std::string typed = std::string(60, 'g') + "/" + std::string(60, 's') + "/" + std::string(20, 'r');
    std::string line;
    ASSERT_EQ(EditName(link,
                       [&](HWND editor, HWND page) {
                           // Keys are typed rather than the text being set, so the edit control's
                           // length limit applies.
                           TypeKeys(GetDlgItem(page, IDC_NAME_NAME), typed);
                           line = ItemText(page, IDC_NAME_NAME);
                           Click(editor, IDOK);
                       }),
              1);
    // The field keeps only the first NameEditTextLimit characters of the typed text.
    EXPECT_EQ(line, typed.substr(0, NameEditTextLimit));
    // Both slashes and 120 letters come before the r's, so the last part keeps NameEditTextLimit -
    // 122 r's; this expectation holds only if the limit lies between 122 and 142.
    EXPECT_EQ(PartsOf(*Stored(link)->Name()),
              (std::vector<Part>{{NamePartUnknown, std::string(60, 'g')},
                                 {NamePartSurname, std::string(60, 's')},
                                 {NamePartUnknown, std::string(NameEditTextLimit - 122, 'r')}}));
}

TEST_F(NameEditorTest, AStoredNameShowsItsLineDateAndPrivacy)
{
    AssertionLink link = StoredName({{NamePartUnknown, "Per"}, {NamePartSurname, "Aas"}, {NamePartUnknown, "Jr"}});
    {
        // Privacy and a text date are saved in their own block, so this object is gone before the
        // editor loads the assertion.
        std::unique_ptr<NameAssertion> stored = Stored(link);
        NameAssertion& name = *stored;
        name.row.privacy = 2;
        DateRange date{};
        // A date given only as text, which the page shows unchanged in both the date field and the
        // formatted field.
        date.SetText("in the spring");
        name.SetDate(date);
        ASSERT_TRUE(RunWriteTransaction(*database_, [&] { return name.Save(); }));
    }
    std::string line, date, formatted, privacy;
    ASSERT_EQ(EditName(link,
                       [&](HWND editor, HWND page) {
                           line = ItemText(page, IDC_NAME_NAME);
                           date = ItemText(page, IDC_NAME_DATE);
                           formatted = ItemText(page, IDC_NAME_DATEFORMATTED);
                           privacy = ComboText(page, IDC_NAME_PRIVACY, ComboSelection(page, IDC_NAME_PRIVACY));
                           Click(editor, IDOK);
                       }),
              1);
    EXPECT_EQ(line, "Per/Aas/Jr");
    EXPECT_EQ(date, "in the spring");
    EXPECT_EQ(formatted, "in the spring");
    // Stored privacy 2 selects the third entry, "Close".
    EXPECT_EQ(privacy, "Close");
    // OK without any change leaves the privacy and the parts as they were stored.
    EXPECT_EQ(Stored(link)->row.privacy, 2);
    EXPECT_EQ(PartsOf(*Stored(link)->Name()),
              (std::vector<Part>{{NamePartUnknown, "Per"}, {NamePartSurname, "Aas"}, {NamePartUnknown, "Jr"}}));
}

TEST_F(NameEditorTest, ANameTheLineCannotCarryIsShownReadOnlyAndKeptOnOk)
{
    // In the other tests the slash line only produces unknown and surname parts; these names hold
    // given parts, a nickname or a second surname.
    const std::vector<std::vector<Part>> names = {
        {{NamePartGiven, "Anna"}, {NamePartSurname, "Berg"}},
        {{NamePartUnknown, "Anna"}, {NamePartNickname, "Nan"}, {NamePartSurname, "Berg"}},
        {{NamePartUnknown, "Anna"}, {NamePartSurname, "Berg"}, {NamePartSurname, "Holm"}},
    };
    for (const std::vector<Part>& parts : names) {
        AssertionLink link = StoredName(parts);
        std::string line;
        bool enabled = true;
        ASSERT_EQ(EditName(link,
                           [&](HWND editor, HWND page) {
                               line = ItemText(page, IDC_NAME_NAME);
                               enabled = IsItemEnabled(page, IDC_NAME_NAME);
                               // Text set into the disabled field does not reach the save: the
                               // stored parts below are still the originals.
                               SetDlgItemTextA(page, IDC_NAME_NAME, "Per/Aas/");
                               Click(editor, IDOK);
                           }),
                  1);
        EXPECT_FALSE(enabled) << line;
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(PartsOf(*Stored(link)->Name()), parts) << line;
    }
}

TEST_F(NameEditorTest, TheStructuredNameDialogEditsTheTypedNameAndTheLineFollows)
{
    struct Case {
        const char* typed;
        // The button that ends the structured dialog, either OK or Cancel; the type combo is
        // changed before either one is pressed.
        int button; // how the dialog ends, after the first part became a given name
        // Each row is the part text and its type joined by "|", read from the list's two columns.
        std::vector<std::string> rows;
        const char* line;
        bool enabled;
        std::vector<Part> stored;
    };
    const Case cases[] = {
        // The line is read first; OK splits the given names, and the line can no longer carry the name.
        {"Anna Maria/Berg/",
         IDOK,
         {"Anna Maria|Name", "Berg|Surname"},
         "Anna Maria/Berg/",
         false,
         {{NamePartGiven, "Anna"}, {NamePartGiven, "Maria"}, {NamePartSurname, "Berg"}}},
        {"Per/Aas/",
         IDCANCEL,
         {"Per|Name", "Aas|Surname"},
         "Per/Aas/",
         true,
         {{NamePartUnknown, "Per"}, {NamePartSurname, "Aas"}}},
    };
    for (const Case& c : cases) {
        AssertionLink link = NewNameLink();
        std::vector<std::string> rows;
        std::string line;
        // Starts as the opposite of the expected value, so the check fails if the page is never
        // read.
        bool enabled = !c.enabled;
        ASSERT_EQ(EditName(link,
                           [&](HWND editor, HWND page) {
                               SetDlgItemTextA(page, IDC_NAME_NAME, c.typed);
                               WhenDialogOpens(editor, [&](HWND dialog) {
                                   rows = ListViewRows(GetDlgItem(dialog, IDC_ADVNAME_PARTS), 2);
                                   // The combo index is taken as the part type minus one.
                                   ChooseComboEntry(dialog, IDC_ADVNAME_TYPE, NamePartGiven - 1);
                                   Click(dialog, c.button);
                               });
                               // The click opens the structured dialog; the WhenDialogOpens
                               // handler runs while it is up, and the line is read after it has
                               // closed.
                               Click(page, IDC_NAME_STRUCTURED);
                               line = ItemText(page, IDC_NAME_NAME);
                               enabled = IsItemEnabled(page, IDC_NAME_NAME);
                               Click(editor, IDOK);
                           }),
                  1);
        EXPECT_EQ(rows, c.rows) << c.typed;
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(enabled, c.enabled) << c.typed;
        EXPECT_EQ(PartsOf(*Stored(link)->Name()), c.stored) << c.typed;
    }
}

TEST_F(NameEditorTest, ATextDateShowsDarkRedUntilItIsADateAgain)
{
    struct Step {
        const char* typed;
        COLORREF colour;
        std::uint8_t type;
    };
    // Each step runs its own editor on a new link; an empty field gets the same dark red and is
    // stored with date type 0, like text that is not a date.
    const Step steps[] = {
        {"", RGB(128, 0, 0), 0},
        {"02.05.1900", RGB(0, 0, 0), DateRangeSingle},
        {"some day", RGB(128, 0, 0), 0},
        {"17.10.1901", RGB(0, 0, 0), DateRangeSingle},
    };
    for (const Step& step : steps) {
        AssertionLink link = NewNameLink();
        COLORREF colour = 0;
        std::string typedAfter;
        ASSERT_EQ(EditName(link,
                           [&](HWND editor, HWND page) {
                               SetDlgItemTextA(page, IDC_NAME_DATE, step.typed);
                               // The colour is read straight after the text is set, before OK.
                               colour = FormattedDateColour(page);
                               typedAfter = ItemText(page, IDC_NAME_DATE);
                               Click(editor, IDOK);
                           }),
                  1);
        EXPECT_EQ(colour, step.colour) << step.typed;
        // The typed text is not rewritten while the user types.
        EXPECT_EQ(typedAfter, step.typed);
        EXPECT_EQ(Stored(link)->Date().type, step.type) << step.typed;
    }
}

TEST_F(NameEditorTest, TheDateCalculatorsDateReplacesTheTypedText)
{
    AssertionLink link = NewNameLink();
    std::string typed, shown;
    ASSERT_EQ(EditName(link,
                       [&](HWND editor, HWND page) {
                           SetDlgItemTextA(page, IDC_NAME_DATE, "02.05.1900");
                           WhenDialogOpens(editor, [&](HWND calculator) {
                               // Ten years are added to 02.05.1900, so the stored date is 1910
                               // with month 5.
                               SetDlgItemTextA(calculator, IDC_CALC_YEARS, "10");
                               Click(calculator, IDOK);
                           });
                           Click(page, IDC_NAME_DATECALC);
                           typed = ItemText(page, IDC_NAME_DATE);
                           shown = ItemText(page, IDC_NAME_DATEFORMATTED);
                           Click(editor, IDOK);
                       }),
              1);
    const DateRange stored = Stored(link)->Date();
    EXPECT_EQ(stored.type, DateRangeSingle);
    EXPECT_EQ(stored.dates.first.Year(), 1910);
    EXPECT_EQ(stored.dates.first.month, 5);
    // The typed text is the calculated date's input form (with the calendar it was calculated in).
    char expected[128];
    // The expected text is built with the same formatting calls and input picture, so it includes
    // whatever calendar marking the calculated date carries.
    FormatDateRange(expected, sizeof expected, stored, CurrentInputDatePicture(), false, true);
    EXPECT_EQ(typed, expected);
    // Whatever else is added, the day.month.year form of the new date appears in the typed text.
    EXPECT_NE(typed.find("02.05.1910"), std::string::npos);
    // The formatted field uses the screen picture rather than the input picture.
    WriteDateField(expected, sizeof expected, stored, ScreenDatePicture());
    EXPECT_EQ(shown, expected);
}

TEST_F(NameEditorTest, CancelWritesNoName)
{
    AssertionLink link = NewNameLink();
    EXPECT_EQ(EditName(link,
                       [&](HWND editor, HWND page) {
                           SetDlgItemTextA(page, IDC_NAME_NAME, "Per/Aas/");
                           Click(editor, IDCANCEL);
                       }),
              0);
    // Cancel leaves the link without an assertion id and posts no notices.
    EXPECT_EQ(link.row.assertionId, 0);
    EXPECT_TRUE(sink_.posted.empty());
    // The record count is read inside a read transaction; no row has been written to the
    // TableAlias2 table.
    auto transaction = test_support::Transaction(*database_, TLV_READ);
    EXPECT_EQ(tlvNumberOfRecords(database_->TableId(TableAlias2), database_->file), 0);
}

// Shows the editor and the structured-name dialog empty and full for screenshots: run by hand with
// --gtest_also_run_disabled_tests and VESTRADA_SCREENSHOTS set.
TEST_F(NameEditorTest, DISABLED_ShowForScreenshots)
{
    // The shots use the master language instead of the test's own texts.
    ScopedLanguage english(ScopedLanguage::Master());
    AssertionLink empty = NewNameLink();
    // The end code is ignored; both editors here end with Cancel, so nothing is saved by them.
    EditName(empty, [&](HWND editor, HWND page) {
        test_support::PauseForScreenshot("name_editor_empty");
        WhenDialogOpens(editor, [](HWND dialog) {
            test_support::PauseForScreenshot("structured_name_new");
            Click(dialog, IDCANCEL);
        });
        Click(page, IDC_NAME_STRUCTURED);
        Click(editor, IDCANCEL);
    });

    // Six parts of five types, so the full editor and dialog have every kind of row to show.
    AssertionLink full = StoredName({{NamePartPrefix, "Reverend"},
                                     {NamePartGiven, "Anna"},
                                     {NamePartGiven, "Maria"},
                                     {NamePartNickname, "Nan"},
                                     {NamePartSurname, "Berg-Holmstad"},
                                     {NamePartSuffix, "Sr"}});
    {
        std::unique_ptr<NameAssertion> name = Stored(full);
        // Privacy 4 and a long text date fill the remaining fields of the full page.
        name->row.privacy = 4;
        DateRange date{};
        date.SetText("in the spring before the great flood");
        name->SetDate(date);
        ASSERT_TRUE(RunWriteTransaction(*database_, [&] { return name->Save(); }));
    }
    EditName(full, [&](HWND editor, HWND page) {
        test_support::PauseForScreenshot("name_editor_full");
        WhenDialogOpens(editor, [](HWND dialog) {
            // The fifth row is selected so the dialog is shown with a selected part.
            SelectListViewRow(GetDlgItem(dialog, IDC_ADVNAME_PARTS), 4);
            test_support::PauseForScreenshot("structured_name_full");
            Click(dialog, IDCANCEL);
        });
        Click(page, IDC_NAME_STRUCTURED);
        Click(editor, IDCANCEL);
    });
}

} // namespace
