#pragma once

#include "model/inputmode.h"
#include "model/rowbitmap.h"
#include "model/rowtext.h"

#include <QList>
#include <QString>

class GlyphFile;

// What the command line says of how the fan shows a row's text.

// The characters of text, each once and in the order they first come, that
// the fan shows as no dots at all with these glyphs. With the glyph file as
// built these are Cn mode's: the Cn pictograms, and every double-byte
// character whose second byte is no printable ASCII (one whose second byte
// is shows as that ASCII character). A blank shows nothing by design and is
// never among them.
QList<RowText> CharactersWithoutDots(const RowText &text, GlyphFile &glyphs);

// What show says of a row's length: "N/20 characters" in Eng mode, "N/30
// units" in Cn mode, or "picture" when its dots are not the dots its text
// draws. Dots all dark are a text row's in either mode: the window draws
// no Cn text, so a Cn text row stays dark, and an Eng row whose text drew
// nothing is still a text row, not a picture of nothing.
QString RowMeasure(InputMode mode, const RowText &text, const RowBitmap &dots, GlyphFile &glyphs);

// ""說" as "f"" and ""說" as "f" and "說" as "f"": the characters of a Cn
// text that the fan draws as something else, each once, written as compose
// takes them; empty when there are none.
QString DescribeMisdrawn(const RowText &text);
