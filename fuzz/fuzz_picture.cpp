// libFuzzer target for the picture reader's entry point: any bytes, named
// as any kind of picture file, are decoded as the reader process decodes
// them, its answer goes through the encoding the reader sends and the
// decoding the program reads it with, and every frame that comes out is
// laid into a row in the way the input picks. Nothing may crash, hang or
// read outside its buffers, and the results keep their promises: a read
// gives frames or one line naming the file, never both; a frame is within
// the reduced size; the count of frames in all agrees with the frames
// read; the answer arrives as it was sent; a row never sets the bit above
// the seven LEDs; and invert lights none of the dots the plain picture
// lights.
//
// The input: a byte that picks the name (its extension is the readers'
// hint) and how many frames to take, a byte of threshold whose two low
// bits also pick the map and dithering, then the file.

#include "picture/picturedecoder.h"
#include "picture/picturewire.h"
#include "picture/picturerow.h"

#include <QGuiApplication>

#include <sanitizer/common_interface_defs.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

[[noreturn]] void Broken(const char *promise)
{
    std::fprintf(stderr, "fuzz_picture: %s\n", promise);
    std::abort();
}

void Expect(bool kept, const char *promise)
{
    if (!kept)
        Broken(promise);
}

const std::array<QString, 8> kNames{QStringLiteral("f.png"), QStringLiteral("f.gif"), QStringLiteral("f.jpg"),
                                    QStringLiteral("f.svg"), QStringLiteral("f.bmp"), QStringLiteral("f.webp"),
                                    QStringLiteral("f.tga"), QStringLiteral("f")};

void CheckRows(const QImage &frame, PictureMap map, int threshold, bool dither)
{
    const RowBitmap plain = PictureToRow(frame, {map, threshold, false, dither});
    const RowBitmap inverted = PictureToRow(frame, {map, threshold, true, dither});
    for (size_t k = 0; k < plain.size(); ++k) {
        Expect((plain[k] & 0x80) == 0 && (inverted[k] & 0x80) == 0, "a row sets the bit above the LEDs");
        Expect((plain[k] & inverted[k]) == 0, "invert lights a dot the plain picture lights");
    }
}

} // namespace

// Fontconfig, under Qt's font database, loses a few hundred bytes once in
// a run that draws text (288 here); no input makes it lose more.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Reads catch standard error while they run; the sanitizers' reports go
    // where standard error went at the start.
    __sanitizer_set_report_fd(reinterpret_cast<void *>(static_cast<intptr_t>(::dup(STDERR_FILENO))));
    // SVG draws its text with fonts, which need the GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QString &name = kNames[data[0] & 7];
    const int maxFrames = 1 + ((data[0] >> 3) & 3);
    const int threshold = data[1];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2));

    const PictureFrames read = DecodePicture(bytes, name, maxFrames);
    const PictureFrames answered = DecodePictureAnswer(EncodePictureAnswer(read), name, maxFrames);
    Expect(answered.ok == read.ok && answered.frames.size() == read.frames.size()
               && answered.frameCount == read.frameCount,
           "the answer does not arrive as it was sent");
    for (qsizetype i = 0; i < read.frames.size(); ++i)
        Expect(answered.frames[i] == read.frames[i], "a frame does not arrive as it was sent");
    if (!read.ok) {
        Expect(read.frames.isEmpty(), "a failed read gives frames");
        Expect(read.error.startsWith(name + QStringLiteral(": ")), "the error does not name the file first");
        Expect(!read.error.contains(QLatin1Char('\n')), "the error is more than one line");
        return 0;
    }
    Expect(read.error.isEmpty(), "a read gives frames and an error");
    Expect(!read.frames.isEmpty() && read.frames.size() <= maxFrames, "a read gives no frames or too many");
    // 0 stands for more than were read, uncounted.
    Expect(read.frameCount == 0 ? read.frames.size() == maxFrames : read.frameCount >= read.frames.size(),
           "a picture holds fewer frames than were read from it");
    Expect(read.frames.size() == maxFrames || read.frameCount == read.frames.size(),
           "frames were left unread before as many as were asked for");
    for (const QImage &frame : read.frames) {
        Expect(!frame.isNull(), "a frame is null");
        Expect(frame.width() <= kLargestFrameSide && frame.height() <= kLargestFrameSide, "a frame is not reduced");
        // One way per input, picked by the threshold's low bits: laying a
        // frame every way cost the decoders most of the run's time, and
        // across the run every way is taken as often.
        CheckRows(frame, threshold & 1 ? PictureMap::Disc : PictureMap::Band, threshold, threshold & 2);
    }
    return 0;
}
