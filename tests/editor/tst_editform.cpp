#include "editorfixture.h"
#include "support/testregistry.h"

#include "editor/editform.h"
#include "editor/imagecanvas.h"

#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

// The picture editor on its own: handed a row, it hands back what became
// of it. What the window does with that is tested with the window.

namespace {

const QPoint kColumn1Led1(262, 402);
const QPoint kTopLed6(244, 22);

using Outcome = TEditForm::Outcome;

} // namespace

class EditFormTest : public QObject
{
    Q_OBJECT

private slots:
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

    void opensTheRowReversedAndModal()
    {
        EditorFixture w;
        w.row[0] = 0x01;
        w.row[119] = 0x40;
        w.WhileOpen([&] {
            QVERIFY(w.editor.isModal());
            QCOMPARE(w.editor.editBuffer(), DisplayOrder(w.row));
            QCOMPARE(w.editor.MainImage->image().pixelColor(0, 0), QColor(Qt::white));
        });
    }

    void mouseLightsDarkensAndPaints()
    {
        EditorFixture w;
        w.WhileOpen([&] {
            w.Click(kColumn1Led1);
            QCOMPARE(w.editor.editBuffer()[1], 0x02);
            QCOMPARE(w.editor.MainImage->image().pixelColor(kColumn1Led1 + QPoint(0, 3)), QColor(Qt::red));
            QVERIFY(!w.editor.mouseHeld());

            // A press on the lit cell darkens it; moving inside it while
            // the button is held lights it again.
            w.Press(kColumn1Led1);
            QVERIFY(w.editor.mouseHeld());
            QCOMPARE(w.editor.editBuffer()[1], 0x00);
            w.Move(kColumn1Led1 + QPoint(1, 0));
            QCOMPARE(w.editor.editBuffer()[1], 0x02);
            // The drag goes on up the left side of 6 o'clock through lit
            // and dark cells and leaves them all lit, and the cells on the
            // way between the moves too.
            w.Move(QPoint(244, 478));
            w.Move(QPoint(113, 254));
            w.Release(QPoint(113, 254));
            QCOMPARE(w.editor.editBuffer()[1] & 0x02, 0x02);
            QCOMPARE(w.editor.editBuffer()[119] & 0x40, 0x40);
            QCOMPARE(w.editor.editBuffer()[90] & 0x01, 0x01);
            QVERIFY(!w.editor.mouseHeld());

            // Without a button, moves change nothing.
            w.Move(kTopLed6);
            QCOMPARE(w.editor.editBuffer()[60], 0x00);
            // A press outside the rings still redraws but changes nothing.
            const RowBitmap before = w.editor.editBuffer();
            w.Click(QPoint(253, 378));
            QCOMPARE(w.editor.editBuffer(), before);
            w.editor.OkBtn->click();
        });
        QCOMPARE(w.result.outcome, Outcome::Stored);
        QCOMPARE(w.result.row[119 - 1] & 0x02, 0x02);
    }

    void anglesTurnTheStoredPicture()
    {
        EditorFixture w;
        w.row[119 - 60] = 0x40; // a dot at the top
        w.WhileOpen([&] {
            w.Click(kColumn1Led1); // drawn but not stored: an angle discards it
            w.editor.AngleRBs[1]->click();
            QCOMPARE(w.editor.editBuffer()[90], 0x40);
            QCOMPARE(w.editor.editBuffer()[60], 0x00);
            QCOMPARE(w.editor.editBuffer()[1], 0x00);
            w.editor.AngleRBs[0]->click();
            QCOMPARE(w.editor.editBuffer(), DisplayOrder(w.row));
            w.editor.AngleRBs[2]->click();
        });
        // Each opening starts at the picture's own angle, not at the one
        // left from the last: 90° then turns this picture a quarter.
        w.WhileOpen([&] {
            QVERIFY(w.editor.AngleRBs[0]->isChecked());
            QCOMPARE(w.editor.editBuffer()[60], 0x40);
            w.editor.AngleRBs[1]->click();
            QCOMPARE(w.editor.editBuffer()[90], 0x40);
        });
    }

    // Choosing the angle already chosen is no change: what was drawn since
    // the last store stays.
    void theChosenAngleAgainChangesNothing()
    {
        EditorFixture w;
        w.WhileOpen([&] {
            QVERIFY(w.editor.AngleRBs[0]->isChecked());
            w.Click(kColumn1Led1);
            QTest::mouseClick(w.editor.AngleRBs[0], Qt::LeftButton);
            QCOMPARE(w.editor.editBuffer()[1], 0x02);
            QTest::mouseClick(w.editor.AngleRBs[1], Qt::LeftButton);
            QCOMPARE(w.editor.editBuffer()[1], 0x00);
        });
    }

    // Esc goes the way Cancel goes: out at once when nothing changed,
    // else with Cancel's question, whose answer decides what is kept.
    void escapeGoesTheWayCancelGoes_data()
    {
        QTest::addColumn<bool>("draw");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<int>("outcome");
        QTest::newRow("nothing changed") << false << false << int(Outcome::Discarded);
        QTest::newRow("changed, not kept") << true << false << int(Outcome::Discarded);
        QTest::newRow("changed, kept") << true << true << int(Outcome::KeptOnCancel);
    }
    void escapeGoesTheWayCancelGoes()
    {
        QFETCH(bool, draw);
        QFETCH(bool, keep);
        QFETCH(int, outcome);
        EditorFixture w;
        w.prompts.answers << keep;
        bool left = false;
        w.WhileOpen([&] {
            if (draw)
                w.Click(kTopLed6);
            QTest::keyClick(&w.editor, Qt::Key_Escape);
            left = !w.editor.isVisible();
        });
        QVERIFY(left);
        QCOMPARE(w.Asked(), draw ? 1 : 0);
        QCOMPARE(int(w.result.outcome), outcome);
        QCOMPARE(w.result.row[119 - 60], keep ? 0x40 : 0x00);
    }

    // A fast hand moves the pointer far between two moves: every cell on
    // the way lights, not only the cells where the moves were seen.
    void aFastDragLightsEveryCellOnTheWay()
    {
        EditorFixture w;
        w.WhileOpen([&] {
            w.Press(kTopLed6);
            w.Move(QPoint(244, 200)); // straight in, past the innermost ring
            w.Release(QPoint(244, 200));
            w.editor.OkBtn->click();
        });
        QCOMPARE(w.result.row[119 - 60], 0x7F);
        QCOMPARE(w.result.row[119 - 59], 0x00);
        QCOMPARE(w.result.row[119 - 61], 0x00);
    }

    // Ok stores the picture lit or dark: a row whose only dot was clicked
    // off comes back empty.
    void okStoresEvenADarkPicture()
    {
        EditorFixture w;
        w.row[119 - 60] = 0x40;
        w.WhileOpen([&] {
            w.Click(kTopLed6);
            w.editor.OkBtn->click();
        });
        QCOMPARE(w.result.outcome, Outcome::Stored);
        QVERIFY(IsEmptyRow(w.result.row));
        QVERIFY(w.prompts.shown.isEmpty());
    }

    void cancelWithoutChangesAsksNothing()
    {
        EditorFixture w;
        w.WhileOpen([&] { w.editor.CancelBtn->click(); });
        QVERIFY(w.prompts.shown.isEmpty());
        QCOMPARE(w.result.outcome, Outcome::Discarded);
    }

    void cancelAfterAChange_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("Cancel in the box: nothing kept") << false;
        QTest::newRow("OK in the box: kept") << true;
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
        QCOMPARE(w.Asked(), 1);
        QCOMPARE(w.prompts.shown[0].caption, QStringLiteral("Data archiving"));
        QCOMPARE(w.result.outcome, keep ? Outcome::KeptOnCancel : Outcome::Discarded);
        if (keep)
            QCOMPARE(w.result.row[119 - 60], 0x40);
    }

    void closeBoxKeepsNothingAndAsksNothing()
    {
        EditorFixture w;
        w.WhileOpen([&] {
            w.Click(kTopLed6);
            w.editor.close();
        });
        QVERIFY(w.prompts.shown.isEmpty());
        QCOMPARE(w.result.outcome, Outcome::Discarded);
    }
};

VORTIGRAM_TEST_CLASS(EditFormTest);
#include "tst_editform.moc"
