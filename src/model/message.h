#pragma once

#include "model/effects.h"
#include "model/inputmode.h"
#include "model/rowbitmap.h"
#include "model/rowtext.h"

#include <array>

// One row of a message: what was written in it, how it comes onto the fan
// and goes off it, and the dots it shows. A row is moved, copied and
// cleared as this one value, so its three parts never come apart.
struct MessageRow
{
    RowText text;
    RowEffects effects;
    RowBitmap dots{};

    friend bool operator==(const MessageRow &, const MessageRow &) = default;
};

// The whole message as one value: what a file holds, what the command line
// composes, what the preview plays and what the fan is sent. Rows are kept
// whole even beyond RowsInUse, because the window lets a row hold dots (a
// picture) without ever counting it as in use.
struct Message
{
    InputMode Mode = InputMode::Eng;
    std::array<MessageRow, kRowCount> Rows{};
    // Rows 1..RowsInUse have their text and effects in a saved file.
    int RowsInUse = 0;

    friend bool operator==(const Message &, const Message &) = default;
};

// The dots of all eight rows, for what takes them together.
inline RowBitmapSet MessageDots(const Message &message)
{
    RowBitmapSet dots{};
    for (int r = 0; r < kRowCount; ++r)
        dots[r] = message.Rows[r].dots;
    return dots;
}

// The rows the fan plays: those up to the last one holding dots.
inline int CountActiveRows(const Message &message)
{
    return CountActiveRows(MessageDots(message));
}
