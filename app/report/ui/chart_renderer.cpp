/*
 * Draws laid-out chart shapes on a GDI device context. DrawChart lays the chart out with
 * LayOutChart and passes the result to DrawChartShapes. That function makes the chart's font and
 * fill brush and saves the caller's text alignment and current position. It then draws each shape
 * by its kind and afterwards puts back or deletes all it changed. Frames and areas get a pen and
 * brush selected only while they are drawn.
 */
#include "report/ui/chart_renderer.h"

#include <vector>

namespace {

// Polyline and Polygon need a contiguous POINT array, so the chart's points are copied into one.
std::vector<POINT> PointsOf(const ChartShape& shape)
{
    std::vector<POINT> points;
    points.reserve(shape.points.size());
    for (const ChartXY& point : shape.points)
        points.push_back({point.x, point.y});
    return points;
}

void PutText(HDC dc, const ChartShape& shape)
{
    const int length = static_cast<int>(shape.text.size());
    // Example with y pointing up: a box from top 100 to bottom 60 has middle 80. A label 20 high
    // gets its top at 90, so it spans 90 down to 70, centred on 80.
    if (shape.kind == ChartShapeKind::TickLabel) {
        // Right-aligned, its middle on the middle of the box; the box's top lies above its bottom.
        SIZE size {};
        GetTextExtentPoint32A(dc, shape.text.c_str(), length, &size);
        SetTextAlign(dc, TA_RIGHT | TA_TOP | TA_NOUPDATECP);
        const int middle = (shape.box.top + shape.box.bottom) / 2;
        TextOutA(dc, shape.box.right, middle + size.cy / 2, shape.text.c_str(), length);
        return;
    }
    // Other labels anchor at points[0]. The default is centred above the point, LeftAbove is
    // left-aligned above it, and CentreBelow is centred below it.
    UINT align = TA_CENTER | TA_BOTTOM;
    if (shape.kind == ChartShapeKind::LeftAbove)
        align = TA_LEFT | TA_BOTTOM;
    else if (shape.kind == ChartShapeKind::CentreBelow)
        align = TA_CENTER | TA_TOP;
    SetTextAlign(dc, align | TA_NOUPDATECP);
    TextOutA(dc, shape.points[0].x, shape.points[0].y, shape.text.c_str(), length);
}

// A pen and a brush selected for one shape and put back afterwards.
class SelectedPenAndBrush {
public:
    // If CreatePen fails, the stock black pen is selected instead. The brush stays the caller's.
    SelectedPenAndBrush(HDC dc, COLORREF penColour, HBRUSH brush) : dc_(dc), pen_(CreatePen(PS_SOLID, 1, penColour))
    {
        oldPen_ = SelectObject(dc, pen_ != nullptr ? static_cast<HGDIOBJ>(pen_) : GetStockObject(BLACK_PEN));
        oldBrush_ = SelectObject(dc, brush);
    }
    // The old objects are selected back first, so the created pen is no longer in the device when
    // it is deleted.
    ~SelectedPenAndBrush()
    {
        SelectObject(dc_, oldBrush_);
        SelectObject(dc_, oldPen_);
        if (pen_ != nullptr)
            DeleteObject(pen_);
    }
    SelectedPenAndBrush(const SelectedPenAndBrush&) = delete;
    SelectedPenAndBrush& operator=(const SelectedPenAndBrush&) = delete;

private:
    HDC dc_;
    HPEN pen_;
    HGDIOBJ oldPen_;
    HGDIOBJ oldBrush_;
};

} // namespace

void DrawChartShapes(HDC dc, const ChartDrawing& drawing)
{
    const ChartFont& f = drawing.font;
    HFONT font = CreateFontA(f.height, 0, 0, 0, f.weight, f.italic, f.underline, f.strikeOut, ANSI_CHARSET,
                             OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             f.faceName);
    // If the font cannot be made, the device's own font is used and nothing is put back for it.
    HGDIOBJ callersFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    const UINT callersAlign = GetTextAlign(dc);
    POINT callersPosition {};
    GetCurrentPositionEx(dc, &callersPosition);
    // When this brush cannot be made, bars and areas are skipped.
    HBRUSH fill = CreateSolidBrush(drawing.fillColour);

    for (const ChartShape& shape : drawing.shapes) {
        switch (shape.kind) {
        case ChartShapeKind::Frame: {
            // NULL_BRUSH leaves the frame's inside unpainted.
            SelectedPenAndBrush outline(dc, drawing.borderColour, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
            Rectangle(dc, shape.box.left, shape.box.top, shape.box.right, shape.box.bottom);
            break;
        }
        case ChartShapeKind::Line:
            // This moves the current position, which is put back at the end.
            MoveToEx(dc, shape.points[0].x, shape.points[0].y, nullptr);
            LineTo(dc, shape.points[1].x, shape.points[1].y);
            break;
        case ChartShapeKind::Bar: {
            if (fill == nullptr)
                break;
            const RECT box {shape.box.left, shape.box.top, shape.box.right, shape.box.bottom};
            FillRect(dc, &box, fill);
            break;
        }
        case ChartShapeKind::Polyline: {
            const std::vector<POINT> points = PointsOf(shape);
            Polyline(dc, points.data(), static_cast<int>(points.size()));
            break;
        }
        case ChartShapeKind::Area: {
            if (fill == nullptr)
                break;
            // The outline is drawn in the fill colour, so an area shows no border of another
            // colour.
            SelectedPenAndBrush area(dc, drawing.fillColour, fill);
            const std::vector<POINT> points = PointsOf(shape);
            Polygon(dc, points.data(), static_cast<int>(points.size()));
            break;
        }
        case ChartShapeKind::TickLabel:
        case ChartShapeKind::CentreAbove:
        case ChartShapeKind::LeftAbove:
        case ChartShapeKind::CentreBelow:
            PutText(dc, shape);
            break;
        }
    }

    // Each area's brush selection has ended by now, so the brush is no longer selected when it is
    // deleted.
    if (fill != nullptr)
        DeleteObject(fill);
    MoveToEx(dc, callersPosition.x, callersPosition.y, nullptr);
    SetTextAlign(dc, callersAlign);
    if (font != nullptr) {
        SelectObject(dc, callersFont);
        DeleteObject(font);
    }
}

void DrawChart(HDC dc, const Chart& chart, int x, int y, const ReportStyle& style)
{
    DrawChartShapes(dc, LayOutChart(chart, x, y, style));
}
