#include "picture/framerows.h"

FrameRows LayFrames(const PictureFrames &read, int rows, const PictureOptions &options)
{
    FrameRows laid;
    if (!read.ok)
        return laid;
    for (qsizetype i = 0; i < read.frames.size() && i < rows; ++i)
        laid.dots.append(PictureToRow(read.frames[i], options));
    // A count of 0 is a reader that stopped counting with more to come.
    laid.framesLeftOut = read.frameCount == 0 || read.frameCount > rows;
    return laid;
}
