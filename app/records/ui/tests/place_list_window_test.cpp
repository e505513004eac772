// The place list over a real database, driven by messages: the flat page and the hierarchy, Select with and
// without a choice (an inner item of the hierarchy is no choice), the window's rectangle and the page kept
// for the next opening, a database without places, rows of one name listed apart when another parts them, and
// the column's width.
#include "records/ui/place_list_window.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "core/engine_transaction.h"
#include "core/place_record.h"
#include "platform/settings_store.h"
#include "records/place_list.h"
#include "res/lists_resource.h"
#include "settings/settings.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/list_window_driving.h"
#include "tests/support/screenshot_pause.h"
#include "tests/support/shown_pixels.h"

namespace {

using namespace dialog_test;
using test_support::ScopedLanguage;
using test_support::TestDatabase;

// Saves CurrentSettings and restores them in TearDown. The place list's window rectangle is fixed
// before each test, so a test can tell whether the window stored its own.
class PlaceListWindowTest : public DialogTest {
protected:
    void SetUp() override
    {
        saved_ = CurrentSettings;
        // The tests read the third value as the width, 420, and the fourth as the height, 380.
        CurrentSettings.place.ListWindowProperties = {60, 60, 420, 380};
    }
    void TearDown() override
    {
        DialogTest::TearDown();
        CurrentSettings = saved_;
    }

    // Each place is parsed from comma-separated text and saved inside its own read-write
    // transaction, which ends when the function returns. The event id keeps rows of the same name
    // apart.
    std::int32_t AddPlace(const char* text, std::int32_t eventId)
    {
        EngineTransaction transaction(db_->file, TLV_READWRITE);
        PlaceRecord place(*db_);
        place.Parse(text);
        place.row.eventId = eventId;
        EXPECT_TRUE(place.SaveOrDelete());
        return place.Id();
    }

    // Five rows, but "Oslo, Norway" comes twice, so the flat list shows four entries. oslo_ keeps
    // the id of the first of those two rows.
    void AddPlaces()
    {
        oslo_ = AddPlace("Oslo, Norway", 1);
        AddPlace("Oslo, Norway", 2);
        asker_ = AddPlace("Asker, Akershus, Norway", 3);
        baerum_ = AddPlace("Baerum, Akershus, Norway", 4);
        AddPlace("Lund, Sweden", 5);
    }

    platform::SettingsSandbox sandbox_;
    Settings saved_;
    // The master language is used so that the title compares with GetLanguageText.
    ScopedLanguage language_{ScopedLanguage::Master()};
    TestDatabase db_;
    std::int32_t oslo_ = 0;
    std::int32_t asker_ = 0;
    std::int32_t baerum_ = 0;
};

TEST_F(PlaceListWindowTest, TheFlatPageListsEachPlaceOnceAndAnswersTheRowReadFirst)
{
    AddPlaces();
    std::vector<std::string> listed;
    std::string title;
    // A null owner: the list is shown with no parent window, as ShowPlaceList(nullptr, ...) below
    // asks.
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        title = WindowText(dialog);
        HWND page = ShownPage(dialog);
        listed = ListTexts(page);
        SelectRow(page, "Oslo, Norway");
        test_support::PauseForScreenshot("place_list_flat");
        Click(dialog, IDOK);
    });
    // The "Oslo, Norway" entry covers two rows, and choosing it answers the id of the first row
    // saved.
    EXPECT_EQ(ShowPlaceList(nullptr, *db_), oslo_);
    EXPECT_EQ(title, GetLanguageText("PLACE_LIST_TITLE"));
    EXPECT_EQ(listed, (std::vector<std::string>{"Asker, Akershus, Norway", "Baerum, Akershus, Norway",
                                                 "Lund, Sweden", "Oslo, Norway"}));
    // In the sorted flat list, entry 3 is "Oslo, Norway" and counts its two rows.
    EXPECT_EQ(CachedPlaceList(*db_, PlaceListKind::Flat)[3].rows, 2u);
    // The rectangle of the window that chose is kept for the next opening.
    EXPECT_EQ(CurrentSettings.place.ListWindowProperties.width, 420);
    WindowPlacement stored = {};
    std::size_t length = 0;
    auto key = platform::SettingsKey::OpenForReading(platform::SettingsHive::CurrentUser,
                                                    "Software\\Halmyr\\Vestrada\\1.4.3\\Place");
    // The stored value is read back from the settings store. A length equal to sizeof stored shows
    // that the whole placement was written.
    EXPECT_TRUE(key.Query("ListWindowProperties", &stored, sizeof stored, &length));
    EXPECT_EQ(length, sizeof stored);
    EXPECT_EQ(stored.height, 380);
}

TEST_F(PlaceListWindowTest, SelectWithNothingChosenKeepsTheDialogAndStoresNothing)
{
    AddPlaces();
    bool stillOpen = false;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        // The window is moved and resized to 500 wide before OK, so a stored rectangle would show
        // up as a width other than 420.
        MoveWindow(dialog, 10, 10, 500, 400, TRUE);
        Click(dialog, IDOK);
        // OK with no row chosen leaves the dialog visible. Cancel then closes it, and the list
        // answers 0.
        stillOpen = IsWindowVisible(dialog) != FALSE;
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(ShowPlaceList(nullptr, *db_), 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(CurrentSettings.place.ListWindowProperties.width, 420) << "nothing was chosen: nothing is stored";
}

TEST_F(PlaceListWindowTest, TheHierarchyShowsUnitsUnderTheLargerOnesAndOnlyPlacesAreChosen)
{
    AddPlaces();
    std::vector<std::string> tree;
    bool openAfterInner = false;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        // Tab 1 is the hierarchy. Its tree sits in the same IDC_LIST_VIEW slot as the flat list.
        ChooseTab(dialog, 1);
        HWND control = GetDlgItem(ShownPage(dialog), IDC_LIST_VIEW);
        // TreeTexts indents two spaces per level, as the expected tree shows.
        tree = TreeTexts(control, nullptr);
        // "Akershus" is an inner item, so OK with it selected leaves the dialog open.
        SendMessageA(control, TVM_SELECTITEM, TVGN_CARET,
                     reinterpret_cast<LPARAM>(FindTreeItem(control, nullptr, "Akershus")));
        Click(dialog, IDOK);
        openAfterInner = IsWindowVisible(dialog) != FALSE;
        HTREEITEM baerum = FindTreeItem(control, nullptr, "Baerum");
        // Norway and then Akershus are expanded so that Baerum, found above, is shown and
        // selected.
        SendMessageA(control, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(FindTreeItem(control, nullptr, "Norway")));
        SendMessageA(control, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(FindTreeItem(control, nullptr, "Akershus")));
        SendMessageA(control, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(baerum));
        test_support::PauseForScreenshot("place_list_hierarchy");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(ShowPlaceList(nullptr, *db_), baerum_);
    EXPECT_TRUE(openAfterInner) << "an inner item is no place";
    EXPECT_EQ(tree, (std::vector<std::string>{"Norway", "  Akershus", "    Asker", "    Baerum", "  Oslo", "Sweden",
                                               "  Lund"}));

    // The next opening starts on the hierarchy.
    EXPECT_EQ(db_->Places().activePage, 1);
    std::vector<std::string> again;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        again = TreeTexts(GetDlgItem(ShownPage(dialog), IDC_LIST_VIEW), nullptr);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(ShowPlaceList(nullptr, *db_), 0);
    EXPECT_EQ(again.size(), 7u);
}

TEST_F(PlaceListWindowTest, ADatabaseWithoutPlacesGivesEmptyPages)
{
    // Both counts start at 1, so a callback that never ran fails the checks for zero.
    std::size_t flat = 1;
    std::size_t tree = 1;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        flat = ListTexts(ShownPage(dialog)).size();
        test_support::PauseForScreenshot("place_list_empty");
        ChooseTab(dialog, 1);
        tree = TreeTexts(GetDlgItem(ShownPage(dialog), IDC_LIST_VIEW), nullptr).size();
        // With no places, OK has nothing to choose and leaves the dialog open, so Cancel closes
        // it.
        Click(dialog, IDOK);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(ShowPlaceList(nullptr, *db_), 0);
    EXPECT_EQ(flat, 0u);
    EXPECT_EQ(tree, 0u);
}

// The flat list's one column is 200 pixels wide, however long the names and however wide the window: a
// longer name is cut at the column's edge.
TEST_F(PlaceListWindowTest, TheColumnIs200PixelsWideWhateverTheNamesAndTheWindow)
{
    AddPlaces();
    const char* longest = "Sankt Peterburg, Leningradskaya Oblast, Severo-Zapadny Federalny Okrug, Russia";
    AddPlace(longest, 6);
    struct Sizes {
        int column = 0;
        int list = 0;
        int window = 0;
    };
    Sizes opened;
    Sizes widened;
    std::size_t unpainted = 0;
    auto measure = [](HWND dialog) {
        HWND list = GetDlgItem(ShownPage(dialog), IDC_LIST_VIEW);
        Sizes sizes;
        sizes.column = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
        RECT client = {};
        GetClientRect(list, &client);
        sizes.list = client.right;
        RECT window = {};
        GetWindowRect(dialog, &window);
        sizes.window = window.right - window.left;
        return sizes;
    };
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        opened = measure(dialog);
        test_support::PauseForScreenshot("place_list_long_name");
        RECT window = {};
        GetWindowRect(dialog, &window);
        // Only the width changes, to 900. The top, the left and the height are kept.
        MoveWindow(dialog, window.left, window.top, 900, window.bottom - window.top, TRUE);
        widened = measure(dialog);
        test_support::PauseForScreenshot("place_list_widened");
        // Counts the pixels that differ from a fresh paint of the dialog, so any part left undrawn
        // after the widening is caught.
        unpainted = test_support::PixelsUnlikeAFreshPaint(dialog);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(ShowPlaceList(nullptr, *db_), 0);
    EXPECT_EQ(opened.column, 200);
    EXPECT_EQ(widened.window, 900) << "the window can be widened";
    EXPECT_EQ(widened.column, 200);
    // The list grows with the window, while its single column stays 200 pixels wide.
    EXPECT_GT(widened.list, opened.list);
    EXPECT_EQ(unpainted, 0u) << "the widened window is drawn whole: its list, its names and its buttons";
}

// Only neighbours in the list's order are one place: the sort order ignores case, so "OSLO" written between
// two rows of "Oslo" stands between two entries of "Oslo", each chosen by its own row.
TEST_F(PlaceListWindowTest, RowsOfOneNameThatAnotherPartsAreListedApart)
{
    // Rows are added as Oslo, OSLO, Oslo, Oslo with event ids 1 to 4. In list order, the last two
    // rows are neighbours and form one entry.
    const std::int32_t first = AddPlace("Oslo", 1);
    AddPlace("OSLO", 2);
    const std::int32_t third = AddPlace("Oslo", 3);
    AddPlace("Oslo", 4);
    std::vector<std::string> listed;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        HWND page = ShownPage(dialog);
        listed = ListTexts(page);
        HWND list = GetDlgItem(page, IDC_LIST_VIEW);
        // Row 2 is the entry for the third and fourth rows, and choosing it answers the id of the
        // third. first is printed only when the check fails.
        ListView_SetItemState(list, 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(ShowPlaceList(nullptr, *db_), third) << first;
    EXPECT_EQ(listed, (std::vector<std::string>{"Oslo", "OSLO", "Oslo"}));
    // Entry 2 counts the two neighbouring rows.
    EXPECT_EQ(CachedPlaceList(*db_, PlaceListKind::Flat)[2].rows, 2u);
}

} // namespace
