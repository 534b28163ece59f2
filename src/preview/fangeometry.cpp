#include "preview/fangeometry.h"

#include <cmath>

namespace {

struct Direction
{
    float sin;
    float cos;
};

Direction DirectionOf(int column)
{
    const double angle = column * kColumnAngle;
    return {static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle))};
}

QPoint Corner(Direction d, int radius, QSize area)
{
    const auto x = static_cast<float>(radius * static_cast<double>(d.sin) + area.width() * 0.5);
    const auto y = static_cast<float>(radius * static_cast<double>(d.cos) + area.height() * 0.5);
    return {static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y))};
}

} // namespace

std::array<QPoint, 4> SectorCorners(int column, int innerRadius, int outerRadius, QSize area)
{
    const Direction start = DirectionOf(column);
    const Direction end = DirectionOf(column + 1);
    return {Corner(start, innerRadius, area), Corner(start, outerRadius, area),
            Corner(end, outerRadius, area), Corner(end, innerRadius, area)};
}

QPoint SpokePoint(int column, int radius, QSize area)
{
    return Corner(DirectionOf(column), radius, area);
}
