#pragma once

#include <QtGlobal>

#include <array>

class QPaintDevice;

// One byte per display column: bit i lights LED i (bit 0 innermost), bit 7
// shows nothing.
using FanDisplay = std::array<quint8, 120>;

inline constexpr int kFanInnerRadius = 43;
inline constexpr int kFanRingWidth = 3;

// Paints the whole fan afresh on device: a grey square and one red
// quadrilateral, filled and outlined, for every lit LED.
void DrawFan(QPaintDevice &device, const FanDisplay &display);
