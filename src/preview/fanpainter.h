#pragma once

#include <QtGlobal>

#include <array>

class QPaintDevice;
class QPainter;
class QSize;

// One byte per display column: bit i lights LED i (bit 0 innermost), bit 7
// shows nothing.
using FanDisplay = std::array<quint8, 120>;

inline constexpr int kFanInnerRadius = 43;
inline constexpr int kFanRingWidth = 3;

// The cells of one column's lit LEDs, in the painter's pen and brush: LED
// i between radius innerRadius + i * ringWidth and the next ring.
void DrawLitCells(QPainter &painter, int column, quint8 leds, int innerRadius, int ringWidth, QSize area);

// Paints the whole fan afresh on device: a grey square and one red
// quadrilateral, filled and outlined, for every lit LED.
void DrawFan(QPaintDevice &device, const FanDisplay &display);
