/*
 * Works out the corner points of the disc's polar cells and keeps a whole grid of them for each
 * layout asked for. Every corner goes through Corner, which offsets the centre of the area by the
 * radius along a column's direction and truncates. SectorGrid::For hands out grids from a list
 * guarded by a mutex, building one only on first request.
 */
#include "preview/fangeometry.h"

#include <cmath>
#include <list>
#include <mutex>
#include <tuple>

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
    // Sine drives x and cosine drives y, so column 0 points straight down from the centre: radius
    // 43 in a 160 square gives (80, 123).
    const auto x = static_cast<float>(radius * static_cast<double>(d.sin) + area.width() * 0.5);
    const auto y = static_cast<float>(radius * static_cast<double>(d.cos) + area.height() * 0.5);
    return {static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y))};
}

} // namespace

std::array<QPoint, 4> SectorCorners(int column, int innerRadius, int outerRadius, QSize area)
{
    const Direction start = DirectionOf(column);
    const Direction end = DirectionOf(column + 1);
    return {Corner(start, innerRadius, area), Corner(start, outerRadius, area), Corner(end, outerRadius, area),
            Corner(end, innerRadius, area)};
}

QPoint SpokePoint(int column, int radius, QSize area)
{
    return Corner(DirectionOf(column), radius, area);
}

SectorGrid::SectorGrid(int innerRadius, int ringWidth, QSize area)
{
    for (int column = 0; column < kColumnCount; ++column) {
        for (int led = 0; led < kLedCount; ++led) {
            // LED 0 is innermost: with inner radius 43 and ring width 3, LED 6 spans 61 to 64.
            const int inner = innerRadius + ringWidth * led;
            m_cells[Index(column, led)] = SectorCorners(column, inner, inner + ringWidth, area);
        }
    }
}

const SectorGrid &SectorGrid::For(int innerRadius, int ringWidth, QSize area)
{
    struct Kept
    {
        int innerRadius;
        int ringWidth;
        QSize area;
        SectorGrid grid;
    };
    // A handful at most: the preview's, the editor's, a scaled rendering.
    static std::mutex mutex;
    // A list, not a vector: emplace_back never moves earlier entries, so references already
    // returned stay valid.
    static std::list<Kept> kept;
    std::lock_guard lock(mutex);
    for (const Kept &k : kept) {
        if (k.innerRadius == innerRadius && k.ringWidth == ringWidth && k.area == area)
            return k.grid;
    }
    return kept.emplace_back(Kept{innerRadius, ringWidth, area, SectorGrid(innerRadius, ringWidth, area)}).grid;
}
