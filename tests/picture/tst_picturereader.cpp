#include "picture/picturereader.h"
#include "picture/picturewire.h"
#include "picture/picturerow.h"
#include "support/testfiles.h"
#include "support/testpictures.h"
#include "support/testregistry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <utility>

#include <sys/stat.h>

namespace {

// 40 x 20, the left half black and the right half white.
QImage HalfDark()
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(0, 0, 20, 20, Qt::black);
    return picture;
}

QByteArray Encoded(const QImage &picture, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    return writer.write(picture) ? bytes : QByteArray();
}

// The same picture as an SVG document, with some text besides, which is
// drawn with Qt's fonts.
QByteArray HalfDarkSvg(QSize declared = {40, 20})
{
    return QStringLiteral(
               "<?xml version=\"1.0\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 40 20\">\n"
               "  <rect x=\"0\" y=\"0\" width=\"40\" height=\"20\" fill=\"white\"/>\n"
               "  <rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"black\"/>\n"
               "  <text x=\"2\" y=\"12\" font-size=\"6\" fill=\"white\">Hi</text>\n"
               "</svg>\n")
        .arg(declared.width())
        .arg(declared.height())
        .toUtf8();
}

// Read at size: dark on the left half, light on the right.
bool HalfDarkLooksRight(const QImage &frame, QSize size = {40, 20})
{
    const auto at = [&](int x, int y) { return frame.pixel(x * size.width() / 40, y * size.height() / 20); };
    return frame.size() == size && qGray(at(15, 18)) < 60 && qGray(at(35, 10)) > 200;
}

// Frame i of an animation: a dark bar at columns 10 i to 10 i + 9.
QImage BarFrame(int i, int frames)
{
    QImage frame(10 * frames, 10, QImage::Format_RGB32);
    frame.fill(Qt::white);
    QPainter(&frame).fillRect(10 * i, 0, 10, 10, Qt::black);
    return frame;
}

QByteArray BarAnimation(int frames)
{
    QList<QImage> pictures;
    for (int i = 0; i < frames; ++i)
        pictures.append(BarFrame(i, frames));
    return TwoColourGif(pictures);
}

QImage NoiseImage(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, random.generate() | 0xFF000000u);
    }
    return picture;
}

// A PNG of noise, so that its pixel data is long enough to cut short.
QByteArray NoisePng(QSize size)
{
    return Encoded(NoiseImage(size), "png");
}

// A GIF whose screen claims 65535 x 65535, with one tiny image in it.
QByteArray ClaimingGif()
{
    QImage tiny(2, 2, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    QByteArray bytes = TwoColourGif({tiny});
    bytes[6] = bytes[7] = bytes[8] = bytes[9] = '\xff';
    return bytes;
}

} // namespace

class PictureReaderTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString Path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Whatever reaches standard error while a picture is read is a fault:
    // Qt's readers' warnings belong in the error, if anywhere.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    // The formats of Qt itself and of its image format plugins, from a file
    // and from bytes, by content even under a name that says otherwise.
    // An SVG is drawn at the size it is laid at, not its own.
    void stillPictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        const QSize own(40, 20);
        QTest::newRow("PNG") << Encoded(HalfDark(), "png") << "picture.png" << own;
        QTest::newRow("BMP") << Encoded(HalfDark(), "bmp") << "picture.bmp" << own;
        QTest::newRow("JPEG") << Encoded(HalfDark(), "jpeg", 90) << "picture.jpg" << own;
        QTest::newRow("WebP (plugin)") << Encoded(HalfDark(), "webp", 90) << "picture.webp" << own;
        QTest::newRow("TIFF (plugin)") << Encoded(HalfDark(), "tiff") << "picture.tiff" << own;
        QTest::newRow("SVG with text (Qt SVG)")
            << HalfDarkSvg() << "picture.svg" << QSize(kSmallestDrawnSide, kSmallestDrawnSide / 2);
        QTest::newRow("PNG named as text") << Encoded(HalfDark(), "png") << "picture.txt" << own;
        QTest::newRow("PNG without extension") << Encoded(HalfDark(), "png") << "picture" << own;
    }
    void stillPictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QVERIFY(!bytes.isEmpty());
        const QString path = Path(name);
        QVERIFY(WriteAll(path, bytes));
        for (const PictureFrames &read : {ReadPictureBytes(bytes, name, 8), ReadPictureFrames(path, 8)}) {
            QVERIFY2(read.ok, qPrintable(read.error));
            QCOMPARE(read.error, QString());
            QCOMPARE(read.frames.size(), 1);
            QCOMPARE(read.frameCount, 1);
            QVERIFY(HalfDarkLooksRight(read.frames.first(), size));
        }
    }

    // A drawing is drawn afresh at the size it is laid and shown at, its
    // aspect kept: at least kSmallestDrawnSide on its longer side, at most
    // kLargestFrameSide. Its edges stay sharp there: a square of 8 points
    // in a drawing of 16 has edges on whole pixels at any of these sizes,
    // with not one grey pixel beside them, as Qt SVG draws it at that size
    // itself; blown up from 16 pixels, they would be blurred over dozens.
    void svgDrawnAtTheSizeItIsUsed_data()
    {
        QTest::addColumn<QSize>("declared");
        QTest::addColumn<QSize>("drawn");
        QTest::newRow("16 x 16, an icon") << QSize(16, 16) << QSize(640, 640);
        QTest::newRow("32 x 16") << QSize(32, 16) << QSize(640, 320);
        QTest::newRow("12 x 48, tall") << QSize(12, 48) << QSize(160, 640);
        QTest::newRow("800 x 400, large enough") << QSize(800, 400) << QSize(800, 400);
        QTest::newRow("4000 x 2000, reduced") << QSize(4000, 2000) << QSize(1024, 512);
    }
    void svgDrawnAtTheSizeItIsUsed()
    {
        QFETCH(QSize, declared);
        QFETCH(QSize, drawn);
        const QByteArray svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                                              "viewBox=\"0 0 16 16\" preserveAspectRatio=\"none\">"
                                              "<rect x=\"4\" y=\"4\" width=\"8\" height=\"8\"/></svg>")
                                   .arg(declared.width())
                                   .arg(declared.height())
                                   .toUtf8();
        const PictureFrames read = ReadPictureBytes(svg, QStringLiteral("icon.svg"), 1);
        QVERIFY2(read.ok, qPrintable(read.error));
        const QImage &frame = read.frames.first();
        QCOMPARE(frame.size(), drawn);
        QBuffer buffer;
        buffer.setData(svg);
        QImageReader direct(&buffer, "svg");
        direct.setScaledSize(drawn);
        QCOMPARE(frame, direct.read().convertToFormat(frame.format()));
        // Across the middle, each way: nothing but the square and paper.
        const int middleX = drawn.width() / 2;
        const int middleY = drawn.height() / 2;
        for (int x = 0; x < drawn.width(); ++x) {
            const bool inside = x >= drawn.width() / 4 && x < drawn.width() * 3 / 4;
            QCOMPARE(qAlpha(frame.pixel(x, middleY)), inside ? 255 : 0);
        }
        for (int y = 0; y < drawn.height(); ++y) {
            const bool inside = y >= drawn.height() / 4 && y < drawn.height() * 3 / 4;
            QCOMPARE(qAlpha(frame.pixel(middleX, y)), inside ? 255 : 0);
        }
    }

    // An animation gives its frames in order, as many as asked for; at
    // least one is always read.
    // A real icon drawn in 16 x 16 points (fixtures/README says whose)
    // comes back as Qt SVG draws it at 640 x 640 itself: its curves sharp,
    // with a fifth of the soft pixels along its edges that the same icon
    // drawn at 16 pixels and blown up has.
    void realDrawingDrawnLarge()
    {
        QFile file(QStringLiteral(VORTIGRAM_SOURCE_DIR "/tests/picture/fixtures/adwaita-input-gaming-symbolic.svg"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();
        const PictureFrames read = ReadPictureBytes(svg, QStringLiteral("input-gaming-symbolic.svg"), 1);
        QVERIFY2(read.ok, qPrintable(read.error));
        const QImage &frame = read.frames.first();
        QCOMPARE(frame.size(), QSize(kSmallestDrawnSide, kSmallestDrawnSide));
        QBuffer buffer;
        buffer.setData(svg);
        QImageReader direct(&buffer, "svg");
        direct.setScaledSize(frame.size());
        QCOMPARE(frame, direct.read().convertToFormat(frame.format()));

        buffer.seek(0);
        QImageReader small(&buffer, "svg");
        const QImage blownUp = small.read()
                                   .scaled(frame.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                   .convertToFormat(frame.format());
        const auto soft = [](const QImage &picture) {
            int count = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const int alpha = qAlpha(picture.pixel(x, y));
                    count += alpha > 0 && alpha < 255;
                }
            }
            return count;
        };
        QVERIFY2(5 * soft(frame) < soft(blownUp),
                 qPrintable(QStringLiteral("%1 soft pixels, %2 blown up").arg(soft(frame)).arg(soft(blownUp))));
    }

    // It also says how many frames it has in all, read or not.
    void animatedGif_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("maxFrames");
        QTest::addColumn<int>("read");
        QTest::newRow("three frames") << 3 << 8 << 3;
        QTest::newRow("three frames, exactly three asked") << 3 << 3 << 3;
        QTest::newRow("three frames, two asked") << 3 << 2 << 2;
        QTest::newRow("three frames, one asked") << 3 << 1 << 1;
        QTest::newRow("none asked: still one") << 3 << 0 << 1;
        QTest::newRow("a GIF of one frame") << 1 << 8 << 1;
        QTest::newRow("twelve frames, eight asked") << 12 << 8 << 8;
        QTest::newRow("forty frames, one asked") << 40 << 1 << 1;
    }
    void animatedGif()
    {
        QFETCH(int, frames);
        QFETCH(int, maxFrames);
        QFETCH(int, read);
        const QByteArray gif = BarAnimation(frames);
        QVERIFY(!gif.isEmpty());
        const PictureFrames result = ReadPictureBytes(gif, QStringLiteral("bars.gif"), maxFrames);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.frames.size(), read);
        QCOMPARE(result.frameCount, frames);
        for (int i = 0; i < read; ++i) {
            const QImage &frame = result.frames[i];
            QCOMPARE(frame.size(), QSize(10 * frames, 10));
            for (int bar = 0; bar < frames; ++bar)
                QCOMPARE(qGray(frame.pixel(10 * bar + 5, 5)) < 128, bar == i);
        }
    }

    // A picture comes back reduced to at most kLargestFrameSide on its
    // longer side, its aspect kept: a vector picture that claims a huge size
    // is drawn at that size rather than refused, and so is a JPEG, which its
    // reader decodes straight to the smallest of its scales that keeps
    // kSmallestUsefulSide, 1/8 here; others are scaled after.
    void largePicturesReduced_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("claimed");
        QTest::addColumn<int>("longer");
        QTest::newRow("SVG of 100000 x 50000")
            << HalfDarkSvg({100000, 50000}) << "huge.svg" << QSize(100000, 50000) << kLargestFrameSide;
        QImage photo(4400, 4000, QImage::Format_Grayscale8);
        photo.fill(255);
        QPainter(&photo).fillRect(0, 0, 2200, 4000, Qt::black);
        QTest::newRow("JPEG of 4400 x 4000")
            << Encoded(photo, "jpeg", 50) << "huge.jpg" << QSize(4400, 4000) << 4400 / 8;
        QTest::newRow("PNG of 4000 x 4000, at the pixel limit")
            << Encoded(photo.copy(200, 0, 4000, 4000), "png") << "huge.png" << QSize(4000, 4000) << kLargestFrameSide;
        QImage tall(1500, 3000, QImage::Format_RGB32);
        tall.fill(Qt::white);
        QPainter(&tall).fillRect(0, 0, 750, 3000, Qt::black);
        QTest::newRow("BMP of 1500 x 3000")
            << Encoded(tall, "bmp") << "tall.bmp" << QSize(1500, 3000) << kLargestFrameSide;
    }
    void largePicturesReduced()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QSize, claimed);
        QFETCH(int, longer);
        const PictureFrames read = ReadPictureBytes(bytes, name, 1);
        QVERIFY2(read.ok, qPrintable(read.error));
        const QImage &frame = read.frames.first();
        QCOMPARE(std::max(frame.width(), frame.height()), longer);
        QVERIFY(std::abs(double(frame.width()) / frame.height() - double(claimed.width()) / claimed.height()) < 0.01);
        QVERIFY(qGray(frame.pixel(frame.width() / 8, frame.height() / 2)) < 60);
        QVERIFY(qGray(frame.pixel(frame.width() * 7 / 8, frame.height() / 2)) > 200);
    }

    // A picture so wide that its reduction would leave it under 7 pixels
    // high keeps 7, so the band still scales it as the tall picture it was.
    void narrowPicturesKeepTheBand_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("reduced");
        QTest::newRow("3000 x 10") << QSize(3000, 10) << QSize(1024, 7);
        QTest::newRow("3000 x 5") << QSize(3000, 5) << QSize(1024, 5);
        QTest::newRow("12 x 2048") << QSize(12, 2048) << QSize(7, 1024);
        QTest::newRow("2048 x 100") << QSize(2048, 100) << QSize(1024, 50);
    }
    void narrowPicturesKeepTheBand()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, reduced);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::black);
        const PictureFrames read = ReadPictureBytes(Encoded(picture, "png"), QStringLiteral("strip.png"), 1);
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(read.frames.first().size(), reduced);
    }

    // Anything else gives one line naming the file, no frames, no crash
    // and no wait.
    void badPictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("said");
        const QByteArray png = NoisePng({64, 64});
        QVERIFY(png.size() > 8000);
        QTest::newRow("text") << QByteArray("just some words, no picture\n") << "logo.png"
                              << "logo.png: not a picture Qt can read (";
        // clang-format off
        QTest::newRow("empty") << QByteArray() << "empty.png" << "empty.png: empty file";
        QTest::newRow("PNG cut in its pixel data") << png.left(png.size() / 2) << "cut.png"
                                                   << "cut.png: not a picture Qt can read (";
        QTest::newRow("PNG cut in its header") << png.left(20) << "header.png"
                                               << "header.png: not a picture Qt can read (";
        QTest::newRow("PNG claiming 100000 x 100000")
            << ClaimingPng(100000, 100000) << "claims.png"
            << "claims.png: the picture is 100000 x 100000 pixels; at most 16777216 pixels (64 MB) are read";
        QTest::newRow("PNG claiming 2^31 - 1 a side")
            << ClaimingPng(0x7FFFFFFF, 0x7FFFFFFF) << "absurd.png" << "absurd.png: not a picture Qt can read (";
        QTest::newRow("GIF claiming 65535 x 65535") << ClaimingGif() << "screen.gif"
                                                    << "screen.gif: not a picture Qt can read (";
        QTest::newRow("SVG without a size") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>")
                                            << "sizeless.svg" << "sizeless.svg: not a picture Qt can read (it has no pixels)";
        // clang-format on
        const QByteArray jpeg = Encoded(NoiseImage({64, 64}), "jpeg", 90);
        QTest::newRow("JPEG cut short") << jpeg.left(jpeg.size() * 2 / 3) << "cut.jpg"
                                        << "cut.jpg: the picture is cut short (";
        QByteArray claiming = Encoded(HalfDark(), "jpeg", 90);
        const qsizetype frame = claiming.indexOf("\xff\xc0");
        QVERIFY(frame > 0);
        claiming.replace(frame + 5, 4, QByteArray("\x4e\x20\x4e\x20", 4)); // 20000 x 20000
        QTest::newRow("JPEG claiming 20000 x 20000 in a few hundred bytes") << claiming << "claims.jpg"
                                                                            << "claims.jpg: the picture is cut short (";
        const QByteArray gif = BarAnimation(3);
        QTest::newRow("GIF cut short") << gif.left(gif.size() - 20) << "cut.gif"
                                       << "cut.gif: the picture is cut short (";
        QTest::newRow("SVG drawing another file")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\">"
                          "<image href=\"../logo.png\" width=\"9\" height=\"9\"/></svg>")
            << "link.svg"
            << "link.svg: refers to a file outside it (<image href=\"../logo.png\">)";
        QTest::newRow("SVG naming a file in a link, which nothing follows, and data in place")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\">"
                          "<a href=\"/etc/passwd\"><rect width=\"9\" height=\"9\"/></a>"
                          "<use href=\"#r\"/><image href=\"data:,\"/></svg>")
            << "fine.svg" << QString();
        QTest::newRow("SVG of too many elements")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\">"
                          + QByteArray("<rect/>").repeated(kLargestSvgElementCount) + "</svg>")
            << "many.svg"
            << "many.svg: has more than 50000 elements; at most 50000 are drawn";
        QTest::newRow("SVG that is no SVG") << QByteArray("<?xml version=\"1.0\"?>\n<svg><rect") << "broken.svg"
                                            << "broken.svg: not a picture Qt can read (";
    }
    void badPictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, said);
        const QString path = Path(name);
        QVERIFY(WriteAll(path, bytes));
        if (said.isEmpty()) {
            QVERIFY(ReadPictureBytes(bytes, name, 8).ok);
            return;
        }
        // From a file, the error names it as it was named.
        const PictureFrames fromBytes = ReadPictureBytes(bytes, name, 8);
        const PictureFrames fromFile = ReadPictureFrames(path, 8);
        for (const auto &[read, named] : {std::pair(fromBytes, name), std::pair(fromFile, path)}) {
            QVERIFY(!read.ok);
            QVERIFY(read.frames.isEmpty());
            QVERIFY2(read.error.startsWith(named + said.mid(name.size())), qPrintable(read.error));
            QVERIFY2(!read.error.contains(QLatin1Char('\n')), qPrintable(read.error));
        }
    }

    // Only a regular file is opened: a FIFO without a writer would hold the
    // read up for ever.
    void notFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("said");
        // clang-format off
        QTest::newRow("missing") << "missing.png" << "no such file";
        QTest::newRow("folder") << "folder.png" << "a folder, not a picture";
        QTest::newRow("FIFO") << "fifo.png" << "not a regular file";
        // clang-format on
    }
    void notFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, said);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.png")));
        if (!QFileInfo::exists(Path(QStringLiteral("fifo.png"))))
            QCOMPARE(::mkfifo(QFile::encodeName(Path(QStringLiteral("fifo.png"))).constData(), 0600), 0);
        const PictureFrames read = ReadPictureFrames(Path(name), 1);
        QVERIFY(!read.ok);
        QCOMPARE(read.error, Path(name) + QStringLiteral(": ") + said);
    }

    // Decoding lowers Qt's allocation limit, the whole process's, only
    // while it runs, and never raises it.
    void allocationLimitKept_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("largeRead");
        QTest::newRow("no limit") << 0 << true;
        QTest::newRow("Qt's own") << 256 << true;
        QTest::newRow("a lower one stays in force") << 16 << false;
    }
    void allocationLimitKept()
    {
        QFETCH(int, limit);
        QFETCH(bool, largeRead);
        const int before = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(limit);
        // 3000 x 2000 at four bytes a pixel: 24 MB.
        QImage large(3000, 2000, QImage::Format_RGB32);
        large.fill(Qt::gray);
        const PictureFrames read = DecodePicture(Encoded(large, "png"), QStringLiteral("large.png"), 1);
        const PictureFrames refused = DecodePicture(ClaimingPng(100000, 100000), QStringLiteral("claims.png"), 1);
        const int after = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(before);
        QCOMPARE(read.ok, largeRead);
        QVERIFY(!refused.ok);
        QCOMPARE(after, limit);
    }

    // The answer's count of frames in all is held to what it can be: never
    // fewer than the frames sent, more only when as many were sent as were
    // asked for, and uncounted (0) only then.
    void frameCountInTheAnswerChecked_data()
    {
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("inAll");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("ok");
        QTest::newRow("a still picture") << 1 << 1 << 1 << true;
        QTest::newRow("all three of three") << 3 << 3 << 8 << true;
        QTest::newRow("two of five, two asked") << 2 << 5 << 2 << true;
        QTest::newRow("two of uncounted, two asked") << 2 << 0 << 2 << true;
        QTest::newRow("two of five, eight asked") << 2 << 5 << 8 << false;
        QTest::newRow("two of uncounted, eight asked") << 2 << 0 << 8 << false;
        QTest::newRow("three of two") << 3 << 2 << 3 << false;
        QTest::newRow("one of more than a whole number holds") << 1 << -1 << 1 << false;
    }
    void frameCountInTheAnswerChecked()
    {
        QFETCH(int, sent);
        QFETCH(int, inAll);
        QFETCH(int, asked);
        QFETCH(bool, ok);
        PictureFrames frames;
        frames.ok = true;
        for (int i = 0; i < sent; ++i)
            frames.frames.append(BarFrame(i, sent));
        frames.frameCount = inAll;
        const PictureFrames answered = DecodePictureAnswer(EncodePictureAnswer(frames), QStringLiteral("a.gif"), asked);
        QCOMPARE(answered.ok, ok);
        QCOMPARE(answered.frames.size(), ok ? sent : 0);
        QCOMPARE(answered.frameCount, ok ? inAll : 0);
        if (!ok)
            QCOMPARE(answered.error, QStringLiteral("a.gif: the picture reader gave a broken answer"));
    }

    // The request as the reader takes it apart: whole, it gives back what
    // was sent, and a caller's copy it was decoded from stays as it was
    // (the picture is cut from the request's own bytes when they are not
    // shared); cut short, overlong or not a request, it gives nothing.
    void requestTakenApart_data()
    {
        QTest::addColumn<int>("cut");   // bytes taken off the end
        QTest::addColumn<int>("extra"); // bytes added after it
        QTest::addColumn<bool>("ok");
        QTest::newRow("whole") << 0 << 0 << true;
        QTest::newRow("cut by a byte") << 1 << 0 << false;
        QTest::newRow("only its header") << -1 << 0 << false;
        QTest::newRow("a byte too many") << 0 << 1 << false;
    }
    void requestTakenApart()
    {
        QFETCH(int, cut);
        QFETCH(int, extra);
        QFETCH(bool, ok);
        QByteArray picture(300 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < picture.size(); ++i)
            picture[i] = char(i * 7 % 251);
        const QString name = QStringLiteral("ph\u00f6to.jpg");
        QByteArray sent = EncodePictureRequest({name, 3, picture});
        const qint64 header = sent.size() - picture.size();
        QCOMPARE(PictureRequestSize(sent.first(header)), sent.size());
        sent.chop(cut < 0 ? picture.size() : cut);
        sent.append(extra, 'x');

        const QByteArray kept = sent; // shared with the request decoded
        const std::optional<PictureRequest> shared = DecodePictureRequest(sent);
        QCOMPARE(shared.has_value(), ok);
        QCOMPARE(sent, kept);
        const std::optional<PictureRequest> moved = DecodePictureRequest(std::move(sent));
        QCOMPARE(moved.has_value(), ok);
        for (const std::optional<PictureRequest> &request : {shared, moved}) {
            if (!ok)
                continue;
            QCOMPARE(request->name, name);
            QCOMPARE(request->maxFrames, 3);
            QCOMPARE(request->bytes, picture);
        }
    }

    // What the reader gives, PictureToRow takes: each frame of an
    // animation becomes a row of its own.
    void framesBecomeRows()
    {
        const PictureFrames read = ReadPictureBytes(BarAnimation(3), QStringLiteral("bars.gif"), 8);
        QVERIFY(read.ok);
        QList<RowBitmap> rows;
        for (const QImage &frame : read.frames)
            rows.append(PictureToRow(frame, {}));
        QCOMPARE(rows.size(), 3);
        // 30 x 10 becomes 21 x 7 from column 49; bar i covers 7 of it.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rows[i][49 + 7 * i + 3], quint8(0x7F));
            for (int other = 0; other < 3; ++other) {
                if (other != i)
                    QCOMPARE(rows[i][49 + 7 * other + 3], quint8(0));
            }
        }
    }
};

VORTIGRAM_TEST_CLASS(PictureReaderTest);
#include "tst_picturereader.moc"
