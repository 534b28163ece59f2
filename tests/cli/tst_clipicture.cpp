/*
 * Tests the compose command's picture rows. Each test runs the command-line program with --row,
 * --picture and --text-picture arguments against files that initTestCase writes into one temporary
 * folder, then checks the exit status, the standard error text and the message file written.
 * Expected rows are rebuilt in this process by Dots, which rasterises text or converts one frame
 * of a picture with the same PictureOptions, so written and expected rows are compared dot for
 * dot. Most data tables spell file names as "FILE:name", and the test replaces that with the
 * folder's path before running. initTestCase must run first, since every other test reads the
 * files it creates.
 */
#include "clifixture.h"
#include "model/glyphfile.h"
#include "model/rasteriser.h"
#include "picture/picturereader.h"
#include "picture/picturerow.h"
#include "picture/textpicture.h"
#include "support/hostilepictures.h"
#include "support/scriptedprompts.h"
#include "support/testpictures.h"
#include "support/testregistry.h"

#include <QDir>
#include <QPainter>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

// Registers PictureOptions with Qt's meta-type system so that QTest can carry it as a data column,
// as rowsInOrder_data does.
Q_DECLARE_METATYPE(PictureOptions)

namespace {

// The pictures the tests compose from, by file name.
QImage DarkBlock()
{
    // Every pixel is black and opaque. The tests expect it to light dots under default options and
    // to light none under --invert.
    QImage picture(30, 7, QImage::Format_RGB32);
    picture.fill(Qt::black);
    return picture;
}

QImage Ringed()
{
    // A transparent ground with two grey levels, 90 for the ring and 160 for the square. The pen
    // of width 30 is centred on a circle of radius 70, so the ring covers radii 55 to 85 around
    // (100, 100).
    QImage picture(200, 200, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(90, 90, 90), 30));
    painter.drawEllipse(QPointF(100, 100), 70, 70);
    painter.fillRect(150, 20, 40, 40, QColor(160, 160, 160));
    return picture;
}

QImage Bar(int i)
{
    // Frame i is white with one black 10 x 10 square at x = 10 * i. For i = 0, 1 and 2 the square
    // sits at x 0, 10 and 20, so the frames of bars.gif differ only in where it stands.
    QImage frame(30, 10, QImage::Format_RGB32);
    frame.fill(Qt::white);
    QPainter(&frame).fillRect(10 * i, 0, 10, 10, Qt::black);
    return frame;
}

// The reader process keeps its address space under sanitizers, whose shadow
// memory is reserved far beyond any limit; so must the programs they run.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
// hostilePictures reads this value in both builds: when it is true, the ulimit -v rows are skipped
// and reasons starting "needs more" are not matched.
constexpr bool kSanitized = false;
#endif

// A 60 x 14 drawing with a filled rectangle over its left half and the text "Hi" to its right,
// written as words.svg. The expected row is whatever PictureToRow makes of reading the same file,
// so the test does not rest on how the text is drawn.
const QByteArray kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"14\">"
                        "<rect x=\"0\" y=\"0\" width=\"30\" height=\"14\"/>"
                        "<text x=\"32\" y=\"12\" font-size=\"12\">Hi</text></svg>";

} // namespace

// compose's rows from pictures, beside and between rows of text.
class CliPictureTest : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole class. The files made in initTestCase are shared by every test, and
    // each test removes or overwrites its own outputs.
    QTemporaryDir m_dir;

    QString Path(const QString &name) const { return m_dir.filePath(name); }

    // The row a description of the tests stands for: "text:WORDS",
    // "textpicture:WORDS" (always in the band, whatever the options), or
    // "picture:FILE:FRAME" with the dots of that frame of the file.
    RowBitmap Dots(const QString &row, const PictureOptions &options) const
    {
        // Parts are split at every ':', so the words of a "text:" or "textpicture:" row must hold
        // no colon, and parts[2] is the frame index only for picture rows. A fresh GlyphFile is
        // built for each text row.
        const QStringList parts = row.split(QLatin1Char(':'));
        if (parts[0] == QLatin1String("text")) {
            ScriptedPrompts prompts;
            GlyphFile glyphs(prompts);
            return RasteriseText(ToRowText(parts[1]), glyphs);
        }
        // A text picture is always converted with default options, matching rows where --map or
        // --invert come before --text-picture.
        if (parts[0] == QLatin1String("textpicture"))
            return PictureToRow(RenderTextPicture(parts[1]).picture, PictureOptions{});
        // At most 8 frames are read. QList::value gives a null QImage for an index past the frames
        // read, and PictureToRow then gets that null image.
        const PictureFrames read = ReadPictureFrames(Path(parts[1]), 8);
        return PictureToRow(read.frames.value(parts[2].toInt()), options);
    }

private slots:
    void initTestCase()
    {
        // Every later test reads files made here, so a folder that cannot be made stops the whole
        // class.
        QVERIFY(m_dir.isValid());
        QVERIFY(DarkBlock().save(Path(QStringLiteral("dark.png"))));
        QVERIFY(Ringed().save(Path(QStringLiteral("ringed.png"))));
        QVERIFY(WriteAll(Path(QStringLiteral("bars.gif")), TwoColourGif({Bar(0), Bar(1), Bar(2)})));
        QVERIFY(WriteAll(Path(QStringLiteral("words.svg")), kSvg));
        // Plain text under a picture's name, so the name alone never makes it a picture.
        QVERIFY(WriteAll(Path(QStringLiteral("notes.png")), "no picture in here\n"));
        const QByteArray png = ReadAll(Path(QStringLiteral("ringed.png")));
        // The first half of ringed.png's bytes. unreadablePictures expects Qt to refuse it
        // outright.
        QVERIFY(WriteAll(Path(QStringLiteral("cut.png")), png.left(png.size() / 2)));
        // A PNG that claims 100000 x 100000 pixels; the error text is expected to repeat those
        // numbers.
        QVERIFY(WriteAll(Path(QStringLiteral("claims.png")), ClaimingPng(100000, 100000)));
        const QByteArray jpeg = EncodedAs(Ringed(), "jpeg");
        // Half of a JPEG encoding of Ringed, expected to be reported as cut short.
        QVERIFY(WriteAll(Path(QStringLiteral("cut.jpg")), jpeg.left(jpeg.size() / 2)));
        const QByteArray gif = TwoColourGif({Bar(0), Bar(1), Bar(2)});
        // All but the last 30 bytes of the same three-frame GIF as bars.gif.
        QVERIFY(WriteAll(Path(QStringLiteral("cut.gif")), gif.left(gif.size() - 30)));
        // A picture expected to light no dot under default options, used for the warning and
        // --strict cases.
        QImage white(20, 7, QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(white.save(Path(QStringLiteral("white.png"))));
        // A folder named like a picture. outputIsNoPicture also walks through it, as in
        // "folder.png/../ringed.png".
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.png")));
        // POSIX mkfifo returns 0 on success. It fails if "pipe" already exists, and then the whole
        // test case stops.
        QCOMPARE(::mkfifo(QFile::encodeName(Path(QStringLiteral("pipe"))).constData(), 0600), 0);
        // HostilePictures is given the same folder here and in hostilePictures_data, so both see
        // the same list of names.
        for (const HostilePicture &picture : HostilePictures(QDir(m_dir.path()))) {
            // A failed check names the hostile picture whose bytes are empty.
            QVERIFY2(!picture.bytes.isEmpty(), qPrintable(picture.name));
            QVERIFY(WriteAll(Path(picture.name), picture.bytes));
        }
    }

    // Rows come in the order the command line gives them, --row and
    // --picture interleaved, an animation a row for each frame that fits.
    void rowsInOrder_data()
    {
        // FILE: is replaced by the folder's path in both the arguments and the expected warning
        // before the run.
        QTest::addColumn<QStringList>("arguments"); // FILE names stand for files in the test's folder
        QTest::addColumn<PictureOptions>("options");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("said");
        // Default-built options, which stand for the band map and an automatic threshold, as
        // "threshold auto, as by default" also expects.
        const PictureOptions band;
        QTest::newRow("text, picture, text") << QStringList{"-r", "A", "--picture", "FILE:dark.png", "-r", "B"} << band
                                             << QStringList{"text:A", "picture:dark.png:0", "text:B"} << QString();
        QTest::newRow("picture first, written with =") << QStringList{"--picture=FILE:dark.png", "--row=Hi"} << band
                                                       << QStringList{"picture:dark.png:0", "text:Hi"} << QString();
        QTest::newRow("text between two pictures")
            << QStringList{"--picture", "FILE:ringed.png", "--row", "X", "--picture", "FILE:dark.png"} << band
            << QStringList{"picture:ringed.png:0", "text:X", "picture:dark.png:0"} << QString();
        QTest::newRow("three frames, three rows")
            << QStringList{"-r", "Start", "--picture", "FILE:bars.gif", "-r", "End"} << band
            << QStringList{"text:Start", "picture:bars.gif:0", "picture:bars.gif:1", "picture:bars.gif:2", "text:End"}
            << QString();
        // Five text rows plus three frames fill all 8 rows exactly, so no warning is given.
        QTest::newRow("three frames fill the rows exactly")
            << QStringList{"-r", "1", "-r", "2", "-r", "3", "-r", "4", "-r", "5", "--picture", "FILE:bars.gif"} << band
            << QStringList{"text:1",
                           "text:2",
                           "text:3",
                           "text:4",
                           "text:5",
                           "picture:bars.gif:0",
                           "picture:bars.gif:1",
                           "picture:bars.gif:2"}
            << QString();
        // The rows after a picture keep their place. Here 5 text rows, then the GIF, then "-r 8"
        // leave 8 - 5 - 1 = 2 rows for the frames, so frames 0 and 1 are used and frame 2 is
        // dropped with a warning.
        QTest::newRow("frames beyond the rows left out, the rows after kept")
            << QStringList{"-r", "1", "-r", "2", "-r", "3", "-r", "4", "-r", "5", "--picture", "FILE:bars.gif",
                           "-r", "8"}
            << band
            << QStringList{"text:1", "text:2", "text:3", "text:4", "text:5", "picture:bars.gif:0", "picture:bars.gif:1",
                           "text:8"}
            << "warning: FILE:bars.gif has more frames than the 2 rows left for it; only its first 2 are used\n";
        // Seven text rows leave 8 - 7 = 1 row, so only frame 0 is used and the warning switches to
        // its singular wording.
        QTest::newRow("one row left")
            << QStringList{"-r", "1", "-r", "2", "-r", "3", "-r",        "4",
                           "-r", "5", "-r", "6", "-r", "7", "--picture", "FILE:bars.gif"}
            << band
            << QStringList{"text:1", "text:2", "text:3", "text:4", "text:5", "text:6", "text:7", "picture:bars.gif:0"}
            << "warning: FILE:bars.gif has more frames than the one row left for it; only its first is used\n";
        // The braces give the options these arguments should amount to; Dots applies them to the
        // expected picture rows.
        QTest::newRow("disc, dithered, inverted, threshold 200")
            << QStringList{"--map", "disc",      "--dither",        "--invert", "--threshold",
                           "200",   "--picture", "FILE:ringed.png", "-r",       "X"}
            << PictureOptions{PictureMap::Disc, 200, true, true} << QStringList{"picture:ringed.png:0", "text:X"}
            << QString();
        // The map name is taken in any case, and a threshold of 0 with --invert still lights dots
        // in ringed.png, as the final check in rowsInOrder requires.
        QTest::newRow("map in capitals, threshold 0 inverted")
            << QStringList{"--map", "DISC", "--threshold", "0", "--invert", "--picture", "FILE:ringed.png"}
            << PictureOptions{PictureMap::Disc, 0, true} << QStringList{"picture:ringed.png:0"} << QString();
        // The non-Latin text goes through RenderTextPicture, not the fan's own glyphs, so these
        // rows are pictures and their text stays empty.
        QTest::newRow("text in other scripts as pictures")
            << QStringList{"-r",
                           "A",
                           "--text-picture",
                           QStringLiteral("Жλé"),
                           "--text-picture",
                           QStringLiteral("Ωmega")}
            << band << QStringList{"text:A", QStringLiteral("textpicture:Жλé"), QStringLiteral("textpicture:Ωmega")}
            << QString();
        // --map and --invert given before --text-picture change only the later --picture row. The
        // text picture is still expected with default options.
        QTest::newRow("a text picture takes no picture options")
            << QStringList{"--map",     "disc",           "--invert", "--text-picture", QStringLiteral("Привет"),
                           "--picture", "FILE:ringed.png"}
            << PictureOptions{PictureMap::Disc, std::nullopt, true}
            << QStringList{QStringLiteral("textpicture:Привет"), "picture:ringed.png:0"} << QString();
        // "AUTO" in capitals is accepted and gives the same dots as giving no threshold.
        QTest::newRow("threshold auto, as by default")
            << QStringList{"--threshold", "AUTO", "--picture", "FILE:ringed.png"} << band
            << QStringList{"picture:ringed.png:0"} << QString();
        // An SVG is read as one frame, like a still picture.
        QTest::newRow("SVG with text") << QStringList{"--picture", "FILE:words.svg"} << band
                                       << QStringList{"picture:words.svg:0"} << QString();
    }
    void rowsInOrder()
    {
        QFETCH(QStringList, arguments);
        QFETCH(PictureOptions, options);
        QFETCH(QStringList, rows);
        QFETCH(QString, said);
        // replaceInStrings replaces inside each argument, so "--picture=FILE:dark.png" also
        // becomes "--picture=<folder>/dark.png".
        arguments.replaceInStrings(QStringLiteral("FILE:"), m_dir.path() + QLatin1Char('/'));
        said.replace(QStringLiteral("FILE:"), m_dir.path() + QLatin1Char('/'));
        const QString out = Path(QStringLiteral("composed.led"));
        // An output left from an earlier row must not let read.ok() pass when compose wrote
        // nothing.
        QFile::remove(out);
        const ProgramRun run = RunCliProgram(QStringList{"compose"} + arguments + QStringList{"-o", out});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.errText(), said);

        // Only after a zero status and the exact standard error text is the written file parsed.
        const LedReadResult read = ParseLedFile(ReadAll(out));
        QVERIFY(read.ok());
        QCOMPARE(read.content.RowsInUse, rows.size());
        // Every one of the kRowCount rows is checked, not just those in use. rows.value(r) gives
        // an empty string past the list, so unused rows must have empty text and empty dots.
        for (int r = 0; r < kRowCount; ++r) {
            const QString row = rows.value(r);
            const bool text = row.startsWith(QLatin1String("text:"));
            // Picture rows must carry empty text. section(':', 1) keeps only the words after the
            // first colon, so "text:Hi" expects "Hi".
            QCOMPARE(read.content.Rows[r].text, text ? ToRowText(row.section(QLatin1Char(':'), 1)) : RowText());
            const RowBitmap expected = row.isEmpty() ? RowBitmap{} : Dots(row, options);
            QCOMPARE(read.content.Rows[r].dots, expected);
            // The expected row must light some dot, so two blank rows can never match by accident.
            if (!row.isEmpty())
                QVERIFY(!IsEmptyRow(expected));
        }
    }

    // A picture that cannot be read stops compose: status 2, one line
    // naming the file, nothing written and an older file as it was.
    void unreadablePictures_data()
    {
        // The expected text is only a prefix, because most messages go on with a reason in
        // parentheses.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("said"); // after the file's name
        // clang-format off
        QTest::newRow("no picture") << "notes.png" << ": not a picture Qt can read (";
        QTest::newRow("cut short") << "cut.png" << ": not a picture Qt can read (";
        QTest::newRow("JPEG cut short") << "cut.jpg" << ": the picture is cut short (";
        QTest::newRow("GIF cut short") << "cut.gif" << ": the picture is cut short (";
        // The claimed size is refused from the numbers alone, before any pixels are decoded.
        QTest::newRow("claims 100000 x 100000") << "claims.png" << ": the picture is 100000 x 100000 pixels;";
        QTest::newRow("missing") << "missing.png" << ": no such file";
        QTest::newRow("a folder") << "folder.png" << ": a folder, not a picture";
        // clang-format on
    }
    void unreadablePictures()
    {
        QFETCH(QString, name);
        QFETCH(QString, said);
        const QString fresh = Path(QStringLiteral("never.led"));
        const QString older = Path(QStringLiteral("older.led"));
        const QByteArray before = FormatLedFile(PatternedMessage(true, 1, 1, {}));
        QVERIFY(WriteAll(older, before));
        // Three outputs: a path that does not exist, an existing file, and "-" for standard
        // output. All must end the same way, with nothing printed on standard output.
        for (const QString &target : {fresh, older, QStringLiteral("-")}) {
            const ProgramRun run =
                RunCliProgram({"compose", "-r", "A", "--picture", Path(name), "-r", "B", "-o", target});
            QCOMPARE(run.status, 2);
            QCOMPARE(run.out, QByteArray());
            QVERIFY2(run.errText().startsWith(Path(name) + said), run.err.constData());
            // Exactly one line, ended by a newline.
            QCOMPARE(run.err.count('\n'), 1);
            QVERIFY(run.err.endsWith('\n'));
        }
        // After all three runs, the new path still does not exist and the older file keeps its
        // bytes.
        QVERIFY(!QFileInfo::exists(fresh));
        QCOMPARE(ReadAll(older), before);
    }

    // --picture - reads the picture from standard input, as a file would
    // be read: an animation's frames fill the rows after it, and what
    // cannot be read stops compose with status 2 and one line that names
    // standard input, nothing written.
    void pictureFromStandardInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // An empty name pipes in nothing at all.
        QTest::addColumn<QString>("input"); // the file in the test's folder piped in
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("a picture between rows of text")
            << QStringList{"-r", "A", "--picture", "-", "-r", "B"} << "ringed.png"
            << QStringList{"text:A", "picture:ringed.png:0", "text:B"} << 0 << QString();
        QTest::newRow("laid on the disc, inverted")
            << QStringList{"--map", "disc", "--invert", "--picture", "-"} << "ringed.png"
            << QStringList{"picture:ringed.png:0"} << 0 << QString();
        QTest::newRow("an animation, a row a frame")
            << QStringList{"--picture", "-", "-r", "End"} << "bars.gif"
            << QStringList{"picture:bars.gif:0", "picture:bars.gif:1", "picture:bars.gif:2", "text:End"} << 0
            << QString();
        QTest::newRow("an animation with more frames than rows")
            << QStringList{"-r", "1", "-r", "2", "-r", "3", "-r", "4", "-r", "5", "-r", "6", "--picture", "-"}
            << "bars.gif" << QStringList{"text:1",
                                         "text:2",
                                         "text:3",
                                         "text:4",
                                         "text:5",
                                         "text:6",
                                         "picture:bars.gif:0",
                                         "picture:bars.gif:1"}
            << 0 << "warning: standard input has more frames than the 2 rows left for it; only its first 2 are used\n";
        QTest::newRow("an SVG drawing") << QStringList{"--picture", "-"} << "words.svg"
                                        << QStringList{"picture:words.svg:0"} << 0 << QString();
        // The warning names "standard input" where a file's path would stand, and counts rows from
        // 1.
        QTest::newRow("a picture that lights nothing")
            << QStringList{"--picture", "-"} << "white.png" << QStringList{"picture:white.png:0"} << 0
            << "warning: row 1: standard input lights no dot, so the row is blank on the fan\n";
        // With no bytes on standard input the message is the whole line, with no reason in
        // parentheses.
        QTest::newRow("nothing on standard input") << QStringList{"-r", "A", "--picture", "-"} << QString()
                                                   << QStringList{} << 2 << "standard input: empty file\n";
        QTest::newRow("no picture on standard input")
            << QStringList{"-r", "A", "--picture", "-"} << "notes.png" << QStringList{} << 2
            << "standard input: not a picture Qt can read (";
        QTest::newRow("a picture cut short on standard input")
            << QStringList{"--picture", "-"} << "cut.gif" << QStringList{} << 2
            << "standard input: the picture is cut short (";
        // Two --picture - arguments are refused before anything is read, since standard input can
        // hold only one picture.
        QTest::newRow("standard input twice")
            << QStringList{"--picture", "-", "-r", "A", "--picture", "-"} << "ringed.png" << QStringList{} << 2
            << "--picture - is given 2 times: standard input holds one picture.\n";
    }
    void pictureFromStandardInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, input);
        QFETCH(QStringList, rows);
        QFETCH(int, status);
        QFETCH(QString, said);
        const QString out = Path(QStringLiteral("piped.led"));
        QFile::remove(out);
        // An empty input name sends an empty byte array to standard input.
        const ProgramRun run = RunCliProgram(QStringList{"compose"} + arguments + QStringList{"-o", out},
                                             input.isEmpty() ? QByteArray() : ReadAll(Path(input)));
        QCOMPARE(run.status, status);
        // The expected text is a prefix here because failure messages go on with a reason in
        // parentheses.
        QVERIFY2(run.errText().startsWith(said), run.err.constData());
        if (status != 0) {
            // The "is given" refusal has a second line, as the usage errors in
            // pictureOptionsChecked do; every other failure here is one line.
            QCOMPARE(run.err.count('\n'), said.contains(QLatin1String("is given")) ? 2 : 1);
            QVERIFY(!QFileInfo::exists(out));
            return;
        }
        QCOMPARE(run.errText(), said);
        // Options are rebuilt only from "disc" and "--invert", the only picture options these data
        // rows use.
        PictureOptions options;
        if (arguments.contains(QStringLiteral("disc")))
            options.map = PictureMap::Disc;
        options.invert = arguments.contains(QStringLiteral("--invert"));
        const LedReadResult read = ParseLedFile(ReadAll(out));
        QVERIFY(read.ok());
        QCOMPARE(read.content.RowsInUse, rows.size());
        // Only the rows in use are compared here. Text rows such as "text:End" are compared by
        // their dots as well.
        for (int r = 0; r < rows.size(); ++r)
            QCOMPARE(read.content.Rows[r].dots, Dots(rows[r], options));
    }

    // Standard input redirected from the message file to be written is a
    // picture read like any other: not written over.
    void standardInputIsNoOutput()
    {
        // A copy of ringed.png, so the shared picture is never at risk if compose does write over
        // its input.
        const QString picture = Path(QStringLiteral("stdin-ringed.png"));
        QVERIFY(WriteAll(picture, ReadAll(Path(QStringLiteral("ringed.png")))));
        const QByteArray before = ReadAll(picture);
        // Standard input is opened on the same file that -o names, so compose must find that they
        // are the same file.
        const ProgramRun run = RunPreparedCliProgram([&](QProcess &p) { p.setStandardInputFile(picture); },
                                                     {"compose", "--picture", "-", "-o", picture});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.errText().startsWith(picture + QStringLiteral(" is one of the pictures read")),
                 run.err.constData());
        QCOMPARE(ReadAll(picture), before);
        // Another output is written, from the same redirection.
        const QString other = Path(QStringLiteral("stdin-other.led"));
        // The same redirection with a different output must work, so the refusal above comes from
        // the shared file, not from the redirection.
        const ProgramRun fine = RunPreparedCliProgram([&](QProcess &p) { p.setStandardInputFile(picture); },
                                                      {"compose", "--picture", "-", "-o", other});
        QCOMPARE(fine.status, 0);
        // Default options, since no picture option was given to compose.
        QCOMPARE(ParseLedFile(ReadAll(other)).content.Rows[0].dots, Dots(QStringLiteral("picture:ringed.png:0"), {}));
    }

    // A picture that lights no dot is named as a text row that shows none
    // is: a warning, or with --strict a refusal and nothing written. A
    // frame of an animation is named by its place.
    void pictureLightingNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<QString>("said");
        const QString blank = QStringLiteral("lights no dot, so the row is blank on the fan");
        // Each case appears twice. Strict messages drop "warning: " and end with a full stop.
        for (const bool strict : {false, true}) {
            const QString start = strict ? QString() : QStringLiteral("warning: ");
            const QString end = strict ? QStringLiteral(".\n") : QStringLiteral("\n");
            // "-r A" takes row 1, so the picture is row 2.
            QTest::newRow(strict ? "white picture, strict" : "white picture")
                << QStringList{"-r", "A", "--picture", "FILE:white.png"} << strict
                << start + "row 2: FILE:white.png " + blank + end;
            QTest::newRow(strict ? "inverted dark block, strict" : "inverted dark block")
                << QStringList{"--invert", "--picture", "FILE:dark.png"} << strict
                << start + "row 1: FILE:dark.png " + blank + end;
            // Each of the three frames gets its own line. Frames are counted from 1, matching rows
            // 1 to 3.
            QTest::newRow(strict ? "frames under a threshold of 0, strict" : "frames under a threshold of 0")
                << QStringList{"--threshold", "0", "--picture", "FILE:bars.gif"} << strict
                << start + "row 1: frame 1 of FILE:bars.gif " + blank + end + start + "row 2: frame 2 of FILE:bars.gif "
                       + blank + end + start + "row 3: frame 3 of FILE:bars.gif " + blank + end;
        }
    }
    void pictureLightingNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, strict);
        QFETCH(QString, said);
        arguments.replaceInStrings(QStringLiteral("FILE:"), m_dir.path() + QLatin1Char('/'));
        said.replace(QStringLiteral("FILE:"), m_dir.path() + QLatin1Char('/'));
        const QString out = Path(QStringLiteral("dark-rows.led"));
        QFile::remove(out);
        // --strict goes last, after the picture arguments.
        if (strict)
            arguments << QStringLiteral("--strict");
        const ProgramRun run = RunCliProgram(QStringList{"compose"} + arguments + QStringList{"-o", out});
        QCOMPARE(run.status, strict ? 2 : 0);
        QCOMPARE(run.errText(), said);
        // Under --strict nothing is written. Otherwise the file is still written despite the
        // warnings.
        QCOMPARE(QFileInfo::exists(out), !strict);
    }

    // compose never writes its message over a picture it reads, by
    // whatever name the two are given; the picture stays as it was.
    void outputIsNoPicture_data()
    {
        QTest::addColumn<QString>("output"); // relative to the test's folder
        QTest::newRow("the same name") << "ringed.png";
        // A path that resolves to ringed.png through the folder made in initTestCase.
        QTest::newRow("another path to it") << "folder.png/../ringed.png";
        // A different name for the same file, made as a hard link in the test.
        QTest::newRow("a hard link to it") << "hard.led";
    }
    void outputIsNoPicture()
    {
        QFETCH(QString, output);
        const QString picture = Path(QStringLiteral("ringed.png"));
        const QByteArray before = ReadAll(picture);
        // POSIX link fails if the new name exists, so the link left by the previous data row is
        // removed first. It is then made again for every row.
        QFile::remove(Path(QStringLiteral("hard.led")));
        QCOMPARE(::link(QFile::encodeName(picture).constData(),
                        QFile::encodeName(Path(QStringLiteral("hard.led"))).constData()),
                 0);
        const ProgramRun run = RunCliProgram({"compose", "-r", "A", "--picture", picture, "-o", Path(output)});
        QCOMPARE(run.status, 2);
        // The message names the output as it was given, not the path it resolves to.
        QVERIFY2(run.errText().startsWith(Path(output) + QStringLiteral(" is one of the pictures read")),
                 run.err.constData());
        // Whatever the name, the picture's bytes must be unchanged.
        QCOMPARE(ReadAll(picture), before);
    }

    // Input repeated in an error is one line of readable length: control
    // characters escaped, a long text cut with "…".
    void echoedInputKeptShort_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        QTest::newRow("a line break in --map")
            << QStringList{"-r", "A", "--map", "disc\n\x1b[31m"}
            << "--map \"disc\\x0a\\x1b[31m\" is no way to lay a picture; it takes band or disc.";
        QTest::newRow("100000 characters of --text-picture")
            << QStringList{"--text-picture", QString(100000, QLatin1Char('a')) + QStringLiteral("中")}
            << "--text-picture \"" + QString(80, QLatin1Char('a')) + "…\": no dots for: 中";
        QTest::newRow("a long row with a broken pictogram")
            << QStringList{"-r", QStringLiteral("{") + QString(1000, QLatin1Char('x'))}
            << "\"{" + QString(79, QLatin1Char('x'))
                   + "…\": a { starts {name} (a pictogram) or {{ (a brace), and "
                     "this one is never closed";
    }
    void echoedInputKeptShort()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        const ProgramRun run =
            RunCliProgram(QStringList{"compose"} + arguments + QStringList{"-o", Path("never-echo.led")});
        QCOMPARE(run.status, 2);
        // Only the first line is compared, because usage errors add a help line after it.
        QCOMPARE(run.errText().section(QLatin1Char('\n'), 0, 0), said);
        // A bound on the echoed line, well below the 1000 and 100000 characters given.
        QVERIFY(run.errText().section(QLatin1Char('\n'), 0, 0).size() < 300);
    }

    // Files made to hurt whatever reads them end compose with status 2 and
    // one line naming the file and why, in a few seconds at most, the older
    // output as it was: also when the whole run's address space is limited
    // as ulimit -v does.
    void hostilePictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("limited");
        // Each hostile picture appears twice, once as it is and once under ulimit -v.
        for (const bool limited : {false, true}) {
            for (const HostilePicture &picture : HostilePictures(QDir(m_dir.path()))) {
                QTest::newRow(qPrintable(picture.name + (limited ? QStringLiteral(", ulimit -v") : QString())))
                    << picture.name << picture.reason << limited;
            }
        }
    }
    void hostilePictures()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QFETCH(bool, limited);
        // Under a sanitizer the address space must stay unlimited, as the comment at kSanitized
        // says, so the limited rows are skipped.
        if (limited && kSanitized)
            QSKIP("a sanitized program cannot run with its address space limited");
        const QString older = Path(QStringLiteral("hostile-older.led"));
        // Filled with a pattern different from unreadablePictures' older file, and checked byte
        // for byte at the end.
        const QByteArray before = FormatLedFile(PatternedMessage(true, 2, 1, {}));
        QVERIFY(WriteAll(older, before));
        QStringList arguments{"compose", "-r", "A", "--picture", Path(name), "-o", older};
        QString program = QStringLiteral(VORTIGRAM_CLI_PATH);
        if (limited) {
            // 1 GB for the whole of compose; the reader takes less still.
            arguments.prepend(program);
            // sh -c runs the script with "sh" as $0, so "$@" is the program followed by its
            // arguments. ulimit -v counts KiB, so 1048576 is 1 GiB. exec replaces the shell, so
            // the exit status and output are compose's own.
            arguments = QStringList{"-c", "ulimit -v 1048576 && exec \"$@\"", "sh"} + arguments;
            program = QStringLiteral("/bin/sh");
        }
        QElapsedTimer clock;
        clock.start();
        // Output is collected with a 30000 ms limit on the run.
        const ProgramRun run = RunProgram(program, arguments, {}, 30000);
        // A run that did not end normally fails with the time it took.
        QVERIFY2(run.exitedNormally, qPrintable(QStringLiteral("no end after %1 ms").arg(clock.elapsed())));
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QByteArray());
        // The message must start with the hostile file's path and a colon.
        QVERIFY2(run.errText().startsWith(Path(name) + QStringLiteral(": ")), run.err.constData());
        QCOMPARE(run.err.count('\n'), 1);
        // Without an address-space limit the memory bombs end on the clock.
        if (!kSanitized || !reason.startsWith(QLatin1String("needs more")))
            QVERIFY2(run.errText().contains(QRegularExpression(reason)), run.err.constData());
        // The older output keeps its bytes whatever the picture did.
        QCOMPARE(ReadAll(older), before);
    }

    // Characters the font lacks stop compose as an unreadable picture
    // does, all of them named in one line.
    void textPictureWithoutDots()
    {
        const QString out = Path(QStringLiteral("never-text.led"));
        const ProgramRun run =
            RunCliProgram({"compose", "-r", "A", "--text-picture", QStringLiteral("a中b☃"), "-o", out});
        QCOMPARE(run.status, 2);
        // Every character without dots is named, in order and separated by commas; "a" and "b"
        // have dots and are left out.
        QCOMPARE(run.errText(), QStringLiteral("--text-picture \"a中b☃\": no dots for: 中, ☃\n"));
        QVERIFY(!QFileInfo::exists(out));
    }

    // The picture options are checked as the others are: a usage error that
    // names the value and what is taken, and points at the help.
    void pictureOptionsChecked_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        // Shared by the four threshold rows, each of which quotes its value before this text.
        const QString threshold = QStringLiteral("is no threshold; it takes auto or a whole number from 0 to 255.");
        QTest::newRow("threshold 256") << QStringList{"--threshold", "256"} << "--threshold \"256\" " + threshold;
        // The "--threshold=-1" form, so the value is not read as an option of its own.
        QTest::newRow("threshold -1") << QStringList{"--threshold=-1"} << "--threshold \"-1\" " + threshold;
        QTest::newRow("threshold not a number")
            << QStringList{"--threshold", "dark"} << "--threshold \"dark\" " + threshold;
        QTest::newRow("threshold not whole")
            << QStringList{"--threshold", "12.5"} << "--threshold \"12.5\" " + threshold;
        QTest::newRow("unknown map") << QStringList{"--map", "sphere"}
                                     << "--map \"sphere\" is no way to lay a picture; it takes band or disc.";
        QTest::newRow("picture without a file") << QStringList{"--picture"} << "Missing value after '--picture'.";
        // The test puts "-r A" first, so 1 + 4 pictures + 4 text rows makes 9. Each dark.png is
        // one frame, so every picture counts as one row.
        QTest::newRow("nine rows with pictures")
            << QStringList{"--picture", "FILE", "-r", "3", "--picture", "FILE", "-r", "5",
                           "--picture", "FILE", "-r", "7", "--picture", "FILE", "-r", "9"}
            << "compose takes from 1 to 8 rows (--row, --picture, --text-picture); 9 were given.";
    }
    void pictureOptionsChecked()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        // The bare "FILE" is replaced by the path of dark.png, a one-frame picture.
        arguments.replaceInStrings(QStringLiteral("FILE"), Path(QStringLiteral("dark.png")));
        const QString fresh = Path(QStringLiteral("unused.led"));
        // The data arguments come after -o, so the checks do not rest on where an option stands.
        const ProgramRun run = RunCliProgram(QStringList{"compose", "-r", "A", "-o", fresh} + arguments);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QByteArray());
        // Each usage error is its message, a newline, then the pointer to compose --help.
        QCOMPARE(run.errText(), said + QStringLiteral("\nRun \"vortigram-cli compose --help\" for its options.\n"));
        // A usage error writes nothing.
        QVERIFY(!QFileInfo::exists(fresh));
    }

    // The help names the picture options and keeps to 80 columns.
    void helpTellsOfPictures()
    {
        const ProgramRun run = RunCliProgram({"compose", "--help"});
        QCOMPARE(run.status, 0);
        const QString help = QString::fromUtf8(run.out);
        for (const char *option : {"--picture <file>", "--text-picture <text>", "--map <band|disc>",
                                   "--threshold <auto|n>", "--dither", "--invert"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
        QVERIFY(help.startsWith(QStringLiteral("Usage: vortigram-cli compose [options] ROW... -o FILE\n")));
        // Split at each newline; every line must be 80 characters or fewer, including the blank
        // ones.
        for (const QString &line : help.split(QLatin1Char('\n')))
            QVERIFY2(line.size() <= 80, qPrintable(line));
    }
};

VORTIGRAM_TEST_CLASS(CliPictureTest);
#include "tst_clipicture.moc"
