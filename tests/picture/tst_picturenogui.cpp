#include "picture/picturereader.h"
#include "support/testregistry.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

// A program on Qt Core alone (as vortigram-cli is but for compose) has no
// fonts, and Qt SVG would abort it at the first text: SVG is refused
// there, in words, while other pictures read as ever.
class PictureWithoutGuiTest : public QObject
{
    Q_OBJECT

private slots:
    void svgRefusedInWords()
    {
        const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
                               "<text x=\"1\" y=\"9\">Hi</text></svg>";
        const PictureFrames read = ReadPictureBytes(svg, QStringLiteral("words.svg"), 1);
        QVERIFY(!read.ok);
        QCOMPARE(read.error,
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
        const PictureFrames read = ReadPictureBytes(png, QStringLiteral("dark.png"), 1);
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(read.frames.first().size(), QSize(5, 5));
    }
};

VORTIGRAM_TEST_CLASS(PictureWithoutGuiTest);
#include "tst_picturenogui.moc"
