#include "picture/framerows.h"
#include "support/testregistry.h"

#include <QImage>
#include <QTest>

namespace {

// Frame i of an animation: a white band with a dark bar at a place of its
// own, so that each frame lays dots no other frame lays.
QImage Frame(int i)
{
    QImage frame(kColumnCount, kLedCount, QImage::Format_RGB32);
    frame.fill(Qt::white);
    for (int y = 0; y < kLedCount; ++y) {
        for (int x = 10 * i; x < 10 * i + 4; ++x)
            frame.setPixel(x, y, qRgb(0, 0, 0));
    }
    return frame;
}

} // namespace

class FrameRowsTest : public QObject
{
    Q_OBJECT

private slots:
    // The frames read go into the rows in their order, each laid as
    // PictureToRow lays it with the options given, no more of them than
    // there are rows; frames beyond the rows, or beyond what the reader
    // counted, are said to be left out.
    void layFrames_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("framesRead");
        QTest::addColumn<int>("frameCount");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<int>("laid");
        QTest::addColumn<bool>("leftOut");
        QTest::newRow("a still picture") << true << 1 << 1 << 3 << false << 1 << false;
        QTest::newRow("an animation as long as the rows") << true << 3 << 3 << 3 << false << 3 << false;
        QTest::newRow("an animation shorter than the rows") << true << 2 << 2 << 5 << false << 2 << false;
        QTest::newRow("more frames than rows") << true << 3 << 7 << 3 << false << 3 << true;
        QTest::newRow("frames the reader did not count") << true << 2 << 0 << 2 << false << 2 << true;
        QTest::newRow("more frames read than rows") << true << 4 << 4 << 2 << false << 2 << true;
        QTest::newRow("the options go to every frame") << true << 2 << 2 << 2 << true << 2 << false;
        QTest::newRow("a picture that could not be read") << false << 0 << 0 << 2 << false << 0 << false;
    }
    void layFrames()
    {
        QFETCH(bool, ok);
        QFETCH(int, framesRead);
        QFETCH(int, frameCount);
        QFETCH(int, rows);
        QFETCH(bool, invert);
        QFETCH(int, laid);
        QFETCH(bool, leftOut);
        PictureFrames read;
        read.ok = ok;
        read.frameCount = frameCount;
        for (int i = 0; i < framesRead; ++i)
            read.frames.append(Frame(i));
        PictureOptions options;
        options.invert = invert;

        const FrameRows result = LayFrames(read, rows, options);
        QCOMPARE(result.dots.size(), laid);
        for (int i = 0; i < laid; ++i)
            QCOMPARE(result.dots[i], PictureToRow(read.frames[i], options));
        QCOMPARE(result.framesLeftOut, leftOut);
    }
};

VORTIGRAM_TEST_CLASS(FrameRowsTest);
#include "tst_framerows.moc"
