#pragma once

#include "model/rowbitmap.h"

#include <QPoint>
#include <QSize>

#include <array>
#include <cstddef>

// The disc's polar grid, shared by the fan preview and the picture editor.
// Column k covers the sector from k * 3 to (k + 1) * 3 degrees, measured
// from 6 o'clock and growing counter-clockwise on the screen.

// pi / 60, written out so that every build computes the same corners.
inline constexpr double kColumnAngle = 0.05235987755982988;

// The four corners of the cell of column k between two radii, in the order
// (inner, start), (outer, start), (outer, end), (inner, end). Sine and
// cosine are taken to single precision, each corner is taken to single
// precision and then truncated toward zero: the rounding decides which pixel
// a corner on a spoke at 6 or 12 o'clock lands on.
std::array<QPoint, 4> SectorCorners(int column, int innerRadius, int outerRadius, QSize area);

// Where the spoke at the start of column k meets radius r, computed as the
// corners are.
QPoint SpokePoint(int column, int radius, QSize area);

// Every cell of a disc of seven rings, column by column, for one picture
// size: the corners SectorCorners gives. They never change, so a grid is
// worked out once, on first use, and kept for the run.
class SectorGrid
{
public:
    using Corners = std::array<QPoint, 4>;

    static const SectorGrid &For(int innerRadius, int ringWidth, QSize area);

    // Where LED led (0 innermost) of column k stands in a table of every
    // cell, this grid's or another one's.
    static constexpr int kCells = kColumnCount * kLedCount;
    static constexpr std::size_t Index(int column, int led)
    {
        return static_cast<std::size_t>(column) * kLedCount + static_cast<std::size_t>(led);
    }

    const Corners &Cell(int column, int led) const { return m_cells[Index(column, led)]; }

private:
    SectorGrid(int innerRadius, int ringWidth, QSize area);

    std::array<Corners, kCells> m_cells;
};
