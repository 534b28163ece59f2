#pragma once

#include "model/messageset.h"

#include <QStringList>

// A row's three effect choices: the item indexes of its opening, closing
// and rotation lists, which are also the values the fan and the preview
// take. A list without a selection gives -1; the preview plays such a value
// as the first item, the download image puts it into its 8-bit arithmetic
// as it stands.
struct RowEffects
{
    int open = 0;
    int close = 0;
    int turn = 0;

    friend bool operator==(const RowEffects &, const RowEffects &) = default;
};

using RowEffectTable = std::array<RowEffects, kRowCount>;

inline constexpr int kOpenEffectCount = 6;
inline constexpr int kCloseEffectCount = 6;
inline constexpr int kTurnModeCount = 3;

// List items in value order; the trailing blanks belong to the captions.
QStringList OpenEffectCaptions(InputMode mode);
QStringList CloseEffectCaptions(InputMode mode);
QStringList TurnModeCaptions(InputMode mode);
