// The page canvas of the Windows build: the layout measures its fonts on a reference device (the default
// printer, or the screen when there is none) and each page is recorded as an enhanced metafile in
// MM_LOMETRIC on that device, which the report window shows, prints and saves.
#pragma once

// Before <windows.h>, whose ReportEvent macro would rename the report value type of that name.
#include "report/output/page_canvas.h"

#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

// An information context of the default printer: the printer name of the "device" entry of the profile's
// "windows" section (the text before its first comma). Null when there is none.
HDC GetDefaultPrinterDC();
// Whether the user's profile names a default printer.
bool HasDefaultPrinter();

// The header of a bitmap of `width` x `height` pixels of 32 bits (blue, green, red, unused), top row first.
BITMAPINFO TopDownPixelsInfo(LONG width, LONG height);

// Font metrics measured on the reference device, and the fonts made from them for its pages.
class GdiPageMetrics : public PageMetrics {
public:
    // The reference device stays the caller's; null measures on the screen.
    explicit GdiPageMetrics(HDC reference);
    GdiPageMetrics(const GdiPageMetrics&) = delete;
    GdiPageMetrics& operator=(const GdiPageMetrics&) = delete;
    ~GdiPageMetrics() override;

    const FontMetrics& Metrics(const PageFont& font) override;
    bool ImageSize(const std::uint8_t* image, std::size_t size, std::string_view type, std::int32_t& width,
                   std::int32_t& height) override;

    HDC Reference() const { return reference_; }
    // The font for a device context in MM_LOMETRIC. The device's own font is Arial, 40 units high, on
    // every device, so that a page looks alike wherever it is played.
    static HFONT CreatePageFont(const PageFont& font);

private:
    HDC reference_;
    HDC screen_ = nullptr;
    int dpiX_ = 96;
    int dpiY_ = 96;
    std::vector<std::pair<PageFont, std::unique_ptr<FontMetrics>>> fonts_;
};

// Records each page as an enhanced metafile.
class MetafilePageCanvas : public PageCanvas {
public:
    explicit MetafilePageCanvas(GdiPageMetrics& metrics) : metrics_(&metrics) {}
    MetafilePageCanvas(const MetafilePageCanvas&) = delete;
    MetafilePageCanvas& operator=(const MetafilePageCanvas&) = delete;
    ~MetafilePageCanvas() override;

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

    // The last page recorded, now the caller's to delete; null when none was.
    HENHMETAFILE TakePicture();

private:
    void SelectPen(const PagePen* pen);
    void SelectFill(std::uint32_t fill);
    void Release();

    GdiPageMetrics* metrics_;
    HDC dc_ = nullptr;
    HENHMETAFILE picture_ = nullptr;
    std::vector<std::pair<PageFont, HFONT>> fonts_;
    std::vector<std::pair<PagePen, HPEN>> pens_;
    std::vector<std::pair<std::uint32_t, HBRUSH>> brushes_;
    UINT align_ = 0;
};
