// read-picture: the picture reader process. It takes one request on its
// standard input (see picture/picturewire.h), decodes the picture in it
// and writes the answer to its standard output, then ends. It opens no
// file of the user's; see picture/picturereader.h for why it exists.

#include "picture/picturedecoder.h"
#include "picture/picturesandbox.h"
#include "picture/picturewire.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>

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

} // namespace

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
    const std::unique_ptr<QCoreApplication> app = MightBeSvg(request->bytes)
                                                      ? std::make_unique<QGuiApplication>(argc, argv)
                                                      : std::make_unique<QCoreApplication>(argc, argv);

    const QString confined = ConfineReaderProcess();
    if (confined.startsWith(QLatin1String("failed:")))
        return kReaderNotConfined;

    const PictureFrames frames = DecodePicture(request->bytes, request->name, request->maxFrames);
    return WriteAll(EncodePictureAnswer(frames)) ? 0 : 1;
}
