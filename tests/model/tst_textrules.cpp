/*
 * Checks the byte rules for a row's text in two input modes. HasRefusedByte says whether any byte
 * is not allowed in Eng or Cn mode, and CountWidth measures bytes in letter widths. CutToWidth
 * trims bytes to a width of 30, and CutToRowLimit applies each mode's limit to shown text. The
 * data rows fix the accepted ranges and widths by example, and cutToWidth also checks that every
 * cut result measures at most 30.
 */
#include "model/textrules.h"
#include "support/testregistry.h"

#include <QTest>

namespace {

// Builds bytes from ints so that NUL and high bytes such as 0xd6 can be listed. A QByteArray made
// from a string literal would stop at the first NUL.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// n double-byte characters (GBK for U+4E2D, twice the width of a letter).
QByteArray DoubleByte(int n)
{
    return QByteArray("\xd6\xd0").repeated(n);
}

} // namespace

class TextRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // Eng mode accepts 32..126 and the pictogram bytes 18..27. It refuses 17, 28..31, 127, the Cn
    // pictogram byte 5 and any double-byte character.
    void checkEngText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("printable bounds") << Bytes({32, 126}) << false;
        QTest::newRow("pictogram bounds") << Bytes({18, 27}) << false;
        QTest::newRow("below the pictograms") << Bytes({'A', 17}) << true;
        QTest::newRow("between pictograms and blank") << Bytes({28}) << true;
        QTest::newRow("delete") << Bytes({127}) << true;
        QTest::newRow("Cn pictogram") << Bytes({5}) << true;
        QTest::newRow("double-byte character") << QByteArray("A\xd6\xd0") << true;
    }
    void checkEngText()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, refused);
        QCOMPARE(HasRefusedByte(InputMode::Eng, text), refused);
    }

    // Cn mode accepts the pictogram bytes 1..8, 11, 12 and 14..17, printable ASCII and double-byte
    // characters. It refuses 0, 9, 10, 13, the Eng pictogram 18, 127 and 128, and it refuses 129
    // even after a lead byte.
    void checkCnText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("every pictogram") << Bytes({1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 14, 15, 16, 17}) << false;
        QTest::newRow("printable and double-byte") << QByteArray(" ~\xd6\xd0\x82\xff") << false;
        QTest::newRow("nul") << Bytes({0}) << true;
        QTest::newRow("tab") << Bytes({9}) << true;
        QTest::newRow("line feed") << Bytes({10}) << true;
        QTest::newRow("carriage return") << Bytes({13}) << true;
        QTest::newRow("Eng pictogram") << Bytes({18}) << true;
        QTest::newRow("delete") << Bytes({127}) << true;
        QTest::newRow("128") << Bytes({'A', 128}) << true;
        QTest::newRow("129 as a trail byte") << Bytes({0xd6, 129}) << true;
    }
    void checkCnText()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, refused);
        QCOMPARE(HasRefusedByte(InputMode::Cn, text), refused);
    }

    // ASCII and the Eng pictogram count 1, Cn pictograms count 2, and a lead byte counts 2
    // together with whatever byte follows. A lead byte at the end still counts 2, so 'A' then 0xd6
    // is 3. 200 Cn pictograms give 400, more than a byte can hold.
    void countWidth_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("ascii") << QByteArray("abc") << 3;
        QTest::newRow("Cn pictograms") << Bytes({1, 11, 12, 17}) << 8;
        QTest::newRow("Eng pictogram counts 1") << Bytes({18}) << 1;
        QTest::newRow("double-byte") << DoubleByte(3) << 6;
        QTest::newRow("lead byte takes any next byte") << Bytes({0xd6, 'A', 'B'}) << 3;
        QTest::newRow("dangling lead byte") << Bytes({'A', 0xd6}) << 3;
        QTest::newRow("wider than a byte holds") << Bytes({1}).repeated(200) << 400;
    }
    void countWidth()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, width);
        QCOMPARE(CountWidth(text), width);
    }

    // Text is cut after the last whole character that fits within 30. 13 letters and 9 double-byte
    // characters measure 31, so the ninth goes and 29 remain rather than half a character. A
    // width-2 pictogram after 29 letters is dropped the same way.
    void cutToWidth_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("cut");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("30 ascii kept whole") << QByteArray(30, 'a') << QByteArray(30, 'a');
        QTest::newRow("31 ascii") << QByteArray(31, 'a') << QByteArray(30, 'a');
        QTest::newRow("16 pictograms") << Bytes({1}).repeated(16) << Bytes({1}).repeated(15);
        QTest::newRow("14 ascii + 9 double-byte")
            << QByteArray(14, 'a') + DoubleByte(9) << QByteArray(14, 'a') + DoubleByte(8);
        QTest::newRow("13 ascii + 9 double-byte: no half character")
            << QByteArray(13, 'a') + DoubleByte(9) << QByteArray(13, 'a') + DoubleByte(8);
        QTest::newRow("pictogram that no longer fits") << QByteArray(29, 'a') + Bytes({17}) << QByteArray(29, 'a');
        QTest::newRow("lead byte with an ascii partner")
            << QByteArray(29, 'a') + Bytes({0xd6, 'b'}) << QByteArray(29, 'a');
        // 100 double-byte characters measure 200, and 15 of them make exactly 30.
        QTest::newRow("long text") << DoubleByte(100) << DoubleByte(15);
    }
    void cutToWidth()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, cut);
        const QByteArray result = CutToWidth(text);
        QCOMPARE(result, cut);
        QVERIFY(CountWidth(result) <= 30);
    }

    // The whole rule as an edit applies it: Eng mode counts the text's
    // bytes but keeps its first 20 characters; Cn mode cuts by width.
    void cutToRowLimit_data()
    {
        QTest::addColumn<bool>("eng");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cut");
        // U+F014 is pictogram 20, inside the Eng range, and counts as one character.
        const QString heart = QString(QChar(char16_t(0xF000 + 20)));
        QTest::newRow("Eng within") << true << QString(20, u'a') << QString(20, u'a');
        QTest::newRow("Eng over") << true << QString(25, u'a') << QString(20, u'a');
        QTest::newRow("Eng pictograms count one each") << true << heart.repeated(21) << heart.repeated(20);
        QTest::newRow("Eng double-byte: 11 characters are 22 bytes, all kept")
            << true << QStringLiteral("中").repeated(11) << QStringLiteral("中").repeated(11);
        QTest::newRow("Eng double-byte: 21 characters")
            << true << QStringLiteral("中").repeated(21) << QStringLiteral("中").repeated(20);
        QTest::newRow("Cn within") << false << QStringLiteral("中").repeated(15) << QStringLiteral("中").repeated(15);
        // One letter and 15 double-byte characters measure 31, so the last one goes and 29 remain.
        QTest::newRow("Cn over") << false << QStringLiteral("a") + QStringLiteral("中").repeated(15)
                                 << QStringLiteral("a") + QStringLiteral("中").repeated(14);
        QTest::newRow("Cn 31 ascii") << false << QString(31, u'b') << QString(30, u'b');
    }
    void cutToRowLimit()
    {
        QFETCH(bool, eng);
        QFETCH(QString, text);
        QFETCH(QString, cut);
        QCOMPARE(CutToRowLimit(eng ? InputMode::Eng : InputMode::Cn, text), cut);
    }
};

VORTIGRAM_TEST_CLASS(TextRulesTest);
#include "tst_textrules.moc"
