#pragma once

#include "model/printable.h"
#include "picture/picturedecoder.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What goes between a program and its picture reader process, over the
// reader's standard input and output. Both ends are ours, but the reader
// decodes what anybody made, so the program reads its answer as it would a
// file from outside: every size checked before it is believed.

// The largest picture file handed to a reader.
inline constexpr qint64 kLargestPictureFile = 256LL * 1024 * 1024;

struct PictureRequest
{
    QString name; // the file as the user named it, for the error
    int maxFrames = 1;
    QByteArray bytes;
};

QByteArray EncodePictureRequest(const PictureRequest &request);
// The request that bytes hold, or nothing when they are not one. Its
// picture is the tail of bytes itself, not a copy, when bytes are not
// shared: hand them over with std::move.
std::optional<PictureRequest> DecodePictureRequest(QByteArray bytes);
// How many bytes the request whose start this is takes in all, once its
// header is there (0 before).
qint64 PictureRequestSize(const QByteArray &start);

// The frames as four bytes a pixel (ARGB32 or RGB32) and how many the
// picture holds in all, or the error.
QByteArray EncodePictureAnswer(const PictureFrames &frames);
// The answer for the picture name, asked for up to maxFrames: frames within
// the reader's limits, or its one-line error, which must name the file.
// Anything else is a failure that says the answer was broken.
PictureFrames DecodePictureAnswer(const QByteArray &answer, const QString &name, int maxFrames);
