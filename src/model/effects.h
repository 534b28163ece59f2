#pragma once

#include "model/fixedtexts.h"
#include "model/inputmode.h"

// How a row comes onto the fan and goes off it. The values are the fan's
// own codes (an opening and a closing share a record byte, four bits each),
// the items of the window's lists in order, and the digits a file keeps.
enum class Transition : int {
    // A list that shows no item, or a file digit beyond the list. The
    // preview plays it as LeftToRight; the download image puts the -1 into
    // its arithmetic as it stands, which is what the fan has always got.
    NoSelection = -1,
    LeftToRight = 0,
    RightToLeft = 1,
    EndsToMiddle = 2,
    MiddleToEnds = 3,
    TopToBottom = 4,
    BottomToTop = 5,
};

enum class TurnMode : int {
    NoSelection = -1, // as for Transition; the preview plays it as None
    None = 0,
    Clockwise = 1,
    Counterclockwise = 2,
};

inline constexpr int kTransitionCount = 6;
inline constexpr int kOpenEffectCount = kTransitionCount;
inline constexpr int kCloseEffectCount = kTransitionCount;
inline constexpr int kTurnModeCount = 3;

// The value behind an item index of a list; any index outside the list,
// -1 among others, is no selection.
constexpr Transition TransitionAt(int index)
{
    return index >= 0 && index < kTransitionCount ? static_cast<Transition>(index) : Transition::NoSelection;
}
constexpr TurnMode TurnModeAt(int index)
{
    return index >= 0 && index < kTurnModeCount ? static_cast<TurnMode>(index) : TurnMode::NoSelection;
}

// The item index a list shows for a value: -1 for no selection.
constexpr int ItemIndex(Transition t)
{
    return static_cast<int>(t);
}
constexpr int ItemIndex(TurnMode t)
{
    return static_cast<int>(t);
}

// A row's three effect choices.
struct RowEffects
{
    Transition open = Transition::LeftToRight;
    Transition close = Transition::LeftToRight;
    TurnMode turn = TurnMode::None;

    // From the item indexes of the three lists, as the window's lists and
    // a file's digits give them.
    static constexpr RowEffects FromItems(int open, int close, int turn)
    {
        return {TransitionAt(open), TransitionAt(close), TurnModeAt(turn)};
    }

    friend bool operator==(const RowEffects &, const RowEffects &) = default;
};

// The items the lists show for these values, per mode, are among the fixed
// texts: OpenEffectCaptions, CloseEffectCaptions and TurnModeCaptions.
