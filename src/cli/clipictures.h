#pragma once

#include "cli/composer.h"
#include "picture/picturerow.h"

#include <QList>
#include <QString>

#include <optional>

class QIODevice;

// Pictures on the command line: the words of the options that lay them,
// and a picture read into rows, from a file or from standard input.

// --map's word, any case: band or disc.
std::optional<PictureMap> ParsePictureMap(const QString &word);
// --threshold's value: a whole number from 0 to 255.
std::optional<int> ParseThreshold(const QString &word);

struct PictureRows
{
    bool ok = false;
    QList<ComposedRow> rows;
    QString error;   // the picture cannot be read: one line naming the file
    QString warning; // an animation with more frames than rows to take them
};

// The rows of the picture file at path, its dots laid as options say: one
// for a still picture, one a frame for an animation, at most free of them
// (at least one).
PictureRows ReadPictureRows(const QString &path, int free, const PictureOptions &options);
// The same for a picture read from input to its end, named "standard
// input" in the messages: at most kLargestPictureFile bytes, as from a file.
PictureRows ReadPictureRows(QIODevice &input, int free, const PictureOptions &options);
