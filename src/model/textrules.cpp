/*
 * Checks a row's text against the input mode's rules: refused bytes, Cn-mode width, cutting to the
 * row limit, and characters the fan misdraws. UnitAt steps through the text one character at a
 * time, and the width count, the cut and the misdrawn search all share it, so they agree on where
 * characters begin.
 */
#include "model/textrules.h"

#include "model/inputmode.h"

#include <algorithm>

namespace {

// Width of the character starting at text[i] and the number of bytes it takes.
struct Unit
{
    int width;
    qsizetype bytes;
};

Unit UnitAt(const RowText &text, qsizetype i)
{
    const auto b = static_cast<quint8>(text.at(i));
    // The byte after a lead is taken whatever it is, making one character of width 2.
    if (IsDoubleByteLead(b))
        return {2, 2};
    return {IsCnPictogram(b) ? 2 : 1, 1};
}

} // namespace

bool HasRefusedByte(InputMode mode, const RowText &text)
{
    return std::any_of(text.begin(), text.end(),
                       [mode](char c) { return !IsAcceptedByte(mode, static_cast<quint8>(c)); });
}

int CountWidth(const RowText &text)
{
    int width = 0;
    for (qsizetype i = 0; i < text.size();) {
        const Unit unit = UnitAt(text, i);
        width += unit.width;
        // A lead byte last in the text still counts 2; i steps past the end and the loop stops.
        i += unit.bytes;
    }
    return width;
}

RowText CutToWidth(const RowText &text)
{
    int width = 0;
    for (qsizetype i = 0; i < text.size();) {
        const Unit unit = UnitAt(text, i);
        // A character that would overflow is dropped whole: at width kCnRowLimit - 1, a 2-wide one
        // leaves the prefix at kCnRowLimit - 1.
        if (width + unit.width > kCnRowLimit)
            return text.first(i);
        width += unit.width;
        i += unit.bytes;
    }
    return text;
}

QString CutToRowLimit(InputMode mode, const QString &text)
{
    const RowText bytes = ToRowText(text);
    if (mode == InputMode::Eng)
        return bytes.size() > kEngRowLimit ? text.left(kEngRowLimit) : text;
    return CountWidth(bytes) > kCnRowLimit ? FromRowText(CutToWidth(bytes)) : text;
}

QList<MisdrawnCharacter> MisdrawnCharacters(const RowText &text)
{
    QList<MisdrawnCharacter> found;
    for (qsizetype i = 0; i < text.size();) {
        const Unit unit = UnitAt(text, i);
        // A lead byte with no byte after it is passed over.
        if (unit.bytes == 2 && i + 1 < text.size()) {
            const auto second = static_cast<quint8>(text.at(i + 1));
            if (second >= 0x40 && second <= 0x7E)
                found.append({text.mid(i, 2), static_cast<char>(second)});
        }
        i += unit.bytes;
    }
    return found;
}
