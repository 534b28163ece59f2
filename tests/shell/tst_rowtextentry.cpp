#include "support/messagefixture.h"
#include "support/testfiles.h"
#include "support/testregistry.h"
#include "windowfixture.h"

#include "files/ledfile.h"
#include "shell/windowtexts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

QString DoubleByte(int n)
{
    return QString(n, QChar(0x4E2D)); // 中: two bytes in GBK
}

} // namespace

class RowTextEntryTest : public QObject
{
    Q_OBJECT

private slots:
    void typingIntoTheFirstRow()
    {
        WindowFixture w;
        QTest::keyClicks(w.edit(0), QStringLiteral("A"));
        QCOMPARE(w.form.currentRow(), 0);
        QCOMPARE(w.message().Rows[0].dots, w.rendered("A"));
        QVERIFY(!IsEmptyRow(w.message().Rows[0].dots));
        QVERIFY(w.rowEnabled(1));
        QVERIFY(!w.rowEnabled(2));
        QCOMPARE(w.message().RowsInUse, 1);
        QVERIFY(w.modified());
        QVERIFY(w.prompts.shown.isEmpty());
    }

    void pastingMoreThanARowHolds()
    {
        WindowFixture w;
        const QString pasted = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
        QGuiApplication::clipboard()->setText(pasted);
        w.edit(0)->setFocus();
        QTest::keySequence(w.edit(0), QKeySequence::Paste);
        QCOMPARE(w.edit(0)->text(), pasted.left(20));
        QCOMPARE(w.message().Rows[0].dots, w.rendered(pasted.left(20).toLatin1()));
        QVERIFY(w.message().Rows[0].dots[0] == 0 && w.message().Rows[0].dots[119] != 0);
    }

    // A double-byte character passes the character limit of the edit but
    // not the byte limit: the row keeps its text and renders what fits.
    void engRowOverTwentyBytesIsRenderedInsideTheRow()
    {
        WindowFixture w;
        const QString text = QString(19, QLatin1Char('M')) + DoubleByte(1);
        w.edit(0)->setText(text);
        QCOMPARE(w.edit(0)->text(), text);
        QCOMPARE(w.prompts.messages(), QStringList{kRefusedCharacterMessage});
        QCOMPARE(w.message().Rows[0].dots, w.rendered(ToRowText(text)));
        for (int r = 1; r < kRowCount; ++r)
            QVERIFY(IsEmptyRow(w.message().Rows[r].dots));
    }

    void refusedByteIsReportedAndRenderedBlank()
    {
        WindowFixture w;
        const QString text = QStringLiteral("A") + Pictogram(5) + QStringLiteral("B");
        w.edit(0)->setText(text);
        QCOMPARE(w.edit(0)->text(), text);
        QCOMPARE(w.prompts.messages(), QStringList{kRefusedCharacterMessage});
        QCOMPARE(w.prompts.shown[0].caption, QStringLiteral("LED"));
        // Byte 5 has no glyph: "A" moves five columns right of where "AB"
        // would put it and a blank column stands between the two letters.
        const RowBitmap row = w.message().Rows[0].dots;
        QCOMPARE(row, w.rendered(QByteArray("A\x05"
                                            "B")));
        const RowBitmap ab = w.rendered("AB");
        for (int c = 0; c < 5; ++c)
            QCOMPARE(row[57 + c], ab[55 + c]);
        QCOMPARE(row[62], 0);
    }

    void cnRowsAreCutToThirtyUnits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::newRow("16 pictograms") << Pictogram(1).repeated(16) << Pictogram(1).repeated(15);
        QTest::newRow("14 ascii + 9 double-byte")
            << QString(14, QLatin1Char('a')) + DoubleByte(9) << QString(14, QLatin1Char('a')) + DoubleByte(8);
        QTest::newRow("13 ascii + 9 double-byte")
            << QString(13, QLatin1Char('a')) + DoubleByte(9) << QString(13, QLatin1Char('a')) + DoubleByte(8);
        QTest::newRow("30 ascii kept") << QString(30, QLatin1Char('a')) << QString(30, QLatin1Char('a'));
    }
    void cnRowsAreCutToThirtyUnits()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        WindowFixture w;
        w.form.SetCnMode();
        w.fillDots(0, 0x22); // Cn mode never renders on a change
        w.edit(0)->setText(text);
        QCOMPARE(w.edit(0)->text(), kept);
        QCOMPARE(w.message().Rows[0].dots[0], 0x22);
        QVERIFY(w.prompts.shown.isEmpty());
        QVERIFY(w.rowEnabled(1));
        QCOMPARE(w.message().RowsInUse, 1);
    }

    void cnRowRefusesEngPictograms()
    {
        WindowFixture w;
        w.form.SetCnMode();
        const QString text = QStringLiteral("a") + Pictogram(18);
        w.edit(0)->setText(text);
        QCOMPARE(w.edit(0)->text(), text);
        QCOMPARE(w.prompts.messages(), QStringList{kRefusedCharacterMessage});
    }

    void lastRowEnablesNoFurtherRow()
    {
        WindowFixture w;
        for (int r = 0; r < kRowCount; ++r)
            w.edit(r)->setText(QStringLiteral("R"));
        QCOMPARE(w.form.currentRow(), 7);
        QCOMPARE(w.message().RowsInUse, 8);
        QVERIFY(!IsEmptyRow(w.message().Rows[7].dots));
    }

    // Texts the program puts into the rows (a file's) are no edits: the
    // row-text handler hears nothing of them, so nothing renders, no row
    // becomes current, and the file is one step, no typing.
    void programsOwnRowTextsAreNoEdits()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("third.led"));
        QVERIFY(WriteAll(path, FormatLedFile(MessageOf(InputMode::Eng, {{"", {}}, {"", {}}, {"ABC", {}}}))));
        WindowFixture w;
        QVERIFY(w.form.ReadLedFile(path));
        QCOMPARE(w.edit(2)->text(), QStringLiteral("ABC"));
        QCOMPARE(w.form.currentRow(), 0);
        QCOMPARE(w.document().history().count(), 1);
        QCOMPARE(w.document().history().undoText(), QStringLiteral("Open third.led"));
        QVERIFY(IsEmptyRow(w.message().Rows[2].dots));
        QVERIFY(w.prompts.messages().isEmpty());
    }

    // A click makes the row current and counts it and the next row as in
    // use; it never lowers the count, which would leave the texts of the
    // rows above it out of the next saved file.
    void clickIntoARow()
    {
        WindowFixture w;
        for (int r = 0; r < 5; ++r)
            w.edit(r)->setText(QStringLiteral("X"));
        QCOMPARE(w.message().RowsInUse, 5);

        QTest::mouseClick(w.edit(5), Qt::LeftButton);
        QCOMPARE(w.form.currentRow(), 5);
        QCOMPARE(w.message().RowsInUse, 7);

        QTest::mouseClick(w.edit(0), Qt::LeftButton);
        QCOMPARE(w.form.currentRow(), 0);
        QCOMPARE(w.message().RowsInUse, 7);
    }

    // Only a left click on a row that is open for input chooses it: a
    // greyed-out row takes no click, and a right or middle press (a context
    // menu) leaves the palette's target and the rows in use alone.
    void clicksThatChooseNoRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("greyed-out row, left") << 4 << Qt::LeftButton;
        QTest::newRow("open row, right") << 1 << Qt::RightButton;
        QTest::newRow("open row, middle") << 1 << Qt::MiddleButton;
    }
    void clicksThatChooseNoRow()
    {
        QFETCH(int, row);
        QFETCH(Qt::MouseButton, button);
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("X"));
        QVERIFY(w.rowEnabled(1));
        QVERIFY(!w.rowEnabled(4));
        QTest::mouseClick(w.edit(row), button);
        QCOMPARE(w.form.currentRow(), 0);
        QCOMPARE(w.message().RowsInUse, 1);
        EngButton(w.form, 21)->click(); // '*' goes into row 1, not the clicked row
        QCOMPARE(w.edit(0)->text(), QStringLiteral("X*"));
        QCOMPARE(w.edit(row)->text(), QString());
        QVERIFY(!w.rowEnabled(5));
    }

    void renderRowReplacesOnlyTheCurrentRow()
    {
        WindowFixture w;
        for (int r = 0; r < kRowCount; ++r)
            w.fillDots(r, 0x55);
        // Only the window sets its current row: row 4 becomes it as it
        // would for a user, opened and clicked into.
        Row(w.form, 3).setEnabled(true);
        QTest::mouseClick(w.edit(3), Qt::LeftButton);
        QCOMPARE(w.form.currentRow(), 3);
        w.form.RenderRow(QByteArray("A"));
        QCOMPARE(w.message().Rows[3].dots, w.rendered("A"));
        for (int r : {0, 1, 2, 4, 5, 6, 7})
            QCOMPARE(w.message().Rows[r].dots[0], 0x55);
    }

    void clickIntoTheLastRowCountsEightRows()
    {
        WindowFixture w;
        for (int r = 0; r < 7; ++r)
            w.edit(r)->setText(QStringLiteral("X"));
        QTest::mouseClick(w.edit(7), Qt::LeftButton);
        QCOMPARE(w.form.currentRow(), 7);
        QCOMPARE(w.message().RowsInUse, 8);
    }
};

VORTIGRAM_TEST_CLASS(RowTextEntryTest);
#include "tst_rowtextentry.moc"
