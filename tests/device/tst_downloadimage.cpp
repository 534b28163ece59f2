/*
 * Checks the bytes that BuildDownloadImage makes from a message, and where HID framing puts a
 * report's bytes. The image tests build a message from row dots and effects through ImageOf, then
 * read fixed offsets. Each row in play takes a 128-byte record. Its header has the effect byte at
 * offset 2 and the row byte at offset 3, and its 120 column bytes follow from offset 8. Fewer than
 * seven rows are followed by an end record.
 */
#include "device/downloadimage.h"
#include "device/hidframing.h"
#include "support/testregistry.h"

#include <QTest>

Q_DECLARE_METATYPE(RowEffects)

namespace {

using Rows = std::array<RowBitmap, kRowCount>;
// The rows' effects, given apart from their dots as these cases set them.
using RowEffectTable = std::array<RowEffects, kRowCount>;

// Every row gets value-initialized effects, so only the rows a case sets differ.
RowEffectTable NoEffects()
{
    RowEffectTable effects;
    effects.fill({});
    return effects;
}

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// The image of a message with these dots and effects.
QByteArray ImageOf(const Rows &rows, const RowEffectTable &effects)
{
    Message message;
    for (int r = 0; r < kRowCount; ++r)
        message.Rows[r] = {{}, effects[r], rows[r]};
    return BuildDownloadImage(message);
}

} // namespace

class DownloadImageTest : public QObject
{
    Q_OBJECT

private slots:
    // Wire bytes are inverted: a dark column gives 0xFF and each lit LED clears one wire bit, so
    // LED 0 (0x01) clears bit 7 to give 0x7F. Wire bit 3 is never driven, which is why all seven
    // LEDs give 0x08, and column bit 7 is dropped.
    void mapColumnByte_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("wire");
        QTest::newRow("dark") << 0x00 << 0xFF;
        QTest::newRow("LED 0 to wire bit 7") << 0x01 << 0x7F;
        QTest::newRow("LED 3 to wire bit 4") << 0x08 << 0xEF;
        QTest::newRow("LED 4 to wire bit 2, skipping 3") << 0x10 << 0xFB;
        QTest::newRow("LED 6 to wire bit 0") << 0x40 << 0xFE;
        QTest::newRow("all seven: only bit 3 stays") << 0x7F << 0x08;
        QTest::newRow("bit 7 not carried") << 0x80 << 0xFF;
        QTest::newRow("everything") << 0xFF << 0x08;
    }
    void mapColumnByte()
    {
        QFETCH(int, column);
        QFETCH(int, wire);
        QCOMPARE(int(MapColumnByte(static_cast<quint8>(column))), wire);
    }

    void emptySetIsOneEndRecord()
    {
        // With no dots the image is a single end record: its 8-byte header and 120 bytes of 0xFF.
        const QByteArray image = ImageOf(Rows{}, NoEffects());
        QCOMPARE(image, Hex("A010FF00FFFFFFFF") + QByteArray(120, char(0xFF)));
    }

    void oneRowWithItsEffects()
    {
        Rows rows{};
        // One dot in column 60 of row 0 puts one row in play, so the image is that row's record
        // plus an end record, 256 bytes.
        rows[0][60] = 0x01;
        RowEffectTable effects = NoEffects();
        effects[0] = {Transition::EndsToMiddle, Transition::BottomToTop, TurnMode::Clockwise};
        const QByteArray image = ImageOf(rows, effects);
        QCOMPARE(image.size(), 256);
        // For these effects on row 0, the header carries effect byte 0x25 and row byte 0xC0.
        QVERIFY(image.startsWith(Hex("A01025C000000000")));
        QCOMPARE(image.mid(128, 4), Hex("A010FF01"));
        // Columns go out from 119 down, so column 60 sits at 8 + 119 - 60 = 67; LED 0 there gives
        // 0x7F.
        QCOMPARE(static_cast<quint8>(image[8 + 119 - 60]), 0x7F);
    }

    // In these rows the row byte keeps the row number in its low four bits and takes its upper
    // bits from the turn mode: 0xC3 for row 3 clockwise, 0x67 for row 7 counter-clockwise, and
    // none for NoSelection or None.
    void effectAndRowBytes_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<RowEffects>("effects");
        QTest::addColumn<int>("effectByte");
        QTest::addColumn<int>("rowByte");
        using T = Transition;
        QTest::newRow("row 3 clockwise") << 3 << RowEffects{T::LeftToRight, T::LeftToRight, TurnMode::Clockwise} << 0x00
                                         << 0xC3;
        QTest::newRow("row 7 counter-clockwise")
            << 7 << RowEffects{T::BottomToTop, T::TopToBottom, TurnMode::Counterclockwise} << 0x54 << 0x67;
        QTest::newRow("no selections") << 1 << RowEffects{T::NoSelection, T::NoSelection, TurnMode::NoSelection} << 0xEF
                                       << 0x01;
        QTest::newRow("close without selection")
            << 2 << RowEffects{T::LeftToRight, T::NoSelection, TurnMode::None} << 0xFF << 0x02;
    }
    void effectAndRowBytes()
    {
        QFETCH(int, row);
        QFETCH(RowEffects, effects);
        QFETCH(int, effectByte);
        QFETCH(int, rowByte);
        Rows rows{};
        // A dot in every row puts all eight rows in play, so each row's record starts at 128 * row
        // and no end record follows.
        for (RowBitmap &bitmap : rows)
            bitmap[0] = 1;
        RowEffectTable table = NoEffects();
        table[static_cast<size_t>(row)] = effects;
        const QByteArray image = ImageOf(rows, table);
        QCOMPARE(int(static_cast<quint8>(image[128 * row + 2])), effectByte);
        QCOMPARE(int(static_cast<quint8>(image[128 * row + 3])), rowByte);
    }

    void sevenAndEightRowsHaveNoEndRecord_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("size");
        // Six rows take six records plus an end record, and seven take seven records with no end
        // record, so both come to 896 bytes; eight take 1024.
        QTest::newRow("6 rows") << 6 << 896;
        QTest::newRow("7 rows") << 7 << 896;
        QTest::newRow("8 rows") << 8 << 1024;
    }
    void sevenAndEightRowsHaveNoEndRecord()
    {
        QFETCH(int, rowCount);
        QFETCH(int, size);
        Rows rows{};
        for (int r = 0; r < rowCount; ++r)
            rows[r][5] = 0x10;
        const QByteArray image = ImageOf(rows, NoEffects());
        QCOMPARE(image.size(), size);
        // The last record's byte 2 is 0xFF only when it is the end record; a row without effects
        // gives 0x00 there.
        QCOMPARE(static_cast<quint8>(image[image.size() - 128 + 2]), rowCount == 6 ? 0xFF : 0x00);
    }

    // Columns go out from 119 down to 0.
    void onlyDotInColumnZeroIsTheLastByte()
    {
        Rows rows{};
        // Column 0 goes out last, at byte 8 + 119 = 127, after 119 dark bytes.
        rows[0][0] = 0x01;
        const QByteArray image = ImageOf(rows, NoEffects());
        QCOMPARE(static_cast<quint8>(image[127]), 0x7F);
        QCOMPARE(image.mid(8, 119), QByteArray(119, char(0xFF)));
    }

    void rowsInPlayAreTheFirstCount()
    {
        Rows rows{};
        // Rows 0 and 2 are lit and row 1 is empty, yet row 1 stays in play because the count runs
        // to the last lit row; the end record then starts at 256.
        rows[0][10] = 0x7F;
        rows[2][10] = 0x7F;
        const QByteArray image = ImageOf(rows, NoEffects());
        QCOMPARE(image.size(), 3 * 128);
        QCOMPARE(static_cast<quint8>(image[128 + 3]), 0x01);
        QCOMPARE(image.mid(128 + 8, 120), QByteArray(120, char(0xFF))); // row 1, empty
        QCOMPARE(image.mid(256, 4), Hex("A010FF02"));
    }

    void buildingTwiceGivesTheSameBytes()
    {
        Rows rows{};
        rows[0][3] = 0x22;
        QCOMPARE(ImageOf(rows, NoEffects()), ImageOf(rows, NoEffects()));
    }
};

VORTIGRAM_TEST_CLASS(DownloadImageTest);

class HidFramingTest : public QObject
{
    Q_OBJECT

private slots:
    void writesCarryReportIdZeroFirst()
    {
        // Byte 0 is 7 here, so the 0 at the front shows that report ID 0 replaces it rather than
        // copying it; data bytes 1 to 8 follow unchanged.
        Report report{7, 1, 2, 3, 4, 5, 6, 7, 8};
        const auto buffer = HidWriteBuffer(report);
        QCOMPARE(buffer.size(), size_t(9));
        QCOMPARE(buffer[0], 0);
        for (int i = 1; i <= 8; ++i)
            QCOMPARE(int(buffer[i]), i);
    }

    void readsLandInBytesOneToEight()
    {
        Report report{};
        // The 0xEE fill shows which bytes a read overwrites: byte 0 becomes 0 and the 8 read bytes
        // land at 1 to 8.
        report.fill(0xEE);
        const unsigned char data[8] = {0xA1, 2, 3, 4, 5, 6, 7, 8};
        StoreHidRead(report, data, 8);
        QCOMPARE(report[0], 0);
        QCOMPARE(report[1], 0xA1);
        QCOMPARE(report[8], 8);
    }

    void shortReadKeepsTheRest()
    {
        Report report{};
        report.fill(0xEE);
        const unsigned char data[3] = {1, 2, 3};
        // A 3-byte read fills only bytes 1 to 3, and a 12-byte read stops at byte 8.
        StoreHidRead(report, data, 3);
        QCOMPARE(report[3], 3);
        QCOMPARE(report[4], 0xEE);
        const unsigned char longer[12] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
        StoreHidRead(report, longer, 12); // never past the report's end
        QCOMPARE(report[8], 9);
    }
};

VORTIGRAM_TEST_CLASS(HidFramingTest);
#include "tst_downloadimage.moc"
