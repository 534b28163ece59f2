#pragma once

#include "model/message.h"
#include "preview/fanlook.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The preview as the window plays it, one 40 ms tick after another from
// the first row, drawn without a window.

// What a picture may measure a side, in pixels.
inline constexpr int kSmallestPicture = 16;
inline constexpr int kLargestPicture = 4096;

// What a GIF may hold: at most ten minutes of the show, and at most 2^32
// pixels in all (a side squared, for every tick), so neither the time it
// takes nor the file it makes grows without bound. At the largest size that
// is 256 ticks; at 535 pixels or less, the ten minutes.
inline constexpr int kLongestGifTicks = 10 * 60 * 1000 / kPreviewTickMs;
inline constexpr qint64 kMostGifPixels = qint64(1) << 32;

// The most ticks a GIF of size pixels a side may last.
int LongestGifTicks(int size);

// Told how far a render has come, `done` of `total` steps, as it goes.
using RenderProgress = std::function<void(qint64 done, qint64 total)>;

// The fan as the window draws it, scaled to size x size by the painter, so
// edges stay sharp and the only colours are the background grey and red:
// display as a PNG file. False, with why in error, when it cannot be made;
// file is then empty.
bool RenderPng(const RowBitmap &display, int size, QByteArray *file, QString *error,
               const RenderProgress &progress = {});

// The first `ticks` ticks of the show drawn so, each run of identical
// pictures one frame, as a GIF that loops for ever, through giflib. False,
// with why in error, when it cannot be made; file is then empty.
bool RenderGif(const Message &message, int ticks, int size, QByteArray *file, QString *error,
               const RenderProgress &progress = {});
