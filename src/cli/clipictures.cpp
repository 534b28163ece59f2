/*
 * Turns the words of --map and --threshold into values, and reads a picture, from a named file or
 * from a device read to its end, into composed rows. Both ReadPictureRows overloads raise free to
 * at least one and have the picture reader split the bytes into frames. They then share
 * RowsOfFrames, which lays the frames and makes one row per laid bitmap, with a warning when
 * frames had to be left out.
 */
#include "cli/clipictures.h"

#include "picture/framerows.h"
#include "picture/picturereader.h"
#include "picture/picturewire.h"

#include <QIODevice>

#include <algorithm>

std::optional<PictureMap> ParsePictureMap(const QString &word)
{
    // Trimmed and lowered first, so " Disc " and "BAND" both match.
    const QString wanted = word.trimmed().toLower();
    if (wanted == QLatin1String("band"))
        return PictureMap::Band;
    if (wanted == QLatin1String("disc"))
        return PictureMap::Disc;
    return std::nullopt;
}

std::optional<int> ParseThreshold(const QString &word)
{
    bool number = false;
    const int value = word.toInt(&number);
    // toInt's flag turns away words that are not whole numbers, such as "12a"; "256" parses but
    // falls outside the range and gives nullopt.
    return number && value >= 0 && value <= 255 ? std::optional<int>(value) : std::nullopt;
}

namespace {

PictureRows RowsOfFrames(const PictureFrames &read, const QString &name, int free, const PictureOptions &options)
{
    PictureRows result;
    if (!read.ok) {
        result.error = read.error;
        return result;
    }
    const FrameRows laid = LayFrames(read, free, options);
    // Each laid bitmap becomes one row, its first two members left empty.
    for (const RowBitmap &dots : laid.dots)
        result.rows.append({QString(), {}, dots});
    if (laid.framesLeftOut)
        result.warning =
            free == 1
                ? QStringLiteral("%1 has more frames than the one row left for it; only its first is used").arg(name)
                : QStringLiteral("%1 has more frames than the %2 rows left for it; only its first %2 are used")
                      .arg(name)
                      .arg(free);
    result.ok = true;
    return result;
}

} // namespace

PictureRows ReadPictureRows(const QString &path, int free, const PictureOptions &options)
{
    // Zero or a negative count becomes one, so even a still picture gets its row.
    free = std::max(free, 1);
    return RowsOfFrames(ReadPictureFrames(path, free), path, free, options);
}

PictureRows ReadPictureRows(QIODevice &input, int free, const PictureOptions &options)
{
    free = std::max(free, 1);
    const QString name = QStringLiteral("standard input");
    // One byte more than is read tells a picture too large from one that
    // fits exactly.
    QByteArray bytes;
    char chunk[64 * 1024];
    // Each read asks for no more than what is left of kLargestPictureFile + 1, so the loop ends
    // with more than the limit only when the input really is larger. With L + 1 bytes gathered,
    // the loop stops and the check below fails it.
    while (bytes.size() <= kLargestPictureFile) {
        const qint64 got = input.read(chunk, std::min<qint64>(sizeof chunk, kLargestPictureFile + 1 - bytes.size()));
        if (got < 0) {
            PictureRows failed;
            failed.error = QStringLiteral("%1: %2").arg(name, input.errorString());
            return failed;
        }
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<qsizetype>(got));
    }
    if (bytes.size() > kLargestPictureFile) {
        PictureRows failed;
        failed.error = QStringLiteral("%1: the input is more than %2 MB; at most that is read")
                           .arg(name)
                           .arg(kLargestPictureFile / (1024 * 1024));
        return failed;
    }
    return RowsOfFrames(ReadPictureBytes(bytes, name, free), name, free, options);
}
