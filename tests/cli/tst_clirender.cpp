#include "clifixture.h"
#include "files/ledstorage.h"
#include "preview/fanpainter.h"
#include "preview/previewanimation.h"
#include "support/testregistry.h"

#include <QFileInfo>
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
Message FullRow()
{
    Message content;
    content.Rows[0].text = "full";
    content.RowsInUse = 1;
    content.Rows[0].dots.fill(0x7F);
    return content;
}

// The pictures of a play, counted by stepping the animation tick by tick
// and noting each change: the number of frames a GIF of it must hold.
int ChangesOverTicks(const Message &content, int ticks)
{
    PreviewState state;
    PreviewStart(state, content, 0);
    int frames = 1;
    RowBitmap shown = state.PreviewDisplay;
    for (int t = 1; t < ticks; ++t) {
        PreviewTickStep(state, content);
        frames += state.PreviewDisplay != shown;
        shown = state.PreviewDisplay;
    }
    return frames;
}

// A message of two rows that open, turn and close differently, so its
// cycle is long and each tick shows something new.
Message TwoTurningRows()
{
    return PatternedMessage(true, 2, 2, {RowEffects::FromItems(2, 3, 1), RowEffects::FromItems(4, 1, 2)});
}

// Ticks until the play is back at the start of its first row, counted by
// stepping the animation.
int CycleTicks(const Message &content)
{
    PreviewState state;
    PreviewStart(state, content, 0);
    for (int t = 1;; ++t) {
        PreviewTickStep(state, content);
        if (state.PreviewRow == 0 && state.PreviewTick == 0)
            return t;
    }
}

// The program run with its address space limited to kilobytes, as
// "ulimit -v" limits it.
ProgramRun RunCliLimited(int kilobytes, const QStringList &arguments)
{
    return RunProgram(QStringLiteral("/bin/sh"),
                      QStringList{"-c", "ulimit -v \"$0\" && exec \"$@\"", QString::number(kilobytes),
                                  QStringLiteral(VORTIGRAM_CLI_PATH)}
                          + arguments);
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
    int m_baselineKb = 0;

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
        Message content = PatternedMessage(true, 2, 2, {});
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

    // Memory too short for the picture: one line says so, exit 1, and the
    // file already there stays as it was. Enough memory: the whole picture.
    // Between the two, each limit gives one or the other, never a crash or
    // a broken file.
    void shortMemoryKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("frames");
        QTest::newRow("gif") << "short.gif" << QStringList{"--size", "4096", "--seconds", "0.4"}
                             << ChangesOverTicks(FullRow(), 10);
        QTest::newRow("png") << "short.png" << QStringList{"--size", "4096"} << 1;
    }
    void shortMemoryKeepsTheOldFile()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, options);
        QFETCH(int, frames);
        const QString file = Path(QStringLiteral("full.led"));
        QVERIFY(WriteAll(file, FormatLedFile(FullRow())));
        // What the program needs to draw a tiny picture at all, to within
        // the step; a large picture needs tens of megabytes more.
        constexpr int kStep = 4 * 1024;
        for (int limit = 32 * 1024; limit <= 1024 * 1024 && !m_baselineKb; limit += kStep) {
            if (RunCliLimited(limit, {"render", file, "-o", Path(QStringLiteral("tiny.png")), "--size", "16"}).status
                == 0)
                m_baselineKb = limit;
        }
        if (!m_baselineKb)
            QSKIP("The program does not run under an address-space limit here.");

        const QString out = Path(name);
        const QByteArray old("an older picture, to be kept whole");
        int failures = 0;
        const QList<int> steps{1, 8, 40};
        for (int extra : steps) {
            const int limit = m_baselineKb + extra * kStep;
            QVERIFY(WriteAll(out, old));
            const ProgramRun run = RunCliLimited(limit, QStringList{"render", file, "-o", out} + options);
            const QByteArray context = QByteArray::number(limit) + " KB: " + run.err;
            QVERIFY2(run.exitedNormally, context.constData());
            if (run.status == 1) {
                ++failures;
                QCOMPARE(run.err.count('\n'), 1);
                QVERIFY2(run.errText().contains(QStringLiteral("not enough memory")), context.constData());
                QCOMPARE(ReadAll(out), old);
                continue;
            }
            QVERIFY2(run.status == 0, context.constData());
            QCOMPARE(run.err, QByteArray());
            QImageReader reader(out);
            int decoded = 0;
            QImage frame;
            while (reader.read(&frame)) {
                QCOMPARE(frame.size(), QSize(4096, 4096));
                ++decoded;
            }
            QCOMPARE(decoded, frames);
        }
        // A few megabytes over what a tiny picture needs holds no picture
        // of 4096 x 4096; well over a hundred more hold it easily.
        QVERIFY(failures >= 1);
        QVERIFY(failures < steps.size());
    }

    // The show repeats every cycle: a frame far into it is the frame as far
    // into its cycle, and costs no more.
    void frameIsTakenWithinTheCycle_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<int>("frame");
        QTest::newRow("one row, the last tick there is") << FormatLedFile(FullRow()) << 2147483647;
        QTest::newRow("one row, a thousand cycles on") << FormatLedFile(FullRow()) << 241 * 1000 + 119;
        QTest::newRow("two turning rows, the last tick there is") << FormatLedFile(TwoTurningRows()) << 2147483647;
    }
    void frameIsTakenWithinTheCycle()
    {
        QFETCH(QByteArray, message);
        QFETCH(int, frame);
        const QString file = Path(QStringLiteral("cycle.led"));
        QVERIFY(WriteAll(file, message));
        const int cycle = CycleTicks(LoadLedFile(file).content);
        const QImage within = Render(file, {"--frame", QString::number(frame % cycle)});
        QVERIFY(!within.isNull());
        QCOMPARE(Render(file, {"--frame", QString::number(frame)}), within);
    }

    // Beyond a range the program refuses with exit 2, naming the range, and
    // writes nothing; at its edge it does the work.
    void rangesAreKept_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        const QByteArray one = FormatLedFile(FullRow());
        const QByteArray two = FormatLedFile(TwoTurningRows());
        QTest::newRow("a day of GIF") << one << "long.gif" << QStringList{"--seconds", "86400"} << 2 << "0.04 to 600";
        QTest::newRow("just over ten minutes")
            << one << "long.gif" << QStringList{"--seconds", "600.01"} << 2 << "0.04 to 600";
        QTest::newRow("under one tick") << one << "short.gif" << QStringList{"--seconds", "0.01"} << 2 << "0.04 to 600";
        QTest::newRow("ten minutes, small")
            << one << "long.gif" << QStringList{"--seconds", "600", "--size", "16"} << 0 << "";
        QTest::newRow("largest, too long")
            << one << "big.gif" << QStringList{"--size", "4096", "--seconds", "10.28"} << 2 << "at most 10.24 seconds";
        QTest::newRow("largest, a cycle too long")
            << two << "big.gif" << QStringList{"--size", "4096"} << 2 << "at most 10.24 seconds";
        QTest::newRow("too large") << one << "big.png" << QStringList{"--size", "4097"} << 2 << "16 to 4096";
        QTest::newRow("too small") << one << "small.png" << QStringList{"--size", "15"} << 2 << "16 to 4096";
        QTest::newRow("frame beyond int")
            << one << "far.png" << QStringList{"--frame", "2147483648"} << 2 << "0 to 2147483647";
    }
    void rangesAreKept()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, name);
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, said);
        const QString file = Path(QStringLiteral("ranges.led"));
        QVERIFY(WriteAll(file, message));
        const QString out = Path(name);
        QFile::remove(out);
        const ProgramRun run = RunCliProgram(QStringList{"render", file, "-o", out} + options);
        QCOMPARE(run.status, status);
        QVERIFY2(run.errText().contains(said), run.err.constData());
        if (status != 0) {
            QVERIFY(!QFileInfo::exists(out));
            return;
        }
        QCOMPARE(run.err, QByteArray());
        const qsizetype at = options.indexOf(QStringLiteral("--seconds"));
        const DecodedGif gif = Decode(out);
        QCOMPARE(gif.totalMs, qRound(options.at(at + 1).toDouble() * 1000));
    }

    // Where the user reads about render, every range is there.
    void helpStatesTheRanges()
    {
        const ProgramRun run = RunCliProgram({"render", "--help"});
        QCOMPARE(run.status, 0);
        const QString help = QString::fromUtf8(run.out).simplified();
        for (const char *range : {"from 16 to 4096", "from 0 to 2147483647", "from 0.04 to 600",
                                  "at most 4294967296 pixels", "at --size 4096 it may last 10.24 seconds"})
            QVERIFY2(help.contains(QLatin1String(range)), range);
    }

    // Standard error that is no terminal gets no progress, however long the
    // render: here one of seconds (a quarter of the largest GIF there may
    // be, which under the sanitizers would take minutes).
    void noProgressOffATerminal()
    {
        const QString file = Path(QStringLiteral("full.led"));
        QVERIFY(WriteAll(file, FormatLedFile(FullRow())));
        const ProgramRun run = RunCliProgram(
            {"render", file, "-o", Path(QStringLiteral("quiet.gif")), "--size", "2048", "--seconds", "10.24"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QByteArray());
    }
};

VORTIGRAM_TEST_CLASS(CliRenderTest);
#include "tst_clirender.moc"
