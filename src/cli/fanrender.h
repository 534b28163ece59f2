#pragma once

#include "model/effects.h"
#include "model/rowbitmap.h"

#include <QImage>
#include <QList>
#include <QString>

class QIODevice;

// The preview as the window plays it, one 40 ms tick after another from
// the first row, drawn without a window.

inline constexpr int kPreviewTickMs = 40;
inline constexpr int kPreviewPixels = 160; // the window's fan picture

// What the fan shows `tick` ticks after the show starts at the first row.
RowBitmap PreviewFrameAt(const RowBitmapSet &rows, const RowEffectTable &effects, int tick);

// Ticks until the show is back at the start of its first row.
int PreviewCycleTicks(const RowBitmapSet &rows, const RowEffectTable &effects);

// The first tick at which the first row shows the most of its dots: its
// opening is over, and it has not begun to close.
int FirstStandingTick(const RowBitmapSet &rows, const RowEffectTable &effects);

// A still of the show and how many ticks it stands.
struct PreviewFrame
{
    RowBitmap display{};
    int ticks = 1;
};

// The first `ticks` ticks of the show, each run of identical pictures
// made one frame.
QList<PreviewFrame> PreviewFrames(const RowBitmapSet &rows, const RowEffectTable &effects, int ticks);

// The fan as the window draws it, scaled to size x size by the painter,
// so edges stay sharp and the only colours are the background grey and red.
QImage DrawPreview(const RowBitmap &display, int size);

// frames as a GIF that loops for ever, through giflib. False, with why in
// error, when writing fails.
bool WriteAnimatedGif(QIODevice &out, const QList<PreviewFrame> &frames, int size, QString *error);
