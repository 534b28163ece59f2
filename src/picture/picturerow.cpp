#include "picture/picturerow.h"

#include "preview/fangeometry.h"
#include "preview/fanpainter.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// A pixel's lightness in thousandths of a level, 299 R + 587 G + 114 B:
// whole numbers, so that a threshold is met or missed exactly.
constexpr int kWhite = 255000;

// Pixels come here over white paper already (AtSize), opaque.
int Lightness(QRgb pixel)
{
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

// How dark and light are told apart: below the threshold is dark, and
// dark lights the dot unless invert.
struct Cut
{
    int threshold = 128;
    bool invert = false;
    bool lightForeground = false; // invert because the foreground was found light
};

// The threshold that best parts the dots into two kinds (Otsu's method:
// the most variance between the two), over lightness rounded to whole
// levels; none when the dots are all of one lightness. Among equally good
// cuts the middle one is taken, so that a picture and its negative are cut
// at mirrored places.
std::optional<int> OtsuThreshold(const std::array<int, 256> &histogram)
{
    double total = 0, sum = 0;
    for (int level = 0; level < 256; ++level) {
        total += histogram[level];
        sum += double(level) * histogram[level];
    }
    double below = 0, belowSum = 0, best = 0;
    int first = -1, last = -1;
    for (int k = 0; k < 255; ++k) {
        below += histogram[k];
        belowSum += double(k) * histogram[k];
        const double above = total - below;
        if (below == 0 || above == 0)
            continue;
        const double gap = belowSum / below - (sum - belowSum) / above;
        const double between = below * above * gap * gap;
        if (between > best * (1 + 1e-12)) {
            best = between;
            first = last = k;
        } else if (between >= best * (1 - 1e-12) && last == k - 1) {
            last = k;
        }
    }
    if (first < 0)
        return std::nullopt;
    return (first + last) / 2 + 1; // dark: up to the cut's level
}

// Whether most of the picture's outermost pixels, as on paper, are dark:
// the ground a logo stands on. Half and half is no dark ground. Only the
// edge is read, each pixel put over white on its own, so that the whole
// picture is not flattened a second time.
bool DarkEdge(const QImage &picture, int threshold)
{
    int dark = 0;
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const bool edgeRow = y == 0 || y == picture.height() - 1;
        for (int x = 0; x < picture.width(); x += edgeRow || picture.width() == 1 ? 1 : picture.width() - 1) {
            const QRgb pixel = picture.pixel(x, y);
            const int alpha = qAlpha(pixel);
            const int onPaper = (alpha * Lightness(pixel) + (255 - alpha) * kWhite) / 255;
            dark += onPaper < threshold * 1000;
            ++count;
        }
    }
    return 2 * dark > count;
}

// The cut for the dots of picture: the options' own threshold, or one
// found over the dots as laid, the foreground lit whichever it is.
Cut CutFor(DotGrid &grid, const QImage &picture, const PictureOptions &options)
{
    if (options.threshold)
        return {std::clamp(*options.threshold, 0, 255), options.invert, false};
    std::array<int, 256> histogram{};
    for (size_t i = 0; i < grid.lightness.size(); ++i) {
        if (!grid.present[i])
            continue;
        // Whole levels, so that the cut falls between two of them exactly.
        grid.lightness[i] = std::round(std::clamp(grid.lightness[i], 0.0, 255.0));
        ++histogram[static_cast<size_t>(grid.lightness[i])];
    }
    const std::optional<int> found = OtsuThreshold(histogram);
    if (!found)
        return {128, options.invert, false};
    // A dark edge is a dark ground: the picture is what is light on it.
    const bool light = DarkEdge(picture, *found);
    return {*found, options.invert != light, light};
}

// Which dots are lit. The error diffusion is Floyd–Steinberg's, row by row
// and left to right. With roundColumns the columns go round, as they do on
// the disc: the next row's error wraps past either end, and only the last
// column's neighbour in its own row, done already, gets none.
std::vector<bool> LitDots(DotGrid grid, const Cut &cut, bool dither, bool roundColumns)
{
    const double threshold = cut.threshold;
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
            lit[i] = dark != cut.invert;
            if (!dither)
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

// picture at size over white paper, smoothly scaled when that is another
// size: a transparent pixel is white, a half transparent one as light again
// as its colour over white, exactly as a picture flattened on white.
QImage AtSize(const QImage &picture, QSize size)
{
    QImage paper;
    if (picture.hasAlphaChannel()) {
        paper = QImage(picture.size(), QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter(&paper).drawImage(0, 0, picture);
    } else {
        paper = picture.convertToFormat(QImage::Format_RGB32);
    }
    if (paper.size() == size)
        return paper;
    return paper.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

LaidPicture BandRow(const QImage &picture, const PictureOptions &options)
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
    const Cut cut = CutFor(grid, picture, options);
    const std::vector<bool> lit = LitDots(std::move(grid), cut, options.dither, false);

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
    return {row, cut.threshold, cut.lightForeground};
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

LaidPicture DiscRow(const QImage &picture, const PictureOptions &options)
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
    const Cut cut = CutFor(grid, picture, options);
    const std::vector<bool> lit = LitDots(std::move(grid), cut, options.dither, true);

    RowBitmap display{};
    for (int column = 0; column < kColumnCount; ++column) {
        for (int led = 0; led < kLedCount; ++led) {
            if (lit[DiscDot(column, led)])
                display[static_cast<size_t>(column)] |= static_cast<quint8>(1u << led);
        }
    }
    return {StoredOrder(display), cut.threshold, cut.lightForeground};
}

} // namespace

LaidPicture LayPicture(const QImage &picture, const PictureOptions &options)
{
    if (picture.isNull())
        return {{}, options.threshold.value_or(128), false};
    return options.map == PictureMap::Disc ? DiscRow(picture, options) : BandRow(picture, options);
}

RowBitmap PictureToRow(const QImage &picture, const PictureOptions &options)
{
    return LayPicture(picture, options).row;
}
