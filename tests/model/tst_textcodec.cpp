/*
 * Checks the two-way conversion between shown text and a row's bytes: ToRowText turns a QString
 * into bytes and FromRowText turns them back. The private-use characters U+F001..U+F01B stand for
 * pictograms and map to the single bytes 1..27, while other text goes through GBK. The cases cover
 * round trips, characters that become '?', a lead byte left without its partner, and a scan
 * showing that no GBK pair decodes into the pictogram range.
 */
#include "model/rowtext.h"
#include "support/testregistry.h"

#include <QStringDecoder>
#include <QTest>

namespace {

// Pictogram n is the character U+F000 + n, so Pictogram(5) is U+F005, which the row stores as byte
// 0x05.
QString Pictogram(int code)
{
    return QString(QChar(char16_t(0xF000 + code)));
}

} // namespace

class TextCodecTest : public QObject
{
    Q_OBJECT

private slots:
    void convertsBothWays_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("ascii") << "Hi there ~" << QByteArray("Hi there ~");
        QTest::newRow("first and last pictogram codes") << Pictogram(1) + Pictogram(27) << QByteArray("\x01\x1b");
        QTest::newRow("form feed pictogram") << Pictogram(12) << QByteArray("\x0c");
        QTest::newRow("chinese") << QStringLiteral("中文") << QByteArray("\xd6\xd0\xce\xc4");
        // Byte 0x05 sits between the pairs D6 D0 and CE C4, so each direction must step over whole
        // double-byte characters and never join a pictogram byte to a neighbour.
        QTest::newRow("pictogram between double-byte characters")
            << QStringLiteral("中") + Pictogram(5) + QStringLiteral("文") + "A"
            << QByteArray("\xd6\xd0\x05\xce\xc4"
                          "A");
    }
    void convertsBothWays()
    {
        QFETCH(QString, shown);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ToRowText(shown), bytes);
        QCOMPARE(FromRowText(bytes), shown);
    }

    void charactersGbkCannotHoldBecomeQuestionMarks_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("emoji") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
        // U+F000 and U+F01C lie just outside the borrowed range, so they are not pictograms, and
        // GBK cannot hold them either.
        QTest::newRow("private use below the pictograms") << Pictogram(0) << QByteArray("?");
        QTest::newRow("private use above the pictograms") << Pictogram(28) << QByteArray("?");
        QTest::newRow("lone surrogate") << QString(QChar(char16_t(0xD800))) + "x" << QByteArray("?x");
    }
    void charactersGbkCannotHoldBecomeQuestionMarks()
    {
        QFETCH(QString, shown);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ToRowText(shown), bytes);
    }

    // A lead byte with nothing after it must stay visible, not vanish.
    void danglingLeadByteShowsAsReplacement_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("at the end") << QByteArray("A\xd6") << QStringLiteral("A\uFFFD");
        // 0x12 cannot follow a GBK lead byte, so D6 stands alone as U+FFFD and 0x12 still reads as
        // pictogram U+F012.
        QTest::newRow("before a pictogram") << QByteArray("\xd6\x12") << QStringLiteral("\uFFFD\uF012");
    }
    void danglingLeadByteShowsAsReplacement()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QCOMPARE(FromRowText(bytes), shown);
    }

    // The pictograms borrow U+F001..U+F01B; if any GBK character decoded
    // into that range, a text read from a file would turn into pictograms.
    void noGbkCharacterDecodesToAPictogram()
    {
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const char pair[2] = {char(lead), char(trail)};
                // A fresh decoder for each pair keeps a lead byte left over from one pair from
                // joining the next.
                QStringDecoder decoder("GBK");
                for (QChar c : QString(decoder.decode(QByteArrayView(pair, 2))))
                    QVERIFY2(c.unicode() < 0xF001 || c.unicode() > 0xF01B,
                             qPrintable(QStringLiteral("%1 %2").arg(lead, 0, 16).arg(trail, 0, 16)));
            }
        }
    }
};

VORTIGRAM_TEST_CLASS(TextCodecTest);
#include "tst_textcodec.moc"
