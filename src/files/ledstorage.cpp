#include "files/ledstorage.h"

#include "model/fixedtexts.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

// A file we write in place is kept in memory first so that a failed write
// can put it back; one larger than this is not written in place.
constexpr qint64 kInPlaceBackupLimit = 64 * 1024 * 1024;

QString NotAMessageFile(const QString &name, const QString &why)
{
    return QStringLiteral("%1 is not a message file this program can read: %2.").arg(name, why);
}

QString TooLarge(const QString &name)
{
    return NotAMessageFile(
        name, QStringLiteral("it is larger than %1 KB, far more than any message").arg(kLedFileSizeLimit / 1024));
}

LedLoadResult Refused(const QString &message)
{
    LedLoadResult result;
    result.message = message;
    return result;
}

// A failure as the system words it, with the file it concerns.
QString PathError(const QString &path, const QString &error)
{
    return QStringLiteral("%1: %2").arg(path, error);
}

// The rest of a read once the file is open and known to be regular and
// small enough: it may have grown since, so no more than one byte past the
// limit is taken.
LedLoadResult ReadOpenFile(QFile &file, const QString &path, QByteArray &bytes)
{
    bytes = file.read(kLedFileSizeLimit + 1);
    if (bytes.size() > kLedFileSizeLimit)
        return Refused(TooLarge(path));
    LedLoadResult ok;
    ok.status = LedLoadResult::Status::Loaded;
    return ok;
}

#ifdef Q_OS_UNIX
// Reads a regular file without ever blocking on what stands at path: the
// open does not wait (O_NONBLOCK), and what it opened is checked before a
// byte is read.
LedLoadResult ReadRegularFile(const QString &path, QByteArray &bytes)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Refused(PathError(path, QString::fromLocal8Bit(std::strerror(errno))));
    const auto closer = qScopeGuard([fd] { ::close(fd); });
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        return Refused(PathError(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISREG(info.st_mode))
        return Refused(NotAMessageFile(path, QStringLiteral("it is not a regular file")));
    if (info.st_size > kLedFileSizeLimit)
        return Refused(TooLarge(path));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly))
        return Refused(PathError(path, file.errorString()));
    return ReadOpenFile(file, path, bytes);
}
#else
LedLoadResult ReadRegularFile(const QString &path, QByteArray &bytes)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return Refused(NotAMessageFile(path, QStringLiteral("it is not a regular file")));
    if (info.size() > kLedFileSizeLimit)
        return Refused(TooLarge(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Refused(PathError(path, file.errorString()));
    return ReadOpenFile(file, path, bytes);
}
#endif

// Writes all of bytes; false, with the file's error set, when it cannot.
// Qt returns a write the disk took only part of as a short count with no
// error of its own ("Unknown error"); writing the rest brings out the
// system's reason (a full disk, a size limit).
bool WriteWhole(QFileDevice &file, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// Writes the whole of bytes from the start of an open file and cuts it
// there; false on any short or failed write.
bool Overwrite(QFile &file, const QByteArray &bytes)
{
    return file.seek(0) && WriteWhole(file, bytes) && file.resize(bytes.size()) && file.flush();
}

QString SaveInPlace(const QString &path, const QByteArray &bytes, const QString &whyNotBeside)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isWritable() || info.size() > kInPlaceBackupLimit)
        return PathError(path, whyNotBeside);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return PathError(path, file.errorString());
    const QByteArray old = file.readAll();
    if (Overwrite(file, bytes))
        return {};
    const QString error = file.errorString();
    Overwrite(file, old); // put it back as far as it goes
    return PathError(path, error);
}

} // namespace

LedLoadResult LoadLedBytes(const QByteArray &bytes, const QString &name)
{
    if (bytes.size() > kLedFileSizeLimit)
        return Refused(TooLarge(name));
    const LedReadResult read = ParseLedFile(bytes);
    LedLoadResult result;
    switch (read.status) {
    case LedReadResult::Status::Whole:
        result.status = LedLoadResult::Status::Loaded;
        result.content = read.content;
        break;
    case LedReadResult::Status::HeaderOnly:
        result.status = LedLoadResult::Status::HeaderOnly;
        result.content = read.content;
        break;
    case LedReadResult::Status::Empty:
        result.status = LedLoadResult::Status::Empty;
        result.message = EmptyFileMessage(name);
        break;
    case LedReadResult::Status::Malformed:
        result.message = NotAMessageFile(name, read.error);
        break;
    }
    return result;
}

LedLoadResult LoadLedDevice(QIODevice &device, const QString &name)
{
    return LoadLedBytes(device.read(kLedFileSizeLimit + 1), name);
}

LedLoadResult LoadLedFile(const QString &path)
{
    QByteArray bytes;
    LedLoadResult read = ReadRegularFile(path, bytes);
    if (!read.loaded())
        return read;
    return LoadLedBytes(bytes, path);
}

bool LedTargetTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString SaveLedFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Unbuffered, so that a write the disk cannot take fails here and now,
    // not later in a flush whose failure may go unreported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return SaveInPlace(path, bytes, file.errorString());
    if (!WriteWhole(file, bytes) || !file.flush()) {
        const QString error = file.errorString();
        file.cancelWriting(); // what was written beside the file goes
        return PathError(path, error);
    }
    if (!file.commit())
        return PathError(path, file.errorString());
    return {};
}

#ifdef Q_OS_UNIX
namespace {

QString SystemError(const QString &path, int error)
{
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

// What a shell's "> path" does with something that exists and is no
// regular file; falls back to a whole replace if one has taken its place
// meanwhile.
QString WriteStraightInto(const QString &path, const QByteArray &bytes, ReaderWait wait,
                          const std::function<QString(const QString &, const QByteArray &)> &replaceWhole)
{
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (wait == ReaderWait::Refuse ? O_NONBLOCK : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        if (errno == ENOENT)
            return replaceWhole(path, bytes);
        if (errno == ENXIO && wait == ReaderWait::Refuse)
            return QStringLiteral("%1: nothing is reading from it").arg(path);
        return SystemError(path, errno);
    }
    struct stat info = {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        ::close(fd);
        return replaceWhole(path, bytes);
    }
    // Opened without waiting; the few kilobytes of a message are written
    // as any writer would write them.
    if (wait == ReaderWait::Refuse)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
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

} // namespace
#endif

QString WriteToTarget(const QString &path, const QByteArray &bytes, ReaderWait wait,
                      const std::function<QString(const QString &, const QByteArray &)> &replaceWhole)
{
#ifdef Q_OS_UNIX
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return WriteStraightInto(path, bytes, wait, replaceWhole);
#else
    Q_UNUSED(wait);
#endif
    return replaceWhole(path, bytes);
}
