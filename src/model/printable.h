#pragma once

#include <QString>

// Text from outside (a command line's argument, a file's name, a decoder's
// words) made fit to repeat in one line of a message: control characters
// escaped as \xNN, so that a line break, a tab or a terminal's escape
// sequence says nothing false, and cut after limit characters with "…",
// so that a 100 KB argument does not come back as a 100 KB line.
inline QString Printable(const QString &text, int limit = 80)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == limit) {
            out += QChar(u'…');
            break;
        }
        const char16_t u = text.at(i).unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            out += text.at(i);
    }
    return out;
}
