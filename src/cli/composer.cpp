/*
 * Builds a message's content from the rows given on the command line. For each row up to
 * kRowCount, dots that come with the row are copied as they are. Otherwise every character is
 * first checked against the mode by Refusal, and the first refused character ends everything with
 * ok false. An accepted text is then cut to the row limit, rasterised and checked for characters
 * the fan leaves dark or misdraws. CharacterName and CharacterList phrase the characters for these
 * messages.
 */
#include "cli/composer.h"

#include "cli/rowargument.h"
#include "cli/rowreport.h"
#include "model/printable.h"
#include "model/rasteriser.h"
#include "model/textrules.h"

#include <algorithm>

namespace {

// How a character of a row is named in a message: as it is written on
// the command line, with its code point when it is no plain ASCII.
QString CharacterName(const QString &character)
{
    // An empty string yields code 0, which is named as a control character.
    const char32_t code = character.toUcs4().value(0);
    // Pictograms are held at kPictogramDisplayBase plus their code, so subtracting the base gives
    // back the pictogram's own code.
    if (code >= kPictogramDisplayBase + kFirstPictogramCode && code <= kPictogramDisplayBase + kLastPictogramCode)
        return QStringLiteral("the pictogram %1").arg(EscapedCode(static_cast<quint8>(code - kPictogramDisplayBase)));
    if (code < 0x20)
        return QStringLiteral("the control character %1").arg(EscapedCode(static_cast<quint8>(code)));
    if (code < 0x7F)
        return QStringLiteral("the character \"%1\"").arg(character);
    // At least four uppercase hex digits: é gives U+00E9.
    return QStringLiteral("the character \"%1\" (U+%2)")
        .arg(character, QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

// Why the mode refuses character, or an empty string when it takes it.
QString Refusal(InputMode mode, const QString &character)
{
    const RowText bytes = ToRowText(character);
    // A lone "?" from any character other than "?" itself is taken as a character with no GBK
    // code.
    if (bytes == "?" && character != QLatin1String("?"))
        return QStringLiteral("has no GBK code");
    // Every byte has to be accepted, so a multi-byte character is refused if any one of its bytes
    // is.
    const bool accepted = std::all_of(bytes.begin(), bytes.end(),
                                      [mode](char b) { return IsAcceptedByte(mode, static_cast<quint8>(b)); });
    if (accepted)
        return {};
    return mode == InputMode::Eng ? QStringLiteral("is not allowed in Eng mode")
                                  : QStringLiteral("is not allowed in Cn mode");
}

QStringList Characters(const QString &text)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is kept together as one character; a high surrogate at the very end
        // stays alone.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        out.append(text.mid(i, length));
        i += length - 1;
    }
    return out;
}

// "a", "a" and "b", "a", "b" and "c": each character as it is written on
// the command line.
QString CharacterList(const QList<RowText> &characters)
{
    QStringList quoted;
    for (const RowText &character : characters)
        quoted.append(QStringLiteral("\"%1\"").arg(EncodeRowText(character)));
    // takeLast needs a list that is not empty; ComposeMessage calls this only when dark has
    // entries. Three characters give "a", "b" and "c".
    const QString last = quoted.takeLast();
    return quoted.isEmpty() ? last : quoted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

QString DescribeCut(const RowCut &cut, bool strict)
{
    const QString limit = cut.mode == InputMode::Eng ? QStringLiteral("%1 characters").arg(kEngRowLimit)
                                                     : QStringLiteral("%1 units").arg(kCnRowLimit);
    const QString sentence = strict ? QStringLiteral("row %1: would be cut to %2, leaving out \"%3\"")
                                    : QStringLiteral("row %1: cut to %2; left out: \"%3\"");
    // The part left out goes through EncodeRowText and then Printable before it is quoted.
    return sentence.arg(QString::number(cut.row), limit, Printable(EncodeRowText(cut.leftOut)));
}

ComposeOutcome ComposeMessage(InputMode mode, const QList<ComposedRow> &rows, GlyphFile &glyphs)
{
    ComposeOutcome outcome;
    outcome.content.Mode = mode;
    // Rows beyond kRowCount are dropped without a word.
    for (qsizetype r = 0; r < rows.size() && r < kRowCount; ++r) {
        const ComposedRow &row = rows[r];
        if (row.dots) {
            // A picture's row: its dots as they come, and no text.
            Message &message = outcome.content;
            message.Rows[r].effects = row.effects;
            // RowsInUse is set on each row, so at the end it counts the rows processed. A
            // picture's row keeps the empty text of a fresh Message.
            message.RowsInUse = static_cast<int>(r + 1);
            message.Rows[r].dots = *row.dots;
            continue;
        }
        // All characters are checked before any cut, so a refused character past the limit still
        // stops the compose.
        for (const QString &character : Characters(row.text)) {
            const QString why = Refusal(mode, character);
            if (!why.isEmpty()) {
                outcome.error = QStringLiteral("row %1: %2 %3.").arg(r + 1).arg(CharacterName(character), why);
                // On this path ok stays false, and content holds the rows composed so far.
                return outcome;
            }
        }
        const RowText whole = ToRowText(row.text);
        const RowText text = ToRowText(CutToRowLimit(mode, row.text));
        // The cut keeps a prefix and never splits a character, so what is
        // left out is the rest of the bytes.
        if (text.size() < whole.size())
            outcome.cuts.append({static_cast<int>(r + 1), mode, whole.mid(text.size())});
        Message &message = outcome.content;
        MessageRow &composed = message.Rows[r];
        composed.text = text;
        composed.effects = row.effects;
        message.RowsInUse = static_cast<int>(r + 1);
        // The dots are drawn from the cut text, so the part left out never shows.
        const RowBitmap &dots = composed.dots = RasteriseText(text, glyphs);
        const QList<RowText> dark = CharactersWithoutDots(text, glyphs);
        if (!dark.isEmpty())
            outcome.withoutDots.append(
                QStringLiteral("row %1: the fan shows no dots for %2%3")
                    .arg(QString::number(r + 1), CharacterList(dark),
                         IsEmptyRow(dots) ? QStringLiteral(", so the row is blank on the fan") : QString()));
        const QString misdrawn = mode == InputMode::Cn ? DescribeMisdrawn(text) : QString();
        if (!misdrawn.isEmpty())
            outcome.misdrawn.append(QStringLiteral("row %1: the fan shows %2").arg(QString::number(r + 1), misdrawn));
    }
    outcome.ok = true;
    return outcome;
}
