#include "model/rasteriser.h"

#include "model/glyphfile.h"
#include "model/inputmode.h"

#include <vector>

namespace {

// The record of a text byte, or 0 when the byte has none.
quint8 GlyphRecordFor(quint8 b, quint8 &kind)
{
    if (IsEngPictogram(b)) {
        kind = kLedKindPictogram;
        return static_cast<quint8>(b + 109);
    }
    if (IsPrintableAscii(b)) {
        kind = kLedKindAscii;
        return b;
    }
    kind = 0;
    return 0;
}

} // namespace

RowBitmap RasteriseText(const RowText &text, GlyphFile &glyphs)
{
    const qsizetype n = text.size();
    const qsizetype blockWidth = 6 * n;

    // Characters go in from the last to the first, so the block is read
    // backwards below; what a byte without a record leaves unwritten ends up
    // as blank columns at the low end of the block.
    std::vector<quint8> work(static_cast<size_t>(blockWidth), 0);
    size_t p = 0;
    for (qsizetype i = n - 1; i >= 0; --i) {
        LEDData led;
        const quint8 record = GlyphRecordFor(static_cast<quint8>(text.at(i)), led.kind);
        if (record != 0) {
            led.width = kGlyphColumns;
            glyphs.ReadGlyph(record, led);
        }
        for (int c = 0; c < led.width; ++c)
            work[p++] = led.data[c];
        work[p++] = 0;
    }

    RowBitmap row{};
    const qsizetype start = kColumnCount / 2 - 3 * n;
    for (qsizetype t = 0; t < blockWidth; ++t) {
        const qsizetype column = start + t;
        if (column >= 0 && column < kColumnCount)
            row[static_cast<size_t>(column)] = ReverseDots(work[static_cast<size_t>(blockWidth - 1 - t)]);
    }
    return row;
}
