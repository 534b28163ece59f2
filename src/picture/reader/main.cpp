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

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

[[noreturn]] void OutOfMemory()
{
    std::_Exit(kReaderOutOfMemory);
}

// The whole request, and no more than it says it is. Once its header has
// said how long it is, the rest is read straight into a buffer of that
// size: a photograph's megabytes are copied once, not appended and copied
// again each time the buffer grows.
QByteArray ReadRequest()
{
    QByteArray in;
    qint64 size = 0;
    char chunk[64 * 1024];
    while (size == 0) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, stdin);
        if (got == 0)
            return in;
        in.append(chunk, static_cast<qsizetype>(got));
        size = PictureRequestSize(in);
    }
    if (size < 0 || in.size() >= size)
        return in;
    qsizetype have = in.size();
    in.resize(static_cast<qsizetype>(size));
    while (have < in.size()) {
        const size_t got = std::fread(in.data() + have, 1, static_cast<size_t>(in.size() - have), stdin);
        if (got == 0)
            break;
        have += static_cast<qsizetype>(got);
    }
    in.truncate(have);
    return in;
}

bool WriteAll(const QByteArray &bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size())
           && std::fflush(stdout) == 0;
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
// the reader may not; it ends with _Exit, so there is nothing to check.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}
#endif

int main(int argc, char *argv[])
{
    LimitReaderProcess();
#ifdef Q_OS_WIN
    // The bytes as they are, not as text.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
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
    const std::unique_ptr<QCoreApplication> app =
        svg ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    LoadDecoders(svg);

    // From here on no file and no network: what the picture makes the
    // decoders do stays within this process and its pipe.
    if (ConfineReaderProcess().startsWith(QLatin1String("failed:")))
        std::_Exit(kReaderNotConfined);

    const PictureFrames frames = DecodePicture(request->bytes, request->name, request->maxFrames);
    // Ended at once: nothing of Qt's to tear down is worth the time, and
    // what its teardown would touch is closed to the reader now.
    std::_Exit(WriteAll(EncodePictureAnswer(frames)) ? 0 : 1);
}
