#pragma once

#include "model/inputmode.h"
#include "model/rowbitmap.h"
#include "model/rowtext.h"

class GlyphFile;

// Bit b of the result is bit 6 - b of x: the glyph file keeps a column's top
// dot in bit 0, a row keeps it in bit 6, the outermost LED.
constexpr quint8 ReverseDots(quint8 x)
{
    quint8 out = 0;
    for (int b = 0; b < 7; ++b) {
        if (x & (1u << (6 - b)))
            out = static_cast<quint8>(out | (1u << b));
    }
    return out;
}

// Lays the text out six columns a character (five glyph columns after one
// blank), centred on the top of the disc. The block is six columns for
// every byte, but a byte without a glyph record fills only its blank, so
// the characters before it move right and blanks gather at the block's low
// end. Columns a long text pushes past either end are dropped. Reads the
// glyph file once for every byte that has a record.
RowBitmap RasteriseText(const RowText &text, GlyphFile &glyphs);
