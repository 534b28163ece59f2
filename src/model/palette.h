#pragma once

#include "model/inputmode.h"
#include "model/rowbitmap.h"
#include "model/rowtext.h"

#include <QString>

// The two symbol palettes: a grid of buttons, each inserting one code into
// the current row. Button n (from 1) carries the tag 100 + n.

inline constexpr int kPaletteFirstTag = 101;
inline constexpr int kCnPaletteButtons = 109;
inline constexpr int kEngPaletteButtons = 105;

int PaletteButtonCount(InputMode mode);

// The code a button inserts, from its tag.
quint8 PaletteCode(InputMode mode, int tag);

// The caption that shows that code: its display character, except the
// ampersand, which a button would take for a shortcut mark.
QString PaletteCaption(quint8 code);

// Where button n (from 1) sits inside its scroll box.
inline constexpr int kPaletteButtonSize = 33;
inline constexpr int kPalettePitch = 40;
inline constexpr int kPaletteMargin = 8;
inline constexpr int kPaletteColumns = 8;

struct PaletteInsertion
{
    bool fits = false;
    QString text; // the edit's new text, when it fits
};

// Inserts code at caret position caret (in characters) of an edit's text,
// if the row still has room for it under the mode's measure: bytes in Eng
// mode, width units in Cn mode, where a pictogram button takes two.
PaletteInsertion InsertFromPalette(InputMode mode, const QString &text, int caret, int maxLength, int tag);
