#pragma once

#include "files/ledfile.h"

#include <QIODevice>
#include <QString>

// A message file named on the command line, "-" for standard input, read
// as the window reads one: the same checks and the same message for a
// file it cannot take.
struct MessageInput
{
    bool ok = false;
    LedFileContent content;
    QString error;
};

MessageInput ReadMessageInput(const QString &path, QIODevice &standardInput);

// The name messages use for path.
QString InputName(const QString &path);
