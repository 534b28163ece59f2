#pragma once

#include "model/rowbitmap.h"

#include <QPoint>
#include <QtGlobal>

#include <array>
#include <optional>

class QPaintDevice;
class QPainter;

// The editor's rings: LED i lies between radius 130 + 15 i and 145 + 15 i.
inline constexpr int kEditorInnerRadius = 130;
inline constexpr int kEditorRingWidth = 15;
inline constexpr int kEditorOuterRadius = kEditorInnerRadius + 7 * kEditorRingWidth;

enum class HitMode : quint8 {
    Toggle = 0, // a press: a lit cell goes dark, a dark one lights
    Paint = 1,  // a drag: every cell passed lights
};

struct GridCell
{
    int column;
    int led;
};

// The cell under pixel (x, y) of a square picture `width` wide, or none
// outside the rings. The whole cell just above the 3 o'clock spoke belongs
// to column 30, the column drawn there.
std::optional<GridCell> CellAt(int x, int y, int width);

// Changes at most one bit of buffer, a row in display order like the fan
// preview's: the cell under (x, y).
void HitCell(RowBitmap &buffer, HitMode mode, int x, int y, int width);

// A drag from one pointer position to the next: every cell on the line
// between them lights, as a paint program joins the points a fast hand
// leaves apart. The first point is taken as already painted.
void PaintStroke(RowBitmap &buffer, QPoint from, QPoint to, int width);

// The stored row turned counter-clockwise on the screen by quarter turns
// (30 columns each). Always from the stored row, so choosing 0 brings the
// stored picture back.
RowBitmap RotatePicture(const RowBitmap &stored, int quarterTurns);

// Whether the buffer, in display order, differs from the stored row.
bool EditChanged(const RowBitmap &buffer, const RowBitmap &stored);

// White ground, eight black circles, 120 spokes, and a red cell with a
// black outline for every lit LED.
void DrawEditor(QPaintDevice &device, const RowBitmap &buffer);
// The same with painter, over the square of side w from its origin: a
// painter scaled beforehand draws the grid smaller or larger, and sharp.
void DrawEditor(QPainter &painter, int w, const RowBitmap &buffer);
