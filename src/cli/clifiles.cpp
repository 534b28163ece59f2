#include "cli/clifiles.h"

#include "cli/interruptexit.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

QString ReplaceWhole(const QString &path, const QByteArray &bytes)
{
    // An interruption now would leave the file beside it half-written.
    const InterruptHold hold;
    return SaveLedFile(path, bytes);
}

#ifdef Q_OS_UNIX
bool StatFollowed(const QString &path, struct stat *info)
{
    return ::stat(QFile::encodeName(path).constData(), info) == 0;
}
#endif

} // namespace

QString WriteOutputFile(const QString &path, const QByteArray &bytes)
{
    // An open or a write that waits (a FIFO without a reader) waits as the
    // shell's would, and Ctrl-C ends it.
    return WriteToTarget(path, bytes, ReaderWait::Wait, ReplaceWhole);
}

LedLoadResult LoadInputFile(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat info = {};
    if (StatFollowed(path, &info) && S_ISFIFO(info.st_mode)) {
        // Opening waits for a writer, as reading from standard input does.
        QFile pipe(path);
        if (!pipe.open(QIODevice::ReadOnly)) {
            LedLoadResult refused;
            refused.message = QStringLiteral("%1: %2").arg(path, pipe.errorString());
            return refused;
        }
        return LoadLedDevice(pipe, path);
    }
#endif
    return LoadLedFile(path);
}

bool IsFileAt(QIODevice &device, const QString &path)
{
#ifdef Q_OS_UNIX
    const auto *file = qobject_cast<QFile *>(&device);
    struct stat open = {};
    struct stat named = {};
    return file && file->handle() >= 0 && ::fstat(file->handle(), &open) == 0 && S_ISREG(open.st_mode)
           && StatFollowed(path, &named) && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
#else
    const auto *file = qobject_cast<QFile *>(&device);
    return file && !file->fileName().isEmpty() && SameFile(file->fileName(), path);
#endif
}

bool SameFile(const QString &first, const QString &second)
{
#ifdef Q_OS_UNIX
    struct stat a = {};
    struct stat b = {};
    return StatFollowed(first, &a) && StatFollowed(second, &b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
#else
    const QString canonical = QFileInfo(first).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(second).canonicalFilePath();
#endif
}
