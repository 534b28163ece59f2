#include "picture/picturerow.h"

#include "preview/fangeometry.h"
#include "preview/fanpainter.h"

#include <QImage>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// A pixel's lightness in thousandths of a level, 299 R + 587 G + 114 B:
// whole numbers, so that a threshold is met or missed exactly.
constexpr int kWhite = 255000;

int Lightness(QRgb pixel)
{
    if (qAlpha(pixel) < 128)
        return kWhite;
    return 299 * qRed(pixel) + 587 * qGreen(pixel) + 114 * qBlue(pixel);
}

// The dots a picture covers, before the threshold: one lightness (0 to 255)
// a dot, rows top to bottom. A dot with no picture under it stays unlit.
struct DotGrid
{
    DotGrid(int w, int h)
        : width(w)
        , height(h)
        , lightness(static_cast<size_t>(w * h), 255.0)
        , present(static_cast<size_t>(w * h), false)
    {
    }

    int width;
    int height;
    std::vector<double> lightness;
    std::vector<bool> present;
};

// Which dots are lit. The error diffusion is Floyd–Steinberg's, row by row
// and left to right. With roundColumns the columns go round, as they do on
// the disc: the next row's error wraps past either end, and only the last
// column's neighbour in its own row, done already, gets none.
std::vector<bool> LitDots(DotGrid grid, const PictureOptions &options, bool roundColumns)
{
    const double threshold = std::clamp(options.threshold, 0, 255);
    std::vector<bool> lit(grid.lightness.size(), false);
    const auto spread = [&grid, roundColumns](int x, int y, double error) {
        if (y >= grid.height)
            return;
        if (roundColumns)
            x = (x + grid.width) % grid.width;
        else if (x < 0 || x >= grid.width)
            return;
        const auto i = static_cast<size_t>(y * grid.width + x);
        if (grid.present[i])
            grid.lightness[i] += error;
    };
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            const auto i = static_cast<size_t>(y * grid.width + x);
            if (!grid.present[i])
                continue;
            const double value = grid.lightness[i];
            const bool dark = value < threshold;
            lit[i] = dark != options.invert;
            if (!options.dither)
                continue;
            const double error = value - (dark ? 0.0 : 255.0);
            if (x + 1 < grid.width)
                spread(x + 1, y, error * 7 / 16);
            spread(x - 1, y + 1, error * 3 / 16);
            spread(x, y + 1, error * 5 / 16);
            spread(x + 1, y + 1, error * 1 / 16);
        }
    }
    return lit;
}

// picture at size, smoothly scaled when that is another size, in a format
// whose pixels read as they are, alpha apart from the colour. Scaling works
// on premultiplied pixels, so a transparent pixel's colour bleeds into none.
QImage AtSize(const QImage &picture, QSize size)
{
    if (picture.size() == size)
        return picture.convertToFormat(QImage::Format_ARGB32);
    const QImage::Format working =
        picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return picture.convertToFormat(working)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

RowBitmap BandRow(const QImage &picture, const PictureOptions &options)
{
    QSize size = picture.size();
    if (size.height() > kLedCount) {
        const double width = std::round(size.width() * double(kLedCount) / size.height());
        size = QSize(static_cast<int>(std::max(1.0, width)), kLedCount);
    }
    size.setWidth(std::min(size.width(), kColumnCount));
    const QImage band = AtSize(picture, size);

    DotGrid grid(band.width(), band.height());
    for (int y = 0; y < band.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(band.constScanLine(y));
        for (int x = 0; x < band.width(); ++x) {
            const auto i = static_cast<size_t>(y * grid.width + x);
            grid.lightness[i] = Lightness(line[x]) / 1000.0;
            grid.present[i] = true;
        }
    }
    const std::vector<bool> lit = LitDots(std::move(grid), options, false);

    // Placed as RasteriseText places a text's block: from (120 - width) / 2.
    const int start = (kColumnCount - band.width()) / 2;
    const int top = (kLedCount - band.height()) / 2;
    RowBitmap row{};
    for (int y = 0; y < band.height(); ++y) {
        for (int x = 0; x < band.width(); ++x) {
            if (lit[static_cast<size_t>(y * band.width() + x)])
                row[static_cast<size_t>(start + x)] |= static_cast<quint8>(1u << (kLedCount - 1 - (top + y)));
        }
    }
    return row;
}

// The disc is worked on four times the preview's size: the smallest cell,
// on the inner ring, then averages about a hundred pixels.
constexpr int kDiscScale = 4;
constexpr int kDiscOuterRadius = (kFanInnerRadius + kLedCount * kFanRingWidth) * kDiscScale;
constexpr int kDiscSide = 2 * kDiscOuterRadius;

// Grid order on the disc: a grid row is a ring, the outermost first, as a
// band row is an LED; a grid column is a display column.
constexpr size_t DiscDot(int column, int led)
{
    return static_cast<size_t>((kLedCount - 1 - led) * kColumnCount + column);
}

// Which cell each pixel of the disc's square lies in: the preview's own
// cells, scaled up, so that a picture's part and the cell the preview draws
// for it are one. A pixel belongs to the first cell that holds its centre.
struct DiscCells
{
    static constexpr qint16 kNone = -1;
    std::vector<qint16> at = std::vector<qint16>(size_t(kDiscSide) * kDiscSide, kNone);
    std::array<int, SectorGrid::kCells> pixels{};

    DiscCells()
    {
        const SectorGrid &grid =
            SectorGrid::For(kFanInnerRadius * kDiscScale, kFanRingWidth * kDiscScale, QSize(kDiscSide, kDiscSide));
        for (int column = 0; column < kColumnCount; ++column) {
            for (int led = 0; led < kLedCount; ++led) {
                const SectorGrid::Corners &corners = grid.Cell(column, led);
                const QPolygonF cell(QList<QPointF>(corners.begin(), corners.end()));
                const QRect box = cell.boundingRect().toAlignedRect().intersected(QRect(0, 0, kDiscSide, kDiscSide));
                const size_t dot = DiscDot(column, led);
                for (int y = box.top(); y <= box.bottom(); ++y) {
                    for (int x = box.left(); x <= box.right(); ++x) {
                        qint16 &owner = at[static_cast<size_t>(y * kDiscSide + x)];
                        if (owner == kNone && cell.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::OddEvenFill)) {
                            owner = static_cast<qint16>(dot);
                            ++pixels[dot];
                        }
                    }
                }
            }
        }
    }

    static const DiscCells &Get()
    {
        static const DiscCells cells;
        return cells;
    }
};

RowBitmap DiscRow(const QImage &picture, const PictureOptions &options)
{
    const double fit = double(kDiscSide) / std::max(picture.width(), picture.height());
    const QSize size(std::clamp(static_cast<int>(std::round(picture.width() * fit)), 1, kDiscSide),
                     std::clamp(static_cast<int>(std::round(picture.height() * fit)), 1, kDiscSide));
    const QImage fitted = AtSize(picture, size);
    const int left = (kDiscSide - size.width()) / 2;
    const int top = (kDiscSide - size.height()) / 2;

    const DiscCells &cells = DiscCells::Get();
    std::array<qint64, SectorGrid::kCells> sums{};
    std::array<int, SectorGrid::kCells> covered{};
    for (int y = 0; y < size.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(fitted.constScanLine(y));
        const qint16 *owners = cells.at.data() + static_cast<size_t>((top + y) * kDiscSide + left);
        for (int x = 0; x < size.width(); ++x) {
            const qint16 owner = owners[x];
            if (owner == DiscCells::kNone)
                continue;
            sums[static_cast<size_t>(owner)] += Lightness(line[x]);
            ++covered[static_cast<size_t>(owner)];
        }
    }

    DotGrid grid(kColumnCount, kLedCount);
    for (size_t dot = 0; dot < grid.lightness.size(); ++dot) {
        // A cell mostly beside the picture has no picture under it.
        if (covered[dot] == 0 || 2 * covered[dot] < cells.pixels[dot])
            continue;
        grid.present[dot] = true;
        grid.lightness[dot] = static_cast<double>(sums[dot]) / (1000.0 * covered[dot]);
    }
    const std::vector<bool> lit = LitDots(std::move(grid), options, true);

    RowBitmap display{};
    for (int column = 0; column < kColumnCount; ++column) {
        for (int led = 0; led < kLedCount; ++led) {
            if (lit[DiscDot(column, led)])
                display[static_cast<size_t>(column)] |= static_cast<quint8>(1u << led);
        }
    }
    return StoredOrder(display);
}

} // namespace

RowBitmap PictureToRow(const QImage &picture, const PictureOptions &options)
{
    if (picture.isNull())
        return {};
    return options.map == PictureMap::Disc ? DiscRow(picture, options) : BandRow(picture, options);
}
