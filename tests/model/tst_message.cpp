/*
 * Tests the row model of a message: a new Message's rows and defaults, what makes a row count as
 * non-empty, how effect values index their caption lists in each input mode, and two column
 * transforms. The transforms are the reversal between stored and display order and the turn of a
 * row round the disc. A row is a RowBitmap with one byte per column, and the tests use columns 0
 * to 119.
 */
#include "model/effects.h"
#include "model/message.h"
#include "support/testregistry.h"

#include <QTest>

class MessageTest : public QObject
{
    Q_OBJECT

private slots:
    // A default Message has every row blank in both dots and text, no rows in use, and Eng as its
    // mode.
    void newMessageHoldsEightEmptyRows()
    {
        const Message message;
        for (int r = 0; r < kRowCount; ++r) {
            QVERIFY(IsEmptyRow(message.Rows[r].dots));
            QVERIFY(message.Rows[r].text.isEmpty());
            // The first item of every list, as a freshly filled list shows.
            QCOMPARE(message.Rows[r].effects, RowEffects::FromItems(0, 0, 0));
        }
        QCOMPARE(message.RowsInUse, 0);
        QCOMPARE(message.Mode, InputMode::Eng);
    }

    // Bit 7 alone makes a row non-empty, so the test looks at the whole byte and not just at the
    // seven dot bits.
    void anyNonZeroByteMakesARowNonEmpty_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("value");
        QTest::newRow("first column, inner LED") << 0 << 0x01;
        QTest::newRow("last column, outer LED") << 119 << 0x40;
        QTest::newRow("bit 7 alone") << 60 << 0x80;
    }
    void anyNonZeroByteMakesARowNonEmpty()
    {
        QFETCH(int, column);
        QFETCH(int, value);
        RowBitmap row{};
        row[static_cast<size_t>(column)] = static_cast<quint8>(value);
        QVERIFY(!IsEmptyRow(row));
    }

    void effectValuesIndexTheirCaptions_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("count");
        // The captions keep their trailing spaces, and the comparison includes them.
        QTest::newRow("open, Eng") << OpenEffectCaptions(InputMode::Eng) << 2 << "Two nearby to Middle    "
                                   << kOpenEffectCount;
        QTest::newRow("open, Cn") << OpenEffectCaptions(InputMode::Cn) << 5 << QStringLiteral("从下到上开    ")
                                  << kOpenEffectCount;
        QTest::newRow("close, Eng") << CloseEffectCaptions(InputMode::Eng) << 3 << "From middle to two nearby    "
                                    << kCloseEffectCount;
        QTest::newRow("close, Cn") << CloseEffectCaptions(InputMode::Cn) << 0 << QStringLiteral("从左到右关    ")
                                   << kCloseEffectCount;
        QTest::newRow("turn, Eng") << TurnModeCaptions(InputMode::Eng) << 0 << "No turn   " << kTurnModeCount;
        QTest::newRow("turn, Cn") << TurnModeCaptions(InputMode::Cn) << 2 << QStringLiteral("逆时针转    ")
                                  << kTurnModeCount;
    }
    void effectValuesIndexTheirCaptions()
    {
        QFETCH(QStringList, captions);
        QFETCH(int, value);
        QFETCH(QString, caption);
        QFETCH(int, count);
        // Each list must hold its kind's full count, and the effect value serves directly as the
        // list index.
        QCOMPARE(captions.size(), count);
        QCOMPARE(captions.at(value), caption);
    }

    // Display column k shows stored column 119 - k, both ways.
    void displayOrderReversesTheColumns()
    {
        // Three marked columns, two of them at the ends, check the mapping from k to 119 - k, and
        // StoredOrder must undo DisplayOrder exactly.
        RowBitmap stored{};
        stored[0] = 0x01;
        stored[1] = 0x02;
        stored[119] = 0x40;
        const RowBitmap display = DisplayOrder(stored);
        QCOMPARE(display[119], quint8(0x01));
        QCOMPARE(display[118], quint8(0x02));
        QCOMPARE(display[0], quint8(0x40));
        QCOMPARE(StoredOrder(display), stored);
    }

    void turningMovesColumnsRoundTheDisc_data()
    {
        QTest::addColumn<int>("by");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // TurnColumns moves column from to (from + by) taken modulo 120 into 0..119: 100 + 30 =
        // 130 gives 10, 0 - 1 gives 119, and 5 - 241 = -236 gives 4.
        QTest::newRow("a quarter on") << 30 << 60 << 90;
        QTest::newRow("past the end wraps") << 30 << 100 << 10;
        QTest::newRow("backwards") << -1 << 0 << 119;
        QTest::newRow("a full turn") << 120 << 7 << 7;
        QTest::newRow("more than a turn back") << -241 << 5 << 4;
    }
    void turningMovesColumnsRoundTheDisc()
    {
        QFETCH(int, by);
        QFETCH(int, from);
        QFETCH(int, to);
        // One marked column sits in an otherwise blank row, so comparing whole rows shows where it
        // went and that nothing else appeared.
        RowBitmap row{};
        row[static_cast<size_t>(from)] = 0x55;
        RowBitmap expected{};
        expected[static_cast<size_t>(to)] = 0x55;
        QCOMPARE(TurnColumns(row, by), expected);
    }
};

VORTIGRAM_TEST_CLASS(MessageTest);
#include "tst_message.moc"
