// The export wizard and the progress dialog of an export, driven as a user would drive them.
#include "exchange/ui/export_wizard.h"

#include <prsht.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "exchange/export_data.h"
#include "exchange/import_log.h"
#include "exchange/tests/gedcom_test_support.h"
#include "exchange/tests/import_test_support.h"
#include "language/language_table.h"
#include "platform/file.h"
#include "platform/kept_files.h"
#include "res/export_resource.h"
#include "exchange/ui/tests/wizard_sheet_test_support.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/file_dialog_answers.h"
#include "tests/support/screenshot_pause.h"

namespace {

using namespace dialog_test;
using namespace import_test;
using namespace wizard_test;
using test_support::ScopedLanguage;
using test_support::TempPath;
using test_support::TestDatabase;

// With VESTRADA_SHOTS naming a folder, each page is saved there as a bitmap, to be looked at.
void SaveShot(HWND window, const char* name)
{
    // With the variable unset, the function returns before it touches the screen, so ordinary runs
    // write no files.
    const char* folder = std::getenv("VESTRADA_SHOTS");
    if (folder == nullptr)
        return;
    RECT box;
    GetWindowRect(window, &box);
    // GetWindowRect gives the whole window in screen coordinates, frame and title bar included.
    // The copy below reads those pixels from the screen DC, so anything lying over the window is
    // captured too.
    const int width = box.right - box.left, height = box.bottom - box.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    // The bitmap must be selected into the memory DC for BitBlt to draw into it. The object that
    // was there before is kept so it can be put back before the bitmap is deleted.
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, box.left, box.top, SRCCOPY);
    // A positive height asks GetDIBits for the rows bottom-up, which is the order a BMP file
    // stores them in. At 24 bits with BI_RGB each pixel takes three bytes and no colour table
    // follows the header.
    BITMAPINFOHEADER info {sizeof info, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // Each row is padded to a multiple of four bytes. A window 101 pixels wide needs 303 bytes,
    // and (303 + 3) & ~3 gives 304.
    const int stride = (width * 3 + 3) & ~3;
    // The buffer holds every row at that stride and is zero-filled before GetDIBits writes into
    // it.
    std::string pixels(static_cast<std::size_t>(stride) * height, '\0');
    GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    // The file header records the total size and, as its last field, where the pixels start. That
    // offset is the two headers together, since no palette sits between them.
    BITMAPFILEHEADER file {0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof info + pixels.size()), 0, 0,
                           sizeof(BITMAPFILEHEADER) + sizeof info};
    // The file is built as one string in the order a BMP reader expects: file header, info header,
    // then the pixel rows.
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    bytes += pixels;
    WriteWholeFile(std::string(folder) + "\\" + name + ".bmp", bytes);
    // Release runs in reverse order of creation. The old object goes back into the memory DC
    // before the bitmap is deleted, because a bitmap still selected into a DC cannot be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// Returns the text of entry index in list box item, read with LB_GETTEXT into a 256-character
// buffer that starts empty.
std::string ListText(HWND dialog, int item, int index)
{
    char text[256] = "";
    SendDlgItemMessageA(dialog, item, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// Opens the export wizard as a modeless sheet, so a test can drive its pages in its own thread.
// The helpers act on the page that Page() returns and read the user's choices back from block_.
class ExportWizardTest : public WizardSheetTest {
protected:
    HWND OpenWizard()
    {
        // The block is set up before the sheet is created, because the sheet is given block_ and
        // writes every choice into it. The handle is kept in sheet_, which the button checks and
        // the shots use.
        InitExportWizardData(block_);
        sheet_ = OpenExportWizardModeless(nullptr, block_);
        EXPECT_NE(sheet_, nullptr);
        Pump();
        return sheet_;
    }
    void ChooseFormat(std::uint32_t format)
    {
        // Format codes count from 1 while combo entries count from 0, so code 1 is entry 0. This
        // relies on the combo listing the formats in code order.
        ChooseComboEntry(Page(), IDC_EXPORT_FORMAT, static_cast<int>(format - 1));
        Pump();
    }
    void TypePath(const std::string& path)
    {
        // The box text is set directly instead of being typed key by key. The tests then read
        // block_.outputPath, so the page must copy the box into the block whenever the box
        // changes.
        SetDlgItemTextA(Page(), IDC_EXPORT_PATH, path.c_str());
        Pump();
    }

    // Held as a member, so one language stays in force for the whole test and the wizard's texts
    // can be compared with GetLanguageText.
    ScopedLanguage language_ {ScopedLanguage::Master()};
    // Each test gets its own database. Tests that need the wizard to see it set CurrentDatabase to
    // it and set that back to null at the end.
    TestDatabase database_ {true};
    // The block the wizard reads and writes. Tests check the choices in it after each step.
    ExportWizardData block_;
};

TEST_F(ExportWizardTest, FormatPageOffersOnlyWhatCanBeWritten)
{
    OpenWizard();
    HWND format = Page();
    // Eight entries are required here, while the loop below runs to ExportFormatCount, so adding a
    // format changes both.
    ASSERT_EQ(ComboCount(format, IDC_EXPORT_FORMAT), 8);
    for (std::uint32_t code = 1; code <= ExportFormatCount; ++code)
        EXPECT_EQ(ComboText(format, IDC_EXPORT_FORMAT, static_cast<int>(code - 1)), GetLanguageText(ExportFormatKey(code)));
    // The first format is the one chosen when the page opens.
    EXPECT_EQ(ComboSelection(format, IDC_EXPORT_FORMAT), 0);
    EXPECT_EQ(ItemText(format, IDC_EXPORT_INTRO), GetLanguageText("EXPORT_FORMAT_INTRO"));
    EXPECT_FALSE(ButtonEnabled(WizardNext)) << "no path yet";
    // The title bar shows the title of the page on show, as the import wizard's does.
    EXPECT_EQ(WindowText(sheet_), GetLanguageText("EXPORT_FORMAT_TITLE"));
    test_support::PauseForScreenshot("export_format_page");
    SaveShot(sheet_, "export_format_empty");

    // The path has no extension yet; the format choices below add one.
    TypePath("C:\\Data\\family");
    EXPECT_STREQ(block_.outputPath, "C:\\Data\\family");
    EXPECT_TRUE(ButtonEnabled(WizardNext)) << "every format has its writer";

    // Choosing a format appends its extension to the path, in the block and in the box alike:
    // family becomes family.ged.
    ChooseFormat(ExportFormatGedcom55);
    EXPECT_EQ(block_.format, ExportFormatGedcom55);
    EXPECT_STREQ(block_.outputPath, "C:\\Data\\family.ged");
    EXPECT_EQ(ItemText(format, IDC_EXPORT_PATH), "C:\\Data\\family.ged");
    EXPECT_TRUE(ButtonEnabled(WizardNext));
    SaveShot(sheet_, "export_format_gedcom");
    // Another format swaps the extension instead of adding a second one: family.ged becomes
    // family.csv.
    ChooseFormat(ExportFormatCsv);
    EXPECT_STREQ(block_.outputPath, "C:\\Data\\family.csv");
    EXPECT_TRUE(ButtonEnabled(WizardNext));
    // Both XML formats use the .xml extension.
    for (const std::uint32_t xml : {ExportFormatGedml, ExportFormatGedcom6Xml}) {
        ChooseFormat(xml);
        EXPECT_STREQ(block_.outputPath, "C:\\Data\\family.xml");
        EXPECT_TRUE(ButtonEnabled(WizardNext)) << xml;
    }
    SaveShot(sheet_, "export_format_xml");
}

TEST_F(ExportWizardTest, PagesFollowTheFormatAndAreSetAgainOnEveryVisit)
{
    // GEDCOM 5.5 is walked through the data, options and finish pages. The test then goes back and
    // picks GEDCOM 4, to see that each page is set up afresh from the format on every visit.
    OpenWizard();
    TypePath("C:\\Data\\tree.ged");
    ChooseFormat(ExportFormatGedcom55);
    Press(PSBTN_NEXT);
    HWND data = Page();
    ASSERT_NE(GetDlgItem(data, IDC_EXPORT_SOURCE), nullptr) << "GEDCOM goes to the data page";
    // For this format the research box is off, while sources and objects are on.
    EXPECT_FALSE(IsItemEnabled(data, IDC_EXPORT_RESEARCH));
    EXPECT_TRUE(IsItemEnabled(data, IDC_EXPORT_SOURCE));
    EXPECT_TRUE(IsItemEnabled(data, IDC_EXPORT_OBJECT));
    // CheckDlgButton only sets the tick. The Click that follows is what the page answers by
    // storing the tick in the block, as the checks after it show.
    CheckDlgButton(data, IDC_EXPORT_SOURCE, BST_CHECKED);
    Click(data, IDC_EXPORT_SOURCE);
    CheckDlgButton(data, IDC_EXPORT_OBJECT, BST_CHECKED);
    Click(data, IDC_EXPORT_OBJECT);
    EXPECT_EQ(block_.includeSources, 1u);
    EXPECT_EQ(block_.includeObjects, 1u);
    SaveShot(sheet_, "export_data");

    Press(PSBTN_NEXT);
    HWND options = Page();
    ASSERT_NE(GetDlgItem(options, IDC_EXPORT_CHARSET), nullptr);
    // Two character sets with the first chosen, and two attachment choices with the second chosen.
    EXPECT_EQ(ComboCount(options, IDC_EXPORT_CHARSET), 2);
    EXPECT_EQ(ComboSelection(options, IDC_EXPORT_CHARSET), 0);
    EXPECT_EQ(ComboCount(options, IDC_EXPORT_ATTACHMENTS), 2);
    EXPECT_EQ(ComboSelection(options, IDC_EXPORT_ATTACHMENTS), 1);
    EXPECT_TRUE(IsItemEnabled(options, IDC_EXPORT_ATTACHMENTS));
    ChooseComboEntry(options, IDC_EXPORT_CHARSET, 1);
    ChooseComboEntry(options, IDC_EXPORT_ATTACHMENTS, 0);
    // These checks show that entry 1 of the character set combo is ANSEL and entry 0 of
    // attachments is internal.
    EXPECT_EQ(block_.gedcomCharacterSet, GedcomCharsetAnsel);
    EXPECT_EQ(block_.gedcomAttachments, GedcomAttachmentsInternal);
    SaveShot(sheet_, "export_gedcom");

    Press(PSBTN_NEXT);
    // The finish text names the file without its folder.
    EXPECT_EQ(ItemText(Page(), IDC_EXPORT_FINISHTEXT), "Press Finish to export the database to tree.ged.");
    // Either button may stand on the last page, so both are accepted.
    EXPECT_TRUE(ButtonEnabled(WizardFinish) || ButtonEnabled(WizardNext));
    SaveShot(sheet_, "export_finish");

    // Back to the start and GEDCOM 4: the data page takes the new format, the ticks it cannot honour go.
    Press(PSBTN_BACK);
    // Three Backs lead from the finish page to options, then data, then the format page.
    Press(PSBTN_BACK);
    Press(PSBTN_BACK);
    ASSERT_NE(GetDlgItem(Page(), IDC_EXPORT_FORMAT), nullptr);
    ChooseFormat(ExportFormatGedcom4);
    // The path is typed after the format is chosen, so old.ged is the name the finish page shows.
    TypePath("C:\\Data\\old.ged");
    Press(PSBTN_NEXT);
    data = Page();
    // Under GEDCOM 4 all four boxes are off and unticked, including the sources and objects ticked
    // on the first pass.
    for (const int item : {IDC_EXPORT_RESEARCH, IDC_EXPORT_SOURCE, IDC_EXPORT_REPOSITORY, IDC_EXPORT_OBJECT}) {
        EXPECT_FALSE(IsItemEnabled(data, item));
        EXPECT_EQ(IsDlgButtonChecked(data, item), BST_UNCHECKED);
    }
    // The ticks are cleared in the block as well, not only on the page.
    EXPECT_EQ(block_.includeSources + block_.includeObjects, 0u);
    Press(PSBTN_NEXT);
    options = Page();
    // The options page is refilled for each format. The attachments combo is emptied and disabled,
    // but the ANSEL chosen earlier is kept because it still applies.
    EXPECT_EQ(ComboCount(options, IDC_EXPORT_ATTACHMENTS), 0) << "GEDCOM 4 has no media";
    EXPECT_FALSE(IsItemEnabled(options, IDC_EXPORT_ATTACHMENTS));
    EXPECT_EQ(ComboSelection(options, IDC_EXPORT_CHARSET), 1) << "the choice made before stays";
    Press(PSBTN_NEXT);
    EXPECT_EQ(ItemText(Page(), IDC_EXPORT_FINISHTEXT), "Press Finish to export the database to old.ged.");
    // Finish sets finished in the block. The tests below set the same flag by hand before calling
    // RunExportAfterWizard.
    Press(PSBTN_FINISH);
    EXPECT_EQ(block_.finished, 1u);
}

// The Yes of the file page serves the export that follows it only: the wizard cancelled after it leaves the
// file as it was, and the Yes lapses with the command.
TEST_F(ExportWizardTest, AYesGivenBeforeACancelLapsesWithTheWizard)
{
    // The wizard finds the open database through CurrentDatabase. It is set back to null at the
    // end so that later tests start without one.
    CurrentDatabase = database_.get();
    TempPath folder("x", "vestrada_export_lapse_");
    // The temporary path serves only for its folder, through ImportFolderOf; the user's file is
    // created in that folder.
    const std::string mine = std::string(ImportFolderOf(folder.str())) + "mine.ged";
    WriteWholeFile(mine, "the user's own file");
    // Every message box answers Yes, so the replace question the file page asks on Next is
    // accepted.
    boxes_.answer = IDYES;
    bool consented = false;
    // The driver acts from inside the modal run once the sheet appears. It picks a format, names
    // the existing file and presses Next, which asks the question. It then records whether consent
    // is held and cancels.
    test_support::DialogDriver driver([&](HWND sheet) {
        sheet_ = sheet;
        ChooseFormat(ExportFormatGedcom551);
        TypePath(mine);
        Press(PSBTN_NEXT);
        // This is read while the wizard still runs, since the consent is meant to end with the
        // wizard.
        consented = platform::ReplaceConsented(mine);
        Press(PSBTN_CANCEL);
    });
    // RunExportWizard is modal and returns only when the sheet closes; sheet_ is cleared
    // afterwards, so the fixture keeps no handle to a window that is gone.
    RunExportWizard(nullptr);
    sheet_ = nullptr;
    EXPECT_TRUE(driver.Acted());
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("EXPORT_REPLACE"), {mine}));
    EXPECT_TRUE(consented) << "the Yes, while the wizard runs";
    // After the cancelled wizard the consent is gone, and the file still holds the bytes it had.
    EXPECT_FALSE(platform::ReplaceConsented(mine));
    EXPECT_EQ(ReadWholeFile(mine), "the user's own file");
    CurrentDatabase = nullptr;
}

// A Yes belongs to the file it was given for and to the wizard that asked: the wizard turned to another file
// keeps it no longer, and the next export asks again.
TEST_F(ExportWizardTest, AYesServesTheFileItWasGivenForInItsWizardOnly)
{
    // The first run gets consent for family.ged, then goes back and names other.ged, which does
    // not exist, so consent for family.ged must lapse. The second run must ask about family.ged
    // again and is told No.
    CurrentDatabase = database_.get();
    TempPath folder("x", "vestrada_export_turned_");
    const std::string mine = std::string(ImportFolderOf(folder.str())) + "family.ged";
    const std::string other = std::string(ImportFolderOf(folder.str())) + "other.ged";
    WriteWholeFile(mine, "the user's own file");
    boxes_.answer = IDYES;
    // consentedAfterTurning starts true, so the check fails unless the driver actually reads a
    // false.
    bool consentedThen = false, consentedAfterTurning = true;
    test_support::DialogDriver first([&](HWND sheet) {
        sheet_ = sheet;
        ChooseFormat(ExportFormatGedcom551);
        TypePath(mine);
        Press(PSBTN_NEXT);
        consentedThen = platform::ReplaceConsented(mine);
        Press(PSBTN_BACK);
        TypePath(other);
        Press(PSBTN_NEXT);
        // This is reached after Next on other.ged, which does not exist and so raises no question,
        // as the count of one box below shows.
        consentedAfterTurning = platform::ReplaceConsented(mine);
        Press(PSBTN_CANCEL);
    });
    RunExportWizard(nullptr);
    EXPECT_TRUE(first.Acted());
    EXPECT_TRUE(consentedThen);
    EXPECT_FALSE(consentedAfterTurning) << "the wizard turned to another file";
    ASSERT_EQ(boxes_.boxes.size(), 1u);

    // No this time, so the second wizard stays on its first page and the file is left untouched.
    // What matters is that a box appears at all.
    boxes_.answer = IDNO;
    test_support::DialogDriver second([&](HWND sheet) {
        sheet_ = sheet;
        ChooseFormat(ExportFormatGedcom551);
        TypePath(mine);
        Press(PSBTN_NEXT);
        Press(PSBTN_CANCEL);
    });
    RunExportWizard(nullptr);
    sheet_ = nullptr;
    EXPECT_TRUE(second.Acted());
    ASSERT_EQ(boxes_.boxes.size(), 2u) << "the next export asks again";
    EXPECT_EQ(boxes_.boxes[1].text, SubstituteText(GetLanguageText("EXPORT_REPLACE"), {mine}));
    EXPECT_EQ(ReadWholeFile(mine), "the user's own file");
    CurrentDatabase = nullptr;
}

// The file page checks the file named there, typed or chosen, before the wizard goes on: a file that is
// there is replaced only when the user says so (once for that file), and the open database never.
TEST_F(ExportWizardTest, TheFilePageAsksBeforeReplacingAFileAndRefusesTheOpenDatabase)
{
    CurrentDatabase = database_.get();
    TempPath folder("x", "vestrada_export_page_");
    const std::string here(ImportFolderOf(folder.str()));
    const std::string mine = here + "mine.ged";
    WriteWholeFile(mine, "the user's own file");
    // Only the format page has the format combo, so finding the combo tells which page is showing.
    const auto onFormatPage = [&] { return GetDlgItem(Page(), IDC_EXPORT_FORMAT) != nullptr; };

    OpenWizard();
    ChooseFormat(ExportFormatGedcom551);
    TypePath(mine);
    // No comes first: the page must stay put so that another name can be typed.
    boxes_.answer = IDNO;
    Press(PSBTN_NEXT);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("EXPORT_REPLACE"), {mine}));
    EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("EXPORT_WIZARD_TITLE"));
    // Yes/No with the second button as the default, so Enter answers No and leaves the file alone.
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_TRUE(onFormatPage()) << "No keeps the page, to name another file";
    boxes_.answer = IDYES;
    // Yes on the second try moves on, and the consent is remembered for this file.
    Press(PSBTN_NEXT);
    EXPECT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_FALSE(onFormatPage());
    // Back and on again with the same file: asked once.
    Press(PSBTN_BACK);
    ASSERT_TRUE(onFormatPage());
    // The same file again raises no new question, so the count stays at two.
    Press(PSBTN_NEXT);
    EXPECT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_FALSE(onFormatPage());
    Press(PSBTN_BACK);
    // A file that is not there needs no question.
    TypePath(here + "new.ged");
    // new.ged does not exist in the temporary folder, so Next goes on without a box.
    Press(PSBTN_NEXT);
    EXPECT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_FALSE(onFormatPage());
    Press(PSBTN_BACK);

    // The open database, under any spelling and in every format, the HTML pages too: refused on this page.
    std::string shouting = database_.path().str();
    // Upper-casing the whole path checks that the comparison with the database path ignores case.
    for (char& c : shouting)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // CSV and HTML are refused just as GEDCOM is, each with a stop box, and the page stays where
    // it is.
    for (const std::uint32_t format : {ExportFormatGedcom551, ExportFormatCsv, ExportFormatHtml}) {
        ChooseFormat(format);
        TypePath(shouting);
        // The count is taken for each format, so each pass must add exactly one box.
        const std::size_t before = boxes_.boxes.size();
        Press(PSBTN_NEXT);
        ASSERT_EQ(boxes_.boxes.size(), before + 1) << format;
        EXPECT_EQ(boxes_.boxes.back().text, SubstituteText(GetLanguageText("EXPORT_SAMEFILE"), {shouting}));
        EXPECT_EQ(boxes_.boxes.back().type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
        EXPECT_TRUE(onFormatPage()) << format;
    }

    // A file chosen in the save-file dialog (which does not ask itself) is asked about at once, and not again
    // on Next; the open database chosen there is refused at once, without a question.
    test_support::FileDialogAnswers answers;
    // The save dialog answers with these paths in turn: the database for the first browse, the
    // existing file for the second.
    answers.paths = {shouting, mine};
    ChooseFormat(ExportFormatGedcom55);
    // Another name is typed first, so the box can only show mine after the second browse if the
    // dialog put it there.
    TypePath(here + "other.ged");
    std::size_t before = boxes_.boxes.size();
    Click(Page(), IDC_EXPORT_BROWSE);
    Pump();
    ASSERT_EQ(boxes_.boxes.size(), before + 1);
    EXPECT_EQ(boxes_.boxes.back().text, SubstituteText(GetLanguageText("EXPORT_SAMEFILE"), {shouting}));
    // One title is recorded, so the dialog opened once for the first click, which was refused at
    // once.
    EXPECT_EQ(answers.titles.size(), 1u);
    before = boxes_.boxes.size();
    Click(Page(), IDC_EXPORT_BROWSE);
    Pump();
    // The chosen file goes into the box and is asked about straight away, before any Next.
    EXPECT_EQ(ItemText(Page(), IDC_EXPORT_PATH), mine);
    ASSERT_EQ(boxes_.boxes.size(), before + 1);
    EXPECT_EQ(boxes_.boxes.back().text, SubstituteText(GetLanguageText("EXPORT_REPLACE"), {mine}));
    before = boxes_.boxes.size();
    // Next with that file asks nothing more, because the consent was given when it was chosen.
    Press(PSBTN_NEXT);
    EXPECT_EQ(boxes_.boxes.size(), before);
    EXPECT_FALSE(onFormatPage());
    EXPECT_EQ(ReadWholeFile(mine), "the user's own file") << "nothing is written before Finish";
    CurrentDatabase = nullptr;
}

TEST_F(ExportWizardTest, CsvGoesThroughItsOwnPages)
{
    CurrentDatabase = database_.get();
    OpenWizard();
    ChooseFormat(ExportFormatCsv);
    TypePath("C:\\Data\\list.csv");
    ASSERT_TRUE(ButtonEnabled(WizardNext));
    Press(PSBTN_NEXT);
    HWND csv = Page();
    ASSERT_NE(GetDlgItem(csv, IDC_EXPORT_CSV_PERSON), nullptr);
    // Persons, a header row and a comma are the defaults of the CSV data page.
    EXPECT_EQ(IsDlgButtonChecked(csv, IDC_EXPORT_CSV_PERSON), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(csv, IDC_EXPORT_CSV_HEADER), BST_CHECKED);
    EXPECT_EQ(ItemText(csv, IDC_EXPORT_CSV_DELIMITER), ",");
    // The count is set before the kind changes, so the check below can see that the change empties
    // it.
    block_.csvSelectedCount = 3;
    // CheckRadioButton ticks excerpts within the group that runs from persons to objectives, and
    // Click lets the page see the change. Excerpts are stored as kind 5.
    CheckRadioButton(csv, IDC_EXPORT_CSV_PERSON, IDC_EXPORT_CSV_OBJECTIVE, IDC_EXPORT_CSV_EXCERPT);
    Click(csv, IDC_EXPORT_CSV_EXCERPT);
    EXPECT_EQ(block_.csvRecordKind, 5u);
    EXPECT_EQ(block_.csvSelectedCount, 0) << "a new kind discards the column choice";
    // An empty delimiter box gives a zero delimiter in the block once the page is left.
    SetDlgItemTextA(csv, IDC_EXPORT_CSV_DELIMITER, "");
    SaveShot(sheet_, "export_csvdata");
    Press(PSBTN_NEXT);
    EXPECT_EQ(block_.csvDelimiter, '\0');
    HWND details = Page();
    ASSERT_NE(GetDlgItem(details, IDC_EXPORT_CSV_AVAILABLE), nullptr);
    // The filter row is shown for excerpts; further down it is hidden for persons.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(details, IDC_EXPORT_CSV_FILTER))) << "the filter is for excerpts";
    // The buttons that move a column and choose or clear the source show pictures.
    for (const int button : {IDC_EXPORT_CSV_UP, IDC_EXPORT_CSV_DOWN, IDC_EXPORT_CSV_CHOOSESOURCE, IDC_EXPORT_CSV_CLEARFILTER})
        EXPECT_NE(SendDlgItemMessageA(details, button, BM_GETIMAGE, IMAGE_BITMAP, 0), 0) << button;
    // Every column of the kind is offered under its heading, sorted; none is chosen yet.
    EXPECT_EQ(block_.csvAvailableCount, 8);
    HWND available = GetDlgItem(details, IDC_EXPORT_CSV_AVAILABLE);
    // The list box and the block agree on eight excerpt columns.
    ASSERT_EQ(SendMessageA(available, LB_GETCOUNT, 0, 0), 8);
    // Entry 0 is the references column, the first of the eight in sorted order.
    EXPECT_EQ(ListText(details, IDC_EXPORT_CSV_AVAILABLE, 0), GetLanguageText("EXPORT_CSVDETAILS_EXCERPT_NREFS"));
    // Add stays disabled until an entry of the available list is selected.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(details, IDC_EXPORT_CSV_ADD)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(details, IDC_EXPORT_CSV_CHOOSESOURCE)));
    EXPECT_TRUE(ButtonEnabled(WizardNext)) << "no column chosen yet: each row would be a bare line end";
    test_support::PauseForScreenshot("export_csv_columns_none");
    // Choose the page and the text, in that order, and move the text up.
    for (const char* key : {"EXPORT_CSVDETAILS_EXCERPT_PAGE", "EXPORT_CSVDETAILS_EXCERPT_TEXT"}) {
        // Each column is found by its label and selected. LB_SETCURSEL sent from code raises no
        // LBN_SELCHANGE, so the notification is sent by hand; the page enables Add only in answer
        // to it.
        const LRESULT index = SendMessageA(available, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(GetLanguageText(key)));
        ASSERT_GE(index, 0) << key;
        SendMessageA(available, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageA(details, WM_COMMAND, MAKEWPARAM(IDC_EXPORT_CSV_AVAILABLE, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(available));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(details, IDC_EXPORT_CSV_ADD)));
        Click(details, IDC_EXPORT_CSV_ADD);
    }
    // Two columns are chosen and stored in the order added: the page as column 0, then the text as
    // column 2. The available list shrinks from eight to six.
    ASSERT_EQ(block_.csvSelectedCount, 2);
    EXPECT_TRUE(ButtonEnabled(WizardNext));
    EXPECT_EQ(block_.csvSelectedColumns[0], 0u);
    EXPECT_EQ(block_.csvSelectedColumns[1], 2u);
    EXPECT_EQ(block_.csvAvailableCount, 6);
    HWND selected = GetDlgItem(details, IDC_EXPORT_CSV_SELECTED);
    // Selecting the last of the two entries enables Up and not Down.
    SendMessageA(selected, LB_SETCURSEL, 1, 0);
    SendMessageA(details, WM_COMMAND, MAKEWPARAM(IDC_EXPORT_CSV_SELECTED, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(selected));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(details, IDC_EXPORT_CSV_UP)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(details, IDC_EXPORT_CSV_DOWN)));
    // Up swaps the two, so the text (column 2) comes first, and the selection follows it to index
    // 0.
    Click(details, IDC_EXPORT_CSV_UP);
    EXPECT_EQ(block_.csvSelectedColumns[0], 2u);
    EXPECT_EQ(SendMessageA(selected, LB_GETCURSEL, 0, 0), 0) << "the moved column stays chosen";
    EXPECT_EQ(ListText(details, IDC_EXPORT_CSV_SELECTED, 0), GetLanguageText("EXPORT_CSVDETAILS_EXCERPT_TEXT"));
    Pump();
    SaveShot(sheet_, "export_csvdetails");
    test_support::PauseForScreenshot("export_csv_columns_chosen");
    // Back to the persons: the choice is offered anew.
    Press(PSBTN_BACK);
    // Back on persons, eleven columns are offered and none is kept, because a new kind starts with
    // an empty choice.
    CheckRadioButton(Page(), IDC_EXPORT_CSV_PERSON, IDC_EXPORT_CSV_OBJECTIVE, IDC_EXPORT_CSV_PERSON);
    Click(Page(), IDC_EXPORT_CSV_PERSON);
    Press(PSBTN_NEXT);
    EXPECT_EQ(block_.csvAvailableCount, 11);
    EXPECT_EQ(block_.csvSelectedCount, 0);
    EXPECT_TRUE(ButtonEnabled(WizardNext));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(Page(), IDC_EXPORT_CSV_FILTER)));
    Pump();
    SaveShot(sheet_, "export_csvdetails_persons");
    CurrentDatabase = nullptr;
}

TEST_F(ExportWizardTest, GedcomEntriesWriteTheOpenDatabase)
{
    // The block is filled by hand, without the wizard, with only the output path set.
    TempPath file("old.ged", "vestrada_export_entries_");
    ExportWizardData block;
    std::snprintf(block.outputPath, sizeof block.outputPath, "%s", file.c_str());
    // With CurrentDatabase null the entry returns 0, and the file is not written.
    EXPECT_EQ(ExportGedcom4(&block), 0) << "no database open";
    CurrentDatabase = database_.get();
    // The entry records its format in the block and writes a GEDCOM header with CRLF line endings.
    EXPECT_EQ(ExportGedcom4(&block), 1);
    EXPECT_EQ(block.format, ExportFormatGedcom4);
    // rfind starting at position 0 only tests whether the file begins with the string.
    EXPECT_EQ(ReadWholeFile(file.str()).rfind("0 HEAD\r\n1 SOUR Vestrada 1.4.3\r\n1 DEST PAF\r\n", 0), 0u);
    // Each export replaces the one before, as the user agreed in the wizard; unasked, it keeps it.
    block.gedcomAttachments = GedcomAttachmentsInternal;
    // The file now exists and no consent is held, so 5.5.1 returns 0 and the GEDCOM 4 output
    // stays, as the header check shows.
    EXPECT_EQ(ExportGedcom551(&block), 0);
    EXPECT_EQ(ReadWholeFile(file.str()).rfind("0 HEAD\r\n1 SOUR Vestrada 1.4.3\r\n1 DEST PAF\r\n", 0), 0u);
    {
        // The consent lasts to the closing brace, so it covers this one export only.
        const platform::ReplaceConsent consent(file.str());
        EXPECT_EQ(ExportGedcom551(&block), 1);
    }
    // Internal attachments come back as external after the 5.5.1 export.
    EXPECT_EQ(block.gedcomAttachments, GedcomAttachmentsExternal);
    EXPECT_NE(ReadWholeFile(file.str()).find("2 VERS 5.5.1\r\n"), std::string::npos);
    // This consent is held to the end of the test, for the last export.
    const platform::ReplaceConsent consent(file.str());
    EXPECT_EQ(ExportGedcom55(&block), 1);
    EXPECT_TRUE(boxes_.boxes.empty()) << "the entries show no message of their own";
}

TEST_F(ExportWizardTest, XmlEntriesWriteTheOpenDatabase)
{
    TempPath file("tree.xml", "vestrada_export_entries_");
    ExportWizardData block;
    std::snprintf(block.outputPath, sizeof block.outputPath, "%s", file.c_str());
    EXPECT_EQ(ExportGedml(&block), 0) << "no database open";
    CurrentDatabase = database_.get();
    EXPECT_EQ(ExportGedml(&block), 1);
    EXPECT_EQ(block.format, ExportFormatGedml);
    // The header names ISO-8859-1, and the root element is GED.
    EXPECT_EQ(ReadWholeFile(file.str()).rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><GED><HEAD>", 0), 0u);
    // Each export replaces the one before, as the user agreed in the wizard.
    {
        const platform::ReplaceConsent consent(file.str());
        EXPECT_EQ(ExportGedcom6Xml(&block), 1);
    }
    EXPECT_EQ(block.format, ExportFormatGedcom6Xml);
    EXPECT_EQ(ReadWholeFile(file.str()).rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><GEDCOM><HeaderRec>", 0),
              0u);
    EXPECT_TRUE(boxes_.boxes.empty()) << "the entries show no message of their own";

    // After the wizard, in the progress dialog.
    block.finished = 1;
    // The block is left as the wizard would leave it: finished, with a format, and with consent
    // given on the block itself instead of through a scoped ReplaceConsent.
    block.format = ExportFormatGedml;
    block.outputConsent.Give(file.str());
    EXPECT_TRUE(RunExportAfterWizard(nullptr, *database_, block));
    // The file is replaced with GEDML output that ends with its closing tag.
    EXPECT_NE(ReadWholeFile(file.str()).find("</GED>"), std::string::npos);
    // Unlike the bare entries, this path shows the done box.
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("EXPORT_DONE"));
    CurrentDatabase = nullptr;
}

// The progress dialog writes the file; Cancel leaves none; a file that cannot be written is said so.
TEST_F(ExportWizardTest, ExportRunsInItsDialogAndReports)
{
    TempPath folder("x", "vestrada_export_wizard_");
    const std::string here(ImportFolderOf(folder.str()));
    ExportWizardData block;
    // A finished GEDCOM 5.5 block writes a file that does not exist yet, so no consent is needed.
    block.format = ExportFormatGedcom55;
    block.finished = 1;
    std::snprintf(block.outputPath, sizeof block.outputPath, "%s", (here + "out.ged").c_str());
    EXPECT_TRUE(RunExportAfterWizard(nullptr, *database_, block));
    EXPECT_TRUE(platform::FileExists(block.outputPath));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("EXPORT_DONE"));
    EXPECT_EQ(boxes_.boxes[0].caption, "") << "the box that says the export is done has no caption";

    // The folder does not exist, so the write fails and the failure box follows.
    std::snprintf(block.outputPath, sizeof block.outputPath, "%s", (here + "missing\\out.ged").c_str());
    EXPECT_FALSE(RunExportAfterWizard(nullptr, *database_, block));
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[1].text, GetLanguageText("EXPORT_FAILED"));

    // The HTML pages are written without a dialog; a page that cannot be written is named.
    block.format = ExportFormatHtml;
    // HTML into the same missing folder fails as well. The box names the first page,
    // out00000000.htm: the base name followed by eight zeros.
    EXPECT_FALSE(RunExportAfterWizard(nullptr, *database_, block));
    ASSERT_EQ(boxes_.boxes.size(), 3u);
    EXPECT_NE(boxes_.boxes[2].text.find("out00000000.htm"), std::string::npos) << boxes_.boxes[2].text;

    // Files of the pages that exist are replaced only when the user says so, asked once for all.
    std::snprintf(block.outputPath, sizeof block.outputPath, "%s", (here + "pages.htm").c_str());
    // This first run writes the pages where none existed, so nothing is asked.
    EXPECT_TRUE(RunExportAfterWizard(nullptr, *database_, block));
    // The user's own index replaces the first output, so the next run finds page files that
    // already exist.
    WriteWholeFile(here + "pages.htm", "the user's index");
    boxes_.answer = IDNO;
    // No makes the run return false and keeps the user's text. Box 3 is the done box of the run
    // before, and box 4 is the question, filled with 2 and the first page's name.
    EXPECT_FALSE(RunExportAfterWizard(nullptr, *database_, block));
    ASSERT_EQ(boxes_.boxes.size(), 5u);
    EXPECT_EQ(boxes_.boxes[4].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(boxes_.boxes[4].text,
              SubstituteText(GetLanguageText("EXPORT_HTML_REPLACE"), {"2", "pages00000000.htm"}));
    EXPECT_EQ(ReadWholeFile(here + "pages.htm"), "the user's index");
    boxes_.answer = IDYES;
    // Yes adds one question and one done box, seven boxes in all, and the index is overwritten.
    EXPECT_TRUE(RunExportAfterWizard(nullptr, *database_, block));
    ASSERT_EQ(boxes_.boxes.size(), 7u);
    EXPECT_EQ(boxes_.boxes[6].text, GetLanguageText("EXPORT_DONE"));
    EXPECT_EQ(boxes_.boxes[6].caption, "");
    EXPECT_NE(ReadWholeFile(here + "pages.htm"), "the user's index");
    // The answer goes back to IDOK for the stop boxes that follow.
    boxes_.answer = IDOK;

    // Never onto the database it reads, whatever the format: said before anything is written.
    const std::string databaseBytes = ReadWholeFile(database_->path);
    for (const std::uint32_t format : {ExportFormatCsv, ExportFormatHtml}) {
        block.format = format;
        // The output path is the database path itself, for CSV and then for HTML.
        std::snprintf(block.outputPath, sizeof block.outputPath, "%s", database_->path);
        const std::size_t before = boxes_.boxes.size();
        EXPECT_FALSE(RunExportAfterWizard(nullptr, *database_, block));
        ASSERT_EQ(boxes_.boxes.size(), before + 1);
        EXPECT_EQ(boxes_.boxes.back().text, SubstituteText(GetLanguageText("EXPORT_SAMEFILE"), {database_->path}));
    }
    EXPECT_EQ(ReadWholeFile(database_->path), databaseBytes);

    // Cancel in the progress dialog: nothing is left and nothing is reported. The database is large enough
    // (five copies of a 3,000-person file) for the export to take many 40 ms slices, far more than the
    // 50 ms the test's driver needs to find the dialog.
    for (int copy = 0; copy < 5; ++copy) {
        // Each pass imports the same GEDCOM file into the database again, logging to the temporary
        // folder, so the data grows fivefold.
        GedcomRun run(*database_, (TestDataFolder() / "royal92.ged").string(), here + "royal.log");
        ASSERT_TRUE(run.stored);
    }
    block.format = ExportFormatGedcom55;
    std::snprintf(block.outputPath, sizeof block.outputPath, "%s", (here + "cancel.ged").c_str());
    // This is registered before the run. When the progress dialog appears, it is shot and then
    // cancelled through IDCANCEL.
    WhenDialogOpens(nullptr, [](HWND dialog) {
        SaveShot(dialog, "export_execute");
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // The box count taken before the run, to show that Cancel adds no box.
    const std::size_t shown = boxes_.boxes.size();
    // The run reports Cancelled and leaves no cancel.ged behind.
    EXPECT_EQ(RunGedcomExportDialog(nullptr, *database_, block), ExportOutcome::Cancelled);
    EXPECT_FALSE(platform::FileExists(block.outputPath));
    EXPECT_EQ(boxes_.boxes.size(), shown);
}

} // namespace
