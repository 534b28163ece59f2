#pragma once

#include <QString>
#include <QStringList>

// The editor's command line, read before the application object exists:
// --help and --version are answered without a display, and a message file
// named on it is opened once the window is up. Qt's own options (-platform,
// -style, ...) pass through to the application object untouched.
struct EditorCommandLine
{
    bool exitNow = false; // answered already: print output or error, exit with exitStatus
    int exitStatus = 0;
    QString output; // for standard output
    QString error;  // for standard error
    QString file;   // the message file to open, if any
};

EditorCommandLine ParseEditorCommandLine(const QStringList &arguments, const QString &version);
