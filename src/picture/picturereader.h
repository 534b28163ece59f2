#pragma once

#include "picture/picturedecoder.h"

#include <QByteArray>
#include <QString>

// Pictures from outside, read apart. A picture file is handed to Qt's
// image readers and Qt SVG, large decoders that anyone can feed a file
// made to crash them, exhaust the memory or never finish. So this program
// never decodes one itself: each read starts a short-lived reader process
// of ours (read-picture, in libexec/vortigram beside bin/), gives it the
// file's bytes over a pipe and takes back frames already reduced (see
// DecodePicture, which the reader runs). The reader opens no file, runs
// under an address-space and a processor-time limit, without new
// privileges and, where the kernel offers it, confined so that it can open
// no file and reach no network; it is killed when it takes longer than
// kReaderWallSeconds. Whatever happens to it (a crash, a limit, the time)
// becomes one line naming the file, and this program goes on.
//
// Every frame of the picture at path, up to maxFrames (at least one), each
// at most kLargestFrameSide pixels on its longer side, or one line naming
// the file and saying why not: DecodePicture's refusals, "needs more than
// 512 MB to read", "took longer than 6 s to read", "took more than 4 s of
// processor time to read", "the picture reader crashed on it (...)".
//
// path must name a regular file (a folder, a FIFO or a device is refused
// unopened, so nothing waits on a writer) of at most kLargestPictureFile
// bytes. maxFrames bounds the memory: an animation of many large frames is
// read only as far as it is used.
PictureFrames ReadPictureFrames(const QString &path, int maxFrames);

// The same from a picture file's bytes; name, a file name, stands for it in
// the error and its extension helps tell the format.
PictureFrames ReadPictureBytes(const QByteArray &bytes, const QString &name, int maxFrames);

// Where the reader is: in libexec/vortigram, found from this program's own
// folder as an install lays them out, which the build tree copies.
QString PictureReaderProgram();

// The names of the picture files Qt's readers take here, for a file
// dialog's filter: "*.bmp *.gif *.jpeg ...". Qt's file dialogs match them
// regardless of case, so a camera's "IMG_0001.JPG" is offered too.
QString PictureFilePattern();
