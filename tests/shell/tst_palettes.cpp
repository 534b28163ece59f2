#include "support/testregistry.h"
#include "windowfixture.h"

#include <QFrame>
#include <QScrollArea>

namespace {

// The button of a printable character: EngBtn11 is the blank, CNBtn15 too.
QPushButton *EngButton(WindowFixture &w, char c)
{
    return w.form.EngBtns[static_cast<size_t>(c - ' ' + 10)];
}

QPushButton *CnButton(WindowFixture &w, char c)
{
    return w.form.CNBtns[static_cast<size_t>(c - ' ' + 14)];
}

} // namespace

class PaletteTest : public QObject
{
    Q_OBJECT

private slots:
    void captionsShowEachButtonsCharacter()
    {
        WindowFixture w;
        QCOMPARE(w.form.EngBtns[0]->text(), QString(QChar(0xF012)));
        QCOMPARE(w.form.EngBtns[9]->text(), QString(QChar(0xF01B)));
        QCOMPARE(w.form.EngBtns[10]->text(), QStringLiteral(" "));
        QCOMPARE(w.form.EngBtns[16]->text(), QStringLiteral("&&"));
        QCOMPARE(w.form.EngBtns[104]->text(), QStringLiteral("~"));
        QCOMPARE(w.form.EngBtns[0]->font().family(), QStringLiteral("kvd"));
        QCOMPARE(w.form.CNBtns[0]->text(), QString()); // written by the first switch to Cn mode

        w.form.SetCnMode();
        QCOMPARE(w.form.CNBtns[0]->text(), QString(QChar(0xF001)));
        QCOMPARE(w.form.CNBtns[8]->text(), QString(QChar(0xF00B)));
        QCOMPARE(w.form.CNBtns[9]->text(), QString(QChar(0xF00C)));
        QCOMPARE(w.form.CNBtns[13]->text(), QString(QChar(0xF011)));
        QCOMPARE(w.form.CNBtns[14]->text(), QStringLiteral(" "));
        QCOMPARE(w.form.CNBtns[20]->text(), QStringLiteral("&&"));
        QCOMPARE(w.form.CNBtns[108]->text(), QStringLiteral("~"));
        QVERIFY(w.form.CNScrollBox->isVisible());
        QVERIFY(!w.form.EngPanel->isVisible());
    }

    void insertsAtTheCaret_data()
    {
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("result");
        QTest::newRow("front") << 0 << QStringLiteral("xABC");
        QTest::newRow("middle") << 1 << QStringLiteral("AxBC");
        QTest::newRow("end") << 3 << QStringLiteral("ABCx");
    }
    void insertsAtTheCaret()
    {
        QFETCH(int, caret);
        QFETCH(QString, result);
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("ABC"));
        w.edit(0)->setCursorPosition(caret);
        EngButton(w, 'x')->click();
        QCOMPARE(w.edit(0)->text(), result);
        QCOMPARE(w.edit(0)->cursorPosition(), caret + 1);
        QVERIFY(w.edit(0)->hasFocus());
        QCOMPARE(w.set().RowBitmaps[0], w.rendered(result.toLatin1()));
    }

    void ampersandButtonInsertsOneAmpersand()
    {
        WindowFixture w;
        w.form.EngBtns[16]->click();
        QCOMPARE(w.edit(0)->text(), QStringLiteral("&"));
    }

    void pictogramButtonInsertsItsCode()
    {
        WindowFixture w;
        w.form.EngBtns[0]->click();
        QCOMPARE(ToRowText(w.edit(0)->text()), QByteArray("\x12"));
        QCOMPARE(w.set().RowBitmaps[0], w.rendered("\x12"));
    }

    void selectionStaysAndTheCharacterGoesInFront()
    {
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("ABCD"));
        w.edit(0)->setSelection(1, 2);
        EngButton(w, 'x')->click();
        QCOMPARE(w.edit(0)->text(), QStringLiteral("AxBCD"));
    }

    // A real click on a palette button must not take the focus from the
    // row, or the row's selection is gone before the character goes in.
    void aRealClickInsertsAtTheStartOfTheSelection()
    {
        WindowFixture w;
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        w.edit(0)->setText(QStringLiteral("ABCD"));
        w.edit(0)->setFocus();
        w.edit(0)->setSelection(1, 2);
        QTest::mouseClick(EngButton(w, '!'), Qt::LeftButton);
        QCOMPARE(w.edit(0)->text(), QStringLiteral("A!BCD"));
        QVERIFY(w.edit(0)->hasFocus());
        QCOMPARE(w.edit(0)->cursorPosition(), 2);
    }

    void engRowStopsAtTwentyBytes()
    {
        WindowFixture w;
        w.edit(0)->setText(QString(19, QLatin1Char('a')));
        w.edit(0)->setCursorPosition(5);
        EngButton(w, 'b')->click();
        QCOMPARE(w.edit(0)->text().size(), 20);
        QCOMPARE(w.edit(0)->text().at(5), QLatin1Char('b'));

        w.edit(0)->setCursorPosition(7);
        EngButton(w, 'c')->click();
        QCOMPARE(w.edit(0)->text().size(), 20);
        QVERIFY(!w.edit(0)->text().contains(QLatin1Char('c')));
        QVERIFY(w.edit(0)->hasFocus());
        QCOMPARE(w.edit(0)->cursorPosition(), 7);
    }

    void cnRowOfWidth29TakesOnlyANarrowCharacter()
    {
        WindowFixture w;
        w.form.SetCnMode();
        w.set().RowBitmaps[0].fill(0x33);
        w.edit(0)->setText(QString(29, QLatin1Char('a')));
        w.edit(0)->setCursorPosition(29);
        w.form.CNBtns[13]->click(); // code 17, two units wide
        QCOMPARE(w.edit(0)->text().size(), 29);
        w.form.CNBtns[0]->click(); // code 1
        QCOMPARE(w.edit(0)->text().size(), 29);
        CnButton(w, 'z')->click();
        QCOMPARE(w.edit(0)->text(), QString(29, QLatin1Char('a')) + QLatin1Char('z'));
        QCOMPARE(w.set().RowBitmaps[0][0], 0x33); // Cn mode renders nothing
    }

    void cnPictogramFitsARowOfWidth28()
    {
        WindowFixture w;
        w.form.SetCnMode();
        w.edit(0)->setText(QString(28, QLatin1Char('a')));
        w.edit(0)->setCursorPosition(0);
        w.form.CNBtns[13]->click();
        QCOMPARE(w.edit(0)->text(), Pictogram(17) + QString(28, QLatin1Char('a')));
    }

    // The palette writes into the row last clicked or typed into, not
    // into whichever edit has the focus.
    void insertsIntoTheCurrentRowWhereverTheFocusIs()
    {
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("one"));
        w.edit(1)->setText(QStringLiteral("two"));
        w.edit(2)->setText(QStringLiteral("three"));
        QTest::mouseClick(w.edit(2), Qt::LeftButton);
        w.edit(2)->setCursorPosition(5);
        w.edit(0)->setFocus(Qt::TabFocusReason);
        EngButton(w, '!')->click();
        QCOMPARE(w.edit(2)->text(), QStringLiteral("three!"));
        QCOMPARE(w.edit(0)->text(), QStringLiteral("one"));
        QVERIFY(w.edit(2)->hasFocus());
        QCOMPARE(w.form.CurrentRow, 2);
    }
};

VORTIGRAM_TEST_CLASS(PaletteTest);
#include "tst_palettes.moc"
