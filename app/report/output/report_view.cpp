/*
 * Turns a report header and the printer's paper into the page size the window lays out, places
 * that page on the screen and sets the scroll ranges for a zoom divisor, and moves a page-and-zoom
 * state through navigation commands. It also reports which commands would change anything, splits
 * a page larger than the paper into print tiles, and picks a save format from a file name. The
 * window keeps ReportViewState and passes it in by value, and Navigate returns the new state.
 * Every function that divides by the zoom first clamps it to MinZoom..MaxZoom.
 */
#include "report/output/report_view.h"

#include <algorithm>

PaperRequest DocumentPaper(const ReportDocumentHeader& header)
{
    PaperRequest paper;
    // Only a graphics report that has a page format chooses its paper. Any other report gets an
    // unfixed request with code 0 and the default 2100 x 2970 size, so DocumentPageSize falls back
    // to the printer's paper.
    if (header.graphics == 0 || header.pageFormat == 0)
        return paper;
    const ReportPageSize* size = FindReportPageSize(header.pageSize);
    // An unknown page size code is treated like having no page format.
    if (size == nullptr)
        return paper;
    paper.fixed = true;
    paper.landscape = header.orientation != 0;
    paper.paperCode = size->paperCode;
    // Landscape swaps the table's width and height, so 2100 x 2970 becomes 2970 x 2100.
    paper.size = paper.landscape ? PageSize{size->height, size->width} : PageSize{size->width, size->height};
    return paper;
}

PageSize DocumentPageSize(const ReportDocumentHeader& header, std::int32_t paperWidth, std::int32_t paperLength)
{
    const PaperRequest paper = DocumentPaper(header);
    if (paper.fixed)
        return paper.size;
    // If either paper dimension is 0 or less, the default-constructed PageSize of 2100 x 2970 is
    // used.
    if (paperWidth <= 0 || paperLength <= 0)
        return PageSize{};
    return PageSize{paperWidth, paperLength};
}

namespace {

int ValidZoom(int zoom)
{
    return std::clamp(zoom, MinZoom, MaxZoom);
}

} // namespace

PageSize ShownPageSize(PageSize size, const PageFrame* unlimitedFrame)
{
    if (unlimitedFrame == nullptr)
        return size;
    // The frame's extent is divided by 10 to reach the page's units, so a frame 21000 wide shows
    // 2100.
    return PageSize{(unlimitedFrame->right - unlimitedFrame->left) / 10,
                    (unlimitedFrame->bottom - unlimitedFrame->top) / 10};
}

ScreenRect PageRectangle(PageSize size, int zoom, const PageFrame* unlimitedFrame)
{
    zoom = ValidZoom(zoom);
    std::int32_t left = PageMargin, top = PageMargin;
    if (unlimitedFrame != nullptr) {
        // The frame's corner is scaled the same way and then divided by the zoom. A left of 400 at
        // zoom 4 moves the page 10 pixels past the margin, and a negative corner moves it left.
        left += unlimitedFrame->left / 10 / zoom;
        top += unlimitedFrame->top / 10 / zoom;
    }
    const PageSize shown = ShownPageSize(size, unlimitedFrame);
    // At zoom 4 an A4 page of 2100 x 2970 shows as 525 x 742 pixels, giving the rectangle (20, 20,
    // 545, 762). Integer division drops the half pixel.
    return ScreenRect{left, top, left + shown.width / zoom, top + shown.height / zoom};
}

std::int32_t VerticalScrollRange(PageSize size, int zoom)
{
    // At zoom 4 an A4 height gives 742 + 40 = 782.
    return size.height / ValidZoom(zoom) + 2 * PageMargin;
}

std::int32_t HorizontalScrollRange(PageSize size, int zoom)
{
    return size.width / ValidZoom(zoom) + 2 * PageMargin;
}

std::int32_t ClampScroll(std::int64_t position, std::int32_t range, std::int32_t shown)
{
    // A negative shown size counts as 0, and the subtraction is done in 64 bits. With range 782
    // and shown 500 the highest position is 282. When the window shows more than the range, 0 is
    // the only position.
    const std::int64_t highest = std::max<std::int64_t>(0, static_cast<std::int64_t>(range) - std::max(shown, 0));
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(position, 0, highest));
}

ReportViewState Navigate(ReportViewState state, ReportNavigation command)
{
    // With no pages, last is 0, so every page command leaves the page at 0.
    const int last = std::max(state.pageCount - 1, 0);
    switch (command) {
    case ReportNavigation::First:
        state.page = 0;
        break;
    case ReportNavigation::Last:
        state.page = last;
        break;
    case ReportNavigation::Next:
        state.page = std::min(state.page + 1, last);
        break;
    case ReportNavigation::Previous:
        state.page = std::max(state.page - 1, 0);
        break;
    case ReportNavigation::TenForward:
        state.page = std::min(state.page + 10, last);
        break;
    case ReportNavigation::TenBack:
        state.page = std::max(state.page - 10, 0);
        break;
    case ReportNavigation::ZoomIn:
        // Zooming in lowers the divisor, which enlarges the page. An out-of-range zoom is clamped
        // first, so 15 zooms in to 9.
        state.zoom = std::max(ValidZoom(state.zoom) - 1, MinZoom);
        break;
    case ReportNavigation::ZoomOut:
        state.zoom = std::min(ValidZoom(state.zoom) + 1, MaxZoom);
        break;
    }
    // Also pulls back a page that was already out of range, which a zoom command would otherwise
    // leave untouched.
    state.page = std::clamp(state.page, 0, last);
    return state;
}

bool NavigationEnabled(const ReportViewState& state, ReportNavigation command)
{
    // With pageCount 0, page 0 counts as last, so the forward commands are disabled.
    const bool last = state.page >= state.pageCount - 1;
    switch (command) {
    case ReportNavigation::First:
    case ReportNavigation::Previous:
    case ReportNavigation::TenBack:
        return state.page > 0;
    case ReportNavigation::Last:
    case ReportNavigation::Next:
    case ReportNavigation::TenForward:
        return !last;
    case ReportNavigation::ZoomIn:
        return state.zoom >= 2;
    case ReportNavigation::ZoomOut:
        return state.zoom < MaxZoom;
    }
    // Reached only for a value outside the enumeration.
    return false;
}

std::string PageNumberText(const ReportViewState& state)
{
    // The page is stored from 0, so index 2 of 12 pages prints as 3/12.
    return std::to_string(state.page + 1) + "/" + std::to_string(state.pageCount);
}

std::vector<PrintTile> PrintTiles(PageSize page, PageSize paper, PageSize printable)
{
    // Anything narrower than a millimetre cannot be printed on: the page goes on one sheet.
    constexpr std::int32_t Smallest = 10;
    if ((page.width <= paper.width && page.height <= paper.height) || printable.width < Smallest ||
        printable.height < Smallest)
        return {PrintTile{0, 0}};
    std::vector<PrintTile> tiles;
    // The outer loop walks columns and the inner loop walks each column's rows. The 64-bit
    // counters cannot overflow when stepping past a large width. A 4200 x 2970 page with a 2000 x
    // 2800 printable area gives x = 0, 2000, 4000 and y = 0, 2800, which is six tiles.
    for (std::int64_t x = 0; x < page.width; x += printable.width)
        for (std::int64_t y = 0; y < page.height; y += printable.height)
            tiles.push_back(PrintTile{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    // A page width or height of 0 or less runs no iterations, yet the page still gets one sheet.
    if (tiles.empty())
        tiles.push_back(PrintTile{0, 0});
    return tiles;
}

std::string_view FileExtension(std::string_view path)
{
    // A dot before the last slash or backslash belongs to a directory, so a/b.c/d has no
    // extension. A trailing dot gives an empty one.
    const std::size_t slash = path.find_last_of("\\/");
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return path.substr(dot + 1);
}

ReportSaveFormat SaveFormatFor(std::string_view path, bool graphics)
{
    // The system matches file names in any case, and so does the save dialog's list of types.
    std::string extension(FileExtension(path));
    // Only ASCII letters are folded to lower case.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (extension == "rtf")
        return ReportSaveFormat::Rtf;
    if (extension == "emf")
        return ReportSaveFormat::Emf;
    if (extension == "wmf")
        return ReportSaveFormat::Wmf;
    // A graphics report can only be saved as RTF, EMF or WMF, so the text formats are refused for
    // it.
    if (graphics)
        return ReportSaveFormat::None;
    if (extension == "tex")
        return ReportSaveFormat::Latex;
    if (extension == "htm")
        return ReportSaveFormat::Html;
    if (extension == "txt")
        return ReportSaveFormat::Text;
    return ReportSaveFormat::None;
}
