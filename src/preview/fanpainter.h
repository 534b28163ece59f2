#pragma once

#include "model/rowbitmap.h"

class QPaintDevice;
class QPainter;
class QSize;

inline constexpr int kFanInnerRadius = 43;
inline constexpr int kFanRingWidth = 3;

// The cells of one column's lit LEDs, in the painter's pen and brush: LED
// i between radius innerRadius + i * ringWidth and the next ring.
void DrawLitCells(QPainter &painter, int column, quint8 leds, int innerRadius, int ringWidth, QSize area);

// Paints the whole fan afresh on device: a grey square and one red
// quadrilateral, filled and outlined, for every lit LED.
// display is in display order: byte k is the sector from k * 3 degrees on.
void DrawFan(QPaintDevice &device, const RowBitmap &display);

// The same on a painter whose transform may scale it: the fan is laid out
// for area, and the outlines stay one device pixel wide at any scale.
void DrawFan(QPainter &painter, QSize area, const RowBitmap &display);
