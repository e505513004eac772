#include "report/ui/gdi_page_canvas.h"
#include "report/ui/chart_renderer.h"

#include <gdiplus.h>
#include <objbase.h>
#include <shlwapi.h>
#include <winspool.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "report/output/image_size.h"
#include "ui_common/frame_globals.h"

using namespace Gdiplus::DllExports;

namespace {


constexpr int UnitsPerInch = 254;
constexpr std::int32_t SystemFontHeight = 40;
constexpr const char* SystemFontFace = "Arial";
// Beyond this many fonts of a page's rotated characters, the fonts made so far are let go.
constexpr std::size_t FontCacheLimit = 256;

PageFont Realized(PageFont font)
{
    if (font.system) {
        const std::int32_t angle = font.angle;
        font = PageFont();
        std::strcpy(font.face, SystemFontFace);
        font.height = SystemFontHeight;
        font.angle = angle;
    }
    return font;
}

COLORREF Colour(std::uint32_t color)
{
    return static_cast<COLORREF>(color & 0x00FFFFFF);
}

// GDI+ is started by the program at start-up; a window hosted by a test may find it not yet started. Its
// image decoders are COM objects on some systems, so COM is started on this thread first (once; it stays).
bool GdiplusReady()
{
    static const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    (void)com;
    if (GdiplusToken == 0) {
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&GdiplusToken, &input, nullptr) != Gdiplus::Ok)
            GdiplusToken = 0;
    }
    return GdiplusToken != 0;
}

// An image decoded by GDI+ from the bytes in memory; null when they are no image it reads.
struct DecodedImage {
    Gdiplus::GpBitmap* bitmap = nullptr;
    DecodedImage(const std::uint8_t* bytes, std::size_t size)
    {
        if (bytes == nullptr || size == 0 || size > 0x7FFFFFFF || !GdiplusReady())
            return;
        IStream* stream = SHCreateMemStream(bytes, static_cast<UINT>(size));
        if (stream == nullptr)
            return;
        if (GdipCreateBitmapFromStream(stream, &bitmap) != Gdiplus::Ok)
            bitmap = nullptr;
        stream->Release();
    }
    ~DecodedImage()
    {
        if (bitmap != nullptr)
            GdipDisposeImage(bitmap);
    }
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;
};

} // namespace

namespace {

// The default printer's name: the spooler's, which also sees printers it learns of only when it starts, else
// the profile's "device" entry (name, driver, port); "" when none.
std::string DefaultPrinterName()
{
    char device[260] = {};
    DWORD size = sizeof device;
    if (GetDefaultPrinterA(device, &size) && device[0] != '\0')
        return device;
    GetProfileStringA("windows", "device", "", device, sizeof device);
    if (char* comma = std::strchr(device, ','))
        *comma = '\0';
    return device;
}

} // namespace

HDC GetDefaultPrinterDC()
{
    const std::string name = DefaultPrinterName();
    return name.empty() ? nullptr : CreateICA(nullptr, name.c_str(), nullptr, nullptr);
}

bool HasDefaultPrinter()
{
    return !DefaultPrinterName().empty();
}

BITMAPINFO TopDownPixelsInfo(LONG width, LONG height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // negative: the top row comes first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Metrics

GdiPageMetrics::GdiPageMetrics(HDC reference) : reference_(reference)
{
    if (reference_ == nullptr) {
        screen_ = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
        reference_ = screen_;
    }
    if (reference_ != nullptr) {
        dpiX_ = std::max(GetDeviceCaps(reference_, LOGPIXELSX), 1);
        dpiY_ = std::max(GetDeviceCaps(reference_, LOGPIXELSY), 1);
    }
}

GdiPageMetrics::~GdiPageMetrics()
{
    if (screen_ != nullptr)
        DeleteDC(screen_);
}

HFONT GdiPageMetrics::CreatePageFont(const PageFont& page)
{
    const PageFont font = Realized(page);
    // In a mapping whose y axis points up, the system turns text the other way round from what it sees as
    // counter-clockwise: the page's angle is given to it negated.
    const int escapement = (3600 - font.angle % 3600) % 3600;
    return CreateFontA(-font.height, 0, escapement, escapement, font.weight, font.italic, font.underline,
                       font.strikeOut, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, font.face);
}

const FontMetrics& GdiPageMetrics::Metrics(const PageFont& page)
{
    PageFont key = Realized(page);
    key.angle = 0; // a turned font measures as an upright one
    for (const auto& known : fonts_)
        if (known.first == key)
            return *known.second;
    auto metrics = std::make_unique<FontMetrics>();
    if (reference_ != nullptr) {
        // Measured in the device's pixels at the size the page's mapping gives the font, then brought back
        // to page units: the sum of a line's widths stays exact to a sixteenth of a unit.
        const int pixels = MulDiv(key.height, dpiY_, UnitsPerInch);
        HFONT font = CreateFontA(-std::max(pixels, 1), 0, 0, 0, key.weight, key.italic, key.underline, key.strikeOut,
                                 ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE, key.face);
        HGDIOBJ previous = SelectObject(reference_, font);
        const int mode = SetMapMode(reference_, MM_TEXT);
        INT widths[256] = {};
        if (!GetCharWidth32A(reference_, 0, 255, widths)) {
            SIZE size{};
            for (int c = 0; c < 256; ++c) {
                const char character = static_cast<char>(c);
                widths[c] = GetTextExtentPoint32A(reference_, &character, 1, &size) ? size.cx : 0;
            }
        }
        for (int c = 0; c < 256; ++c)
            metrics->widths[c] = MulDiv(widths[c], UnitsPerInch * FontMetrics::WidthScale, dpiX_);
        TEXTMETRICA text{};
        GetTextMetricsA(reference_, &text);
        SIZE size{};
        GetTextExtentPoint32A(reference_, "A", 1, &size);
        metrics->lineHeight = MulDiv(size.cy, UnitsPerInch, dpiY_);
        metrics->ascent = MulDiv(text.tmAscent, UnitsPerInch, dpiY_);
        metrics->overhang = MulDiv(text.tmOverhang, UnitsPerInch, dpiX_);
        SetMapMode(reference_, mode);
        SelectObject(reference_, previous);
        DeleteObject(font);
    }
    fonts_.emplace_back(key, std::move(metrics));
    return *fonts_.back().second;
}

bool GdiPageMetrics::ImageSize(const std::uint8_t* image, std::size_t size, std::string_view, std::int32_t& width,
                               std::int32_t& height)
{
    if (ReadImageSize(image, size, width, height))
        return true;
    DecodedImage decoded(image, size);
    if (decoded.bitmap == nullptr)
        return false;
    UINT w = 0, h = 0;
    GdipGetImageWidth(decoded.bitmap, &w);
    GdipGetImageHeight(decoded.bitmap, &h);
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return false;
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    return true;
}

// The metafile canvas

MetafilePageCanvas::~MetafilePageCanvas()
{
    if (dc_ != nullptr)
        EndPage();
    if (picture_ != nullptr)
        DeleteEnhMetaFile(picture_);
    Release();
}

void MetafilePageCanvas::Release()
{
    for (auto& font : fonts_)
        DeleteObject(font.second);
    for (auto& pen : pens_)
        DeleteObject(pen.second);
    for (auto& brush : brushes_)
        DeleteObject(brush.second);
    fonts_.clear();
    pens_.clear();
    brushes_.clear();
}

bool MetafilePageCanvas::BeginPage(const PageFrame& frame)
{
    if (dc_ != nullptr)
        EndPage();
    if (picture_ != nullptr) {
        DeleteEnhMetaFile(picture_);
        picture_ = nullptr;
    }
    const RECT bounds{frame.left, frame.top, frame.right, frame.bottom};
    dc_ = CreateEnhMetaFileA(metrics_->Reference(), nullptr, &bounds, "Vestrada\0Report\0");
    if (dc_ == nullptr)
        return false;
    // Tenths of a millimetre, y upwards, given as the extents MM_LOMETRIC stands for on the reference device:
    // Wine plays a recorded MM_LOMETRIC back by the device it plays on, and showed the page of a 300-dpi
    // printer at a third of its size on a 96-dpi screen. Extents are played back as they were recorded.
    SetMapMode(dc_, MM_ANISOTROPIC);
    SetWindowExtEx(dc_, GetDeviceCaps(dc_, HORZSIZE) * 10, GetDeviceCaps(dc_, VERTSIZE) * 10, nullptr);
    SetViewportExtEx(dc_, GetDeviceCaps(dc_, HORZRES), -GetDeviceCaps(dc_, VERTRES), nullptr);
    SetBkMode(dc_, TRANSPARENT);
    align_ = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    SetTextAlign(dc_, align_);
    return true;
}

void MetafilePageCanvas::EndPage()
{
    if (dc_ == nullptr)
        return;
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    SelectObject(dc_, GetStockObject(BLACK_PEN));
    SelectObject(dc_, GetStockObject(WHITE_BRUSH));
    picture_ = CloseEnhMetaFile(dc_);
    dc_ = nullptr;
    // The objects were recorded into the page; they are made again for the next one.
    Release();
}

HENHMETAFILE MetafilePageCanvas::TakePicture()
{
    HENHMETAFILE picture = picture_;
    picture_ = nullptr;
    return picture;
}

void MetafilePageCanvas::Text(const PageFont& font, std::uint32_t color, std::int32_t x, std::int32_t y,
                              TextAnchor anchor, std::string_view text)
{
    if (dc_ == nullptr || text.empty())
        return;
    HFONT handle = nullptr;
    for (const auto& made : fonts_)
        if (made.first == font)
            handle = made.second;
    if (handle == nullptr) {
        if (fonts_.size() >= FontCacheLimit) {
            SelectObject(dc_, GetStockObject(SYSTEM_FONT));
            for (auto& made : fonts_)
                DeleteObject(made.second);
            fonts_.clear();
        }
        handle = GdiPageMetrics::CreatePageFont(font);
        fonts_.emplace_back(font, handle);
    }
    SelectObject(dc_, handle);
    SetTextColor(dc_, Colour(color));
    const UINT vertical = anchor == TextAnchor::Bottom ? TA_BOTTOM : anchor == TextAnchor::Baseline ? TA_BASELINE : TA_TOP;
    const UINT align = TA_LEFT | TA_NOUPDATECP | vertical;
    if (align != align_) {
        SetTextAlign(dc_, align);
        align_ = align;
    }
    // Each character where the layout put it: the advances of the metrics, rounded as the layout rounds
    // the running sum.
    const FontMetrics& metrics = metrics_->Metrics(font);
    std::vector<INT> advances(text.size());
    std::int64_t sum = 0;
    std::int32_t placed = 0;
    for (std::size_t n = 0; n < text.size(); ++n) {
        sum += metrics.widths[static_cast<std::uint8_t>(text[n])];
        const auto next = static_cast<std::int32_t>((sum + FontMetrics::WidthScale / 2) / FontMetrics::WidthScale);
        advances[n] = next - placed;
        placed = next;
    }
    ExtTextOutA(dc_, x, y, 0, nullptr, text.data(), static_cast<UINT>(text.size()), advances.data());
}

void MetafilePageCanvas::SelectPen(const PagePen* pen)
{
    if (pen == nullptr || pen->style == PenStyleNull) {
        SelectObject(dc_, GetStockObject(NULL_PEN));
        return;
    }
    for (const auto& made : pens_)
        if (made.first == *pen) {
            SelectObject(dc_, made.second);
            return;
        }
    HPEN handle = CreatePen(static_cast<int>(std::min<std::uint32_t>(pen->style, PS_DASHDOTDOT)),
                            std::max(pen->width, 0), Colour(pen->color));
    pens_.emplace_back(*pen, handle);
    SelectObject(dc_, handle);
}

void MetafilePageCanvas::SelectFill(std::uint32_t fill)
{
    if (fill == NoColor) {
        SelectObject(dc_, GetStockObject(NULL_BRUSH));
        return;
    }
    for (const auto& made : brushes_)
        if (made.first == fill) {
            SelectObject(dc_, made.second);
            return;
        }
    HBRUSH handle = CreateSolidBrush(Colour(fill));
    brushes_.emplace_back(fill, handle);
    SelectObject(dc_, handle);
}

void MetafilePageCanvas::Line(PagePoint from, PagePoint to, const PagePen& pen)
{
    if (dc_ == nullptr)
        return;
    SelectPen(&pen);
    MoveToEx(dc_, from.x, from.y, nullptr);
    LineTo(dc_, to.x, to.y);
}

void MetafilePageCanvas::Rectangle(PagePoint topLeft, PagePoint bottomRight, const PagePen* pen, std::uint32_t fill,
                                   std::int32_t corner)
{
    if (dc_ == nullptr)
        return;
    SelectPen(pen);
    SelectFill(fill);
    if (corner > 0)
        RoundRect(dc_, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, corner, corner);
    else
        ::Rectangle(dc_, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void MetafilePageCanvas::Ellipse(PagePoint topLeft, PagePoint bottomRight, const PagePen& pen)
{
    if (dc_ == nullptr)
        return;
    SelectPen(&pen);
    SelectFill(NoColor);
    ::Ellipse(dc_, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void MetafilePageCanvas::Polygon(const PagePoint* points, std::size_t count, const PagePen* pen, std::uint32_t fill)
{
    if (dc_ == nullptr || count < 2)
        return;
    std::vector<POINT> corners(count);
    for (std::size_t n = 0; n < count; ++n)
        corners[n] = POINT{points[n].x, points[n].y};
    SelectPen(pen);
    SelectFill(fill);
    ::Polygon(dc_, corners.data(), static_cast<int>(count));
}

void MetafilePageCanvas::Picture(const std::uint8_t* image, std::size_t size, std::string_view, PagePoint topLeft,
                                 PagePoint bottomRight)
{
    if (dc_ == nullptr)
        return;
    DecodedImage decoded(image, size);
    if (decoded.bitmap == nullptr)
        return;
    UINT width = 0, height = 0;
    GdipGetImageWidth(decoded.bitmap, &width);
    GdipGetImageHeight(decoded.bitmap, &height);
    if (width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF)
        return;
    Gdiplus::Rect whole(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData data{};
    if (GdipBitmapLockBits(decoded.bitmap, &whole, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) !=
        Gdiplus::Ok)
        return;
    // The picture on white paper: transparent parts show the paper.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (UINT row = 0; row < height; ++row) {
        const auto* source = reinterpret_cast<const std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(row) * data.Stride;
        for (UINT column = 0; column < width; ++column) {
            const std::uint8_t* p = source + 4 * column;
            const unsigned alpha = p[3];
            std::uint32_t pixel = 0;
            for (int channel = 0; channel < 3; ++channel)
                pixel |= ((p[channel] * alpha + 255 * (255 - alpha)) / 255) << (8 * channel);
            pixels[static_cast<std::size_t>(row) * width + column] = pixel;
        }
    }
    GdipBitmapUnlockBits(decoded.bitmap, &data);
    const BITMAPINFO info = TopDownPixelsInfo(static_cast<LONG>(width), static_cast<LONG>(height));
    SetStretchBltMode(dc_, HALFTONE);
    StretchDIBits(dc_, topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y, 0, 0,
                  static_cast<int>(width), static_cast<int>(height), pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

void MetafilePageCanvas::DrawChart(const Chart& chart, PagePoint topLeft, const ReportStyle& style)
{
    if (dc_ == nullptr)
        return;
    const int saved = SaveDC(dc_);
    ::DrawChart(dc_, chart, topLeft.x, topLeft.y, style);
    RestoreDC(dc_, saved);
    align_ = static_cast<UINT>(GetTextAlign(dc_));
}
