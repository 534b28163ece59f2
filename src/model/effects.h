#pragma once

#include "model/messageset.h"

#include <QStringList>

// A row's three effect choices are the item indexes of its three lists, so
// each enumerator's value is the index of its caption below. A list without
// a selection gives -1, which no enumerator names.

enum class OpenEffect : int {
    LeftToRight = 0,
    RightToLeft = 1,
    SidesToMiddle = 2,
    MiddleToSides = 3,
    TopToBottom = 4,
    BottomToTop = 5,
};

enum class CloseEffect : int {
    LeftToRight = 0,
    RightToLeft = 1,
    SidesToMiddle = 2,
    MiddleToSides = 3,
    TopToBottom = 4,
    BottomToTop = 5,
};

enum class TurnMode : int {
    NoTurn = 0,
    Clockwise = 1,
    Counterclockwise = 2,
};

inline constexpr int kOpenEffectCount = 6;
inline constexpr int kCloseEffectCount = 6;
inline constexpr int kTurnModeCount = 3;

// List items in value order; the trailing blanks belong to the captions.
QStringList OpenEffectCaptions(InputMode mode);
QStringList CloseEffectCaptions(InputMode mode);
QStringList TurnModeCaptions(InputMode mode);
