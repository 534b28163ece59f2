#include "clifixture.h"
#include "preview/fanpainter.h"
#include "preview/previewanimation.h"
#include "support/testregistry.h"

#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <cmath>

namespace {

const QRgb kGrey = qRgb(128, 128, 128);
const QRgb kRed = qRgb(255, 0, 0);

// One row lit in every column on every LED, opening and closing column by
// column without turning: each tick of the play shows a new picture, except
// for the ticks where it stands between opening and closing.
LedFileContent FullRow()
{
    LedFileContent content;
    content.rows.append({QByteArray("full"), {}});
    content.bitmaps[0].fill(0x7F);
    return content;
}

// The pictures of a play, counted by stepping the animation tick by tick
// and noting each change: the number of frames a GIF of it must hold.
int ChangesOverTicks(const LedFileContent &content, int ticks)
{
    RowEffectTable effects{};
    for (qsizetype r = 0; r < content.rows.size(); ++r)
        effects[r] = content.rows[r].effects;
    PreviewState state;
    PreviewStart(state, content.bitmaps, effects, 0);
    int frames = 1;
    RowBitmap shown = state.PreviewDisplay;
    for (int t = 1; t < ticks; ++t) {
        PreviewTickStep(state, content.bitmaps, effects);
        frames += state.PreviewDisplay != shown;
        shown = state.PreviewDisplay;
    }
    return frames;
}

struct DecodedGif
{
    QList<QImage> frames;
    QList<int> delaysMs;
    int totalMs = 0;
};

DecodedGif Decode(const QString &path)
{
    DecodedGif gif;
    QImageReader reader(path, "gif");
    QImage frame;
    while (reader.read(&frame)) {
        gif.frames.append(frame.convertToFormat(QImage::Format_RGB32));
        gif.delaysMs.append(reader.nextImageDelay());
        gif.totalMs += gif.delaysMs.last();
    }
    return gif;
}

} // namespace

class CliRenderTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString Path(const QString &name) const { return m_dir.filePath(name); }

    QImage Render(const QString &file, const QStringList &options)
    {
        const QString out = Path(QStringLiteral("out.png"));
        QFile::remove(out);
        const ProgramRun run = RunCliProgram(QStringList{"render", file, "-o", out} + options);
        if (run.status != 0)
            qWarning("%s", run.err.constData());
        return run.status == 0 ? QImage(out).convertToFormat(QImage::Format_RGB32) : QImage();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The preview's red dots lie on the fan's rings and nowhere else, at any
    // size, and the picture holds no colour but the two of the window.
    void redDotsOnlyInsideTheRings_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("lit");
        QTest::newRow("default frame") << QStringList{} << true;
        QTest::newRow("three times the size") << QStringList{"--size", "480"} << true;
        QTest::newRow("odd size") << QStringList{"--size", "333"} << true;
        QTest::newRow("tick 0: nothing shown yet") << QStringList{"--frame", "0"} << false;
        QTest::newRow("mid-way through the closing") << QStringList{"--frame", "300"} << true;
    }
    void redDotsOnlyInsideTheRings()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, lit);
        const QString file = Path(QStringLiteral("rings.led"));
        LedFileContent content = PatternedMessage(true, 2, 2, {});
        QVERIFY(WriteAll(file, FormatLedFile(content)));
        const QImage picture = Render(file, options);
        QVERIFY(!picture.isNull());
        const int size = options.contains(QStringLiteral("--size")) ? options.last().toInt() : 160;
        QCOMPARE(picture.size(), QSize(size, size));
        const double scale = size / 160.0;
        // The rings' cells lie between radius 43 and 43 + 7 x 3, corners
        // taken to whole pixels before scaling.
        const double inner = (kFanInnerRadius - 2) * scale;
        const double outer = (kFanInnerRadius + 7 * kFanRingWidth + 2) * scale;
        int red = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb pixel = picture.pixel(x, y) | 0xFF000000;
                QVERIFY2(pixel == kGrey || pixel == kRed, qPrintable(QString::number(pixel, 16)));
                if (pixel != kRed)
                    continue;
                ++red;
                const double r = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0);
                QVERIFY2(r >= inner && r <= outer, qPrintable(QStringLiteral("red at %1,%2").arg(x).arg(y)));
            }
        }
        QCOMPARE(red > 0, lit);
    }

    // The default picture is the first row as it stands once opened: at
    // the tick its opening ends, which depends on the opening.
    void defaultFrameIsTheOpenedRow_data()
    {
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("tick");
        QTest::newRow("column by column") << 0 << 119;
        QTest::newRow("from both ends") << 2 << 60;
        QTest::newRow("from the outermost LED") << 4 << 80;
    }
    void defaultFrameIsTheOpenedRow()
    {
        QFETCH(int, open);
        QFETCH(int, tick);
        const QString file = Path(QStringLiteral("opened.led"));
        QVERIFY(WriteAll(file, FormatLedFile(PatternedMessage(true, 2, 2, {RowEffects::FromItems(open, 0, 0)}))));
        const QImage standing = Render(file, {});
        QVERIFY(!standing.isNull());
        QCOMPARE(standing, Render(file, {"--frame", QString::number(tick)}));
        QVERIFY(standing != Render(file, {"--frame", QString::number(tick - 1)}));
    }

    void gifHoldsOneCycle_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("frames");
        // Opening takes ticks 1..119, the turn is skipped in one tick and a
        // tick in which the closing shows nothing yet, closing 122..240,
        // and the next row (the same again) starts at tick 241.
        QTest::newRow("full cycle") << QStringList{} << 241 << 239;
        QTest::newRow("one second") << QStringList{"--seconds", "1"} << 25 << 25;
        QTest::newRow("six seconds") << QStringList{"--seconds", "6"} << 150 << 150 - 3 + 1;
        // The last tick of the closing and the change of row show the same
        // dark fan.
        QTest::newRow("ten seconds: into the next cycle") << QStringList{"--seconds", "10"} << 250 << 239 + 8;
        QTest::newRow("scaled") << QStringList{"--size", "200", "--seconds", "0.2"} << 5 << 5;
    }
    void gifHoldsOneCycle()
    {
        QFETCH(QStringList, options);
        QFETCH(int, ticks);
        QFETCH(int, frames);
        const QString file = Path(QStringLiteral("full.led"));
        QVERIFY(WriteAll(file, FormatLedFile(FullRow())));
        const QString out = Path(QStringLiteral("show.gif"));
        const ProgramRun run = RunCliProgram(QStringList{"render", file, "-o", out} + options);
        QCOMPARE(run.status, 0);
        const DecodedGif gif = Decode(out);
        QCOMPARE(gif.frames.size(), ChangesOverTicks(FullRow(), ticks));
        QCOMPARE(gif.frames.size(), frames);
        QCOMPARE(gif.totalMs, ticks * 40);
        // Each frame is the PNG of its first tick; the first ticks all differ.
        const qsizetype at = options.indexOf(QStringLiteral("--size"));
        const QStringList sizeOption = at >= 0 ? options.mid(at, 2) : QStringList();
        for (int i : {0, 1, 3}) {
            if (i < gif.frames.size())
                QCOMPARE(gif.frames[i], Render(file, sizeOption + QStringList{"--frame", QString::number(i)}));
        }
        // Frames after the first hold only what changed; drawn over the
        // ones before, the last is the picture of its tick all the same.
        const int lastTick = ticks - gif.delaysMs.last() / 40;
        QCOMPARE(gif.frames.last(), Render(file, sizeOption + QStringList{"--frame", QString::number(lastTick)}));
    }
};

VORTIGRAM_TEST_CLASS(CliRenderTest);
#include "tst_clirender.moc"
