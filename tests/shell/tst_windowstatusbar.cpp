#include "shell/windowstatusbar.h"
#include "support/scriptedprompts.h"
#include "support/testregistry.h"

#include "device/fanlink.h"
#include "device/virtual/virtualfan.h"
#include "device/virtual/virtualhidplatform.h"
#include "shell/downloaddriver.h"
#include "shell/messagedocument.h"

#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

// The status bar on a widget of its own, with a document, a link and a
// download of its own: what each panel says, and when.

namespace {

struct BarFixture
{
    BarFixture() { window.show(); }

    QLabel *panel(int i) const { return window.findChild<QLabel *>(QStringLiteral("USBStatusPanel%1").arg(i)); }
    void plugFans(int count, bool denied)
    {
        for (int i = 0; i < count; ++i) {
            auto fan = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-%1").arg(i));
            fan->setAccessDenied(denied);
            platform.plug(fan, false);
        }
    }

    QWidget window;
    VirtualHidPlatform platform;
    FanLink link{platform};
    ScriptedPrompts prompts;
    DownloadDriver download{link, prompts, &window};
    MessageDocument document;
    WindowStatusBar bar{document, link, download, &window};
};

} // namespace

class WindowStatusBarTest : public QObject
{
    Q_OBJECT

private slots:
    void laidOutAsTheWindowHasIt()
    {
        BarFixture f;
        auto *bar = f.window.findChild<QStatusBar *>(QStringLiteral("USBStatusBar"));
        QVERIFY(bar);
        QCOMPARE(bar->geometry(), QRect(0, 475, 691, 19));
        QCOMPARE(f.panel(0)->width(), 500);
        QCOMPARE(f.panel(1)->width(), 180);
    }

    // The first panel, when nothing else is said: the room of the row typed
    // in, else what keeps the fan from being opened (with the Fix access
    // button in place of the advice when there is a fix), else nothing.
    void freePanel_data()
    {
        QTest::addColumn<int>("typing");
        QTest::addColumn<bool>("cn");
        QTest::addColumn<QString>("advice");
        QTest::addColumn<bool>("offerFix");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toolTip");
        // clang-format off
        QTest::newRow("nothing") << -1 << false << "" << false << "" << "";
        QTest::newRow("the advice") << -1 << false << "Do this" << false << "Do this" << "Why";
        QTest::newRow("the fix offered") << -1 << false << "Do this" << true << "No access to the fan:" << "Why";
        QTest::newRow("a text row typed in, over the advice") << 0 << false << "Do this" << true
                                                              << "Row 1: 5 of 20 characters" << "";
        QTest::newRow("a picture row typed in") << 1 << false << "" << false << "Row 2: picture, 120 dots" << "";
        QTest::newRow("a Cn row typed in") << 0 << true << "" << false << "Row 1: 6 of 30 units" << "";
        // clang-format on
    }
    void freePanel()
    {
        QFETCH(int, typing);
        QFETCH(bool, cn);
        QFETCH(QString, advice);
        QFETCH(bool, offerFix);
        QFETCH(QString, text);
        QFETCH(QString, toolTip);
        BarFixture f;
        if (cn) {
            f.document.switchMode(InputMode::Cn);
            f.document.editRowText(0, "AB\xd6\xd0\xce\xc4");
        } else {
            f.document.editRowText(0, "HELLO");
        }
        RowBitmap dots{};
        dots.fill(0x01);
        f.document.setRowDots(1, dots);
        f.bar.showAccessProblem(advice, advice.isEmpty() ? QString() : QStringLiteral("Why"), offerFix);
        f.bar.setTypingRow(typing);
        QCOMPARE(f.panel(0)->text(), text);
        QCOMPARE(f.panel(0)->toolTip(), toolTip);
    }

    // The Fix access button takes its room from the first panel while it
    // shows, and gives it back.
    void fixButtonRoom()
    {
        BarFixture f;
        QToolButton button;
        f.bar.addFixButton(&button);
        QCOMPARE(button.parentWidget(), f.window.findChild<QStatusBar *>(QStringLiteral("USBStatusBar")));
        QVERIFY(!button.isVisible());
        f.bar.showAccessProblem(QStringLiteral("Do this"), QStringLiteral("Why"), true);
        QVERIFY(button.isVisible());
        QCOMPARE(f.panel(0)->width(), 406);
        QTRY_VERIFY(button.geometry().left() > f.panel(0)->geometry().right());
        QVERIFY(button.geometry().right() < f.panel(1)->geometry().left());
        f.bar.showAccessProblem(QString(), QString(), false);
        QVERIFY(!button.isVisible());
        QCOMPARE(f.panel(0)->width(), 500);
        button.setParent(nullptr);
    }

    // A word stays until the panel is wanted for something else; a notice
    // carries itself as its tooltip.
    void wordsAndNotices()
    {
        BarFixture f;
        f.document.editRowText(0, "HI");
        f.bar.setTypingRow(0);
        f.bar.showWord(QStringLiteral("Row 1 is full"), QStringLiteral("tip"));
        f.bar.setTypingRow(0); // the same row: nothing changes
        QCOMPARE(f.panel(0)->text(), QStringLiteral("Row 1 is full"));
        QCOMPARE(f.panel(0)->toolTip(), QStringLiteral("tip"));
        f.bar.showNotice(QStringLiteral("Saved to /tmp/x.led"));
        QCOMPARE(f.panel(0)->toolTip(), QStringLiteral("Saved to /tmp/x.led"));
        f.bar.setTypingRow(-1);
        QCOMPARE(f.panel(0)->text(), QString());
    }

    // The link's state in the window's words, the fans counted when there
    // are more than one, and which of them the window uses.
    void linkPanel_data()
    {
        QTest::addColumn<int>("fans");
        QTest::addColumn<bool>("denied");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toolTipHas");
        // clang-format off
        QTest::newRow("no fan") << 0 << false << "USB Disconnect." << "";
        QTest::newRow("one fan") << 1 << false << "USB Connected." << "";
        QTest::newRow("one fan refused") << 1 << true << "USB Disconnect." << "";
        QTest::newRow("two fans") << 2 << false << "USB Connected. (2 fans)" << "the first, /dev/fan-0.";
        QTest::newRow("three fans refused") << 3 << true << "USB Disconnect. (3 fans)"
                                            << "the first one it can open";
        // clang-format on
    }
    void linkPanel()
    {
        QFETCH(int, fans);
        QFETCH(bool, denied);
        QFETCH(QString, text);
        QFETCH(QString, toolTipHas);
        BarFixture f;
        f.plugFans(fans, denied);
        f.bar.showLinkState(f.link.OpenFan());
        QCOMPARE(f.panel(1)->text(), text);
        QCOMPARE(f.panel(1)->toolTip().isEmpty(), toolTipHas.isEmpty());
        QVERIFY2(f.panel(1)->toolTip().contains(toolTipHas), qPrintable(f.panel(1)->toolTip()));
    }

    // The state shown is the one the link last reported, whatever the fans
    // did since; the count is read afresh.
    void theReportedStateStands()
    {
        BarFixture f;
        f.bar.showLinkState(false);
        f.plugFans(2, false);
        f.link.FindFan();
        f.bar.refreshLinkPanel();
        QCOMPARE(f.panel(1)->text(), QStringLiteral("USB Disconnect. (2 fans)"));
        f.bar.showLinkState(true);
        QCOMPARE(f.panel(1)->text(), QStringLiteral("USB Connected. (2 fans)"));
    }
};

VORTIGRAM_TEST_CLASS(WindowStatusBarTest);
#include "tst_windowstatusbar.moc"
