#include "device/downloadtransfer.h"
#include "support/testregistry.h"

#include <QTest>

namespace {

using Action = DownloadTransfer::Action;

// What reaches the answer buffer before a look: nothing new, or a report
// from the fan.
enum class Answer {
    None,       // nothing new since the last report went out (its mark stands)
    Accept,     // 0xA1 in data byte 1, the rest unlike anything sent
    Echo,       // the fan repeats the report just sent
    Stale,      // the echo of the report before the one just sent
    OnlyByte5,  // only data byte 5 repeats the report just sent
    Unlike,     // no byte at the place of the report just sent
    AcceptLate, // 0xA1 in data byte 1 after the download was taken, the rest unlike
};

struct Look
{
    Answer answer;
    Action expected;
    int reportsSent; // after the look
};

} // namespace

Q_DECLARE_METATYPE(QList<Look>)

namespace {

// Bytes that differ at every place from one report to the next, with no
// 0xFF in any report's first data byte unless asked for.
QByteArray Image(int bytes)
{
    QByteArray image(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        image[i] = static_cast<char>(i % 251);
    return image;
}

Report Unlike(const Report &sent)
{
    Report report{};
    for (size_t i = 1; i < report.size(); ++i)
        report[i] = static_cast<unsigned char>(sent[i] ^ 0x5A);
    return report;
}

// Plays the driver's part: marks byte 1 before each report goes out, then
// lets the scripted answer arrive and takes one look.
class Driver
{
public:
    explicit Driver(QByteArray image) { Take(m_transfer.Start(std::move(image))); }

    DownloadTransfer::Step look(Answer answer)
    {
        switch (answer) {
        case Answer::None:
            break;
        case Answer::Accept:
            m_latest = Unlike(m_transfer.lastSent());
            m_latest[1] = kDownloadAccepted;
            break;
        case Answer::Echo:
            m_latest = m_transfer.lastSent();
            break;
        case Answer::Stale:
            m_latest = m_previous;
            break;
        case Answer::OnlyByte5:
            m_latest = Unlike(m_transfer.lastSent());
            m_latest[5] = m_transfer.lastSent()[5];
            break;
        case Answer::Unlike:
            m_latest = Unlike(m_transfer.lastSent());
            break;
        case Answer::AcceptLate:
            m_latest = Unlike(m_transfer.lastSent());
            m_latest[1] = kDownloadAccepted;
            break;
        }
        const DownloadTransfer::Step step = m_transfer.Advance(m_latest);
        Take(step);
        return step;
    }

    DownloadTransfer &transfer() { return m_transfer; }
    const QList<Report> &written() const { return m_written; }

private:
    void Take(const DownloadTransfer::Step &step)
    {
        if (step.action != Action::Send)
            return;
        m_previous = m_written.isEmpty() ? Report{} : m_written.last();
        m_latest[1] = kSentMark;
        m_written.append(step.report);
    }

    DownloadTransfer m_transfer;
    Report m_latest{};
    Report m_previous{};
    QList<Report> m_written;
};

} // namespace

class DownloadTransferTest : public QObject
{
    Q_OBJECT

private slots:
    void firstReportCarriesTheImageStart()
    {
        Driver d(Image(256));
        QCOMPARE(d.written().size(), 1);
        const Report first = d.written().first();
        QCOMPARE(first[0], 0);
        for (int i = 1; i <= 8; ++i)
            QCOMPARE(int(first[static_cast<size_t>(i)]), i - 1);
        QCOMPARE(d.transfer().phase(), DownloadTransfer::Phase::AwaitingAcceptance);
        QCOMPARE(d.transfer().sentBytes(), 8);
        QCOMPARE(d.transfer().reportCount(), 32);
    }

    void looks_data()
    {
        QTest::addColumn<int>("imageBytes");
        QTest::addColumn<QList<Look>>("looks");
        QTest::newRow("a late acceptance") << 128
                                           << QList<Look>{{Answer::None, Action::Wait, 1},
                                                          {Answer::Unlike, Action::Wait, 1},
                                                          {Answer::None, Action::Wait, 1},
                                                          {Answer::Accept, Action::Send, 2}};
        QTest::newRow("an echo before the acceptance does not count")
            << 128 << QList<Look>{{Answer::Echo, Action::Wait, 1}, {Answer::Accept, Action::Send, 2}};
        QTest::newRow("one byte in its place is enough")
            << 128 << QList<Look>{{Answer::Accept, Action::Send, 2}, {Answer::OnlyByte5, Action::Send, 3}};
        QTest::newRow("no byte in its place waits, however long") << 128
                                                                  << QList<Look>{{Answer::Accept, Action::Send, 2},
                                                                                 {Answer::Unlike, Action::Wait, 2},
                                                                                 {Answer::None, Action::Wait, 2},
                                                                                 {Answer::Unlike, Action::Wait, 2},
                                                                                 {Answer::Echo, Action::Send, 3}};
        QTest::newRow("a stale answer is no answer") << 128
                                                     << QList<Look>{{Answer::Accept, Action::Send, 2},
                                                                    {Answer::Echo, Action::Send, 3},
                                                                    {Answer::Stale, Action::Wait, 3},
                                                                    {Answer::Echo, Action::Send, 4}};
        QTest::newRow("0xA1 later is compared like any byte")
            << 128 << QList<Look>{{Answer::Accept, Action::Send, 2}, {Answer::AcceptLate, Action::Wait, 2}};
        QTest::newRow("the last report's answer is not awaited") << 24
                                                                 << QList<Look>{{Answer::Accept, Action::Send, 2},
                                                                                {Answer::Echo, Action::Send, 3},
                                                                                {Answer::None, Action::Done, 3},
                                                                                {Answer::Echo, Action::Done, 3}};
        QTest::newRow("bytes after the last whole report are not sent")
            << 20 << QList<Look>{{Answer::Accept, Action::Send, 2}, {Answer::Echo, Action::Done, 2}};
        QTest::newRow("a one-report image ends after its acceptance")
            << 8
            << QList<Look>{
                   {Answer::None, Action::Wait, 1}, {Answer::Accept, Action::Wait, 1}, {Answer::None, Action::Done, 1}};
    }
    void looks()
    {
        QFETCH(int, imageBytes);
        QFETCH(QList<Look>, looks);
        Driver d(Image(imageBytes));
        for (qsizetype i = 0; i < looks.size(); ++i) {
            const DownloadTransfer::Step step = d.look(looks[i].answer);
            const QByteArray where = "look " + QByteArray::number(i + 1);
            QVERIFY2(step.action == looks[i].expected, where.constData());
            QVERIFY2(d.written().size() == looks[i].reportsSent, where.constData());
        }
        // Whatever was sent went out in order, each report once.
        const QByteArray image = Image(imageBytes);
        for (qsizetype r = 0; r < d.written().size(); ++r) {
            for (int i = 1; i <= 8; ++i)
                QCOMPARE(d.written()[r][static_cast<size_t>(i)], static_cast<unsigned char>(image[r * 8 + i - 1]));
        }
    }

    // The mark written before each report matches a report that starts
    // with 0xFF, so such a report counts as answered on the next look.
    void aReportStartingWithTheMarkPassesUnanswered()
    {
        QByteArray image = Image(32);
        image[16] = static_cast<char>(kSentMark);
        Driver d(image);
        QCOMPARE(d.look(Answer::Accept).action, Action::Send);
        QCOMPARE(d.look(Answer::Echo).action, Action::Send); // report 3 starts with 0xFF
        QCOMPARE(d.look(Answer::None).action, Action::Send); // answered by the mark alone
        QCOMPARE(d.written().size(), 4);
    }

    void anEmptyImageIsDoneWithoutAReport()
    {
        DownloadTransfer transfer;
        QCOMPARE(transfer.Start(QByteArray()).action, Action::Done);
        QCOMPARE(transfer.sentBytes(), 0);
        QCOMPARE(transfer.Advance(Report{}).action, Action::Done);
    }

    void failingEndsTheTransferWhereItStands()
    {
        Driver d(Image(128));
        QCOMPARE(d.look(Answer::Accept).action, Action::Send);
        d.transfer().Fail();
        QCOMPARE(d.look(Answer::Echo).action, Action::Failed);
        QCOMPARE(d.transfer().reportsSent(), 2);

        // A finished transfer stays finished.
        Driver done(Image(8));
        done.look(Answer::Accept);
        QCOMPARE(done.look(Answer::None).action, Action::Done);
        done.transfer().Fail();
        QCOMPARE(done.transfer().phase(), DownloadTransfer::Phase::Finished);
    }

    void startingAgainBeginsAfresh()
    {
        Driver d(Image(128));
        d.look(Answer::Accept);
        const DownloadTransfer::Step first = d.transfer().Start(Image(256));
        QCOMPARE(first.action, Action::Send);
        QCOMPARE(int(first.report[1]), 0);
        QCOMPARE(d.transfer().sentBytes(), 8);
        QCOMPARE(d.transfer().phase(), DownloadTransfer::Phase::AwaitingAcceptance);
    }

    void beforeAnyStartThereIsNothingToDo()
    {
        DownloadTransfer transfer;
        QCOMPARE(transfer.Advance(Report{0, kDownloadAccepted}).action, Action::Wait);
        QCOMPARE(transfer.phase(), DownloadTransfer::Phase::Idle);
    }
};

VORTIGRAM_TEST_CLASS(DownloadTransferTest);
#include "tst_downloadtransfer.moc"
