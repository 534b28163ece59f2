#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <gif_lib.h>

#include <memory>

// Pictures for tests that Qt will not write: animated GIFs, and PNGs that
// claim more than they hold.

// An animated GIF, which Qt can read but not write. Each frame is cut to
// two colours, black where the frame is darker than mid-grey and
// white elsewhere, and stands 0.1 s; the animation loops.
inline QByteArray TwoColourGif(const QList<QImage> &frames)
{
    if (frames.isEmpty())
        return {};
    QByteArray bytes;
    const auto append = [](GifFileType *gif, const GifByteType *data, int length) {
        static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
        return length;
    };
    int error = 0;
    GifFileType *gif = EGifOpen(&bytes, append, &error);
    if (!gif)
        return {};
    const QSize size = frames.first().size();
    const GifColorType colours[2] = {{255, 255, 255}, {0, 0, 0}};
    const std::unique_ptr<ColorMapObject, void (*)(ColorMapObject *)> palette(GifMakeMapObject(2, colours),
                                                                              GifFreeMapObject);
    bool ok = EGifPutScreenDesc(gif, size.width(), size.height(), 1, 0, palette.get()) == GIF_OK;
    // NETSCAPE2.0: loop for ever, so that the file is an animation.
    const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    const GifByteType loop[] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK
         && EGifPutExtensionBlock(gif, sizeof application, application) == GIF_OK
         && EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
    for (const QImage &frame : frames) {
        const QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = 10;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK
             && EGifPutImageDesc(gif, 0, 0, size.width(), size.height(), false, nullptr) == GIF_OK;
        QList<GifPixelType> line(size.width());
        for (int y = 0; ok && y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                line[x] = grey.constScanLine(y)[x] < 128 ? 1 : 0;
            ok = EGifPutLine(gif, line.data(), size.width()) == GIF_OK;
        }
    }
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    return ok ? bytes : QByteArray();
}

inline QByteArray BigEndian32(quint32 value)
{
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, sizeof bytes);
}

// A PNG chunk, its CRC made good, so that only what it says is wrong.
inline QByteArray PngChunk(const QByteArray &type, const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : type + data) {
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return BigEndian32(static_cast<quint32>(data.size())) + type + data + BigEndian32(~crc);
}

// A well-formed PNG whose header claims width x height (8-bit RGB) and
// whose pixel data is a few bytes: what a hostile file looks like.
inline QByteArray ClaimingPng(quint32 width, quint32 height)
{
    const QByteArray header = BigEndian32(width) + BigEndian32(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header)
           + PngChunk("IDAT", QByteArray::fromHex("789c63000000010001")) + PngChunk("IEND", {});
}
