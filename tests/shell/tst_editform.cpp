/*
 * Tests the row editor dialog through the main window fixture. Each test builds an EditorFixture
 * and sets up rows on the window. It then opens the editor with WhileOpen, whose callback runs
 * while the dialog is modal and drives presses on the image canvas and the angle buttons.
 * Afterwards the test checks what Ok, Cancel or the close box left in the row bitmaps, the enabled
 * rows, the rows-in-use count and the prompts ScriptedPrompts recorded. The editor buffer holds a
 * row in reverse: editor byte i matches stored byte 119 - i.
 */
#include "support/testregistry.h"
#include "windowfixture.h"

#include "editor/editform.h"
#include "editor/imagecanvas.h"

#include <QFrame>
#include <QGroupBox>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace {

// The OK/Cancel question that Cancel shows after a drawing change. Asked counts prompts by exactly
// this text, so a change in wording breaks those checks.
const QString kChangedQuestion = QStringLiteral("Data has been changed, the need to save?");

// Binds a reference to the window's own editor, so every test reaches the same TEditForm instance
// that BtnEditor opens.
struct EditorFixture : WindowFixture
{
    EditorFixture()
        : editor(*form.EditForm)
    {
    }

    // Opens the editor on the current row and runs `inside` while it is
    // shown modally; the editor is closed afterwards if `inside` left it open.
    void WhileOpen(const std::function<void()> &inside)
    {
        // Stays false if the click never started the editor's event loop; the QVERIFY at the end
        // then fails instead of passing silently.
        bool ran = false;
        // A zero-delay timer fires only once the modal loop started by the click below is running,
        // so `inside` always sees the dialog open.
        QTimer::singleShot(0, &editor, [&] {
            ran = true;
            inside();
            // Rejecting ends the modal loop so the click below can return. It is skipped when
            // `inside` already closed the dialog with Ok, Cancel or close.
            if (editor.isVisible())
                editor.reject();
        });
        // Blocks until the dialog's modal loop ends, which the timer callback above guarantees.
        form.BtnEditor->click();
        QVERIFY(ran);
    }

    // Events go straight to the image canvas in its own coordinates. Press and Release are
    // separate so that a test can drag with Move between them.
    void Press(QPoint at) { QTest::mousePress(editor.MainImage, Qt::LeftButton, {}, at); }
    void Move(QPoint at) { QTest::mouseMove(editor.MainImage, at); }
    void Release(QPoint at) { QTest::mouseRelease(editor.MainImage, Qt::LeftButton, {}, at); }
    void Click(QPoint at)
    {
        Press(at);
        Release(at);
    }

    TEditForm &editor;
};

// Counts only OK/Cancel prompts with the changed-data question, so other recorded prompts such as
// message boxes do not disturb the count.
int Asked(const ScriptedPrompts &prompts)
{
    int count = 0;
    for (const ScriptedPrompts::Prompt &prompt : prompts.shown)
        count += prompt.kind == ScriptedPrompts::Kind::OkCancel && prompt.text == kChangedQuestion;
    return count;
}

// Canvas points, as the tests below show: a click at kColumn1Led1 lights editor byte 1 with 0x02,
// and a click at kTopLed6 lights editor byte 60 with 0x40.
const QPoint kColumn1Led1(262, 402);
const QPoint kTopLed6(244, 22);

} // namespace

class EditFormTest : public QObject
{
    Q_OBJECT

private slots:
    // Pins the fixed layout: equal minimum and maximum sizes keep the 622x526 dialog from being
    // resized. The four angle buttons carry their index in a Tag property, and angle 0 is checked
    // at start.
    void dialogLayout()
    {
        EditorFixture w;
        TEditForm &e = w.editor;
        QCOMPARE(e.windowTitle(), QStringLiteral("Editor"));
        QCOMPARE(e.size(), QSize(622, 526));
        QCOMPARE(e.minimumSize(), e.maximumSize());
        QVERIFY(!(e.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(e.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(e.MainPanel->geometry(), QRect(8, 8, 508, 508));
        QCOMPARE(e.MainImage->parentWidget(), e.MainPanel);
        QCOMPARE(e.MainImage->geometry(), QRect(5, 5, 500, 500));
        QCOMPARE(e.OkBtn->geometry(), QRect(539, 272, 75, 25));
        QCOMPARE(e.OkBtn->text(), QStringLiteral("Ok"));
        QCOMPARE(e.CancelBtn->geometry(), QRect(539, 320, 75, 25));
        QCOMPARE(e.CancelBtn->text(), QStringLiteral("Cancel"));
        QCOMPARE(e.GroupBox1->geometry(), QRect(535, 8, 79, 169));
        QCOMPARE(e.GroupBox1->title(), QStringLiteral("Angle:"));
        const QStringList captions{"0", "90", "180", "270"};
        const int tops[] = {33, 65, 96, 128};
        for (int tag = 0; tag < 4; ++tag) {
            QCOMPARE(e.AngleRBs[tag]->text(), captions[tag]);
            QCOMPARE(e.AngleRBs[tag]->property("Tag").toInt(), tag);
            QCOMPARE(e.AngleRBs[tag]->pos(), QPoint(23, tops[tag]));
            QCOMPARE(e.AngleRBs[tag]->parentWidget(), e.GroupBox1);
        }
        QVERIFY(e.AngleRBs[0]->isChecked());
    }

    void opensTheCurrentRowReversed()
    {
        EditorFixture w;
        w.edit(0)->setText(QStringLiteral("A"));
        w.edit(1)->setText(QStringLiteral("B"));
        // The click makes row 0 the work row, so the editor opens on row 0's bitmap and not row
        // 1's. DisplayOrder gives the reversed order the editor buffer uses.
        QTest::mouseClick(w.edit(0), Qt::LeftButton);
        w.WhileOpen([&] {
            QVERIFY(w.editor.isModal());
            QCOMPARE(w.form.WorkRow, 0);
            QCOMPARE(w.editor.editBuffer(), DisplayOrder(w.set().RowBitmaps[0]));
            QCOMPARE(w.editor.MainImage->image().pixelColor(0, 0), QColor(Qt::white));
        });
    }

    // In Cn mode a text is never rendered on a change: the editor renders
    // it when it opens on an empty row, and the dots stay on Cancel.
    void rendersAnUnrenderedTextRowFirst()
    {
        EditorFixture w;
        w.form.SetCnMode();
        w.edit(0)->setText(QStringLiteral("Hi") + Pictogram(1));
        // Setting the text in Cn mode left the dots empty, which is the case in which the editor
        // renders on opening.
        QVERIFY(IsEmptyRow(w.set().RowBitmaps[0]));
        w.WhileOpen([&] { w.editor.CancelBtn->click(); });
        QCOMPARE(w.set().RowBitmaps[0], w.rendered("Hi\x01"));
        // Rendering on open is no change by the user, so Cancel asks nothing and the rendered dots
        // stay stored.
        QCOMPARE(Asked(w.prompts), 0);
    }

    void longCnTextIsClippedToTheRow()
    {
        EditorFixture w;
        w.form.SetCnMode();
        w.edit(0)->setText(QString(30, QLatin1Char('W')));
        w.WhileOpen([&] {});
        // Thirty W characters are rendered only as far as row 0 holds; every other row stays empty
        // instead of taking the overflow.
        QCOMPARE(w.set().RowBitmaps[0], w.rendered(QByteArray(30, 'W')));
        for (int r = 1; r < kRowCount; ++r)
            QVERIFY(IsEmptyRow(w.set().RowBitmaps[r]));
    }

    void mouseLightsDarkensAndPaints()
    {
        EditorFixture w;
        w.WhileOpen([&] {
            w.Click(kColumn1Led1);
            // The click lights bit 0x02 of editor byte 1, and the canvas paints that dot red three
            // pixels below the click point.
            QCOMPARE(w.editor.editBuffer()[1], 0x02);
            QCOMPARE(w.editor.MainImage->image().pixelColor(kColumn1Led1 + QPoint(0, 3)), QColor(Qt::red));
            // A complete press and release leaves no held button behind.
            QVERIFY(!w.editor.mouseHeld());

            // A press on the lit cell darkens it; moving inside it while
            // the button is held lights it again.
            w.Press(kColumn1Led1);
            QVERIFY(w.editor.mouseHeld());
            QCOMPARE(w.editor.editBuffer()[1], 0x00);
            w.Move(kColumn1Led1 + QPoint(1, 0));
            QCOMPARE(w.editor.editBuffer()[1], 0x02);
            // The drag goes on up the left side of 6 o'clock through lit
            // and dark cells and leaves them all lit.
            w.Move(QPoint(244, 478));
            w.Move(QPoint(113, 254));
            w.Release(QPoint(113, 254));
            QCOMPARE(w.editor.editBuffer()[1], 0x02);
            // The drag lit byte 119 with 0x40 and byte 90 with 0x01, and the pressed cell ends lit
            // with 0x02.
            QCOMPARE(w.editor.editBuffer()[119], 0x40);
            QCOMPARE(w.editor.editBuffer()[90], 0x01);
            QVERIFY(!w.editor.mouseHeld());

            // Without a button, moves change nothing.
            w.Move(kTopLed6);
            QCOMPARE(w.editor.editBuffer()[60], 0x00);
            // A press outside the rings still redraws but changes nothing.
            const RowBitmap before = w.editor.editBuffer();
            w.Click(QPoint(253, 378));
            // Clicking outside the rings leaves the buffer unchanged.
            QCOMPARE(w.editor.editBuffer(), before);
            w.editor.OkBtn->click();
        });
        // Ok stores the buffer reversed, so editor byte 1 lands at stored index 119 - 1 = 118.
        QCOMPARE(w.set().RowBitmaps[0][119 - 1], 0x02);
    }

    void anglesTurnTheStoredPicture()
    {
        EditorFixture w;
        // Stored byte 59 (119 - 60) appears as editor byte 60.
        w.set().RowBitmaps[0][119 - 60] = 0x40; // a dot at the top
        w.WhileOpen([&] {
            w.Click(kColumn1Led1); // drawn but not stored: an angle discards it
            // Turning by 90 rebuilds the buffer from the stored row, so the top dot moves from
            // byte 60 to byte 90. The unstored click at byte 1 is dropped.
            w.editor.AngleRBs[1]->click();
            QCOMPARE(w.editor.editBuffer()[90], 0x40);
            QCOMPARE(w.editor.editBuffer()[60], 0x00);
            QCOMPARE(w.editor.editBuffer()[1], 0x00);
            w.editor.AngleRBs[0]->click();
            // Going back to 0 shows exactly the stored row again.
            QCOMPARE(w.editor.editBuffer(), DisplayOrder(w.set().RowBitmaps[0]));
            w.editor.AngleRBs[2]->click();
        });
        // The choice is kept for the next opening, the picture is not.
        QVERIFY(w.editor.AngleRBs[2]->isChecked());
        // Angle 2 is still checked, yet the reopened buffer has the dot at byte 60, so opening
        // does not apply the kept angle.
        w.WhileOpen([&] { QCOMPARE(w.editor.editBuffer()[60], 0x40); });
    }

    // Choosing the angle already chosen is no change: what was drawn since
    // the last store stays.
    void theChosenAngleAgainChangesNothing()
    {
        EditorFixture w;
        w.WhileOpen([&] {
            QVERIFY(w.editor.AngleRBs[0]->isChecked());
            w.Click(kColumn1Led1);
            // A real click on the button already checked causes no rebuild, so the unstored dot at
            // byte 1 survives. A click on angle 1 does rebuild and drops it.
            QTest::mouseClick(w.editor.AngleRBs[0], Qt::LeftButton);
            QCOMPARE(w.editor.editBuffer()[1], 0x02);
            QTest::mouseClick(w.editor.AngleRBs[1], Qt::LeftButton);
            QCOMPARE(w.editor.editBuffer()[1], 0x00);
        });
    }

    // Esc does not leave the editor: leaving that way would throw the
    // drawing away without a word.
    void escapeKeepsTheEditorOpen()
    {
        EditorFixture w;
        w.WhileOpen([&] {
            w.Click(kTopLed6);
            QTest::keyClick(&w.editor, Qt::Key_Escape);
            QVERIFY(w.editor.isVisible());
            QCOMPARE(w.editor.editBuffer()[60], 0x40);
            w.editor.OkBtn->click();
        });
        // Ok still works after the ignored Esc and stores the dot at 119 - 60.
        QCOMPARE(w.set().RowBitmaps[0][119 - 60], 0x40);
    }

    void okOnADarkPictureEnablesNothing()
    {
        EditorFixture w;
        // Ok with a dark buffer enables no next row, counts no rows and leaves Modified false.
        w.WhileOpen([&] { w.editor.OkBtn->click(); });
        QVERIFY(!w.rowEnabled(1));
        QCOMPARE(w.set().RowsInUse, 0);
        QVERIFY(!w.set().Modified);
    }

    void okOnTheLastRowCountsEightRows()
    {
        EditorFixture w;
        // Rows 1 to 7 are enabled by hand and row 7 is made current directly, so Ok on the last
        // row sets the count to 8 without enabling anything further.
        for (int r = 0; r < 7; ++r)
            w.form.Row(r + 1).setEnabled(true);
        w.form.CurrentRow = 7;
        w.WhileOpen([&] {
            w.Click(kTopLed6);
            w.editor.OkBtn->click();
        });
        QCOMPARE(w.set().RowsInUse, 8);
        QCOMPARE(w.set().RowBitmaps[7][119 - 60], 0x40);
    }

    void okWithADotOpensTheNextRow()
    {
        EditorFixture w;
        w.WhileOpen([&] {
            w.Click(kTopLed6);
            w.editor.OkBtn->click();
        });
        // One lit dot on row 0 enables exactly row 1 and sets the count to 1, while Modified stays
        // false.
        QVERIFY(w.rowEnabled(1));
        QVERIFY(!w.rowEnabled(2));
        QCOMPARE(w.set().RowsInUse, 1);
        QVERIFY(!w.set().Modified);
    }

    void cancelWithoutChangesAsksNothing()
    {
        EditorFixture w;
        w.WhileOpen([&] { w.editor.CancelBtn->click(); });
        // With no drawing, Cancel shows no prompt at all.
        QVERIFY(w.prompts.shown.isEmpty());
    }

    void cancelAfterAChange_data()
    {
        // Each data row feeds one scripted answer to the changed-data question.
        QTest::addColumn<bool>("keep");
        QTest::newRow("Cancel in the box: nothing stored") << false;
        QTest::newRow("OK in the box: stored, nothing opened") << true;
    }
    void cancelAfterAChange()
    {
        QFETCH(bool, keep);
        EditorFixture w;
        w.prompts.answers << keep;
        w.WhileOpen([&] {
            w.Click(kTopLed6);
            w.editor.CancelBtn->click();
        });
        QCOMPARE(Asked(w.prompts), 1);
        QCOMPARE(w.prompts.shown[0].caption, QStringLiteral("Data archiving"));
        // The answer alone decides whether the dot reaches the stored row. Either way Cancel
        // enables no next row and counts nothing.
        QCOMPARE(w.set().RowBitmaps[0][119 - 60], keep ? 0x40 : 0x00);
        QVERIFY(!w.rowEnabled(1));
        QCOMPARE(w.set().RowsInUse, 0);
    }

    void closeBoxStoresAndAsksNothing()
    {
        EditorFixture w;
        w.WhileOpen([&] {
            w.Click(kTopLed6);
            w.editor.close();
        });
        QVERIFY(w.prompts.shown.isEmpty());
        // Although a dot was drawn, closing with the close box leaves the row empty and shows no
        // prompt.
        QVERIFY(IsEmptyRow(w.set().RowBitmaps[0]));
    }

    void retypingADrawnRowShowsTheTextAgain()
    {
        EditorFixture w;
        w.edit(0)->setText(QStringLiteral("AB"));
        w.WhileOpen([&] {
            w.Click(kTopLed6);
            w.Click(kColumn1Led1);
            w.editor.OkBtn->click();
        });
        // After Ok the row no longer matches the rendered text. Typing one more character renders
        // the whole text ABC over the drawing.
        QVERIFY(w.set().RowBitmaps[0] != w.rendered("AB"));
        w.edit(0)->setFocus();
        w.edit(0)->end(false);
        QTest::keyClicks(w.edit(0), QStringLiteral("C"));
        QCOMPARE(w.set().RowBitmaps[0], w.rendered("ABC"));
    }

    void previewPlaysOnBehindTheEditor()
    {
        EditorFixture w;
        w.edit(0)->setText(QStringLiteral("W"));
        w.form.BtnStartClick();
        w.WhileOpen([&] {
            const int tick = w.form.previewState().PreviewTick;
            // The preview tick must advance by more than two within two seconds while the modal
            // editor is open, so the display timer keeps running behind it. It is stopped at the
            // end so it does not outlive the test.
            QTRY_VERIFY_WITH_TIMEOUT(w.form.previewState().PreviewTick > tick + 2, 2000);
        });
        QVERIFY(w.form.DisplayTimer->isActive());
        w.form.BtnStopClick();
    }
};

VORTIGRAM_TEST_CLASS(EditFormTest);
#include "tst_editform.moc"
