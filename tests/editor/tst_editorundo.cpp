#include "editorfixture.h"
#include "support/testregistry.h"

#include "editor/editform.h"
#include "editor/imagecanvas.h"
#include "picture/textpicture.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <functional>

// Undo and redo in the picture editor, driven by the keys a user presses.

namespace {

using Outcome = TEditForm::Outcome;

// Cells of the grid and where they are in display order.
struct Cell
{
    QPoint at;
    int column;
    quint8 bit;
};
const Cell kTop{QPoint(244, 22), 60, 0x40};     // the dot of the row handed in
const Cell kInner{QPoint(262, 402), 1, 0x02};   // near 6 o'clock, second ring
const Cell kOuter{QPoint(244, 478), 119, 0x40}; // just left of 6 o'clock, outermost
const Cell kLeft{QPoint(113, 254), 90, 0x01};   // 9 o'clock, innermost
const QPoint kHub(253, 378);                    // inside the innermost ring: no cell

const QString kTyped = QStringLiteral("Ωmega");

// What the user sees of the editor's state.
struct Shown
{
    RowBitmap buffer{};
    int angle = 0;
    bool imported = false;
};

Shown Now(const TEditForm &editor)
{
    Shown shown{editor.editBuffer(), -1, editor.imported()};
    for (int tag = 0; tag < 4; ++tag) {
        if (editor.AngleRBs[tag]->isChecked())
            shown.angle = tag;
    }
    return shown;
}

// The grid as drawn must be the buffer's: an undo that forgot to redraw
// would leave the old dots on the screen.
void CompareShown(const TEditForm &editor, const Shown &expected)
{
    const Shown now = Now(editor);
    QCOMPARE(now.buffer, expected.buffer);
    QCOMPARE(now.angle, expected.angle);
    QCOMPARE(now.imported, expected.imported);
    QImage drawn(editor.MainImage->image().size(), editor.MainImage->image().format());
    DrawEditor(drawn, expected.buffer);
    QVERIFY(editor.MainImage->image() == drawn);
}

RowBitmap WithCells(RowBitmap display, const QList<Cell> &cells)
{
    for (const Cell &cell : cells)
        display[cell.column] ^= cell.bit;
    return display;
}

struct UndoFixture : EditorFixture
{
    UndoFixture() { row[119 - kTop.column] = kTop.bit; }

    // The editor's keys need it to be the active window.
    void WhileOpen(const std::function<void()> &inside) { EditorFixture::WhileOpen(inside, true); }

    void Undo() { QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier); }
    void RedoShiftZ() { QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    void RedoY() { QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier); }

    int Steps() const { return editor.undoStack()->count(); }
};

enum class Action { Stroke, Press, Turn, Text, TakePicture, Delete };

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(TEditForm::Outcome)

class EditorUndoTest : public QObject
{
    Q_OBJECT

private slots:
    // Each action is one step; Ctrl+Z puts back the dots, the angle and
    // whether a picture was taken in, and both redo keys bring it back.
    void eachActionIsOneStep_data()
    {
        QTest::addColumn<Action>("action");
        QTest::newRow("a stroke: press and drag") << Action::Stroke;
        QTest::newRow("a press alone") << Action::Press;
        QTest::newRow("a turn, over dots drawn since") << Action::Turn;
        QTest::newRow("text taken in by Text…") << Action::Text;
        QTest::newRow("a picture taken in") << Action::TakePicture;
        QTest::newRow("Delete darkens every dot") << Action::Delete;
    }
    void eachActionIsOneStep()
    {
        QFETCH(Action, action);
        UndoFixture w;
        w.prompts.typed << kTyped;
        w.WhileOpen([&] {
            // Dots drawn first, so that a turn has something to throw away.
            w.Click(kLeft.at);
            const int stepsBefore = w.Steps();
            const Shown before = Now(w.editor);
            switch (action) {
            case Action::Stroke:
                w.Press(kInner.at);
                w.Move(kInner.at + QPoint(1, 0));
                w.Move(kOuter.at);
                w.Release(kOuter.at);
                break;
            case Action::Press:
                w.Click(kTop.at);
                break;
            case Action::Turn:
                w.editor.AngleRBs[1]->click();
                break;
            case Action::Text:
                w.editor.TextBtn->click();
                break;
            case Action::TakePicture: {
                RowBitmap picture{};
                picture.fill(0x11);
                w.editor.TakePicture(picture);
                break;
            }
            case Action::Delete:
                QTest::keyClick(&w.editor, Qt::Key_Delete);
                QVERIFY(IsEmptyRow(w.editor.editBuffer()));
                break;
            }
            const Shown after = Now(w.editor);
            QVERIFY(after.buffer != before.buffer);
            QCOMPARE(w.Steps(), stepsBefore + 1);

            w.Undo();
            CompareShown(w.editor, before);
            if (QTest::currentTestFailed())
                return;
            w.RedoShiftZ();
            CompareShown(w.editor, after);
            if (QTest::currentTestFailed())
                return;
            w.Undo();
            CompareShown(w.editor, before);
            if (QTest::currentTestFailed())
                return;
            w.RedoY();
            CompareShown(w.editor, after);
            if (QTest::currentTestFailed())
                return;
            // Putting a state back is no new step.
            QCOMPARE(w.Steps(), stepsBefore + 1);
            // And the step before it is still there.
            w.Undo();
            w.Undo();
            CompareShown(w.editor, Shown{DisplayOrder(w.row), 0, false});
        });
    }

    // What changes nothing leaves nothing to undo.
    void whatChangesNothingIsNoStep_data()
    {
        QTest::addColumn<Action>("action");
        QTest::newRow("a press in the hub") << Action::Press;
        QTest::newRow("a drag in the hub") << Action::Stroke;
        QTest::newRow("the chosen angle again") << Action::Turn;
        QTest::newRow("nothing typed for Text…") << Action::Text;
        QTest::newRow("the same picture again") << Action::TakePicture;
        QTest::newRow("Delete on a dark picture") << Action::Delete;
    }
    void whatChangesNothingIsNoStep()
    {
        QFETCH(Action, action);
        UndoFixture w;
        w.row = {};
        w.WhileOpen([&] {
            switch (action) {
            case Action::Press:
                w.Click(kHub);
                break;
            case Action::Stroke:
                w.Press(kHub);
                w.Move(kHub + QPoint(-3, -60));
                w.Release(kHub + QPoint(-3, -60));
                break;
            case Action::Turn:
                QTest::mouseClick(w.editor.AngleRBs[0], Qt::LeftButton);
                break;
            case Action::Text:
                w.editor.TextBtn->click();
                break;
            case Action::TakePicture:
                w.editor.TakePicture(RowBitmap{});
                QCOMPARE(w.Steps(), 1);
                w.editor.TakePicture(RowBitmap{});
                QCOMPARE(w.Steps(), 1);
                return;
            case Action::Delete:
                QTest::keyClick(&w.editor, Qt::Key_Delete);
                break;
            }
            QCOMPARE(w.Steps(), 0);
        });
    }

    // The keys reach the editor wherever its focus is.
    void keysWorkWhereverTheFocusIs_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("the grid") << QStringLiteral("MainImage");
        QTest::newRow("an angle") << QStringLiteral("AngleRB3");
        QTest::newRow("Ok") << QStringLiteral("OkBtn");
    }
    void keysWorkWhereverTheFocusIs()
    {
        QFETCH(QString, focus);
        UndoFixture w;
        w.WhileOpen([&] {
            auto *target = w.editor.findChild<QWidget *>(focus);
            QVERIFY(target);
            target->setFocus();
            w.Click(kInner.at);
            const RowBitmap drawn = w.editor.editBuffer();
            QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(w.editor.editBuffer(), DisplayOrder(w.row));
            QTest::keyClick(target, Qt::Key_Y, Qt::ControlModifier);
            QCOMPARE(w.editor.editBuffer(), drawn);
            QTest::keyClick(target, Qt::Key_Delete);
            QVERIFY(IsEmptyRow(w.editor.editBuffer()));
            QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
            QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY(IsEmptyRow(w.editor.editBuffer()));
            QVERIFY(w.editor.isVisible());
        });
    }

    // Undoing a picture taken in takes back what a turn turns too.
    void undoingAPictureTakenInTurnsTheRowAgain()
    {
        UndoFixture w;
        w.prompts.typed << kTyped;
        w.WhileOpen([&] {
            const RowBitmap text = PictureToRow(RenderTextPicture(kTyped).picture);
            w.editor.TextBtn->click();
            w.Undo();
            w.editor.AngleRBs[2]->click();
            QCOMPARE(w.editor.editBuffer(), RotatePicture(w.row, 2));
            w.Undo();
            w.editor.TakePicture(text);
            w.Undo();
            w.RedoShiftZ();
            w.editor.AngleRBs[2]->click();
            QCOMPARE(w.editor.editBuffer(), RotatePicture(text, 2));
        });
    }

    void aNewActionDropsTheStepsUndone()
    {
        UndoFixture w;
        w.WhileOpen([&] {
            w.Click(kInner.at);
            w.Click(kOuter.at);
            w.Undo();
            w.Click(kLeft.at);
            QCOMPARE(w.Steps(), 2);
            QVERIFY(!w.editor.undoStack()->canRedo());
            w.RedoShiftZ();
            w.RedoY();
            QCOMPARE(w.editor.editBuffer(), WithCells(DisplayOrder(w.row), {kInner, kLeft}));
        });
    }

    // An undo during a drag takes back the drag so far; what is painted
    // after it is a step of its own.
    void undoDuringADrag()
    {
        UndoFixture w;
        w.WhileOpen([&] {
            w.Press(kInner.at);
            w.Move(kOuter.at);
            w.Undo();
            QCOMPARE(w.editor.editBuffer(), DisplayOrder(w.row));
            w.Move(kLeft.at);
            w.Release(kLeft.at);
            QCOMPARE(w.editor.editBuffer(), WithCells(DisplayOrder(w.row), {kLeft}));
            QCOMPARE(w.Steps(), 1);
            w.Undo();
            QCOMPARE(w.editor.editBuffer(), DisplayOrder(w.row));
        });
    }

    // Each opening starts with nothing to undo, however the last ended,
    // and at the picture's own angle.
    void reopeningStartsWithNothingToUndo_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("left with Ok") << true;
        QTest::newRow("left with Cancel") << false;
    }
    void reopeningStartsWithNothingToUndo()
    {
        QFETCH(bool, ok);
        UndoFixture w;
        w.WhileOpen([&] {
            w.Click(kInner.at);
            w.editor.AngleRBs[3]->click();
            w.Click(kOuter.at);
            w.Undo(); // one step left to redo
            (ok ? w.editor.OkBtn : w.editor.CancelBtn)->click();
        });
        w.row = w.result.row;
        w.WhileOpen([&] {
            QCOMPARE(w.Steps(), 0);
            const Shown opened = Now(w.editor);
            QCOMPARE(opened.angle, 0);
            w.Undo();
            w.RedoY();
            CompareShown(w.editor, opened);
        });
    }

    // Cancel throws away all done since the editor opened, undone and
    // redone alike, and asks only when what is shown is not the row.
    // Script: letters click cells (I inner, O outer), T takes in text,
    // < is Ctrl+Z, > Ctrl+Shift+Z; the editor is then left with `leave`.
    void leavingAfterUndo_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("lit"); // the cells lit besides the row's own
        QTest::addColumn<bool>("imported");
        QTest::newRow("Cancel, undone back to the row: nothing asked")
            << "I<" << false << true << false << Outcome::Discarded << "" << false;
        QTest::newRow("Cancel, undone in part, kept")
            << "IO<" << false << true << true << Outcome::KeptOnCancel << "I" << false;
        QTest::newRow("Cancel, undone in part, not kept")
            << "IO<" << false << false << true << Outcome::Discarded << "" << false;
        QTest::newRow("Cancel, undone and redone, kept")
            << "IO<<>>" << false << true << true << Outcome::KeptOnCancel << "IO" << false;
        QTest::newRow("Cancel, redone after undoing back to the row, not kept")
            << "I<>" << false << false << true << Outcome::Discarded << "" << false;
        QTest::newRow("Cancel, text undone then drawn, kept")
            << "TI<<I" << false << true << true << Outcome::KeptOnCancel << "I" << false;
        QTest::newRow("Ok stores what is shown after an undo")
            << "TIO<<" << true << false << false << Outcome::Stored << "" << true;
    }
    void leavingAfterUndo()
    {
        QFETCH(QString, script);
        QFETCH(bool, ok);
        QFETCH(bool, keep);
        QFETCH(bool, asked);
        QFETCH(Outcome, outcome);
        QFETCH(QString, lit);
        QFETCH(bool, imported);
        UndoFixture w;
        w.prompts.typed << kTyped;
        w.prompts.answers << keep;
        const RowBitmap text = PictureToRow(RenderTextPicture(kTyped).picture);
        w.WhileOpen([&] {
            for (const QChar step : script) {
                switch (step.unicode()) {
                case 'I':
                    w.Click(kInner.at);
                    break;
                case 'O':
                    w.Click(kOuter.at);
                    break;
                case 'T':
                    w.editor.TextBtn->click();
                    break;
                case '<':
                    w.Undo();
                    break;
                case '>':
                    w.RedoShiftZ();
                    break;
                default:
                    QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
                }
            }
            (ok ? w.editor.OkBtn : w.editor.CancelBtn)->click();
        });
        QCOMPARE(w.Asked(), asked ? 1 : 0);
        QCOMPARE(w.result.outcome, outcome);
        QCOMPARE(w.result.imported, imported);
        QList<Cell> cells;
        if (lit.contains(QLatin1Char('I')))
            cells << kInner;
        if (lit.contains(QLatin1Char('O')))
            cells << kOuter;
        const RowBitmap shown = imported ? DisplayOrder(text) : DisplayOrder(w.row);
        QCOMPARE(w.result.row, outcome == Outcome::Discarded ? w.row : StoredOrder(WithCells(shown, cells)));
    }
};

VORTIGRAM_TEST_CLASS(EditorUndoTest);
#include "tst_editorundo.moc"
