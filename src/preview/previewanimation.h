#pragma once

#include "model/effects.h"
#include "model/rowbitmap.h"

// The preview plays the rows in play as the fan does: each row opens, may
// turn, closes, and the next row follows. Everything here is a pure step
// over PreviewState, so the play can be checked tick by tick; the window's
// 40 ms timer only calls PreviewTickStep and redraws.

struct PreviewState
{
    RowBitmap PreviewSource{}; // the row shown, in display order
    RowBitmap PreviewDisplay{}; // what the fan shows now
    int PreviewTick = 0;
    int PreviewRow = 0;
    int ActiveRowCount = 0;
    Transition PreviewOpen = Transition::LeftToRight;
    Transition PreviewClose = Transition::LeftToRight;
    TurnMode PreviewTurn = TurnMode::None;
};

// Start at row current, or at row 0 when current is not in play; returns
// the row it starts at. The display is left as it is.
int PreviewStart(PreviewState &state, const RowBitmapSet &rows,
                 const RowEffectTable &effects, int current);

// One 40 ms tick: opening, turn, closing or row switch.
void PreviewTickStep(PreviewState &state, const RowBitmapSet &rows,
                     const RowEffectTable &effects);
