/*
 * Formats the text every subcommand prints alike: help wrapped at 80 columns, a count with its
 * noun, a bounded number of seconds, and bytes as a hex dump. Each function works only from its
 * arguments and keeps no state between calls.
 */
#include "cli/commands/commandtext.h"

#include <QStringList>

QString Wrapped(const QString &text, int indent)
{
    // The leading spaces become the first line's indent and count as columns. The words are split
    // on single spaces, and runs of spaces between words are dropped.
    qsizetype lead = 0;
    while (lead < text.size() && text.at(lead) == QLatin1Char(' '))
        ++lead;
    QString out(lead, QLatin1Char(' '));
    int column = static_cast<int>(lead);
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A word starts a new line only when a word already stands on the current line, so a word
        // longer than the line is never broken. Example: with lead 2 and indent 4, a word that
        // would end past column 80 starts the next line after 4 spaces.
        if (column > lead && column + 1 + word.size() > 80) {
            out += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
        } else if (column > lead) {
            out += QLatin1Char(' ');
            ++column;
        }
        out += word;
        column += static_cast<int>(word.size());
    }
    return out;
}

QString Counted(qsizetype count, const QString &one, const QString &many)
{
    // Only exactly 1 takes the singular noun, so 0 reads "0 rows".
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

bool ParseSeconds(const QString &text, double minimum, double *seconds)
{
    bool ok = false;
    *seconds = text.toDouble(&ok);
    // The value is written through seconds even when the function returns false. The upper bound
    // is 86400 seconds, and a NaN fails both comparisons.
    return ok && *seconds >= minimum && *seconds <= 24 * 3600;
}

QString HexDump(const QByteArray &bytes)
{
    QString out;
    for (qsizetype offset = 0; offset < bytes.size(); offset += 16) {
        // The offset is 8 hex digits and each byte is " xx". Example: 20 bytes give two lines, the
        // second starting 00000010 with 4 bytes. Empty input gives an empty string.
        out += QStringLiteral("%1 ").arg(offset, 8, 16, QLatin1Char('0'));
        for (qsizetype i = offset; i < std::min(offset + 16, bytes.size()); ++i)
            out += QStringLiteral(" %1").arg(static_cast<quint8>(bytes[i]), 2, 16, QLatin1Char('0'));
        out += QLatin1Char('\n');
    }
    return out;
}
