#include "preview/fangeometry.h"
#include "preview/fanpainter.h"
#include "support/testregistry.h"

#include <QImage>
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

} // namespace

class FanGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void ledCorners_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("led");
        QTest::addColumn<Corners>("corners");
        QTest::newRow("column 0, LED 0, from 6 o'clock")
            << 0 << 0 << Corners{QPoint(80, 123), QPoint(80, 126), QPoint(82, 125), QPoint(82, 122)};
        QTest::newRow("column 0, LED 6")
            << 0 << 6 << Corners{QPoint(80, 141), QPoint(80, 144), QPoint(83, 143), QPoint(83, 140)};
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
};

VORTIGRAM_TEST_CLASS(FanGeometryTest);
#include "tst_fangeometry.moc"
