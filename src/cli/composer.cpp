#include "cli/composer.h"

#include "model/inputmode.h"
#include "model/pictogramnames.h"
#include "model/printable.h"
#include "model/rasteriser.h"
#include "model/rowtext.h"
#include "model/textrules.h"
#include "picture/framerows.h"
#include "picture/picturereader.h"
#include "picture/picturewire.h"

#include <QCommandLineParser>
#include <QIODevice>
#include <QStringList>

#include <algorithm>

namespace {

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

QString Escaped(quint8 code)
{
    return QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
}

QString ModeName(InputMode mode)
{
    return mode == InputMode::Eng ? QStringLiteral("Eng") : QStringLiteral("Cn");
}

QString Normalised(const QString &words)
{
    QString out = words.toLower();
    out.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    return out.simplified();
}

QStringList Captions(EffectList list)
{
    switch (list) {
    case EffectList::Open:
        return OpenEffectCaptions(InputMode::Eng);
    case EffectList::Close:
        return CloseEffectCaptions(InputMode::Eng);
    case EffectList::Turn:
        break;
    }
    return TurnModeCaptions(InputMode::Eng);
}

// How a character of a row is named in a message: as it is written on
// the command line, with its code point when it is no plain ASCII.
QString CharacterName(const QString &character)
{
    const char32_t code = character.toUcs4().value(0);
    if (code >= kPictogramDisplayBase + kFirstPictogramCode && code <= kPictogramDisplayBase + kLastPictogramCode)
        return QStringLiteral("the pictogram %1").arg(Escaped(static_cast<quint8>(code - kPictogramDisplayBase)));
    if (code < 0x20)
        return QStringLiteral("the control character %1").arg(Escaped(static_cast<quint8>(code)));
    if (code < 0x7F)
        return QStringLiteral("the character \"%1\"").arg(character);
    return QStringLiteral("the character \"%1\" (U+%2)").arg(character, QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

// Why the mode refuses character, or an empty string when it takes it.
QString Refusal(InputMode mode, const QString &character)
{
    const RowText bytes = ToRowText(character);
    if (bytes == "?" && character != QLatin1String("?"))
        return QStringLiteral("has no GBK code");
    const bool accepted = std::all_of(bytes.begin(), bytes.end(), [mode](char b) {
        return IsAcceptedByte(mode, static_cast<quint8>(b));
    });
    if (accepted)
        return {};
    return mode == InputMode::Eng ? QStringLiteral("is not allowed in Eng mode")
                                  : QStringLiteral("is not allowed in Cn mode");
}

QStringList Characters(const QString &text)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        out.append(text.mid(i, length));
        i += length - 1;
    }
    return out;
}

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

// "a", "a" and "b", "a", "b" and "c": each character as it is written on
// the command line.
QString CharacterList(const QList<RowText> &characters)
{
    QStringList quoted;
    for (const RowText &character : characters)
        quoted.append(QStringLiteral("\"%1\"").arg(EncodeRowText(character)));
    const QString last = quoted.takeLast();
    return quoted.isEmpty() ? last : quoted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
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

RowArgument DecodeRowArgument(const QString &written, InputMode mode)
{
    RowArgument result;
    const auto fail = [&result, &written](const QString &why) {
        result.error = QStringLiteral("\"%1\": %2").arg(Printable(written), why);
        return result;
    };
    for (qsizetype i = 0; i < written.size(); ++i) {
        const QChar c = written.at(i);
        if (c == QLatin1Char('{')) {
            if (i + 1 < written.size() && written.at(i + 1) == QLatin1Char('{')) {
                result.text += c;
                ++i;
                continue;
            }
            const qsizetype close = written.indexOf(QLatin1Char('}'), i + 1);
            if (close < 0)
                return fail(QStringLiteral("a { starts {name} (a pictogram) or {{ (a brace), and this one is never "
                                           "closed"));
            const QString name = written.mid(i + 1, close - i - 1);
            const std::optional<Pictogram> pictogram = FindPictogram(mode, name);
            if (!pictogram) {
                const InputMode other = mode == InputMode::Eng ? InputMode::Cn : InputMode::Eng;
                return fail(FindPictogram(other, name)
                                ? QStringLiteral("{%1} is a pictogram of %2 mode only").arg(name, ModeName(other))
                                : QStringLiteral("{%1} names no pictogram of %2 mode; \"vortigram-cli pictograms%3\" "
                                                 "lists them")
                                      .arg(name, ModeName(mode),
                                           mode == InputMode::Cn ? QStringLiteral(" --cn") : QString()));
            }
            result.text += QChar(char16_t(kPictogramDisplayBase + pictogram->code));
            i = close;
            continue;
        }
        if (c != QLatin1Char('\\')) {
            result.text += c;
            continue;
        }
        if (i + 1 < written.size() && written.at(i + 1) == QLatin1Char('\\')) {
            result.text += c;
            ++i;
            continue;
        }
        const bool escape = i + 3 < written.size() && written.at(i + 1) == QLatin1Char('x');
        const int high = escape ? HexDigit(written.at(i + 2)) : -1;
        const int low = escape ? HexDigit(written.at(i + 3)) : -1;
        if (high < 0 || low < 0)
            return fail(QStringLiteral("a backslash starts \\xNN (a pictogram) or \\\\ (a backslash)"));
        const int code = high * 16 + low;
        if (code < kFirstPictogramCode || code > kLastPictogramCode)
            return fail(QStringLiteral("\\x%1 is no pictogram code (01 to 1b)").arg(written.mid(i + 2, 2)));
        result.text += QChar(char16_t(kPictogramDisplayBase + code));
        i += 3;
    }
    result.ok = true;
    return result;
}

QString EncodeRowText(const RowText &text)
{
    QString out;
    for (QChar c : FromRowText(text)) {
        const char16_t u = c.unicode();
        if (u == '\\')
            out += QStringLiteral("\\\\");
        else if (u == '{')
            out += QStringLiteral("{{");
        else if (u >= kPictogramDisplayBase + kFirstPictogramCode && u <= kPictogramDisplayBase + kLastPictogramCode)
            out += Escaped(static_cast<quint8>(u - kPictogramDisplayBase));
        else if (u < 0x20 || u == 0x7F)
            out += Escaped(static_cast<quint8>(u));
        else
            out += c;
    }
    return out;
}

QString DescribeCut(const RowCut &cut, bool strict)
{
    const QString limit = cut.mode == InputMode::Eng ? QStringLiteral("%1 characters").arg(kEngRowLimit)
                                                     : QStringLiteral("%1 units").arg(kCnRowLimit);
    const QString sentence = strict ? QStringLiteral("row %1: would be cut to %2, leaving out \"%3\"")
                                    : QStringLiteral("row %1: cut to %2; left out: \"%3\"");
    return sentence.arg(QString::number(cut.row), limit, Printable(EncodeRowText(cut.leftOut)));
}

std::optional<int> ParseEffectChoice(EffectList list, const QString &word)
{
    const QStringList captions = Captions(list);
    bool number = false;
    const int value = word.toInt(&number);
    if (number)
        return value >= 0 && value < captions.size() ? std::optional<int>(value) : std::nullopt;
    const QString wanted = Normalised(word);
    for (int i = 0; i < captions.size(); ++i) {
        const QString caption = Normalised(captions[i]);
        if (wanted == caption
            || (caption.startsWith(QLatin1String("from ")) && wanted == caption.mid(5)))
            return i;
    }
    return std::nullopt;
}

QString EffectChoiceSummary(EffectList list)
{
    const QStringList words = EffectChoiceWords(list);
    QStringList items;
    for (int i = 0; i < words.size(); ++i)
        items.append(QStringLiteral("%1 %2").arg(i).arg(words[i]));
    return items.join(QStringLiteral(", "));
}

QStringList EffectChoiceWords(EffectList list)
{
    QStringList words;
    for (const QString &caption : Captions(list))
        words.append(Normalised(caption).replace(QLatin1Char(' '), QLatin1Char('-')));
    return words;
}

QList<RowSourceValue> ValuesInOrder(const QCommandLineParser &parser, const QList<QCommandLineOption> &options)
{
    QList<QStringList> values;
    for (const QCommandLineOption &option : options)
        values.append(parser.values(option));
    QList<qsizetype> taken(options.size(), 0);
    QList<RowSourceValue> ordered;
    for (const QString &name : parser.optionNames()) {
        for (qsizetype i = 0; i < options.size(); ++i) {
            if (options[i].names().contains(name) && taken[i] < values[i].size()) {
                ordered.append({i, values[i][taken[i]++]});
                break;
            }
        }
    }
    return ordered;
}

std::optional<PictureMap> ParsePictureMap(const QString &word)
{
    const QString wanted = word.trimmed().toLower();
    if (wanted == QLatin1String("band"))
        return PictureMap::Band;
    if (wanted == QLatin1String("disc"))
        return PictureMap::Disc;
    return std::nullopt;
}

std::optional<int> ParseThreshold(const QString &word)
{
    bool number = false;
    const int value = word.toInt(&number);
    return number && value >= 0 && value <= 255 ? std::optional<int>(value) : std::nullopt;
}

namespace {

PictureRows RowsOfFrames(const PictureFrames &read, const QString &name, int free, const PictureOptions &options)
{
    PictureRows result;
    if (!read.ok) {
        result.error = read.error;
        return result;
    }
    const FrameRows laid = LayFrames(read, free, options);
    for (const RowBitmap &dots : laid.dots)
        result.rows.append({QString(), {}, dots});
    if (laid.framesLeftOut)
        result.warning = free == 1
                             ? QStringLiteral("%1 has more frames than the one row left for it; only its first is used")
                                   .arg(name)
                             : QStringLiteral("%1 has more frames than the %2 rows left for it; only its first %2 are used")
                                   .arg(name)
                                   .arg(free);
    result.ok = true;
    return result;
}

} // namespace

PictureRows ReadPictureRows(const QString &path, int free, const PictureOptions &options)
{
    free = std::max(free, 1);
    return RowsOfFrames(ReadPictureFrames(path, free), path, free, options);
}

PictureRows ReadPictureRows(QIODevice &input, int free, const PictureOptions &options)
{
    free = std::max(free, 1);
    const QString name = QStringLiteral("standard input");
    // One byte more than is read tells a picture too large from one that
    // fits exactly.
    QByteArray bytes;
    char chunk[64 * 1024];
    while (bytes.size() <= kLargestPictureFile) {
        const qint64 got = input.read(chunk, std::min<qint64>(sizeof chunk, kLargestPictureFile + 1 - bytes.size()));
        if (got < 0) {
            PictureRows failed;
            failed.error = QStringLiteral("%1: %2").arg(name, input.errorString());
            return failed;
        }
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<qsizetype>(got));
    }
    if (bytes.size() > kLargestPictureFile) {
        PictureRows failed;
        failed.error = QStringLiteral("%1: the input is more than %2 MB; at most that is read")
                           .arg(name)
                           .arg(kLargestPictureFile / (1024 * 1024));
        return failed;
    }
    return RowsOfFrames(ReadPictureBytes(bytes, name, free), name, free, options);
}

ComposeOutcome ComposeMessage(InputMode mode, const QList<ComposedRow> &rows, GlyphFile &glyphs)
{
    ComposeOutcome outcome;
    outcome.content.Mode = mode;
    for (qsizetype r = 0; r < rows.size() && r < kRowCount; ++r) {
        const ComposedRow &row = rows[r];
        if (row.dots) {
            // A picture's row: its dots as they come, and no text.
            Message &message = outcome.content;
            message.Rows[r].effects = row.effects;
            message.RowsInUse = static_cast<int>(r + 1);
            message.Rows[r].dots = *row.dots;
            continue;
        }
        for (const QString &character : Characters(row.text)) {
            const QString why = Refusal(mode, character);
            if (!why.isEmpty()) {
                outcome.error = QStringLiteral("row %1: %2 %3.")
                                    .arg(r + 1).arg(CharacterName(character), why);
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
        const RowBitmap &dots = composed.dots = RasteriseText(text, glyphs);
        const QList<RowText> dark = CharactersWithoutDots(text, glyphs);
        if (!dark.isEmpty())
            outcome.withoutDots.append(QStringLiteral("row %1: the fan shows no dots for %2%3")
                                           .arg(QString::number(r + 1), CharacterList(dark),
                                                IsEmptyRow(dots) ? QStringLiteral(", so the row is blank on the fan")
                                                                 : QString()));
        const QString misdrawn = mode == InputMode::Cn ? DescribeMisdrawn(text) : QString();
        if (!misdrawn.isEmpty())
            outcome.misdrawn.append(QStringLiteral("row %1: the fan shows %2").arg(QString::number(r + 1), misdrawn));
    }
    outcome.ok = true;
    return outcome;
}

QString DescribeMisdrawn(const RowText &text)
{
    QList<RowText> seen;
    QStringList pairs;
    for (const MisdrawnCharacter &misdrawn : MisdrawnCharacters(text)) {
        if (seen.contains(misdrawn.bytes))
            continue;
        seen.append(misdrawn.bytes);
        pairs.append(QStringLiteral("\"%1\" as \"%2\"").arg(EncodeRowText(misdrawn.bytes), QChar::fromLatin1(misdrawn.shownAs)));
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
