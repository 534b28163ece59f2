// read-picture: the picture reader process. It takes one request on its
// standard input (see picture/picturewire.h), decodes the picture in it
// and writes the answer to its standard output, then ends. It opens no
// file of the user's; see picture/picturereader.h for why it exists.

#include "picture/picturedecoder.h"
#include "picture/picturesandbox.h"
#include "picture/picturewire.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>

#include <unistd.h>

namespace {

[[noreturn]] void OutOfMemory()
{
    ::_exit(kReaderOutOfMemory);
}

// The whole request, and no more than it says it is.
QByteArray ReadRequest()
{
    QByteArray in;
    qint64 size = 0;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        in.append(chunk, got);
        if (size == 0)
            size = PictureRequestSize(in);
        if (size < 0 || (size > 0 && in.size() >= size))
            break;
    }
    return in;
}

bool WriteAll(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(STDOUT_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

// What the decoders read from files of their own, read while the reader
// still may: every image format plugin (telling a format by its content
// asks them all), and for SVG the fonts its text is drawn with.
void LoadDecoders(bool fonts)
{
    QBuffer nothing;
    nothing.open(QIODevice::ReadOnly);
    QImageReader::imageFormat(&nothing);
    if (fonts) {
        QImage scratch(16, 16, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&scratch);
        painter.drawText(0, 12, QStringLiteral("Hi"));
    }
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// The leak check at exit reads /proc and stops threads with ptrace, which
// the reader may not; it ends with _exit, so there is nothing to check.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}
#endif

int main(int argc, char *argv[])
{
    LimitReaderProcess();
    // A failed allocation that Qt or a decoder does not catch ends the
    // reader with a status that says so, rather than as a crash.
    std::set_new_handler(OutOfMemory);

    const std::optional<PictureRequest> request = DecodePictureRequest(ReadRequest());
    if (!request)
        return kReaderBadRequest;

    // SVG draws its text with fonts, which a GUI application opens; the
    // offscreen platform needs no display. Other pictures need none of it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool svg = MightBeSvg(request->bytes);
    const std::unique_ptr<QCoreApplication> app = svg ? std::make_unique<QGuiApplication>(argc, argv)
                                                      : std::make_unique<QCoreApplication>(argc, argv);
    LoadDecoders(svg);

    // From here on no file and no network: what the picture makes the
    // decoders do stays within this process and its pipe.
    if (ConfineReaderProcess().startsWith(QLatin1String("failed:")))
        ::_exit(kReaderNotConfined);

    const PictureFrames frames = DecodePicture(request->bytes, request->name, request->maxFrames);
    // Ended at once: nothing of Qt's to tear down is worth the time, and
    // what its teardown would touch is closed to the reader now.
    ::_exit(WriteAll(EncodePictureAnswer(frames)) ? 0 : 1);
}
