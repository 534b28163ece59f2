/*
 * Reads a picture apart from this program: ReadPictureFrames checks the path and size and hands
 * the bytes to ReadPictureBytes, which refuses empty input before RunReader starts the reader
 * process. RunReader sends one request on the reader's standard input, collects its standard
 * output until it exits, the wall clock runs out or the answer grows past any possible size, and
 * decodes it. Failure builds every refusal made here as one line naming the file, and ReaderEnded
 * turns a nonzero exit code or a signal into words.
 */
#include "picture/picturereader.h"

#include "picture/picturesandbox.h"
#include "picture/picturewire.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStringList>

#include <csignal>
#include <cstring>

namespace {

// ok stays false and frameCount 0; only the error is set, with the name as Printable gives it, at
// most 1000 long.
PictureFrames Failure(const QString &name, const QString &what)
{
    PictureFrames result;
    result.error = QStringLiteral("%1: %2").arg(Printable(name, 1000), what);
    return result;
}

QString SignalName(int signal)
{
#ifdef Q_OS_UNIX
    // strsignal may give no text, and then the number stands alone.
    if (const char *text = ::strsignal(signal))
        return QStringLiteral("%1, signal %2").arg(QString::fromLocal8Bit(text)).arg(signal);
#endif
    return QStringLiteral("signal %1").arg(signal);
}

// Why a reader that gave no answer ended.
QString ReaderEnded(const QProcess &reader)
{
    // A normal exit with a nonzero code is one of the reader's own codes; any other ending is read
    // as a signal, its number taken from exitCode.
    if (reader.exitStatus() == QProcess::NormalExit) {
        switch (reader.exitCode()) {
        case kReaderOutOfMemory:
            return QStringLiteral("needs more than %1 MB to read").arg(kReaderAddressSpaceMb);
        case kReaderNotConfined:
            return QStringLiteral("the picture reader could not shut itself off from files and the network");
        default:
            return QStringLiteral("the picture reader failed (exit status %1)").arg(reader.exitCode());
        }
    }
#ifdef Q_OS_UNIX
    // The processor-time limit: SIGXCPU at the soft limit, SIGKILL at the
    // hard one (the wall clock's kill is told apart before this).
    if (reader.exitCode() == SIGXCPU || reader.exitCode() == SIGKILL)
        return QStringLiteral("took more than %1 s of processor time to read").arg(kReaderCpuSeconds);
#endif
    return QStringLiteral("the picture reader crashed on it (%1)").arg(SignalName(reader.exitCode()));
}

PictureFrames RunReader(const QByteArray &bytes, const QString &name, int maxFrames)
{
    // A request for fewer than one frame asks for one.
    maxFrames = std::max(1, maxFrames);
    const QString program = PictureReaderProgram();
    if (!QFileInfo(program).isExecutable())
        return Failure(name, QStringLiteral("the picture reader %1 is missing; reinstall the program").arg(program));

    QProcess reader;
    reader.setProgram(program);
    // Its words are in its answer; what else it says (a sanitizer's report
    // in a test build) goes where this program's own standard error goes
    // only when asked for.
    if (qEnvironmentVariableIsEmpty("VORTIGRAM_READER_STDERR"))
        reader.setStandardErrorFile(QProcess::nullDevice());
    else
        reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The offscreen platform lets the reader create a QGuiApplication, which SVG needs for fonts,
    // without a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    reader.setProcessEnvironment(environment);

    QElapsedTimer clock;
    clock.start();
    reader.start(QIODevice::ReadWrite);
    if (!reader.waitForStarted(kReaderWallSeconds * 1000))
        return Failure(
            name, QStringLiteral("the picture reader %1 could not be started (%2)").arg(program, reader.errorString()));
    reader.write(EncodePictureRequest({name, maxFrames, bytes}));
    reader.closeWriteChannel();

    // The most a reader may answer: every frame at the largest size.
    const qint64 most = 64 * 1024 + qint64(maxFrames) * (16 + qint64(kLargestFrameSide) * kLargestFrameSide * 4);
    // With maxFrames 1, most is 65536 + 16 + 1024 × 1024 × 4 = 4259856 bytes; an answer past it
    // cannot be a valid one.
    QByteArray answer;
    bool overTime = false;
    while (reader.state() != QProcess::NotRunning) {
        const qint64 left = kReaderWallSeconds * 1000 - clock.elapsed();
        if (left <= 0) {
            overTime = true;
            break;
        }
        // Each wait gets only the time left, so the whole read stays within kReaderWallSeconds
        // however often data arrives.
        reader.waitForReadyRead(static_cast<int>(left));
        answer += reader.readAllStandardOutput();
        if (answer.size() > most)
            break;
    }
    // Still running means the loop broke out, on time or on an oversized answer; the reader is
    // killed and waited for before either failure is returned.
    if (reader.state() != QProcess::NotRunning) {
        reader.kill();
        reader.waitForFinished(-1);
        if (overTime)
            return Failure(name, QStringLiteral("took longer than %1 s to read").arg(kReaderWallSeconds));
        return Failure(name, QStringLiteral("the picture reader gave a broken answer"));
    }
    // Output written between the last read and the exit is collected here.
    answer += reader.readAllStandardOutput();
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return Failure(name, ReaderEnded(reader));
    PictureFrames read = DecodePictureAnswer(answer, name, maxFrames);
    // The answer's error starts with the raw name; that prefix is swapped for the Printable form,
    // as Failure writes it.
    if (!read.ok && read.error.startsWith(name + QStringLiteral(": ")))
        read.error = Printable(name, 1000) + read.error.mid(name.size());
    return read;
}

} // namespace

QString PictureReaderProgram()
{
    // cleanPath resolves the "../" steps a relative reader path may hold.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           + QStringLiteral(VORTIGRAM_PICTURE_READER));
}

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
    // The size is checked before opening; the read below checks it again.
    if (info.size() > kLargestPictureFile)
        return Failure(path, QStringLiteral("the file is %1 MB; at most %2 MB are read")
                                 .arg(info.size() / (1024 * 1024))
                                 .arg(kLargestPictureFile / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(path, file.errorString());
    // The size again, as read: the file may have grown since it was looked at.
    const QByteArray bytes = file.read(kLargestPictureFile + 1);
    // Reading one byte past the limit shows a file that grew since it was stat'ed.
    if (bytes.size() > kLargestPictureFile)
        return Failure(path, QStringLiteral("the file is more than %1 MB; at most that is read")
                                 .arg(kLargestPictureFile / (1024 * 1024)));
    return ReadPictureBytes(bytes, path, maxFrames);
}

PictureFrames ReadPictureBytes(const QByteArray &bytes, const QString &name, int maxFrames)
{
    // An empty input is refused without starting a process.
    if (bytes.isEmpty())
        return Failure(name, QStringLiteral("empty file"));
    return RunReader(bytes, name, maxFrames);
}

QString PictureFilePattern()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    }
    // Lowercasing can make two format names equal, as "JPG" and "jpg".
    patterns.removeDuplicates();
    return patterns.join(QLatin1Char(' '));
}
