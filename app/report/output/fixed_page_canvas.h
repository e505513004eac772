// The page canvas of the native build: fonts of fixed, simple metrics, so that every decision of the page
// layout comes out at positions a reader can work out by hand, and a canvas that records what is drawn on
// each page instead of drawing it.
//
// A font of character height h: every character advances h / 2, a line is h + h / 4 high with its baseline
// h below its top, and nothing overhangs. The device's own font has h = 40.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "report/output/page_canvas.h"

class FixedPageMetrics : public PageMetrics {
public:
    static constexpr std::int32_t SystemFontHeight = 40;

    const FontMetrics& Metrics(const PageFont& font) override;
    // The size that the image's own header gives (PNG, GIF, BMP, JPEG).
    bool ImageSize(const std::uint8_t* image, std::size_t size, std::string_view type, std::int32_t& width,
                   std::int32_t& height) override;

    static std::int32_t Advance(std::int32_t height) { return height / 2; }
    static std::int32_t LineHeight(std::int32_t height) { return height + height / 4; }

private:
    std::map<std::int32_t, std::unique_ptr<FontMetrics>> byHeight_;
};

// One thing drawn on a page, as the canvas was asked to draw it.
struct PageDrawing {
    enum Kind { Text, Line, Rectangle, Ellipse, Polygon, Picture, Chart } kind;
    std::vector<PagePoint> points; // text: its reference point; line: from, to; shapes: corners or path
    std::string text;              // text; picture: its file type; chart: the first label, if any
    PageFont font;
    std::uint32_t color = 0; // text colour, fill colour (NoColor: none), chart colour
    TextAnchor anchor = TextAnchor::Bottom;
    bool hasPen = false;
    PagePen pen;
    std::int32_t corner = 0;
    std::size_t size = 0; // picture: image bytes; chart: values
};

struct RecordedPage {
    PageFrame frame;
    std::vector<PageDrawing> drawings;
};

class RecordingPageCanvas : public PageCanvas {
public:
    bool BeginPage(const PageFrame& frame) override;
    void EndPage() override;
    void Text(const PageFont& font, std::uint32_t color, std::int32_t x, std::int32_t y, TextAnchor anchor,
              std::string_view text) override;
    void Line(PagePoint from, PagePoint to, const PagePen& pen) override;
    void Rectangle(PagePoint topLeft, PagePoint bottomRight, const PagePen* pen, std::uint32_t fill,
                   std::int32_t corner) override;
    void Ellipse(PagePoint topLeft, PagePoint bottomRight, const PagePen& pen) override;
    void Polygon(const PagePoint* points, std::size_t count, const PagePen* pen, std::uint32_t fill) override;
    void Picture(const std::uint8_t* image, std::size_t size, std::string_view type, PagePoint topLeft,
                 PagePoint bottomRight) override;
    void DrawChart(const Chart& chart, PagePoint topLeft, const ReportStyle& style) override;

    const std::vector<RecordedPage>& Pages() const { return pages_; }
    // The texts of a page in the order drawn, each on a line of its own.
    std::string PageText(std::size_t page) const;

private:
    PageDrawing& Add(PageDrawing::Kind kind);
    PageDrawing& AddShape(PageDrawing::Kind kind, std::vector<PagePoint> points, const PagePen* pen, std::uint32_t fill);

    std::vector<RecordedPage> pages_;
    bool open_ = false;
};
