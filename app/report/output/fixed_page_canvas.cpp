/*
 * Gives fonts fixed metrics derived only from their character height, and a canvas that records
 * each drawing call on the current page instead of drawing it. FixedPageMetrics builds one
 * FontMetrics per height on first request and keeps it in a map for later calls.
 * RecordingPageCanvas expects BeginPage, then drawing calls, then EndPage. Each drawing call goes
 * through Add, which appends a PageDrawing to the last page begun, so Pages() lists the drawings
 * in call order.
 */
#include "report/output/fixed_page_canvas.h"

#include <cstring>

#include "report/output/image_size.h"

// The key is the character height with its sign dropped, so -80 and 80 share one entry. For 80,
// each width is 40 times WidthScale, the line height is 100 and the ascent is 80. The returned
// reference stays valid while this object lives, because the map owns each entry through a
// unique_ptr.
const FontMetrics& FixedPageMetrics::Metrics(const PageFont& font)
{
    const std::int32_t height = font.system ? SystemFontHeight : (font.height < 0 ? -font.height : font.height);
    std::unique_ptr<FontMetrics>& metrics = byHeight_[height];
    if (metrics == nullptr) {
        metrics = std::make_unique<FontMetrics>();
        // Every character gets the same advance, scaled by FontMetrics::WidthScale like the widths
        // the canvas reads elsewhere.
        for (std::int32_t& width : metrics->widths)
            width = Advance(height) * FontMetrics::WidthScale;
        metrics->lineHeight = LineHeight(height);
        metrics->ascent = height;
        metrics->overhang = 0;
    }
    return *metrics;
}

bool FixedPageMetrics::ImageSize(const std::uint8_t* image, std::size_t size, std::string_view, std::int32_t& width,
                                 std::int32_t& height)
{
    return ReadImageSize(image, size, width, height);
}

bool RecordingPageCanvas::BeginPage(const PageFrame& frame)
{
    pages_.push_back(RecordedPage{frame, {}});
    open_ = true;
    return true;
}

void RecordingPageCanvas::EndPage()
{
    open_ = false;
}

// open_ stays false after EndPage, so each call made outside a page adds one more page with the -1
// frame.
PageDrawing& RecordingPageCanvas::Add(PageDrawing::Kind kind)
{
    // Drawing outside a page is a fault of the layout; it lands on a page of its own so that tests see it.
    if (!open_ || pages_.empty())
        pages_.push_back(RecordedPage{PageFrame{-1, -1, -1, -1}, {}});
    // The reference points into the page's vector, so it is only good until the next Add; callers
    // fill it in before drawing anything else.
    pages_.back().drawings.push_back(PageDrawing{kind, {}, {}, {}, 0, TextAnchor::Bottom, false, {}, 0, 0});
    return pages_.back().drawings.back();
}

void RecordingPageCanvas::Text(const PageFont& font, std::uint32_t color, std::int32_t x, std::int32_t y,
                               TextAnchor anchor, std::string_view text)
{
    PageDrawing& drawing = Add(PageDrawing::Text);
    drawing.points = {{x, y}};
    drawing.text.assign(text);
    drawing.font = font;
    drawing.color = color;
    drawing.anchor = anchor;
}

// Shapes without a pen record hasPen false. The fill goes into color, and Line and Ellipse pass
// NoColor there.
PageDrawing& RecordingPageCanvas::AddShape(PageDrawing::Kind kind, std::vector<PagePoint> points, const PagePen* pen,
                                           std::uint32_t fill)
{
    PageDrawing& drawing = Add(kind);
    drawing.points = std::move(points);
    drawing.hasPen = pen != nullptr;
    if (pen != nullptr)
        drawing.pen = *pen;
    drawing.color = fill;
    return drawing;
}

void RecordingPageCanvas::Line(PagePoint from, PagePoint to, const PagePen& pen)
{
    AddShape(PageDrawing::Line, {from, to}, &pen, NoColor);
}

void RecordingPageCanvas::Rectangle(PagePoint topLeft, PagePoint bottomRight, const PagePen* pen, std::uint32_t fill,
                                    std::int32_t corner)
{
    AddShape(PageDrawing::Rectangle, {topLeft, bottomRight}, pen, fill).corner = corner;
}

void RecordingPageCanvas::Ellipse(PagePoint topLeft, PagePoint bottomRight, const PagePen& pen)
{
    AddShape(PageDrawing::Ellipse, {topLeft, bottomRight}, &pen, NoColor);
}

void RecordingPageCanvas::Polygon(const PagePoint* points, std::size_t count, const PagePen* pen, std::uint32_t fill)
{
    AddShape(PageDrawing::Polygon, std::vector<PagePoint>(points, points + count), pen, fill);
}

void RecordingPageCanvas::Picture(const std::uint8_t*, std::size_t size, std::string_view type, PagePoint topLeft,
                                  PagePoint bottomRight)
{
    PageDrawing& drawing = Add(PageDrawing::Picture);
    drawing.points = {topLeft, bottomRight};
    drawing.text.assign(type);
    drawing.size = size;
}

// The chart is not laid out here; only a summary is recorded. The second point is width to the
// right and height down, because y points up. The font height is the positive point size in page
// units.
void RecordingPageCanvas::DrawChart(const Chart& chart, PagePoint topLeft, const ReportStyle& style)
{
    PageDrawing& drawing = Add(PageDrawing::Chart);
    drawing.points = {topLeft, {topLeft.x + chart.width, topLeft.y - chart.height}};
    drawing.text = chart.Count() > 0 ? chart.At(0).label : "";
    drawing.color = chart.colour;
    drawing.size = static_cast<std::size_t>(chart.Count());
    std::memcpy(drawing.font.face, style.faceName, sizeof drawing.font.face);
    drawing.font.height = PointsToPageUnits(chart.fontSize != 0 ? chart.fontSize : style.size);
}

// A page index past the end gives an empty text rather than failing.
std::string RecordingPageCanvas::PageText(std::size_t page) const
{
    std::string text;
    if (page >= pages_.size())
        return text;
    for (const PageDrawing& drawing : pages_[page].drawings)
        if (drawing.kind == PageDrawing::Text) {
            text += drawing.text;
            text += '\n';
        }
    return text;
}
