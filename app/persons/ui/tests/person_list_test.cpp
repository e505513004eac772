// The person list over a real database, driven by messages: the All page in display-text order with the
// person ids, shown whole however long, OK answering the chosen name's person, and the name search with its
// Soundex option.
#include "persons/ui/person_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/engine_transaction.h"
#include "core/name_record.h"
#include "core/write_transaction.h"
#include "language/language_table.h"
#include "persons/name_list_state.h"
#include "persons/person_record.h"
#include "records/ui/list_window.h"
#include "tests/support/list_dialog_test.h"
#include "tests/support/list_window_driving.h"
#include "tests/support/screenshot_pause.h"

namespace {

using namespace dialog_test;

// The fixture uses the program's texts and the list state makers, so the list keeps its state with
// the database.
class PersonListTest : public ListDialogTest {
protected:
    PersonListTest() : ListDialogTest(test_support::ScopedLanguage::Master(), AddListStateMakers) {}

    void SetUp() override
    {
        ListDialogTest::SetUp();
        // The list's settings and window place are fixed, so every test opens the same list.
        CurrentSettings.name.ListSize = 200;
        CurrentSettings.name.IncludeNew = 0;
        CurrentSettings.name.IncludeSelected = 1;
        CurrentSettings.name.ListWindowProperties = {40, 40, 480, 360};
        OpenDatabase();
        berg_ = AddPerson("Anna/Berg/");
        aas_ = AddPerson("Per/Aas/");
        smyth_ = AddPerson("Kari/Smyth/");
    }

    // Edit text takes the form "Given/Surname/". The list shows it as "Surname, Given".
    std::int32_t AddPerson(const char* editText)
    {
        PersonRecord person(**database_);
        person.LoadLinked();
        person.Name()->ParseEditText(editText);
        EXPECT_TRUE(RunWriteTransaction(**database_, [&] { return person.Save(); }));
        return person.Id();
    }
    // The names' state belongs to the database and outlives each opening of the dialog.
    NameListState& names() { return *NameListOf(**database_); }

    std::int32_t berg_ = 0;
    std::int32_t aas_ = 0;
    std::int32_t smyth_ = 0;
};

TEST_F(PersonListTest, TheAllPageListsNamesInOrderAndOkAnswersThePerson)
{
    std::vector<std::string> listed;
    std::string heading;
    EXPECT_FALSE(names().AllNamesRead());
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        HWND page = ShownPage(dialog);
        // Read inside the callback, while the dialog is still open.
        listed = ListTexts(page);
        char text[32] = {};
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        // cchTextMax counts characters, and the buffer holds 32.
        column.cchTextMax = sizeof text;
        SendDlgItemMessageA(page, IDC_LIST_VIEW, LVM_GETCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
        heading = text;
        SelectRow(page, "Berg, Anna");
        Click(dialog, IDOK);
    });
    // SelectPerson answers the person id of the row chosen at OK.
    EXPECT_EQ(SelectPerson(nullptr, **database_), berg_);
    EXPECT_TRUE(names().AllNamesRead()); // kept for the next opening
    // Display-text order: "Aas" before "Berg" before "Smyth", not the order in which the persons
    // were added.
    EXPECT_EQ(listed, (std::vector<std::string>{"Aas, Per", "Berg, Anna", "Smyth, Kari"}));
    EXPECT_EQ(heading, "Name");
    ASSERT_EQ(names().Selection().size(), 1u);
    EXPECT_EQ(names().Selection()[0].personId, berg_);
}

TEST_F(PersonListTest, OkWithNoRowSelectedAnswersZero)
{
    WhenDialogOpens(nullptr, [&](HWND dialog) { Click(dialog, IDOK); });
    // OK with no row selected answers 0 and leaves the kept selection empty.
    EXPECT_EQ(SelectPersonTitled(nullptr, **database_, "NAME_LIST_TITLE"), 0);
    EXPECT_TRUE(names().Selection().empty());
}

TEST_F(PersonListTest, TheSearchFindsSurnamesBySoundexWhenAsked)
{
    std::vector<std::string> found;
    bool soundexShownUnchecked = false;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        // Page 1 is the search page, which the state keeps as activePage afterwards.
        ChooseTab(dialog, 1);
        HWND page = ShownPage(dialog);
        // The search dialog opens from the list's search button, so it is watched under the list
        // dialog.
        WhenDialogOpens(dialog, [&](HWND search) {
            soundexShownUnchecked = IsWindowVisible(GetDlgItem(search, IDC_SEARCH_SOUNDEX)) &&
                                    IsDlgButtonChecked(search, IDC_SEARCH_SOUNDEX) == BST_UNCHECKED;
            ChooseComboEntry(search, IDC_SEARCH_FIELD1, NameListState::FieldSurname);
            // "Smith" and "Smyth" share a Soundex code, so the search finds Smyth only with the
            // option checked.
            SetDlgItemTextA(search, IDC_SEARCH_TEXT1, "Smith");
            CheckDlgButton(search, IDC_SEARCH_SOUNDEX, BST_CHECKED);
            Click(search, IDOK);
        });
        Click(page, IDC_LIST_SEARCH);
        // The search page lists the found persons by id.
        found = ListTexts(page);
        SelectRow(page, std::to_string(smyth_));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(SelectPerson(nullptr, **database_), smyth_);
    EXPECT_TRUE(soundexShownUnchecked);
    EXPECT_EQ(found, (std::vector<std::string>{std::to_string(smyth_)}));
    EXPECT_EQ(names().activePage, 1u);
    EXPECT_EQ(names().soundex, 1u);
}

} // namespace

namespace {

TEST_F(PersonListTest, TypingFindsTheNameByTheWholeTypedText)
{
    // Four Kennedys, so that the typed text chooses among several rows sharing a surname.
    AddPerson("Caroline Bouvier/Kennedy/");
    AddPerson("John Fitzgerald/Kennedy/");
    const std::int32_t joseph = AddPerson("Joseph Patrick/Kennedy/");
    AddPerson("Rose/Kennedy/");
    std::vector<std::string> chosen;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        HWND list = GetDlgItem(ShownPage(dialog), IDC_LIST_VIEW);
        SetFocus(list);
        // Typed as a user types, one key after the other.
        for (char c : std::string("Kennedy, Jos")) {
            // One WM_CHAR for each key, with a repeat count of 1.
            SendMessageA(list, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
            // Searching from -1 with LVNI_SELECTED gives the first selected row, or -1 when none
            // is, recorded as "".
            const int row = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
            chosen.push_back(row < 0 ? "" : ListViewRows(list, 1)[static_cast<std::size_t>(row)]);
        }
        test_support::PauseForScreenshot("select_person_typeahead");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(SelectPerson(nullptr, **database_), joseph);
    // One chosen row per typed character: "K" already selects the first Kennedy in order,
    // "Kennedy, Jo" selects John, and the final "s" selects Joseph.
    ASSERT_EQ(chosen.size(), 12u);
    EXPECT_EQ(chosen[0], "Kennedy, Caroline Bouvier");  // K
    EXPECT_EQ(chosen[10], "Kennedy, John Fitzgerald");  // Kennedy, Jo
    EXPECT_EQ(chosen[11], "Kennedy, Joseph Patrick");   // Kennedy, Jos
}

} // namespace

namespace {

// The person list's names as a database of ten million persons and more would give them, which no test makes:
// persons whose ids have seven and eight digits, enough of them for the list to scroll.
class LongIdNames : public NameListState {
public:
    using NameListState::NameListState;
    // 30 rows with ids from 9999990 to 10000019: ten of seven digits and twenty of eight. Column 0
    // is the name and column 1 the id.
    std::vector<ListRow> AllRows() override
    {
        std::vector<ListRow> rows;
        for (std::int32_t number = 9999990; number < 10000020; ++number) {
            ListRow row;
            row.id = number;
            row.texts[0] = "Zeta" + std::to_string(number) + ", Anna";
            row.texts[1] = std::to_string(number);
            rows.push_back(std::move(row));
        }
        return rows;
    }
};

// Ids of seven and eight digits in the list as it first opens (the stored widths of a new installation): the id
// column is as wide as the longest id needs and ends inside the list, beside its scroll bar, the name column
// giving way as far as needed.
TEST_F(PersonListTest, TheIdColumnShowsTheLongestIdWholeInsideTheList)
{
    // Stored widths of 340 and 50 leave the id column too narrow for an eight-digit id to begin
    // with.
    CurrentSettings.name.ListWindowProperties = {50, 50, 460, 350};
    CurrentSettings.name.ListAllWidth[0] = 340;
    CurrentSettings.name.ListAllWidth[1] = 50;
    LongIdNames longIds(**database_);
    struct Shown {
        int client = 0, nameColumn = 0, idColumn = 0, idText = 0;
        RECT longestId = {};
        bool scrolls = false;
    } shown;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        HWND list = GetDlgItem(ShownPage(dialog), IDC_LIST_VIEW);
        RECT client = {};
        GetClientRect(list, &client);
        shown.client = client.right;
        shown.nameColumn = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
        shown.idColumn = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0));
        // The width of the longest id in the list's own font.
        shown.idText =
            static_cast<int>(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>("10000019")));
        shown.scrolls = (GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL) != 0;
        // Each row's two columns joined, ending in "|" and the id.
        const std::vector<std::string> ids = ListViewRows(list, 2);
        const auto row =
            std::find_if(ids.begin(), ids.end(), [](const std::string& r) { return r.ends_with("|10000019"); });
        if (row != ids.end()) {
            // LVM_GETSUBITEMRECT takes the column in top and the kind of rectangle in left: column
            // 1 and its bounds.
            shown.longestId.top = 1;
            shown.longestId.left = LVIR_BOUNDS;
            SendMessageA(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row - ids.begin()),
                         reinterpret_cast<LPARAM>(&shown.longestId));
        }
        test_support::PauseForScreenshot("select_person_long_ids");
        Click(dialog, IDCANCEL);
    });
    RunListDialog(nullptr, longIds, PersonListKind, GetLanguageText(PersonListKind.defaultTitle));
    EXPECT_TRUE(shown.scrolls);
    // The id column is at least 12 pixels wider than the longest id.
    EXPECT_GE(shown.idColumn, shown.idText + 12) << "the longest id with the room beside it";
    EXPECT_EQ(shown.longestId.right - shown.longestId.left, shown.idColumn);
    EXPECT_LE(shown.longestId.right, shown.client) << "the id ends inside the list, not under its scroll bar";
    // Both columns together fill the client width exactly, the name column shrinking by whatever
    // the id column needs.
    EXPECT_EQ(shown.nameColumn + shown.idColumn, shown.client) << "the name column gives way as far as needed";
}

} // namespace
