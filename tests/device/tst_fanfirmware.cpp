/*
 * Drives FanFirmware with reports stamped with a clock time and checks what it makes of them.
 * Helpers build marked records, an end record, and the whole reports of a byte array, which
 * SendAll feeds in while it counts the answers. The cases check where one download ends and the
 * next begins, which bytes the last download holds, and how each report is answered. They also
 * check that the silent and answer-limit settings cut answers but never the report count.
 */
#include "device/virtual/fanfirmware.h"
#include "support/testregistry.h"

#include <QTest>

#include <algorithm>

// The firmware both the simulated fan and the kernel tests' USB gadget run:
// which reports start a download, and what each report is answered with.

namespace {

// After the two-byte mark, each byte comes from the seed and its position mod 251, so records with
// different seeds differ.
QByteArray Record(int seed)
{
    QByteArray record(kImageRecordSize, '\0');
    record[0] = static_cast<char>(kRecordMark[0]);
    record[1] = static_cast<char>(kRecordMark[1]);
    for (int i = 2; i < record.size(); ++i)
        record[i] = static_cast<char>((seed * 31 + i * 7) % 251);
    return record;
}

QByteArray EndRecord()
{
    QByteArray record(kImageRecordSize, static_cast<char>(kEndRecordFill));
    record[0] = static_cast<char>(kRecordMark[0]);
    record[1] = static_cast<char>(kRecordMark[1]);
    record[3] = 0;
    return record;
}

QByteArray Records(int count)
{
    QByteArray image;
    for (int i = 1; i <= count; ++i)
        image += Record(i);
    return image;
}

QByteArray ToBytes(const std::vector<unsigned char> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Sends bytes 8 at a time from `at` on; the number of answers.
int SendAll(FanFirmware &firmware, const QByteArray &bytes, FanFirmware::Clock::time_point at)
{
    int answered = 0;
    // Trailing bytes short of a whole report are not sent, and an answer counts only when receive
    // returns a value.
    for (qsizetype i = 0; i + kReportDataSize <= bytes.size(); i += kReportDataSize) {
        FanFirmware::Data data{};
        std::copy_n(bytes.constData() + i, data.size(), data.begin());
        answered += firmware.receive(data, at).has_value();
    }
    return answered;
}

} // namespace

class FanFirmwareTest : public QObject
{
    Q_OBJECT

private slots:
    void downloads_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<int>("downloads");
        QTest::addColumn<QByteArray>("last");

        const QByteArray oneRow = Record(1) + EndRecord();
        QTest::newRow("two short downloads") << oneRow << 0 << Record(5) + EndRecord() << 2 << Record(5) + EndRecord();
        QTest::newRow("eight rows end at their size") << Records(8) << 0 << oneRow << 2 << oneRow;
        QTest::newRow("seven rows end with a quiet gap") << Records(7) << 400 << oneRow << 2 << oneRow;
        // With no pause, the second image's Record(1) becomes the eighth row, so that download
        // ends there and the end record alone forms the second download.
        QTest::newRow("seven rows and straight on run to the longest image")
            << Records(7) << 0 << oneRow << 2 << EndRecord();
        // Only 56 bytes of a record arrive, yet the second image still forms a download of its
        // own.
        QTest::newRow("a new image over an unfinished one") << Record(3).left(56) << 0 << oneRow << 2 << oneRow;
        // After the 400 ms pause, the rest of the record forms a new download even though it does
        // not begin with the record mark.
        QTest::newRow("a quiet gap inside a record")
            << Record(3).left(64) << 400 << Record(3).mid(64) << 2 << Record(3).mid(64);
    }
    void downloads()
    {
        QFETCH(QByteArray, first);
        QFETCH(int, pauseMs);
        QFETCH(QByteArray, second);
        QFETCH(int, downloads);
        QFETCH(QByteArray, last);
        FanFirmware firmware;
        const auto start = FanFirmware::Clock::now();
        SendAll(firmware, first, start);
        SendAll(firmware, second, start + std::chrono::milliseconds(pauseMs));
        QCOMPARE(firmware.downloadsStarted(), downloads);
        QCOMPARE(ToBytes(firmware.lastDownload()), last);
        // Reports are counted across both downloads, one for each whole report sent.
        QCOMPARE(firmware.reportCount(), static_cast<int>((first.size() + second.size()) / kReportDataSize));
    }

    // The first report of each download is taken with 0xA1, the others are
    // echoed.
    void answersOfADownload()
    {
        FanFirmware firmware;
        const QByteArray image = Record(2) + EndRecord();
        for (qsizetype at = 0; at < image.size(); at += kReportDataSize) {
            FanFirmware::Data data{};
            std::copy_n(image.constData() + at, data.size(), data.begin());
            const auto answer = firmware.receive(data, FanFirmware::Clock::now());
            QVERIFY(answer);
            // Each answer repeats the report, except that the first report of the download has
            // byte 0 replaced by kDownloadAccepted.
            QByteArray expected = image.mid(at, kReportDataSize);
            if (at == 0)
                expected[0] = static_cast<char>(kDownloadAccepted);
            QCOMPARE(ToBytes({answer->begin(), answer->end()}), expected);
        }
        QCOMPARE(firmware.downloadsStarted(), 1);
    }

    void faults_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("answerLimit");
        QTest::addColumn<int>("answered");
        QTest::newRow("answers three") << false << 3 << 3;
        QTest::newRow("silent") << true << -1 << 0;
        // A limit of -1 that is not silent answers all 32 reports of two records, a limit of 3
        // answers three, and silent answers none.
        QTest::newRow("answers all") << false << -1 << 32;
    }
    void faults()
    {
        QFETCH(bool, silent);
        QFETCH(int, answerLimit);
        QFETCH(int, answered);
        FanFirmware firmware;
        firmware.setSilent(silent);
        firmware.setAnswerLimit(answerLimit);
        QCOMPARE(SendAll(firmware, Record(1) + EndRecord(), FanFirmware::Clock::now()), answered);
        QCOMPARE(firmware.reportCount(), 32); // whether it answers or not, it takes every report
    }
};

VORTIGRAM_TEST_CLASS(FanFirmwareTest);
#include "tst_fanfirmware.moc"
