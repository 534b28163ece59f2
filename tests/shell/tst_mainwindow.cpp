/*
 * Checks the main window's fixed shape and starting state: title, size and centring, the etched
 * fan panel, where every control stands and which box holds it, the tables of row and palette
 * controls, timers, status bar, the grey fan, the hidden mode buttons and the tooltips. Each test
 * builds its own WindowFixture and finds controls by object name or through helpers such as Row,
 * OpenBox and CnButton. OwnerOf lets a geometry row name a scroll box as the parent of a control
 * that sits in the box's scrolled widget.
 */
#include "support/testregistry.h"
#include "windowfixture.h"

#include "editor/imagecanvas.h"

#include <QFrame>
#include <QGroupBox>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>

namespace {

// The control's parent, or the scroll box when the parent is the widget a
// scroll box scrolls.
QWidget *OwnerOf(QWidget *control)
{
    // Walks up from the control: parent, then the parent's parent as the viewport, then the widget
    // above that.
    QWidget *parent = control->parentWidget();
    QWidget *viewport = parent ? parent->parentWidget() : nullptr;
    auto *box = qobject_cast<QScrollArea *>(viewport ? viewport->parentWidget() : nullptr);
    // The scroll box is returned only when the widget it scrolls is the control's parent;
    // otherwise the plain parent is returned, which is null for a control with no parent.
    return box && box->widget() == parent ? box : parent;
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void windowIsFixedAndCentred()
    {
        WindowFixture w;
        QVERIFY(w.exposed);
        QCOMPARE(w.form.windowTitle(), QStringLiteral("Qelvo"));
        // Minimum equal to maximum means the window cannot be resized.
        QCOMPARE(w.form.size(), QSize(691, 494));
        QCOMPARE(w.form.minimumSize(), w.form.maximumSize());
        QVERIFY(!(w.form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.form.windowFlags() & Qt::WindowMinimizeButtonHint);
    }

    // Centred by its outer frame, title bar included, once the frame is
    // known: the offscreen platform gives windows a frame of its own.
    void centredByItsOuterFrame()
    {
        WindowFixture w;
        QVERIFY(w.exposed);
        // Waits until the platform has given the window a frame; before that the frame matches the
        // client rect, and the centring check would test the wrong rectangle.
        QTRY_VERIFY(w.form.frameGeometry() != w.form.geometry());
        const QRect screen = w.form.screen()->geometry();
        const QRect outer = w.form.frameGeometry();
        // Worked example with integer division: a 1920x1080 screen at the origin and a 701x524
        // frame give a top-left of (609, 278).
        QTRY_COMPARE(w.form.frameGeometry().topLeft(), QPoint(screen.x() + (screen.width() - outer.width()) / 2,
                                                              screen.y() + (screen.height() - outer.height()) / 2));
    }

    // Panel1 is etched: a lowered outer bevel round a raised inner one.
    void fanPanelIsEtched()
    {
        WindowFixture w;
        auto *frame = Control<QFrame>(w.form, "Panel1");
        const QImage panel = frame->grab().toImage();
        const QPalette colours = frame->palette();
        // The middle row avoids the corners, where the bevels meet.
        const int y = panel.height() / 2;
        const QRgb dark = colours.color(QPalette::Dark).rgb();
        const QRgb light = colours.color(QPalette::Light).rgb();
        const int right = panel.width() - 1;
        // From the left edge, dark then light is a lowered outer bevel around a raised inner one;
        // the right edge mirrors it with light outermost.
        QCOMPARE(panel.pixel(0, y), dark);
        QCOMPARE(panel.pixel(1, y), light);
        QCOMPARE(panel.pixel(right, y), light);
        QCOMPARE(panel.pixel(right - 1, y), dark);
    }

    void controlsStandWhereTheLayoutPutsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QRect>("geometry");
        // The row is named after the control, so a failure names the misplaced widget.
        const auto row = [](const char *name, const char *parent, int x, int y, int width, int height) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent)
                                << QRect(x, y, width, height);
        };
        row("Label6", "MainForm", 219, 0, 258, 45);
        row("GroupBox3", "MainForm", 2, 44, 689, 261);
        row("DisplayDataLabel", "GroupBox3", 16, 16, 81, 13);
        row("TurnOptionLabel", "GroupBox3", 545, 16, 72, 13);
        row("DataScrollBox", "GroupBox3", 8, 33, 678, 222);
        row("GroupBox2", "MainForm", 169, 300, 521, 177);
        row("GroupBox4", "GroupBox2", 0, 0, 169, 177);
        row("CNScrollBox", "GroupBox2", 168, 6, 353, 169);
        // CNScrollBox and EngPanel share the same rectangle in GroupBox2.
        row("EngPanel", "GroupBox2", 168, 6, 353, 169);
        row("EngScrollBox", "EngPanel", 0, 0, 353, 169);
        row("Panel1", "MainForm", 2, 305, 170, 172);
        row("ImageLed", "Panel1", 4, 6, 160, 160);
        row("USBStatusBar", "MainForm", 0, 475, 691, 19);
        row("BtnStart", "GroupBox4", 6, 12, 65, 25);
        row("BtnStop", "GroupBox4", 6, 50, 65, 25);
        row("BtnEditor", "GroupBox4", 6, 94, 65, 43);
        row("BtnClear", "GroupBox4", 6, 143, 65, 25);
        row("BtnOpen", "GroupBox4", 87, 12, 75, 25);
        row("BtnSave", "GroupBox4", 87, 50, 75, 25);
        row("BtnSend", "GroupBox4", 87, 92, 75, 45);
        row("BtnExit", "GroupBox4", 87, 143, 75, 25);
        row("BtnEng", "GroupBox4", 6, 7, 65, 25);
        row("BtnCn", "GroupBox4", 6, 38, 65, 25);
        // Rows and palette buttons sit in the scrolled area of their box.
        row("L1", "DataScrollBox", 8, 16, 6, 13);
        // Row controls step 26 pixels down per row: ME1 is at y 8 and ME8 at 8 + 7 × 26 = 190.
        row("ME1", "DataScrollBox", 24, 8, 204, 23);
        row("CBA1", "DataScrollBox", 246, 8, 129, 21);
        row("CBB4", "DataScrollBox", 382, 86, 129, 21);
        row("ME8", "DataScrollBox", 24, 190, 204, 23);
        row("CBC8", "DataScrollBox", 528, 190, 129, 21);
        row("CNBtn1", "CNScrollBox", 8, 8, 33, 33);
        row("CNBtn10", "CNScrollBox", 48, 48, 33, 33);
        row("CNBtn109", "CNScrollBox", 168, 528, 33, 33);
        row("EngBtn105", "EngScrollBox", 8, 528, 33, 33);
    }
    void controlsStandWhereTheLayoutPutsThem()
    {
        QFETCH(QString, name);
        QFETCH(QString, parentName);
        QFETCH(QRect, geometry);
        WindowFixture w;
        auto *control = w.form.findChild<QWidget *>(name);
        QVERIFY(control);
        // Geometry is relative to the parent, which for scrolled controls is the scrolled widget,
        // not the box.
        QCOMPARE(control->geometry(), geometry);
        QWidget *owner = OwnerOf(control);
        QVERIFY(owner);
        QCOMPARE(owner->objectName(), parentName);
    }

    void rowTablesHoldTheRowsInOrder()
    {
        WindowFixture w;
        for (int r = 0; r < kRowCount; ++r) {
            const QString n = QString::number(r + 1);
            QCOMPARE(RowLabel(w.form, r)->objectName(), "L" + n);
            QCOMPARE(RowLabel(w.form, r)->text(), n);
            QCOMPARE(RowEdit(w.form, r)->objectName(), "ME" + n);
            QCOMPARE(OpenBox(w.form, r)->objectName(), "CBA" + n);
            QCOMPARE(CloseBox(w.form, r)->objectName(), "CBB" + n);
            QCOMPARE(TurnBox(w.form, r)->objectName(), "CBC" + n);
            for (QWidget *control : std::initializer_list<QWidget *>{RowEdit(w.form, r), OpenBox(w.form, r),
                                                                     CloseBox(w.form, r), TurnBox(w.form, r)})
                QCOMPARE(control->property("Tag").toInt(), r + 1);
            QCOMPARE(RowEdit(w.form, r)->font().family(), QStringLiteral("kvd"));
        }
        // The names above are the layout's; which controls the window takes
        // for a row shows in Row(): opening row r opens the controls of that
        // number and no others.
        for (int r = 0; r < kRowCount; ++r)
            Row(w.form, r).setEnabled(false);
        // Every row starts closed, so each pass shows that opening row r enables exactly its own
        // controls; closing it afterwards keeps the next pass clean.
        for (int r = 0; r < kRowCount; ++r) {
            Row(w.form, r).setEnabled(true);
            for (int other = 0; other < kRowCount; ++other)
                for (QWidget *control : RowControls(w.form, other))
                    QCOMPARE(control->isEnabled(), other == r);
            Row(w.form, r).setEnabled(false);
        }
        // Palette Tags are 100 plus the button number, e.g. CNBtn1 is 101; Cn has 109 buttons and
        // Eng has 105.
        for (int k = 1; k <= 109; ++k)
            QCOMPARE(CnButton(w.form, k)->property("Tag").toInt(), 100 + k);
        for (int k = 1; k <= 105; ++k)
            QCOMPARE(EngButton(w.form, k)->property("Tag").toInt(), 100 + k);
    }

    void startsIdleWithAGreyFan()
    {
        WindowFixture w;
        QVERIFY(!DisplayTimer(w.form)->isActive());
        // Both timers start stopped: the display timer at 40 ms and the USB timer at 5 ms.
        QCOMPARE(DisplayTimer(w.form)->interval(), 40);
        QVERIFY(!USBTimer(w.form)->isActive());
        QCOMPARE(USBTimer(w.form)->interval(), 5);
        // The status bar has a 500-pixel panel that starts empty and a 180-pixel panel that shows
        // the disconnected state.
        QCOMPARE(StatusPanel(w.form, 0)->width(), 500);
        QCOMPARE(StatusPanel(w.form, 0)->text(), QString());
        QCOMPARE(StatusPanel(w.form, 1)->width(), 180);
        QCOMPARE(StatusPanel(w.form, 1)->text(), QStringLiteral("USB Disconnect."));

        auto *canvas = Control<ImageCanvas>(w.form, "ImageLed");
        const QImage &fan = canvas->image();
        QCOMPARE(fan.size(), QSize(160, 160));
        // Every pixel of the 160x160 canvas image must be the same grey.
        for (int y = 0; y < fan.height(); ++y)
            for (int x = 0; x < fan.width(); ++x)
                QCOMPARE(fan.pixelColor(x, y), QColor(128, 128, 128));
        // What is on screen is what the canvas holds.
        QCOMPARE(canvas->grab().toImage().pixelColor(80, 80), QColor(128, 128, 128));

        QCOMPARE(w.form.currentRow(), 0);
        QCOMPARE(w.message().RowsInUse, 0);
        QVERIFY(!w.modified());
        QCOMPARE(w.message().Mode, InputMode::Eng);
    }

    void modeSwitchButtonsNeverShow()
    {
        WindowFixture w;
        QVERIFY(!Button(w.form, "BtnEng")->isVisible());
        QVERIFY(!Button(w.form, "BtnCn")->isVisible());
        // Switching to Cn and back to Eng must not bring the hidden mode buttons into view.
        w.form.SetCnMode();
        w.form.SetEngMode();
        QVERIFY(!Button(w.form, "BtnEng")->isVisible());
        QVERIFY(!Button(w.form, "BtnCn")->isVisible());
    }

    // The window explains itself: each command button says what it does,
    // each pictogram button names its pictogram as the command line takes
    // it, in either mode.
    void tooltipsExplainTheButtons()
    {
        WindowFixture w;
        for (const char *name :
             {"BtnStart", "BtnStop", "BtnEditor", "BtnClear", "BtnOpen", "BtnSave", "BtnSend", "BtnExit"})
            QVERIFY2(!Button(w.form, QString::fromLatin1(name))->toolTip().isEmpty(), name);
        // The pictogram tooltip gives the exact name the command line takes; button 40 is a letter
        // and has no tooltip, in both modes.
        QCOMPARE(EngButton(w.form, 1)->toolTip(),
                 QStringLiteral("Pictogram \"heart\": {heart} in vortigram-cli compose"));
        QVERIFY(EngButton(w.form, 40)->toolTip().isEmpty()); // a letter says itself
        w.form.SetCnMode();
        QVERIFY(CnButton(w.form, 1)->toolTip().contains(QLatin1String("{")));
        QVERIFY(CnButton(w.form, 40)->toolTip().isEmpty());
    }
};

VORTIGRAM_TEST_CLASS(MainWindowTest);
#include "tst_mainwindow.moc"
