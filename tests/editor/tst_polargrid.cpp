/*
 * Tests the polar LED editor grid in a 500-pixel square. CellAt maps a pointer position to a
 * column and LED ring, or to nothing. HitCell uses it to toggle or paint one bit of a RowBitmap.
 * DrawEditor renders a bitmap, and the tests check its output against a reference drawn shape by
 * shape. The remaining tests cover RotatePicture, the reversal between stored and display order,
 * and EditChanged. CellCentre predicts where a cell lies from the same angles and radii, and
 * LitCells counts the lit cells a bitmap holds.
 */
#include "editor/polargrid.h"
#include "support/testregistry.h"

#include "preview/fangeometry.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

// Side of the square test image; the grid is centred at (250, 250).
constexpr int kWidth = 500;

// The middle of the cell of column k, LED i, as the grid draws it.
QPoint CellCentre(int column, int led)
{
    // Each column spans pi/60, three degrees, so 120 columns make the circle. Because sin goes to
    // x and cos to y on a screen whose y grows downward, angle 0 points straight down, column 30
    // sits at 3 o'clock, 60 at the top and 90 at the left. Column 1's middle is at 4.5 degrees.
    const double angle = (column + 0.5) * std::numbers::pi / 60;
    // The middle of ring `led`, counted outward from the inner circle.
    const double r = kEditorInnerRadius + kEditorRingWidth * (led + 0.5);
    return {static_cast<int>(std::lround(kWidth / 2 + r * std::sin(angle))),
            static_cast<int>(std::lround(kWidth / 2 + r * std::cos(angle)))};
}

// Only bits 0 to 6 of each byte are counted, one per LED, so bit 7 never adds and a full grid
// gives 840.
int LitCells(const RowBitmap &buffer)
{
    int count = 0;
    for (quint8 b : buffer)
        for (int led = 0; led < 7; ++led)
            count += (b >> led) & 1;
    return count;
}

} // namespace

class PolarGridTest : public QObject
{
    Q_OBJECT

private slots:
    void cellUnderThePointer_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("led");
        // Trace: (262, 402) is 12 right of and 152 below the centre. That is an angle of about 4.5
        // degrees, column 1, at a radius of about 152.5, which is 22.5 past the inner circle at
        // 130, so ring 1 of rings 15 wide.
        QTest::newRow("near 6 o'clock") << QPoint(262, 402) << 1 << 1;
        QTest::newRow("top") << QPoint(244, 22) << 60 << 6;
        QTest::newRow("left") << QPoint(113, 254) << 90 << 0;
        // (244, 478) lies 1.5 degrees before angle 0, so it wraps round to the last column, 119.
        QTest::newRow("bottom, left of 6 o'clock") << QPoint(244, 478) << 119 << 6;
        // Columns 29 and 30 meet on the horizontal line through the centre: y 242 and 247, above
        // it, fall in column 30, and y 253, below it, in 29; all three are at radius about 200,
        // ring 4.
        QTest::newRow("just below 3 o'clock") << QPoint(450, 242) << 30 << 4;
        QTest::newRow("half-cell above 3 o'clock") << QPoint(450, 247) << 30 << 4;
        QTest::newRow("just below 3 o'clock on screen") << QPoint(450, 253) << 29 << 4;
        QTest::newRow("radius 235.5 is the outer ring") << QPoint(250, 250 + 235) << 0 << 6;
    }
    void cellUnderThePointer()
    {
        QFETCH(QPoint, pointer);
        QFETCH(int, column);
        QFETCH(int, led);
        const std::optional<GridCell> cell = CellAt(pointer.x(), pointer.y(), kWidth);
        QVERIFY(cell);
        QCOMPARE(cell->column, column);
        QCOMPARE(cell->led, led);
    }

    // Radii just inside the inner circle and just outside the outer one, a point exactly on the
    // inner circle, the centre and the corner all lie in no ring.
    void pointsOutsideTheRingsHitNothing_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::newRow("radius 128") << QPoint(253, 378);
        QTest::newRow("radius 236.1") << QPoint(256, 486);
        QTest::newRow("radius 130, on the inner circle") << QPoint(250, 380);
        QTest::newRow("centre") << QPoint(250, 250);
        QTest::newRow("corner") << QPoint(0, 0);
    }
    void pointsOutsideTheRingsHitNothing()
    {
        QFETCH(QPoint, pointer);
        QVERIFY(!CellAt(pointer.x(), pointer.y(), kWidth));
        RowBitmap buffer{};
        // A miss must leave the buffer untouched too.
        HitCell(buffer, HitMode::Toggle, pointer.x(), pointer.y(), kWidth);
        QCOMPARE(LitCells(buffer), 0);
    }

    void pressTogglesAndDragLights()
    {
        RowBitmap buffer{};
        // (262, 402) is column 1, LED 1, so bit 1 of buffer[1]. Toggle flips it on and off, while
        // Paint only sets it, so a second Paint leaves it lit.
        HitCell(buffer, HitMode::Toggle, 262, 402, kWidth);
        QCOMPARE(buffer[1], 0x02);
        HitCell(buffer, HitMode::Toggle, 262, 402, kWidth);
        QCOMPARE(buffer[1], 0x00);
        HitCell(buffer, HitMode::Paint, 262, 402, kWidth);
        QCOMPARE(buffer[1], 0x02);
        HitCell(buffer, HitMode::Paint, 262, 402, kWidth);
        QCOMPARE(buffer[1], 0x02);
    }

    // Every cell drawn is the cell its pointer positions hit, and a hit
    // lights just that cell on the picture.
    void everyCellDrawnIsTheCellHit()
    {
        RowBitmap buffer{};
        for (int column = 0; column < kColumnCount; ++column) {
            for (int led = 0; led < 7; ++led) {
                const QPoint centre = CellCentre(column, led);
                const std::optional<GridCell> cell = CellAt(centre.x(), centre.y(), kWidth);
                QVERIFY(cell);
                QCOMPARE(cell->column, column);
                QCOMPARE(cell->led, led);
                // Each cell is toggled exactly once, so all 840 end lit only if no two centres hit
                // the same cell.
                HitCell(buffer, HitMode::Toggle, centre.x(), centre.y(), kWidth);
            }
        }
        QCOMPARE(LitCells(buffer), 840);

        RowBitmap one{};
        // With one cell lit, its centre is red, and its neighbours in the next column and in the
        // next ring out stay white.
        HitCell(one, HitMode::Toggle, CellCentre(75, 3).x(), CellCentre(75, 3).y(), kWidth);
        QImage image(kWidth, kWidth, QImage::Format_RGB32);
        DrawEditor(image, one);
        QCOMPARE(image.pixelColor(CellCentre(75, 3)), QColor(Qt::red));
        QCOMPARE(image.pixelColor(CellCentre(76, 3)), QColor(Qt::white));
        QCOMPARE(image.pixelColor(CellCentre(75, 4)), QColor(Qt::white));
    }

    // The editor draws its picture from the grid worked out once; the
    // pixels are those of its geometry drawn the plain way, cell by cell.
    void framesMatchTheReferenceGeometry()
    {
        RowBitmap buffer;
        // Every entry is set here, so the buffer needs no zeroing. Values stay below 128 (k = 1
        // gives 60), so bit 7 is never set.
        for (int k = 0; k < kColumnCount; ++k)
            buffer[static_cast<size_t>(k)] = static_cast<quint8>((k * 53 + 7) % 128);
        QImage reference(kWidth, kWidth, QImage::Format_RGB32);
        {
            QPainter painter(&reference);
            painter.fillRect(reference.rect(), Qt::white);
            painter.setPen(QPen(Qt::black, 0));
            painter.setBrush(Qt::white);
            // Eight nested circles, 15 pixels apart and outermost first, each filled white over
            // the last, bound the seven rings.
            for (int j = 1; j <= 8; ++j)
                painter.drawEllipse(QRect(QPoint(15 * j, 15 * j), QPoint(kWidth - 15 * j - 1, kWidth - 15 * j - 1)));
            painter.setBrush(Qt::red);
            const QSize area(kWidth, kWidth);
            for (int k = 0; k < kColumnCount; ++k) {
                // Column k's spoke runs from the inner circle to the outer one; the column's lit
                // sectors are drawn after it.
                painter.drawLine(SpokePoint(k, 130, area), SpokePoint(k, 235, area));
                for (int led = 0; led < 7; ++led) {
                    if (buffer[static_cast<size_t>(k)] & (1u << led)) {
                        const auto corners = SectorCorners(k, 130 + 15 * led, 145 + 15 * led, area);
                        painter.drawPolygon(corners.data(), 4);
                    }
                }
            }
        }
        QImage frame(kWidth, kWidth, QImage::Format_RGB32);
        DrawEditor(frame, buffer);
        // QImage equality compares every pixel, so any difference in geometry or drawing order
        // fails.
        QCOMPARE(frame, reference);
    }

    void gridIsBlackOnWhite()
    {
        QImage image(kWidth, kWidth, QImage::Format_RGB32);
        // Green marks any pixel DrawEditor leaves unpainted; the loop below must find none.
        image.fill(Qt::green);
        DrawEditor(image, RowBitmap{});
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(image.pixelColor(250, 250), QColor(Qt::white));
        QCOMPARE(image.pixelColor(250, 15), QColor(Qt::black));        // the outer circle at the top
        // (250, 430) lies straight down, on column 0's spoke at radius 180.
        QCOMPARE(image.pixelColor(250, 250 + 180), QColor(Qt::black)); // the 6 o'clock spoke
        QCOMPARE(image.pixelColor(CellCentre(10, 2)), QColor(Qt::white));
        for (int y = 0; y < kWidth; ++y)
            for (int x = 0; x < kWidth; ++x)
                QVERIFY(image.pixelColor(x, y) != QColor(Qt::green));
    }

    void rotationTurnsTheStoredRow_data()
    {
        QTest::addColumn<int>("quarterTurns");
        QTest::addColumn<int>("column");
        QTest::newRow("0 restores") << 0 << 60;
        QTest::newRow("90: top to left") << 1 << 90;
        QTest::newRow("180: top to bottom") << 2 << 0;
        QTest::newRow("270: top to right") << 3 << 30;
    }
    void rotationTurnsTheStoredRow()
    {
        QFETCH(int, quarterTurns);
        QFETCH(int, column);
        RowBitmap stored{};
        // Stored rows run in reverse display order, so display column 60 is stored at 59. 0x40 is
        // LED 6, the outer ring.
        stored[119 - 60] = 0x40; // a dot at display column 60, the top
        const RowBitmap turned = RotatePicture(stored, quarterTurns);
        QCOMPARE(LitCells(turned), 1);
        // The result is indexed by display column: each quarter turn moves the dot 30 columns,
        // from 60 to 90 to 0 to 30.
        QCOMPARE(turned[column], 0x40);
    }

    void storedRowIsTheBufferReversed()
    {
        RowBitmap buffer{};
        buffer[0] = 0x01;
        buffer[119] = 0x40;
        // StoredOrder maps index i to 119 - i and DisplayOrder undoes it. EditChanged is false
        // while the buffer and the stored row hold the same picture.
        const RowBitmap row = StoredOrder(buffer);
        QCOMPARE(row[119], 0x01);
        QCOMPARE(row[0], 0x40);
        QCOMPARE(DisplayOrder(row), buffer);
        QVERIFY(!EditChanged(buffer, row));
        buffer[5] = 1;
        QVERIFY(EditChanged(buffer, row));
    }
};

VORTIGRAM_TEST_CLASS(PolarGridTest);
#include "tst_polargrid.moc"
