// The model first: <windows.h> has a macro ReportEvent that would rename the report value type of that name.
#include "report/output/page_layout.h"
#include "report/output/report_view.h"

#include "report/ui/report_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exchange/import_log.h"
#include "language/language_table.h"
#include "platform/file.h"
#include "platform/replacing_file.h"
#include "platform/kept_files.h"
#include "report/output/report_document_reader.h"
#include "report/ui/gdi_page_canvas.h"
#include "report/ui/graphics_rtf_dialog.h"
#include "report/ui/printer_settings.h"
#include "report/ui/report_converter_dialog.h"
#include "report/ui/report_pages.h"
#include "report/ui/report_progress.h"
#include "res/frame_resource.h"
#include "res/report_resource.h"
#include "settings/settings.h"
#include "ui_common/dialog_position.h"
#include "ui_common/file_dialog.h"
#include "ui_common/frame_command_state.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/message_box.h"
#include "ui_common/window_helpers.h"
#include "ui_common/write_target.h"

namespace {

ReportConverters Converters = DefaultReportConverters();

constexpr int LineStep = 10;     // pixels a line of scrolling moves
constexpr DWORD StepSlice = 30;  // milliseconds of layout per step of the progress dialog
constexpr int StatusPagePart = 2;
constexpr const char* HelpTopic = "Window_Report.htm";

// The commands of the report toolbar and the View menu's report submenu, with what each does.
struct NavigationCommand {
    UINT id;
    ReportNavigation navigation;
};
constexpr NavigationCommand NavigationCommands[] = {
    {IDM_VIEWREPORT_FIRST, ReportNavigation::First},       {IDM_VIEWREPORT_LAST, ReportNavigation::Last},
    {IDM_VIEWREPORT_NEXT, ReportNavigation::Next},         {IDM_VIEWREPORT_PREVIOUS, ReportNavigation::Previous},
    {IDM_VIEWREPORT_PAGESFORWARD, ReportNavigation::TenForward}, {IDM_VIEWREPORT_PAGESBACK, ReportNavigation::TenBack},
    {IDM_VIEWREPORT_ZOOMIN, ReportNavigation::ZoomIn},     {IDM_VIEWREPORT_ZOOMOUT, ReportNavigation::ZoomOut},
};
// The file commands a report window serves while it is active.
constexpr UINT FileCommands[] = {IDM_FILE_SAVE, IDM_FILE_SAVEAS, IDM_FILE_PAGE, IDM_FILE_PRINT, IDM_HELP_BUTTON};

// A layout of the document with what it was made on: the reference device its pages are measured and
// recorded on, the settings and the page size it was laid out with, and its pictures. A page setup lays the
// document out on a set of its own, which takes the place of the one shown only once it is whole.
struct PageSet {
    HDC printer = nullptr; // null: the screen
    std::unique_ptr<ReportSettings> settings;
    std::unique_ptr<GdiPageMetrics> metrics;
    std::unique_ptr<ReportPageLayout> layout;
    std::unique_ptr<ReportPageCache> pages;
    PageSize size;

    PageSet() = default;
    PageSet(const PageSet&) = delete;
    PageSet& operator=(const PageSet&) = delete;
    ~PageSet() { Free(); }

    // The pictures and the layout go before the device they were made on.
    void Free()
    {
        pages.reset();
        layout.reset();
        metrics.reset();
        settings.reset();
        if (printer != nullptr)
            DeleteDC(printer);
        printer = nullptr;
    }
    void Swap(PageSet& other)
    {
        std::swap(printer, other.printer);
        std::swap(settings, other.settings);
        std::swap(metrics, other.metrics);
        std::swap(layout, other.layout);
        std::swap(pages, other.pages);
        std::swap(size, other.size);
    }
};

struct ReportWindowState : PageSet {
    HWND window = nullptr;
    std::string path;
    // The document, which the window deletes when it closes: nothing is saved over it meanwhile.
    platform::KeptFile kept;
    // The printer settings and the margins between the page setup and print dialogs.
    PAGESETUPDLGA setup{};
    std::unique_ptr<ReportDocumentFile> file;
    ReportDocumentHeader header;
    ReportViewState view;
    std::int32_t scrollX = 0;
    std::int32_t scrollY = 0;

    bool Graphics() const { return header.graphics != 0; }
    bool Unlimited() const { return HasUnlimitedPages(header); }

    ~ReportWindowState()
    {
        Free();
        if (setup.hDevMode != nullptr)
            GlobalFree(setup.hDevMode);
        if (setup.hDevNames != nullptr)
            GlobalFree(setup.hDevNames);
        // The document belongs to the window: it goes with it.
        file.reset();
        kept.Release();
        if (!path.empty())
            platform::RemoveFile(path);
    }
};

ReportWindowState* StateOf(HWND window)
{
    return reinterpret_cast<ReportWindowState*>(GetWindowLongPtrA(window, 0));
}

// The progress dialog of a layout

struct FormatJob {
    ReportPageLayout* layout;
    bool cancelled = false;
};

INT_PTR FormatDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* job = reinterpret_cast<FormatJob*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        TranslateDialog(dialog);
        SetWindowTextA(dialog, GetLanguageText("REPORT_FORMATTING"));
        CentreOnOwner(dialog);
        SendDlgItemMessageA(dialog, IDC_REPORT_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        PostMessageA(dialog, WM_REPORTSTEP, 0, 0);
        return TRUE;
    case WM_REPORTSTEP: {
        if (job == nullptr)
            return TRUE;
        // A slice of the layout at a time: short enough for the dialog to answer, long enough not to spend
        // the time on messages.
        const DWORD start = GetTickCount();
        bool more = true;
        while (more && !job->cancelled && GetTickCount() - start < StepSlice)
            more = job->layout->Step(64);
        if (more && !job->cancelled) {
            const std::size_t size = std::max<std::size_t>(job->layout->Size(), 1);
            const auto done = static_cast<WPARAM>(static_cast<std::uint64_t>(job->layout->Position()) * 100 / size);
            SendDlgItemMessageA(dialog, IDC_REPORT_PROGRESS, PBM_SETPOS, done, 0);
            // The program closing cancels the layout.
            if (!DispatchWaitingMessages(dialog))
                job->cancelled = true;
            PostMessageA(dialog, WM_REPORTSTEP, 0, 0);
            return TRUE;
        }
        SendMessageA(dialog, WM_REPORTDONE, 0, 0);
        EndDialog(dialog, job->cancelled ? 0 : 1);
        return TRUE;
    }
    case WM_REPORTDONE:
        // A cancelled pass closes the page it was laying out.
        if (job != nullptr && job->cancelled) {
            job->layout->Cancel();
            while (job->layout->Step(1)) {
            }
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL && job != nullptr) {
            job->cancelled = true;
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK FormatReportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<FormatDialogMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

// Printer settings

// The paper of the printer settings in tenths of a millimetre: the device mode's, or the printer's own
// size when the device mode gives none. 0 x 0 without a printer.
PageSize PaperOf(const PAGESETUPDLGA& setup, HDC printer)
{
    PageSize paper{0, 0};
    if (setup.hDevMode != nullptr)
        if (auto* mode = static_cast<DEVMODEA*>(GlobalLock(setup.hDevMode))) {
            if ((mode->dmFields & DM_PAPERWIDTH) != 0 && (mode->dmFields & DM_PAPERLENGTH) != 0)
                paper = PageSize{mode->dmPaperWidth, mode->dmPaperLength};
            const bool landscape = (mode->dmFields & DM_ORIENTATION) != 0 && mode->dmOrientation == DMORIENT_LANDSCAPE;
            GlobalUnlock(setup.hDevMode);
            if (landscape && paper.width > 0)
                std::swap(paper.width, paper.height);
        }
    if ((paper.width <= 0 || paper.height <= 0) && printer != nullptr) {
        const int dpiX = std::max(GetDeviceCaps(printer, LOGPIXELSX), 1);
        const int dpiY = std::max(GetDeviceCaps(printer, LOGPIXELSY), 1);
        paper = PageSize{MulDiv(GetDeviceCaps(printer, PHYSICALWIDTH), 254, dpiX),
                         MulDiv(GetDeviceCaps(printer, PHYSICALHEIGHT), 254, dpiY)};
    }
    return paper;
}

// An information context for the printer of the settings; null without one.
HDC PrinterOf(const PAGESETUPDLGA& setup)
{
    if (setup.hDevNames == nullptr)
        return nullptr;
    HDC printer = nullptr;
    if (auto* names = static_cast<DEVNAMES*>(GlobalLock(setup.hDevNames))) {
        const char* base = reinterpret_cast<const char*>(names);
        DEVMODEA* mode = setup.hDevMode != nullptr ? static_cast<DEVMODEA*>(GlobalLock(setup.hDevMode)) : nullptr;
        printer = CreateICA(base + names->wDriverOffset, base + names->wDeviceOffset, base + names->wOutputOffset, mode);
        if (mode != nullptr)
            GlobalUnlock(setup.hDevMode);
        GlobalUnlock(setup.hDevNames);
    }
    return printer;
}

// The document's own paper asked of the printer: its orientation and its paper, or a custom size.
void AskForPaper(ReportWindowState& state)
{
    const PaperRequest paper = DocumentPaper(state.header);
    if (!paper.fixed || state.setup.hDevMode == nullptr)
        return;
    if (auto* mode = static_cast<DEVMODEA*>(GlobalLock(state.setup.hDevMode))) {
        mode->dmOrientation = paper.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        mode->dmFields |= DM_ORIENTATION;
        if (paper.paperCode != 0) {
            mode->dmPaperSize = static_cast<short>(paper.paperCode);
            mode->dmFields |= DM_PAPERSIZE;
        } else {
            const PageSize portrait = paper.landscape ? PageSize{paper.size.height, paper.size.width} : paper.size;
            mode->dmPaperLength = static_cast<short>(portrait.height);
            mode->dmPaperWidth = static_cast<short>(portrait.width);
            mode->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
        }
        GlobalUnlock(state.setup.hDevMode);
    }
}

// A new set on the reference device: the printer of the printer settings, else the default printer, else
// the screen.
void ChooseReferenceDevice(const PAGESETUPDLGA& printerSettings, PageSet& set)
{
    set.Free();
    set.printer = PrinterOf(printerSettings);
    if (set.printer == nullptr)
        set.printer = GetDefaultPrinterDC();
    set.metrics = std::make_unique<GdiPageMetrics>(set.printer);
}

// Layout and view

// Lays the document out on `set` (its reference device chosen, its page size set) with `settings`: true when
// the layout reached the end of the document, false when the user cancelled it.
bool LayoutPages(ReportWindowState& state, PageSet& set, const ReportSettings& settings)
{
    set.settings = std::make_unique<ReportSettings>(settings);
    set.layout = std::make_unique<ReportPageLayout>(state.file->Data(), state.file->Size(), *set.settings, *set.metrics);
    set.layout->Check();
    set.pages = std::make_unique<ReportPageCache>(*set.layout, *set.metrics);
    PageSetup setup;
    setup.width = set.size.width;
    setup.height = set.size.height;
    setup.printable = PrintableArea(state.header, setup.width, setup.height, *set.settings);
    set.layout->Start(setup);
    return FormatReportPages(state.window, *set.layout) == 1;
}

// The size an unlimited page is shown at: its picture's frame.
void TakeUnlimitedSize(ReportWindowState& state, int page)
{
    if (!state.Unlimited() || state.layout->PageCount() == 0)
        return;
    const PageFrame frame = state.layout->Frame(page);
    state.size = PageSize{std::max(frame.right / 10, 1), std::max(frame.bottom / 10, 1)};
}

// The View menu's item that holds the report commands.
void EnableReportViewMenu(bool enable)
{
    HMENU view = FrameWindow != nullptr ? SubmenuHolding(GetMenu(FrameWindow), ViewMenuCommand) : nullptr;
    const int item = SubmenuPositionHolding(view, IDM_VIEWREPORT_FIRST);
    if (item < 0)
        return;
    EnableMenuItem(view, static_cast<UINT>(item), MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
    DrawMenuBar(FrameWindow);
}

void UpdateNavigation(ReportWindowState& state)
{
    if (ActiveChild != state.window)
        return;
    for (const NavigationCommand& command : NavigationCommands)
        EnableFrameCommand(command.id, NavigationEnabled(state.view, command.navigation));
}

void ShowPageNumber(ReportWindowState& state)
{
    if (ActiveChild != state.window || StatusBarWindow == nullptr)
        return;
    const std::string text = PageNumberText(state.view);
    SendMessageA(StatusBarWindow, SB_SETTEXTA, StatusPagePart, reinterpret_cast<LPARAM>(text.c_str()));
}

SIZE ClientSize(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return SIZE{client.right, client.bottom};
}

void SetScrollRanges(ReportWindowState& state)
{
    const SIZE client = ClientSize(state.window);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = VerticalScrollRange(state.size, state.view.zoom);
    info.nPage = static_cast<UINT>(std::max<LONG>(client.cy, 0));
    state.scrollY = ClampScroll(state.scrollY, info.nMax + 1, client.cy);
    info.nPos = state.scrollY;
    SetScrollInfo(state.window, SB_VERT, &info, TRUE);
    info.nMax = HorizontalScrollRange(state.size, state.view.zoom);
    info.nPage = static_cast<UINT>(std::max<LONG>(client.cx, 0));
    state.scrollX = ClampScroll(state.scrollX, info.nMax + 1, client.cx);
    info.nPos = state.scrollX;
    SetScrollInfo(state.window, SB_HORZ, &info, TRUE);
}

void Navigate(ReportWindowState& state, ReportNavigation command)
{
    const ReportViewState before = state.view;
    state.view = ::Navigate(state.view, command);
    if (state.view.zoom != before.zoom) {
        SetScrollRanges(state);
    } else if (state.view.page != before.page) {
        TakeUnlimitedSize(state, state.view.page);
        SetScrollRanges(state);
    }
    InvalidateRect(state.window, nullptr, TRUE);
    UpdateNavigation(state);
    ShowPageNumber(state);
}

// Scrolls by `delta` pixels along one bar, as far as its range lets it.
void ScrollBy(ReportWindowState& state, int bar, std::int64_t target)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(state.window, bar, &info);
    std::int32_t& position = bar == SB_VERT ? state.scrollY : state.scrollX;
    const std::int32_t wanted = ClampScroll(target, info.nMax + 1, static_cast<std::int32_t>(info.nPage));
    if (wanted == position)
        return;
    info.fMask = SIF_POS;
    info.nPos = wanted;
    SetScrollInfo(state.window, bar, &info, TRUE);
    const std::int32_t moved = position - wanted;
    position = wanted;
    if (bar == SB_VERT)
        ScrollWindowEx(state.window, 0, moved, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
    else
        ScrollWindowEx(state.window, moved, 0, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
    UpdateWindow(state.window);
}

void Scroll(ReportWindowState& state, int bar, int request)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(state.window, bar, &info);
    const std::int64_t position = bar == SB_VERT ? state.scrollY : state.scrollX;
    const SIZE client = ClientSize(state.window);
    const std::int64_t half = (bar == SB_VERT ? client.cy : client.cx) / 2;
    switch (request) {
    case SB_LINEUP:
        ScrollBy(state, bar, position - LineStep);
        break;
    case SB_LINEDOWN:
        ScrollBy(state, bar, position + LineStep);
        break;
    case SB_PAGEUP:
        ScrollBy(state, bar, position - half);
        break;
    case SB_PAGEDOWN:
        ScrollBy(state, bar, position + half);
        break;
    case SB_THUMBTRACK:
        ScrollBy(state, bar, info.nTrackPos);
        break;
    case SB_TOP:
        ScrollBy(state, bar, 0);
        break;
    case SB_BOTTOM:
        ScrollBy(state, bar, info.nMax);
        break;
    default:
        break;
    }
}

void Paint(ReportWindowState& state)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(state.window, &paint);
    SetViewportOrgEx(dc, -state.scrollX, -state.scrollY, nullptr);
    if (state.layout != nullptr && state.layout->PageCount() > 0) {
        const PageFrame frame = state.layout->Frame(state.view.page);
        const ScreenRect page = PageRectangle(state.size, state.view.zoom, state.Unlimited() ? &frame : nullptr);
        HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
        HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, page.left - 1, page.top - 1, page.right + 1, page.bottom + 1);
        // The shadow: two lines along the right edge and two along the bottom.
        for (int offset : {3, 4}) {
            MoveToEx(dc, page.right + offset, page.top + 3, nullptr);
            LineTo(dc, page.right + offset, page.bottom + 4);
        }
        for (int offset : {2, 3}) {
            MoveToEx(dc, page.left + 3, page.bottom + offset, nullptr);
            LineTo(dc, page.right + 4, page.bottom + offset);
        }
        SelectObject(dc, pen);
        SelectObject(dc, brush);
        const RECT area{page.left, page.top, page.right, page.bottom};
        // Only what is to be painted of the page is drawn.
        RECT shown = paint.rcPaint;
        OffsetRect(&shown, state.scrollX, state.scrollY);
        if (IntersectRect(&shown, &shown, &area)) {
            HENHMETAFILE picture = state.pages->Page(state.view.page);
            const PageSize size = ShownPageSize(state.size, state.Unlimited() ? &frame : nullptr);
            if (picture != nullptr)
                PaintReducedPage(dc, picture, POINT{page.left, page.top}, size, shown, state.view.zoom);
            else
                FillRect(dc, &shown, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        }
    }
    EndPaint(state.window, &paint);
}

// Commands

void SetActive(ReportWindowState& state, bool active)
{
    if (active) {
        ActiveChild = state.window;
        for (UINT command : FileCommands)
            EnableFrameCommand(command, true);
        EnableReportViewMenu(true);
        UpdateNavigation(state);
        ShowPageNumber(state);
        return;
    }
    if (ActiveChild == state.window)
        ActiveChild = nullptr;
    for (UINT command : FileCommands)
        EnableFrameCommand(command, false);
    for (const NavigationCommand& command : NavigationCommands)
        EnableFrameCommand(command.id, false);
    EnableReportViewMenu(false);
    if (StatusBarWindow != nullptr)
        SendMessageA(StatusBarWindow, SB_SETTEXTA, StatusPagePart, reinterpret_cast<LPARAM>(""));
}

HWND DialogOwner(HWND window)
{
    return FrameWindow != nullptr ? FrameWindow : GetAncestor(window, GA_ROOT);
}

void PageSetupCommand(ReportWindowState& state)
{
    const bool margins = !(state.Graphics() && state.header.margins == 0);
    PAGESETUPDLGA& setup = state.setup;
    setup.lStructSize = sizeof setup;
    setup.hwndOwner = DialogOwner(state.window);
    setup.Flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS | (margins ? 0 : PSD_DISABLEMARGINS);
    ReportSettings chosen = CurrentSettings.report;
    setup.rtMargin = margins ? RECT{chosen.LeftMargin * 10, chosen.TopMargin * 10, chosen.RightMargin * 10,
                                    chosen.BottomMargin * 10}
                             : RECT{0, 0, 0, 0};
    // The printer settings as they were, for a layout that is cancelled.
    KeptPrinterSettings before(setup);
    if (!ChoosePageSetup(setup))
        return;
    if (margins) {
        chosen.LeftMargin = setup.rtMargin.left / 10;
        chosen.TopMargin = setup.rtMargin.top / 10;
        chosen.RightMargin = setup.rtMargin.right / 10;
        chosen.BottomMargin = setup.rtMargin.bottom / 10;
    }
    // The pages are measured on the printer now chosen, on its paper as it is turned.
    PageSet laid;
    ChooseReferenceDevice(setup, laid);
    laid.size = state.size;
    if (state.header.pageFormat == 0) {
        const PageSize paper = PaperOf(setup, laid.printer);
        if (paper.width > 0 && paper.height > 0)
            laid.size = paper;
    }
    if (!LayoutPages(state, laid, chosen)) {
        // Cancelled: the report keeps the pages it had, and the printer settings they were made for.
        before.PutBackInto(setup);
        return;
    }
    if (margins) {
        CurrentSettings.report.LeftMargin = chosen.LeftMargin;
        CurrentSettings.report.TopMargin = chosen.TopMargin;
        CurrentSettings.report.RightMargin = chosen.RightMargin;
        CurrentSettings.report.BottomMargin = chosen.BottomMargin;
        Settings::WriteDword("Report", "TopMargin", static_cast<std::uint32_t>(CurrentSettings.report.TopMargin));
        Settings::WriteDword("Report", "BottomMargin", static_cast<std::uint32_t>(CurrentSettings.report.BottomMargin));
        Settings::WriteDword("Report", "LeftMargin", static_cast<std::uint32_t>(CurrentSettings.report.LeftMargin));
        Settings::WriteDword("Report", "RightMargin", static_cast<std::uint32_t>(CurrentSettings.report.RightMargin));
    }
    state.Swap(laid);
    state.view.pageCount = state.layout->PageCount();
    state.view.page = std::clamp(state.view.page, 0, std::max(state.view.pageCount - 1, 0));
    TakeUnlimitedSize(state, 0);
    UpdateNavigation(state);
    ShowPageNumber(state);
    SetScrollRanges(state);
    InvalidateRect(state.window, nullptr, TRUE);
}

void PrintReportPages(ReportWindowState& state, const PRINTDLGA& print)
{
    HDC dc = print.hDC;
    const int dpiX = std::max(GetDeviceCaps(dc, LOGPIXELSX), 1);
    const int dpiY = std::max(GetDeviceCaps(dc, LOGPIXELSY), 1);
    const PageSize printable{GetDeviceCaps(dc, HORZSIZE) * 10, GetDeviceCaps(dc, VERTSIZE) * 10};
    PAGESETUPDLGA paperSettings = state.setup;
    paperSettings.hDevMode = print.hDevMode;
    PageSize paper = PaperOf(paperSettings, dc);
    const std::int32_t offsetX = MulDiv(GetDeviceCaps(dc, PHYSICALOFFSETX), 254, dpiX);
    const std::int32_t offsetY = MulDiv(GetDeviceCaps(dc, PHYSICALOFFSETY), 254, dpiY);
    int first = 1, last = state.layout->PageCount();
    if ((print.Flags & PD_PAGENUMS) != 0) {
        first = std::max<int>(print.nFromPage, 1);
        last = std::min<int>(print.nToPage, last);
    }
    DOCINFOA document{};
    document.cbSize = sizeof document;
    document.lpszDocName = "Vestrada Report";
    document.lpszDatatype = "EMF";
    if (StartDocA(dc, &document) <= 0)
        return;
    for (int page = first; page <= last; ++page) {
        HENHMETAFILE picture = state.pages->Page(page - 1);
        if (picture == nullptr)
            continue;
        const PageFrame frame = state.layout->Frame(page - 1);
        const PageSize size{(frame.right - frame.left) / 10, (frame.bottom - frame.top) / 10};
        for (const PrintTile& tile : PrintTiles(size, paper, printable)) {
            if (StartPage(dc) <= 0)
                break;
            SetMapMode(dc, MM_LOMETRIC);
            const RECT place{-offsetX - tile.offsetX, offsetY + tile.offsetY, -offsetX - tile.offsetX + size.width,
                             offsetY + tile.offsetY - size.height};
            PlayEnhMetaFile(dc, picture, &place);
            EndPage(dc);
        }
    }
    EndDoc(dc);
}

void PrintCommand(ReportWindowState& state)
{
    // The system's print dialog would say so in its own words, and some not at all.
    if (!HasDefaultPrinter() && state.setup.hDevNames == nullptr) {
        ShowMessageBox(DialogOwner(state.window), GetLanguageText("REPORT_NOPRINTER"), "", MB_ICONWARNING | MB_OK);
        return;
    }
    PRINTDLGA print{};
    print.lStructSize = sizeof print;
    print.hwndOwner = DialogOwner(state.window);
    print.hDevMode = state.setup.hDevMode;
    print.hDevNames = state.setup.hDevNames;
    // Print to file is not offered: the file it would write is no file the program's writers make and guard.
    print.Flags = PD_RETURNDC | PD_NOSELECTION | PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOWARNING;
    // All pages are chosen; a range the user chooses starts from the page shown.
    print.nMinPage = 1;
    print.nMaxPage = static_cast<WORD>(std::min(std::max(state.layout->PageCount(), 1), 0xFFFF));
    print.nFromPage = print.nToPage = static_cast<WORD>(std::min(state.view.page + 1, static_cast<int>(print.nMaxPage)));
    print.nCopies = 1;
    const BOOL chosen = ChoosePrinter(print);
    // The dialog may have made new printer settings; they are the window's from now on.
    state.setup.hDevMode = print.hDevMode;
    state.setup.hDevNames = print.hDevNames;
    if (!chosen) {
        if (CommDlgExtendedError() != 0)
            ShowMessageBox(DialogOwner(state.window), GetLanguageText("REPORT_NOPRINTER"), "", MB_ICONWARNING | MB_OK);
        return;
    }
    if (print.hDC == nullptr) {
        ShowMessageBox(DialogOwner(state.window), GetLanguageText("REPORT_NOPRINTER"), "", MB_ICONWARNING | MB_OK);
        return;
    }
    PrintReportPages(state, print);
    DeleteDC(print.hDC);
}

// A save-dialog filter from language texts whose parts "|" separates.
std::string Filter(std::initializer_list<const char*> keys)
{
    std::string filter;
    for (const char* key : keys)
        filter += GetLanguageText(key);
    std::replace(filter.begin(), filter.end(), '|', '\0');
    filter.push_back('\0');
    filter.push_back('\0');
    return filter;
}

// The page as a Windows metafile's bytes, measured on the reference device; false when it cannot be made.
bool WindowsMetafileBytes(ReportWindowState& state, HENHMETAFILE picture, std::vector<std::uint8_t>& bytes)
{
    const UINT size = GetWinMetaFileBits(picture, 0, nullptr, MM_ANISOTROPIC, state.metrics->Reference());
    if (size == 0)
        return false;
    bytes.resize(size);
    return GetWinMetaFileBits(picture, size, bytes.data(), MM_ANISOTROPIC, state.metrics->Reference()) == size;
}

// The page shown saved as an enhanced or a Windows metafile, whole or not at all; a failure is told.
void SavePage(ReportWindowState& state, ReportSaveFormat format, const char* path)
{
    std::vector<std::uint8_t> bytes;
    HENHMETAFILE picture = state.pages->Page(state.view.page);
    bool saved = picture != nullptr && (format == ReportSaveFormat::Emf ? EnhMetaFileBytes(picture, bytes)
                                                                         : WindowsMetafileBytes(state, picture, bytes));
    saved = saved && platform::ReplaceFileContent(path, bytes.data(), bytes.size());
    if (!saved)
        ShowMessageBox(DialogOwner(state.window), LanguageTextWithPath(LanguageKey("REPORT_SAVEPAGE_ERROR"), path).c_str(),
                       GetLanguageText("REPORT_WINDOW_TITLE"), MB_OK | MB_ICONERROR);
}

void SaveCommand(ReportWindowState& state)
{
    const bool graphics = state.Graphics();
    const std::string filter = graphics ? Filter({"REPORT_SAVEFILTERGRAPHIC"})
                                        : Filter({"REPORT_SAVEFILTER", "REPORT_SAVEFILTERGRAPHIC"});
    char path[MAX_PATH] = {};
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = DialogOwner(state.window);
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    const std::string title = GetLanguageText("REPORT_SAVETITLE");
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = graphics ? "emf" : "rtf";
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!ShowSaveFileDialog(dialog))
        return;
    HWND owner = DialogOwner(state.window);
    // Nothing is saved over the open database or another file the program works on, nor over the report's
    // own document, which the window deletes when it closes; a file that is there is replaced only after Yes,
    // asked once the type of the file is known to be one the report can be saved as.
    const WriteTargetTexts texts {LanguageKey("REPORT_SAVE_SAMEFILE"), LanguageKey("FILE_REPLACE"),
                                  GetLanguageText("REPORT_WINDOW_TITLE"), MB_ICONWARNING};
    if (RefuseKeptFile(owner, path, texts))
        return;
    const ReportSaveFormat format = SaveFormatFor(path, graphics);
    if (format == ReportSaveFormat::None) {
        // Saving nothing without a word would look like a save.
        const std::string extension(FileExtension(path));
        ShowMessageBox(owner, SubstituteText(GetLanguageText("REPORT_SAVE_WRONGTYPE"), {extension}).c_str(),
                       GetLanguageText("REPORT_WINDOW_TITLE"), MB_OK | MB_ICONWARNING);
        return;
    }
    platform::ReplaceConsent consent;
    if (!MayWriteFile(owner, path, texts, consent))
        return;
    const char* document = state.path.c_str();
    switch (format) {
    case ReportSaveFormat::Rtf:
        if (graphics) {
            // The pages are recorded one at a time as the writer asks for them: only a few are kept.
            ReportPagePictures& pages = *state.pages;
            ConvertReportPagesToRtf(
                owner, [&pages](int index, std::vector<std::uint8_t>& bytes) { return EnhMetaFileBytes(pages.Page(index), bytes); },
                pages.Count(), state.size.width, state.size.height, path);
        } else if (Converters.rtf != nullptr) {
            Converters.rtf(owner, document, path);
        }
        break;
    case ReportSaveFormat::Latex:
        if (Converters.latex != nullptr)
            Converters.latex(owner, document, path);
        break;
    case ReportSaveFormat::Html:
        if (Converters.html != nullptr)
            Converters.html(owner, document, path);
        break;
    case ReportSaveFormat::Text:
        if (Converters.text != nullptr)
            Converters.text(owner, document, path);
        break;
    case ReportSaveFormat::Emf:
    case ReportSaveFormat::Wmf:
        SavePage(state, format, path);
        break;
    case ReportSaveFormat::None:
        break;
    }
}

void Command(ReportWindowState& state, UINT command)
{
    for (const NavigationCommand& navigation : NavigationCommands)
        if (navigation.id == command) {
            Navigate(state, navigation.navigation);
            return;
        }
    switch (command) {
    case IDM_FILE_SAVE:
    case IDM_FILE_SAVEAS:
        SaveCommand(state);
        break;
    case IDM_FILE_PRINT:
        PrintCommand(state);
        break;
    case IDM_FILE_PAGE:
        PageSetupCommand(state);
        break;
    case IDM_HELP_BUTTON:
        ShowHelpTopic(HelpDisplayTopic, HelpTopic);
        break;
    default:
        break;
    }
}

// Opening

// The document refused: the user is told why and the document goes.
LRESULT Refuse(HWND window, const char* key)
{
    ShowMessageBox(DialogOwner(window), GetLanguageText(key), GetLanguageText("REPORT_WINDOW_TITLE"),
                   MB_ICONSTOP | MB_OK);
    return -1;
}

LRESULT Create(HWND window, const CREATESTRUCTA& create)
{
    const auto* mdi = static_cast<const MDICREATESTRUCTA*>(create.lpCreateParams);
    const char* path = mdi != nullptr ? reinterpret_cast<const char*>(mdi->lParam) : nullptr;
    if (path == nullptr)
        return -1;
    auto owned = std::make_unique<ReportWindowState>();
    ReportWindowState& state = *owned;
    state.window = window;
    state.path = path;
    state.kept.Keep(path);
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(owned.release()));

    state.file = std::make_unique<ReportDocumentFile>();
    if (!state.file->Open(state.path)) {
        ShowSystemError(DialogOwner(window), GetLanguageText("REPORT_WINDOW_TITLE"), platform::LastSystemError());
        return -1;
    }
    ReportDocumentReader reader(state.file->Data(), state.file->Size());
    const ReportDocumentCheck check = reader.Check();
    if (check != ReportDocumentCheck::Valid)
        return Refuse(window, ReportDocumentCheckMessageKey(check));
    state.header = reader.Header();

    // The default printer's settings, without showing the dialog.
    state.setup.lStructSize = sizeof state.setup;
    state.setup.hwndOwner = DialogOwner(window);
    state.setup.Flags = PSD_RETURNDEFAULT | PSD_NOWARNING;
    if (HasDefaultPrinter())
        PageSetupDlgA(&state.setup);
    AskForPaper(state);
    ChooseReferenceDevice(state.setup, state);
    const PageSize paper = PaperOf(state.setup, state.printer);
    state.size = DocumentPageSize(state.header, paper.width, paper.height);

    if (!LayoutPages(state, state, CurrentSettings.report))
        return -1;
    state.view = ReportViewState{0, state.layout->PageCount(), OpeningZoom};
    TakeUnlimitedSize(state, 0);
    if (state.layout->Damaged() || state.layout->Stopped())
        ShowMessageBox(DialogOwner(window), GetLanguageText("REPORT_DAMAGED"), GetLanguageText("REPORT_WINDOW_TITLE"),
                       MB_ICONWARNING | MB_OK);
    return 0;
}

LRESULT ReportMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
        return Create(window, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
    ReportWindowState* state = StateOf(window);
    if (message == WM_NCDESTROY) {
        delete state;
        SetWindowLongPtrA(window, 0, 0);
        return DefMDIChildProcA(window, message, wParam, lParam);
    }
    if (state == nullptr || state->layout == nullptr)
        return DefMDIChildProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(*state);
        return 0;
    case WM_SIZE:
        SetScrollRanges(*state);
        break;
    case WM_VSCROLL:
        Scroll(*state, SB_VERT, LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        Scroll(*state, SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_PRIOR:
            Scroll(*state, SB_VERT, SB_PAGEUP);
            return 0;
        case VK_NEXT:
            Scroll(*state, SB_VERT, SB_PAGEDOWN);
            return 0;
        case VK_UP:
            Scroll(*state, SB_VERT, SB_LINEUP);
            return 0;
        case VK_DOWN:
            Scroll(*state, SB_VERT, SB_LINEDOWN);
            return 0;
        case VK_LEFT:
            Scroll(*state, SB_HORZ, SB_LINEUP);
            return 0;
        case VK_RIGHT:
            Scroll(*state, SB_HORZ, SB_LINEDOWN);
            return 0;
        case VK_HOME:
            Scroll(*state, SB_HORZ, SB_TOP);
            return 0;
        case VK_END:
            Scroll(*state, SB_HORZ, SB_BOTTOM);
            return 0;
        default:
            break;
        }
        break;
    case WM_CHAR: {
        UINT command = 0;
        switch (wParam) {
        case '+':
            command = IDM_VIEWREPORT_ZOOMIN;
            break;
        case '-':
            command = IDM_VIEWREPORT_ZOOMOUT;
            break;
        case 'B':
        case 'b':
            command = IDM_VIEWREPORT_PREVIOUS;
            break;
        case 'N':
        case 'n':
            command = IDM_VIEWREPORT_NEXT;
            break;
        default:
            break;
        }
        if (command != 0)
            PostMessageA(window, WM_COMMAND, command, 0);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        UINT lines = 3;
        SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        // Turned away from the user, the wheel shows what lies above, as everywhere in the system.
        const int request = GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN;
        for (UINT n = 0; n < std::min<UINT>(lines, 100); ++n)
            Scroll(*state, SB_VERT, request);
        return 0;
    }
    case WM_MDIACTIVATE:
        if (reinterpret_cast<HWND>(lParam) == window)
            SetActive(*state, true);
        else if (reinterpret_cast<HWND>(wParam) == window)
            SetActive(*state, false);
        break;
    case WM_MOUSEACTIVATE:
        SendMessageA(GetParent(window), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
        break;
    case WM_COMMAND:
        Command(*state, LOWORD(wParam));
        return 0;
    case WM_DESTROY:
        // Closed after another window became active: that window's commands are its own.
        if (ActiveChild == window)
            SetActive(*state, false);
        break;
    default:
        break;
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}

} // namespace

LRESULT CALLBACK ReportWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<ReportMessage, WindowSafeAnswer>(window, message, wParam, lParam);
}

HWND OpenReportWindow(const std::string& path)
{
    if (MdiClient == nullptr) {
        platform::RemoveFile(path);
        return nullptr;
    }
    MDICREATESTRUCTA create{};
    create.szClass = ReportWindowClass;
    create.szTitle = "Rapport";
    create.hOwner = AppInstance;
    create.x = CW_USEDEFAULT;
    create.y = CW_USEDEFAULT;
    create.cx = 610;
    create.cy = 380;
    create.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL;
    create.lParam = reinterpret_cast<LPARAM>(path.c_str());
    HWND window = CreateDocumentWindow(create, SW_SHOW);
    if (window == nullptr) {
        // Refused: the window's state, when it was made, took the document with it.
        platform::RemoveFile(path);
        return nullptr;
    }
    return window;
}

int FormatReportPages(HWND owner, ReportPageLayout& layout)
{
    FormatJob job{&layout};
    const INT_PTR result = DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_REPORT_PROGRESS), owner, FormatReportDlgProc,
                                           reinterpret_cast<LPARAM>(&job));
    if (result < 0) {
        // No dialog to show progress in: the layout runs through.
        layout.Run();
        return 1;
    }
    return static_cast<int>(result);
}

void SetReportConverters(const ReportConverters& converters)
{
    Converters = converters;
}


bool GetReportWindowView(HWND window, ReportWindowView& view)
{
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    ReportWindowState* state = std::strcmp(name, ReportWindowClass) == 0 ? StateOf(window) : nullptr;
    if (state == nullptr || state->layout == nullptr)
        return false;
    view.page = state->view.page;
    view.pageCount = state->view.pageCount;
    view.zoom = state->view.zoom;
    view.width = state->size.width;
    view.height = state->size.height;
    view.scrollX = state->scrollX;
    view.scrollY = state->scrollY;
    view.graphics = state->Graphics();
    view.document = state->path;
    return true;
}

ReportPagePictures* ReportWindowPages(HWND window)
{
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    ReportWindowState* state = std::strcmp(name, ReportWindowClass) == 0 ? StateOf(window) : nullptr;
    return state != nullptr ? state->pages.get() : nullptr;
}
