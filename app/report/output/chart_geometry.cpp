#include "report/output/chart_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "report/output/page_canvas.h"

namespace {

// Ticks stand at least this far apart on the value axis.
constexpr std::int64_t TickSpacing = 50;

std::int32_t Narrow(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

// A double cut toward zero to an integer that page units can hold; 0 for what is no number.
std::int64_t Truncated(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double Limit = 1e12;
    return static_cast<std::int64_t>(std::clamp(value, -Limit, Limit));
}

// The integer part of a value in decimal; empty for infinity and what is no number.
std::string IntegerText(double value)
{
    if (!std::isfinite(value))
        return "";
    char text[400];
    // Adding 0 turns a negative zero into 0.
    std::snprintf(text, sizeof text, "%.0f", std::trunc(value) + 0.0);
    return text;
}

class ChartLayout {
public:
    ChartLayout(const Chart& chart, std::int32_t x, std::int32_t y) : chart_(chart), x_(x), y_(y)
    {
        left_ = std::int64_t {x} + chart.marginLeft;
        right_ = std::int64_t {x} + chart.width - chart.marginRight;
        top_ = std::int64_t {y} - chart.marginTop;
        bottom_ = std::int64_t {y} - chart.height;
        base_ = bottom_ + chart.marginBottom;
        plot_ = std::int64_t {chart.height} - chart.marginTop - chart.marginBottom;
        labelY_ = bottom_ + (2 * std::int64_t {chart.marginBottom}) / 3;
        maximum_ = chart.maximum == 0 ? chart.RangeMaximum() : chart.maximum;
        if (!(maximum_ > 0) || !std::isfinite(maximum_))
            maximum_ = 1;
    }

    ChartDrawing Lay(const ReportStyle& style)
    {
        ChartDrawing drawing;
        drawing.font = FontOf(style);
        drawing.fillColour = chart_.colour;
        drawing.borderColour = chart_.borderColour;
        drawing.maximum = maximum_;
        drawing.tickStep = TickStep();
        shapes_ = &drawing.shapes;

        if (chart_.border != 0)
            AddBox(ChartShapeKind::Frame, x_, y_, std::int64_t {x_} + chart_.width, bottom_);
        AddLine(left_, base_, right_, base_);
        AddLine(left_, top_, left_, base_);
        ValueTicks(drawing.tickStep);
        if (chart_.Count() > 0) {
            if (chart_.type == 1)
                Bars();
            else if (chart_.type == 2)
                Area();
            else
                Lines();
        }
        return drawing;
    }

private:
    ChartFont FontOf(const ReportStyle& style) const
    {
        ChartFont font;
        font.height = -PointsToPageUnits(chart_.fontSize != 0 ? chart_.fontSize : style.size);
        font.weight = style.bold != 0 ? 700 : 400;
        font.italic = style.italic != 0;
        font.underline = style.underline != 0;
        font.strikeOut = style.strikeOut != 0;
        std::memcpy(font.faceName, style.faceName, sizeof font.faceName);
        font.faceName[sizeof font.faceName - 1] = '\0';
        return font;
    }

    // The step starts at 10 and grows by turns by 5 and by 2 for as long as more ticks would be needed than
    // fit on the value axis at TickSpacing apart (at least one): it ends, since the step grows and the
    // maximum is a finite number.
    double TickStep() const
    {
        const double fit = static_cast<double>(std::max<std::int64_t>(1, plot_ / TickSpacing));
        double step = 10;
        bool byFive = true;
        while (maximum_ / step > fit) {
            step *= byFive ? 5 : 2;
            byFive = !byFive;
        }
        return step;
    }

    // y of a value: the base line plus the value's share of the plot height, cut toward zero.
    std::int64_t ValueY(double value) const { return base_ + Truncated(value / maximum_ * static_cast<double>(plot_)); }

    void ValueTicks(double step)
    {
        for (std::int64_t k = 0;; ++k) {
            const double t = static_cast<double>(k) * step;
            if (!(t <= maximum_))
                break;
            const std::int64_t at = ValueY(t);
            AddLine(left_ - 5, at, chart_.showYGrid != 0 ? right_ : left_ + 5, at);
            if (chart_.showLabels != 0) {
                ChartShape label;
                label.kind = ChartShapeKind::TickLabel;
                label.box = {x_, Narrow(at + 50), Narrow(left_ - 10), Narrow(at - 50)};
                label.text = IntegerText(t);
                shapes_->push_back(std::move(label));
            }
        }
    }

    void Bars()
    {
        const std::int64_t slot = (right_ - left_) / (2 * std::int64_t {chart_.Count()} + 1);
        for (int i = 0; i < chart_.Count(); ++i) {
            const double value = chart_.At(i).value;
            const std::int64_t start = left_ + slot * (2 * i + 1);
            const std::int64_t top = ValueY(value);
            AddBox(ChartShapeKind::Bar, start, top, left_ + 2 * slot * (i + 1), base_);
            const std::int64_t middle = start + slot / 2;
            if (chart_.showValues != 0)
                AddText(ChartShapeKind::CentreAbove, middle, top, IntegerText(value));
            if (chart_.showLabels != 0)
                AddText(ChartShapeKind::CentreBelow, middle, labelY_, chart_.At(i).label);
        }
    }

    void Lines()
    {
        const std::int64_t slot = (right_ - left_) / (2 * std::int64_t {chart_.Count()} + 1);
        ChartShape line;
        line.kind = ChartShapeKind::Polyline;
        for (int i = 0; i < chart_.Count(); ++i)
            line.points.push_back({Narrow(left_ + slot * (2 * i + 1) + slot / 2), Narrow(ValueY(chart_.At(i).value))});
        const std::vector<ChartXY> points = line.points;
        shapes_->push_back(std::move(line));
        PointTexts(points, ChartShapeKind::CentreAbove);
        XTicks(points);
    }

    void Area()
    {
        const std::int64_t slot = (right_ - left_) / chart_.Count();
        std::vector<ChartXY> points;
        for (int i = 0; i < chart_.Count(); ++i)
            points.push_back({Narrow(left_ + slot * i), Narrow(ValueY(chart_.At(i).value))});
        ChartShape area;
        area.kind = ChartShapeKind::Area;
        // From the value axis on the base line through the points down to the base line under the last one.
        area.points.push_back({Narrow(left_), Narrow(base_)});
        area.points.insert(area.points.end(), points.begin(), points.end());
        area.points.push_back({points.back().x, Narrow(base_)});
        shapes_->push_back(std::move(area));
        PointTexts(points, ChartShapeKind::LeftAbove);
        XTicks(points);
    }

    void PointTexts(const std::vector<ChartXY>& points, ChartShapeKind kind)
    {
        if (chart_.showValues == 0)
            return;
        for (int i = 0; i < chart_.Count(); ++i)
            AddText(kind, points[i].x, points[i].y, IntegerText(chart_.At(i).value));
    }

    // Under each point its label and an x tick across the base line, up to the top margin with the grid.
    void XTicks(const std::vector<ChartXY>& points)
    {
        for (int i = 0; i < chart_.Count(); ++i) {
            const std::int64_t at = points[i].x;
            if (chart_.showLabels != 0)
                AddText(ChartShapeKind::CentreBelow, at, labelY_, chart_.At(i).label);
            AddLine(at, base_ - 8, at, chart_.showXGrid != 0 ? top_ : base_ + 8);
        }
    }

    void AddLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2)
    {
        ChartShape line;
        line.kind = ChartShapeKind::Line;
        line.points = {{Narrow(x1), Narrow(y1)}, {Narrow(x2), Narrow(y2)}};
        shapes_->push_back(std::move(line));
    }

    void AddBox(ChartShapeKind kind, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
    {
        ChartShape box;
        box.kind = kind;
        box.box = {Narrow(left), Narrow(top), Narrow(right), Narrow(bottom)};
        shapes_->push_back(std::move(box));
    }

    void AddText(ChartShapeKind kind, std::int64_t x, std::int64_t y, std::string text)
    {
        ChartShape shape;
        shape.kind = kind;
        shape.points = {{Narrow(x), Narrow(y)}};
        shape.text = std::move(text);
        shapes_->push_back(std::move(shape));
    }

    const Chart& chart_;
    std::int32_t x_;
    std::int32_t y_;
    std::int64_t left_ = 0;   // the value axis
    std::int64_t right_ = 0;  // the right end of the base line
    std::int64_t top_ = 0;    // the top of the value axis
    std::int64_t bottom_ = 0; // the chart's bottom edge
    std::int64_t base_ = 0;   // the base line
    std::int64_t plot_ = 0;   // the plot's height
    std::int64_t labelY_ = 0; // the top of the labels under the axis
    double maximum_ = 1;
    std::vector<ChartShape>* shapes_ = nullptr;
};

} // namespace

ChartDrawing LayOutChart(const Chart& chart, std::int32_t x, std::int32_t y, const ReportStyle& style)
{
    return ChartLayout(chart, x, y).Lay(style);
}

Chart ChartOfRecord(const ChartHeader& header)
{
    Chart chart;
    chart.type = header.type;
    chart.width = header.width;
    chart.height = header.height;
    chart.align = header.alignment;
    chart.border = header.border;
    chart.borderColour = header.borderColor;
    chart.colour = header.color;
    chart.showValues = header.showValues;
    chart.showLabels = header.showLabels;
    chart.showXGrid = header.showXGrid;
    chart.showYGrid = header.showYGrid;
    chart.fontSize = header.fontSize;
    return chart;
}

