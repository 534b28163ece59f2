#pragma once

#include "model/inputmode.h"
#include "model/rowbitmap.h"
#include "model/rowtext.h"

#include <QList>

// The checks of what a row may hold. Each byte is judged on its own, so in
// Cn mode both bytes of a double-byte character must be acceptable.

// Whether some byte of text is one the mode refuses: in Eng mode one
// outside 18..27 and 32..126, in Cn mode one outside 1..8, 11, 12, 14..17,
// 32..126 and 130..255.
bool HasRefusedByte(InputMode mode, const RowText &text);

// Cn mode width: a double-byte character (lead byte 130..255, whatever
// follows it) or a Cn pictogram counts 2, any other byte 1. Returned as an
// int so a long text cannot wrap round to a small width.
int CountWidth(const RowText &text);

// The longest prefix of at most kCnRowLimit units that does not end between
// a lead byte and the byte after it.
RowText CutToWidth(const RowText &text);

// A row's text as it stands once the mode's limit is applied, as an edit
// or a script hands it in: in Eng mode a text of more than kEngRowLimit
// bytes keeps its first kEngRowLimit characters; in Cn mode a text wider
// than kCnRowLimit keeps what CutToWidth leaves. A text within the limit
// comes back as it is.
QString CutToRowLimit(InputMode mode, const QString &text);

// A double-byte character whose second byte is 0x40..0x7E: the fan takes
// that byte for the ASCII character it is, and draws that instead.
struct MisdrawnCharacter
{
    RowText bytes; // the two bytes, as the row holds them
    char shownAs;  // what the fan draws
};

// Every such character of a Cn row's text, in order.
QList<MisdrawnCharacter> MisdrawnCharacters(const RowText &text);
