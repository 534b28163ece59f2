#include "device/fanlink.h"
#include "device/readerthread.h"
#include "device/virtual/virtualfan.h"
#include "device/virtual/virtualhidplatform.h"
#include "support/testregistry.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

std::shared_ptr<VirtualHidDevice> OtherDevice(const QString &path = QStringLiteral("/dev/other"))
{
    return std::make_shared<VirtualHidDevice>(0x046D, 0xC52B, path);
}

Report Piece(std::initializer_list<int> bytes)
{
    Report report{};
    int i = 1;
    for (int b : bytes)
        report[static_cast<size_t>(i++)] = static_cast<unsigned char>(b);
    return report;
}

// A write's outcome as a number QCOMPARE prints; -1 when it found no fan.
int Outcome(const std::optional<HidWriteResult> &written)
{
    return written ? int(*written) : -1;
}

struct LinkFixture
{
    LinkFixture()
        : link(platform)
        , reported(&link, &FanLink::connectionReported)
        , access(&link, &FanLink::accessChanged)
        , lost(&link, &FanLink::fanLost)
    {
        link.RegisterFanNotification();
    }

    VirtualHidPlatform platform;
    FanLink link;
    QSignalSpy reported;
    QSignalSpy access;
    QSignalSpy lost;
};

// The connection last reported: 1 connected, 0 not, -1 nothing reported.
int LastReported(const QSignalSpy &spy)
{
    return spy.isEmpty() ? -1 : int(spy.last().at(0).toBool());
}

} // namespace

class FanLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void noFanNoLink()
    {
        LinkFixture f;
        f.platform.plug(OtherDevice(), false);
        QVERIFY(!f.link.OpenFan());
        QVERIFY(!f.link.Connected());
        QCOMPARE(f.link.InputReportLength(), 0);
        QCOMPARE(f.platform.openChannels(), 0);
    }

    void firstFanIsTheOneUsed()
    {
        LinkFixture f;
        f.platform.plug(OtherDevice(), false);
        f.platform.plug(std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-a")), false);
        f.platform.plug(std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-b")), false);
        QVERIFY(f.link.OpenFan());
        QVERIFY(f.link.Connected());
        QCOMPARE(f.link.DevicePath(), QStringLiteral("/dev/fan-a"));
        QCOMPARE(f.link.InputReportLength(), 9);
        QCOMPARE(f.link.OutputReportLength(), 9);
        QCOMPARE(f.platform.openChannels(), 2); // one read, one write
    }

    void wantedPathPicksThatFan()
    {
        LinkFixture f;
        f.platform.plug(std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-a")), false);
        f.platform.plug(std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-b")), false);
        f.link.setWantedPath(QStringLiteral("/dev/fan-b"));
        QVERIFY(f.link.OpenFan());
        QCOMPARE(f.link.DevicePath(), QStringLiteral("/dev/fan-b"));
        f.link.setWantedPath(QStringLiteral("/dev/fan-c"));
        QVERIFY(!f.link.OpenFan());
        QVERIFY(!f.link.Connected() || f.platform.openChannels() == 0);
    }

    // Answers that start to wait are announced once, on the link's thread;
    // the ones stored after them until they are taken need no notice of
    // their own. Every answer is counted.
    void waitingAnswersAreAnnouncedOnceUntilTaken()
    {
        LinkFixture f;
        auto fan = std::make_shared<VirtualFan>();
        fan->setChatter(3);
        f.platform.plug(fan, false);
        QVERIFY(f.link.OpenFan());
        QSignalSpy waiting(&f.link, &FanLink::answersWaiting);
        f.link.StartReader();
        QVERIFY(f.link.WriteReport(Piece({0xA0, 0x10, 0, 0, 0, 0, 0, 0})));
        QTRY_COMPARE_WITH_TIMEOUT(f.link.InputReport().arrivals(), 4ul, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(waiting.size(), 1, 2000);
        QTest::qWait(50);
        QCOMPARE(waiting.size(), 1);
        QCOMPARE(f.link.InputReport().takeWaiting().size(), size_t(4));

        const QByteArray unasked = QByteArray::fromHex("0102030405060708");
        fan->say(unasked);
        QTRY_COMPARE_WITH_TIMEOUT(waiting.size(), 2, 2000);
        fan->say(unasked); // the first still waits
        QTRY_COMPARE_WITH_TIMEOUT(f.link.InputReport().arrivals(), 6ul, 2000);
        QTest::qWait(50);
        QCOMPARE(waiting.size(), 2);

        // A report going out drops what waits: the next answer is news.
        QVERIFY(f.link.WriteReport(Piece({1, 2, 3, 4, 5, 6, 7, 8})));
        QTRY_COMPARE_WITH_TIMEOUT(waiting.size(), 3, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(f.link.InputReport().arrivals(), 10ul, 2000);
        QCOMPARE(f.link.InputReport().takeWaiting().size(), size_t(4));
        f.link.StopReader();
    }

    // Told not to search before each write, the link writes on the channel
    // it has, and a fan that is gone is no fan to write to.
    void writingWithoutSearching()
    {
        LinkFixture f;
        auto fan = std::make_shared<VirtualFan>();
        f.platform.plug(fan, false);
        f.link.setSearchBeforeEachWrite(false);
        f.link.setWriteLimit(std::chrono::seconds(10)); // a busy machine is no fault here
        QVERIFY(f.link.OpenFan());
        QVERIFY(f.link.WriteReport(Piece({1, 2, 3, 4, 5, 6, 7, 8})));
        QVERIFY(f.link.WriteReport(Piece({1, 2, 3, 4, 5, 6, 7, 8})));
        QCOMPARE(fan->reportCount(), 2);
        QCOMPARE(f.platform.openChannels(), 2);
        f.platform.unplug(fan);
        QVERIFY(!f.link.WriteReport(Piece({1, 2, 3, 4, 5, 6, 7, 8})));
        QCOMPARE(fan->reportCount(), 2);
    }

    // While arrivals and removals are reported, writing to the fan held
    // neither lists the bus nor opens anything; another device or fan
    // coming or going leaves the fan and its channels as they are.
    void theFanHeldIsWrittenToWithoutSearching()
    {
        LinkFixture f;
        auto fan = std::make_shared<VirtualFan>();
        f.platform.plug(fan, false);
        QVERIFY(f.link.OpenFan());
        f.link.StartReader();
        QSignalSpy changed(&f.link, &FanLink::fansChanged);
        const int listed = f.platform.enumerations();
        const int opened = f.platform.opens();
        for (int i = 0; i < 5; ++i)
            QCOMPARE(Outcome(f.link.WriteReport(Piece({i, 1, 2, 3, 4, 5, 6, 7}))), int(HidWriteResult::Written));
        QCOMPARE(f.platform.enumerations(), listed);
        QCOMPARE(f.platform.opens(), opened);

        auto second = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-b"));
        f.platform.plug(second);
        f.platform.plug(OtherDevice());
        QCOMPARE(f.link.AttachedFans(), QStringList({fan->info().path, QStringLiteral("/dev/fan-b")}));
        QCOMPARE(changed.size(), 1);
        f.platform.unplug(second);
        QCOMPARE(f.link.AttachedFans(), QStringList{fan->info().path});
        QCOMPARE(changed.size(), 2);
        QVERIFY(f.link.WriteReport(Piece({9, 9, 9, 9, 9, 9, 9, 9})));
        QCOMPARE(f.platform.opens(), opened);
        QCOMPARE(fan->reportCount(), 6);
        QCOMPARE(second->reportCount(), 0);
        QVERIFY(f.reported.isEmpty());
        QVERIFY(f.lost.isEmpty());
        f.link.StopReader();
    }

    // A fan swapped for another before the system said so is found at the
    // first write that fails on the old one: the report goes to the new
    // fan, as a search before the write would have sent it. A fan that
    // comes ahead of the held one in the list takes over at the next write.
    void aSwappedFanIsNoticedAtTheNextWrite()
    {
        LinkFixture f;
        auto first = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-a"));
        auto second = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-b"));
        f.platform.plug(first, false);
        QVERIFY(f.link.OpenFan());
        f.platform.unplug(first, false);
        f.platform.plug(second, false);
        QCOMPARE(Outcome(f.link.WriteReport(Piece({1, 2, 3, 4, 5, 6, 7, 8}))), int(HidWriteResult::Written));
        QCOMPARE(f.link.DevicePath(), QStringLiteral("/dev/fan-b"));
        QCOMPARE(second->received(), QByteArray::fromHex("0102030405060708"));

        auto third = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-c"));
        f.platform.plug(third, false);
        f.platform.unplug(second); // announced: the list is now fan-c alone
        QVERIFY(f.link.Connected());
        QCOMPARE(f.link.DevicePath(), QStringLiteral("/dev/fan-c"));
        QVERIFY(f.link.WriteReport(Piece({8, 7, 6, 5, 4, 3, 2, 1})));
        QCOMPARE(third->reportCount(), 1);
        QCOMPARE(first->reportCount(), 0);
        QVERIFY(f.lost.isEmpty());
    }

    // Where nothing is reported, the link has no list to trust: it searches
    // and opens the fan before every write, as the window always did.
    void withoutReportsEveryWriteSearches()
    {
        VirtualHidPlatform platform;
        platform.setMonitoringWorks(false);
        FanLink link(platform);
        QVERIFY(!link.RegisterFanNotification());
        auto fan = std::make_shared<VirtualFan>();
        platform.plug(fan, false);
        QVERIFY(link.OpenFan());
        const int listed = platform.enumerations();
        for (int i = 0; i < 3; ++i)
            QVERIFY(link.WriteReport(Piece({i, 1, 2, 3, 4, 5, 6, 7})));
        QCOMPARE(platform.enumerations(), listed + 3);
        QCOMPARE(fan->reportCount(), 3);
    }

    void arrivals()
    {
        LinkFixture f;
        f.platform.plug(OtherDevice()); // another device while no fan: still disconnected
        QCOMPARE(LastReported(f.reported), 0);
        f.platform.plug(std::make_shared<VirtualFan>());
        QCOMPARE(LastReported(f.reported), 1);
        QVERIFY(f.link.Connected());
        const int reportedBefore = static_cast<int>(f.reported.size());
        f.platform.plug(OtherDevice(QStringLiteral("/dev/other2"))); // connected: no search at all
        QCOMPARE(f.reported.size(), reportedBefore);
    }

    void removals()
    {
        LinkFixture f;
        auto fan = std::make_shared<VirtualFan>();
        auto other = OtherDevice();
        f.platform.plug(other, false);
        f.platform.plug(fan, false);
        QVERIFY(f.link.OpenFan());
        f.link.StartReader();

        f.platform.unplug(other);
        QVERIFY(f.link.Connected());
        QVERIFY(f.reported.isEmpty());
        QVERIFY(f.link.readerRunning());

        f.platform.unplug(fan);
        QVERIFY(!f.link.Connected());
        QCOMPARE(LastReported(f.reported), 0);
        QVERIFY(!f.link.readerRunning());
        QCOMPARE(f.platform.openChannels(), 0);
        QCOMPARE(f.lost.size(), 1);
    }

    void monitoringFailureIsReported()
    {
        VirtualHidPlatform platform;
        platform.setMonitoringWorks(false);
        FanLink link(platform);
        QVERIFY(!link.RegisterFanNotification());
    }

    // A fan this user may not open is not a connected fan: the user is
    // told once what to do, and told again nothing once it works.
    void fanWithoutAccessRights()
    {
        LinkFixture f;
        auto fan = std::make_shared<VirtualFan>();
        fan->setAccessDenied(true);
        f.platform.plug(fan, false);
        QVERIFY(!f.link.OpenFan());
        QVERIFY(!f.link.Connected());
        QCOMPARE(f.access.size(), 1);
        QCOMPARE(f.access[0][0].toBool(), true);
        QVERIFY(f.link.accessDenied());
        QVERIFY(!f.link.FindFan());
        QCOMPARE(f.access.size(), 1);

        fan->setAccessDenied(false);
        f.platform.unplug(fan);
        f.platform.plug(fan);
        QVERIFY(f.link.Connected());
        QCOMPARE(f.access.size(), 2);
        QCOMPARE(f.access[1][0].toBool(), false);
        QVERIFY(!f.link.accessDenied());
    }

    void writeOutcomes_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::newRow("refused") << int(HidWriteResult::Refused);
        QTest::newRow("incomplete") << int(HidWriteResult::Incomplete);
        QTest::newRow("timed out") << int(HidWriteResult::TimedOut);
        QTest::newRow("other failure") << int(HidWriteResult::Failed);
    }
    // Each write says how it went; one that failed does not stop the next.
    void writeOutcomes()
    {
        QFETCH(int, outcome);
        LinkFixture f;
        auto fan = std::make_shared<VirtualFan>();
        f.platform.plug(fan, false);
        QVERIFY(f.link.OpenFan());
        fan->failWrites(1, static_cast<HidWriteResult>(outcome));
        QCOMPARE(Outcome(f.link.WriteReport(Piece({1, 2, 3, 4, 5, 6, 7, 8}))), outcome);
        QCOMPARE(fan->reportCount(), 0);

        QCOMPARE(Outcome(f.link.WriteReport(Piece({1, 2, 3, 4, 5, 6, 7, 8}))), int(HidWriteResult::Written));
        QCOMPARE(fan->received(), QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08"));
    }

    // A write the device does not take in time is given up at the limit,
    // whatever the device does, and no second write starts while it is
    // still out: the next one is told at once that it timed out.
    void aSlowWriteIsGivenUpAtTheLimitAndNotRepeated()
    {
        LinkFixture f;
        auto fan = std::make_shared<VirtualFan>();
        f.platform.plug(fan, false);
        QVERIFY(f.link.OpenFan());
        fan->setWriteDelay(1500ms);
        QElapsedTimer waited;
        waited.start();
        QCOMPARE(Outcome(f.link.WriteReport(Piece({1, 2, 3, 4, 5, 6, 7, 8}))), int(HidWriteResult::TimedOut));
        QVERIFY2(waited.elapsed() < 1000, qPrintable(QString::number(waited.elapsed())));
        fan->setWriteDelay(0ms);
        QCOMPARE(Outcome(f.link.WriteReport(Piece({9, 9, 9, 9, 9, 9, 9, 9}))), int(HidWriteResult::TimedOut));
        QCOMPARE(fan->reportCount(), 0);

        // The stuck write gets through in the end; only then the next one.
        QTRY_COMPARE_WITH_TIMEOUT(fan->reportCount(), 1, 5000);
        QCOMPARE(Outcome(f.link.WriteReport(Piece({7, 7, 7, 7, 7, 7, 7, 7}))), int(HidWriteResult::Written));
        QCOMPARE(fan->received(), QByteArray::fromHex("0102030405060708") + QByteArray(8, 7));
    }

    void writingWithoutAFanWritesNothing()
    {
        LinkFixture f;
        auto fan = std::make_shared<VirtualFan>();
        f.platform.plug(fan, false);
        QVERIFY(f.link.OpenFan());
        f.platform.unplug(fan, false); // gone, and the system has not said so yet
        QVERIFY(!f.link.WriteReport(Piece({1})));
        QCOMPARE(fan->reportCount(), 0);
    }

    void readerKeepsTheLatestAnswer()
    {
        LinkFixture f;
        auto fan = std::make_shared<VirtualFan>();
        f.platform.plug(fan, false);
        QVERIFY(f.link.OpenFan());
        f.link.StartReader();
        QVERIFY(f.link.WriteReport(Piece({0xA0, 0x10, 0, 0, 0, 0, 0, 0})));
        QTRY_COMPARE_WITH_TIMEOUT(int(f.link.InputReport().snapshot()[1]), 0xA1, 2000);
        QVERIFY(f.link.WriteReport(Piece({5, 6, 7, 8, 9, 10, 11, 12})));
        QTRY_COMPARE_WITH_TIMEOUT(int(f.link.InputReport().snapshot()[1]), 5, 2000);
        QCOMPARE(int(f.link.InputReport().snapshot()[8]), 12);
        QCOMPARE(f.platform.openChannels(), 2);
        f.link.StopReader();
    }

    // Every answer since the latest report waits, in the order it came,
    // until it is taken, however many follow it; a report going out drops
    // the ones before it, which cannot answer it.
    void answersWaitInOrderUntilTheNextReport_data()
    {
        QTest::addColumn<int>("chatter");
        QTest::newRow("the echo alone") << 0;
        QTest::newRow("three reports after the echo") << 3;
    }
    void answersWaitInOrderUntilTheNextReport()
    {
        QFETCH(int, chatter);
        LinkFixture f;
        auto fan = std::make_shared<VirtualFan>();
        fan->setChatter(chatter);
        f.platform.plug(fan, false);
        QVERIFY(f.link.OpenFan());
        f.link.StartReader();
        const QByteArray chat(kReportDataSize, static_cast<char>(VirtualFan::kChatter));
        const auto data = [](const Report &report) {
            return QByteArray(reinterpret_cast<const char *>(&report[1]), 8);
        };
        const unsigned long perReport = 1ul + static_cast<unsigned long>(chatter);

        QVERIFY(f.link.WriteReport(Piece({0xA0, 0x10, 0, 0, 0, 0, 0, 0})));
        QTRY_COMPARE_WITH_TIMEOUT(f.link.InputReport().arrivals(), perReport, 2000);
        // Answers to the first report that nobody took: the second drops them.
        QVERIFY(f.link.WriteReport(Piece({5, 6, 7, 8, 9, 10, 11, 12})));
        QTRY_COMPARE_WITH_TIMEOUT(f.link.InputReport().arrivals(), 2 * perReport, 2000);
        std::deque<Report> waiting = f.link.InputReport().takeWaiting();
        QCOMPARE(waiting.size(), size_t(perReport));
        // The echo; after a quiet gap, as on a busy machine, the firmware
        // takes the report for a new download and answers byte 1 with its
        // acceptance instead.
        const QByteArray echoed = QByteArray::fromHex("060708090A0B0C");
        QCOMPARE(data(waiting[0]).mid(1), echoed);
        for (size_t i = 1; i < waiting.size(); ++i)
            QCOMPARE(data(waiting[i]), chat);
        QCOMPARE(int(waiting.back()[0]), 0);
        QVERIFY(f.link.InputReport().takeWaiting().empty()); // taken once
        // The latest is kept apart from the waiting ones, as before.
        QCOMPARE(data(f.link.InputReport().snapshot()).mid(1), chatter ? chat.mid(1) : echoed);
        QCOMPARE(f.link.InputReport().dropped(), 0ul);
        f.link.StopReader();
    }

    // Nobody takes the answers once a download is over, and the reader reads
    // on: past the limit the oldest go, so a fan that talks without end
    // costs no more memory than the limit's worth.
    void waitingAnswersStopAtTheLimit()
    {
        LinkFixture f;
        auto fan = std::make_shared<VirtualFan>();
        const int beyond = 5;
        fan->setChatter(static_cast<int>(InputReportBuffer::kWaitingLimit) + beyond);
        f.platform.plug(fan, false);
        QVERIFY(f.link.OpenFan());
        f.link.StartReader();
        QVERIFY(f.link.WriteReport(Piece({0xA0, 0x10, 0, 0, 0, 0, 0, 0})));
        const unsigned long all = InputReportBuffer::kWaitingLimit + beyond + 1;
        QTRY_COMPARE_WITH_TIMEOUT(f.link.InputReport().arrivals(), all, 10000);
        QCOMPARE(f.link.InputReport().dropped(), static_cast<unsigned long>(beyond + 1));
        const std::deque<Report> waiting = f.link.InputReport().takeWaiting();
        QCOMPARE(waiting.size(), InputReportBuffer::kWaitingLimit);
        // The acceptance was the oldest, and went first.
        QVERIFY(
            std::all_of(waiting.begin(), waiting.end(), [](const Report &r) { return r[1] == VirtualFan::kChatter; }));
        f.link.StopReader();
    }

    void lateAnswerArrivesLate()
    {
        LinkFixture f;
        auto fan = std::make_shared<VirtualFan>();
        fan->setAnswerDelay(600ms);
        f.platform.plug(fan, false);
        QVERIFY(f.link.OpenFan());
        f.link.StartReader();
        QVERIFY(f.link.WriteReport(Piece({0xA0, 0x10})));
        QTest::qWait(50);
        QCOMPARE(int(f.link.InputReport().snapshot()[1]), 0xFF);
        QTRY_COMPARE_WITH_TIMEOUT(int(f.link.InputReport().snapshot()[1]), 0xA1, 2000);
        f.link.StopReader();
    }

    void silentFanLeavesTheMarkInPlace()
    {
        LinkFixture f;
        auto fan = std::make_shared<VirtualFan>();
        fan->setSilent(true);
        f.platform.plug(fan, false);
        QVERIFY(f.link.OpenFan());
        f.link.StartReader();
        QVERIFY(f.link.WriteReport(Piece({1, 2, 3, 4, 5, 6, 7, 8})));
        QTest::qWait(200);
        QCOMPARE(int(f.link.InputReport().snapshot()[1]), 0xFF);
        f.link.StopReader();
    }

    void oneReaderAtATimeAndStopIsPrompt()
    {
        LinkFixture f;
        auto fan = std::make_shared<VirtualFan>();
        fan->setSilent(true); // the reader sits in its one-second wait
        f.platform.plug(fan, false);
        QVERIFY(f.link.OpenFan());
        f.link.StartReader();
        f.link.StartReader();
        QCOMPARE(f.link.findChildren<CReadDataThread *>().size(), 1);
        QTest::qWait(50);
        QElapsedTimer stopping;
        stopping.start();
        f.link.StopReader();
        QVERIFY2(stopping.elapsed() < 1500, qPrintable(QString::number(stopping.elapsed())));
        QVERIFY(f.link.findChildren<CReadDataThread *>().isEmpty());
    }

    void virtualFanAnswersLikeTheFirmware()
    {
        VirtualFan fan;
        unsigned char answer[8];
        const auto send = [&](QByteArray piece) {
            fan.write(reinterpret_cast<const unsigned char *>(piece.constData()), 8);
            return fan.read(answer, 8, 100) == 8 ? QByteArray(reinterpret_cast<char *>(answer), 8) : QByteArray();
        };
        const QByteArray header = QByteArray::fromHex("A010FF00FFFFFFFF");
        QCOMPARE(send(header), QByteArray::fromHex("A110FF00FFFFFFFF"));
        QCOMPARE(send(QByteArray(8, char(0xFF))), QByteArray(8, char(0xFF)));
        // A new image in the middle of one starts a new download.
        QCOMPARE(send(header).at(0), char(0xA1));
        QCOMPARE(fan.downloadsStarted(), 2);
        for (int i = 0; i < 15; ++i)
            send(QByteArray(8, char(0xFF)));
        QCOMPARE(fan.lastDownload(), header + QByteArray(120, char(0xFF)));
        // The end record closed it: the next report starts another.
        QCOMPARE(send(header).at(0), char(0xA1));
    }
};

VORTIGRAM_TEST_CLASS(FanLinkTest);
#include "tst_fanlink.moc"
