#pragma once

#include "files/ledstorage.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The files a command names on its command line, as a shell user expects
// of them: beyond what the window does with a file it opens or saves.

// Writes a command's result to path. A regular file, a link to one or a
// name not yet taken is replaced whole, as the window saves: a failure
// leaves the old file as it was. Anything else there (a device, a FIFO, a
// terminal) is written straight into, as a shell's redirection does;
// renaming a file over it would take it away, for every user when it is
// /dev/null. Returns what went wrong, naming path; empty when written.
QString WriteOutputFile(const QString &path, const QByteArray &bytes);

// The message file at path. A pipe or a FIFO (a process substitution's
// /dev/fd/N) is read as standard input is, up to the same limit; the
// window reads regular files only.
LedLoadResult LoadInputFile(const QString &path);

// Whether both paths, links followed, name one file that exists.
bool SameFile(const QString &first, const QString &second);
// Whether device is an open regular file (standard input redirected from
// one, say) that path, links followed, names too.
bool IsFileAt(QIODevice &device, const QString &path);
