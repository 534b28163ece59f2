#pragma once

#include "picture/picturedecoder.h"
#include "picture/picturerow.h"

#include <QList>

// A picture going into rows: a still one into one row, an animation a frame
// a row, as far as there are rows for it.
struct FrameRows
{
    QList<RowBitmap> dots; // frame i's dots, for the i-th of the rows
    // The picture has more frames than there were rows for them; those
    // beyond are left out.
    bool framesLeftOut = false;
};

// The rows of read, a picture read for rows (ReadPictureFrames or
// ReadPictureBytes with rows as maxFrames), each frame laid by PictureToRow
// with options; at most rows of them. Nothing when read is not ok.
FrameRows LayFrames(const PictureFrames &read, int rows, const PictureOptions &options = {});
