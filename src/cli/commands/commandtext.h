#pragma once

#include <QByteArray>
#include <QString>

// The words every subcommand writes alike: the program's name, wrapped
// text, counts, durations, bytes in hex.

inline const QString kProgram = QStringLiteral("vortigram-cli");

// text broken into lines of at most 80 columns, every line after the
// first indented.
QString Wrapped(const QString &text, int indent);

// A count with its noun: "1 row", "2 rows".
QString Counted(qsizetype count, const QString &one, const QString &many);

// A number of seconds from minimum to a day.
bool ParseSeconds(const QString &text, double minimum, double *seconds);

// Bytes as lines of an offset and up to 16 bytes in hex.
QString HexDump(const QByteArray &bytes);
