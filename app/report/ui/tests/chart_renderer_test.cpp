// The chart on a device: bars, frame and texts land where the geometry put them, and the device is handed
// back with its own font, text alignment and current position, the chart's font deleted.
// Before the renderer's <windows.h>, whose ReportEvent macro would rename the report value type.
#include "report/ui/gdi_page_canvas.h"
#include "report/ui/chart_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

ReportStyle Arial()
{
    ReportStyle style;
    std::strcpy(style.faceName, "Arial");
    style.size = 12;
    return style;
}

Chart BarChart()
{
    Chart chart;
    chart.width = 1000;
    chart.height = 600;
    chart.maximum = 40;
    chart.border = 1;
    chart.borderColour = RGB(0, 0, 255);
    chart.AddValue("one", 10);
    chart.AddValue("two", 20);
    chart.AddValue("three", 30);
    return chart;
}

// A white bitmap of 520 x 320 pixels on which one logical unit is half a pixel, y pointing up, the logical
// origin 10 pixels in from the top-left corner.
class Canvas {
public:
    Canvas()
    {
        const BITMAPINFO info = TopDownPixelsInfo(Width, Height);
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        std::memset(bits_, 0xFF, Width * Height * 4);
        SetMapMode(dc_, MM_ANISOTROPIC);
        SetWindowExtEx(dc_, 1000, 600, nullptr);
        SetViewportExtEx(dc_, 500, -300, nullptr);
        SetViewportOrgEx(dc_, 10, 10, nullptr);
        SetBkMode(dc_, TRANSPARENT);
    }
    ~Canvas()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    // The colour at a logical point.
    COLORREF At(int x, int y) const
    {
        POINT point {x, y};
        LPtoDP(dc_, &point, 1);
        if (point.x < 0 || point.x >= Width || point.y < 0 || point.y >= Height) {
            ADD_FAILURE() << "(" << x << ", " << y << ") lies outside the bitmap at (" << point.x << ", " << point.y << ")";
            return CLR_INVALID;
        }
        const std::uint8_t* pixel = bits_ + (point.y * Width + point.x) * 4;
        return RGB(pixel[2], pixel[1], pixel[0]);
    }
    // Whether anything but white lies inside a logical box (its top above its bottom).
    bool Marked(const ChartBox& box) const
    {
        POINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
        LPtoDP(dc_, corners, 2);
        // Only the part on the bitmap.
        for (POINT& corner : corners) {
            corner.x = std::clamp<LONG>(corner.x, 0, Width);
            corner.y = std::clamp<LONG>(corner.y, 0, Height);
        }
        for (int y = corners[0].y; y < corners[1].y; ++y)
            for (int x = corners[0].x; x < corners[1].x; ++x)
                if (std::memcmp(bits_ + (y * Width + x) * 4, "\xFF\xFF\xFF", 3) != 0)
                    return true;
        return false;
    }
    static constexpr int Width = 520;
    static constexpr int Height = 320;

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    std::uint8_t* bits_ = nullptr;
};

TEST(ChartRenderer, BarsFrameAndTextsAreDrawnWhereTheGeometrySaysThey)
{
    Canvas canvas;
    const Chart chart = BarChart();
    DrawChart(canvas.dc(), chart, 0, 0, Arial());
    const ChartDrawing drawing = LayOutChart(chart, 0, 0, Arial());

    int bars = 0;
    for (const ChartShape& shape : drawing.shapes) {
        if (shape.kind != ChartShapeKind::Bar)
            continue;
        ++bars;
        const int middle = (shape.box.top + shape.box.bottom) / 2;
        EXPECT_EQ(canvas.At((shape.box.left + shape.box.right) / 2, middle), RGB(192, 0, 0)) << "bar " << bars;
        // The gap before the bar stays empty.
        EXPECT_EQ(canvas.At(shape.box.left - 40, middle), RGB(255, 255, 255)) << "bar " << bars;
    }
    EXPECT_EQ(bars, 3);
    // The frame's left edge, in the border colour.
    EXPECT_EQ(canvas.At(0, -300), RGB(0, 0, 255));
    // The tick labels left of the axis and the bars' labels under it are there.
    for (const ChartShape& shape : drawing.shapes) {
        if (shape.kind == ChartShapeKind::TickLabel) {
            EXPECT_TRUE(canvas.Marked(shape.box)) << shape.text;
        }
    }
    EXPECT_TRUE(canvas.Marked({100, -560, 1000, -600}));
    // Nothing above the plot but the frame: the top margin's inside stays white.
    EXPECT_FALSE(canvas.Marked({110, -4, 990, -16}));
}

TEST(ChartRenderer, TheDeviceGetsItsOwnStateBack)
{
    Canvas canvas;
    HFONT callers = CreateFontA(-30, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier New");
    SelectObject(canvas.dc(), callers);
    SetTextAlign(canvas.dc(), TA_BASELINE | TA_UPDATECP);
    MoveToEx(canvas.dc(), 123, -45, nullptr);
    HGDIOBJ pen = GetCurrentObject(canvas.dc(), OBJ_PEN);
    HGDIOBJ brush = GetCurrentObject(canvas.dc(), OBJ_BRUSH);

    Chart chart = BarChart();
    chart.type = 2;
    chart.showValues = 1;
    DrawChart(canvas.dc(), chart, 0, 0, Arial());

    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), callers);
    EXPECT_EQ(GetObjectType(callers), static_cast<DWORD>(OBJ_FONT));
    EXPECT_EQ(GetTextAlign(canvas.dc()), static_cast<UINT>(TA_BASELINE | TA_UPDATECP));
    POINT position {};
    GetCurrentPositionEx(canvas.dc(), &position);
    EXPECT_EQ(position.x, 123);
    EXPECT_EQ(position.y, -45);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_BRUSH), brush);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(callers);
}

// What a metafile recorded of the chart: its fonts by object index, selections and deletions in order.
struct Recorded {
    std::vector<DWORD> types;
    std::vector<DWORD> objects; // the object index of SELECTOBJECT, DELETEOBJECT and font creations
    std::vector<std::wstring> faces;
    std::vector<LONG> heights;
};

int CALLBACK Record(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM context)
{
    auto* recorded = reinterpret_cast<Recorded*>(context);
    recorded->types.push_back(record->iType);
    DWORD object = 0;
    if (record->iType == EMR_SELECTOBJECT || record->iType == EMR_DELETEOBJECT)
        object = reinterpret_cast<const EMRSELECTOBJECT*>(record)->ihObject;
    if (record->iType == EMR_EXTCREATEFONTINDIRECTW) {
        const auto* font = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record);
        object = font->ihFont;
        recorded->faces.push_back(font->elfw.elfLogFont.lfFaceName);
        recorded->heights.push_back(font->elfw.elfLogFont.lfHeight);
    }
    recorded->objects.push_back(object);
    return 1;
}

TEST(ChartRenderer, TheChartsFontIsDeletedAfterTheCallersIsSelectedAgain)
{
    RECT frame {0, 0, 10000, 6000};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    ASSERT_NE(dc, nullptr);
    SetMapMode(dc, MM_LOMETRIC);
    HFONT callers = CreateFontA(-30, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier New");
    SelectObject(dc, callers);
    DrawChart(dc, BarChart(), 0, 0, Arial());
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    DeleteObject(callers);
    Recorded recorded;
    EnumEnhMetaFile(nullptr, metafile, Record, &recorded, nullptr);
    DeleteEnhMetaFile(metafile);

    ASSERT_EQ(recorded.faces.size(), 2u);
    EXPECT_EQ(recorded.faces[1], L"Arial");
    EXPECT_EQ(recorded.heights[1], -42); // 12 points in 0.1 mm
    DWORD callersIndex = 0, chartsIndex = 0;
    for (std::size_t i = 0; i < recorded.types.size(); ++i)
        if (recorded.types[i] == EMR_EXTCREATEFONTINDIRECTW)
            (callersIndex == 0 ? callersIndex : chartsIndex) = recorded.objects[i];
    // The last font selected is the caller's, and the chart's font is deleted after it.
    std::size_t callersSelected = 0, chartsDeleted = 0, texts = 0;
    for (std::size_t i = 0; i < recorded.types.size(); ++i) {
        if (recorded.types[i] == EMR_SELECTOBJECT && recorded.objects[i] == callersIndex)
            callersSelected = i;
        if (recorded.types[i] == EMR_DELETEOBJECT && recorded.objects[i] == chartsIndex)
            chartsDeleted = i;
        texts += recorded.types[i] == EMR_EXTTEXTOUTW || recorded.types[i] == EMR_EXTTEXTOUTA;
    }
    EXPECT_GT(callersSelected, 0u);
    EXPECT_GT(chartsDeleted, callersSelected);
    // Five tick labels and three labels.
    EXPECT_EQ(texts, 8u);
}

} // namespace
