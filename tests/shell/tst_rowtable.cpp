#include "shell/rowtable.h"
#include "support/scriptedprompts.h"
#include "support/testregistry.h"

#include "model/palette.h"
#include "shell/controltag.h"
#include "shell/messagedocument.h"
#include "shell/rowinputguard.h"
#include "shell/windowdrops.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// The row table in a widget of its own, showing a document of its own: its
// controls, what it shows, where the keyboard goes, and what its keys and
// commands ask for. The window's tests (tst_rowcommands.cpp,
// tst_rowtextentry.cpp) type into the real window.

namespace {

RowBitmap Lit(quint8 value)
{
    RowBitmap row{};
    row.fill(value);
    return row;
}

struct RowsFixture
{
    RowsFixture()
    {
        QObject::connect(&document, &MessageDocument::changed, &rows, &RowTable::showRows);
        rows.refillLists(InputMode::Eng);
        rows.showRows();
        area.resize(700, 230);
        area.show();
        QApplication::setActiveWindow(&area);
    }
    template <typename T>
    T *control(const char *prefix, int row) const
    {
        return area.findChild<T *>(QLatin1String(prefix) + QString::number(row + 1));
    }

    QWidget area;
    MessageDocument document;
    ScriptedPrompts prompts;
    RowInputGuard guard{prompts};
    WindowDrops drops{document, guard, prompts, &area};
    RowTable rows{document, guard, drops, &area};
    QSignalSpy rearranged{&rows, &RowTable::rowsRearranged};
};

} // namespace

class RowTableTest : public QObject
{
    Q_OBJECT

private slots:
    // The tables hold row r's controls at index r, named and tagged by row
    // number, one line under the other.
    void controlsInRowOrder()
    {
        RowsFixture f;
        for (int r = 0; r < kRowCount; ++r) {
            QLineEdit *edit = f.control<QLineEdit>("ME", r);
            QCOMPARE(f.rows.edit(r), edit);
            QCOMPARE(Tag(edit), r + 1);
            QCOMPARE(edit->geometry(), QRect(24, 8 + 26 * r, 204, 23));
            QCOMPARE(f.control<QLabel>("L", r)->text(), QString::number(r + 1));
            for (const char *list : {"CBA", "CBB", "CBC"})
                QCOMPARE(Tag(f.control<QComboBox>(list, r)), r + 1);
            QCOMPARE(f.control<QComboBox>("CBA", r)->count(), 6);
            QCOMPARE(f.control<QComboBox>("CBC", r)->count(), 3);
        }
    }

    // Each row shows the document's text, effects and openness; a row of
    // dots alone says so.
    void rowsShowTheDocument()
    {
        RowsFixture f;
        f.document.editRowText(0, "HI");
        f.document.editRowEffects(0, RowEffects::FromItems(2, 3, 1));
        f.document.importPictures(1, {Lit(0x01)});
        QCOMPARE(f.rows.edit(0)->text(), QStringLiteral("HI"));
        QCOMPARE(f.rows.row(0).effects(), RowEffects::FromItems(2, 3, 1));
        QVERIFY(f.rows.edit(1)->text().isEmpty());
        QCOMPARE(f.rows.edit(1)->placeholderText(), QStringLiteral("picture, 120 dots"));
        QVERIFY(f.rows.edit(1)->toolTip().startsWith(QStringLiteral("Row 2 holds a picture of 120 dots.")));
        QVERIFY(f.rows.row(2).isEnabled());
        QVERIFY(!f.rows.row(3).isEnabled());
        QCOMPARE(f.rows.edit(0)->maxLength(), kEngRowLimit);
    }

    // A choice in any row's list is a step of the document.
    void aListChoiceIsAStep()
    {
        RowsFixture f;
        f.control<QComboBox>("CBC", 0)->setCurrentIndex(2);
        QCOMPARE(f.document.message().Rows[0].effects.turn, TurnMode::Counterclockwise);
        QVERIFY(f.document.isModified());
    }

    // The row commands: the keyboard follows a row moved, and each says the
    // rows are rearranged; a row that cannot move stays, and says nothing.
    void rowCommands()
    {
        RowsFixture f;
        f.document.editRowText(0, "ONE");
        f.document.editRowText(1, "TWO");
        f.rows.edit(1)->setCursorPosition(2);
        f.rows.moveRow(1, -1);
        QCOMPARE(f.document.message().Rows[0].text, RowText("TWO"));
        QCOMPARE(f.rows.current(), 0);
        QVERIFY(f.rows.edit(0)->hasFocus());
        QCOMPARE(f.rows.edit(0)->cursorPosition(), 2);
        QCOMPARE(f.rearranged.size(), 1);

        f.rows.moveRow(0, -1);
        QCOMPARE(f.rearranged.size(), 1);

        f.rows.duplicateRow(0);
        QCOMPARE(f.document.message().Rows[2].text, RowText("TWO"));
        f.rows.clearRow(1);
        QVERIFY(f.document.message().Rows[1].text.isEmpty());
        QCOMPARE(f.rows.current(), 1);
        QCOMPARE(f.rearranged.size(), 3);
    }

    // A step through the history makes its row current, the caret behind
    // what changed; a row the step closed gives the keyboard to the first.
    void stepsThroughTheHistory()
    {
        RowsFixture f;
        f.document.editRowText(0, "ABC");
        f.document.editRowText(0, "AQQBC", std::nullopt, MessageDocument::TextInput::Palette);
        f.document.editRowText(2, "XYZ");
        QVERIFY(f.rows.row(2).isEnabled());
        QVERIFY(f.rows.stepThroughHistory(&MessageDocument::undo)); // row 3 closes again
        QVERIFY(!f.rows.row(2).isEnabled());
        QCOMPARE(f.rows.current(), 0);
        QVERIFY(f.rows.edit(0)->hasFocus());
        QCOMPARE(f.rows.edit(0)->cursorPosition(), 0);

        QVERIFY(f.rows.stepThroughHistory(&MessageDocument::undo));
        QCOMPARE(f.rows.edit(0)->text(), QStringLiteral("ABC"));
        QCOMPARE(f.rows.edit(0)->cursorPosition(), 1);
        QVERIFY(f.rows.stepThroughHistory(&MessageDocument::redo));
        QCOMPARE(f.rows.edit(0)->cursorPosition(), 3);
        QCOMPARE(f.rearranged.size(), 3);

        f.rows.stepThroughHistory(&MessageDocument::undo);
        f.rows.stepThroughHistory(&MessageDocument::undo);
        QVERIFY(!f.rows.stepThroughHistory(&MessageDocument::undo));
        QCOMPARE(f.rearranged.size(), 5);
    }

    // The palette's code goes in at the current row's caret, or into the
    // first row when the current one is closed; what does not fit is named.
    void insertFromPalette_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("named");
        QTest::newRow("at the caret") << 0 << "ABC" << 1 << 0 << "AxBC" << false;
        QTest::newRow("a closed current row") << 5 << "ABC" << 3 << 0 << "ABCx" << false;
        QTest::newRow("a full row") << 0 << "ABCDEFGHIJKLMNOPQRST" << 20 << 0 << "ABCDEFGHIJKLMNOPQRST" << true;
    }
    void insertFromPalette()
    {
        QFETCH(int, current);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, row);
        QFETCH(QString, result);
        QFETCH(bool, named);
        RowsFixture f;
        QSignalSpy said(&f.guard, &RowInputGuard::said);
        QSignalSpy inputs(f.rows.edit(row), &QLineEdit::textChanged);
        f.document.editRowText(0, ToRowText(text));
        f.rows.edit(0)->setCursorPosition(caret);
        f.rows.setCurrent(current);
        const int x = 'x' - ' ' + 11 + kPaletteFirstTag - 1;
        f.rows.insertFromPalette(InputMode::Eng, x, false);
        QCOMPARE(f.rows.edit(row)->text(), result);
        QCOMPARE(f.rows.current(), row);
        QCOMPARE(said.size(), named ? 1 : 0);
        if (!named) {
            QCOMPARE(f.rows.edit(row)->cursorPosition(), caret + 1);
            QCOMPARE(inputs.size(), 1);
        }
        QCOMPARE(f.rows.textInput(), MessageDocument::TextInput::Typing);
    }

    // The keyboard in a row's edit marks the row typed in; leaving for
    // another widget ends it.
    void theRowTypedIn()
    {
        RowsFixture f;
        QLineEdit elsewhere(&f.area);
        elsewhere.show();
        elsewhere.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(elsewhere.hasFocus());
        QCOMPARE(f.rows.typingRow(), -1);
        QSignalSpy typing(&f.rows, &RowTable::typingRowChanged);
        f.rows.edit(0)->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(f.rows.typingRow(), 0);
        elsewhere.setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(f.rows.typingRow(), -1);
        QCOMPARE(typing.size(), 2);
        QCOMPARE(typing[0][0].toInt(), 0);
        QCOMPARE(typing[1][0].toInt(), -1);
    }

    // The history's keys and a left click are handed on as asked; a
    // closed row takes neither.
    void keysAndClicks_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("undos");
        QTest::addColumn<int>("redos");
        QTest::newRow("Ctrl+Z") << 0 << QKeySequence(Qt::ControlModifier | Qt::Key_Z) << 1 << 0;
        QTest::newRow("Ctrl+Shift+Z") << 0 << QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z) << 0
                                      << 1;
        QTest::newRow("Ctrl+Y") << 0 << QKeySequence(Qt::ControlModifier | Qt::Key_Y) << 0 << 1;
        QTest::newRow("a closed row") << 4 << QKeySequence(Qt::ControlModifier | Qt::Key_Z) << 0 << 0;
    }
    void keysAndClicks()
    {
        QFETCH(int, row);
        QFETCH(QKeySequence, keys);
        QFETCH(int, undos);
        QFETCH(int, redos);
        RowsFixture f;
        QSignalSpy undo(&f.rows, &RowTable::undoAsked);
        QSignalSpy redo(&f.rows, &RowTable::redoAsked);
        int clicked = 0;
        QObject::connect(&f.rows, &RowTable::clicked, &f.rows, [&clicked] { ++clicked; });
        QTest::keySequence(f.rows.edit(row), keys);
        QCOMPARE(undo.size(), undos);
        QCOMPARE(redo.size(), redos);
        QTest::mouseClick(f.rows.edit(row), Qt::LeftButton);
        QCOMPARE(clicked, row == 0 ? 1 : 0);
        QCOMPARE(f.rows.edit(row)->hasFocus(), row == 0);
    }
};

VORTIGRAM_TEST_CLASS(RowTableTest);
#include "tst_rowtable.moc"
