// The event-type list and its editor over a real database, driven as a user would drive them.
#include "persons/ui/event_type_dialogs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/event_type.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/list_window_driving.h"
#include "tests/support/screenshot_pause.h"
#include "res/persons_resource.h"

namespace {

using namespace dialog_test;
using test_support::ScopedLanguage;
using test_support::TestDatabase;
using test_support::Transaction;

constexpr const char* EventTypeDialogsTexts = "STANDARD_PEVENT_PFORMATTING=P one\n"
                                              "STANDARD_PEVENT_WFORMATTING=W one\n"
                                              "STANDARD_FEVENT_PFORMATTING=P two\n"
                                              "STANDARD_FEVENT_WFORMATTING=W two\n"
                                              "STANDARD_ATTR_FORMATTING=A text\n"
                                              "EVENTTYPE1=Birth,1,birth,BIRT,was born,saw the birth\n"
                                              "EVENTTYPE2=Marriage,2,marriage,MARR,,\n"
                                              "ATTRIBUTETYPE1=Age,num,age,,was {v},\n"
                                              "EVENTTYPE_EVENT=Event\n"
                                              "EVENTTYPE_ATTRIBUTE=Attribute\n"
                                              "EVENTTYPE_NEW_NAME=New type\n"
                                              "EVENTTYPE_CHANGE_EVENTTYPE=Change event type\n"
                                              "EVENTTYPE_CHANGE_ATTRTYPE=Change attribute type\n"
                                              "EVENTTYPE_EDIT_GEDCOMNONE=(none)\n"
                                              "EVENTTYPE_LIST_HEADING1=Name\n"
                                              "EVENTTYPE_LIST_NAME=Types\n"
                                              "EVENTTYPE_UNREADABLE=type %s cannot be read\n";

class EventTypeDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Open is given no database, so this test's database is made the current one before any
        // dialog opens. The list and editor then read and write it.
        CurrentDatabase = database_.get();
    }

    // Reads a type's stored row back under a read transaction. The id check makes a row that could
    // not be read fail the test, instead of passing with empty fields.
    EventTypeRow Stored(std::int32_t id)
    {
        auto transaction = Transaction(*database_, TLV_READ);
        EventType type(id, *database_);
        EXPECT_EQ(type.Id(), id);
        return type.row;
    }
    // Number of records in the event type table, read under a read transaction. Tests compare it
    // after a dialog closes to see whether OK or Cancel wrote a row: 3 means nothing was added, 4
    // means one new type.
    std::int32_t TypeCount()
    {
        auto transaction = Transaction(*database_, TLV_READ);
        return tlvNumberOfRecords(database_->TableId(TableEventType), database_->file);
    }
    // Item data of the combo box's selected entry rather than its text. For the GEDCOM combo this
    // is the tag number, so it can be compared with FindGedcomTag directly.
    LPARAM SelectedValue(HWND dialog, int item)
    {
        return SendDlgItemMessageA(dialog, item, CB_GETITEMDATA, ComboSelection(dialog, item), 0);
    }
    // Text of one cell: column 0 is the row's own text, higher columns are subitems. The 64-byte
    // buffer cuts longer texts, and an empty cell comes back as "".
    std::string ListText(HWND list, int item, int column)
    {
        char text[64] = {};
        LVITEMA cell{};
        cell.iSubItem = column;
        cell.pszText = text;
        cell.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, item, reinterpret_cast<LPARAM>(&cell));
        return text;
    }

    // `count` event types more, named "Type 0" and so on.
    void AddTypes(int count)
    {
        // One write transaction covers every new row. ASSERT_TRUE leaves this helper, not the
        // whole test, at the first failed Save.
        auto transaction = Transaction(*database_);
        for (int i = 0; i < count; ++i) {
            EventType type(*database_);
            std::snprintf(type.row.name, sizeof type.row.name, "Type %d", i);
            ASSERT_TRUE(type.Save());
        }
    }

    // Declared before database_, so the texts are in place when the database is built and still in
    // place when it is torn down. Members are constructed in declaration order and destroyed in
    // reverse.
    ScopedLanguage language_{EventTypeDialogsTexts};
    TestDatabase database_{true};
};

TEST_F(EventTypeDialogTest, ListShowsEveryTypeAndEditNeedsASelection)
{
    HWND dialog = Open(EventTypeListResource, EventTypeListDlgProc);
    HWND list = GetDlgItem(dialog, IDC_EVENTTYPE_LIST);
    // The fresh database holds three types, listed as Birth, Marriage, Age. The Age row shows
    // Attribute as its kind and an empty tag column, since its language text gives no tag.
    ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(ListText(list, 0, 0), "Birth");
    EXPECT_EQ(ListText(list, 0, 1), "Event");
    EXPECT_EQ(ListText(list, 0, 2), "birth");
    EXPECT_EQ(ListText(list, 0, 3), "BIRT");
    EXPECT_EQ(ListText(list, 2, 0), "Age");
    EXPECT_EQ(ListText(list, 2, 1), "Attribute");
    EXPECT_EQ(ListText(list, 2, 2), "age");
    EXPECT_EQ(ListText(list, 2, 3), "");
    // Nothing is selected when the list opens, so Edit starts disabled.
    EXPECT_FALSE(IsItemEnabled(dialog, IDC_EVENTTYPE_EDIT));

    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    // Selecting row 1 (Marriage) through the list control, with no mouse click, must be enough to
    // enable Edit, so the dialog has to react to the selection change itself.
    SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
    EXPECT_TRUE(IsItemEnabled(dialog, IDC_EVENTTYPE_EDIT));

    // Edit opens the editor on the selected type; Cancel writes nothing.
    std::string title;
    // Clicking Edit blocks while the editor runs modally. The editor is therefore handled in this
    // callback, which is given the editor's window once it opens.
    WhenDialogOpens(dialog, [&title](HWND editor) {
        title = WindowText(editor);
        Click(editor, IDCANCEL);
    });
    Click(dialog, IDC_EVENTTYPE_EDIT);
    EXPECT_EQ(title, "Change event type");
    // Cancel leaves the count at the three seeded types, so nothing was written.
    EXPECT_EQ(TypeCount(), 3);
}

// A type that cannot be read when Edit is clicked (its row went after the list was filled) is told over the list,
// which shows the types that read now; no editor opens on it.
TEST_F(EventTypeDialogTest, ATypeThatCannotBeReadIsToldAndOpensNoEditor)
{
    HWND dialog = Open(EventTypeListResource, EventTypeListDlgProc);
    HWND list = GetDlgItem(dialog, IDC_EVENTTYPE_LIST);
    ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
    SelectListViewRow(list, 1);
    {
        auto transaction = Transaction(*database_);
        // Record 2 (Marriage) is deleted after the list was filled and its row selected, so the
        // selected row now names a type that no longer reads.
        ASSERT_EQ(tlvDeleteRecord(database_->TableId(TableEventType), 2, database_->file), 0);
    }
    bool editorOpened = false;
    WhenDialogOpens(dialog, [&editorOpened](HWND editor) {
        editorOpened = true;
        Click(editor, IDCANCEL);
    });
    Click(dialog, IDC_EVENTTYPE_EDIT);
    // No editor opened, so the callback set above was never used. It is withdrawn here so it
    // cannot act on a later dialog.
    CancelPendingAction();
    EXPECT_FALSE(editorOpened);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    // The text is EVENTTYPE_UNREADABLE with id 2 in place of %s. The caption is
    // EVENTTYPE_LIST_NAME, and the box is owned by the list dialog rather than by any editor.
    EXPECT_EQ(boxes_.boxes[0].text, "type 2 cannot be read");
    EXPECT_EQ(boxes_.boxes[0].caption, "Types");
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(boxes_.boxes[0].owner, dialog);
    // After the failure the list was refilled from the database: two rows, with Age moved up from
    // row 2 to row 1.
    ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(ListText(list, 1, 0), "Age");
}

TEST_F(EventTypeDialogTest, NewTypeFromTheListIsWrittenAndListed)
{
    HWND dialog = Open(EventTypeListResource, EventTypeListDlgProc);
    std::string title, principal, witness;
    WhenDialogOpens(dialog, [&](HWND editor) {
        title = WindowText(editor);
        principal = ItemText(editor, IDC_EVENTTYPE_PTEMPLATE);
        witness = ItemText(editor, IDC_EVENTTYPE_WTEMPLATE);
        SetDlgItemTextA(editor, IDC_EVENTTYPE_NAME, "Graduation party");
        Click(editor, IDOK);
    });
    Click(dialog, IDC_EVENTTYPE_NEW);
    EXPECT_EQ(title, "New type");
    // A new event type's templates start as the language's STANDARD_PEVENT texts, "P one" and "W
    // one".
    EXPECT_EQ(principal, "P one");
    EXPECT_EQ(witness, "W one");

    // The new type takes id 4, after the three seeded ones.
    ASSERT_EQ(TypeCount(), 4);
    EventTypeRow row = Stored(4);
    EXPECT_STREQ(row.name, "Graduation party");
    // Only the name was typed. The rest are the defaults a new event type is saved with: class 0,
    // no tag and one principal.
    EXPECT_EQ(row.kind, EventTypeKindEvent);
    EXPECT_EQ(row.classCode, 0);
    EXPECT_EQ(row.gedcomTag, NoGedcomTag);
    EXPECT_EQ(row.principals, 1);
    EXPECT_STREQ(row.principalTemplate, "P one");
    EXPECT_STREQ(row.witnessTemplate, "W one");
    HWND list = GetDlgItem(dialog, IDC_EVENTTYPE_LIST);
    // The list was refilled after OK, so the new type shows as a fourth row.
    ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 4);
    EXPECT_EQ(ListText(list, 3, 0), "Graduation party");
}

TEST_F(EventTypeDialogTest, EditorShowsTheTypeAndOffersTheLanguagesTemplate)
{
    {
        // The stored principal template is changed away from the language's "was born", which is
        // what enables PUPDATE below. The witness template still equals its language text, so
        // WUPDATE stays disabled.
        auto transaction = Transaction(*database_);
        EventType birth(1, *database_);
        std::strcpy(birth.row.principalTemplate, "old wording");
        ASSERT_EQ(birth.Write(), 0);
    }
    HWND editor = Open(EventTypeEditResource, EventTypeEditDlgProc, 1);
    EXPECT_EQ(WindowText(editor), "Change event type");
    EXPECT_EQ(ItemText(editor, IDC_EVENTTYPE_NAME), "Birth");
    // On a stored type both the kind and the attribute-kind combos are locked.
    EXPECT_FALSE(IsItemEnabled(editor, IDC_EVENTTYPE_KIND));
    EXPECT_FALSE(IsItemEnabled(editor, IDC_EVENTTYPE_ATTRIBUTEKIND));
    // For this event type the class combo's index equals the class code: index 4 is saved back
    // below as classCode 4.
    EXPECT_EQ(ComboSelection(editor, IDC_EVENTTYPE_CLASS), 4);
    EXPECT_EQ(SelectedValue(editor, IDC_EVENTTYPE_GEDCOM), FindGedcomTag("BIRT"));
    // 34 GEDCOM entries are offered for an event type, against 14 for an attribute in the next
    // test.
    EXPECT_EQ(ComboCount(editor, IDC_EVENTTYPE_GEDCOM), 34);
    // The principals combo is indexed by count: index 1 is one principal, and choosing index 0
    // below stores 0.
    EXPECT_EQ(ComboSelection(editor, IDC_EVENTTYPE_PRINCIPALS), 1);
    EXPECT_EQ(IsDlgButtonChecked(editor, IDC_EVENTTYPE_PRINT), BST_CHECKED);
    EXPECT_EQ(ItemText(editor, IDC_EVENTTYPE_PTEMPLATE), "old wording");
    EXPECT_TRUE(IsItemEnabled(editor, IDC_EVENTTYPE_PUPDATE));
    EXPECT_FALSE(IsItemEnabled(editor, IDC_EVENTTYPE_WUPDATE));

    // PUPDATE replaces the shown principal template with the language's one for this type.
    Click(editor, IDC_EVENTTYPE_PUPDATE);
    EXPECT_EQ(ItemText(editor, IDC_EVENTTYPE_PTEMPLATE), "was born");
    ChooseComboEntry(editor, IDC_EVENTTYPE_PRINCIPALS, 0);
    CheckDlgButton(editor, IDC_EVENTTYPE_PRINT, BST_UNCHECKED);
    Click(editor, IDOK);

    // Fields left untouched come back as stored: witness template, class and tag. OK wrote no new
    // row.
    EventTypeRow row = Stored(1);
    EXPECT_STREQ(row.principalTemplate, "was born");
    EXPECT_STREQ(row.witnessTemplate, "saw the birth");
    EXPECT_EQ(row.principals, 0);
    EXPECT_EQ(row.print, 0u);
    EXPECT_EQ(row.classCode, 4);
    EXPECT_EQ(row.gedcomTag, FindGedcomTag("BIRT"));
    EXPECT_EQ(TypeCount(), 3);
}

TEST_F(EventTypeDialogTest, NewTypeSwitchesBetweenEventAndAttribute)
{
    // Id 0 opens the editor on a new type, the only case where the kind can still be chosen.
    HWND editor = Open(EventTypeEditResource, EventTypeEditDlgProc, 0);
    EXPECT_TRUE(IsItemEnabled(editor, IDC_EVENTTYPE_KIND));
    EXPECT_FALSE(IsItemEnabled(editor, IDC_EVENTTYPE_ATTRIBUTEKIND));
    // 26 classes are offered for an event.
    EXPECT_EQ(ComboCount(editor, IDC_EVENTTYPE_CLASS), 26);

    // Switching to attribute refills the dialog: the principal template becomes
    // STANDARD_ATTR_FORMATTING, the witness template is emptied and disabled, and principals are
    // locked at index 1. The class and tag combos are refilled with the attribute entries.
    ChooseComboEntry(editor, IDC_EVENTTYPE_KIND, 1);
    EXPECT_EQ(ItemText(editor, IDC_EVENTTYPE_PTEMPLATE), "A text");
    EXPECT_EQ(ItemText(editor, IDC_EVENTTYPE_WTEMPLATE), "");
    EXPECT_FALSE(IsItemEnabled(editor, IDC_EVENTTYPE_WTEMPLATE));
    EXPECT_FALSE(IsItemEnabled(editor, IDC_EVENTTYPE_PRINCIPALS));
    EXPECT_EQ(ComboSelection(editor, IDC_EVENTTYPE_PRINCIPALS), 1);
    EXPECT_TRUE(IsItemEnabled(editor, IDC_EVENTTYPE_ATTRIBUTEKIND));
    EXPECT_EQ(ComboCount(editor, IDC_EVENTTYPE_CLASS), 12);
    EXPECT_EQ(ComboCount(editor, IDC_EVENTTYPE_GEDCOM), 14);

    // The attribute-kind combo is indexed by the AttributeKind values themselves, so
    // AttributeKindFlag serves as the index. A flag attribute offers only 4 classes.
    ChooseComboEntry(editor, IDC_EVENTTYPE_ATTRIBUTEKIND, AttributeKindFlag);
    ASSERT_EQ(ComboCount(editor, IDC_EVENTTYPE_CLASS), 4);
    EXPECT_EQ(ComboText(editor, IDC_EVENTTYPE_CLASS, 3), "living");

    // Back to an event: text attribute kind and the event templates again.
    ChooseComboEntry(editor, IDC_EVENTTYPE_KIND, 0);
    EXPECT_EQ(ComboSelection(editor, IDC_EVENTTYPE_ATTRIBUTEKIND), AttributeKindText);
    EXPECT_EQ(ItemText(editor, IDC_EVENTTYPE_PTEMPLATE), "P one");
    EXPECT_EQ(ItemText(editor, IDC_EVENTTYPE_WTEMPLATE), "W one");
    EXPECT_TRUE(IsItemEnabled(editor, IDC_EVENTTYPE_WTEMPLATE));
    EXPECT_EQ(ComboCount(editor, IDC_EVENTTYPE_CLASS), 26);

    // Ends as a numeric attribute with class index 2, which is what OK stores.
    ChooseComboEntry(editor, IDC_EVENTTYPE_KIND, 1);
    ChooseComboEntry(editor, IDC_EVENTTYPE_ATTRIBUTEKIND, AttributeKindNumeric);
    ChooseComboEntry(editor, IDC_EVENTTYPE_CLASS, 2);
    SetDlgItemTextA(editor, IDC_EVENTTYPE_NAME, "Children");
    Click(editor, IDOK);

    ASSERT_EQ(TypeCount(), 4);
    EventTypeRow row = Stored(4);
    EXPECT_STREQ(row.name, "Children");
    EXPECT_EQ(row.kind, EventTypeKindAttribute);
    EXPECT_EQ(row.attributeKind, AttributeKindNumeric);
    EXPECT_EQ(row.classCode, 2);
    // Principals is stored as 1 even though its combo was disabled.
    EXPECT_EQ(row.principals, 1);
    EXPECT_STREQ(row.principalTemplate, "A text");
    EXPECT_STREQ(row.witnessTemplate, "");
}

// A tag the editor does not offer for the kind (an import can set any) is shown and kept, never lost.
TEST_F(EventTypeDialogTest, TagThatIsNotOfferedIsKept)
{
    std::int32_t id = 0;
    {
        auto transaction = Transaction(*database_);
        // CreateEventType takes the tag as an argument, so a type can hold OCCU as an event even
        // though the editor does not offer that tag for events.
        id = CreateEventType("Odd", 0, 0, FindGedcomTag("OCCU"), EventTypeKindEvent, 1, 1, "p", "w", *database_);
        ASSERT_NE(id, 0);
    }
    HWND editor = Open(EventTypeEditResource, EventTypeEditDlgProc, id);
    // The stored tag is shown as the selection even though the event list does not offer it. OK
    // then writes it back unchanged.
    EXPECT_EQ(SelectedValue(editor, IDC_EVENTTYPE_GEDCOM), FindGedcomTag("OCCU"));
    Click(editor, IDOK);
    EXPECT_EQ(Stored(id).gedcomTag, FindGedcomTag("OCCU"));
}

TEST_F(EventTypeDialogTest, AttributeTypeEditorShowsItsKind)
{
    // Id 3 is the seeded Age type, a numeric attribute.
    HWND editor = Open(EventTypeEditResource, EventTypeEditDlgProc, 3);
    EXPECT_EQ(WindowText(editor), "Change attribute type");
    EXPECT_EQ(ComboSelection(editor, IDC_EVENTTYPE_KIND), 1);
    EXPECT_EQ(ComboSelection(editor, IDC_EVENTTYPE_ATTRIBUTEKIND), AttributeKindNumeric);
    EXPECT_FALSE(IsItemEnabled(editor, IDC_EVENTTYPE_ATTRIBUTEKIND));
    // The selected class shows as "age", the class given in the ATTRIBUTETYPE1 text.
    EXPECT_EQ(ComboText(editor, IDC_EVENTTYPE_CLASS, ComboSelection(editor, IDC_EVENTTYPE_CLASS)), "age");
    // PUPDATE is disabled because the stored template still equals the language's.
    EXPECT_FALSE(IsItemEnabled(editor, IDC_EVENTTYPE_PUPDATE));
}

} // namespace

namespace {

using namespace dialog_test;

TEST_F(EventTypeDialogTest, ListColumnsKeepTheirWidthsWithoutAHorizontalScrollBar)
{
    // The texts of the program, as the user sees them.
    ScopedLanguage master{ScopedLanguage::Master()};
    // Enough types that the list scrolls vertically.
    AddTypes(40);
    HWND dialog = Open(EventTypeListResource, EventTypeListDlgProc);
    HWND list = GetDlgItem(dialog, IDC_EVENTTYPE_LIST);
    // 3 seeded types plus the 40 added ones.
    ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 43);
    // The widths are checked twice: once as the list opened, and once after New has refilled it. A
    // refill must not change them.
    for (bool refilled : {false, true}) {
        SCOPED_TRACE(refilled ? "refilled" : "opened");
        if (refilled) {
            WhenDialogOpens(dialog, [](HWND editor) {
                SetDlgItemTextA(editor, IDC_EVENTTYPE_NAME, "One more");
                Click(editor, IDOK);
            });
            Click(dialog, IDC_EVENTTYPE_NEW);
            ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 44);
        }
        RECT client{};
        GetClientRect(list, &client);
        int sum = 0;
        const int widths[] = {120, 60, 90, 80};
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0), widths[column]) << column;
            sum += widths[column];
        }
        // The client rectangle excludes the vertical scroll bar, so the columns must fit within it
        // for no horizontal bar to appear. Here that is 120+60+90+80 = 350 pixels.
        EXPECT_LE(sum, client.right) << "the columns fit beside the vertical scroll bar";
        EXPECT_EQ(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL, 0);
    }
    // The dialog is shown only for the screenshot pause, after all checks are done.
    ShowWindow(dialog, SW_SHOW);
    test_support::PauseForScreenshot("event_type_list");
}

// What a list went through while it was refilled: the rows that came while it was drawing and while its
// drawing was paused, and the paints it got.
struct RefillWatch {
    // Subclass procedure. data is the RefillWatch passed to SetWindowSubclass. It only counts, and
    // passes every message on through DefSubclassProc so the list behaves as it would unwatched.
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR data)
    {
        auto& watch = *reinterpret_cast<RefillWatch*>(data);
        switch (message) {
        case WM_SETREDRAW:
            // WM_SETREDRAW's wParam turns drawing on or off. Tracking it sorts each inserted row
            // into the drawing or the paused count.
            watch.drawing = wParam != FALSE;
            break;
        case LVM_INSERTITEMA:
        case LVM_INSERTITEMW:
            // Both the ANSI and the wide insert messages are counted, whichever one the dialog
            // sends.
            ++(watch.drawing ? watch.rowsWhileDrawing : watch.rowsWhilePaused);
            break;
        case WM_PAINT:
            ++watch.paints;
            break;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }

    // Starts true because a list draws until WM_SETREDRAW turns drawing off.
    bool drawing = true;
    int rowsWhileDrawing = 0;
    int rowsWhilePaused = 0;
    int paints = 0;
};

// A shown list refilled after OK in the editor settles at once: it takes its rows with its drawing paused and
// is drawn once when refilled, not once per row as each row comes.
TEST_F(EventTypeDialogTest, ShownListIsDrawnOnceWhenRefilledAfterOkInTheEditor)
{
    ScopedLanguage master{ScopedLanguage::Master()};
    // 103 rows when opened, and 104 once the editor's new type is added.
    AddTypes(100);
    HWND dialog = Open(EventTypeListResource, EventTypeListDlgProc);
    HWND list = GetDlgItem(dialog, IDC_EVENTTYPE_LIST);
    // The dialog is shown so that paints really happen. UpdateWindow draws it now, so no paint
    // left over from opening is pending later.
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    UpdateWindow(dialog);
    RefillWatch watch;
    bool closed = false;
    WhenDialogOpens(dialog, [&](HWND editor) {
        SetDlgItemTextA(editor, IDC_EVENTTYPE_NAME, "Quick");
        // The watch is hooked in from inside the editor, just before its OK. The first fill and
        // its painting are not counted, only the refill that OK causes.
        EXPECT_TRUE(SetWindowSubclass(list, RefillWatch::Procedure, 1, reinterpret_cast<DWORD_PTR>(&watch)));
        Click(editor, IDOK);
        closed = true;
    });
    Click(dialog, IDC_EVENTTYPE_NEW);
    MSG message;
    // WM_PAINT is only delivered while messages are pumped. Draining the queue here lets the
    // refill's paint happen before the counts are read.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    RemoveWindowSubclass(list, RefillWatch::Procedure, 1);
    ASSERT_TRUE(closed);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 104);
    EXPECT_EQ(watch.rowsWhileDrawing, 0);
    // All 104 rows, including the 103 that were there before, arrived while drawing was off.
    EXPECT_EQ(watch.rowsWhilePaused, 104);
    EXPECT_TRUE(watch.drawing) << "the list draws again once refilled";
    // One paint for the whole refill, and none per row.
    EXPECT_EQ(watch.paints, 1);
    EXPECT_FALSE(GetUpdateRect(list, nullptr, FALSE)) << "nothing of the list is left undrawn";
}

} // namespace

namespace {

TEST_F(EventTypeDialogTest, AFailedWriteSaysSoAndKeepsWhatWasTyped)
{
    ScopedLanguage master{ScopedLanguage::Master()};
    HWND editor = Open(EventTypeEditResource, EventTypeEditDlgProc, 0);
    SetDlgItemTextA(editor, IDC_EVENTTYPE_NAME, "Graduation party");
    // While the database file is held, OK cannot write. The editor shows exactly one write-failure
    // box and adds no row.
    WhileFileIsHeld(database_.path().str(), [&] { Click(editor, IDOK); });
    ExpectOnlyWriteFailureBox(boxes_);
    EXPECT_EQ(TypeCount(), 3);
    // The editor stays open and keeps the typed name.
    EXPECT_EQ(ItemText(editor, IDC_EVENTTYPE_NAME), "Graduation party");

    // Once the file is free, the same OK succeeds without a further box, and the type is stored as
    // id 4.
    Click(editor, IDOK);
    EXPECT_EQ(boxes_.boxes.size(), 1u);
    ASSERT_EQ(TypeCount(), 4);
    EXPECT_STREQ(Stored(4).name, "Graduation party");
}

} // namespace
