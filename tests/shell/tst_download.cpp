#include "support/testregistry.h"
#include "windowfixture.h"

#include "device/readerthread.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

const QString kSuccess = QStringLiteral("USB download data successfully.");

std::shared_ptr<VirtualFan> PlugFan(VirtualHidPlatform &platform)
{
    auto fan = std::make_shared<VirtualFan>();
    platform.plug(fan, false);
    return fan;
}

// Fills the first `rows` rows with dots and effects of their own.
void FillRows(WindowFixture &w, int rows)
{
    for (int r = 0; r < rows; ++r) {
        RowBitmap dots{};
        for (int c = 0; c < kColumnCount; ++c)
            dots[c] = static_cast<quint8>((r * 13 + c * 7) % 128);
        dots[0] = 0x55;
        w.document().setRowDots(r, dots);
        OpenBox(w.form, r)->setCurrentIndex(r % 6);
        CloseBox(w.form, r)->setCurrentIndex((r + 2) % 6);
        TurnBox(w.form, r)->setCurrentIndex(r % 3);
    }
}

int Readers(WindowFixture &w)
{
    return static_cast<int>(Link(w.form).findChildren<CReadDataThread *>().size());
}

} // namespace

class DownloadTest : public QObject
{
    Q_OBJECT

private slots:
    void fanAttachedBeforeStart()
    {
        WindowFixture w([](VirtualHidPlatform &p) { PlugFan(p); });
        QCOMPARE(StatusPanel(w.form, 1)->text(), QStringLiteral("USB Connected."));
        QCOMPARE(Link(w.form).InputReportLength(), 9);
        QVERIFY(w.prompts.shown.isEmpty());
    }

    void fanAttachedLater()
    {
        WindowFixture w;
        QCOMPARE(StatusPanel(w.form, 1)->text(), QStringLiteral("USB Disconnect."));
        PlugFan(w.platform);
        w.platform.plug(std::make_shared<VirtualHidDevice>(1, 2, QStringLiteral("/dev/x")));
        QCOMPARE(StatusPanel(w.form, 1)->text(), QStringLiteral("USB Connected."));
    }

    // The window uses the first fan; with more attached it says how many,
    // and stops saying so when one is left.
    void moreFansThanOneAreCounted()
    {
        WindowFixture w([](VirtualHidPlatform &p) { PlugFan(p); });
        auto second = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-b"));
        w.platform.plug(second);
        QCOMPARE(StatusPanel(w.form, 1)->text(), QStringLiteral("USB Connected. (2 fans)"));
        QVERIFY(StatusPanel(w.form, 1)->toolTip().contains(Link(w.form).DevicePath()));
        w.platform.unplug(second);
        QCOMPARE(StatusPanel(w.form, 1)->text(), QStringLiteral("USB Connected."));
        QVERIFY(StatusPanel(w.form, 1)->toolTip().isEmpty());
    }

    void failedRegistrationIsSaidOnceAndTheWindowWorks()
    {
        WindowFixture w([](VirtualHidPlatform &p) { p.setMonitoringWorks(false); });
        QCOMPARE(w.prompts.messages(), QStringList{"Failed to Register Device Notifications"});
        QCOMPARE(w.prompts.shown[0].caption, QStringLiteral("LED"));
        QTest::keyClicks(w.edit(0), QStringLiteral("OK"));
        QVERIFY(!IsEmptyRow(w.message().Rows[0].dots));
    }

    void fanWithoutAccessIsExplained()
    {
        WindowFixture w([](VirtualHidPlatform &p) { PlugFan(p)->setAccessDenied(true); });
        QCOMPARE(StatusPanel(w.form, 1)->text(), QStringLiteral("USB Disconnect."));
        QCOMPARE(StatusPanel(w.form, 0)->text(), w.platform.accessAdvice());
        QVERIFY(w.prompts.shown.isEmpty());
    }

    void fullDownloads_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("reports");
        QTest::newRow("no rows") << 0 << 16;
        QTest::newRow("one row") << 1 << 32;
        QTest::newRow("seven rows") << 7 << 112;
        QTest::newRow("eight rows") << 8 << 128;
    }
    void fullDownloads()
    {
        QFETCH(int, rows);
        QFETCH(int, reports);
        std::shared_ptr<VirtualFan> fan;
        WindowFixture w([&](VirtualHidPlatform &p) { fan = PlugFan(p); });
        FillRows(w, rows);
        w.form.BtnStartClick();
        Button(w.form, "BtnSend")->click();
        QVERIFY(!DisplayTimer(w.form)->isActive()); // the preview stops first
        QCOMPARE(Readers(w), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!w.prompts.messages().isEmpty(), 20000);
        QCOMPARE(w.prompts.messages(), QStringList{kSuccess});
        QCOMPARE(w.prompts.shown[0].caption, QStringLiteral("LED"));
        QCOMPARE(fan->reportCount(), reports);
        QCOMPARE(fan->lastDownload(), Download(w.form).image());
        QCOMPARE(Download(w.form).image().size(), reports * 8);
        QVERIFY(!USBTimer(w.form)->isActive());
    }

    // After a report whose first byte is 0xFF the mark left in the input
    // report already matches: the next piece goes out unanswered.
    void piecesStartingWithFFPassUnanswered()
    {
        std::shared_ptr<VirtualFan> fan;
        WindowFixture w([&](VirtualHidPlatform &p) { fan = PlugFan(p); });
        fan->setAnswerLimit(1);
        w.form.BtnSendClick(); // the empty set: an end record, all 0xFF after its header
        QTRY_VERIFY_WITH_TIMEOUT(!w.prompts.messages().isEmpty(), 5000);
        QCOMPARE(w.prompts.messages(), QStringList{kSuccess});
        QCOMPARE(fan->reportCount(), 16);
    }

    // A fan that talks of other things right after each answer: every
    // answer is looked at in the order it came, so the acceptance and the
    // echoes are seen though something else always follows them.
    void everyAnswerIsLookedAtInOrder_data()
    {
        QTest::addColumn<int>("chatter");
        QTest::addColumn<int>("delayMs");
        QTest::newRow("one report after each answer") << 1 << 0;
        QTest::newRow("five reports after each answer") << 5 << 0;
        QTest::newRow("late answers, then two reports") << 2 << 3;
    }
    void everyAnswerIsLookedAtInOrder()
    {
        QFETCH(int, chatter);
        QFETCH(int, delayMs);
        std::shared_ptr<VirtualFan> fan;
        WindowFixture w([&](VirtualHidPlatform &p) { fan = PlugFan(p); });
        fan->setChatter(chatter);
        fan->setAnswerDelay(std::chrono::milliseconds(delayMs));
        FillRows(w, 3);
        w.form.BtnSendClick();
        QTRY_VERIFY_WITH_TIMEOUT(!w.prompts.messages().isEmpty(), 20000);
        QCOMPARE(w.prompts.messages(), QStringList{kSuccess});
        QCOMPARE(fan->reportCount(), 3 * 16 + 16);
        QCOMPARE(fan->lastDownload(), Download(w.form).image());
        QCOMPARE(fan->downloadsStarted(), 1);
        QVERIFY(!USBTimer(w.form)->isActive());
    }

    // A download that takes longer than a second says how far it has got,
    // in the link's panel, and leaves the panel to the link when it ends.
    void aLongDownloadShowsItsProgress()
    {
        std::shared_ptr<VirtualFan> fan;
        WindowFixture w([&](VirtualHidPlatform &p) { fan = PlugFan(p); });
        fan->setAnswerDelay(12ms); // 128 reports take well over a second
        FillRows(w, 8);
        QElapsedTimer running;
        running.start();
        w.form.BtnSendClick();
        QLabel *panel = StatusPanel(w.form, 1);
        QCOMPARE(panel->text(), QStringLiteral("USB Connected."));
        QTRY_VERIFY_WITH_TIMEOUT(panel->text() != QStringLiteral("USB Connected.") || !w.prompts.shown.isEmpty(),
                                 20000);
        QVERIFY2(w.prompts.shown.isEmpty(), "the download was over before a second");
        QVERIFY2(running.elapsed() >= 1000, qPrintable(QString::number(running.elapsed())));
        const QRegularExpression progress(QStringLiteral("^Downloading: (\\d+) of 128$"));
        const QRegularExpressionMatch shown = progress.match(panel->text());
        QVERIFY2(shown.hasMatch(), qPrintable(panel->text()));
        // The count moves on a few times a second, never ahead of the reports.
        QVERIFY(shown.captured(1).toInt() >= 1);
        QVERIFY(shown.captured(1).toInt() <= Download(w.form).sentBytes() / 8);
        QVERIFY(shown.captured(1).toInt() < 128);
        // It moves on with the download.
        QTRY_VERIFY_WITH_TIMEOUT(progress.match(panel->text()).captured(1).toInt() > shown.captured(1).toInt()
                                     || !w.prompts.shown.isEmpty(),
                                 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!w.prompts.messages().isEmpty(), 20000);
        QCOMPARE(w.prompts.messages(), QStringList{kSuccess});
        QCOMPARE(panel->text(), QStringLiteral("USB Connected."));
        QCOMPARE(panel->toolTip(), QString());
    }

    // Two seconds without a word from the fan are said in the link's panel;
    // the transfer waits on, and the notice goes with the fan's next answer.
    void aSilentFanIsSaidUntilItAnswers()
    {
        std::shared_ptr<VirtualFan> fan;
        WindowFixture w([&](VirtualHidPlatform &p) { fan = PlugFan(p); });
        fan->setSilent(true);
        FillRows(w, 1);
        QElapsedTimer waiting;
        waiting.start();
        w.form.BtnSendClick();
        QLabel *panel = StatusPanel(w.form, 1);
        const QString silent = QStringLiteral("No answer from the fan");
        QTRY_COMPARE_WITH_TIMEOUT(panel->text(), silent, 10000);
        QVERIFY2(waiting.elapsed() >= 2000, qPrintable(QString::number(waiting.elapsed())));
        QVERIFY2(panel->toolTip().contains(QStringLiteral("report 1 of 32")), qPrintable(panel->toolTip()));
        QCOMPARE(Download(w.form).sentBytes(), 8);
        QVERIFY(USBTimer(w.form)->isActive());
        QVERIFY(w.prompts.shown.isEmpty());

        // The fan takes the download at last, and answers from then on.
        fan->setSilent(false);
        QByteArray accepted = Download(w.form).image().left(8);
        accepted[0] = static_cast<char>(0xA1);
        fan->say(accepted);
        QTRY_VERIFY_WITH_TIMEOUT(panel->text() != silent, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(!w.prompts.messages().isEmpty(), 10000);
        QCOMPARE(w.prompts.messages(), QStringList{kSuccess});
        QCOMPARE(panel->text(), QStringLiteral("USB Connected."));
        QCOMPARE(fan->reportCount(), 32);
    }

    void unansweredPiecesWait()
    {
        std::shared_ptr<VirtualFan> fan;
        WindowFixture w([&](VirtualHidPlatform &p) { fan = PlugFan(p); });
        FillRows(w, 1);
        w.setDot(0, 119, 0x01); // the second piece starts with 0x7F, not 0xFF
        fan->setAnswerLimit(1);
        w.form.BtnSendClick();
        QTRY_COMPARE_WITH_TIMEOUT(fan->reportCount(), 2, 2000);
        QTest::qWait(200);
        QCOMPARE(fan->reportCount(), 2);
        QVERIFY(USBTimer(w.form)->isActive());
        QVERIFY(w.prompts.shown.isEmpty());
    }

    void silentFanLeavesTheTransferWaiting()
    {
        std::shared_ptr<VirtualFan> fan;
        WindowFixture w([&](VirtualHidPlatform &p) { fan = PlugFan(p); });
        fan->setSilent(true);
        FillRows(w, 2);
        w.form.BtnSendClick();
        QTest::qWait(300);
        QCOMPARE(fan->reportCount(), 1);
        QCOMPARE(Download(w.form).sentBytes(), 8);
        QVERIFY(USBTimer(w.form)->isActive());
        QVERIFY(w.prompts.shown.isEmpty());
    }

    void fanVanishingMidTransferEndsItQuietly()
    {
        std::shared_ptr<VirtualFan> fan;
        WindowFixture w([&](VirtualHidPlatform &p) { fan = PlugFan(p); });
        FillRows(w, 8);
        fan->vanishAfter(20);
        w.form.BtnSendClick();
        QTRY_VERIFY_WITH_TIMEOUT(!USBTimer(w.form)->isActive(), 5000);
        QTest::qWait(100);
        QCOMPARE(fan->reportCount(), 20);
        QVERIFY(w.prompts.shown.isEmpty()); // no error storm, and no false success
        QCOMPARE(StatusPanel(w.form, 1)->text(), QStringLiteral("USB Disconnect."));
        QCOMPARE(Readers(w), 0);
        QCOMPARE(w.platform.openChannels(), 0);
    }

    // A first report stuck in the kernel costs the window the write limit,
    // not the seconds the write takes; the download goes on once the fan
    // answers.
    void aStuckWriteNeverFreezesTheWindow()
    {
        std::shared_ptr<VirtualFan> fan;
        WindowFixture w([&](VirtualHidPlatform &p) { fan = PlugFan(p); });
        FillRows(w, 1);
        // The window goes on while the fan still holds the write, however
        // slowly this machine runs: no clock is read.
        fan->setWriteDelay(3000ms);
        w.form.BtnSendClick();
        QCOMPARE(fan->reportCount(), 0);
        fan->setWriteDelay(0ms);
        QCOMPARE(w.prompts.messages(), QStringList{"USB Writer Data timeout:WAIT_TIMEOUT"});
        QTRY_COMPARE_WITH_TIMEOUT(w.prompts.messages().size(), 2, 15000);
        QCOMPARE(w.prompts.messages()[1], kSuccess);
        QCOMPARE(fan->lastDownload(), Download(w.form).image());
    }

    // A write that goes wrong is shown in the writer's own words, once; the
    // download waits on for the fan's answer.
    void aFailedWriteIsShownInItsOwnWords_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << int(HidWriteResult::Refused) << "USB Writer Data Error:ERROR_IO_PENDING";
        QTest::newRow("incomplete") << int(HidWriteResult::Incomplete) << "USB Writer Data Error:WAIT_OBJECT_0";
        QTest::newRow("timed out") << int(HidWriteResult::TimedOut) << "USB Writer Data timeout:WAIT_TIMEOUT";
        QTest::newRow("other failure") << int(HidWriteResult::Failed) << "USB Writer Data Error:default";
    }
    void aFailedWriteIsShownInItsOwnWords()
    {
        QFETCH(int, outcome);
        QFETCH(QString, message);
        std::shared_ptr<VirtualFan> fan;
        WindowFixture w([&](VirtualHidPlatform &p) { fan = PlugFan(p); });
        FillRows(w, 1);
        fan->failWrites(1, static_cast<HidWriteResult>(outcome));
        w.form.BtnSendClick();
        QCOMPARE(w.prompts.messages(), QStringList{message});
        QCOMPARE(w.prompts.shown[0].caption, QStringLiteral("Tramonvale"));
        QVERIFY(USBTimer(w.form)->isActive());
        QCOMPARE(fan->reportCount(), 0);
    }

    // A fan still plugged in that can no longer be opened ends the
    // download with a word, never in silence and never in success. The
    // channel the window holds stays usable as long as the fan takes its
    // writes (as an open hidraw node does); it is a write refused on it
    // that sends the window to open the fan again.
    void aFanThatCannotBeOpenedEndsTheDownloadWithAWord()
    {
        std::shared_ptr<VirtualFan> fan;
        WindowFixture w([&](VirtualHidPlatform &p) { fan = PlugFan(p); });
        FillRows(w, 2);
        fan->setAnswerDelay(300ms);
        w.form.BtnSendClick();
        // Before its answer lets the second report go.
        fan->setAccessDenied(true);
        fan->failWrites(1, HidWriteResult::Refused);
        QTRY_VERIFY_WITH_TIMEOUT(!USBTimer(w.form)->isActive(), 5000);
        QTest::qWait(100);
        QCOMPARE(w.prompts.messages().size(), 1);
        QVERIFY2(w.prompts.messages()[0].startsWith(
                     QStringLiteral("The download stopped: the fan is plugged in but could not be opened (")),
                 qPrintable(w.prompts.messages()[0]));
        QCOMPARE(fan->reportCount(), 1);
    }

    void sendingAgainRestartsWithOneReader()
    {
        std::shared_ptr<VirtualFan> fan;
        WindowFixture w([&](VirtualHidPlatform &p) { fan = PlugFan(p); });
        FillRows(w, 3);
        // Held at the seventh report, off a record boundary, so the fan
        // can tell the new image from the next record of the old one.
        fan->setAnswerLimit(6);
        w.form.BtnSendClick();
        QTRY_COMPARE_WITH_TIMEOUT(fan->reportCount(), 7, 5000);
        fan->setAnswerLimit(-1);
        w.form.BtnSendClick();
        QCOMPARE(Readers(w), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!w.prompts.messages().isEmpty(), 10000);
        QCOMPARE(w.prompts.messages(), QStringList{kSuccess});
        QCOMPARE(fan->downloadsStarted(), 2);
        QCOMPARE(fan->lastDownload(), Download(w.form).image());
    }

    void sendWithoutAFanDoesNothing()
    {
        WindowFixture w;
        FillRows(w, 2);
        w.form.BtnSendClick();
        QCOMPARE(Download(w.form).image().size(), 3 * 128); // built all the same
        QVERIFY(!USBTimer(w.form)->isActive());
        QCOMPARE(Readers(w), 0);
        QVERIFY(w.prompts.shown.isEmpty());
    }

    void exitWhileTheReaderWaitsIsPrompt()
    {
        std::shared_ptr<VirtualFan> fan;
        WindowFixture w([&](VirtualHidPlatform &p) { fan = PlugFan(p); });
        fan->setSilent(true);
        FillRows(w, 1);
        w.form.BtnSendClick();
        QTest::qWait(50);
        QElapsedTimer closing;
        closing.start();
        w.form.BtnExitClick();
        QVERIFY2(closing.elapsed() < 1500, qPrintable(QString::number(closing.elapsed())));
        QCOMPARE(Readers(w), 0);
        QVERIFY(!w.form.isVisible());
    }
};

VORTIGRAM_TEST_CLASS(DownloadTest);
#include "tst_download.moc"
