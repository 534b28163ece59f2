#pragma once

#include "model/message.h"
#include "model/rowbitmap.h"

// The show as a whole, played from its first row as the window plays it.

// What the fan shows `tick` ticks after the show starts at the first row.
// The show repeats, so any tick costs no more than one cycle.
RowBitmap PreviewFrameAt(const Message &message, int tick);

// Ticks until the show is back at the start of its first row.
int PreviewCycleTicks(const Message &message);

// The first tick at which the first row shows the most of its dots: its
// opening is over, and it has not begun to close.
int FirstStandingTick(const Message &message);
