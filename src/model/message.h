#pragma once

#include "model/effects.h"
#include "model/inputmode.h"
#include "model/rowbitmap.h"
#include "model/rowtext.h"

#include <array>

// The whole message as one value: what a file holds, what the command line
// composes, what the preview plays and what the fan is sent. Rows are kept
// whole even beyond RowsInUse, because the window lets a row hold dots (a
// picture) without ever counting it as in use.
struct Message
{
    InputMode Mode = InputMode::Eng;
    std::array<RowText, kRowCount> Texts{};
    RowEffectTable Effects{};
    RowBitmapSet RowBitmaps{};
    // Rows 1..RowsInUse have their text and effects in a saved file.
    int RowsInUse = 0;

    friend bool operator==(const Message &, const Message &) = default;
};

// The rows the fan plays: those up to the last one holding dots.
inline int CountActiveRows(const Message &message)
{
    return CountActiveRows(message.RowBitmaps);
}
