// The report window over report documents: how it opens, shows, turns and zooms pages, scrolls, records
// its pages as metafiles only when they are needed, saves the page shown, and refuses what it cannot show.
#include "report/ui/tests/report_window_support.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "exchange/import_log.h"
#include "platform/file.h"
#include "platform/replacing_file.h"
#include "report/ui/report_converter_dialog.h"
#include "report/ui/report_pages.h"
#include "tests/support/shown_pixels.h"
#include "tests/support/test_database.h"
#include "ui_common/file_dialog.h"
#include "tests/support/file_contents.h"

using namespace report_window_test;
using layout_test::GraphicsHeader;

namespace {

// One text record of a page picture: its characters, each narrowed to one byte, and its reference
// point as the record holds it.
struct PictureText {
    std::string text;
    LONG x;
    LONG y;
};

// Callback for EnumEnhMetaFile. It is called once per record, appends a PictureText for each text
// record to the vector whose address arrives in found, and returns 1 so the walk goes on to the
// next record.
int CALLBACK CollectText(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM found)
{
    // The text of either form of record; the system may record ExtTextOutA as its wide form.
    if (record->iType == EMR_EXTTEXTOUTA || record->iType == EMR_EXTTEXTOUTW) {
        // Both record types share the EMREXTTEXTOUT layout, so the narrow struct reads the offset,
        // count and reference point of either.
        const auto* text = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
        // offString counts bytes from the start of the whole record, not from emrtext, so the
        // record pointer is the base.
        const char* characters = reinterpret_cast<const char*>(record) + text->emrtext.offString;
        std::string narrow;
        if (record->iType == EMR_EXTTEXTOUTA) {
            // nChars is a count of characters, and no terminator is relied on; narrow text has one
            // byte per character.
            narrow.assign(characters, text->emrtext.nChars);
        } else {
            // Each UTF-16 unit is cut to its low byte, which gives back the ASCII texts these
            // tests compare.
            const auto* wide = reinterpret_cast<const wchar_t*>(characters);
            for (DWORD n = 0; n < text->emrtext.nChars; ++n)
                narrow.push_back(static_cast<char>(wide[n]));
        }
        // found is the vector's address that TextsOf passed as the LPARAM.
        reinterpret_cast<std::vector<PictureText>*>(found)->push_back(
            {narrow, text->emrtext.ptlReference.x, text->emrtext.ptlReference.y});
    }
    // Nonzero continues the enumeration, so every record of the picture is visited.
    return 1;
}

// The texts a page picture draws, in order, with their reference points in page units.
std::vector<PictureText> TextsOf(HENHMETAFILE picture)
{
    std::vector<PictureText> texts;
    // The callback never plays a record, so no device context is given. It sees the records in
    // recorded order, which makes texts[0] the first text drawn.
    EnumEnhMetaFile(nullptr, picture, CollectText, &texts, nullptr);
    return texts;
}

// A document of count pages, page n holding the one text "Page n", with a new-page code between
// pages and none after the last. For example, Pages(3) gives Page 1, break, Page 2, break, Page 3.
Bytes Pages(int count)
{
    Doc doc;
    for (int n = 1; n <= count; ++n) {
        doc.Run("Page " + std::to_string(n));
        if (n < count)
            doc.Code(RecordNewPage);
    }
    return doc.End();
}

// Any attributes at all mean the path names something; INVALID_FILE_ATTRIBUTES comes back when it
// does not.
bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Repaints the whole window before reading, so the pixel shows the current view and not an area
// left unpainted.
COLORREF PixelAt(HWND window, int x, int y)
{
    // RDW_UPDATENOW paints before returning, so GetPixel reads the finished picture.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(window);
    const COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return color;
}

// With the test settings' A4 page and no printer, the view gives the page in tenths of a
// millimetre, 2100 x 2970. It opens at zoom 4 on the first of the two pages.
TEST_F(ReportWindowTest, WithoutAPrinterItShowsAnA4PageAtZoom4)
{
    HWND window = Open(Pages(2));
    ASSERT_NE(window, nullptr);
    const ReportWindowView view = View(window);
    EXPECT_EQ(view.width, 2100);
    EXPECT_EQ(view.height, 2970);
    EXPECT_EQ(view.zoom, 4);
    EXPECT_EQ(view.page, 0);
    EXPECT_EQ(view.pageCount, 2);
    // The page from (20, 20) to (545, 762): its outline a pixel outside, white inside, the shadow right of it.
    EXPECT_EQ(PixelAt(window, 19, 19), RGB(0, 0, 0));
    // 545 = 20 + 2100 / 4, so this column is just right of the last page column, where the outline
    // is.
    EXPECT_EQ(PixelAt(window, 545, 100), RGB(0, 0, 0));
    // A single column of workspace at 546 lies between the outline and the shadow that column 548
    // falls in.
    EXPECT_EQ(PixelAt(window, 548, 100), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(window, 546, 100), GetSysColor(COLOR_APPWORKSPACE));
    // A point near the page's top left corner, inside the outline, shows the page's white.
    EXPECT_EQ(PixelAt(window, 30, 25), RGB(255, 255, 255));
    // Above and left of the 20-pixel margin the window shows the workspace colour.
    EXPECT_EQ(PixelAt(window, 10, 10), GetSysColor(COLOR_APPWORKSPACE));
    // Part 2 of the status bar shows the one-based page number over the page count.
    EXPECT_EQ(StatusText(2), "1/2");
}

TEST_F(ReportWindowTest, TheWindowIsCaptionedRapport)
{
    HWND window = Open(Pages(1));
    ASSERT_NE(window, nullptr);
    // The caption is the text of the master language, which the fixture selects.
    EXPECT_EQ(dialog_test::WindowText(window), "Rapport");
}

// Walks nine pages with each turning command. After every command it checks the page, which frame
// commands are enabled, and the status text.
TEST_F(ReportWindowTest, PagesTurnAndTheCommandsFollow)
{
    HWND window = Open(Pages(9));
    ASSERT_NE(window, nullptr);
    // The steps cover the clamps: NEXT on page 8 stays there, ten back from 8 stops at 0, PREVIOUS
    // on 0 stays, and ten forward from 4 stops at 8.
    struct Step {
        UINT command;
        int page;
        bool back, forward; // previous, first and ten back; next, last and ten forward
    } steps[] = {
        {IDM_VIEWREPORT_NEXT, 1, true, true},         {IDM_VIEWREPORT_LAST, 8, true, false},
        {IDM_VIEWREPORT_NEXT, 8, true, false},        {IDM_VIEWREPORT_PAGESBACK, 0, false, true},
        {IDM_VIEWREPORT_PREVIOUS, 0, false, true},    {IDM_VIEWREPORT_NEXT, 1, true, true},
        {IDM_VIEWREPORT_NEXT, 2, true, true},         {IDM_VIEWREPORT_NEXT, 3, true, true},
        {IDM_VIEWREPORT_NEXT, 4, true, true},         {IDM_VIEWREPORT_PAGESFORWARD, 8, true, false},
        {IDM_VIEWREPORT_FIRST, 0, false, true},
    };
    for (const Step& step : steps) {
        Command(window, step.command);
        // The command id is streamed so that a failing step names itself.
        EXPECT_EQ(View(window).page, step.page) << step.command;
        // back is true on every page but the first, and forward on every page but the last.
        for (UINT command : {IDM_VIEWREPORT_PREVIOUS, IDM_VIEWREPORT_FIRST, IDM_VIEWREPORT_PAGESBACK})
            EXPECT_EQ(test_support::FrameCommandEnabled(command), step.back) << command << " on " << step.page;
        for (UINT command : {IDM_VIEWREPORT_NEXT, IDM_VIEWREPORT_LAST, IDM_VIEWREPORT_PAGESFORWARD})
            EXPECT_EQ(test_support::FrameCommandEnabled(command), step.forward) << command << " on " << step.page;
        // Zero-based page 4, for example, must read "5/9".
        EXPECT_EQ(StatusText(2), std::to_string(step.page + 1) + "/9");
    }
    // The page shown is the page of that number.
    Command(window, IDM_VIEWREPORT_NEXT);
    // After FIRST and then NEXT the view is on page 1, so the picture Page gives for it must draw
    // "Page 2".
    HENHMETAFILE picture = ReportWindowPages(window)->Page(View(window).page);
    ASSERT_NE(picture, nullptr);
    ASSERT_FALSE(TextsOf(picture).empty());
    EXPECT_EQ(TextsOf(picture)[0].text, "Page 2");
}

TEST_F(ReportWindowTest, OnAOnePageReportNoPageCommandIsEnabled)
{
    // With one page every turning command is off, while saving, page setup, printing and zooming
    // in stay on, since zoom 4 has room to zoom in.
    HWND window = Open(Pages(1));
    ASSERT_NE(window, nullptr);
    for (UINT command : {IDM_VIEWREPORT_PREVIOUS, IDM_VIEWREPORT_FIRST, IDM_VIEWREPORT_PAGESBACK, IDM_VIEWREPORT_NEXT,
                         IDM_VIEWREPORT_LAST, IDM_VIEWREPORT_PAGESFORWARD})
        EXPECT_FALSE(test_support::FrameCommandEnabled(command)) << command;
    for (UINT command : {IDM_FILE_SAVE, IDM_FILE_SAVEAS, IDM_FILE_PAGE, IDM_FILE_PRINT, IDM_VIEWREPORT_ZOOMIN})
        EXPECT_TRUE(test_support::FrameCommandEnabled(command)) << command;
}

// '+' zooms in and '-' zooms out through WM_CHAR. Five presses from zoom 4 reach 1 and stop, and
// twelve from 1 reach 10 and stop, so each limit holds against more presses than it needs.
TEST_F(ReportWindowTest, ZoomStopsAt1And10AndTheKeysWork)
{
    HWND window = Open(Pages(3));
    ASSERT_NE(window, nullptr);
    for (int n = 0; n < 5; ++n)
        SendMessageA(window, WM_CHAR, '+', 0);
    // Handles whatever the key messages left posted before the view and the frame's commands are
    // read.
    test_support::PumpMessages();
    EXPECT_EQ(View(window).zoom, 1);
    EXPECT_FALSE(test_support::FrameCommandEnabled(IDM_VIEWREPORT_ZOOMIN));
    for (int n = 0; n < 12; ++n)
        SendMessageA(window, WM_CHAR, '-', 0);
    test_support::PumpMessages();
    EXPECT_EQ(View(window).zoom, 10);
    EXPECT_FALSE(test_support::FrameCommandEnabled(IDM_VIEWREPORT_ZOOMOUT));
    EXPECT_TRUE(test_support::FrameCommandEnabled(IDM_VIEWREPORT_ZOOMIN));
    // Both 'n' and 'N' turn forward, from page 0 to 2; 'b' then turns back one.
    SendMessageA(window, WM_CHAR, 'n', 0);
    SendMessageA(window, WM_CHAR, 'N', 0);
    test_support::PumpMessages();
    EXPECT_EQ(View(window).page, 2);
    SendMessageA(window, WM_CHAR, 'b', 0);
    test_support::PumpMessages();
    EXPECT_EQ(View(window).page, 1);
}

TEST_F(ReportWindowTest, ScrollingStaysInTheRange)
{
    HWND window = Open(Pages(1));
    ASSERT_NE(window, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    // One line down scrolls 10 pixels.
    SendMessageA(window, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(View(window).scrollY, 10);
    // One page down scrolls half the client height, not all of it.
    SendMessageA(window, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(View(window).scrollY, 10 + client.bottom / 2);
    SendMessageA(window, WM_VSCROLL, SB_BOTTOM, 0);
    // 742 pixels of page and 40 of margin, less what the window shows.
    EXPECT_EQ(View(window).scrollY, 742 + 40 + 1 - client.bottom);
    // The up arrow scrolls one line, 10 pixels, back from the bottom.
    SendMessageA(window, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(View(window).scrollY, 742 + 40 + 1 - client.bottom - 10);
    // End goes to the right end. When the page's 525 pixels and its margins fit the window, there
    // is nothing to scroll and the position stays 0, which the max allows for.
    SendMessageA(window, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(View(window).scrollX, std::max<LONG>(525 + 40 + 1 - client.right, 0));
    SendMessageA(window, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(View(window).scrollX, 0);
    SendMessageA(window, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(View(window).scrollY, 0);
    // The high word is the wheel delta; a negative one, a turn toward the user, scrolls down. Only
    // a positive result is checked, not its amount.
    SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_GT(View(window).scrollY, 0);
}

// Two spoiled one-page documents, each differing from a good one by one byte. Each must make Open
// return null, put up exactly one box with the language's text for its key, and leave no file
// behind.
TEST_F(ReportWindowTest, ADocumentThatCannotBeShownIsDeletedAndTheUserTold)
{
    struct Case {
        std::size_t at;
        std::uint8_t value;
        const char* key;
    } cases[] = {{1, 'X', "REPORT_UNKNOWNFORMAT"}, {8, 0x22, "REPORT_INVALIDVERSION"}};
    for (const Case& c : cases) {
        Bytes bytes = Pages(1);
        bytes[c.at] = c.value;
        // The list is emptied for each case, so the count checks only this open.
        boxes_.boxes.clear();
        EXPECT_EQ(Open(bytes), nullptr) << c.key;
        ASSERT_EQ(boxes_.boxes.size(), 1u) << c.key;
        EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText(c.key));
        // Open sets path_ before the window refuses, so path_ names the file that must be gone.
        EXPECT_FALSE(Exists(path_)) << c.key;
    }
}

TEST_F(ReportWindowTest, ClosingTheWindowDeletesTheDocument)
{
    HWND window = Open(Pages(2));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Exists(path_));
    // WM_MDIDESTROY sent to the MDI client closes the child as the frame would.
    SendMessageA(MdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
    EXPECT_FALSE(Exists(path_));
    // With no report window left, printing is off and the page part of the status bar is empty.
    EXPECT_FALSE(test_support::FrameCommandEnabled(IDM_FILE_PRINT));
    EXPECT_EQ(StatusText(2), "");
}

// A two-page document whose bytes are shortened by ten. The window still opens, says once that the
// document is damaged, and shows both pages with what could be read of them.
TEST_F(ReportWindowTest, ADamagedDocumentShowsWhatCanBeReadAndSaysSo)
{
    Doc doc;
    doc.Run("Readable").Code(RecordNewPage).Run("Second");
    Bytes bytes = doc.Cut();
    bytes.resize(bytes.size() - 10); // into the last text run's header
    HWND window = Open(bytes);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("REPORT_DAMAGED"));
    EXPECT_EQ(View(window).pageCount, 2);
    const std::vector<PictureText> texts = TextsOf(ReportWindowPages(window)->Page(0));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, "Readable");
}

TEST_F(ReportWindowTest, APagePictureHoldsTheTextWhereTheLayoutPutIt)
{
    // A left-aligned run, a new paragraph and a second text give two text records on one page.
    HWND window = Open(Doc().Run("Hello", ReportAlignLeft).Code(RecordNewParagraph).Text("World").Code(0).End());
    ASSERT_NE(window, nullptr);
    HENHMETAFILE picture = ReportWindowPages(window)->Page(0);
    ASSERT_NE(picture, nullptr);
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(picture, sizeof header, &header);
    // rclFrame is in hundredths of a millimetre, so an A4 page gives 21000 x 29700.
    EXPECT_EQ(header.rclFrame.right, 21000);
    EXPECT_EQ(header.rclFrame.bottom, 29700);
    const std::vector<PictureText> texts = TextsOf(picture);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Hello");
    EXPECT_EQ(texts[1].text, "World");
    // Left-aligned at the printable area's edge, the second line below the first.
    EXPECT_EQ(texts[0].x, texts[1].x);
    // Reference y values fall as the page goes down, so the second line's is the smaller.
    EXPECT_GT(texts[0].y, texts[1].y);
}

// Records the destination rectangle of each EMR_STRETCHDIBITS record in the vector of RECTs passed
// in found.
int CALLBACK CountPictures(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM found)
{
    if (record->iType == EMR_STRETCHDIBITS) {
        const auto* picture = reinterpret_cast<const EMRSTRETCHDIBITS*>(record);
        // cxDest and cyDest are signed, so a bitmap drawn downwards gives a bottom below its top,
        // as the -1200 expected later shows.
        reinterpret_cast<std::vector<RECT>*>(found)->push_back(
            RECT{picture->xDest, picture->yDest, picture->xDest + picture->cxDest, picture->yDest + picture->cyDest});
    }
    return 1;
}

// A bitmap file of 4 x 2 pixels, red above and blue below.
Bytes SmallBitmap()
{
    Bytes bmp = {'B', 'M', 86, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    // The remaining header bytes are filled with zeros, and the pixel rows are appended after
    // them.
    bmp.resize(54, 0);
    for (int row = 0; row < 2; ++row) // bottom row first
        for (int column = 0; column < 4; ++column)
            bmp.insert(bmp.end(), row == 0 ? std::initializer_list<std::uint8_t>{255, 0, 0}
                                           : std::initializer_list<std::uint8_t>{0, 0, 255});
    return bmp;
}

TEST_F(ReportWindowTest, APictureIsDrawnIntoItsPlace)
{
    PictureHeader picture;
    // Both largest sizes are 1000 and the resize is ResizeStretch, so the 4 x 2 pixels must fill a
    // box of 1000 x 1000 units.
    picture.largestWidth = picture.largestHeight = 1000;
    picture.resize = ResizeStretch;
    picture.alignment = ReportAlignLeft;
    HWND window = Open(Doc().Picture(picture, "bmp", SmallBitmap()).Code(RecordPictureEnd).End());
    ASSERT_NE(window, nullptr);
    std::vector<RECT> pictures;
    EnumEnhMetaFile(nullptr, ReportWindowPages(window)->Page(0), CountPictures, &pictures, nullptr);
    ASSERT_EQ(pictures.size(), 1u);
    // At the printable area's top left corner, the box's size, downwards.
    EXPECT_EQ(pictures[0].left, 200);
    // 200 units down from the page's top is -200, since y runs negative downwards. The box then
    // ends at 200 + 1000 = 1200 across and -200 - 1000 = -1200 down.
    EXPECT_EQ(pictures[0].top, -200);
    EXPECT_EQ(pictures[0].right, 1200);
    EXPECT_EQ(pictures[0].bottom, -1200);
}

TEST_F(ReportWindowTest, OnlyTheLastFewPagesAreKeptAsPictures)
{
    // 300 pages, far more than the cache may hold at once.
    HWND window = Open(Pages(300));
    ASSERT_NE(window, nullptr);
    ReportPagePictures* pages = ReportWindowPages(window);
    for (int n = 0; n < 40; ++n) {
        // Forty turns alternate ten forward and one forward: 10, 11, 21, 22 and on to 220. Page
        // 150 is never among them.
        Command(window, n % 2 == 0 ? IDM_VIEWREPORT_PAGESFORWARD : IDM_VIEWREPORT_NEXT);
        // UpdateWindow paints at once, so each page turned to is drawn, and its picture made,
        // before the next turn.
        UpdateWindow(window);
    }
    Command(window, IDM_VIEWREPORT_LAST);
    UpdateWindow(window);
    // The static_cast takes the window's ReportPagePictures pointer as a ReportPageCache in order
    // to read how many pictures it holds.
    EXPECT_LE(static_cast<ReportPageCache*>(pages)->Held(), ReportPageCache::DefaultCapacity);
    // Page 299 is the one shown last, 0 was shown at opening, and 150 was never shown. Each must
    // come back from Page with its own text.
    for (int page : {299, 0, 150}) {
        const std::vector<PictureText> texts = TextsOf(pages->Page(page));
        ASSERT_FALSE(texts.empty()) << page;
        EXPECT_EQ(texts[0].text, "Page " + std::to_string(page + 1));
    }
}

// Chooses the file the save dialog is asked for.
struct ChosenFile {
    std::string path;
    std::string defaultExtension;
    std::string filter;
    // Answers the file dialog for the user. It records the default extension and the filter
    // offered, copies the chosen path into the dialog's buffer, and returns true as if OK had been
    // pressed.
    static bool Answer(OPENFILENAMEA& dialog, void* context)
    {
        auto* chosen = static_cast<ChosenFile*>(context);
        // A null pointer in the dialog is recorded as an empty string, so a missing extension
        // compares equal to "".
        chosen->defaultExtension = dialog.lpstrDefExt != nullptr ? dialog.lpstrDefExt : "";
        // lpstrFilter holds strings separated by nulls; building a std::string from it keeps only
        // the text before the first null.
        chosen->filter = dialog.lpstrFilter != nullptr ? dialog.lpstrFilter : "";
        // snprintf cuts the path to nMaxFile - 1 characters and always terminates it inside the
        // buffer.
        std::snprintf(dialog.lpstrFile, dialog.nMaxFile, "%s", chosen->path.c_str());
        return true;
    }
};

struct ConvertedCall {
    // The list is inline static, so every test shares one list, and each test clears it before
    // use.
    static inline std::vector<std::string> calls;
    // Takes the place of a converter: it records each call as "document>output" and returns 1,
    // writing no file.
    static int Convert(HWND, const char* document, const char* output)
    {
        calls.push_back(std::string(document) + ">" + output);
        return 1;
    }
};

TEST_F(ReportWindowTest, SavingWritesWhatTheExtensionAsksInAnyCase)
{
    HWND window = Open(Pages(2));
    ASSERT_NE(window, nullptr);
    ChosenFile chosen;
    SetFileDialogAnswerer(ChosenFile::Answer, &chosen);
    ConvertedCall::calls.clear();
    // Only the RTF and HTML converters are replaced by the recorder, so those saves write nothing
    // but leave their arguments behind.
    ReportConverters converters;
    converters.rtf = ConvertedCall::Convert;
    converters.html = ConvertedCall::Convert;
    SetReportConverters(converters);

    // An upper-case .EMF still saves a metafile, though the dialog proposed rtf as its default
    // extension.
    chosen.path = (folder_ / "page.EMF").string();
    Command(window, IDM_FILE_SAVEAS);
    EXPECT_EQ(chosen.defaultExtension, "rtf");
    // GetEnhMetaFileA returns null for a file that is not an enhanced metafile. A handle therefore
    // shows the format, and the first text shows the page was page 1.
    HENHMETAFILE saved = GetEnhMetaFileA(chosen.path.c_str());
    ASSERT_NE(saved, nullptr);
    ASSERT_FALSE(TextsOf(saved).empty());
    EXPECT_EQ(TextsOf(saved)[0].text, "Page 1");
    DeleteEnhMetaFile(saved);

    // Save also asks the dialog for a path. Here a lower-case .wmf is only checked to exist.
    chosen.path = (folder_ / "page.wmf").string();
    Command(window, IDM_FILE_SAVE);
    EXPECT_TRUE(Exists(chosen.path));

    const std::string rtf = (folder_ / "report.RTF").string(), html = (folder_ / "report.Htm").string();
    // RTF and Htm, in mixed case, reach their converters with the report's document as the source
    // and the chosen path as the output, in that order.
    for (const std::string& path : {rtf, html}) {
        chosen.path = path;
        Command(window, IDM_FILE_SAVE);
    }
    EXPECT_EQ(ConvertedCall::calls, (std::vector<std::string>{path_ + ">" + rtf, path_ + ">" + html}));
    // None of these saves puts up a box.
    EXPECT_TRUE(boxes_.boxes.empty());

    // A type the window cannot write is told, and nothing is written: no question is put about a file of the
    // user's under that name, and no later write finds a Yes to replace it.
    boxes_.answer = IDYES;
    // .doc and .html are both refused.
    for (const char* name : {"report.doc", "report.html"}) {
        boxes_.boxes.clear();
        chosen.path = (folder_ / name).string();
        // Before the save, .doc gets a file of the user's, which must still exist afterward; .html
        // gets none, and none may appear.
        const bool usersFile = std::string(name) == "report.doc";
        if (usersFile)
            std::ofstream(chosen.path, std::ios::binary) << "the user's letter";
        Command(window, IDM_FILE_SAVE);
        EXPECT_EQ(Exists(chosen.path), usersFile);
        // The converter count stays at the two earlier calls.
        EXPECT_EQ(ConvertedCall::calls.size(), 2u);
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        // The box names the extension without its dot: "doc", then "html".
        EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("REPORT_SAVE_WRONGTYPE"),
                                                       {std::filesystem::path(name).extension().string().substr(1)}));
        // No consent to replace the path is left recorded after the refusal.
        EXPECT_FALSE(platform::ReplaceConsented(chosen.path));
    }
    platform::WriteRefusal refusal = platform::WriteRefusal::None;
    const std::string letter = (folder_ / "report.doc").string();
    // A replacing write to the letter afterward is refused as not confirmed and leaves its text; 9
    // is the length of "an export".
    EXPECT_FALSE(platform::ReplaceFileContent(letter, "an export", 9, nullptr, &refusal));
    EXPECT_EQ(refusal, platform::WriteRefusal::NotConfirmed);
    EXPECT_EQ(test_support::ReadWholeFile(letter), "the user's letter");

    // The converters and the dialog answerer are global, so the real ones are put back for later
    // tests.
    SetReportConverters(DefaultReportConverters());
    SetFileDialogAnswerer(nullptr, nullptr);
}

// Nothing is saved over the open database (under any spelling of its path), nor over the report's own
// document, which the window deletes when it closes: the window says so, and every file is as it was.
TEST_F(ReportWindowTest, NothingIsSavedOverTheOpenDatabaseNorTheReportsDocument)
{
    HWND window = Open(Pages(1));
    ASSERT_NE(window, nullptr);
    // The database's file ends in .rtf, an extension that would otherwise go to the RTF converter
    // set below.
    test_support::TestDatabase database(false, "family.rtf");
    CurrentDatabase = database.get();
    // Both files' bytes are kept to compare once the save attempts are over.
    const std::string databaseBytes = test_support::ReadWholeFile(database.path().str());
    const std::string documentBytes = test_support::ReadWholeFile(path_);
    ChosenFile chosen;
    SetFileDialogAnswerer(ChosenFile::Answer, &chosen);
    ConvertedCall::calls.clear();
    ReportConverters converters;
    converters.rtf = ConvertedCall::Convert;
    SetReportConverters(converters);
    const std::filesystem::path file = database.path().str();
    const std::filesystem::path document = path_;
    // Four paths: the database and the report's document, each as given and again with a "." step
    // inserted, so the window must match a file under another spelling of its path.
    for (const std::string& path :
         {file.string(), (file.parent_path() / "." / file.filename()).string(), path_,
          (document.parent_path() / "." / document.filename()).string()}) {
        boxes_.boxes.clear();
        chosen.path = path;
        Command(window, IDM_FILE_SAVE);
        ASSERT_EQ(boxes_.boxes.size(), 1u) << path;
        // The box quotes the path as chosen, the dotted spelling included.
        EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("REPORT_SAVE_SAMEFILE"), {path}));
    }
    // No converter is called for any of the four.
    EXPECT_TRUE(ConvertedCall::calls.empty());
    EXPECT_EQ(test_support::ReadWholeFile(database.path().str()), databaseBytes);
    EXPECT_EQ(test_support::ReadWholeFile(path_), documentBytes);
    CurrentDatabase = nullptr;
    SetReportConverters(DefaultReportConverters());
    SetFileDialogAnswerer(nullptr, nullptr);
}

// A page that cannot be written is told, and the file that was there stays as it was.
TEST_F(ReportWindowTest, APageThatCannotBeSavedIsToldAndTheOldFileStays)
{
    HWND window = Open(Pages(1));
    ASSERT_NE(window, nullptr);
    ChosenFile chosen;
    SetFileDialogAnswerer(ChosenFile::Answer, &chosen);
    const std::string kept = (folder_ / "kept.wmf").string();
    {
        std::ofstream out(kept, std::ios::binary);
        out << "the earlier picture";
    }
    // Three failures: a folder that does not exist, the first file step failing while replacing
    // kept.wmf after a Yes, and the third step failing while making a new kept.emf.
    struct Case {
        std::string path;
        platform::FileFaultMode fault;
        int nth; // of the writes, flushes and renames of the save
    } cases[] = {
        {(folder_ / "no such folder" / "page.emf").string(), platform::FileFaultMode::Off, 0},
        {kept, platform::FileFaultMode::FailOnlyNth, 1},
        {(folder_ / "kept.emf").string(), platform::FileFaultMode::FailOnlyNth, 3},
    };
    // The user agrees to replace the earlier picture when asked.
    boxes_.answer = IDYES;
    for (const Case& c : cases) {
        boxes_.boxes.clear();
        chosen.path = c.path;
        // The fault is set only around the save and turned off straight after, so the test's own
        // reads of the files are not hit.
        platform::SetFileFault(c.fault, c.nth);
        Command(window, IDM_FILE_SAVE);
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        // Replacing kept.wmf first puts the FILE_REPLACE question, so that case has two boxes and
        // the others one.
        ASSERT_EQ(boxes_.boxes.size(), c.path == kept ? 2u : 1u) << c.path;
        if (c.path == kept) {
            EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("FILE_REPLACE"), {kept}));
        }
        // The last box must begin with this sentence; whatever follows it is not checked.
        EXPECT_EQ(boxes_.boxes.back().text.find("The page could not be saved in the file " + c.path + "."), 0u)
            << boxes_.boxes.back().text;
    }
    // kept.wmf still holds its old text after the failed replace, and the failed new kept.emf has
    // left nothing behind.
    EXPECT_EQ(test_support::ReadWholeFile(kept), "the earlier picture");
    EXPECT_FALSE(Exists((folder_ / "kept.emf").string()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 2)
        << "the report's document and the kept file, nothing passing beside them";
    SetFileDialogAnswerer(nullptr, nullptr);
}

TEST_F(ReportWindowTest, AGraphicsReportSavedAsAWebPageWritesNothingAndSaysSo)
{
    const ReportDocumentHeader header = GraphicsHeader();
    HWND window = Open(Doc(header).Move(100, 100).End());
    ASSERT_NE(window, nullptr);
    ChosenFile chosen;
    SetFileDialogAnswerer(ChosenFile::Answer, &chosen);
    chosen.path = (folder_ / "report.htm").string();
    Command(window, IDM_FILE_SAVE);
    EXPECT_EQ(chosen.defaultExtension, "emf");
    // filter holds only the text before the first null of the dialog's filter list.
    EXPECT_EQ(chosen.filter.find("*.htm"), std::string::npos);
    EXPECT_FALSE(Exists(chosen.path));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("\"htm\""), std::string::npos);
    SetFileDialogAnswerer(nullptr, nullptr);
}

TEST_F(ReportWindowTest, PrintingWithoutAPrinterSaysSo)
{
    // With no printer, printing only warns, with a warning icon and an OK button.
    HWND window = Open(Pages(1));
    ASSERT_NE(window, nullptr);
    Command(window, IDM_FILE_PRINT);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("REPORT_NOPRINTER"));
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_ICONWARNING | MB_OK));
}

// The window's client area as it shows now: its pixels' darkness (0 white, 255 black), row by row.
struct ClientPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> darkness;
    // A point outside the client area reads as 0, white, so sums near the edges need no bounds
    // checks of their own.
    int At(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height ? darkness[static_cast<std::size_t>(y) * width + x] : 0;
    }
};

// Reads the whole window's shown pixels and cuts out the client area, turning each pixel into
// darkness.
ClientPixels Shown(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const std::vector<std::uint32_t> whole = test_support::ShownPixels(window);
    RECT box{}, client{};
    GetWindowRect(window, &box);
    GetClientRect(window, &client);
    // The client area's top left in screen coordinates, less the window rectangle's corner, is the
    // offset into the whole window's pixels.
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    const int wholeWidth = box.right - box.left;
    ClientPixels shown;
    shown.width = client.right;
    shown.height = client.bottom;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const std::uint32_t pixel =
                whole[static_cast<std::size_t>(corner.y - box.top + y) * wholeWidth + corner.x - box.left + x];
            // The bytes at bits 16, 8 and 0 are weighted 30, 59 and 11 percent. 0xFFFFFF gives 255
            // x 100 / 100 = 255 grey, so darkness 0.
            const int grey = ((pixel >> 16 & 0xFF) * 30 + (pixel >> 8 & 0xFF) * 59 + (pixel & 0xFF) * 11) / 100;
            shown.darkness.push_back(static_cast<std::uint8_t>(255 - grey));
        }
    return shown;
}

// A line of text of a page picture: its characters and where each begins and ends, in page units from the
// page's left edge, and the height of its reference point below the page's top edge.
struct PictureLine {
    std::string text;
    // starts[n] and ends[n] bound character n, and ends[n] equals starts[n + 1].
    std::vector<std::int32_t> starts;
    std::vector<std::int32_t> ends;
    std::int32_t y = 0;
};

int CALLBACK CollectLines(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM found)
{
    if (record->iType == EMR_EXTTEXTOUTA || record->iType == EMR_EXTTEXTOUTW) {
        const auto* text = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
        const auto* bytes = reinterpret_cast<const char*>(record);
        // offDx locates the advance widths of the characters. When it is 0 there are none, and
        // each character gets zero width.
        const auto* advances = reinterpret_cast<const INT*>(bytes + text->emrtext.offDx);
        PictureLine line;
        // The sign is turned so that y grows downward from the page's top.
        line.y = -text->emrtext.ptlReference.y;
        std::int32_t x = text->emrtext.ptlReference.x;
        for (DWORD n = 0; n < text->emrtext.nChars; ++n) {
            // The A and W forms are read as in CollectText, each wide unit cut to its low byte.
            line.text.push_back(record->iType == EMR_EXTTEXTOUTA ? bytes[text->emrtext.offString + n]
                                                                 : static_cast<char>(reinterpret_cast<const wchar_t*>(
                                                                       bytes + text->emrtext.offString)[n]));
            line.starts.push_back(x);
            x += text->emrtext.offDx != 0 ? advances[n] : 0;
            line.ends.push_back(x);
        }
        reinterpret_cast<std::vector<PictureLine>*>(found)->push_back(line);
    }
    return 1;
}

// How dark each column of the window's pixels is along a line of the page at a zoom, a column standing for
// `zoom` units of the page: the sum of the darkness of its pixels across the line's height. The page's pixels
// shown at zoom 1 are brought to the columns and the darkness of the zoom asked for, averaged over `zoom`
// columns and rows.
std::vector<int> ColumnDarkness(const ClientPixels& shown, int shownZoom, int zoom, std::int32_t lineY, int columns)
{
    constexpr int Above = 60, Below = 30; // page units of the line's height about its reference point
    std::vector<int> darkness(static_cast<std::size_t>(columns), 0);
    // scale is how many shown pixels make one column: zoom for the full-size pixels (shownZoom 1),
    // and 1 when shownZoom equals zoom. zoom must be a multiple of shownZoom.
    const int scale = zoom / shownZoom;
    for (int column = 0; column < columns; ++column) {
        int sum = 0;
        for (int x = column * scale; x < (column + 1) * scale; ++x)
            for (int y = (lineY - Above) / shownZoom; y < (lineY + Below) / shownZoom; ++y)
                sum += shown.At(20 + x, 20 + y);
        // Dividing by scale squared makes a block comparable with one column. At zoom 3 from full
        // size, 3 columns by 90 rows over 9 matches the 30 rows of one column shown at zoom 3.
        darkness[static_cast<std::size_t>(column)] = sum / (scale * scale);
    }
    return darkness;
}

// The column of the page at a zoom that holds page unit `x`.
int ColumnOf(std::int32_t x, int zoom)
{
    // Integer division truncates: at zoom 4, units 0 to 3 are column 0 and unit 7 is column 1.
    return x / zoom;
}

// How alike two profiles of darkness are: their correlation, 1 for the same shape.
double Likeness(const std::vector<int>& a, const std::vector<int>& b)
{
    const auto mean = [](const std::vector<int>& values) {
        return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    };
    const double meanA = mean(a), meanB = mean(b);
    double product = 0, squaresA = 0, squaresB = 0;
    for (std::size_t n = 0; n < a.size(); ++n) {
        product += (a[n] - meanA) * (b[n] - meanB);
        squaresA += (a[n] - meanA) * (a[n] - meanA);
        squaresB += (b[n] - meanB) * (b[n] - meanB);
    }
    // A flat profile has no spread, and the result is then 0 instead of a division by zero.
    return squaresA > 0 && squaresB > 0 ? product / std::sqrt(squaresA * squaresB) : 0;
}

// At every zoom the window shows the words of a page as the page has them: each word whole, with no gap
// inside it, each blank between two words, the bold text darker than the normal as much as at full size and
// the italic as slanted; and the finest lines still lines. The system draws text of a few pixels' height with
// gaps in its words, without some of its blanks and without its bold.
TEST_F(ReportWindowTest, EveryZoomShowsTheWordsWholeWithTheirBlanksBoldAndItalic)
{
    const std::string words = "Rose Elizabeth abt 1945 Schlossberg";
    // The order normal, bold, italic is the index of inkShown and inkFull below, where 0 is normal
    // and 1 bold.
    constexpr std::uint8_t styles[] = {0, StyleBold, StyleItalic};
    constexpr const char* styleNames[] = {"normal", "bold", "italic"};
    Doc doc;
    for (std::uint8_t style : styles)
        doc.Run(words, ReportAlignLeft, RecordTextRun, 0, FontNormal, 0, style)
            .Code(RecordNewParagraph)
            .Code(RecordNewParagraph)
            .Code(RecordNewParagraph);
    // Below them a table whose borders are lines of the finest width.
    TableHeader table;
    table.columns = 1;
    table.borderWidth = 1;
    table.widths[0] = 1400;
    // A single empty cell 1400 units wide, whose finest borders are the long lines looked for
    // later.
    doc.Table(table).Cell("").Code(RecordTableEnd);
    // A frame wide enough for the lines at full size.
    MoveWindow(FrameWindow, 0, 0, 1260, 700, TRUE);
    // The frame is 1260 pixels wide; the check after the full-size capture makes sure the lines
    // fit.
    HWND window = Open(doc.End());
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_MAXIMIZE);
    std::vector<PictureLine> lines;
    EnumEnhMetaFile(nullptr, ReportWindowPages(window)->Page(0), CollectLines, &lines, nullptr);
    ASSERT_EQ(lines.size(), std::size(styles));
    std::int32_t right = 0;
    for (const PictureLine& line : lines) {
        ASSERT_EQ(line.text, words);
        // right is the furthest end of any character on the three lines, the width the columns
        // must cover.
        right = std::max(right, line.ends.back());
    }
    // Four zoom-ins from the opening zoom 4 reach 1.
    for (int n = 0; n < 4; ++n)
        Command(window, IDM_VIEWREPORT_ZOOMIN);
    ASSERT_EQ(View(window).zoom, 1);
    ASSERT_EQ(View(window).scrollX, 0);
    ASSERT_EQ(View(window).scrollY, 0);
    // The full-size pixels, taken once at zoom 1 from the top left, are the reference for every
    // zoom.
    const ClientPixels full = Shown(window);
    ASSERT_GT(full.width, 20 + right) << "the window shows the whole lines at full size";

    for (int zoom = 2; zoom <= 10; ++zoom) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        // Each pass zooms out by one from the zoom before.
        Command(window, IDM_VIEWREPORT_ZOOMOUT);
        ASSERT_EQ(View(window).zoom, zoom);
        const ClientPixels shown = Shown(window);
        test_support::PauseForScreenshot(("report_window_words_zoom" + std::to_string(zoom)).c_str());
        // Two columns beyond the one holding right, so the last character's columns lie inside the
        // range.
        const int columns = ColumnOf(right, zoom) + 2;
        long inkShown[std::size(styles)] = {}, inkFull[std::size(styles)] = {};
        for (std::size_t which = 0; which < lines.size(); ++which) {
            SCOPED_TRACE(styleNames[which]);
            const PictureLine& line = lines[which];
            // The same line shown at this zoom, and the full-size pixels brought to this zoom's
            // columns: scale is 1 for the first and zoom for the second.
            const std::vector<int> atZoom = ColumnDarkness(shown, zoom, zoom, line.y, columns);
            const std::vector<int> atFull = ColumnDarkness(full, 1, zoom, line.y, columns);
            // darkest, the darkest full-size column, scales the thresholds below.
            const int darkest = *std::max_element(atFull.begin(), atFull.end());
            ASSERT_GT(darkest, 0);
            for (int column = 0; column < columns; ++column) {
                inkShown[which] += atZoom[static_cast<std::size_t>(column)];
                inkFull[which] += atFull[static_cast<std::size_t>(column)];
            }
            // The ink spread along the line as at full size, the shapes of the letters upright or slanted.
            EXPECT_GT(Likeness(atZoom, atFull), 0.98);
            // Each blank shows as the page has it: light where the page at full size is light.
            for (std::size_t n = 0; n < line.text.size(); ++n) {
                if (line.text[n] != ' ')
                    continue;
                // The blank's middle page unit turned into a column. There it must be no darker
                // than at full size, plus an eighth of darkest.
                const auto middle = static_cast<std::size_t>(ColumnOf((line.starts[n] + line.ends[n]) / 2, zoom));
                EXPECT_LE(atZoom[middle], atFull[middle] + darkest / 8)
                    << "the blank after \"" << line.text.substr(0, n) << "\"";
            }
            // Each word whole: no column inside it much lighter than the page has it.
            std::size_t first = 0;
            // A word runs from first to the next blank; n equal to the size closes the last word.
            // Only columns strictly between the first and last letters' columns are checked.
            for (std::size_t n = 0; n <= line.text.size(); ++n) {
                if (n < line.text.size() && line.text[n] != ' ')
                    continue;
                for (int column = ColumnOf(line.starts[first], zoom) + 1;
                     n > first && column < ColumnOf(line.ends[n - 1], zoom); ++column)
                    if (atFull[static_cast<std::size_t>(column)] > darkest / 4) {
                        EXPECT_GT(atZoom[static_cast<std::size_t>(column)], darkest / 8)
                            << "a gap in \"" << line.text.substr(first, n - first) << "\" at column " << column;
                    }
                first = n + 1;
            }
        }
        // A line of the finest width stays a line: a pixel wide and dark, as the screen draws lines.
        int longest = 0;
        const ReportWindowView view = View(window);
        // Scans the page's part of the client area from row and column 21, holding the longest run
        // of pixels of darkness 160 or more.
        for (int y = 21; y < std::min<int>(20 + view.height / zoom, shown.height); ++y)
            for (int x = 21, run = 0; x < std::min<int>(20 + view.width / zoom, shown.width); ++x) {
                run = shown.At(x, y) >= 160 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        // The 1400-unit border is 1400 / zoom pixels long, and 2 pixels are allowed off its
        // length.
        EXPECT_GE(longest, table.widths[0] / zoom - 2);
        // The bold line is darker than the normal one by as much as at full size.
        const double boldAtFull = static_cast<double>(inkFull[1]) / static_cast<double>(inkFull[0]);
        const double boldAtZoom = static_cast<double>(inkShown[1]) / static_cast<double>(inkShown[0]);
        EXPECT_GT(boldAtFull, 1.2);
        // Bold over normal ink must exceed 1.2 at full size and keep at least three quarters of
        // that excess at this zoom. If full size gives 1.4, the zoom must give over 1.3.
        EXPECT_GT(boldAtZoom, 1.0 + (boldAtFull - 1.0) * 0.75) << boldAtFull;
    }
}

TEST_F(ReportWindowTest, AReportAsTheUserSeesIt)
{
    TitleRecord title;
    std::strcpy(title.title, "The Kennedy family");
    std::strcpy(title.firstText, "From the demonstration database");
    TableHeader table;
    table.columns = 2;
    table.borderWidth = 2;
    table.widths[0] = 500;
    table.widths[1] = 900;
    table.leftMargin = table.topMargin = table.rightMargin = table.bottomMargin = 15;
    ReportDocumentHeader header;
    header.pageNumbering = 1;
    Doc doc(header);
    doc.Title(title).Paragraph(layout_test::Words(60, "genealogy")).Code(RecordNewParagraph);
    doc.Run("Persons", ReportAlignCentre, RecordTextRun, 0, FontHeading1).Code(RecordNewParagraph);
    // 0x00E0E0E0 is the background of the two cells of the first row.
    doc.Table(table).Cell("Name", 0x00E0E0E0).Cell("Born", 0x00E0E0E0).Cell("John Fitzgerald Kennedy").Cell("29 May 1917");
    doc.Cell("Jacqueline Lee Bouvier").Cell("28 July 1929").Code(RecordTableEnd);
    HWND window = Open(doc.End());
    ASSERT_NE(window, nullptr);
    // Two zoom-ins from 4 give the zoom 2 checked below.
    ShowForScreenshot(window, {IDM_VIEWREPORT_ZOOMIN, IDM_VIEWREPORT_ZOOMIN}, "report_window");
    EXPECT_EQ(View(window).zoom, 2);
}

TEST_F(ReportWindowTest, AGraphicsReportAsTheUserSeesIt)
{
    const ReportDocumentHeader header = GraphicsHeader();
    Doc doc(header);
    DrawingRecord box;
    box.kind = DrawTextBox;
    box.width = 700;
    box.height = 300;
    box.borderWidth = 4;
    box.background = 0x00E8F0FF;
    box.alignment = ReportAlignCentre;
    box.leftMargin = box.topMargin = box.rightMargin = box.bottomMargin = 20;
    doc.Move(100, 100).Drawing(box, "John Fitzgerald Kennedy\x0B" "1917-1963");
    DrawingRecord turned = box;
    turned.angle = 300;
    doc.Move(1000, 500).Drawing(turned, "Turned by thirty degrees");
    DrawingRecord rectangle;
    rectangle.kind = DrawRectangle;
    rectangle.width = 600;
    rectangle.height = 200;
    rectangle.shape = RectShadow;
    doc.Move(100, 700).Drawing(rectangle);
    DrawingRecord line;
    line.kind = DrawLine;
    line.x = 600;
    line.y = 200;
    line.color = 0x000000FF;
    doc.Drawing(line);
    // Four sectors about the point (300, 1300). Each positionAngle advances by the 450 of
    // widthAngle, so each starts where the one before ends, and their backgrounds alternate.
    for (int n = 0; n < 4; ++n) {
        DrawingRecord sector;
        sector.kind = DrawSector;
        sector.positionAngle = static_cast<std::uint16_t>(1800 + n * 450);
        sector.widthAngle = 450;
        sector.innerRadius = 300;
        sector.outerRadius = 700;
        sector.borderWidth = 2;
        sector.background = n % 2 == 0 ? 0x00C0FFC0 : 0x00FFE0C0;
        sector.alignment = ReportAlignCentre;
        sector.topMargin = 20;
        doc.Move(300, 1300).Drawing(sector, "Generation " + std::to_string(n + 1));
    }
    HWND window = Open(doc.End());
    ASSERT_NE(window, nullptr);
    // One zoom-out from 4 gives zoom 5 for the screenshot.
    ShowForScreenshot(window, {IDM_VIEWREPORT_ZOOMOUT}, "report_window_graphics");
    // All the drawings lie on the single page.
    EXPECT_EQ(View(window).pageCount, 1);
}

} // namespace
