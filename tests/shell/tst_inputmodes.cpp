/*
 * Checks what switching between the two input modes does to the main window: captions, the items
 * in every row's lists, which palette shows, the message's mode, the reset of each row and how
 * many characters an edit takes. Each test builds its own WindowFixture, switches through SetMode,
 * and then reads controls by object name or through the row helpers. Most tests are data-driven
 * over an InputMode column, so one body runs once per mode.
 */
#include "support/testregistry.h"
#include "windowfixture.h"

#include "model/effects.h"

#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>

// Needed so InputMode can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(InputMode)

class InputModesTest : public QObject
{
    Q_OBJECT

private:
    // Any mode other than Eng goes to SetCnMode, so the helper covers both enum values with one
    // test body.
    static void SetMode(TMainForm &form, InputMode mode)
    {
        if (mode == InputMode::Eng)
            form.SetEngMode();
        else
            form.SetCnMode();
    }

private slots:
    void captions_data()
    {
        QTest::addColumn<InputMode>("mode");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        // Each row is named from mode and control, e.g. "Eng BtnStart", so a failure names the
        // case that broke.
        const auto row = [](InputMode mode, const char *control, const QString &caption) {
            QTest::addRow("%s %s", mode == InputMode::Eng ? "Eng" : "Cn", control)
                << mode << QString::fromLatin1(control) << caption;
        };
        // The trailing spaces belong to the expected caption, and QCOMPARE is exact, so changing
        // the padding fails the test.
        row(InputMode::Eng, "BtnStart", QStringLiteral("Start     "));
        row(InputMode::Eng, "BtnEditor", QStringLiteral("Editor  "));
        row(InputMode::Eng, "BtnSend", QStringLiteral("Download  "));
        row(InputMode::Eng, "BtnExit", QStringLiteral("Exit        "));
        row(InputMode::Eng, "DisplayDataLabel", QStringLiteral("Dispaly Data"));
        row(InputMode::Eng, "TurnOptionLabel", QStringLiteral("Turn Option"));
        row(InputMode::Cn, "BtnStart", QStringLiteral("开始   "));
        row(InputMode::Cn, "BtnOpen", QStringLiteral("打开    "));
        row(InputMode::Cn, "BtnExit", QStringLiteral("退出    "));
        row(InputMode::Cn, "DisplayDataLabel", QStringLiteral("显示内容   "));
        row(InputMode::Cn, "TurnOptionLabel", QStringLiteral("旋转方式\t  "));
    }
    void captions()
    {
        QFETCH(InputMode, mode);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        WindowFixture w;
        SetMode(w.form, mode);
        // Reading the "text" property through QObject works for buttons and labels alike, with no
        // cast to a widget type.
        QObject *widget = w.form.findChild<QObject *>(control);
        QVERIFY(widget);
        QCOMPARE(widget->property("text").toString(), caption);
    }

    void everyListHoldsTheModesItems_data()
    {
        QTest::addColumn<InputMode>("mode");
        QTest::newRow("Eng") << InputMode::Eng;
        QTest::newRow("Cn") << InputMode::Cn;
    }
    void everyListHoldsTheModesItems()
    {
        QFETCH(InputMode, mode);
        WindowFixture w;
        SetMode(w.form, mode);
        // Collects every item text in order, so a mismatch with the expected list shows the whole
        // difference.
        const auto items = [](QComboBox *box) {
            QStringList texts;
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
            return texts;
        };
        for (int r = 0; r < kRowCount; ++r) {
            QCOMPARE(items(OpenBox(w.form, r)), OpenEffectCaptions(mode));
            QCOMPARE(items(CloseBox(w.form, r)), CloseEffectCaptions(mode));
            QCOMPARE(items(TurnBox(w.form, r)), TurnModeCaptions(mode));
        }
        // One item is checked against a literal, so the test does not rest only on the caption
        // helpers it compares with above.
        QCOMPARE(OpenBox(w.form, 0)->itemText(2), mode == InputMode::Eng ? QStringLiteral("Two nearby to Middle    ")
                                                                         : QStringLiteral("从两边到中间开    "));
        QCOMPARE(Control<QFrame>(w.form, "EngPanel")->isVisible(), mode == InputMode::Eng);
        QCOMPARE(w.message().Mode, mode);
    }

    // Rows that held text, other choices and were enabled all come back
    // to the state of a new window.
    void setUpResetsEveryRow_data() { everyListHoldsTheModesItems_data(); }
    void setUpResetsEveryRow()
    {
        QFETCH(InputMode, mode);
        WindowFixture w;
        // Leaves the window in a used state before the switch: texts in three rows, non-zero
        // choices, both palettes scrolled, and row 3 opened by the rows above it.
        w.edit(0)->setText(QStringLiteral("ONE"));
        w.edit(1)->setText(QStringLiteral("TWO"));
        w.edit(2)->setText(QStringLiteral("THREE"));
        OpenBox(w.form, 1)->setCurrentIndex(3);
        TurnBox(w.form, 2)->setCurrentIndex(2);
        Control<QScrollArea>(w.form, "CNScrollBox")->verticalScrollBar()->setValue(100);
        Control<QScrollArea>(w.form, "EngScrollBox")->verticalScrollBar()->setValue(100);
        QVERIFY(w.rowEnabled(3));

        SetMode(w.form, mode);
        for (int r = 0; r < kRowCount; ++r) {
            QCOMPARE(w.edit(r)->text(), QString());
            // The edit length depends on the mode: 20 in Eng, 30 in Cn.
            QCOMPARE(w.edit(r)->maxLength(), mode == InputMode::Eng ? 20 : 30);
            // After the reset only the first row is open again.
            QCOMPARE(w.rowEnabled(r), r == 0);
            QCOMPARE(OpenBox(w.form, r)->currentIndex(), 0);
            QCOMPARE(CloseBox(w.form, r)->currentIndex(), 0);
            QCOMPARE(TurnBox(w.form, r)->currentIndex(), 0);
        }
        // Only the palette of the new mode is checked for being scrolled back to the top.
        auto *palette = Control<QScrollArea>(w.form, mode == InputMode::Eng ? "EngScrollBox" : "CNScrollBox");
        QCOMPARE(palette->verticalScrollBar()->value(), 0);
    }

    // Emptying a row that held text is a change of that row: in Eng mode it
    // renders the empty text, blanking the row; a row without text keeps
    // its dots.
    void setUpRunsTheRowHandlerForRowsWithText()
    {
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("A"));
        // Precondition: in the default Eng mode, typing renders dots into the row.
        QVERIFY(!IsEmptyRow(w.message().Rows[0].dots));
        w.fillDots(1, 0x11); // a picture in a row without text
        // The mark and the count are reset, so the asserts below can only pass if the mode switch
        // set them again.
        w.document().setModified(false);
        w.setRowsInUse(0);

        w.form.SetEngMode();
        QVERIFY(IsEmptyRow(w.message().Rows[0].dots));
        QCOMPARE(w.message().Rows[1].dots[0], 0x11);
        QVERIFY(w.modified());
        // The emptied text row counts as in use, so the count rises from 0 to 1.
        QCOMPARE(w.message().RowsInUse, 1);
    }

    void typingStopsAtTheModesLength_data()
    {
        QTest::addColumn<InputMode>("mode");
        QTest::addColumn<int>("kept");
        QTest::newRow("Eng") << InputMode::Eng << 20;
        QTest::newRow("Cn") << InputMode::Cn << 30;
    }
    void typingStopsAtTheModesLength()
    {
        QFETCH(InputMode, mode);
        QFETCH(int, kept);
        WindowFixture w;
        SetMode(w.form, mode);
        // 35 characters are more than either limit, so the text stops at exactly the mode's
        // length.
        QTest::keyClicks(w.edit(0), QString(35, QLatin1Char('x')));
        QCOMPARE(w.edit(0)->text(), QString(kept, QLatin1Char('x')));
    }
};

VORTIGRAM_TEST_CLASS(InputModesTest);
#include "tst_inputmodes.moc"
