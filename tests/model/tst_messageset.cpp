/*
 * Tests a new MessageSet's starting state, the non-empty-row check, and the caption lists. The
 * last two use the same data as the Message tests, but here the effect values are named through
 * their enums. A new set has every row bitmap blank, row 0 current, no rows in use, and both the
 * Modified and the SuppressRowChange flag clear.
 */
#include "model/effects.h"
#include "model/messageset.h"
#include "support/testregistry.h"

#include <QTest>

class MessageSetTest : public QObject
{
    Q_OBJECT

private slots:
    void newSetHoldsEightEmptyRows()
    {
        const MessageSet set;
        for (const RowBitmap &row : set.RowBitmaps)
            QVERIFY(IsEmptyRow(row));
        QCOMPARE(set.CurrentRow, 0);
        QCOMPARE(set.RowsInUse, 0);
        QVERIFY(!set.Modified);
        QVERIFY(!set.SuppressRowChange);
    }

    void anyNonZeroByteMakesARowNonEmpty_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("value");
        // Any nonzero byte counts, down to bit 7 alone in a middle column.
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
        // The captions match the Message tests, which index by plain numbers, so the two tests
        // pass together only if these enum values equal those indices, for example SidesToMiddle 2
        // and BottomToTop 5.
        QTest::newRow("open, Eng") << OpenEffectCaptions(InputMode::Eng)
                                   << int(OpenEffect::SidesToMiddle)
                                   << "Two nearby to Middle    " << kOpenEffectCount;
        QTest::newRow("open, Cn") << OpenEffectCaptions(InputMode::Cn) << int(OpenEffect::BottomToTop)
                                  << QStringLiteral("从下到上开    ") << kOpenEffectCount;
        QTest::newRow("close, Eng") << CloseEffectCaptions(InputMode::Eng)
                                    << int(CloseEffect::MiddleToSides)
                                    << "From middle to two nearby    " << kCloseEffectCount;
        QTest::newRow("close, Cn") << CloseEffectCaptions(InputMode::Cn) << int(CloseEffect::LeftToRight)
                                   << QStringLiteral("从左到右关    ") << kCloseEffectCount;
        QTest::newRow("turn, Eng") << TurnModeCaptions(InputMode::Eng) << int(TurnMode::NoTurn)
                                   << "No turn   " << kTurnModeCount;
        QTest::newRow("turn, Cn") << TurnModeCaptions(InputMode::Cn) << int(TurnMode::Counterclockwise)
                                  << QStringLiteral("逆时针转    ") << kTurnModeCount;
    }
    void effectValuesIndexTheirCaptions()
    {
        QFETCH(QStringList, captions);
        QFETCH(int, value);
        QFETCH(QString, caption);
        QFETCH(int, count);
        // Each enum value, cast to int, is the index into its list.
        QCOMPARE(captions.size(), count);
        QCOMPARE(captions.at(value), caption);
    }

};

VORTIGRAM_TEST_CLASS(MessageSetTest);
#include "tst_messageset.moc"
