#include "model/glyphfile.h"
#include "model/rasteriser.h"
#include "picture/picturerow.h"
#include "picture/textpicture.h"
#include "preview/fanlook.h"
#include "preview/fanpainter.h"
#include "support/scriptedprompts.h"
#include "support/testregistry.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <bit>
#include <functional>
#include <optional>

Q_DECLARE_METATYPE(PictureMap)

namespace {

// Every glyph as its readable source draws it, upright: seven rows of five
// cells, '#' a dot. The glyph file is made from this source, and a test of
// the build checks that the two agree.
QHash<int, QStringList> ReadableGlyphs()
{
    QFile file(QStringLiteral(VORTIGRAM_SOURCE_DIR "/resources/glyphs/dots57.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    static const QRegularExpression cells(QStringLiteral("^[.#]{5}$"));
    QHash<int, QStringList> glyphs;
    int code = -1;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1String("glyph "))) {
            bool ok = false;
            code = line.section(QLatin1Char(' '), 1, 1).toInt(&ok, 0);
            if (!ok)
                code = -1;
        } else if (code >= 0 && cells.match(line).hasMatch()) {
            glyphs[code].append(line);
        }
    }
    return glyphs;
}

// text as it reads on paper, dark dots on a light ground, laid out as the
// rasteriser lays text out: each character a blank column, then its five,
// the whole centred in width columns. Each dot is scale pixels wide and
// scale pixels high.
QImage GlyphTextPicture(const QByteArray &text, int width, QSize scale = {1, 1})
{
    static const QHash<int, QStringList> glyphs = ReadableGlyphs();
    QImage picture(width * scale.width(), 7 * scale.height(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    const auto start = (width - 6 * text.size()) / 2;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringList rows = glyphs.value(static_cast<quint8>(text[i]));
        for (int y = 0; y < rows.size(); ++y) {
            for (int x = 0; x < 5; ++x) {
                if (rows[y][x] == QLatin1Char('#'))
                    painter.fillRect(static_cast<int>(start + 6 * i + 1 + x) * scale.width(), y * scale.height(),
                                     scale.width(), scale.height(), Qt::black);
            }
        }
    }
    return picture;
}

QImage Filled(QSize size, QRgb colour)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

int LitCount(const RowBitmap &row)
{
    int lit = 0;
    for (quint8 column : row)
        lit += std::popcount(static_cast<unsigned>(column & 0x7F));
    return lit;
}

QString Describe(const RowBitmap &row)
{
    QStringList columns;
    for (quint8 b : row)
        columns << QString::number(b, 16);
    return columns.join(QLatin1Char(' '));
}

// A large F over the whole picture, upright: neither a turn nor a mirror
// image maps it onto itself, so a disc that shows it the wrong way round
// cannot look like it, and one that stretches it looks less like it.
QImage LetterF(QSize size, QRgb ground)
{
    QImage picture = Filled(size, ground);
    QPainter painter(&picture);
    painter.scale(size.width() / 100.0, size.height() / 100.0);
    painter.fillRect(QRectF(25, 10, 18, 80), Qt::black);
    painter.fillRect(QRectF(25, 10, 55, 18), Qt::black);
    painter.fillRect(QRectF(25, 42, 40, 16), Qt::black);
    return picture;
}

// The fan as the preview draws the row, at the preview's own size.
QImage PreviewOf(const RowBitmap &stored)
{
    QImage fan(kPreviewPixels, kPreviewPixels, QImage::Format_RGB32);
    DrawFan(fan, DisplayOrder(stored));
    return fan;
}

bool Dark(QRgb pixel)
{
    return qAlpha(pixel) >= 128 && qGray(pixel) < 128;
}

// How far the preview of the row looks like the picture, fitted into the
// square around the outer ring: of the pixels within the LED rings that
// are red in the preview or dark in the picture, the share that are both.
double Likeness(const QImage &picture, const RowBitmap &stored)
{
    const QImage fan = PreviewOf(stored);
    const int outer = kFanInnerRadius + kLedCount * kFanRingWidth;
    const int side = 2 * outer;
    const double fit = double(side) / std::max(picture.width(), picture.height());
    const QSizeF fitted(picture.width() * fit, picture.height() * fit);
    const QPointF origin(kPreviewPixels / 2.0 - fitted.width() / 2, kPreviewPixels / 2.0 - fitted.height() / 2);
    int either = 0;
    int both = 0;
    for (int y = 0; y < kPreviewPixels; ++y) {
        for (int x = 0; x < kPreviewPixels; ++x) {
            const double dx = x + 0.5 - kPreviewPixels / 2.0;
            const double dy = y + 0.5 - kPreviewPixels / 2.0;
            const double r = std::hypot(dx, dy);
            // The ring edges are left out: there a pixel is half one thing.
            if (r < kFanInnerRadius + 1 || r > outer - 1)
                continue;
            const QPointF at = (QPointF(x + 0.5, y + 0.5) - origin) / fit;
            if (at.x() < 0 || at.y() < 0 || at.x() >= picture.width() || at.y() >= picture.height())
                continue;
            const bool red = fan.pixel(x, y) == kLitRed;
            const bool dark = Dark(picture.pixel(static_cast<int>(at.x()), static_cast<int>(at.y())));
            either += red || dark;
            both += red && dark;
        }
    }
    return either == 0 ? 0.0 : double(both) / either;
}

// Real logos and icons, made by others (fixtures/README says whose).
QImage RealPicture(const QString &name)
{
    return QImage(QStringLiteral(VORTIGRAM_SOURCE_DIR "/tests/picture/fixtures/") + name);
}

// As if saved without transparency: over white paper.
QImage Flattened(const QImage &picture)
{
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, picture);
    return flat;
}

// Light for dark, as a logo is printed for a dark ground.
QImage Negative(const QImage &picture)
{
    QImage negative = picture.convertToFormat(QImage::Format_RGB32);
    negative.invertPixels();
    return negative;
}

// The dots a band row lights of a picture laid 7 x 7, as (column, LED
// row from the top) pairs.
QList<QPoint> SquareBandDots(const RowBitmap &row)
{
    QList<QPoint> dots;
    const int start = (kColumnCount - kLedCount) / 2;
    for (int k = 0; k < kColumnCount; ++k) {
        for (int y = 0; y < kLedCount; ++y) {
            if (row[k] & (1 << (kLedCount - 1 - y)))
                dots.append(QPoint(k - start, y));
        }
    }
    return dots;
}

// A picture 512 pixels square, laid on the band's 7 x 7 dots: a dark block
// over whole dots (512 / 7 pixels each, a pixel in the dot that holds its
// centre), and what draw adds in the same colour.
QImage StrokedSquare(QRect dotsOfBlock, const std::function<void(QPainter &)> &draw)
{
    QImage picture(512, 512, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // The first pixel whose centre dot holds: 512 d / 7 - 1/2, rounded up.
    const auto edge = [](int dot) { return (1024 * dot + 6) / 14; };
    painter.fillRect(QRect(QPoint(edge(dotsOfBlock.left()), edge(dotsOfBlock.top())),
                           QPoint(edge(dotsOfBlock.right() + 1) - 1, edge(dotsOfBlock.bottom() + 1) - 1)),
                     Qt::black);
    painter.setPen(QPen(Qt::black, 0));
    draw(painter);
    return picture;
}

QImage OnTransparency(const QImage &picture)
{
    QImage clear = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < clear.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(clear.scanLine(y));
        for (int x = 0; x < clear.width(); ++x)
            line[x] = qGray(line[x]) > 128 ? qRgba(0, 0, 0, 0) : line[x];
    }
    return clear;
}

} // namespace

class PictureRowTest : public QObject
{
    Q_OBJECT

private slots:
    // A picture of text drawn in the glyphs' dots gives the very dots the
    // rasteriser gives for the text: at the band's own size, narrower and
    // centred, taller and scaled down, wider and scaled down.
    void bandMatchesTheRasteriser_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("width"); // of the picture, in dots
        QTest::addColumn<QSize>("scale");
        QTest::newRow("word") << QByteArray("Hello") << 120 << QSize(1, 1);
        QTest::newRow("heart pictogram") << QByteArray("I \x12 U") << 120 << QSize(1, 1);
        QTest::newRow("star and smile pictograms") << QByteArray("\x14 Star \x13") << 120 << QSize(1, 1);
        QTest::newRow("punctuation and digits") << QByteArray("1.0, (x)!?") << 120 << QSize(1, 1);
        QTest::newRow("twenty characters fill the row") << QByteArray("abcdefghijklmnopqrst") << 120 << QSize(1, 1);
        QTest::newRow("narrow, centred as text") << QByteArray("Hello") << 30 << QSize(1, 1);
        QTest::newRow("one character, centred") << QByteArray("W") << 6 << QSize(1, 1);
        QTest::newRow("twice as large") << QByteArray("Hello") << 120 << QSize(2, 2);
        QTest::newRow("three times as large, narrow") << QByteArray("Fan \x15") << 30 << QSize(3, 3);
        QTest::newRow("twice as wide") << QByteArray("abcdefghijklmnopqrst") << 120 << QSize(2, 1);
        QTest::newRow("twice as large, twenty characters") << QByteArray("ABCDEFGHIJKLMNOPQRST") << 120 << QSize(2, 2);
    }
    void bandMatchesTheRasteriser()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, width);
        QFETCH(QSize, scale);
        ScriptedPrompts prompts;
        GlyphFile glyphs(prompts);
        const RowBitmap expected = RasteriseText(text, glyphs);
        QVERIFY(prompts.shown.isEmpty());
        QVERIFY(!IsEmptyRow(expected));

        const RowBitmap row = PictureToRow(GlyphTextPicture(text, width, scale), {});
        QVERIFY2(row == expected, qPrintable(Describe(row) + "\n  expected\n" + Describe(expected)));
    }

    // A text picture in the 5 x 7 font goes into the band pixel for pixel,
    // centred, as text of the glyph file does.
    void textPicturesInTheBand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Latin") << "Hi!";
        QTest::newRow("Cyrillic") << QStringLiteral("Привет");
        QTest::newRow("Greek") << QStringLiteral("Ωμέγα");
        QTest::newRow("Hebrew") << QStringLiteral("שלום");
    }
    void textPicturesInTheBand()
    {
        QFETCH(QString, text);
        const TextPicture rendered = RenderTextPicture(text);
        QVERIFY2(rendered.ok, qPrintable(rendered.error));
        const QImage &picture = rendered.picture;
        QCOMPARE(picture.height(), 7);
        const RowBitmap row = PictureToRow(picture, {});
        const int start = (kColumnCount - picture.width()) / 2;
        for (int k = 0; k < kColumnCount; ++k) {
            int expected = 0;
            for (int y = 0; y < 7 && k >= start && k < start + picture.width(); ++y) {
                if (qGray(picture.pixel(k - start, y)) < 128)
                    expected |= 1 << (6 - y);
            }
            QVERIFY2(row[k] == expected, qPrintable(QStringLiteral("column %1: %2").arg(k).arg(Describe(row))));
        }
        QVERIFY(!IsEmptyRow(row));
    }

    // Where an all-dark picture lands in the band: centred as text, down
    // to the column; a short one centred in height too.
    void bandPlacement_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("first");   // column
        QTest::addColumn<int>("columns"); // how many are lit
        QTest::addColumn<int>("dots");    // the lit columns' byte
        QTest::newRow("the whole band") << QSize(120, 7) << 0 << 120 << 0x7F;
        QTest::newRow("seven wide: (120 - 7) / 2 rounded down") << QSize(7, 7) << 56 << 7 << 0x7F;
        QTest::newRow("one column") << QSize(1, 7) << 59 << 1 << 0x7F;
        QTest::newRow("six wide, as one character") << QSize(6, 7) << 57 << 6 << 0x7F;
        QTest::newRow("three high, centred") << QSize(10, 3) << 55 << 10 << 0x1C;
        QTest::newRow("one high, the middle LED") << QSize(10, 1) << 55 << 10 << 0x08;
        QTest::newRow("wider: scaled to 120") << QSize(500, 7) << 0 << 120 << 0x7F;
        QTest::newRow("taller: aspect kept") << QSize(20, 70) << 59 << 2 << 0x7F;
        QTest::newRow("taller and then wider") << QSize(1000, 10) << 0 << 120 << 0x7F;
        QTest::newRow("a photograph's shape") << QSize(4000, 3000) << 55 << 9 << 0x7F;
    }
    void bandPlacement()
    {
        QFETCH(QSize, size);
        QFETCH(int, first);
        QFETCH(int, columns);
        QFETCH(int, dots);
        const RowBitmap row = PictureToRow(Filled(size, qRgb(0, 0, 0)), {});
        for (int k = 0; k < kColumnCount; ++k) {
            const int expected = k >= first && k < first + columns ? dots : 0;
            QVERIFY2(row[k] == expected, qPrintable(QStringLiteral("column %1: %2").arg(k).arg(Describe(row))));
        }
    }

    // Every LED of the disc takes part: an all-dark square picture lights
    // all 840, whatever its size, and a light or transparent one none.
    void discWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("lit");
        QTest::newRow("dark, one pixel") << QSize(1, 1) << qRgb(0, 0, 0) << 840;
        QTest::newRow("dark, 64") << QSize(64, 64) << qRgb(20, 20, 20) << 840;
        QTest::newRow("dark, 1500") << QSize(1500, 1500) << qRgb(0, 0, 90) << 840;
        QTest::newRow("light") << QSize(64, 64) << qRgb(255, 255, 255) << 0;
        QTest::newRow("light grey") << QSize(300, 300) << qRgb(200, 200, 200) << 0;
        QTest::newRow("transparent black") << QSize(64, 64) << qRgba(0, 0, 0, 0) << 0;
    }
    void discWhole()
    {
        QFETCH(QSize, size);
        QFETCH(QRgb, colour);
        QFETCH(int, lit);
        const RowBitmap row = PictureToRow(Filled(size, colour), {PictureMap::Disc});
        QCOMPARE(LitCount(row), lit);
    }

    // A dark ring over one ring of LEDs lights that LED in every column and
    // nothing else, whatever the picture's size.
    void discRing_data()
    {
        QTest::addColumn<int>("led");
        QTest::addColumn<int>("side");
        for (int led = 0; led < kLedCount; ++led)
            QTest::addRow("LED %d, 512", led) << led << 512;
        QTest::newRow("innermost, 200") << 0 << 200;
        QTest::newRow("middle, 1000") << 3 << 1000;
        QTest::newRow("outermost, 300") << 6 << 300;
    }
    void discRing()
    {
        QFETCH(int, led);
        QFETCH(int, side);
        QImage picture = Filled(QSize(side, side), qRgb(255, 255, 255));
        {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            // The square is the outer ring's diameter; the stroke covers two
            // thirds of the ring's width, along its middle.
            const double unit = side / (2.0 * (kFanInnerRadius + kLedCount * kFanRingWidth));
            const double radius = (kFanInnerRadius + kFanRingWidth * (led + 0.5)) * unit;
            painter.setPen(QPen(Qt::black, kFanRingWidth * unit * 2 / 3));
            painter.drawEllipse(QPointF(side / 2.0, side / 2.0), radius, radius);
        }
        const RowBitmap row = PictureToRow(picture, {PictureMap::Disc});
        for (int k = 0; k < kColumnCount; ++k)
            QVERIFY2(row[k] == (1 << led), qPrintable(Describe(row)));
    }

    // The disc as it is seen: a picture dark on one half lights that half
    // of the fan as the preview draws it, and nothing of the other.
    // Display column k starts k * 3 degrees counter-clockwise from 6
    // o'clock, so the right half is columns 0 to 59.
    void discHalves_data()
    {
        QTest::addColumn<QRect>("dark");      // of a 100 x 100 picture
        QTest::addColumn<int>("firstColumn"); // display order, going round
        QTest::newRow("right") << QRect(50, 0, 50, 100) << 0;
        QTest::newRow("top") << QRect(0, 0, 100, 50) << 30;
        QTest::newRow("left") << QRect(0, 0, 50, 100) << 60;
        QTest::newRow("bottom") << QRect(0, 50, 100, 50) << 90;
    }
    void discHalves()
    {
        QFETCH(QRect, dark);
        QFETCH(int, firstColumn);
        QImage picture = Filled(QSize(100, 100), qRgb(255, 255, 255));
        QPainter(&picture).fillRect(dark, Qt::black);
        const RowBitmap row = PictureToRow(picture, {PictureMap::Disc});

        const RowBitmap display = DisplayOrder(row);
        for (int k = 0; k < kColumnCount; ++k) {
            const bool inHalf = (k - firstColumn + kColumnCount) % kColumnCount < kColumnCount / 2;
            QVERIFY2(display[k] == (inHalf ? 0x7F : 0), qPrintable(Describe(display)));
        }

        // The preview paints red in the dark half only.
        const QImage fan = PreviewOf(row);
        const QRect darkOnFan(dark.topLeft() * kPreviewPixels / 100, dark.size() * kPreviewPixels / 100);
        int inDark = 0;
        int elsewhere = 0;
        const int centre = kPreviewPixels / 2;
        for (int y = 0; y < fan.height(); ++y) {
            for (int x = 0; x < fan.width(); ++x) {
                // The preview outlines a cell on the pixels of its edges, so
                // the lines through the centre are drawn by cells on either side.
                if (x == centre || y == centre)
                    continue;
                if (fan.pixel(x, y) == kLitRed)
                    ++(darkOnFan.contains(x, y) ? inDark : elsewhere);
            }
        }
        QVERIFY(inDark > 2000);
        QCOMPARE(elsewhere, 0);
    }

    // Drawn by the preview, the dots look like the picture: upright, not
    // mirrored, not stretched, on any ground and in any shape of picture.
    void discLooksLikeThePicture_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::newRow("square F") << LetterF(QSize(400, 400), qRgb(255, 255, 255));
        QTest::newRow("F on a wide picture") << LetterF(QSize(400, 300), qRgb(255, 255, 255));
        QTest::newRow("F on a tall picture") << LetterF(QSize(150, 300), qRgb(255, 255, 255));
        QTest::newRow("F on a transparent ground") << LetterF(QSize(256, 256), qRgba(0, 0, 0, 0));
        QTest::newRow("small F") << LetterF(QSize(24, 24), qRgb(240, 240, 240));
    }
    void discLooksLikeThePicture()
    {
        QFETCH(QImage, picture);
        const RowBitmap row = PictureToRow(picture, {PictureMap::Disc});
        const double likeness = Likeness(picture, row);
        // Cells at the picture's edge and along the rings' edges take a part.
        QVERIFY2(likeness > 0.7, qPrintable(QString::number(likeness)));
        // Upside down, mirrored or turned half round, it looks like another.
        const QImage others[] = {picture.mirrored(false, true), picture.mirrored(true, false),
                                 picture.mirrored(true, true)};
        for (const QImage &other : others) {
            const double otherLikeness = Likeness(other, row);
            QVERIFY2(otherLikeness < 0.5, qPrintable(QString::number(otherLikeness)));
        }
    }

    // Where a pixel turns dark: luminance against the threshold, alpha
    // below 128 light, invert the other way round; in either map.
    void darkAndLight_data()
    {
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<bool>("lit");
        QTest::newRow("grey 127 below 128") << qRgb(127, 127, 127) << 128 << false << true;
        QTest::newRow("grey 128 is not below 128") << qRgb(128, 128, 128) << 128 << false << false;
        QTest::newRow("black, threshold 0: nothing is below") << qRgb(0, 0, 0) << 0 << false << false;
        QTest::newRow("grey 254, threshold 255") << qRgb(254, 254, 254) << 255 << false << true;
        QTest::newRow("white, threshold 255") << qRgb(255, 255, 255) << 255 << false << false;
        QTest::newRow("red is 76.245: below 77") << qRgb(255, 0, 0) << 77 << false << true;
        QTest::newRow("red is 76.245: not below 76") << qRgb(255, 0, 0) << 76 << false << false;
        QTest::newRow("green is 149.685: below 150") << qRgb(0, 255, 0) << 150 << false << true;
        QTest::newRow("green is 149.685: not below 149") << qRgb(0, 255, 0) << 149 << false << false;
        QTest::newRow("blue is 29.07: below 30") << qRgb(0, 0, 255) << 30 << false << true;
        QTest::newRow("blue is 29.07: not below 29") << qRgb(0, 0, 255) << 29 << false << false;
        QTest::newRow("black, alpha 128") << qRgba(0, 0, 0, 128) << 128 << false << true;
        QTest::newRow("black, alpha 127: light") << qRgba(0, 0, 0, 127) << 128 << false << false;
        QTest::newRow("black, alpha 0: light") << qRgba(0, 0, 0, 0) << 128 << false << false;
        QTest::newRow("inverted: black") << qRgb(0, 0, 0) << 128 << true << false;
        QTest::newRow("inverted: grey 128") << qRgb(128, 128, 128) << 128 << true << true;
        QTest::newRow("inverted: grey 127") << qRgb(127, 127, 127) << 128 << true << false;
        QTest::newRow("inverted: transparent is light, so lit") << qRgba(0, 0, 0, 0) << 128 << true << true;
        QTest::newRow("threshold above 255 counts as 255") << qRgb(254, 254, 254) << 1000 << false << true;
        QTest::newRow("threshold above 255: white still light") << qRgb(255, 255, 255) << 1000 << false << false;
        QTest::newRow("threshold below 0 counts as 0") << qRgb(0, 0, 0) << -5 << false << false;
    }
    void darkAndLight()
    {
        QFETCH(QRgb, colour);
        QFETCH(int, threshold);
        QFETCH(bool, invert);
        QFETCH(bool, lit);
        const QImage picture = Filled(QSize(7, 7), colour);
        for (PictureMap map : {PictureMap::Band, PictureMap::Disc}) {
            const RowBitmap row = PictureToRow(picture, {map, threshold, invert});
            QCOMPARE(LitCount(row), lit ? (map == PictureMap::Band ? 49 : 840) : 0);
        }
    }

    // Invert lights exactly the other dots of the picture; where there is
    // no picture nothing is lit either way.
    void invertLightsTheOtherDots_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<PictureMap>("map");
        QTest::addColumn<bool>("dither");
        QTest::addColumn<int>("dots"); // that the picture covers
        QTest::newRow("band, text across the row")
            << GlyphTextPicture("Invert me, 4 dots", 120) << PictureMap::Band << false << 840;
        QTest::newRow("band, narrow text") << GlyphTextPicture("Hi", 12) << PictureMap::Band << false << 84;
        QTest::newRow("band, dithered grey")
            << Filled(QSize(30, 7), qRgb(90, 90, 90)) << PictureMap::Band << true << 210;
        QTest::newRow("disc, square F") << LetterF(QSize(300, 300), qRgb(255, 255, 255)) << PictureMap::Disc << false
                                        << 840;
        QTest::newRow("disc, dithered grey")
            << Filled(QSize(50, 50), qRgb(100, 100, 100)) << PictureMap::Disc << true << 840;
    }
    void invertLightsTheOtherDots()
    {
        QFETCH(QImage, picture);
        QFETCH(PictureMap, map);
        QFETCH(bool, dither);
        QFETCH(int, dots);
        const RowBitmap plain = PictureToRow(picture, {map, 128, false, dither});
        const RowBitmap inverted = PictureToRow(picture, {map, 128, true, dither});
        RowBitmap both{};
        for (int k = 0; k < kColumnCount; ++k) {
            QCOMPARE(plain[k] & inverted[k], 0);
            both[k] = static_cast<quint8>(plain[k] | inverted[k]);
        }
        QCOMPARE(LitCount(both), dots);
        QVERIFY(LitCount(plain) > 0 && LitCount(inverted) > 0);
    }

    // On the disc, a cell mostly beside a picture that is not square has
    // no picture under it: unlit, inverted or not. The outer ring at 12
    // and 6 o'clock lies beyond a picture twice as wide as high.
    void discBesideThePicture()
    {
        const QImage wide = Filled(QSize(200, 100), qRgb(255, 255, 255));
        for (bool invert : {false, true}) {
            const RowBitmap display = DisplayOrder(PictureToRow(wide, {PictureMap::Disc, 128, invert}));
            QCOMPARE(display[60] & 0x40, 0);
            QCOMPARE(display[0] & 0x40, 0);
            // At 3 o'clock the picture reaches the outer ring.
            QCOMPARE(display[30] & 0x40, invert ? 0x40 : 0);
        }
    }

    // Dithering turns a grey into a share of lit dots near its darkness,
    // where the threshold alone lights all or none; black and white stay
    // as they are.
    void ditherShare_data()
    {
        QTest::addColumn<PictureMap>("map");
        QTest::addColumn<int>("grey");
        for (PictureMap map : {PictureMap::Band, PictureMap::Disc}) {
            const char *name = map == PictureMap::Band ? "band" : "disc";
            for (int grey : {0, 40, 128, 200, 255})
                QTest::addRow("%s, grey %d", name, grey) << map << grey;
        }
    }
    void ditherShare()
    {
        QFETCH(PictureMap, map);
        QFETCH(int, grey);
        const QImage picture = Filled(map == PictureMap::Band ? QSize(120, 7) : QSize(90, 90), qRgb(grey, grey, grey));
        const RowBitmap dithered = PictureToRow(picture, {map, 128, false, true});
        const double share = LitCount(dithered) / 840.0;
        const double darkness = 1.0 - grey / 255.0;
        QVERIFY2(std::abs(share - darkness) < 0.05, qPrintable(QStringLiteral("%1 lit").arg(share)));
        if (grey == 0 || grey == 255)
            QCOMPARE(dithered, PictureToRow(picture, {map}));
        else
            QVERIFY(LitCount(PictureToRow(picture, {map})) % 840 == 0);
    }

    void nullPictureLightsNothing()
    {
        for (PictureMap map : {PictureMap::Band, PictureMap::Disc}) {
            QVERIFY(IsEmptyRow(PictureToRow(QImage(), {map})));
            QVERIFY(IsEmptyRow(PictureToRow(QImage(), {map, 128, true, true})));
        }
    }

    // Any of Qt's pixel formats reads alike.
    void pixelFormats_data()
    {
        QTest::addColumn<int>("format");
        for (QImage::Format format :
             {QImage::Format_Mono, QImage::Format_Indexed8, QImage::Format_Grayscale8, QImage::Format_Grayscale16,
              QImage::Format_RGB888, QImage::Format_RGB16, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA64,
              QImage::Format_RGBA32FPx4})
            QTest::addRow("format %d", int(format)) << int(format);
    }
    void pixelFormats()
    {
        QFETCH(int, format);
        const QImage text = GlyphTextPicture("Formats", 120, {2, 2});
        const QImage converted = text.convertToFormat(static_cast<QImage::Format>(format));
        for (PictureMap map : {PictureMap::Band, PictureMap::Disc})
            QCOMPARE(PictureToRow(converted, {map}), PictureToRow(text, {map}));
    }

    // A stroke far thinner than a dot still lights the dots it crosses in
    // the band, where an average would leave them nearly white; a thick
    // shape's edge that takes a little of a dot lights none. The block's
    // dots and the stroke's are all that is lit, with the threshold found
    // or given, on white, on a transparent ground and in the negative.
    void thinStrokesKeptInTheBand_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QList<QPoint>>("lit");
        QList<QPoint> block, row5, column4, diagonal, blockLow;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x)
                block << QPoint(x, y);
        }
        for (int k = 0; k < kLedCount; ++k) {
            row5 << QPoint(k, 5);
            column4 << QPoint(4, k);
            diagonal << QPoint(k, k);
        }
        blockLow << QPoint(0, 5) << QPoint(0, 6) << QPoint(1, 5) << QPoint(1, 6);
        QTest::newRow("a line 1 pixel high across")
            << StrokedSquare({0, 0, 3, 3}, [](QPainter &p) { p.drawLine(0, 400, 511, 400); }) << block + row5;
        QTest::newRow("a line 1 pixel wide down")
            << StrokedSquare({0, 0, 3, 3}, [](QPainter &p) { p.drawLine(330, 0, 330, 511); }) << block + column4;
        QTest::newRow("a diagonal 1 pixel wide")
            << StrokedSquare({0, 5, 2, 2}, [](QPainter &p) { p.drawLine(0, 0, 511, 511); }) << blockLow + diagonal;
        QTest::newRow("a line 6 pixels wide, a twelfth of a dot")
            << StrokedSquare({0, 0, 3, 3}, [](QPainter &p) { p.fillRect(0, 398, 512, 6, Qt::black); }) << block + row5;
        QList<QPoint> row4;
        for (int k = 0; k < kLedCount; ++k)
            row4 << QPoint(k, 4);
        QTest::newRow("a line 12 pixels wide, 8 of them over one row of dots and 4 over the next")
            << StrokedSquare({0, 0, 3, 3}, [](QPainter &p) { p.fillRect(0, 358, 512, 12, Qt::black); }) << block + row4;
        QTest::newRow("a block's edge a quarter into the dots beside it")
            << StrokedSquare({0, 0, 3, 3}, [](QPainter &p) { p.fillRect(0, 0, 237, 237, Qt::black); }) << block;
        QTest::newRow("a block alone") << StrokedSquare({0, 0, 3, 3}, [](QPainter &) {}) << block;
    }
    void thinStrokesKeptInTheBand()
    {
        QFETCH(QImage, picture);
        QFETCH(QList<QPoint>, lit);
        std::sort(lit.begin(), lit.end(),
                  [](QPoint a, QPoint b) { return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y()); });
        const QList<std::pair<QString, QImage>> grounds{{QStringLiteral("on white"), picture},
                                                        {QStringLiteral("transparent"), OnTransparency(picture)},
                                                        {QStringLiteral("negative"), Negative(picture)}};
        for (const auto &[ground, shown] : grounds) {
            for (const std::optional<int> threshold : {std::optional<int>(), std::optional<int>(128)}) {
                // A given threshold lights what is dark: the negative's ground.
                if (threshold && ground == QLatin1String("negative"))
                    continue;
                const RowBitmap row = PictureToRow(shown, {PictureMap::Band, threshold});
                QCOMPARE(SquareBandDots(row), lit);
            }
        }
        // Invert still lights exactly the other dots.
        const RowBitmap inverted = PictureToRow(picture, {PictureMap::Band, 128, true});
        QCOMPARE(LitCount(inverted), 49 - int(lit.size()));
    }

    // With no options, real logos and icons light a share of their dots
    // that shows them; transparent pixels are paper, so a transparent logo
    // and the same logo flattened on white agree; and a logo and its
    // negative (light on dark, found so by its dark edge) agree too.
    void realPicturesWithNoOptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<PictureMap>("map");
        QTest::addColumn<int>("least"); // lit dots
        QTest::addColumn<int>("most");
        QTest::newRow("Debian swirl, band") << "debian-swirl-48.png" << PictureMap::Band << 12 << 35;
        QTest::newRow("Debian swirl, disc") << "debian-swirl-48.png" << PictureMap::Disc << 120 << 500;
        QTest::newRow("game controller, band") << "adwaita-input-gaming-512.png" << PictureMap::Band << 12 << 40;
        QTest::newRow("game controller, disc") << "adwaita-input-gaming-512.png" << PictureMap::Disc << 120 << 500;
    }
    void realPicturesWithNoOptions()
    {
        QFETCH(QString, name);
        QFETCH(PictureMap, map);
        QFETCH(int, least);
        QFETCH(int, most);
        const QImage picture = RealPicture(name);
        QVERIFY(!picture.isNull());
        QVERIFY(picture.hasAlphaChannel());
        const PictureOptions options{map};
        const LaidPicture laid = LayPicture(picture, options);
        const int lit = LitCount(laid.row);
        qInfo("%s: %d dots lit, threshold %d", qPrintable(name), lit, laid.threshold);
        QVERIFY2(lit >= least && lit <= most, qPrintable(QString::number(lit)));
        QVERIFY(!laid.lightForeground);

        QCOMPARE(PictureToRow(Flattened(picture), options), laid.row);
        // The negative's pixels are scaled down with their own rounding: a
        // dot whose cell lies right at the threshold may go either way.
        const LaidPicture negative = LayPicture(Negative(Flattened(picture)), options);
        QVERIFY(negative.lightForeground);
        int differ = 0;
        for (int k = 0; k < kColumnCount; ++k)
            differ += std::popcount(static_cast<unsigned>(negative.row[k] ^ laid.row[k]));
        QVERIFY2(differ * 50 <= lit, qPrintable(QStringLiteral("%1 of %2 dots differ").arg(differ).arg(lit)));
        // Invert still lights the other part, of the negative too.
        PictureOptions inverted = options;
        inverted.invert = true;
        QCOMPARE(LitCount(PictureToRow(Negative(Flattened(picture)), inverted)) + LitCount(negative.row),
                 LitCount(PictureToRow(Flattened(picture), {map, 0, true})));
    }
};

VORTIGRAM_TEST_CLASS(PictureRowTest);
#include "tst_picturerow.moc"
