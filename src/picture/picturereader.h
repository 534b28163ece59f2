#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// A picture file's frames, read with Qt's image readers: every format
// they take (PNG, JPEG, GIF, BMP, SVG through Qt SVG, WebP and TIFF
// through Qt's image format plugins, ...).
struct PictureFrames
{
    bool ok = false;
    QList<QImage> frames; // in the order they play; one for a still picture
    QString error;        // when not ok: one line that names the file and says what is wrong
};

// No frame is read whose pixels would take more than this at four bytes a
// pixel (4096 x 4096, or a 12-megapixel photograph with room to spare).
inline constexpr int kPictureMemoryLimitMb = 64;
inline constexpr qint64 kLargestPicturePixels = qint64(kPictureMemoryLimitMb) * 1024 * 1024 / 4;

// Every frame of the picture, up to maxFrames (at least one): an animated
// GIF, WebP or MNG gives a frame each, as they play; a still picture one.
// A JPEG's own record of how the camera was held is applied, so a photo
// stands as it was taken.
//
// A picture that claims more pixels than kLargestPicturePixels is refused
// before it is decoded, unless its format decodes straight to a smaller
// size: SVG, drawn at any size, and JPEG, whose decoder scales by eighths
// (a 24-megapixel photograph is read at 6/8 of its size). Those are read
// scaled down, aspect kept, to fit the limit. A file that is no picture, or
// a damaged one that Qt's reader refuses (a PNG cut short), gives one line
// naming the file and Qt's reason. Some formats Qt reads as far as they go:
// a GIF or JPEG cut short gives what arrived, the rest filled in.
//
// What the readers say on the way (Qt's log messages, libpng's and
// libtiff's writes to standard error) goes into that line instead of
// standard error, and is dropped when the read succeeds. To that end reads
// run one at a time, and while one runs, the whole process's allocation
// limit for Qt's image readers is at most kPictureMemoryLimitMb and its
// standard error goes to a scratch file; both are put back afterwards.
//
// SVG is drawn with Qt's fonts, which only a QGuiApplication provides (on
// the offscreen platform it needs no display): without one, SVG is refused
// rather than left to abort the program.
//
// path must name a regular file (a folder, a FIFO or a device is refused
// unopened, so nothing waits on a writer). maxFrames bounds the memory: an
// animation of many large frames is read only as far as it is used.
PictureFrames ReadPictureFrames(const QString &path, int maxFrames);

// The same from a picture file's bytes; name, a file name, stands for it in
// the error and its extension helps tell the format where the bytes alone
// do not (TGA has no signature).
PictureFrames ReadPictureBytes(const QByteArray &bytes, const QString &name, int maxFrames);

// The names of the picture files Qt's readers take here, for a file
// dialog's filter: "*.bmp *.gif *.jpeg ...". Qt's file dialogs match them
// regardless of case, so a camera's "IMG_0001.JPG" is offered too.
QString PictureFilePattern();
