#include "cli/rowreport.h"

#include "cli/rowargument.h"
#include "model/rasteriser.h"
#include "model/textrules.h"

#include <QStringList>

namespace {

// A row's text split where the fan's characters start: a lead byte with
// whatever follows it, else one byte.
QList<RowText> TextCharacters(const RowText &text)
{
    QList<RowText> out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = IsDoubleByteLead(static_cast<quint8>(text.at(i))) && i + 1 < text.size() ? 2 : 1;
        out.append(text.mid(i, length));
        i += length - 1;
    }
    return out;
}

} // namespace

QList<RowText> CharactersWithoutDots(const RowText &text, GlyphFile &glyphs)
{
    QList<RowText> out;
    for (const RowText &character : TextCharacters(text)) {
        if (character == " " || out.contains(character))
            continue;
        // Drawn alone by the rasteriser itself, so that what counts is what
        // the fan shows, whichever byte has a glyph record.
        if (IsEmptyRow(RasteriseText(character, glyphs)))
            out.append(character);
    }
    return out;
}

QString DescribeMisdrawn(const RowText &text)
{
    QList<RowText> seen;
    QStringList pairs;
    for (const MisdrawnCharacter &misdrawn : MisdrawnCharacters(text)) {
        if (seen.contains(misdrawn.bytes))
            continue;
        seen.append(misdrawn.bytes);
        pairs.append(
            QStringLiteral("\"%1\" as \"%2\"").arg(EncodeRowText(misdrawn.bytes), QChar::fromLatin1(misdrawn.shownAs)));
    }
    if (pairs.size() < 2)
        return pairs.value(0);
    const QString last = pairs.takeLast();
    return pairs.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString RowMeasure(InputMode mode, const RowText &text, const RowBitmap &dots, GlyphFile &glyphs)
{
    // Bit 7 shows nothing, so it tells nothing either way.
    const auto shown = [](RowBitmap row) {
        for (quint8 &column : row)
            column &= 0x7F;
        return row;
    };
    const RowBitmap seen = shown(dots);
    if (!IsEmptyRow(seen) && seen != shown(RasteriseText(text, glyphs)))
        return QStringLiteral("picture");
    // Eng mode's limit is in bytes, which a file may hold any of.
    if (mode == InputMode::Eng)
        return QStringLiteral("%1/%2 characters").arg(text.size()).arg(kEngRowLimit);
    return QStringLiteral("%1/%2 units").arg(CountWidth(text)).arg(kCnRowLimit);
}
