// The window against the fan that the USB gadget of the kernel test guest
// plays: the real HidapiPlatform over hidraw, usbhid and udev. Only
// tools/kernel-harness runs it, inside the guest, one test function per
// scenario, with the firmware started as the scenario needs; anywhere else
// every function skips, as a real fan must not be driven by a test.

#include "device/hidapiplatform.h"
#include "device/readerthread.h"
#include "shell/mainform.h"
#include "shell/messagedocument.h"
#include "shell/windowcontrols.h"
#include "support/scriptedprompts.h"
#include "support/testregistry.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

const QString kSuccess = QStringLiteral("USB download data successfully.");
const QString kWriteTimeout = QStringLiteral("USB Writer Data timeout:WAIT_TIMEOUT");
const QString kConnected = QStringLiteral("USB Connected.");
const QString kDisconnected = QStringLiteral("USB Disconnect.");
const QString kNoAccess = QStringLiteral("No access to the fan:");

QToolButton *FixAccessButton(const TMainForm &form)
{
    return Control<QToolButton>(form, QStringLiteral("BtnFixAccess"));
}

// What the guest tells the test: the gadget's UDC file and the name that
// plugs it in, and where the download image goes for the harness to
// compare with what the firmware received.
struct Guest
{
    QString udcFile = qEnvironmentVariable("VORTIGRAM_GADGET_UDC");
    QString udcName = qEnvironmentVariable("VORTIGRAM_GADGET_UDC_NAME");
    QString imageFile = qEnvironmentVariable("VORTIGRAM_IMAGE_OUT");

    bool present() const { return !udcFile.isEmpty() && !udcName.isEmpty(); }

    bool setUdc(const QString &text) const
    {
        QFile udc(udcFile);
        return udc.open(QIODevice::WriteOnly) && udc.write((text + QLatin1Char('\n')).toLatin1()) > 0;
    }
    bool unplug() const { return setUdc(QString()); }
    bool plug() const { return setUdc(udcName); }

    bool saveImage(const QByteArray &image) const
    {
        if (imageFile.isEmpty())
            return true;
        QFile file(imageFile);
        return file.open(QIODevice::WriteOnly) && file.write(image) == image.size();
    }
};

// Lines the harness collects into its summary.
void Measure(const char *key, qint64 value)
{
    std::printf("MEASURE %s %lld\n", key, static_cast<long long>(value));
    std::fflush(stdout);
}

// The prompts, each with the time it was shown since the test began.
class TimedPrompts : public ScriptedPrompts
{
public:
    TimedPrompts() { m_clock.start(); }
    void showMessage(const QString &text, const QString &caption) override
    {
        ScriptedPrompts::showMessage(text, caption);
        shownAt.append(m_clock.elapsed());
    }
    bool askOkCancel(const QString &text, const QString &caption) override
    {
        shownAt.append(m_clock.elapsed());
        return ScriptedPrompts::askOkCancel(text, caption);
    }
    QList<qint64> shownAt;

private:
    QElapsedTimer m_clock;
};

// How long the user-interface thread stayed away from its event loop: a
// short repeating timer notes the longest pause between its ticks.
class LoopWatch : public QObject
{
public:
    LoopWatch()
    {
        m_timer.setInterval(5);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_sinceTick.restart());
            ++m_ticks;
        });
        m_sinceTick.start();
        m_timer.start();
    }
    qint64 longestPauseMs() const { return m_longest; }
    int ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
    int m_ticks = 0;
};

struct GadgetWindow
{
    // Under emulation a write takes as much as a hundred times longer than
    // on a real machine: the window's 100 ms would cut short writes that a
    // real fan takes in a few. Only the scenario about that limit keeps it.
    explicit GadgetWindow(std::chrono::milliseconds writeLimit = std::chrono::seconds(3))
        : form(prompts, platform)
    {
        Link(form).setWriteLimit(writeLimit);
        form.show();
        // The first drawing of the window takes a while under emulation;
        // it is over before a scenario starts to watch the event loop.
        exposed = QTest::qWaitForWindowExposed(&form);
        QTest::qWait(100);
    }

    QStringList messages() const { return prompts.messages(); }

    // Rows with dots in every column and effects of their own. No piece of
    // their image starts with 0xFF, so every report waits for the fan's
    // answer and none is sent on the strength of the mark alone.
    void fillRows(int rows)
    {
        for (int r = 0; r < rows; ++r) {
            RowBitmap dots{};
            for (int c = 0; c < kColumnCount; ++c)
                dots[c] = static_cast<quint8>(1 + (r * 13 + c * 7) % 127);
            form.document().setRowDots(r, dots);
            OpenBox(form, r)->setCurrentIndex(r % 6);
            CloseBox(form, r)->setCurrentIndex((r + 2) % 6);
            TurnBox(form, r)->setCurrentIndex(r % 3);
        }
    }

    // Drawing the rows just filled takes a while under emulation; a user
    // sees them drawn before pressing Send, and the download's time is not
    // theirs.
    void letRowsBeDrawn() { QTest::qWait(200); }

    // Presses Send and hands the image to the harness.
    bool pressSend(const Guest &guest)
    {
        Button(form, "BtnSend")->click();
        return guest.saveImage(Download(form).image());
    }

    // Fills the rows, lets them be drawn and presses Send.
    bool send(const Guest &guest, int rows)
    {
        fillRows(rows);
        letRowsBeDrawn();
        return pressSend(guest);
    }

    int readers() { return static_cast<int>(Link(form).findChildren<CReadDataThread *>().size()); }
    QString linkState() const { return StatusPanel(form, 1)->text(); }

    HidapiPlatform platform;
    TimedPrompts prompts;
    TMainForm form;
    bool exposed = false;
};

// Runs the event loop until done() holds or timeoutMs have passed, as the
// window's own loop runs: asleep until something happens. QTRY_ and qWait
// look between naps of 10 ms instead, and an answer that comes during a nap
// waits for its end, which would be timed as the window's.
bool RunUntil(const std::function<bool()> &done, int timeoutMs)
{
    QEventLoop loop;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    look.start();
    if (!done())
        loop.exec();
    return done();
}

// The process's memory in kB, from /proc/self/status: now (VmRSS) and at
// its highest so far (VmHWM).
struct Memory
{
    qint64 rssKb = -1;
    qint64 peakKb = -1;
};

Memory MemoryNow()
{
    Memory memory;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return memory;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        if (fields[0] == "VmRSS:")
            memory.rssKb = fields[1].toLongLong();
        else if (fields[0] == "VmHWM:")
            memory.peakKb = fields[1].toLongLong();
    }
    return memory;
}

void PrintMessages(const TimedPrompts &prompts)
{
    for (qsizetype i = 0; i < prompts.shown.size(); ++i)
        std::printf("message at %lld ms: \"%s\"\n", static_cast<long long>(prompts.shownAt.value(i)),
                    qPrintable(prompts.shown[i].text));
    std::fflush(stdout);
}

} // namespace

class GadgetWindowTest : public QObject
{
    Q_OBJECT

private:
    Guest m_guest;

private slots:
    void init()
    {
        if (!m_guest.present())
            QSKIP("runs only in the kernel test guest (tools/kernel-harness)");
    }

    void download_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("eight rows") << 8;
    }
    void download()
    {
        QFETCH(int, rows);
        GadgetWindow w;
        QVERIFY(w.exposed);
        QCOMPARE(w.linkState(), kConnected);
        w.fillRows(rows);
        w.letRowsBeDrawn();
        LoopWatch loop;
        // How often the watchdog clock ran meanwhile: the answers pace the
        // download, the clock only watches over it.
        QSignalSpy ticks(USBTimer(w.form), &QTimer::timeout);
        QElapsedTimer took;
        took.start();
        QVERIFY(w.pressSend(m_guest));
        QVERIFY(RunUntil([&] { return !w.messages().isEmpty(); }, 180000));
        const qint64 ms = took.elapsed();
        PrintMessages(w.prompts);
        QCOMPARE(w.messages(), QStringList{kSuccess});
        QCOMPARE(Download(w.form).image().size(), rows * 128);
        QCOMPARE(Download(w.form).sentBytes(), Download(w.form).image().size());
        Measure("window-download-ms", ms);
        Measure("window-download-bytes", Download(w.form).image().size());
        Measure("window-download-longest-pause-ms", loop.longestPauseMs());
        Measure("window-download-ticks", ticks.size());
        Measure("window-download-loop-ticks", loop.ticks());
    }

    // The fan takes the first report and never answers: the transfer waits,
    // and the window goes on working meanwhile.
    void silentFan()
    {
        GadgetWindow w;
        QVERIFY(w.exposed);
        QCOMPARE(w.linkState(), kConnected);
        QVERIFY(w.send(m_guest, 2));
        LoopWatch loop;
        QTest::qWait(2000);
        // Two seconds without an answer are said where the link's state is.
        QTRY_COMPARE_WITH_TIMEOUT(w.linkState(), QStringLiteral("No answer from the fan"), 2000);
        QCOMPARE(Download(w.form).sentBytes(), 8);
        QVERIFY(USBTimer(w.form)->isActive());
        QVERIFY(w.prompts.shown.isEmpty());
        Measure("silent-fan-loop-ticks", loop.ticks());
        Measure("silent-fan-longest-pause-ms", loop.longestPauseMs());
        QVERIFY2(loop.ticks() > 20, qPrintable(QString::number(loop.ticks())));
        QVERIFY2(loop.longestPauseMs() < 500, qPrintable(QString::number(loop.longestPauseMs())));

        Button(w.form, "BtnStart")->click();
        QTRY_VERIFY(DisplayTimer(w.form)->isActive());
        Button(w.form, "BtnStop")->click();
        QVERIFY(!DisplayTimer(w.form)->isActive());
        Button(w.form, "BtnClear")->click();
        QCOMPARE(w.form.message().RowsInUse, 0);
        for (const MessageRow &row : w.form.message().Rows)
            QVERIFY(IsEmptyRow(row.dots));
        QCOMPARE(Download(w.form).sentBytes(), 8); // still waiting, and nothing more went out
    }

    void hotPlug()
    {
        GadgetWindow w;
        QVERIFY(w.exposed);
        QCOMPARE(w.linkState(), kConnected);
        QVERIFY(m_guest.unplug());
        QTRY_COMPARE_WITH_TIMEOUT(w.linkState(), kDisconnected, 20000);
        QVERIFY(!Link(w.form).Connected());
        QVERIFY(m_guest.plug());
        QTRY_COMPARE_WITH_TIMEOUT(w.linkState(), kConnected, 30000);
        QVERIFY(Link(w.form).Connected());
        // The channels opened on arrival carry a whole download.
        QVERIFY(w.send(m_guest, 1));
        QTRY_VERIFY_WITH_TIMEOUT(!w.messages().isEmpty(), 60000);
        PrintMessages(w.prompts);
        QCOMPARE(w.messages(), QStringList{kSuccess});
    }

    // The firmware pulls the plug after 20 reports, before answering the
    // 20th.
    void unplugMidDownload()
    {
        GadgetWindow w;
        QVERIFY(w.exposed);
        QCOMPARE(w.linkState(), kConnected);
        QVERIFY(w.send(m_guest, 8));
        QTRY_COMPARE_WITH_TIMEOUT(w.linkState(), kDisconnected, 120000);
        QTest::qWait(1000);
        PrintMessages(w.prompts);
        QVERIFY(!w.messages().contains(kSuccess));
        QVERIFY(!USBTimer(w.form)->isActive());
        QCOMPARE(Download(w.form).sentBytes(), 20 * 8);
        QCOMPARE(w.readers(), 0);
    }

    // The fan floods the host with input reports of random bytes and
    // lengths besides its answers, and goes on after the download: the
    // download ends with a message, and the reader, which keeps reading
    // after it, holds the memory it had.
    void flood()
    {
        GadgetWindow w;
        QVERIFY(w.exposed);
        QCOMPARE(w.linkState(), kConnected);
        const Memory before = MemoryNow();
        QVERIFY(before.rssKb > 0);
        w.fillRows(8);
        w.letRowsBeDrawn();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(w.pressSend(m_guest));
        // The window looks at every answer in the order it came, so the
        // flood can only add its own reports between the echoes.
        QVERIFY(RunUntil([&] { return !w.messages().isEmpty(); }, 240000));
        const qint64 took = clock.elapsed();
        PrintMessages(w.prompts);
        // Random answers can only pace the download, never end it short:
        // with every report out, it ends in success.
        QCOMPARE(w.messages().last(), kSuccess);
        for (const QString &message : w.messages())
            QVERIFY2(message == kSuccess || message.startsWith(QStringLiteral("USB Writer Data")), qPrintable(message));
        QCOMPARE(Download(w.form).sentBytes(), Download(w.form).image().size());

        const Memory done = MemoryNow();
        const unsigned long answersAtDone = Link(w.form).InputReport().arrivals();
        constexpr int kSoakMs = 5000;
        QTest::qWait(kSoakMs);
        const Memory after = MemoryNow();
        const unsigned long answers = Link(w.form).InputReport().arrivals();
        Measure("flood-window-download-ms", took);
        Measure("flood-window-answers-during-download", static_cast<qint64>(answersAtDone));
        Measure("flood-window-answers-a-second-after", static_cast<qint64>(answers - answersAtDone) * 1000 / kSoakMs);
        Measure("flood-window-rss-kb-before", before.rssKb);
        Measure("flood-window-rss-kb-done", done.rssKb);
        Measure("flood-window-rss-kb-after", after.rssKb);
        Measure("flood-window-hwm-kb", after.peakKb);
        QCOMPARE(w.readers(), 1);
        // The flood went on: without it, there would be nothing to measure.
        QVERIFY2(answers > answersAtDone, "no reports arrived after the download");
        // Thousands of reports later, the memory is where it was: a few MB
        // of slack for the allocator, none for anything kept per report.
        QVERIFY2(after.rssKb - done.rssKb < 8 * 1024,
                 qPrintable(QStringLiteral("%1 kB -> %2 kB").arg(done.rssKb).arg(after.rssKb)));
        QVERIFY2(after.peakKb - before.rssKb < 32 * 1024,
                 qPrintable(QStringLiteral("%1 kB -> peak %2 kB").arg(before.rssKb).arg(after.peakKb)));
    }

    // Run as a user without rights on the hidraw node.
    void noAccess()
    {
        QVERIFY2(::geteuid() != 0, "must run as an unprivileged user");
        GadgetWindow w;
        QVERIFY(!ListFanPaths(w.platform).isEmpty());
        QCOMPARE(w.linkState(), kDisconnected);
        // With the rule missing the status bar offers to fix it, and says
        // only that there is no access; with it in place, the advice.
        const bool offered = FixAccessButton(w.form)->isVisible();
        QCOMPARE(offered, w.platform.accessFix().needed);
        const QString expected = offered ? kNoAccess : w.platform.accessAdvice();
        QVERIFY2(StatusPanel(w.form, 0)->text() == expected, qPrintable(StatusPanel(w.form, 0)->text()));
        Button(w.form, "BtnSend")->click();
        QVERIFY(!USBTimer(w.form)->isActive());
        QCOMPARE(w.readers(), 0);
        QVERIFY(w.prompts.shown.isEmpty());
    }

    // Run as the user the guest makes active at the seat, with the rule not
    // installed and, first on PATH, a pkexec that has the scenario run the
    // helper as root (tests/kernel/scenarios, fix-access). The button fixes
    // access without a replug, and the fan takes a download after it.
    void fixAccess()
    {
        QVERIFY2(::geteuid() != 0, "must run as an unprivileged user");
        GadgetWindow w;
        QVERIFY(w.exposed);
        QVERIFY(!ListFanPaths(w.platform).isEmpty());
        QCOMPARE(w.linkState(), kDisconnected);
        const AccessFix fix = w.platform.accessFix();
        QVERIFY(fix.needed);
        QCOMPARE(fix.program, QStringLiteral("pkexec"));
        QCOMPARE(fix.arguments.size(), 1);
        QToolButton *button = FixAccessButton(w.form);
        QVERIFY(button->isVisible());
        QCOMPARE(StatusPanel(w.form, 0)->text(), kNoAccess);

        w.prompts.answers = {true};
        button->click();
        QCOMPARE(w.prompts.shown.size(), 1);
        QCOMPARE(w.prompts.shown[0].kind, ScriptedPrompts::Kind::OkCancel);
        QVERIFY(w.prompts.shown[0].text.contains(QStringLiteral("/etc/udev/rules.d/70-vortigram.rules")));
        QTRY_COMPARE_WITH_TIMEOUT(w.linkState(), kConnected, 120000);
        PrintMessages(w.prompts);
        QVERIFY(w.messages().isEmpty());
        QTRY_VERIFY(!button->isVisible());
        QCOMPARE(StatusPanel(w.form, 0)->text(), QString());
        // The fan may open on udev's word before pkexec has returned; the
        // fix is over once it has, and says nothing when the fan is open.
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 60000);
        QVERIFY(w.messages().isEmpty());

        QVERIFY(w.send(m_guest, 1));
        QTRY_VERIFY_WITH_TIMEOUT(!w.messages().isEmpty(), 60000);
        PrintMessages(w.prompts);
        QCOMPARE(w.messages(), QStringList{kSuccess});
    }

    // The fan takes the first report and then stops reading, so the host's
    // writes pile up in the gadget until one cannot go out. The empty
    // message's pieces after the first all start with 0xFF and go out
    // without waiting for answers, which is what stalls the writes.
    void writeLimit()
    {
        GadgetWindow w(FanLink::kWriteLimit);
        QVERIFY(w.exposed);
        QCOMPARE(w.linkState(), kConnected);
        LoopWatch loop;
        QVERIFY(w.send(m_guest, 0));
        QElapsedTimer waited;
        waited.start();
        while (w.prompts.shown.isEmpty() && waited.elapsed() < 30000)
            QTest::qWait(50);
        QTest::qWait(300);
        PrintMessages(w.prompts);
        Measure("stalled-write-longest-pause-ms", loop.longestPauseMs());
        Measure("stalled-write-reports-sent", Download(w.form).sentBytes() / 8);
        QVERIFY2(!w.messages().isEmpty(), "no message about the stalled write");
        QCOMPARE(w.messages().first(), kWriteTimeout);
        // 100 ms for the write, and the rest for an emulated machine; a
        // write the kernel holds takes seconds, and so would reopening the
        // fan while one is held.
        QVERIFY2(loop.longestPauseMs() < 600, qPrintable(QString::number(loop.longestPauseMs())));
    }
};

VORTIGRAM_TEST_CLASS(GadgetWindowTest);
#include "tst_gadgetwindow.moc"
