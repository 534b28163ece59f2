#pragma once

#include <QRgb>

// How the simulated fan looks and plays, one value each for the window's
// preview and vortigram-cli render, which draws the same pictures.

inline constexpr QRgb kFanGrey = 0xFF808080; // the disc and the window's empty preview
inline constexpr QRgb kLitRed = 0xFFFF0000;  // a lit LED
inline constexpr int kPreviewPixels = 160;   // the window's fan picture, width and height
inline constexpr int kPreviewTickMs = 40;    // one step of the preview's play
