/*
 * Checks the fan preview: Start plays the current row with its open and turn effects,
 * DisplayTimerTimer ticks advance the play, and Stop halts the timer, empties the display and
 * repaints the fan grey. Tests read the play state through Preview and count red pixels on the
 * ImageLed canvas.
 */
#include "support/testregistry.h"
#include "windowfixture.h"

#include "editor/imagecanvas.h"

#include <QTimer>

namespace {

int RedPixels(const QImage &image)
{
    // Only pixels exactly equal to (255, 0, 0) are counted.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == QColor(255, 0, 0);
    return count;
}

// The fan as the window shows it.
const QImage &FanImage(const TMainForm &form)
{
    return Control<ImageCanvas>(form, "ImageLed")->image();
}

} // namespace

class PreviewWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void startPlaysTheCurrentRowAndStopBlanksTheFan()
    {
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("AB"));
        w.edit(1)->setText(QStringLiteral("CD"));
        OpenBox(w.form, 1)->setCurrentIndex(3);
        TurnBox(w.form, 1)->setCurrentIndex(2);
        // Clicking row 1 makes it current, so Start plays it; its open index 3 and turn index 2
        // show up as MiddleToEnds and Counterclockwise.
        QTest::mouseClick(w.edit(1), Qt::LeftButton);

        Button(w.form, "BtnStart")->click();
        QVERIFY(DisplayTimer(w.form)->isActive());
        QCOMPARE(w.form.workRow(), 1);
        QCOMPARE(Preview(w.form).state().PreviewRow, 1);
        QCOMPARE(Preview(w.form).state().PreviewOpen, Transition::MiddleToEnds);
        QCOMPARE(Preview(w.form).state().PreviewTurn, TurnMode::Counterclockwise);

        // Sixty ticks called directly, without the timer, advance the play until the display holds
        // lit dots.
        for (int i = 0; i < 60; ++i)
            w.form.DisplayTimerTimer();
        QVERIFY(!IsEmptyRow(Preview(w.form).state().PreviewDisplay));
        QVERIFY(RedPixels(FanImage(w.form)) > 0);

        Button(w.form, "BtnStop")->click();
        QVERIFY(!DisplayTimer(w.form)->isActive());
        QVERIFY(IsEmptyRow(Preview(w.form).state().PreviewDisplay));
        QCOMPARE(RedPixels(FanImage(w.form)), 0);
        QCOMPARE(FanImage(w.form).pixelColor(80, 80), QColor(128, 128, 128));
    }

    void timerDrivesThePlay()
    {
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("W"));
        OpenBox(w.form, 0)->setCurrentIndex(3); // from the middle, where the text stands
        w.form.BtnStartClick();
        // Here the real timer drives the play; the test waits up to 2000 ms for three ticks.
        QTRY_VERIFY_WITH_TIMEOUT(Preview(w.form).state().PreviewTick >= 3, 2000);
        QVERIFY(RedPixels(FanImage(w.form)) > 0);
        w.form.BtnStopClick();
    }

    // A list left without a selection plays as its first item.
    void listWithoutSelectionPlaysAsTheFirstItem()
    {
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("W"));
        OpenBox(w.form, 0)->setCurrentIndex(-1);
        w.form.BtnStartClick();
        QCOMPARE(Preview(w.form).state().PreviewOpen, Transition::NoSelection);
        w.form.DisplayTimerTimer();
        const RowBitmap &display = Preview(w.form).state().PreviewDisplay;
        // One tick is enough for column 119 of the display to match the source.
        QCOMPARE(display[119], Preview(w.form).state().PreviewSource[119]);
        w.form.BtnStopClick();
    }
};

VORTIGRAM_TEST_CLASS(PreviewWindowTest);
#include "tst_previewwindow.moc"
