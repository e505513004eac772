// The place editor driven by messages: parts added, typed, moved and deleted on the working copy, which
// reaches the place only with OK.
#include "records/ui/place_editor.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/place_record.h"
#include "res/assertions_resource.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/screenshot_pause.h"

namespace {

using namespace dialog_test;
using test_support::ScopedLanguage;

// Names for the part types. The type column and the type combo show these entries.
constexpr const char* PlaceEditorTexts =
    "PLACE_TYPE_UNKNOWN=Place\nPLACE_TYPE_COUNTRY=Country\nPLACE_TYPE_COUNTY=County\n"
    "PLACE_TYPE_TOWN=Town\nPLACE_TYPE_FARM=Farm\n";

// The editor gets place_ as its init parameter and works on a working copy of its parts. The place
// changes only when OK is clicked, so Stored() shows what has reached it.
class PlaceEditorTest : public DialogTest {
protected:
    HWND OpenEditor()
    {
        // The place's address is passed as the dialog's init parameter, so place_ must outlive the
        // dialog.
        HWND dialog = Open(MAKEINTRESOURCEA(IDD_PLACE_EDIT), PlaceEditDlgProc, reinterpret_cast<LPARAM>(&place_));
        return dialog;
    }
    // Three parts from smallest to largest. The formatted line joins them with ", " in list order.
    void Oslo()
    {
        place_.AppendPart(PlacePartTown, "Oslo");
        place_.AppendPart(PlacePartCounty, "Akershus");
        place_.AppendPart(PlacePartCountry, "Norway");
    }
    static HWND Parts(HWND dialog) { return GetDlgItem(dialog, IDC_PLACEEDIT_PARTS); }
    // Reads each list row as "text/type" from columns 0 and 1. The 128- and 64-byte buffers cut
    // longer texts, because ListView_GetItemText copies only what fits.
    static std::vector<std::string> Rows(HWND dialog)
    {
        std::vector<std::string> rows;
        const int count = static_cast<int>(SendMessageA(Parts(dialog), LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
            char part[128] = {};
            char type[64] = {};
            ListView_GetItemText(Parts(dialog), row, 0, part, sizeof part);
            ListView_GetItemText(Parts(dialog), row, 1, type, sizeof type);
            rows.push_back(std::string(part) + "/" + type);
        }
        return rows;
    }
    // A start of -1 searches from the first row. The result is -1 when no row is selected.
    static int Selected(HWND dialog)
    {
        return static_cast<int>(SendMessageA(Parts(dialog), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    static void Select(HWND dialog, int row)
    {
        // Sets both the selected and the focused state, as the editor's buttons act on the
        // selected row.
        ListView_SetItemState(Parts(dialog), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    static std::string SelectedType(HWND dialog)
    {
        return ComboText(dialog, IDC_PLACEEDIT_TYPE, ComboSelection(dialog, IDC_PLACEEDIT_TYPE));
    }
    // Formats place_ itself, not the dialog, so this shows only what OK has handed over.
    std::string Stored()
    {
        char out[256];
        return place_.Format(out, sizeof out);
    }

    ScopedLanguage language_{PlaceEditorTexts};
    Database database_;
    // The place is bound to database_, which is declared first and so is built before it.
    PlaceRecord place_{database_};
};

TEST_F(PlaceEditorTest, OpensWithTheFirstPartShown)
{
    Oslo();
    HWND dialog = OpenEditor();
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Oslo/Town", "Akershus/County", "Norway/Country"}));
    EXPECT_EQ(ItemText(dialog, IDC_PLACEEDIT_FORMATTED), "Oslo, Akershus, Norway");
    // Opening selects row 0 and shows its text and type in the part controls.
    EXPECT_EQ(Selected(dialog), 0);
    EXPECT_EQ(SelectedType(dialog), "Town");
    EXPECT_EQ(ItemText(dialog, IDC_PLACEEDIT_TEXT), "Oslo");
    EXPECT_TRUE(IsItemEnabled(dialog, IDC_PLACEEDIT_TEXT));
    EXPECT_TRUE(IsItemEnabled(dialog, IDC_PLACEEDIT_DELETE));
    // On the first row, Up is disabled and Down is enabled.
    EXPECT_FALSE(IsItemEnabled(dialog, IDC_PLACEEDIT_UP));
    EXPECT_TRUE(IsItemEnabled(dialog, IDC_PLACEEDIT_DOWN));
    // The type combo holds one entry for each part type.
    EXPECT_EQ(ComboCount(dialog, IDC_PLACEEDIT_TYPE), PlacePartTypeCount);

    // On the last row the buttons swap: Up is enabled and Down is disabled.
    Select(dialog, 2);
    EXPECT_TRUE(IsItemEnabled(dialog, IDC_PLACEEDIT_UP));
    EXPECT_FALSE(IsItemEnabled(dialog, IDC_PLACEEDIT_DOWN));
}

// A control's rectangle in its dialog's client coordinates.
RECT ItemRect(HWND dialog, int item)
{
    RECT rect = {};
    GetWindowRect(GetDlgItem(dialog, item), &rect);
    // Passing two points converts both corners of the screen rectangle into the dialog's client
    // coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// EnumChildWindows callback that appends the id of each child whose class is Static, compared
// without case. It returns TRUE so that every child is visited. A group box has the Button class,
// so the part frame is not collected.
BOOL CALLBACK CollectStatic(HWND child, LPARAM found)
{
    char name[32] = {};
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, "Static") == 0)
        reinterpret_cast<std::vector<int>*>(found)->push_back(GetDlgCtrlID(child));
    return TRUE;
}

// The dialog's only texts are the formatted place's label and the part's frame: the part's text and its type
// stand side by side inside the frame, in the order of the list's columns, above the buttons.
TEST_F(PlaceEditorTest, ThePartFrameHoldsTheTextAndTheTypeSideBySide)
{
    // The master language is used so that the frame's caption compares against the real text from
    // GetLanguageText.
    ScopedLanguage master{ScopedLanguage::Master()};
    Oslo();
    HWND dialog = OpenEditor();
    std::vector<int> statics;
    EnumChildWindows(dialog, CollectStatic, reinterpret_cast<LPARAM>(&statics));
    EXPECT_EQ(statics, std::vector<int>{IDC_PLACEEDIT_FORMATTED_LABEL});
    EXPECT_EQ(ItemText(dialog, IDC_PLACEEDIT_PART_FRAME), GetLanguageText("PLACE_EDIT_PART"));

    const RECT frame = ItemRect(dialog, IDC_PLACEEDIT_PART_FRAME);
    const RECT text = ItemRect(dialog, IDC_PLACEEDIT_TEXT);
    const RECT type = ItemRect(dialog, IDC_PLACEEDIT_TYPE);
    const RECT list = ItemRect(dialog, IDC_PLACEEDIT_PARTS);
    for (const RECT& inside : {text, type}) {
        EXPECT_GT(inside.left, frame.left);
        EXPECT_LT(inside.right, frame.right);
        // The 8 pixels keep the controls below the group box's caption line.
        EXPECT_GT(inside.top, frame.top + 8) << "below the frame's caption";
        EXPECT_LT(inside.bottom, frame.bottom);
    }
    EXPECT_LT(text.right, type.left);
    EXPECT_EQ(text.top, type.top);
    EXPECT_GT(frame.top, list.bottom);
    for (int button : {IDOK, IDCANCEL, IDHELP})
        EXPECT_GT(ItemRect(dialog, button).top, frame.bottom) << button;
    RECT client = {};
    GetClientRect(dialog, &client);
    // The OK button ends at least 4 pixels above the bottom of the client area.
    EXPECT_LE(ItemRect(dialog, IDOK).bottom, client.bottom - 4);
    // The text comes before the type in the tab order, as in the list.
    EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, IDC_PLACEEDIT_TEXT), FALSE),
              GetDlgItem(dialog, IDC_PLACEEDIT_TYPE));
    ShowWindow(dialog, SW_SHOW);
    test_support::PauseForScreenshot("place_editor");
}

TEST_F(PlaceEditorTest, MovesAndDeletesPartsAndOkHandsThemToThePlace)
{
    Oslo();
    HWND dialog = OpenEditor();
    // Down moves the selected first row below the second, and the selection moves with it to row
    // 1.
    Click(dialog, IDC_PLACEEDIT_DOWN);
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Akershus/County", "Oslo/Town", "Norway/Country"}));
    EXPECT_EQ(Selected(dialog), 1);
    Click(dialog, IDC_PLACEEDIT_UP);
    EXPECT_EQ(Selected(dialog), 0);
    // Up undoes the move, so the formatted line is back to the original order.
    EXPECT_EQ(ItemText(dialog, IDC_PLACEEDIT_FORMATTED), "Oslo, Akershus, Norway");

    Select(dialog, 1);
    Click(dialog, IDC_PLACEEDIT_DELETE);
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Oslo/Town", "Norway/Country"}));
    // After row 1 is deleted, the row that takes its index is selected.
    EXPECT_EQ(Selected(dialog), 1);
    // Deleting the last row selects the new last row.
    Click(dialog, IDC_PLACEEDIT_DELETE);
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Oslo/Town"}));
    EXPECT_EQ(Selected(dialog), 0);
    // The working copy is down to one part, yet the place still formats all three.
    EXPECT_EQ(Stored(), "Oslo, Akershus, Norway"); // nothing reaches the place before OK

    Click(dialog, IDOK);
    EXPECT_EQ(Stored(), "Oslo");
    EXPECT_EQ(place_.GetPartType(0), PlacePartTown);
}

TEST_F(PlaceEditorTest, NewOnAnEmptyPlaceGivesAnUnknownPartThatFollowsTyping)
{
    HWND dialog = OpenEditor();
    EXPECT_TRUE(Rows(dialog).empty());
    EXPECT_FALSE(IsItemEnabled(dialog, IDC_PLACEEDIT_TEXT));
    EXPECT_FALSE(IsItemEnabled(dialog, IDC_PLACEEDIT_TYPE));
    EXPECT_FALSE(IsItemEnabled(dialog, IDC_PLACEEDIT_DELETE));

    // New on an empty place adds one part with empty text and the unknown type, which is named
    // "Place".
    Click(dialog, IDC_PLACEEDIT_NEW);
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"/Place"}));
    EXPECT_EQ(Selected(dialog), 0);
    ASSERT_TRUE(IsItemEnabled(dialog, IDC_PLACEEDIT_TEXT));
    SetDlgItemTextA(dialog, IDC_PLACEEDIT_TEXT, "B");
    // The formatted line follows the text as each change arrives, not only when the field is left.
    EXPECT_EQ(ItemText(dialog, IDC_PLACEEDIT_FORMATTED), "B");
    SetDlgItemTextA(dialog, IDC_PLACEEDIT_TEXT, "Berg");
    // The combo index is one less than the part type, as the stored type after OK confirms: index
    // PlacePartFarm - 1 gives PlacePartFarm.
    ChooseComboEntry(dialog, IDC_PLACEEDIT_TYPE, PlacePartFarm - 1);
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Berg/Farm"}));
    EXPECT_EQ(ItemText(dialog, IDC_PLACEEDIT_FORMATTED), "Berg");

    Click(dialog, IDOK);
    ASSERT_EQ(place_.CountParts(), 1);
    EXPECT_EQ(place_.GetPartType(0), PlacePartFarm);
    EXPECT_STREQ(place_.GetPartText(0), "Berg");
}

// The part takes a type the user chose: going through the dropped type list with the arrow keys changes
// nothing, Escape leaves the type as it was, Enter takes the one reached; in the closed list each arrow key
// chooses.
TEST_F(PlaceEditorTest, ThePartTakesTheTypeChosenNotEachOneGoneThrough)
{
    ScopedLanguage master{ScopedLanguage::Master()};
    Oslo();
    HWND dialog = OpenEditor();
    ShowWindow(dialog, SW_SHOW);
    HWND types = GetDlgItem(dialog, IDC_PLACEEDIT_TYPE);
    // The keys below go straight to the combo with SendMessageA, and focus is set on it first.
    SetFocus(types);
    const auto key = [types](WPARAM key) {
        SendMessageA(types, WM_KEYDOWN, key, 0);
        SendMessageA(types, WM_KEYUP, key, 0);
    };
    // Remembers the combo entry for the part's type at opening. The later checks count from it.
    const int town = ComboSelection(dialog, IDC_PLACEEDIT_TYPE);
    const std::string oslo = "Oslo/" + ComboText(dialog, IDC_PLACEEDIT_TYPE, town);
    ASSERT_EQ(Rows(dialog)[0], oslo);

    SendMessageA(types, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(SendMessageA(types, CB_GETDROPPEDSTATE, 0, 0));
    key(VK_DOWN);
    key(VK_DOWN);
    // Two Down presses move the dropped list's highlight two entries on from Town, while the part
    // keeps Town.
    EXPECT_EQ(ComboSelection(dialog, IDC_PLACEEDIT_TYPE), town + 2) << "the dropped list went on";
    EXPECT_EQ(Rows(dialog)[0], oslo) << "going through the list chooses nothing";
    test_support::PauseForScreenshot("place_editor_types_dropped");
    // Escape closes the list and puts the combo back on the part's type.
    key(VK_ESCAPE);
    EXPECT_FALSE(SendMessageA(types, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(Rows(dialog)[0], oslo);
    EXPECT_EQ(ComboSelection(dialog, IDC_PLACEEDIT_TYPE), town) << "Escape shows the part's type again";

    SendMessageA(types, CB_SHOWDROPDOWN, TRUE, 0);
    key(VK_DOWN);
    key(VK_DOWN);
    EXPECT_EQ(Rows(dialog)[0], oslo);
    // Enter closes the list and gives the part the entry reached, two below Town.
    key(VK_RETURN);
    EXPECT_FALSE(SendMessageA(types, CB_GETDROPPEDSTATE, 0, 0));
    const std::string chosen = ComboText(dialog, IDC_PLACEEDIT_TYPE, town + 2);
    EXPECT_EQ(Rows(dialog)[0], "Oslo/" + chosen) << "Enter chooses";

    // With the list closed, one Up chooses at once, which puts the part one entry after Town.
    key(VK_UP);
    EXPECT_EQ(Rows(dialog)[0], "Oslo/" + ComboText(dialog, IDC_PLACEEDIT_TYPE, town + 1)) << "the closed list chooses";
    Click(dialog, IDOK);
    // One entry after Town is stored as PlacePartTown + 1, because combo index and type differ by
    // a fixed offset.
    EXPECT_EQ(place_.GetPartType(0), PlacePartTown + 1);
}

TEST_F(PlaceEditorTest, TypedControlCharactersAreStoredAsBlanks)
{
    place_.AppendPart(PlacePartTown, "Oslo");
    HWND dialog = OpenEditor();
    // The tab inside the typed text comes back after OK as a single blank.
    SetDlgItemTextA(dialog, IDC_PLACEEDIT_TEXT, "Old\tOslo");
    Click(dialog, IDOK);
    ASSERT_EQ(place_.CountParts(), 1);
    EXPECT_STREQ(place_.GetPartText(0), "Old Oslo");
    EXPECT_EQ(place_.GetPartType(0), PlacePartTown);
}

TEST_F(PlaceEditorTest, CancelLeavesThePlaceAsItWas)
{
    Oslo();
    // A copy of the whole row, compared byte for byte after Cancel, so any change the dialog made
    // to the place would show.
    const PlaceRow before = place_.row;
    HWND dialog = OpenEditor();
    Click(dialog, IDC_PLACEEDIT_DOWN);
    Click(dialog, IDC_PLACEEDIT_DELETE);
    SetDlgItemTextA(dialog, IDC_PLACEEDIT_TEXT, "Bergen");
    Click(dialog, IDC_PLACEEDIT_NEW);
    Click(dialog, IDCANCEL);
    EXPECT_EQ(std::memcmp(&before, &place_.row, sizeof before), 0);
}

TEST_F(PlaceEditorTest, AFullNameTakesNoFurtherPart)
{
    // A single 126-character part, after which New adds no row.
    place_.AppendPart(PlacePartFarm, std::string(126, 'x').c_str());
    HWND dialog = OpenEditor();
    Click(dialog, IDC_PLACEEDIT_NEW);
    EXPECT_EQ(Rows(dialog).size(), 1u);
    // An over-long text leaves the part as it was while the field keeps what was typed.
    SetDlgItemTextA(dialog, IDC_PLACEEDIT_TEXT, std::string(127, 'y').c_str());
    EXPECT_EQ(ItemText(dialog, IDC_PLACEEDIT_FORMATTED), std::string(126, 'x'));
    EXPECT_EQ(ItemText(dialog, IDC_PLACEEDIT_TEXT), std::string(127, 'y'));
}

} // namespace
