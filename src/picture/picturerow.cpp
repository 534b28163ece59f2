#include "picture/picturerow.h"

#include "preview/fangeometry.h"
#include "preview/fanpainter.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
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
        const auto i = static_cast<size_t>(y) * size_t(grid.width) + size_t(x);
        if (grid.present[i])
            grid.lightness[i] += error;
    };
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            const auto i = static_cast<size_t>(y) * size_t(grid.width) + size_t(x);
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

// picture over white paper: a transparent pixel is white, a half
// transparent one as light again as its colour over white, exactly as a
// picture flattened on white.
QImage OnPaper(const QImage &picture)
{
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage paper(picture.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(0, 0, picture);
    return paper;
}

// picture at size over white paper, smoothly scaled when that is another
// size.
QImage AtSize(const QImage &picture, QSize size)
{
    QImage paper = OnPaper(picture);
    if (paper.size() == size)
        return paper;
    return paper.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The band's dots for a picture of this size: 7 high, or as high as it is
// when shorter, its aspect kept; at most 120 wide. Never more dots than
// pixels either way.
QSize BandSize(QSize size)
{
    if (size.height() > kLedCount) {
        const double width = std::round(size.width() * double(kLedCount) / size.height());
        size = QSize(static_cast<int>(std::max(1.0, width)), kLedCount);
    }
    size.setWidth(std::min(size.width(), kColumnCount));
    return size;
}

// The dot each of pixels pixels along a side of dots dots falls in: the one
// that holds its centre. With no more dots than pixels, every dot holds one
// or more.
std::vector<int> DotOf(int pixels, int dots)
{
    std::vector<int> dot(static_cast<size_t>(pixels));
    for (int p = 0; p < pixels; ++p)
        dot[static_cast<size_t>(p)] = static_cast<int>((2LL * p + 1) * dots / (2LL * pixels));
    return dot;
}

// A picture laid over the band's dots, pixel by pixel: each pixel's
// lightness in whole levels and the dot that holds its centre.
struct BandPixels
{
    int width = 0;
    int height = 0;
    std::vector<quint8> level;
    std::vector<int> column; // of each pixel column
    std::vector<int> row;    // of each pixel row
};

// In place, the squared distance from each place of a w x h grid to the
// nearest place that holds 0 on entry (the others hold kFar), by
// Felzenszwalb and Huttenlocher's lower envelope of parabolas, along the
// rows and then along the columns. Where no place holds 0 the distance
// stays far.
constexpr float kFar = 1e20f;

void SquaredDistances(std::vector<float> &grid, int w, int h)
{
    const auto longer = static_cast<size_t>(std::max(w, h));
    std::vector<float> line(longer);
    std::vector<float> out(longer);
    std::vector<int> vertex(longer);
    std::vector<double> from(longer + 1);
    const auto envelope = [&](int n) {
        const auto parabola = [&](int q) { return double(line[size_t(q)]) + double(q) * q; };
        int k = 0;
        vertex[0] = 0;
        from[0] = -std::numeric_limits<double>::infinity();
        from[1] = std::numeric_limits<double>::infinity();
        for (int q = 1; q < n; ++q) {
            // from[0] is minus infinity: the first parabola is never passed.
            double s = 0;
            for (;;) {
                const int v = vertex[size_t(k)];
                s = (parabola(q) - parabola(v)) / (2.0 * (q - v));
                if (s > from[size_t(k)])
                    break;
                --k;
            }
            ++k;
            vertex[size_t(k)] = q;
            from[size_t(k)] = s;
            from[size_t(k) + 1] = std::numeric_limits<double>::infinity();
        }
        k = 0;
        for (int q = 0; q < n; ++q) {
            while (from[size_t(k) + 1] < q)
                ++k;
            const int v = vertex[size_t(k)];
            const double d = double(q - v) * (q - v) + line[size_t(v)];
            out[size_t(q)] = static_cast<float>(std::min(d, double(kFar)));
        }
    };
    for (int y = 0; y < h; ++y) {
        float *values = grid.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        std::copy(values, values + w, line.begin());
        envelope(w);
        std::copy(out.begin(), out.begin() + w, values);
    }
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            line[size_t(y)] = grid[static_cast<size_t>(y) * size_t(w) + size_t(x)];
        envelope(h);
        for (int y = 0; y < h; ++y)
            grid[static_cast<size_t>(y) * size_t(w) + size_t(x)] = out[size_t(y)];
    }
}

// Strokes of the picture's foreground too thin to darken the dots they
// cross when averaged: a line one pixel wide across a picture 500 pixels
// high darkens its dots by a seventieth. The foreground is what is darker
// than the threshold, or what is lighter when the foreground is light.
//
// They are told from shapes on a grid finer than the dots, each dot cut
// into up to 16 x 16 parts, a part holding foreground when one of its
// pixels is: a stroke is what no disc of foreground covers whose diameter
// is about half a dot (a morphological opening), so that the edge of a
// thick shape, however little of a dot it takes, is no stroke, while a
// line, a thin arc or the tip of a star is. A dot takes the lightness of
// the stroke in it when the stroke crosses it, over half its width or
// height and with half a line's darkness across it; every other dot keeps
// its average. A pixel weighs as far as it lies from the threshold towards
// the foreground, so that a soft edge weighs little, and a line one pixel
// wide at any slope lights one dot in each column or row it crosses. A
// wider stroke split between two dots across its way lights the one that
// holds more of it, both when they hold as much.
void KeepThinStrokes(DotGrid &grid, const BandPixels &pixels, int threshold, bool lightForeground)
{
    const int w = pixels.width;
    const int h = pixels.height;
    const double across = double(w) / grid.width;
    const double down = double(h) / grid.height;
    // Where a dot is under fewer than two pixels, a line of one darkens
    // half of it or more, and its average shows it.
    const double cell = std::min(across, down);
    if (cell < 2)
        return;
    const int parts = std::min(16, static_cast<int>(cell));
    const int gw = grid.width * parts;
    const int gh = grid.height * parts;
    const std::vector<int> partColumn = DotOf(w, gw);
    const std::vector<int> partRow = DotOf(h, gh);

    // Each part's foreground: its pixels, their weight and their levels.
    std::array<float, 256> weightOf{};
    for (int level = 0; level < 256; ++level) {
        const int beyond = lightForeground ? level - threshold + 1 : threshold - level;
        weightOf[size_t(level)] = beyond > 0 ? float(beyond) / float(lightForeground ? 256 - threshold : threshold) : 0;
    }
    const size_t partCount = static_cast<size_t>(gw) * static_cast<size_t>(gh);
    std::vector<int> foreground(partCount);
    std::vector<float> weight(partCount);
    std::vector<int> levels(partCount);
    for (int y = 0; y < h; ++y) {
        const quint8 *line = pixels.level.data() + static_cast<size_t>(y) * size_t(w);
        const size_t partLine = static_cast<size_t>(partRow[size_t(y)]) * size_t(gw);
        for (int x = 0; x < w; ++x) {
            const quint8 level = line[x];
            if (weightOf[level] == 0)
                continue;
            const size_t part = partLine + size_t(partColumn[size_t(x)]);
            ++foreground[part];
            weight[part] += weightOf[level];
            levels[part] += level;
        }
    }

    // How deep in the foreground each part lies, the picture's own edge
    // counting as its end; then which lie no further than a disc's radius
    // from a part that deep. A stroke up to about half a dot wide holds no
    // part that deep (the distance is to the nearest part outside, centre
    // to centre).
    const int quarter = parts / 4;
    const double radius = quarter + 1.5;
    const double reach = radius * radius;
    std::vector<float> distance(partCount);
    for (size_t i = 0; i < partCount; ++i)
        distance[i] = foreground[i] > 0 ? kFar : 0.0f;
    SquaredDistances(distance, gw, gh);
    for (int y = 0; y < gh; ++y) {
        for (int x = 0; x < gw; ++x) {
            const int edge = std::min({x + 1, gw - x, y + 1, gh - y});
            float &d = distance[static_cast<size_t>(y) * size_t(gw) + size_t(x)];
            d = std::min(d, float(edge) * float(edge));
        }
    }
    for (float &d : distance)
        d = double(d) >= reach ? 0.0f : kFar;
    SquaredDistances(distance, gw, gh);
    const auto thin = [&](int x, int y) {
        const size_t i = static_cast<size_t>(y) * size_t(gw) + size_t(x);
        return foreground[i] > 0 && double(distance[i]) > reach;
    };

    // Each dot's part of the strokes, how far it reaches (in parts), and
    // whether it runs on into the dot below or to the right, part touching
    // part.
    struct Stroke
    {
        double weight = 0;
        int pixels = 0;
        qint64 levels = 0;
        int left = std::numeric_limits<int>::max(), right = -1;
        int top = std::numeric_limits<int>::max(), bottom = -1;
        bool intoBelow = false;
        bool intoRight = false;
    };
    std::vector<Stroke> strokes(static_cast<size_t>(grid.width * grid.height));
    for (int y = 0; y < gh; ++y) {
        for (int x = 0; x < gw; ++x) {
            if (!thin(x, y))
                continue;
            const size_t i = static_cast<size_t>(y) * size_t(gw) + size_t(x);
            Stroke &stroke = strokes[size_t(y / parts) * size_t(grid.width) + size_t(x / parts)];
            stroke.weight += double(weight[i]);
            stroke.pixels += foreground[i];
            stroke.levels += levels[i];
            stroke.left = std::min(stroke.left, x);
            stroke.right = std::max(stroke.right, x);
            stroke.top = std::min(stroke.top, y);
            stroke.bottom = std::max(stroke.bottom, y);
            if ((y + 1) % parts == 0 && y + 1 < gh && thin(x, y + 1))
                stroke.intoBelow = true;
            if ((x + 1) % parts == 0 && x + 1 < gw && thin(x + 1, y))
                stroke.intoRight = true;
        }
    }
    const auto heavier = [&](int dot, int other) {
        return strokes[size_t(other)].weight > strokes[size_t(dot)].weight;
    };
    std::vector<bool> taken(strokes.size(), false);
    for (int dot = 0; dot < int(strokes.size()); ++dot) {
        const Stroke &stroke = strokes[size_t(dot)];
        const int wide = stroke.right - stroke.left + 1;
        const int high = stroke.bottom - stroke.top + 1;
        if (stroke.pixels == 0 || 2 * stroke.weight < cell || (2 * wide < parts && 2 * high < parts))
            continue;
        const int column = dot % grid.width;
        // Across a stroke that runs along the row is up and down.
        const bool split = wide >= high ? (dot >= grid.width && strokes[size_t(dot - grid.width)].intoBelow
                                           && heavier(dot, dot - grid.width))
                                              || (stroke.intoBelow && heavier(dot, dot + grid.width))
                                        : (column > 0 && strokes[size_t(dot - 1)].intoRight && heavier(dot, dot - 1))
                                              || (stroke.intoRight && heavier(dot, dot + 1));
        taken[size_t(dot)] = !split;
    }
    for (size_t dot = 0; dot < strokes.size(); ++dot) {
        if (taken[dot])
            grid.lightness[dot] = double(strokes[dot].levels) / strokes[dot].pixels;
    }
}

LaidPicture BandRow(const QImage &picture, const PictureOptions &options)
{
    const QSize size = BandSize(picture.size());
    const QImage paper = OnPaper(picture);

    // Each dot is the average of the pixels whose centres it holds.
    BandPixels pixels;
    pixels.width = paper.width();
    pixels.height = paper.height();
    pixels.column = DotOf(pixels.width, size.width());
    pixels.row = DotOf(pixels.height, size.height());
    pixels.level.resize(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height));
    DotGrid grid(size.width(), size.height());
    std::vector<qint64> sums(grid.lightness.size());
    std::vector<int> counts(grid.lightness.size());
    for (int y = 0; y < pixels.height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(paper.constScanLine(y));
        const size_t dotRow = size_t(pixels.row[size_t(y)]) * size_t(grid.width);
        for (int x = 0; x < pixels.width; ++x) {
            const int lightness = Lightness(line[x]);
            const size_t dot = dotRow + size_t(pixels.column[size_t(x)]);
            sums[dot] += lightness;
            ++counts[dot];
            pixels.level[static_cast<size_t>(y) * size_t(pixels.width) + size_t(x)] =
                static_cast<quint8>((lightness + 500) / 1000);
        }
    }
    for (size_t dot = 0; dot < grid.lightness.size(); ++dot) {
        grid.lightness[dot] = static_cast<double>(sums[dot]) / (1000.0 * counts[dot]);
        grid.present[dot] = true;
    }
    const Cut cut = CutFor(grid, picture, options);
    // Dithering is for a photograph's greys, which the average keeps. A
    // given threshold keeps the strokes of the picture's foreground too,
    // which is its light part on a dark ground: lit or, inverted, dark.
    if (!options.dither) {
        const bool light = options.threshold ? DarkEdge(picture, cut.threshold) : cut.lightForeground;
        KeepThinStrokes(grid, pixels, cut.threshold, light);
    }
    const std::vector<bool> lit = LitDots(std::move(grid), cut, options.dither, false);

    // Placed as RasteriseText places a text's block: from (120 - width) / 2.
    const int start = (kColumnCount - size.width()) / 2;
    const int top = (kLedCount - size.height()) / 2;
    RowBitmap row{};
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (lit[static_cast<size_t>(y) * size_t(size.width()) + size_t(x)])
                row[size_t(start) + size_t(x)] |= static_cast<quint8>(1u << (kLedCount - 1 - (top + y)));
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
    return static_cast<size_t>(kLedCount - 1 - led) * kColumnCount + static_cast<size_t>(column);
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
                        qint16 &owner = at[static_cast<size_t>(y) * kDiscSide + static_cast<size_t>(x)];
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
