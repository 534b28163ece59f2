#include "support/testregistry.h"
#include "windowfixture.h"

#include "editor/editform.h"
#include "editor/imagecanvas.h"

#include <QTimer>

#include <functional>

// BtnEditor: the window hands the current row to its editor and applies
// what comes back to the message and the rows.

namespace {

const QPoint kColumn1Led1(262, 402);
const QPoint kTopLed6(244, 22);

struct EditorFixture : WindowFixture
{
    // Runs `inside` while the editor BtnEditor opened is shown; closes it
    // afterwards if `inside` left it open.
    void WhileOpen(const std::function<void()> &inside)
    {
        bool ran = false;
        QTimer::singleShot(0, editor(), [&] {
            ran = true;
            inside();
            if (editor()->isVisible())
                editor()->reject();
        });
        Button(form, "BtnEditor")->click();
        QVERIFY(ran);
    }

    void Click(QPoint at)
    {
        QTest::mousePress(editor()->MainImage, Qt::LeftButton, {}, at);
        QTest::mouseRelease(editor()->MainImage, Qt::LeftButton, {}, at);
    }

    TEditForm *editor() { return Control<TEditForm>(form, "EditForm"); }
};

} // namespace

class EditorCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void opensTheCurrentRow()
    {
        EditorFixture w;
        w.edit(0)->setText(QStringLiteral("A"));
        w.edit(1)->setText(QStringLiteral("B"));
        QTest::mouseClick(w.edit(0), Qt::LeftButton);
        w.WhileOpen([&] {
            QVERIFY(w.editor()->isModal());
            QCOMPARE(w.form.workRow(), 0);
            QCOMPARE(w.editor()->editBuffer(), DisplayOrder(w.message().Rows[0].dots));
        });
    }

    // In Cn mode a text is never rendered on a change: the editor renders
    // it when it opens on an empty row, and the dots stay on Cancel.
    void rendersAnUnrenderedTextRowFirst()
    {
        EditorFixture w;
        w.form.SetCnMode();
        w.edit(0)->setText(QStringLiteral("Hi") + Pictogram(1));
        QVERIFY(IsEmptyRow(w.message().Rows[0].dots));
        w.WhileOpen([&] { w.editor()->CancelBtn->click(); });
        QCOMPARE(w.message().Rows[0].dots, w.rendered("Hi\x01"));
        QVERIFY(w.prompts.shown.isEmpty());
    }

    void longCnTextIsClippedToTheRow()
    {
        EditorFixture w;
        w.form.SetCnMode();
        w.edit(0)->setText(QString(30, QLatin1Char('W')));
        w.WhileOpen([&] {});
        QCOMPARE(w.message().Rows[0].dots, w.rendered(QByteArray(30, 'W')));
        for (int r = 1; r < kRowCount; ++r)
            QVERIFY(IsEmptyRow(w.message().Rows[r].dots));
    }

    // The editor says which row it is editing; its caption stays.
    void saysWhichRow()
    {
        EditorFixture w;
        w.edit(0)->setText(QStringLiteral("A"));
        QTest::mouseClick(w.edit(1), Qt::LeftButton);
        QString said;
        w.WhileOpen([&] { said = w.editor()->RowLabel->text(); });
        QCOMPARE(said, QStringLiteral("Row 2"));
        QCOMPARE(w.editor()->windowTitle(), QStringLiteral("Editor"));
    }

    void okWithADotOpensTheNextRow()
    {
        EditorFixture w;
        w.WhileOpen([&] {
            w.Click(kTopLed6);
            w.editor()->OkBtn->click();
        });
        QCOMPARE(w.message().Rows[0].dots[119 - 60], 0x40);
        QVERIFY(w.rowEnabled(1));
        QVERIFY(!w.rowEnabled(2));
        QCOMPARE(w.message().RowsInUse, 1);
        // The Ok is one step of the message's history, and closing still
        // passes over a picture drawn in a row without text.
        QCOMPARE(w.document().history().undoText(), QStringLiteral("Drawing in Row 1"));
        QVERIFY(w.modified());
        w.form.close();
        QVERIFY(w.prompts.shown.isEmpty());
        w.form.UndoClick();
        QVERIFY(IsEmptyRow(w.message().Rows[0].dots));
        QVERIFY(!w.rowEnabled(1));
        QCOMPARE(w.message().RowsInUse, 0);
        QVERIFY(!w.modified());
    }

    void okOnADarkPictureEnablesNothing()
    {
        EditorFixture w;
        w.setDot(0, 119 - 60, 0x40);
        w.WhileOpen([&] {
            w.Click(kTopLed6);
            w.editor()->OkBtn->click();
        });
        QVERIFY(IsEmptyRow(w.message().Rows[0].dots));
        QVERIFY(!w.rowEnabled(1));
        QCOMPARE(w.message().RowsInUse, 0);
        w.form.UndoClick();
        QCOMPARE(w.message().Rows[0].dots[119 - 60], 0x40);
    }

    void okOnTheLastRowCountsEightRows()
    {
        EditorFixture w;
        for (int r = 0; r < 7; ++r)
            Row(w.form, r + 1).setEnabled(true);
        // Only the window sets its current row: the last becomes it by a
        // click, which counts the rows as in use itself. Back to none, so
        // that only OK can count them.
        QTest::mouseClick(w.edit(7), Qt::LeftButton);
        QCOMPARE(w.form.currentRow(), 7);
        w.setRowsInUse(0);
        w.WhileOpen([&] {
            w.Click(kTopLed6);
            w.editor()->OkBtn->click();
        });
        QCOMPARE(w.message().RowsInUse, 8);
        QCOMPARE(w.message().Rows[7].dots[119 - 60], 0x40);
    }

    // Kept on Cancel: stored, but the next row stays closed and the rows in
    // use are not counted; not kept: the row as it was.
    void cancelAfterAChange_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("not kept") << false;
        QTest::newRow("kept") << true;
    }
    void cancelAfterAChange()
    {
        QFETCH(bool, keep);
        EditorFixture w;
        w.prompts.answers << keep;
        w.WhileOpen([&] {
            w.Click(kTopLed6);
            w.editor()->CancelBtn->click();
        });
        QCOMPARE(w.message().Rows[0].dots[119 - 60], keep ? 0x40 : 0x00);
        QVERIFY(!w.rowEnabled(1));
        QCOMPARE(w.message().RowsInUse, 0);
    }

    void closeBoxLeavesTheRowAsItWas()
    {
        EditorFixture w;
        w.WhileOpen([&] {
            w.Click(kTopLed6);
            w.editor()->close();
        });
        QVERIFY(w.prompts.shown.isEmpty());
        QVERIFY(IsEmptyRow(w.message().Rows[0].dots));
    }

    void retypingADrawnRowShowsTheTextAgain()
    {
        EditorFixture w;
        w.edit(0)->setText(QStringLiteral("AB"));
        w.WhileOpen([&] {
            w.Click(kTopLed6);
            w.Click(kColumn1Led1);
            w.editor()->OkBtn->click();
        });
        QVERIFY(w.message().Rows[0].dots != w.rendered("AB"));
        w.edit(0)->setFocus();
        w.edit(0)->end(false);
        QTest::keyClicks(w.edit(0), QStringLiteral("C"));
        QCOMPARE(w.message().Rows[0].dots, w.rendered("ABC"));
    }

    void previewPlaysOnBehindTheEditor()
    {
        EditorFixture w;
        w.edit(0)->setText(QStringLiteral("W"));
        w.form.BtnStartClick();
        w.WhileOpen([&] {
            const int tick = Preview(w.form).state().PreviewTick;
            QTRY_VERIFY_WITH_TIMEOUT(Preview(w.form).state().PreviewTick > tick + 2, 2000);
        });
        QVERIFY(DisplayTimer(w.form)->isActive());
        w.form.BtnStopClick();
    }
};

VORTIGRAM_TEST_CLASS(EditorCommandTest);
#include "tst_editorcommand.moc"
