#include "support/testregistry.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

// The message's undo and redo as a user reaches them: keys in a row edit,
// keys anywhere else in the window, and the row menu.

namespace {

RowBitmap Picture()
{
    RowBitmap dots{};
    for (int c = 0; c < kColumnCount; c += 3)
        dots[c] = 0x5A; // four dots a column
    return dots;
}

} // namespace

class WindowHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    // A key typed into a picture row renders its text over the picture; one
    // Ctrl+Z brings the picture back, and the two redo keys the text again.
    void aKeyOverAPictureIsUndone_data()
    {
        QTest::addColumn<QKeyCombination>("redo");
        QTest::newRow("Ctrl+Shift+Z") << (Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z);
        QTest::newRow("Ctrl+Y") << (Qt::ControlModifier | Qt::Key_Y);
    }
    void aKeyOverAPictureIsUndone()
    {
        QFETCH(QKeyCombination, redo);
        WindowFixture w;
        w.document().importPictures(1, {Picture()});
        w.document().setModified(false);
        QCOMPARE(w.edit(1)->placeholderText(), QStringLiteral("picture, %1 dots").arg(40 * 4));
        QVERIFY(w.edit(1)->toolTip().contains(QLatin1String("picture")));

        QTest::mouseClick(w.edit(1), Qt::LeftButton);
        QTest::keyClicks(w.edit(1), QStringLiteral("A"));
        QCOMPARE(w.message().Rows[1].dots, w.rendered("A"));
        QVERIFY(w.edit(1)->placeholderText().isEmpty());

        QTest::keyClick(w.edit(1), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.message().Rows[1].dots, Picture());
        QVERIFY(w.edit(1)->text().isEmpty());
        QVERIFY(!w.modified());
        QVERIFY(!w.edit(1)->placeholderText().isEmpty());

        QTest::keyClick(w.edit(1), redo.key(), redo.keyboardModifiers());
        QCOMPARE(w.edit(1)->text(), QStringLiteral("A"));
        QCOMPARE(w.message().Rows[1].dots, w.rendered("A"));
        QVERIFY(w.modified());
    }

    // Keys typed one after another are one step; the caret goes back to
    // where the text changed, in the row the step was about.
    void typingIsOneStepAndCtrlZWorksAnywhere()
    {
        WindowFixture w;
        QTest::keyClicks(w.edit(0), QStringLiteral("HELLO"));
        QTest::mouseClick(w.edit(1), Qt::LeftButton);
        QTest::keyClicks(w.edit(1), QStringLiteral("AB"));
        QTest::mouseClick(w.edit(0), Qt::LeftButton);
        w.edit(0)->setCursorPosition(2);
        QTest::keyClicks(w.edit(0), QStringLiteral("XY"));
        QCOMPARE(w.edit(0)->text(), QStringLiteral("HEXYLLO"));

        // The focus in a list, not in a row: the window's keys still undo.
        OpenBox(w.form, 2)->setFocus();
        QTest::keyClick(OpenBox(w.form, 2), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.edit(0)->text(), QStringLiteral("HELLO"));
        QCOMPARE(QApplication::focusWidget(), w.edit(0));
        QCOMPARE(w.edit(0)->cursorPosition(), 2);
        QCOMPARE(w.form.currentRow(), 0);

        Button(w.form, "BtnStart")->setFocus();
        QTest::keyClick(Button(w.form, "BtnStart"), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(w.edit(1)->text().isEmpty());
        QCOMPARE(w.form.currentRow(), 1);
        QTest::keyClick(w.edit(1), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(w.edit(0)->text().isEmpty());
        QVERIFY(!w.modified());
        QVERIFY(IsEmptyRow(w.message().Rows[0].dots));
    }

    // The row menu's Undo and Redo are the message's, named by their step.
    void rowMenuNamesTheStep()
    {
        WindowFixture w;
        QTest::keyClicks(w.edit(0), QStringLiteral("X"));
        QTest::mouseClick(w.edit(1), Qt::LeftButton);
        QTest::keyClicks(w.edit(1), QStringLiteral("HI"));
        QTest::keyClick(w.edit(1), Qt::Key_Z, Qt::ControlModifier);

        QStringList texts;
        QAction *undo = nullptr;
        QTimer::singleShot(0, &w.form, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions()) {
                texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
                if (action->objectName() == QLatin1String("UndoAction"))
                    undo = action;
            }
            if (undo)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(undo).center());
            if (menu->isVisible())
                menu->close();
        });
        QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 5), w.edit(1)->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w.edit(1), &open);

        QVERIFY2(texts.contains(QStringLiteral("Undo Typing in Row 1")), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(texts.contains(QStringLiteral("Redo Typing in Row 2")));
        QCOMPARE(texts.filter(QStringLiteral("Undo")).size(), 1); // the edit's own is gone
        QVERIFY(undo);
        QVERIFY(w.edit(0)->text().isEmpty());
    }

    // A file opened, and Clear, are steps too: undone, the message before
    // them comes back with its rows open.
    void clearAndOpenAreUndone()
    {
        WindowFixture w;
        QTest::keyClicks(w.edit(0), QStringLiteral("KEEP"));
        QTest::mouseClick(w.edit(1), Qt::LeftButton);
        QTest::keyClicks(w.edit(1), QStringLiteral("ME"));
        OpenBox(w.form, 1)->setCurrentIndex(3);
        const Message typed = w.message();

        w.form.BtnClearClick();
        QVERIFY(!w.rowEnabled(1));
        w.form.UndoClick();
        QCOMPARE(w.message(), typed);
        QCOMPARE(w.edit(1)->text(), QStringLiteral("ME"));
        QCOMPARE(OpenBox(w.form, 1)->currentIndex(), 3);
        QVERIFY(w.rowEnabled(2));

        w.form.SetCnMode();
        QVERIFY(!Control<QWidget>(w.form, "EngPanel")->isVisible());
        w.form.UndoClick();
        QCOMPARE(w.message(), typed);
        QVERIFY(Control<QWidget>(w.form, "EngPanel")->isVisible());
        QCOMPARE(OpenBox(w.form, 1)->itemText(0), OpenEffectCaptions(InputMode::Eng).first());
    }
};

VORTIGRAM_TEST_CLASS(WindowHistoryTest);
#include "tst_windowhistory.moc"
