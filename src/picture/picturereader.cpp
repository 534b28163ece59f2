#include "picture/picturereader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// One picture read at a time, for the whole process: while it runs, Qt's
// allocation limit is lowered, and what the readers say is kept to be the
// reason when the read fails, rather than going to standard error. Qt's
// readers say it as log messages; the C libraries under them (libpng,
// libtiff) write straight to standard error, which is caught in a scratch
// file meanwhile. The log messages of other threads pass as ever; their
// direct writes to standard error, if any, would be caught too.
class ReadingScope
{
public:
    ReadingScope()
        : m_lock(&s_mutex)
    {
        m_savedLimit = QImageReader::allocationLimit();
        if (m_savedLimit == 0 || m_savedLimit > kPictureMemoryLimitMb)
            QImageReader::setAllocationLimit(kPictureMemoryLimitMb);
        s_reader = QThread::currentThread();
        s_scope = this;
        s_previousHandler = qInstallMessageHandler(&Keep);
#ifdef Q_OS_UNIX
        std::fflush(stderr);
        m_scratch = std::tmpfile();
        m_savedError = m_scratch ? ::dup(STDERR_FILENO) : -1;
        if (m_savedError >= 0 && ::dup2(::fileno(m_scratch), STDERR_FILENO) < 0) {
            ::close(m_savedError);
            m_savedError = -1;
        }
#endif
    }

    ~ReadingScope()
    {
#ifdef Q_OS_UNIX
        if (m_savedError >= 0) {
            std::fflush(stderr);
            ::dup2(m_savedError, STDERR_FILENO);
            ::close(m_savedError);
        }
        if (m_scratch)
            std::fclose(m_scratch);
#endif
        qInstallMessageHandler(s_previousHandler);
        s_scope = nullptr;
        s_reader = nullptr;
        QImageReader::setAllocationLimit(m_savedLimit);
    }

    ReadingScope(const ReadingScope &) = delete;
    ReadingScope &operator=(const ReadingScope &) = delete;

    // What was said since the last call, each line once, and forgets it.
    QStringList takeWarnings()
    {
#ifdef Q_OS_UNIX
        if (m_savedError >= 0) {
            std::fflush(stderr);
            QFile written;
            if (written.open(::fileno(m_scratch), QIODevice::ReadOnly) && written.seek(m_scratchRead)) {
                const QByteArray text = written.readAll();
                m_scratchRead += text.size();
                for (const QByteArray &line : text.split('\n'))
                    keep(QString::fromLocal8Bit(line));
            }
        }
#endif
        return std::exchange(m_warnings, {});
    }

private:
    static void Keep(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type != QtCriticalMsg && type != QtFatalMsg && QThread::currentThread() == s_reader) {
            s_scope->keep(message);
            return;
        }
        s_previousHandler(type, context, message);
    }

    void keep(const QString &message)
    {
        const QString line = message.simplified();
        if (!line.isEmpty() && !m_warnings.contains(line))
            m_warnings.append(line);
    }

    QMutexLocker<QMutex> m_lock;
    int m_savedLimit = 0;
    QStringList m_warnings;
#ifdef Q_OS_UNIX
    std::FILE *m_scratch = nullptr;
    int m_savedError = -1;
    qint64 m_scratchRead = 0;
#endif

    static inline QMutex s_mutex;
    static inline QThread *s_reader = nullptr;
    static inline ReadingScope *s_scope = nullptr;
    static inline QtMessageHandler s_previousHandler = nullptr;
};

PictureFrames Failure(const QString &name, const QString &what)
{
    PictureFrames result;
    result.error = QStringLiteral("%1: %2").arg(name, what);
    return result;
}

// Qt's reason, then what its readers warned of on the way.
QString Reason(const QImageReader &reader, ReadingScope &scope)
{
    QStringList parts{reader.errorString()};
    for (const QString &warning : scope.takeWarnings()) {
        if (!parts.contains(warning))
            parts.append(warning);
    }
    return parts.join(QStringLiteral("; "));
}

qint64 Pixels(QSize size)
{
    return qint64(size.width()) * size.height();
}

QString TooLarge(QSize size)
{
    return QStringLiteral("the picture is %1 x %2 pixels; at most %3 pixels (%4 MB) are read")
        .arg(size.width())
        .arg(size.height())
        .arg(kLargestPicturePixels)
        .arg(kPictureMemoryLimitMb);
}

// The size a picture over the limit is read at, or none when its reader
// would hold the whole picture first. SVG is drawn at any size. JPEG is
// scaled while it is decoded, but only by eighths, to the first eighth
// that reaches down to the size asked for (rounded up), and Qt scales the
// rest of the way; so it is asked for a little less than a whole eighth
// that fits, which is what it then decodes.
std::optional<QSize> ScaledWithinLimit(QSize size, const QByteArray &format)
{
    const double factor = std::sqrt(double(kLargestPicturePixels) / double(Pixels(size)));
    if (format == "svg" || format == "svgz")
        return QSize(std::max(1, static_cast<int>(size.width() * factor)),
                     std::max(1, static_cast<int>(size.height() * factor)));
    if (format != "jpeg" && format != "jpg")
        return std::nullopt;
    const auto decoded = [size](int eighths) {
        return QSize((size.width() * eighths + 7) / 8, (size.height() * eighths + 7) / 8);
    };
    int eighths = std::min(7, static_cast<int>(8 * factor));
    while (eighths > 0 && Pixels(decoded(eighths)) > kLargestPicturePixels)
        --eighths;
    if (eighths == 0)
        return std::nullopt;
    return QSize(std::max(1, size.width() * eighths / 8 - 1), std::max(1, size.height() * eighths / 8 - 1));
}

PictureFrames ReadFrames(QIODevice &device, const QString &name, int maxFrames)
{
    if (device.size() == 0)
        return Failure(name, QStringLiteral("empty file"));
    ReadingScope scope;
    // The extension only as a hint: the reader goes by the content when the
    // hinted format does not take it.
    QByteArray hint = QFileInfo(name).suffix().toLower().toLatin1();
    if (!QImageReader::supportedImageFormats().contains(hint))
        hint.clear();
    QImageReader reader(&device, hint);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return Failure(name, QStringLiteral("not a picture Qt can read (%1)").arg(Reason(reader, scope)));
    if ((format == "svg" || format == "svgz") && !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Failure(name, QStringLiteral("an SVG picture needs Qt's fonts, and this program runs without them"));

    const QSize claimed = reader.size();
    if (claimed.isValid() && Pixels(claimed) > kLargestPicturePixels) {
        const std::optional<QSize> scaled = ScaledWithinLimit(claimed, format);
        if (!scaled)
            return Failure(name, TooLarge(claimed));
        reader.setScaledSize(*scaled);
    }

    const int count = reader.imageCount();
    int wanted = reader.supportsAnimation() ? std::max(1, maxFrames) : 1;
    if (count > 0)
        wanted = std::min(wanted, count);
    PictureFrames result;
    for (int i = 0; i < wanted; ++i) {
        if (i > 0 && !reader.canRead())
            break;
        QImage frame;
        const bool decoded = reader.read(&frame);
        if (!decoded || frame.isNull()) {
            // An SVG with neither a size nor a view box reads as no picture
            // at all, and no error.
            const QString why = decoded ? QStringLiteral("it has no pixels") : Reason(reader, scope);
            if (i == 0)
                return Failure(name, QStringLiteral("not a picture Qt can read (%1)").arg(why));
            return Failure(name, QStringLiteral("frame %1 cannot be read (%2)").arg(i + 1).arg(why));
        }
        // A reader that told no size beforehand is held to the limit after.
        if (Pixels(frame.size()) > kLargestPicturePixels)
            return Failure(name, TooLarge(frame.size()));
        // What a reader warned of while it still gave a picture (a JPEG's
        // stray bytes, say) is no failure.
        scope.takeWarnings();
        result.frames.append(frame);
    }
    result.ok = true;
    return result;
}

} // namespace

PictureFrames ReadPictureFrames(const QString &path, int maxFrames)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Failure(path, QStringLiteral("no such file"));
    if (info.isDir())
        return Failure(path, QStringLiteral("a folder, not a picture"));
    // A FIFO would hold the read up until something writes to it.
    if (!info.isFile())
        return Failure(path, QStringLiteral("not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(path, file.errorString());
    return ReadFrames(file, path, maxFrames);
}

PictureFrames ReadPictureBytes(const QByteArray &bytes, const QString &name, int maxFrames)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadFrames(buffer, name, maxFrames);
}

QString PictureFilePattern()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    }
    patterns.removeDuplicates();
    return patterns.join(QLatin1Char(' '));
}
