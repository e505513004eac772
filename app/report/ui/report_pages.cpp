#include "report/ui/report_pages.h"

#include <algorithm>

ReportPageCache::ReportPageCache(ReportPageLayout& layout, GdiPageMetrics& metrics, std::size_t capacity)
    : layout_(&layout), metrics_(&metrics), capacity_(std::max<std::size_t>(capacity, 2))
{
}

HENHMETAFILE ReportPageCache::Page(int index)
{
    if (index < 0 || index >= layout_->PageCount())
        return nullptr;
    ++clock_;
    for (Kept& held : pictures_)
        if (held.page == index) {
            held.used = clock_;
            return held.picture;
        }
    MetafilePageCanvas canvas(*metrics_);
    if (!layout_->RenderPage(index, canvas))
        return nullptr;
    HENHMETAFILE picture = canvas.TakePicture();
    if (picture == nullptr)
        return nullptr;
    if (pictures_.size() >= capacity_) {
        auto oldest = std::min_element(pictures_.begin(), pictures_.end(),
                                       [](const Kept& a, const Kept& b) { return a.used < b.used; });
        DeleteEnhMetaFile(oldest->picture);
        pictures_.erase(oldest);
    }
    pictures_.push_back(Kept{index, picture, clock_});
    return picture;
}

void ReportPageCache::Clear()
{
    for (Kept& held : pictures_)
        DeleteEnhMetaFile(held.picture);
    pictures_.clear();
}

namespace {

// The most pixels a drawing at the page's scale may be wide, and the most bytes a band of it may hold: the
// part shown is drawn band by band, so that a large page at a small zoom needs no picture of its whole.
constexpr int WidestDrawing = 8192;
constexpr std::size_t BandBytes = std::size_t{8} << 20;

// A bitmap of 32-bit pixels, top row first, selected into a memory device context of its own.
struct PixelBand {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    std::uint32_t* pixels = nullptr;

    PixelBand(HDC like, int width, int height)
    {
        const BITMAPINFO info = TopDownPixelsInfo(width, height);
        void* bits = nullptr;
        bitmap = CreateDIBSection(like, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc = bitmap != nullptr ? CreateCompatibleDC(like) : nullptr;
        if (dc == nullptr)
            return;
        previous = SelectObject(dc, bitmap);
        pixels = static_cast<std::uint32_t*>(bits);
    }
    ~PixelBand()
    {
        if (dc != nullptr) {
            SelectObject(dc, previous);
            DeleteDC(dc);
        }
        if (bitmap != nullptr)
            DeleteObject(bitmap);
    }
    PixelBand(const PixelBand&) = delete;
    PixelBand& operator=(const PixelBand&) = delete;
};

// Whether a record of a page picture draws text.
bool DrawsText(DWORD type)
{
    constexpr DWORD SmallTextOut = 108;
    return type == EMR_EXTTEXTOUTA || type == EMR_EXTTEXTOUTW || type == EMR_POLYTEXTOUTA || type == EMR_POLYTEXTOUTW ||
           type == SmallTextOut;
}

// Whether a record draws anything but text: lines, shapes, fills and pictures.
bool DrawsShapes(DWORD type)
{
    switch (type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_SETPIXELV:
    case EMR_ANGLEARC:
    case EMR_ELLIPSE:
    case EMR_RECTANGLE:
    case EMR_ROUNDRECT:
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_EXTFLOODFILL:
    case EMR_LINETO:
    case EMR_ARCTO:
    case EMR_POLYDRAW:
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH:
    case EMR_FILLRGN:
    case EMR_FRAMERGN:
    case EMR_INVERTRGN:
    case EMR_PAINTRGN:
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_MASKBLT:
    case EMR_PLGBLT:
    case EMR_SETDIBITSTODEVICE:
    case EMR_STRETCHDIBITS:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16:
    case EMR_POLYDRAW16:
    case EMR_ALPHABLEND:
    case EMR_TRANSPARENTBLT:
    case EMR_GRADIENTFILL:
        return true;
    default:
        return false;
    }
}

// Plays the records of a page picture but the text, or but the shapes (`data` says which).
int CALLBACK PlayPart(HDC dc, HANDLETABLE* handles, const ENHMETARECORD* record, int count, LPARAM data)
{
    const bool text = data != 0;
    if (text ? !DrawsShapes(record->iType) : !DrawsText(record->iType))
        PlayEnhMetaFileRecord(dc, handles, record, static_cast<UINT>(count));
    return 1;
}

} // namespace

void PaintReducedPage(HDC dc, HENHMETAFILE picture, POINT corner, PageSize size, const RECT& shown, int zoom)
{
    const int width = shown.right - shown.left;
    const int height = shown.bottom - shown.top;
    if (width <= 0 || height <= 0 || zoom < 1)
        return;
    const int factor = std::clamp(std::min(zoom, WidestDrawing / width), 1, zoom);
    // The page played in its own size (as near as a pixel of the screen allows when the factor is smaller).
    const auto drawnLength = [&](std::int32_t length) {
        return static_cast<int>(static_cast<std::int64_t>(length) * factor / zoom);
    };
    const RECT onScreen{corner.x, corner.y, corner.x + size.width / zoom, corner.y + size.height / zoom};
    if (factor == 1) {
        FillRect(dc, &shown, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        PlayEnhMetaFile(dc, picture, &onScreen);
        return;
    }
    const int drawnWidth = width * factor;
    const int bandRows = std::clamp(static_cast<int>(BandBytes / (std::size_t{4} * drawnWidth) / factor), 1, height);
    PixelBand drawn(dc, drawnWidth, bandRows * factor);
    PixelBand reduced(dc, width, bandRows);
    if (drawn.pixels == nullptr || reduced.pixels == nullptr) {
        // No memory for it: played at the screen's size after all.
        FillRect(dc, &shown, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        PlayEnhMetaFile(dc, picture, &onScreen);
        return;
    }
    const auto samples = static_cast<std::uint32_t>(factor * factor);
    for (int top = shown.top; top < shown.bottom; top += bandRows) {
        const int rows = std::min(bandRows, static_cast<int>(shown.bottom - top));
        // Lines, shapes and pictures at the size of the screen, as the system draws them there: the finest line
        // of the page keeps a pixel's width.
        std::fill_n(reduced.pixels, static_cast<std::size_t>(width) * bandRows, 0xFFFFFFFFu);
        RECT page = onScreen;
        OffsetRect(&page, -shown.left, -top);
        EnumEnhMetaFile(reduced.dc, picture, PlayPart, reinterpret_cast<void*>(LPARAM{0}), &page);
        // The text at its full size, then reduced and laid over them as ink on paper.
        std::fill_n(drawn.pixels, static_cast<std::size_t>(drawnWidth) * bandRows * factor, 0xFFFFFFFFu);
        const int left = (corner.x - shown.left) * factor, pageTop = (corner.y - top) * factor;
        page = RECT{left, pageTop, left + drawnLength(size.width), pageTop + drawnLength(size.height)};
        EnumEnhMetaFile(drawn.dc, picture, PlayPart, reinterpret_cast<void*>(LPARAM{1}), &page);
        GdiFlush();
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint32_t channels[3] = {0, 0, 0};
                for (int sy = 0; sy < factor; ++sy) {
                    const std::uint32_t* sample = drawn.pixels +
                                                  static_cast<std::size_t>(y * factor + sy) * drawnWidth +
                                                  static_cast<std::size_t>(x) * factor;
                    for (int sx = 0; sx < factor; ++sx)
                        for (int channel = 0; channel < 3; ++channel)
                            channels[channel] += sample[sx] >> (8 * channel) & 0xFF;
                }
                std::uint32_t& pixel = reduced.pixels[static_cast<std::size_t>(y) * width + x];
                std::uint32_t mixed = 0;
                for (int channel = 0; channel < 3; ++channel) {
                    const std::uint32_t text = (channels[channel] + samples / 2) / samples;
                    mixed |= (text * (pixel >> (8 * channel) & 0xFF) + 127) / 255 << (8 * channel);
                }
                pixel = mixed;
            }
        BitBlt(dc, shown.left, top, width, rows, reduced.dc, 0, 0, SRCCOPY);
    }
}
