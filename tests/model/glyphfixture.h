#pragma once

#include "model/glyphfile.h"
#include "support/testfiles.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Glyph files for tests, written byte by byte so that a test knows exactly
// which column each record holds.

// The file word that converts to column byte dots.
constexpr quint16 EncodeGlyphColumn(quint8 dots)
{
    return static_cast<quint16>((dots & 0x07) | ((dots & 0x78) << 1));
}

// A column byte no two (record, column) pairs share, never 0, bit 7 clear.
constexpr quint8 FixtureColumn(int record, int column)
{
    return static_cast<quint8>((record * 5 + column) % 127 + 1);
}

// A complete glyph file whose record r holds FixtureColumn(r, c) in word c.
inline QByteArray FixtureGlyphFile()
{
    QByteArray bytes(4, '\xEE');
    for (int record = 32; record <= 136; ++record) {
        for (int column = 0; column < kGlyphColumns; ++column) {
            const quint16 word = EncodeGlyphColumn(FixtureColumn(record, column));
            bytes.append(static_cast<char>(word & 0xFF));
            bytes.append(static_cast<char>(word >> 8));
        }
    }
    return bytes;
}
