// What the page layout draws on and measures with. Positions are page units, tenths of a millimetre, with
// x growing to the right and y growing upwards: the top edge of a page is y = 0 and everything below it is
// negative, as on a device context in MM_LOMETRIC. The layout makes every decision itself (where a line
// breaks, where a page ends, where each character goes) from the metrics it is given, and hands the canvas
// finished positions; a canvas only draws. The Windows build draws into enhanced metafiles through GDI, the
// native build onto a fixed-metric canvas that records what it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "report/output/report_document.h"

// A font as the layout asks for it. Two fonts that compare equal are the same font on every device.
struct PageFont {
    char face[ReportFaceNameSize] = {};
    std::int32_t height = 0; // character height in page units (points x 254 / 72)
    std::int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool system = false; // the device's own font, in use while no report font is chosen on a page
    std::int32_t angle = 0; // the baseline's direction, tenths of a degree counter-clockwise as seen

    bool operator==(const PageFont& other) const;
};

// The measures of a font on the device the pages are made for. Widths are kept in sixteenths of a page
// unit so that a line's width is the sum of its characters' without rounding each one.
struct FontMetrics {
    static constexpr std::int32_t WidthScale = 16;
    std::int32_t widths[256] = {}; // advance of each character, in sixteenths of a page unit
    std::int32_t lineHeight = 0;   // the height of the text "A": one line
    std::int32_t ascent = 0;       // from the baseline to the top of a line
    std::int32_t overhang = 0;     // what bold or italic characters add beyond their advance

    // The width of the characters in page units.
    std::int32_t Width(std::string_view text) const;
    // The same in sixteenths, to be added up.
    std::int64_t ScaledWidth(std::string_view text) const;
};

class PageMetrics {
public:
    virtual ~PageMetrics() = default;
    // The measures of a font; the reference stays valid while the metrics object lives.
    virtual const FontMetrics& Metrics(const PageFont& font) = 0;
    // The size of an image in its own pixels, which the layout takes as page units; false when the image
    // cannot be read. `type` is the file type the document gives it ("png", "jpg" ...).
    virtual bool ImageSize(const std::uint8_t* image, std::size_t size, std::string_view type, std::int32_t& width,
                           std::int32_t& height) = 0;
};

// A pen: a colour, a width in page units and a style 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot,
// 5 none.
struct PagePen {
    std::uint32_t color = 0;
    std::int32_t width = 1;
    std::uint32_t style = 0;
    bool operator==(const PagePen&) const = default;
};
inline constexpr std::uint32_t PenStyleNull = 5;
inline constexpr std::uint32_t WhiteColor = 0x00FFFFFF;
inline constexpr std::uint32_t ShadowColor = 0x00808080;

// Where a text's reference point lies: the left end of the line's bottom, of its baseline or of its top.
enum class TextAnchor : std::uint8_t { Bottom, Baseline, Top };

struct PagePoint {
    std::int32_t x;
    std::int32_t y;
    bool operator==(const PagePoint&) const = default;
};

// A page's frame in hundredths of a millimetre, y growing downwards from the top edge (the frame of an
// enhanced metafile).
struct PageFrame {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const PageFrame&) const = default;
};

class Chart;

class PageCanvas {
public:
    virtual ~PageCanvas() = default;
    // A new page of the given frame; false when it cannot be made.
    virtual bool BeginPage(const PageFrame& frame) = 0;
    virtual void EndPage() = 0;

    // The characters drawn one after another from (x, y), each by its advance in `font`'s metrics.
    virtual void Text(const PageFont& font, std::uint32_t color, std::int32_t x, std::int32_t y, TextAnchor anchor,
                      std::string_view text) = 0;
    virtual void Line(PagePoint from, PagePoint to, const PagePen& pen) = 0;
    // A rectangle from its top left to its bottom right corner: outlined with `pen` unless it is null,
    // filled with `fill` unless it is NoColor. `corner` rounds the corners with an ellipse of that size.
    virtual void Rectangle(PagePoint topLeft, PagePoint bottomRight, const PagePen* pen, std::uint32_t fill,
                           std::int32_t corner = 0) = 0;
    // The ellipse inside the rectangle, outline only.
    virtual void Ellipse(PagePoint topLeft, PagePoint bottomRight, const PagePen& pen) = 0;
    // A closed figure through the points, filled and outlined as a rectangle is.
    virtual void Polygon(const PagePoint* points, std::size_t count, const PagePen* pen, std::uint32_t fill) = 0;
    // The image stretched over the rectangle.
    virtual void Picture(const std::uint8_t* image, std::size_t size, std::string_view type, PagePoint topLeft,
                         PagePoint bottomRight) = 0;
    // A chart with its top left corner at `topLeft`, its texts in `style`.
    virtual void DrawChart(const Chart& chart, PagePoint topLeft, const ReportStyle& style) = 0;
};

// points x 254 / 72, rounded to the nearest unit: a type size in page units.
std::int32_t PointsToPageUnits(std::int32_t points);
