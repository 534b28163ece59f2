/*
 * Checks the main window's Eng and Cn character palettes: the button captions, how a click or key
 * on a button puts its character into the current row at the caret, how a full row refuses a
 * character and reports it on the status panel, and how arrow keys walk the grid. Each test builds
 * a fresh WindowFixture and reaches buttons by number through EngButton and CnButton. EngKey and
 * CnKey turn a printable character into that number. Cn captions only appear after SetCnMode, so
 * every Cn test calls it first.
 */
#include "support/testregistry.h"
#include "windowfixture.h"

#include "model/palette.h"

#include <QFrame>
#include <QScrollArea>

namespace {

// The button of a printable character: EngBtn11 is the blank, CNBtn15 too.
QPushButton *EngKey(WindowFixture &w, char c)
{
    // Eng pictograms hold buttons 1..10, so ' ' maps to 11; for example 'x' (120) gives 120 - 32 +
    // 11 = 99 and '~' gives 105.
    return EngButton(w.form, c - ' ' + 11);
}

QPushButton *CnKey(WindowFixture &w, char c)
{
    // Cn has four more pictogram buttons before the blank, so the offset is 15: 'z' gives 122 - 32
    // + 15 = 105 and '~' gives 109.
    return CnButton(w.form, c - ' ' + 15);
}

} // namespace

class PaletteTest : public QObject
{
    Q_OBJECT

private slots:
    void captionsShowEachButtonsCharacter()
    {
        WindowFixture w;
        // A pictogram caption is 0xF000 plus the code its button inserts, drawn in the kvd font;
        // button 1 shows 0xF012 and inserts 0x12.
        QCOMPARE(EngButton(w.form, 1)->text(), QString(QChar(0xF012)));
        QCOMPARE(EngButton(w.form, 10)->text(), QString(QChar(0xF01B)));
        QCOMPARE(EngButton(w.form, 11)->text(), QStringLiteral(" "));
        // The caption doubles the ampersand so Qt shows it literally instead of reading it as a
        // mnemonic; the button still inserts a single '&'.
        QCOMPARE(EngButton(w.form, 17)->text(), QStringLiteral("&&"));
        QCOMPARE(EngButton(w.form, 105)->text(), QStringLiteral("~"));
        QCOMPARE(EngButton(w.form, 1)->font().family(), QStringLiteral("kvd"));
        QCOMPARE(CnButton(w.form, 1)->text(), QString()); // written by the first switch to Cn mode

        w.form.SetCnMode();
        QCOMPARE(CnButton(w.form, 1)->text(), QString(QChar(0xF001)));
        QCOMPARE(CnButton(w.form, 9)->text(), QString(QChar(0xF00B)));
        QCOMPARE(CnButton(w.form, 10)->text(), QString(QChar(0xF00C)));
        QCOMPARE(CnButton(w.form, 14)->text(), QString(QChar(0xF011)));
        QCOMPARE(CnButton(w.form, 15)->text(), QStringLiteral(" "));
        QCOMPARE(CnButton(w.form, 21)->text(), QStringLiteral("&&"));
        QCOMPARE(CnButton(w.form, 109)->text(), QStringLiteral("~"));
        QVERIFY(Control<QScrollArea>(w.form, "CNScrollBox")->isVisible());
        QVERIFY(!Control<QFrame>(w.form, "EngPanel")->isVisible());
    }

    // From the keyboard a button goes the way a click goes, and keeps the
    // focus so the next key goes on in the palette: Space and Enter insert,
    // a full row takes nothing and says so without a box, and the arrows
    // walk the grid.
    void paletteFromTheKeyboard()
    {
        WindowFixture w;
        QTest::keyClicks(w.edit(0), QStringLiteral("AB"));
        QPushButton *x = EngKey(w, 'x');
        x->setFocus(Qt::TabFocusReason);
        // Space, Return and keypad Enter each add one 'x' after the typed "AB", giving "ABxxx".
        QTest::keyClick(x, Qt::Key_Space);
        QTest::keyClick(x, Qt::Key_Return);
        QTest::keyClick(x, Qt::Key_Enter);
        QCOMPARE(w.edit(0)->text(), QStringLiteral("ABxxx"));
        QVERIFY(x->hasFocus());

        // Twenty characters fill an Eng row, so the next Space inserts nothing and only the status
        // panel reports it.
        w.edit(0)->setText(QString(20, QLatin1Char('F')));
        x->setFocus(Qt::TabFocusReason);
        QTest::keyClick(x, Qt::Key_Space);
        QCOMPARE(w.edit(0)->text(), QString(20, QLatin1Char('F')));
        QCOMPARE(StatusPanel(w.form, 0)->text(), QStringLiteral("Row 1 is full: \"x\" was left out"));
        QVERIFY(w.prompts.shown.isEmpty());

        // The 'x' button is number 99; its neighbours are one step across, or kPaletteColumns up
        // or down.
        const int at = 'x' - ' ' + 11;
        QTest::keyClick(x, Qt::Key_Right);
        QVERIFY(EngButton(w.form, at + 1)->hasFocus());
        QTest::keyClick(EngButton(w.form, at + 1), Qt::Key_Up);
        QVERIFY(EngButton(w.form, at + 1 - kPaletteColumns)->hasFocus());
        QTest::keyClick(EngButton(w.form, at + 1 - kPaletteColumns), Qt::Key_Left);
        QVERIFY(EngButton(w.form, at - kPaletteColumns)->hasFocus());
        QTest::keyClick(EngButton(w.form, at - kPaletteColumns), Qt::Key_Down);
        QVERIFY(x->hasFocus());
        // The first button has nothing before it or above it.
        EngButton(w.form, 1)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(EngButton(w.form, 1), Qt::Key_Left);
        QTest::keyClick(EngButton(w.form, 1), Qt::Key_Up);
        QVERIFY(EngButton(w.form, 1)->hasFocus());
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
        EngKey(w, 'x')->click();
        QCOMPARE(w.edit(0)->text(), result);
        // The caret ends just after the new character, and the row's dots are the rendering of the
        // new text.
        QCOMPARE(w.edit(0)->cursorPosition(), caret + 1);
        QVERIFY(w.edit(0)->hasFocus());
        QCOMPARE(w.message().Rows[0].dots, w.rendered(result.toLatin1()));
    }

    void ampersandButtonInsertsOneAmpersand()
    {
        WindowFixture w;
        EngButton(w.form, 17)->click();
        QCOMPARE(w.edit(0)->text(), QStringLiteral("&"));
    }

    void pictogramButtonInsertsItsCode()
    {
        WindowFixture w;
        EngButton(w.form, 1)->click();
        QCOMPARE(ToRowText(w.edit(0)->text()), QByteArray("\x12"));
        QCOMPARE(w.message().Rows[0].dots, w.rendered("\x12"));
    }

    void selectionStaysAndTheCharacterGoesInFront()
    {
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("ABCD"));
        // Selects "BC" (start 1, length 2); 'x' goes in at the selection's start without replacing
        // it, giving "AxBCD".
        w.edit(0)->setSelection(1, 2);
        EngKey(w, 'x')->click();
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
        QTest::mouseClick(EngKey(w, '!'), Qt::LeftButton);
        QCOMPARE(w.edit(0)->text(), QStringLiteral("A!BCD"));
        QVERIFY(w.edit(0)->hasFocus());
        // '!' goes in at position 1, where the selection began, so the caret lands at 2.
        QCOMPARE(w.edit(0)->cursorPosition(), 2);
    }

    void engRowStopsAtTwentyBytes()
    {
        WindowFixture w;
        // 19 bytes plus 'b' at 5 reach the 20-byte limit; the later 'c' at 7 is refused and leaves
        // the caret and focus as they were.
        w.edit(0)->setText(QString(19, QLatin1Char('a')));
        w.edit(0)->setCursorPosition(5);
        EngKey(w, 'b')->click();
        QCOMPARE(w.edit(0)->text().size(), 20);
        QCOMPARE(w.edit(0)->text().at(5), QLatin1Char('b'));

        w.edit(0)->setCursorPosition(7);
        EngKey(w, 'c')->click();
        QCOMPARE(w.edit(0)->text().size(), 20);
        QVERIFY(!w.edit(0)->text().contains(QLatin1Char('c')));
        QVERIFY(w.edit(0)->hasFocus());
        QCOMPARE(w.edit(0)->cursorPosition(), 7);
    }

    void cnRowOfWidth29TakesOnlyANarrowCharacter()
    {
        WindowFixture w;
        w.form.SetCnMode();
        // Dots pre-filled with 0x33 let the last check show that Cn input leaves the dots alone.
        w.fillDots(0, 0x33);
        w.edit(0)->setText(QString(29, QLatin1Char('a')));
        w.edit(0)->setCursorPosition(29);
        // With 29 of 30 units used, the two-unit pictogram would make 31 and is refused, and so is
        // code 1; only the narrow 'z' fits, bringing the row to 30.
        CnButton(w.form, 14)->click(); // code 17, two units wide
        QCOMPARE(w.edit(0)->text().size(), 29);
        CnButton(w.form, 1)->click(); // code 1
        QCOMPARE(w.edit(0)->text().size(), 29);
        CnKey(w, 'z')->click();
        QCOMPARE(w.edit(0)->text(), QString(29, QLatin1Char('a')) + QLatin1Char('z'));
        QCOMPARE(w.message().Rows[0].dots[0], 0x33); // Cn mode renders nothing
    }

    void cnPictogramFitsARowOfWidth28()
    {
        WindowFixture w;
        w.form.SetCnMode();
        // 28 units plus a two-unit pictogram is exactly 30, so it fits, and with the caret at 0 it
        // lands in front.
        w.edit(0)->setText(QString(28, QLatin1Char('a')));
        w.edit(0)->setCursorPosition(0);
        CnButton(w.form, 14)->click();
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
        // The click makes row 2 current; the later focus move to row 0 does not change that.
        QTest::mouseClick(w.edit(2), Qt::LeftButton);
        w.edit(2)->setCursorPosition(5);
        w.edit(0)->setFocus(Qt::TabFocusReason);
        EngKey(w, '!')->click();
        QCOMPARE(w.edit(2)->text(), QStringLiteral("three!"));
        QCOMPARE(w.edit(0)->text(), QStringLiteral("one"));
        QVERIFY(w.edit(2)->hasFocus());
        QCOMPARE(w.form.currentRow(), 2);
    }
};

VORTIGRAM_TEST_CLASS(PaletteTest);
#include "tst_palettes.moc"
