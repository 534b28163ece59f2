#pragma once

#include "model/message.h"

// The preview plays the rows in play as the fan does: each row opens, may
// turn, closes, and the next row follows. Everything here is a pure step
// over PreviewState, so the play can be checked tick by tick; the window's
// 40 ms clock and the command line's render both drive a PreviewPlayer.

struct PreviewState
{
    RowBitmap PreviewSource{};  // the row shown, in display order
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
int PreviewStart(PreviewState &state, const Message &message, int current);

// One 40 ms tick: opening, turn, closing or row switch.
// The message is read afresh each tick: a row edited while the preview
// plays shows its new dots and effects when its turn comes.
void PreviewTickStep(PreviewState &state, const Message &message);

// One play of a message: its state and the two steps, for a driver that
// owns the clock.
class PreviewPlayer
{
public:
    // Returns the row the play starts at (see PreviewStart).
    int start(const Message &message, int current) { return PreviewStart(m_state, message, current); }
    void tick(const Message &message) { PreviewTickStep(m_state, message); }
    // The fan dark, as after a stop; the play's place is kept.
    void blank() { m_state.PreviewDisplay.fill(0); }
    const PreviewState &state() const { return m_state; }
    // At the first tick of the first row: a play from row 0 is round.
    bool atStart() const { return m_state.PreviewRow == 0 && m_state.PreviewTick == 0; }

private:
    PreviewState m_state;
};
