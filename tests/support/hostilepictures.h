#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QString>

#include <gif_lib.h>
#include <zlib.h>

#include <memory>

// Picture files made to hurt whatever reads them, small enough to make in
// a test: each one took the program down, hung it or ate its memory before
// pictures were read apart.

struct HostilePicture
{
    QString name; // the file's name in the folder it is written to
    QByteArray bytes;
    // What the one line says of it, after the file's name, as a regular
    // expression: a picture that takes the reader a second of work may
    // run out of the wall clock first on a busy machine.
    QString reason;
};

// start, then bytes repeated times over, as one gzip stream (so that a
// huge stream needs no huge buffer).
inline QByteArray Gzipped(const QByteArray &start, const QByteArray &bytes = {}, int repeated = 0)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    char chunk[64 * 1024];
    for (int i = -1; i < repeated; ++i) {
        const QByteArray &part = i < 0 ? start : bytes;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(part.constData()));
        stream.avail_in = static_cast<uInt>(part.size());
        const int flush = i + 1 == repeated ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunk);
            stream.avail_out = sizeof chunk;
            status = deflate(&stream, flush);
            out.append(chunk, static_cast<qsizetype>(sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }
    deflateEnd(&stream);
    return out;
}

inline QByteArray EncodedAs(const QImage &picture, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(picture) ? bytes : QByteArray();
}

// A progressive JPEG of 8 x 8 pixels whose frame header says 30000 x 30000:
// a few hundred bytes whose decoder asks for gigabytes at once.
inline QByteArray ClaimingProgressiveJpeg()
{
    QImage tiny(8, 8, QImage::Format_RGB32);
    tiny.fill(Qt::gray);
    QByteArray jpeg = EncodedAs(tiny, "jpeg", true);
    const qsizetype frame = jpeg.indexOf("\xff\xc2");
    if (frame < 0)
        return {};
    // Marker, length, precision, then height and width.
    for (qsizetype at : {frame + 5, frame + 7}) {
        jpeg[at] = char(30000 >> 8);
        jpeg[at + 1] = char(30000 & 0xff);
    }
    return jpeg;
}

// A GIF whose screen is 4096 x 4096 with frames of one pixel each: Qt gives
// every frame at the screen's size.
inline QByteArray ScreenFilledGif(int frames)
{
    QByteArray bytes;
    const auto append = [](GifFileType *gif, const GifByteType *data, int length) {
        static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
        return length;
    };
    int error = 0;
    GifFileType *gif = EGifOpen(&bytes, append, &error);
    if (!gif)
        return {};
    const GifColorType colours[2] = {{255, 255, 255}, {0, 0, 0}};
    const std::unique_ptr<ColorMapObject, void (*)(ColorMapObject *)> palette(GifMakeMapObject(2, colours),
                                                                              GifFreeMapObject);
    bool ok = EGifPutScreenDesc(gif, 4096, 4096, 1, 0, palette.get()) == GIF_OK;
    for (int i = 0; i < frames; ++i) {
        GifPixelType pixel = 1;
        ok = ok && EGifPutImageDesc(gif, i, i, 1, 1, false, nullptr) == GIF_OK && EGifPutLine(gif, &pixel, 1) == GIF_OK;
    }
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    return ok ? bytes : QByteArray();
}

inline QByteArray SvgOf(const QByteArray &inside, const QByteArray &before = {})
{
    return before
           + "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
             "width=\"64\" height=\"64\">"
           + inside + "</svg>\n";
}

inline QByteArray Repeated(const QByteArray &element, int times)
{
    QByteArray out;
    out.reserve(element.size() * times);
    for (int i = 0; i < times; ++i)
        out += element;
    return out;
}

// One path of 200000 random strokes, drawn thick: a few megabytes that
// take Qt SVG longer to draw than the reader is given.
inline QByteArray SlowSvg()
{
    QByteArray path = "M0 0";
    path.reserve(200000 * 10);
    quint32 state = 1;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % 1000u;
    };
    for (int i = 0; i < 200000; ++i)
        path += " L" + QByteArray::number(next()) + ' ' + QByteArray::number(next());
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\"><path d=\"" + path
           + "\" fill=\"none\" stroke=\"black\" stroke-width=\"9\" stroke-linejoin=\"round\"/></svg>\n";
}

// The files, for a folder dir in which a FIFO named "pipe" is made by the
// caller (the SVG that points at it is among them).
inline QList<HostilePicture> HostilePictures(const QDir &dir)
{
    const QString outside = QStringLiteral("refers to a file outside it");
    const QString memory = QStringLiteral("needs more than 512 MB to read");
    const QByteArray self = QFile::encodeName(dir.filePath(QStringLiteral("itself.svg")));
    const QByteArray pipe = QFile::encodeName(dir.filePath(QStringLiteral("pipe")));
    QImage large(4096, 4096, QImage::Format_RGB32);
    large.fill(Qt::darkGray);
    const QByteArray largePng = EncodedAs(large, "png").toBase64();
    return {
        {QStringLiteral("itself.svg"), SvgOf("<image xlink:href=\"" + self + "\" width=\"64\" height=\"64\"/>"),
         outside},
        {QStringLiteral("fifo.svg"), SvgOf("<image xlink:href=\"" + pipe + "\" width=\"64\" height=\"64\"/>"), outside},
        {QStringLiteral("zero.svg"), SvgOf("<image href=\"file:///dev/zero\" width=\"64\" height=\"64\"/>"), outside},
        {QStringLiteral("use.svg"), SvgOf("<use xlink:href=\"http://example.org/other.svg#part\"/>"), outside},
        {QStringLiteral("entity.svg"),
         SvgOf("<text x=\"1\" y=\"20\">&secret;</text>",
               "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>\n"),
         outside},
        {QStringLiteral("progressive.jpg"), ClaimingProgressiveJpeg(), memory},
        {QStringLiteral("whitespace.svgz"),
         Gzipped(SvgOf("<rect width=\"9\" height=\"9\"/>").left(150), QByteArray(1 << 20, ' '), 256),
         QStringLiteral("the compressed SVG inflates to more than 32 MB")},
        {QStringLiteral("images.svg"),
         SvgOf(
             Repeated("<image width=\"64\" height=\"64\" xlink:href=\"data:image/png;base64," + largePng + "\"/>", 60)),
         // Slow to refuse in a sanitized build: its limits may run out first.
         QStringLiteral("an image inside it cannot be read|took more than 4 s of processor time|took longer than 6 s")},
        {QStringLiteral("stops.svg"),
         SvgOf("<defs><linearGradient id=\"g\">" + Repeated("<stop offset=\"0.5\" stop-color=\"red\"/>", 200000)
               + "</linearGradient></defs><rect width=\"64\" height=\"64\" fill=\"url(#g)\"/>"),
         QStringLiteral("has more than 50000 elements")},
        {QStringLiteral("circles.svg"), SvgOf(Repeated("<circle cx=\"32\" cy=\"32\" r=\"30\"/>", 100000)),
         QStringLiteral("has more than 50000 elements")},
        {QStringLiteral("frames.gif"), ScreenFilledGif(20), QStringLiteral("frames hold more than")},
        // Processor time or the clock, whichever runs out first on a busy
        // machine.
        {QStringLiteral("strokes.svg"), SlowSvg(),
         QStringLiteral("took more than 4 s of processor time|took longer than 6 s")},
    };
}
