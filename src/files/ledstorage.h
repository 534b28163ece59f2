#pragma once

#include "files/ledfile.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// Message files on disk, read and written the same way by the editor and
// the command line, so both say the same thing about the same file.

// A full message file is a few kilobytes (twice that when saved as UTF-16);
// anything far larger is no message file, and is not read into memory.
inline constexpr qint64 kLedFileSizeLimit = 64 * 1024;

struct LedLoadResult
{
    enum class Status {
        Loaded,
        // Loaded too: a header with no rows in use and nothing else, which
        // sets the mode alone (as LedReadResult has it).
        HeaderOnly,
        Empty,   // the file holds no lines at all
        Refused, // not readable, not a regular file, too large, or not a message file
    };
    Status status = Status::Refused;
    Message content;
    QString message; // what to tell the user when not loaded

    bool loaded() const { return status == Status::Loaded || status == Status::HeaderOnly; }
};

// Reads and checks the whole file at path. Only regular files are read,
// and opening one never blocks (a FIFO or a device is refused, not waited
// on).
LedLoadResult LoadLedFile(const QString &path);

// The same for bytes read elsewhere (standard input); name stands for the
// file in messages.
LedLoadResult LoadLedBytes(const QByteArray &bytes, const QString &name);

// Reads at most one byte more than a message file may hold from device.
LedLoadResult LoadLedDevice(QIODevice &device, const QString &name);

// Whether a save to path replaces something: a file, or a link to one
// that no longer exists, which a write would go through.
bool LedTargetTaken(const QString &path);

// Writes bytes to path, replacing it whole: beside it first and renamed
// over it, so a failed save leaves the old file as it was. Where the folder
// takes no new files but the file itself may be written, it is written in
// place, and put back as it was if that fails. Returns what went wrong,
// empty when the file is written.
QString SaveLedFile(const QString &path, const QByteArray &bytes);

// What a save does when the target is a FIFO nobody reads yet: wait for a
// reader, as a shell's redirection does, or refuse at once, as a window
// that must not freeze does.
enum class ReaderWait { Wait, Refuse };

// Writes bytes to what path names, as a user saving there expects. A
// regular file, a link to one or a name not yet taken is replaced whole
// through replaceWhole (SaveLedFile, or the caller's guard round it).
// Anything else there (a device, a FIFO, a terminal) is written straight
// into: renaming a file over it would take it away, for every user when it
// is /dev/null. Returns what went wrong, naming path; empty when written.
QString WriteToTarget(const QString &path, const QByteArray &bytes, ReaderWait wait,
                      const std::function<QString(const QString &, const QByteArray &)> &replaceWhole = SaveLedFile);
