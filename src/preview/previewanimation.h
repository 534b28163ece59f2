#pragma once

#include "model/messageset.h"
#include "preview/fanpainter.h"

// The preview plays the rows in play as the fan does: each row opens, may
// turn, closes, and the next row follows. Everything here is a pure step
// over PreviewState, so the play can be checked tick by tick; the window's
// 40 ms timer only calls PreviewTickStep and redraws.

// A row's effect choices as its lists give them: item indexes, -1 for none.
struct RowEffects
{
    int open = 0;
    int close = 0;
    int turn = 0;
};

using RowEffectTable = std::array<RowEffects, kRowCount>;

struct PreviewState
{
    FanDisplay PreviewSource{}; // the row shown, in display order
    FanDisplay PreviewDisplay{}; // what the fan shows now
    int PreviewTick = 0;
    int PreviewRow = 0;
    int ActiveRowCount = 0;
    int PreviewOpen = 0;
    int PreviewClose = 0;
    int PreviewTurn = 0;
};

// The rows with at least one non-zero column byte. The rows in play are
// rows 0 .. count - 1, wherever the non-empty rows lie.
int CountActiveRows(const std::array<RowBitmap, kRowCount> &rows);

// Display column k shows row column 119 - k.
void LoadPreviewRow(PreviewState &state, const RowBitmap &row);

// Start at row current, or at row 0 when current is not in play; returns
// the row it starts at. The display is left as it is.
int PreviewStart(PreviewState &state, const std::array<RowBitmap, kRowCount> &rows,
                 const RowEffectTable &effects, int current);

// One 40 ms tick: opening, turn, closing or row switch.
void PreviewTickStep(PreviewState &state, const std::array<RowBitmap, kRowCount> &rows,
                     const RowEffectTable &effects);
