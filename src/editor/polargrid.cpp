/*
 * Ties the editor's square picture to its polar grid of columns 0 to 119 and LED rings 0 to 6.
 * CellAt turns a pixel into a cell. HitCell and PaintStroke set or flip that cell's bit in a
 * display-order buffer, and DrawEditor paints the buffer over the same rings. RotatePicture makes
 * such a buffer from a stored row, and EditChanged takes it back to stored order to compare.
 */
#include "editor/polargrid.h"

#include "preview/fangeometry.h"
#include "preview/fanpainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

std::optional<GridCell> CellAt(int x, int y, int width)
{
    // The centre is a whole pixel, the one at width / 2.
    const int centre = width / 2;
    const double dx = x - centre;
    const double dy = y - centre;
    const double r = std::sqrt(dx * dx + dy * dy);
    // The slack outside keeps the rim: r = 236 gives (235 - 236) / 15, truncated toward zero to 0,
    // so ring 6. Inside, r = 130 already gives led -1, which is rejected below.
    if (r > kEditorOuterRadius + 1 || r < kEditorInnerRadius - 1)
        return std::nullopt;

    // phi runs clockwise on the screen from 3 o'clock; columns run
    // counter-clockwise from 6 o'clock.
    constexpr double pi = std::numbers::pi;
    double phi = std::atan2(dy, dx);
    if (phi < 0)
        phi += 2 * pi;
    // Each column spans three degrees. Going clockwise from 3 o'clock the column falls from 30 to
    // 0 at 6 o'clock, then restarts at 119. So phi = pi/4 gives 15, and phi = pi, at 9 o'clock,
    // gives 119 - 30 = 89.
    const int column = phi <= pi / 2 ? static_cast<int>(std::trunc(30 - phi * 60 / pi))
                                     : 119 - static_cast<int>(std::trunc((phi - pi / 2) * 60 / pi));
    const int led = 6 - static_cast<int>(std::trunc((kEditorOuterRadius - r) / kEditorRingWidth));
    if (led < 0)
        return std::nullopt;
    return GridCell{column, led};
}

void HitCell(RowBitmap &buffer, HitMode mode, int x, int y, int width)
{
    const std::optional<GridCell> cell = CellAt(x, y, width);
    if (!cell)
        return;
    quint8 &column = buffer[static_cast<size_t>(cell->column)];
    // One byte per column, with bit 0 the innermost ring.
    const auto bit = static_cast<quint8>(1u << cell->led);
    if (mode == HitMode::Toggle && (column & bit))
        column = static_cast<quint8>(column & ~bit);
    else
        column = static_cast<quint8>(column | bit);
}

void PaintStroke(RowBitmap &buffer, QPoint from, QPoint to, int width)
{
    // One pixel a step: no cell is narrower than that.
    const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    // The loop starts at i = 1, so from is not hit again: (0, 0) to (3, 1) hits (1, 0), (2, 1) and
    // (3, 1).
    for (int i = 1; i <= steps; ++i) {
        const int x = from.x() + static_cast<int>(std::lround(double(to.x() - from.x()) * i / steps));
        const int y = from.y() + static_cast<int>(std::lround(double(to.y() - from.y()) * i / steps));
        HitCell(buffer, HitMode::Paint, x, y, width);
    }
    if (steps == 0)
        HitCell(buffer, HitMode::Paint, to.x(), to.y(), width);
}

RowBitmap RotatePicture(const RowBitmap &stored, int quarterTurns)
{
    return TurnColumns(DisplayOrder(stored), 30 * quarterTurns);
}

bool EditChanged(const RowBitmap &buffer, const RowBitmap &stored)
{
    return StoredOrder(buffer) != stored;
}

void DrawEditor(QPaintDevice &device, const RowBitmap &buffer)
{
    // In points: on a bitmap denser than one pixel a point, the painter
    // scales.
    QPainter painter(&device);
    // A 1000-pixel bitmap at ratio 2 gives w = 500.
    DrawEditor(painter, qRound(device.width() / device.devicePixelRatioF()), buffer);
}

void DrawEditor(QPainter &painter, int w, const RowBitmap &buffer)
{
    const QSize area(w, w);
    painter.fillRect(QRect(QPoint(0, 0), area), Qt::white);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    // With w = 500 the circles' radii run from about 235 down to 130, the rings' edges. Spokes and
    // cells use those fixed radii for any w.
    for (int j = 1; j <= 8; ++j) // largest first, so each leaves only its rim
        painter.drawEllipse(QRect(QPoint(15 * j, 15 * j), QPoint(w - 15 * j - 1, w - 15 * j - 1)));

    painter.setBrush(Qt::red);
    for (int k = 0; k < kColumnCount; ++k) {
        painter.drawLine(SpokePoint(k, kEditorInnerRadius, area), SpokePoint(k, kEditorOuterRadius, area));
        DrawLitCells(painter, k, buffer[static_cast<size_t>(k)], kEditorInnerRadius, kEditorRingWidth, area);
    }
}
