#include "support/testfiles.h"
#include "support/testregistry.h"
#include "windowfixture.h"

#include "files/ledfile.h"
#include "model/effects.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

// Rows as wholes: the room a row has left, what an input had to leave out,
// and moving, copying and clearing rows.

namespace {

QString Panel(const WindowFixture &w)
{
    return StatusPanel(w.form, 0)->text();
}

// Text from an input method, as Chinese and other scripts arrive.
void Compose(QLineEdit *edit, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
}

// Opens row's context menu, as a right click would, and runs `inside` on it
// while it is shown; the menu is closed afterwards if `inside` left it open.
void WithRowMenu(WindowFixture &w, int row, const std::function<void(QMenu &)> &inside)
{
    bool shown = false;
    QTimer::singleShot(0, &w.form, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        shown = menu != nullptr;
        if (!menu)
            return;
        inside(*menu);
        if (menu->isVisible())
            menu->close();
    });
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 5), w.edit(row)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w.edit(row), &open);
    QVERIFY(shown);
}

QAction *MenuAction(QMenu &menu, const QString &name)
{
    for (QAction *action : menu.actions()) {
        if (action->objectName() == name)
            return action;
    }
    qFatal("no menu action %s", qPrintable(name));
}

void ClickAction(QMenu &menu, const QString &name)
{
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(MenuAction(menu, name)).center());
}

// Three different rows: a text row, a picture without text, another text
// row, each with effects of its own.
struct ThreeRows : WindowFixture
{
    ThreeRows()
    {
        edit(0)->setText(QStringLiteral("ONE"));
        edit(2)->setEnabled(true);
        edit(2)->setText(QStringLiteral("THREE"));
        OpenBox(form, 0)->setCurrentIndex(1);
        CloseBox(form, 0)->setCurrentIndex(2);
        TurnBox(form, 2)->setCurrentIndex(1);
        picture.fill(0);
        picture[7] = 0x7f;
        picture[100] = 0x01;
        document().setRowDots(1, picture);
        one = {RowText("ONE"), message().Rows[0].effects, message().Rows[0].dots};
        three = {RowText("THREE"), message().Rows[2].effects, message().Rows[2].dots};
        document().setModified(false);
    }

    struct Row
    {
        RowText text;
        RowEffects effects;
        RowBitmap dots;
    };
    // Row r of the message and its controls hold row.
    void expectRow(int r, const Row &row)
    {
        QCOMPARE(message().Rows[r].text, row.text);
        QCOMPARE(message().Rows[r].effects, row.effects);
        QCOMPARE(message().Rows[r].dots, row.dots);
        QCOMPARE(::Row(form, r).text(), row.text);
        QCOMPARE(::Row(form, r).effects(), row.effects);
    }
    Row pictureRow() const { return {RowText(), RowEffects{}, picture}; }

    RowBitmap picture{};
    Row one, three;
};

} // namespace

class RowCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    // While a row is typed in, the free panel says how much of it is used;
    // when the focus leaves the rows, the access advice comes back.
    void roomWhileTyping()
    {
        WindowFixture w([](VirtualHidPlatform &p) {
            auto fan = std::make_shared<VirtualFan>();
            fan->setAccessDenied(true);
            p.plug(fan, false);
        });
        const QString advice = w.platform.accessAdvice();
        QVERIFY(!advice.isEmpty());

        QCOMPARE(Panel(w), advice);
        QTest::mouseClick(w.edit(0), Qt::LeftButton);
        QCOMPARE(Panel(w), QStringLiteral("Row 1: 0 of 20 characters"));
        QTest::keyClicks(w.edit(0), QStringLiteral("HELLO"));
        QCOMPARE(Panel(w), QStringLiteral("Row 1: 5 of 20 characters"));
        QTest::keyClick(w.edit(0), Qt::Key_Backspace);
        QCOMPARE(Panel(w), QStringLiteral("Row 1: 4 of 20 characters"));

        // Row 2 holds a picture and no text.
        RowBitmap dots{};
        dots[3] = 0x11;
        w.document().setRowDots(1, dots);
        QTest::mouseClick(w.edit(1), Qt::LeftButton);
        QCOMPARE(Panel(w), QStringLiteral("Row 2: picture, 2 dots"));

        Button(w.form, "BtnStart")->setFocus();
        QCOMPARE(Panel(w), advice);
        QCOMPARE(StatusPanel(w.form, 0)->toolTip(), w.platform.accessExplanation());
        // Text typed over the picture makes it a text row again.
        QTest::mouseClick(w.edit(1), Qt::LeftButton);
        QTest::keyClick(w.edit(1), 'X');
        QCOMPARE(Panel(w), QStringLiteral("Row 2: 1 of 20 characters"));
    }

    // Cn mode counts units: a double-byte character takes two.
    void roomInCnMode()
    {
        WindowFixture w;
        w.form.SetCnMode();
        QTest::mouseClick(w.edit(0), Qt::LeftButton);
        QTest::keyClicks(w.edit(0), QStringLiteral("AB"));
        Compose(w.edit(0), QStringLiteral("中文"));
        QCOMPARE(w.edit(0)->text(), QStringLiteral("AB中文"));
        QCOMPARE(Panel(w), QStringLiteral("Row 1: 6 of 30 units"));
    }

    // What the row had no room for, however it came, is named once; the
    // cutting itself is the edit's as ever.
    void leftOutIsNamed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("leftOut");
        const QString full = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
        QTest::newRow("typed") << "typed" << full << "X";
        QTest::newRow("pasted with Ctrl+V") << "ctrl+v" << QStringLiteral("ABCDEFGHIJKLMNOPQRXY") << "Z";
        QTest::newRow("pasted from the menu") << "menu" << QStringLiteral("ABCDEFGHIJKLMNOPQRXY") << "Z";
        QTest::newRow("from the palette") << "palette" << full << QString(QChar(0xF012));
        QTest::newRow("Cn, wider than the row")
            << "cn" << QStringLiteral("A") + QString(14, QChar(0x4E2D)) << QString(QChar(0x4E2D));
    }
    void leftOutIsNamed()
    {
        QFETCH(QString, how);
        QFETCH(QString, kept);
        QFETCH(QString, leftOut);
        WindowFixture w;
        QLineEdit *edit = w.edit(0);
        if (how == QLatin1String("cn")) {
            w.form.SetCnMode();
            edit->setText(QString(15, QChar(0x4E2D)));
        } else {
            edit->setText(how == QLatin1String("typed") || how == QLatin1String("palette")
                              ? QStringLiteral("ABCDEFGHIJKLMNOPQRST")
                              : QStringLiteral("ABCDEFGHIJKLMNOPQR"));
        }
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->end(false);
        QGuiApplication::clipboard()->setText(QStringLiteral("XYZ"));

        if (how == QLatin1String("typed")) {
            QTest::keyClick(edit, 'X');
        } else if (how == QLatin1String("ctrl+v")) {
            QTest::keySequence(edit, QKeySequence::Paste);
        } else if (how == QLatin1String("menu")) {
            WithRowMenu(w, 0, [](QMenu &menu) { ClickAction(menu, QStringLiteral("edit-paste")); });
        } else if (how == QLatin1String("palette")) {
            EngButton(w.form, 1)->click();
        } else {
            edit->home(false);
            QTest::keyClick(edit, 'A');
        }
        QCOMPARE(edit->text(), kept);
        QCOMPARE(Panel(w), QStringLiteral("Row 1 is full: \"%1\" was left out").arg(leftOut));

        // The next change that fits says how much room is used again.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QVERIFY2(Panel(w).startsWith(QStringLiteral("Row 1: ")), qPrintable(Panel(w)));
    }

    // Alt+Up and Alt+Down carry a row, text, effects and dots together,
    // among the rows holding something; the focus goes with it.
    void altArrowsMoveTheRow()
    {
        ThreeRows w;
        QTest::mouseClick(w.edit(1), Qt::LeftButton);
        QTest::keyClick(w.edit(1), Qt::Key_Up, Qt::AltModifier);
        w.expectRow(0, w.pictureRow());
        w.expectRow(1, w.one);
        w.expectRow(2, w.three);
        QCOMPARE(QApplication::focusWidget(), w.edit(0));
        QCOMPARE(w.form.currentRow(), 0);
        QVERIFY(w.modified());

        // Nothing goes above the first row, nor below the last one held.
        QTest::keyClick(w.edit(0), Qt::Key_Up, Qt::AltModifier);
        w.expectRow(0, w.pictureRow());
        QTest::keyClick(w.edit(0), Qt::Key_Down, Qt::AltModifier);
        QTest::keyClick(w.edit(1), Qt::Key_Down, Qt::AltModifier);
        QTest::keyClick(w.edit(2), Qt::Key_Down, Qt::AltModifier);
        w.expectRow(0, w.one);
        w.expectRow(1, w.three);
        w.expectRow(2, w.pictureRow());
        QCOMPARE(QApplication::focusWidget(), w.edit(2));
        QVERIFY(IsEmptyRow(w.message().Rows[3].dots));

        // The file saved afterwards holds the rows as moved.
        QTemporaryDir dir;
        w.prompts.fileNames << dir.filePath(QStringLiteral("moved.led"));
        Button(w.form, "BtnSave")->click();
        const LedReadResult read = ParseLedFile(ReadAll(dir.filePath(QStringLiteral("moved.led"))));
        QVERIFY(read.ok());
        QCOMPARE(read.content.Rows[0].text, RowText("ONE"));
        QCOMPARE(read.content.Rows[0].effects, w.one.effects);
        QCOMPARE(read.content.Rows[1].text, RowText("THREE"));
        QCOMPARE(read.content.Rows[1].effects, w.three.effects);
        QCOMPARE(read.content.Rows[2].dots, w.picture);
        QVERIFY(read.content.RowsInUse >= 3);
    }

    // The row menu's own commands, greyed where they cannot go.
    void rowMenu()
    {
        ThreeRows w;
        bool upOnFirst = true, downOnFirst = false, duplicateOnFirst = false;
        WithRowMenu(w, 0, [&](QMenu &menu) {
            upOnFirst = MenuAction(menu, QStringLiteral("MoveRowUp"))->isEnabled();
            downOnFirst = MenuAction(menu, QStringLiteral("MoveRowDown"))->isEnabled();
            duplicateOnFirst = MenuAction(menu, QStringLiteral("DuplicateRow"))->isEnabled();
            ClickAction(menu, QStringLiteral("MoveRowDown"));
        });
        QVERIFY(!upOnFirst);
        QVERIFY(downOnFirst);
        QVERIFY(duplicateOnFirst);
        w.expectRow(0, w.pictureRow());
        w.expectRow(1, w.one);

        WithRowMenu(w, 2, [](QMenu &menu) { ClickAction(menu, QStringLiteral("MoveRowUp")); });
        w.expectRow(1, w.three);
        w.expectRow(2, w.one);

        // A duplicate goes into the free row after the last one held.
        WithRowMenu(w, 0, [](QMenu &menu) { ClickAction(menu, QStringLiteral("DuplicateRow")); });
        w.expectRow(3, w.pictureRow());
        QVERIFY(w.rowEnabled(3));
        QVERIFY(w.rowEnabled(4));
        QVERIFY(w.message().RowsInUse >= 4);

        WithRowMenu(w, 1, [](QMenu &menu) { ClickAction(menu, QStringLiteral("ClearRow")); });
        w.expectRow(1, {RowText(), RowEffects{}, RowBitmap{}});
        QVERIFY(w.edit(1)->text().isEmpty());
        w.expectRow(2, w.one);
        QVERIFY(w.modified());

        // With every row holding something there is no row to copy into.
        for (int r = 4; r < kRowCount; ++r)
            w.document().setRowDots(r, w.picture);
        bool duplicateWhenFull = true;
        WithRowMenu(w, 0, [&](QMenu &menu) {
            duplicateWhenFull = MenuAction(menu, QStringLiteral("DuplicateRow"))->isEnabled();
        });
        QVERIFY(!duplicateWhenFull);
    }

    // In Cn mode a character whose second byte is 0x40..0x7E shows on the
    // fan as that ASCII character: the notice names it as it enters, as it
    // names what a full row left out.
    void misdrawnCharactersAreNamed()
    {
        WindowFixture w;
        w.form.SetCnMode();
        QTest::mouseClick(w.edit(0), Qt::LeftButton);
        Compose(w.edit(0), QStringLiteral("中說"));
        QCOMPARE(w.message().Rows[0].text, RowText("\xd6\xd0\xd5\x66"));
        QCOMPARE(Panel(w), QStringLiteral("Row 1: the fan shows \"說\" as \"f\""));
        Compose(w.edit(0), QStringLiteral("文"));
        QCOMPARE(Panel(w), QStringLiteral("Row 1: 6 of 30 units"));
    }

    // A greyed row takes no input of any kind: a right click opens no menu
    // (whose closing would eat the next click), a file or a text dropped
    // on it goes nowhere, and a click gives it no focus.
    void aGreyedRowTakesNothing()
    {
        WindowFixture w;
        QLineEdit *closed = w.edit(2);
        QVERIFY(!closed->isEnabled());
        bool menuShown = false;
        QTimer::singleShot(0, &w.form, [&] {
            menuShown = QApplication::activePopupWidget() != nullptr;
            if (menuShown)
                QApplication::activePopupWidget()->close();
        });
        QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 5), closed->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(closed, &open);
        QTest::qWait(0);
        QVERIFY(!menuShown);

        QMimeData text;
        text.setText(QStringLiteral("DROPPED"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(closed, &enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(closed, &drop);
        QVERIFY(closed->text().isEmpty());

        QTest::mouseClick(closed, Qt::LeftButton);
        QVERIFY(!closed->hasFocus());
        QCOMPARE(w.form.currentRow(), 0);
        QVERIFY(w.message() == Message{});
    }

    // Moving a picture without text is a change the save question asks
    // about, as the picture would otherwise be lost unasked.
    void movedPictureIsAskedAbout()
    {
        WindowFixture w;
        RowBitmap dots{};
        dots[1] = 0x22;
        w.document().setRowDots(0, dots);
        w.edit(1)->setEnabled(true);
        QTest::mouseClick(w.edit(1), Qt::LeftButton);
        QTest::keyClick(w.edit(1), Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(w.message().Rows[1].dots, dots);
        w.form.AskToSave();
        QCOMPARE(w.prompts.count(ScriptedPrompts::Kind::YesNo, QStringLiteral("You want to save the data?")), 1);
    }
};

VORTIGRAM_TEST_CLASS(RowCommandsTest);
#include "tst_rowcommands.moc"
