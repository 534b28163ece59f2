#include "preview/fanpainter.h"

#include "preview/fangeometry.h"
#include "preview/fanlook.h"

#include <QImage>
#include <QPainter>

#include <list>
#include <mutex>
#include <vector>

namespace {

void SetLedPen(QPainter &painter)
{
    painter.setPen(QPen(QColor(kLitRed), 0)); // one pixel wide at any scale
    painter.setBrush(QColor(kLitRed));
}

// The pixels each lit LED covers on a fan picture of one size. Every LED is
// the same opaque red, so a frame is the grey ground with the pixels of its
// lit LEDs set, whatever the order: the very pixels drawing the 840
// polygons one by one would give, found once by drawing each alone.
class LedPixels
{
public:
    static const LedPixels &For(QSize area)
    {
        static std::mutex mutex;
        static std::list<LedPixels> kept;
        std::lock_guard lock(mutex);
        for (const LedPixels &pixels : kept) {
            if (pixels.m_area == area)
                return pixels;
        }
        return kept.emplace_back(area);
    }

    explicit LedPixels(QSize area)
        : m_area(area)
    {
        const SectorGrid &grid = SectorGrid::For(kFanInnerRadius, kFanRingWidth, area);
        QImage scratch(area, QImage::Format_RGB32);
        scratch.fill(Qt::black);
        for (int column = 0; column < kColumnCount; ++column) {
            for (int led = 0; led < kLedCount; ++led) {
                const SectorGrid::Corners &corners = grid.Cell(column, led);
                {
                    QPainter painter(&scratch);
                    SetLedPen(painter);
                    painter.drawPolygon(corners.data(), static_cast<int>(corners.size()));
                }
                // Only the polygon's bounding box can hold its pixels.
                const QRect box = QPolygon(QList<QPoint>(corners.begin(), corners.end()))
                                      .boundingRect()
                                      .adjusted(-1, -1, 1, 1)
                                      .intersected(scratch.rect());
                std::vector<QPoint> &pixels = m_pixels[SectorGrid::Index(column, led)];
                for (int y = box.top(); y <= box.bottom(); ++y) {
                    auto *line = reinterpret_cast<QRgb *>(scratch.scanLine(y));
                    for (int x = box.left(); x <= box.right(); ++x) {
                        if (line[x] != qRgb(0, 0, 0)) {
                            pixels.push_back(QPoint(x, y));
                            line[x] = qRgb(0, 0, 0);
                        }
                    }
                }
            }
        }
    }

    const std::vector<QPoint> &Of(int column, int led) const { return m_pixels[SectorGrid::Index(column, led)]; }

private:
    QSize m_area;
    std::array<std::vector<QPoint>, SectorGrid::kCells> m_pixels;
};

bool TakesPixelsDirectly(const QImage &image)
{
    const QImage::Format format = image.format();
    // The pixels are placed for a bitmap of one pixel a point; a denser one
    // is drawn through a painter, in points.
    return !image.paintingActive() && image.devicePixelRatio() == 1.0
           && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
               || format == QImage::Format_ARGB32_Premultiplied);
}

void DrawFanPixels(QImage &image, const RowBitmap &display)
{
    image.fill(QColor(kFanGrey));
    const LedPixels &leds = LedPixels::For(image.size());
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const QRgb red = kLitRed;
    for (int k = 0; k < static_cast<int>(display.size()); ++k) {
        const quint8 lit = display[static_cast<size_t>(k)];
        for (int led = 0; led < kLedCount; ++led) {
            if (!(lit & (1u << led)))
                continue;
            for (const QPoint &p : leds.Of(k, led))
                reinterpret_cast<QRgb *>(bits + p.y() * stride)[p.x()] = red;
        }
    }
}

} // namespace

void DrawLitCells(QPainter &painter, int column, quint8 leds, int innerRadius, int ringWidth, QSize area)
{
    const SectorGrid &grid = SectorGrid::For(innerRadius, ringWidth, area);
    for (int led = 0; led < kLedCount; ++led) {
        if (!(leds & (1u << led)))
            continue;
        const SectorGrid::Corners &corners = grid.Cell(column, led);
        painter.drawPolygon(corners.data(), static_cast<int>(corners.size()));
    }
}

void DrawFan(QPaintDevice &device, const RowBitmap &display)
{
    if (device.devType() == QInternal::Image && TakesPixelsDirectly(static_cast<QImage &>(device))) {
        DrawFanPixels(static_cast<QImage &>(device), display);
        return;
    }
    QPainter painter(&device);
    const qreal ratio = device.devicePixelRatioF();
    DrawFan(painter, QSize(qRound(device.width() / ratio), qRound(device.height() / ratio)), display);
}

void DrawFan(QPainter &painter, QSize area, const RowBitmap &display)
{
    painter.fillRect(QRect(QPoint(0, 0), area), QColor(kFanGrey));
    SetLedPen(painter);
    for (int k = 0; k < static_cast<int>(display.size()); ++k)
        DrawLitCells(painter, k, display[static_cast<size_t>(k)], kFanInnerRadius, kFanRingWidth, area);
}
