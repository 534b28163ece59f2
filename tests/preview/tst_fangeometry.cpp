#include "preview/fangeometry.h"
#include "preview/fanlook.h"
#include "preview/fanpainter.h"
#include "support/testregistry.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using Corners = std::array<QPoint, 4>;
Q_DECLARE_METATYPE(Corners)

namespace {

const QColor kGrey(128, 128, 128);
const QColor kRed(255, 0, 0);

QImage Paint(const RowBitmap &display)
{
    QImage image(160, 160, QImage::Format_RGB32);
    image.fill(Qt::black);
    DrawFan(image, display);
    return image;
}

int CountPixels(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

// The fan as its geometry describes it, drawn the plain way: every lit LED
// a red quadrilateral of the corners SectorCorners gives, on grey.
QImage ReferenceFrame(const RowBitmap &display, QImage::Format format)
{
    QImage image(160, 160, format);
    QPainter painter(&image);
    painter.fillRect(image.rect(), kGrey);
    painter.setPen(QPen(kRed, 0));
    painter.setBrush(kRed);
    for (int k = 0; k < kColumnCount; ++k) {
        for (int led = 0; led < 7; ++led) {
            if (display[static_cast<size_t>(k)] & (1u << led)) {
                const auto corners = SectorCorners(k, 43 + 3 * led, 46 + 3 * led, image.size());
                painter.drawPolygon(corners.data(), 4);
            }
        }
    }
    return image;
}

} // namespace

Q_DECLARE_METATYPE(RowBitmap)

class FanGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    // However a frame is put together, its pixels are those of the
    // reference geometry, on every kind of picture it is drawn on.
    void framesMatchTheReferenceGeometry_data()
    {
        QTest::addColumn<RowBitmap>("display");
        QTest::addColumn<int>("format");
        RowBitmap all;
        all.fill(0x7F);
        RowBitmap alternate;
        for (int k = 0; k < kColumnCount; ++k)
            alternate[static_cast<size_t>(k)] = static_cast<quint8>(k % 2 ? 0x55 : 0x2A);
        RowBitmap scattered;
        for (int k = 0; k < kColumnCount; ++k)
            scattered[static_cast<size_t>(k)] = static_cast<quint8>((k * 37 + 11) % 256);
        for (const auto &[name, format] : {std::pair{"RGB32", QImage::Format_RGB32},
                                           std::pair{"ARGB32 premultiplied", QImage::Format_ARGB32_Premultiplied},
                                           std::pair{"RGB888", QImage::Format_RGB888}}) {
            QTest::addRow("all lit, %s", name) << all << int(format);
            QTest::addRow("alternating, %s", name) << alternate << int(format);
            QTest::addRow("scattered, %s", name) << scattered << int(format);
        }
    }
    void framesMatchTheReferenceGeometry()
    {
        QFETCH(RowBitmap, display);
        QFETCH(int, format);
        const auto imageFormat = static_cast<QImage::Format>(format);
        QImage frame(160, 160, imageFormat);
        frame.fill(Qt::blue);
        DrawFan(frame, RowBitmap{}); // a frame before must leave nothing behind
        DrawFan(frame, display);
        QCOMPARE(frame, ReferenceFrame(display, imageFormat));
    }

    void ledCorners_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("led");
        QTest::addColumn<Corners>("corners");
        QTest::newRow("column 0, LED 0, from 6 o'clock")
            << 0 << 0 << Corners{QPoint(80, 123), QPoint(80, 126), QPoint(82, 125), QPoint(82, 122)};
        QTest::newRow("column 0, LED 6") << 0 << 6
                                         << Corners{QPoint(80, 141), QPoint(80, 144), QPoint(83, 143), QPoint(83, 140)};
        QTest::newRow("column 30, LED 0, from 3 o'clock")
            << 30 << 0 << Corners{QPoint(123, 80), QPoint(126, 80), QPoint(125, 77), QPoint(122, 77)};
        QTest::newRow("column 60, LED 6, from 12 o'clock toward 9")
            << 60 << 6 << Corners{QPoint(80, 19), QPoint(80, 16), QPoint(76, 16), QPoint(76, 19)};
        // The end spoke lies a hair left of x = 80 in double precision;
        // single precision brings it back onto 80.
        QTest::newRow("column 119, LED 0, closing the circle")
            << 119 << 0 << Corners{QPoint(77, 122), QPoint(77, 125), QPoint(80, 126), QPoint(80, 123)};
    }
    void ledCorners()
    {
        QFETCH(int, column);
        QFETCH(int, led);
        QFETCH(Corners, corners);
        const int inner = kFanInnerRadius + kFanRingWidth * led;
        QCOMPARE(SectorCorners(column, inner, inner + kFanRingWidth, QSize(160, 160)), corners);
    }

    void darkFanIsAPlainGreySquare()
    {
        const QImage image = Paint(RowBitmap{});
        QCOMPARE(CountPixels(image, kGrey), 160 * 160);
    }

    void bitSevenIsNeverDrawn()
    {
        RowBitmap display{};
        display.fill(0x80);
        QCOMPARE(CountPixels(Paint(display), kGrey), 160 * 160);
    }

    void fullSpokeCoversAllSevenRings()
    {
        RowBitmap display{};
        display[0] = 0x7F;
        const QImage image = Paint(display);
        // Column 0 runs from 6 o'clock, just right of the vertical, from
        // radius 43 to 64.
        for (int y = 124; y <= 143; ++y)
            QCOMPARE(image.pixelColor(81, y), kRed);
        QCOMPARE(image.pixelColor(81, 120), kGrey); // inside the hub
        QCOMPARE(image.pixelColor(81, 147), kGrey); // outside the disc
        QCOMPARE(image.pixelColor(78, 130), kGrey); // column 119's side
        QCOMPARE(CountPixels(image, kRed) + CountPixels(image, kGrey), 160 * 160);
    }

    void oneLedPaintsOnlyItsCell()
    {
        RowBitmap display{};
        display[30] = 0x01;
        const QImage image = Paint(display);
        const QRect cell(QPoint(122, 77), QPoint(126, 80)); // the corners of column 30, LED 0
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == kRed) {
                    QVERIFY2(cell.contains(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                    ++red;
                }
            }
        }
        QVERIFY(red >= 6);
    }

    // On a bitmap of two pixels a point, as on a high-density screen, the
    // fan is drawn in points: the same fan at twice the pixels, not a fan
    // of half the size in a corner.
    void aDenserBitmapDrawsTheSameFanFiner()
    {
        RowBitmap display{};
        display[10] = 0x7F;
        display[70] = 0x01;
        display[100] = 0x40;
        QImage one(kPreviewPixels, kPreviewPixels, QImage::Format_RGB32);
        DrawFan(one, display);
        QImage two(2 * kPreviewPixels, 2 * kPreviewPixels, QImage::Format_RGB32);
        two.setDevicePixelRatio(2);
        DrawFan(two, display);

        int litOne = 0, litTwo = 0, same = 0;
        for (int y = 0; y < kPreviewPixels; ++y) {
            for (int x = 0; x < kPreviewPixels; ++x) {
                litOne += one.pixel(x, y) == kLitRed;
                same += one.pixel(x, y) == two.pixel(2 * x + 1, 2 * y + 1);
                for (int k = 0; k < 4; ++k)
                    litTwo += two.pixel(2 * x + k % 2, 2 * y + k / 2) == kLitRed;
            }
        }
        QVERIFY(litOne > 0);
        QVERIFY2(std::abs(litTwo - 4 * litOne) < litOne, qPrintable(QStringLiteral("%1 %2").arg(litOne).arg(litTwo)));
        QVERIFY2(same > kPreviewPixels * kPreviewPixels * 97 / 100, qPrintable(QString::number(same)));
    }
};

VORTIGRAM_TEST_CLASS(FanGeometryTest);
#include "tst_fangeometry.moc"
