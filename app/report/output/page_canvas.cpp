/*
 * Font comparison, width measuring from per-character metrics, and the conversion of points to
 * page units.
 */
#include "report/output/page_canvas.h"

#include <algorithm>
#include <cstring>
#include <limits>

bool PageFont::operator==(const PageFont& other) const
{
    // strncmp bounds the face comparison by the array, even without a terminator.
    return std::strncmp(face, other.face, sizeof face) == 0 && height == other.height && weight == other.weight &&
           italic == other.italic && underline == other.underline && strikeOut == other.strikeOut &&
           system == other.system && angle == other.angle;
}

std::int64_t FontMetrics::ScaledWidth(std::string_view text) const
{
    std::int64_t sum = 0;
    for (char c : text)
        sum += widths[static_cast<std::uint8_t>(c)];
    return sum;
}

std::int32_t FontMetrics::Width(std::string_view text) const
{
    // Rounds the sixteenths to the nearest unit, so 40 gives (40 + 8) / 16 = 3, then clamps to
    // int32.
    const std::int64_t width = (ScaledWidth(text) + WidthScale / 2) / WidthScale;
    return static_cast<std::int32_t>(std::min<std::int64_t>(width, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t PointsToPageUnits(std::int32_t points)
{
    // As MulDiv rounds: to the nearest, halves away from zero.
    const std::int64_t product = static_cast<std::int64_t>(points) * 254;
    // For 10 points, (2540 + 36) / 72 = 35.
    const std::int64_t half = product < 0 ? -36 : 36;
    return static_cast<std::int32_t>((product + half) / 72);
}
