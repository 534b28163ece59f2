#include "cli/clifiles.h"

#include "cli/interruptexit.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

QString ReplaceWhole(const QString &path, const QByteArray &bytes)
{
    // An interruption now would leave the file beside it half-written.
    const InterruptHold hold;
    return SaveLedFile(path, bytes);
}

#ifdef Q_OS_UNIX
QString SystemError(const QString &path, int error)
{
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

bool StatFollowed(const QString &path, struct stat *info)
{
    return ::stat(QFile::encodeName(path).constData(), info) == 0;
}

// What a shell's "> path" does with something that exists and is no
// regular file; falls back to a whole replace if one has taken its place
// meanwhile. An open or a write that waits (a FIFO without a reader) waits
// as the shell's would, and Ctrl-C ends it.
QString WriteStraightInto(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReplaceWhole(path, bytes) : SystemError(path, errno);
    struct stat info{};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReplaceWhole(path, bytes);
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            ::close(fd);
            return SystemError(path, error);
        }
        done += written;
    }
    if (::close(fd) != 0 && errno != EINTR)
        return SystemError(path, errno);
    return {};
}
#endif

} // namespace

QString WriteOutputFile(const QString &path, const QByteArray &bytes)
{
#ifdef Q_OS_UNIX
    struct stat info{};
    if (StatFollowed(path, &info) && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return WriteStraightInto(path, bytes);
#endif
    return ReplaceWhole(path, bytes);
}

LedLoadResult LoadInputFile(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat info{};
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

bool SameFile(const QString &first, const QString &second)
{
#ifdef Q_OS_UNIX
    struct stat a{};
    struct stat b{};
    return StatFollowed(first, &a) && StatFollowed(second, &b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
#else
    const QString canonical = QFileInfo(first).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(second).canonicalFilePath();
#endif
}
