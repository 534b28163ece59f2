#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// A picture file's frames, or why there are none.
struct PictureFrames
{
    bool ok = false;
    QList<QImage> frames; // in the order they play; one for a still picture
    QString error;        // when not ok: one line that names the file and says what is wrong
    // When ok, how many frames the picture holds in all, frames being the
    // first of them: as its reader counts them, or those read when they
    // ran out before the number asked for. 0 when the reader cannot count
    // them and more follow those read.
    int frameCount = 0;
};

// A build for long fuzzing runs (the fuzzers' common
// FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION) takes every size below at a
// quarter on a side, and so a sixteenth in pixels and bytes. A bomb is then
// refused, and a large picture reduced, at a sixteenth of the work: a run
// spends its time on the decoders' paths rather than on filling memory, and
// still crosses every limit's edge. The program never builds so.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr int kSizeDivisor = 4;
#else
inline constexpr int kSizeDivisor = 1;
#endif

// No frame is decoded whose pixels would take more than this at four bytes
// a pixel (4096 x 4096, or a 12-megapixel photograph with room to spare).
inline constexpr int kPictureMemoryLimitMb = 64 / (kSizeDivisor * kSizeDivisor);
inline constexpr qint64 kLargestPicturePixels = qint64(kPictureMemoryLimitMb) * 1024 * 1024 / 4;
// An animation's frames together, as decoded: a small file of many large
// frames is a bomb, not a picture anybody draws.
inline constexpr qint64 kLargestAnimationPixels = 2 * kLargestPicturePixels;
// What a frame is reduced to: the disc is laid on 512 x 512 pixels and the
// band is 120 x 7 dots, so more is never looked at.
inline constexpr int kLargestFrameSide = 1024 / kSizeDivisor;
// A JPEG is decoded at the smallest of its decoder's scales (1/2, 1/4,
// 1/8) that still gives this many pixels on the longer side: a little under
// the disc's 512, so that a camera's 4000 x 3000 photograph is decoded at
// 1/8 (500 x 375, a fifth cheaper than at 1/4) and scaled up by 2 %, which
// no dot shows.
inline constexpr int kSmallestUsefulSide = 480 / kSizeDivisor;
// An SVG is drawn at least this large on its longer side, whatever size it
// gives itself: more than the disc's 512 pixels and the import dialog's
// picture at twice the screen's density (320) take, so that neither is a
// small drawing blown up.
inline constexpr int kSmallestDrawnSide = 640 / kSizeDivisor;
// An SVG document is read for what it refers to before Qt draws it; a
// compressed one (.svgz) is inflated that far and no further.
inline constexpr qint64 kLargestSvgDocument = 32 * 1024 * 1024 / (kSizeDivisor * kSizeDivisor);
// Each element is drawn; tens of thousands take Qt SVG longer than the
// reader is given.
inline constexpr int kLargestSvgElementCount = 50000 / (kSizeDivisor * kSizeDivisor);

// The limits of the reader process (picturereader.h), here because the
// decoder names them when it runs out.
inline constexpr int kReaderAddressSpaceMb = 512;
inline constexpr int kReaderCpuSeconds = 4;
inline constexpr int kReaderWallSeconds = 6;

// Every frame of the picture in bytes, up to maxFrames (at least one),
// each reduced to at most kLargestFrameSide pixels on its longer side, and
// how many there are in all. This runs in the reader process, on bytes from
// anywhere: it is what is fuzzed.
//
// An animated GIF, WebP or MNG gives a frame each, as they play; a still
// picture one. A JPEG's own record of how the camera was held is applied,
// so a photo stands as it was taken. name stands for the picture in the
// error and its extension helps tell the format where the bytes alone do
// not (TGA has no signature).
//
// A picture that claims more pixels than kLargestPicturePixels is refused
// before it is decoded, unless its format decodes straight to a smaller
// size: SVG, drawn at any size, and JPEG, whose decoder scales by eighths.
// Those are decoded at the reduced size. An SVG smaller than
// kSmallestDrawnSide on its longer side is drawn that large, its aspect
// kept: a drawing of 16 x 16 points is drawn at the size it is laid and
// shown at, not blown up from 16 pixels. A frame that does not reach 7
// pixels on its shorter side after the reduction keeps as many of them as
// it had, up to 7, so that the band still takes a picture 7 or more pixels
// high as scaled and a shorter one as it is.
//
// Refused, in one line naming the file: a file that is no picture, a
// damaged one (a PNG, JPEG or GIF cut short), one whose frames together
// hold more than kLargestAnimationPixels, an SVG that refers to anything
// outside itself (an image or element in another file or at an address,
// an external entity), one that inflates beyond kLargestSvgDocument or
// holds more than kLargestSvgElementCount elements, and a picture whose
// decoding ran out of memory.
//
// What the readers say on the way (Qt's log messages, libpng's and
// libtiff's writes to standard error) goes into that line instead of
// standard error, and is dropped when the read succeeds. To that end
// decodes run one at a time, and while one runs, the whole process's
// allocation limit for Qt's image readers is at most kPictureMemoryLimitMb
// and its standard error goes to a scratch file; both are put back
// afterwards.
//
// SVG is drawn with Qt's fonts, which only a QGuiApplication provides (on
// the offscreen platform it needs no display): without one, SVG is refused
// rather than left to abort the program.
PictureFrames DecodePicture(const QByteArray &bytes, const QString &name, int maxFrames);

// Whether bytes could be an SVG document, compressed or not, so that the
// reader knows to start with fonts. Any format with a signature of its own
// (PNG, JPEG, GIF, BMP, WebP, TIFF) is not.
bool MightBeSvg(const QByteArray &bytes);

// Why an SVG document (inflated already) may not be drawn, or nothing: it
// refers outside itself, or holds too many elements.
QString SvgRefusal(const QByteArray &document);
