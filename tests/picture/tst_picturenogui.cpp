#include "picture/picturedecoder.h"
#include "picture/picturereader.h"
#include "support/testregistry.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

// A program on Qt Core alone (as vortigram-cli is but for compose) has no
// fonts, and Qt SVG would abort it at the first text. Its pictures are read
// in the reader process, which has them; decoded here, SVG is refused in
// words, while other pictures decode as ever.
class PictureWithoutGuiTest : public QObject
{
    Q_OBJECT

private slots:
    void svgReadApart()
    {
        const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
                               "<rect width=\"10\" height=\"10\"/><text x=\"11\" y=\"9\">Hi</text></svg>";
        const PictureFrames read = ReadPictureBytes(svg, QStringLiteral("words.svg"), 1);
        QVERIFY2(read.ok, qPrintable(read.error));
        // Drawn at the size it is laid at, not its own 20 x 10.
        QCOMPARE(read.frames.first().size(), QSize(kSmallestDrawnSide, kSmallestDrawnSide / 2));
        QVERIFY(qGray(read.frames.first().pixel(160, 160)) < 60);

        const PictureFrames decoded = DecodePicture(svg, QStringLiteral("words.svg"), 1);
        QVERIFY(!decoded.ok);
        QCOMPARE(decoded.error,
                 QStringLiteral("words.svg: an SVG picture needs Qt's fonts, and this program runs without them"));
    }

    void otherPicturesRead()
    {
        QImage picture(5, 5, QImage::Format_RGB32);
        picture.fill(Qt::black);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "png"));
        for (const PictureFrames &read : {ReadPictureBytes(png, QStringLiteral("dark.png"), 1),
                                          DecodePicture(png, QStringLiteral("dark.png"), 1)}) {
            QVERIFY2(read.ok, qPrintable(read.error));
            QCOMPARE(read.frames.first().size(), QSize(5, 5));
        }
    }
};

VORTIGRAM_TEST_CLASS(PictureWithoutGuiTest);
#include "tst_picturenogui.moc"
