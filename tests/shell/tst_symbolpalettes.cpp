/*
 * Exercises the symbol palettes on a bare parent widget. The fixture builds the palettes at (10,
 * 20) inside a shown 400×200 widget and spies on their pressed signal, and each test looks buttons
 * up by object name. The tests check each button's tag and grid position, that showMode shows one
 * palette and writes only its buttons, and the three arguments a press emits. They also check that
 * arrow keys move focus inside a grid without emitting a press. Keyboard tests first make the
 * parent the active window, so focus and key events reach the buttons.
 */
#include "shell/symbolpalettes.h"
#include "support/testregistry.h"

#include "shell/controltag.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

// The palettes on a widget of their own: their buttons, what a mode writes
// on them, and what a press says. What a press inserts is the window's
// tests (tst_palettes.cpp).

namespace {

// Member order matters: parent is built before the palettes that attach to it, and the spy after
// the palettes it watches. Members are destroyed in reverse order.
struct PalettesFixture
{
    PalettesFixture()
    {
        // The parent is shown so that isVisible reflects the palettes' own state; a child of a
        // hidden parent always reports itself not visible.
        parent.resize(400, 200);
        parent.show();
    }
    QPushButton *button(const QString &name) const { return parent.findChild<QPushButton *>(name); }

    QWidget parent;
    SymbolPalettes palettes{&parent, QPoint(10, 20)};
    QSignalSpy pressed{&palettes, &SymbolPalettes::pressed};
};

} // namespace

class SymbolPalettesTest : public QObject
{
    Q_OBJECT

private slots:
    // Button n of a palette carries the tag 100 + n and sits in a grid of
    // eight columns, 40 pixels apart.
    void buttonsInTheirGrid_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("the first Cn button") << "CNBtn1" << 101 << QPoint(8, 8);
        QTest::newRow("the ninth starts a line") << "CNBtn9" << 109 << QPoint(8, 48);
        QTest::newRow("the last Cn button") << "CNBtn109" << 209 << QPoint(168, 528);
        QTest::newRow("the first Eng button") << "EngBtn1" << 101 << QPoint(8, 8);
        QTest::newRow("the last Eng button") << "EngBtn105" << 205 << QPoint(8, 528);
    }
    void buttonsInTheirGrid()
    {
        QFETCH(QString, name);
        QFETCH(int, tag);
        QFETCH(QPoint, at);
        PalettesFixture f;
        QPushButton *button = f.button(name);
        QVERIFY(button);
        QCOMPARE(Tag(button), tag);
        QCOMPARE(button->geometry(), QRect(at, QSize(33, 33)));
        QCOMPARE(button->focusPolicy(), Qt::TabFocus);
        // The name one past each last button must not exist, which pins the palettes at 109 Cn
        // buttons and 105 Eng buttons.
        QVERIFY(
            !f.button(name.startsWith(QLatin1String("CN")) ? QStringLiteral("CNBtn110") : QStringLiteral("EngBtn106")));
    }

    // A mode shows its palette and writes its buttons; the other palette
    // keeps what it had.
    void showMode()
    {
        PalettesFixture f;
        auto *engPanel = f.parent.findChild<QFrame *>(QStringLiteral("EngPanel"));
        QCOMPARE(engPanel->geometry(), QRect(10, 20, 353, 169));
        f.palettes.showMode(InputMode::Eng);
        QVERIFY(engPanel->isVisible());
        // The Eng mode writes texts and tooltips on its own buttons, while the Cn buttons stay
        // blank until the Cn mode is shown.
        QCOMPARE(f.button(QStringLiteral("EngBtn1"))->text(), QString(QChar(0xF012)));
        QVERIFY(f.button(QStringLiteral("EngBtn1"))->toolTip().startsWith(QStringLiteral("Pictogram \"")));
        // Not every Eng button gets a tooltip: EngBtn11's stays empty.
        QCOMPARE(f.button(QStringLiteral("EngBtn11"))->toolTip(), QString());
        QCOMPARE(f.button(QStringLiteral("CNBtn1"))->text(), QString());

        f.palettes.showMode(InputMode::Cn);
        QVERIFY(!engPanel->isVisible());
        QVERIFY(f.parent.findChild<QScrollArea *>(QStringLiteral("CNScrollBox"))->isVisible());
        QCOMPARE(f.button(QStringLiteral("CNBtn1"))->text(), QString(QChar(0xF001)));
        // Showing the Cn mode does not clear the texts on the hidden Eng palette.
        QCOMPARE(f.button(QStringLiteral("EngBtn1"))->text(), QString(QChar(0xF012)));
    }

    // A press says which button of which palette, and whether it came from
    // the keyboard (the button then keeps the focus).
    void aPressSaysWhichAndHow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("an Eng button clicked") << "EngBtn5" << int(InputMode::Eng) << false;
        QTest::newRow("an Eng button, Enter") << "EngBtn5" << int(InputMode::Eng) << true;
        QTest::newRow("a Cn button clicked") << "CNBtn40" << int(InputMode::Cn) << false;
        QTest::newRow("a Cn button, Enter") << "CNBtn40" << int(InputMode::Cn) << true;
    }
    void aPressSaysWhichAndHow()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        QFETCH(bool, keyboard);
        PalettesFixture f;
        // The palette is shown first, because a hidden button can take neither focus nor key
        // clicks.
        f.palettes.showMode(static_cast<InputMode>(mode));
        QPushButton *button = f.button(name);
        if (keyboard) {
            // Focus only lands on a widget in the active window; without this call, Return would
            // not reach the button.
            QApplication::setActiveWindow(&f.parent);
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Return);
        } else {
            button->click();
        }
        // Each press emits once, with three arguments in order: the palette's mode, the button's
        // tag, and whether the press came from the keyboard.
        QCOMPARE(f.pressed.size(), 1);
        QCOMPARE(f.pressed[0][0].value<InputMode>(), static_cast<InputMode>(mode));
        QCOMPARE(f.pressed[0][1].toInt(), Tag(button));
        QCOMPARE(f.pressed[0][2].toBool(), keyboard);
    }

    // The arrows walk a palette's grid and stop at its edges.
    void arrowsWalkTheGrid_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("right") << "EngBtn12" << int(Qt::Key_Right) << "EngBtn13";
        QTest::newRow("left") << "EngBtn12" << int(Qt::Key_Left) << "EngBtn11";
        // Up and down move by a full line of eight: 12 − 8 = 4 and 12 + 8 = 20.
        QTest::newRow("up") << "EngBtn12" << int(Qt::Key_Up) << "EngBtn4";
        QTest::newRow("down") << "EngBtn12" << int(Qt::Key_Down) << "EngBtn20";
        QTest::newRow("right at a line's end goes on") << "EngBtn8" << int(Qt::Key_Right) << "EngBtn9";
        QTest::newRow("nothing before the first") << "EngBtn1" << int(Qt::Key_Left) << "EngBtn1";
        QTest::newRow("nothing above the first line") << "EngBtn3" << int(Qt::Key_Up) << "EngBtn3";
        // CNBtn104 + 8 = 112 is past the last Cn button, 109, so focus stays where it is.
        QTest::newRow("nothing below the last") << "CNBtn104" << int(Qt::Key_Down) << "CNBtn104";
        QTest::newRow("nothing after the last") << "CNBtn109" << int(Qt::Key_Right) << "CNBtn109";
    }
    void arrowsWalkTheGrid()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        PalettesFixture f;
        f.palettes.showMode(from.startsWith(QLatin1String("Eng")) ? InputMode::Eng : InputMode::Cn);
        QApplication::setActiveWindow(&f.parent);
        f.button(from)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.button(from), static_cast<Qt::Key>(key));
        // QTRY_VERIFY keeps running the event loop until the check passes, since the focus change
        // can arrive through queued events.
        QTRY_VERIFY(f.button(to)->hasFocus());
        // Walking the grid with the arrows never counts as a press.
        QVERIFY(f.pressed.isEmpty());
    }
};

VORTIGRAM_TEST_CLASS(SymbolPalettesTest);
#include "tst_symbolpalettes.moc"
