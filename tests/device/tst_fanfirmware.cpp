#include "device/virtual/virtualfan.h"
#include "device/virtual/virtualhidplatform.h"
#include "fanfirmware.h"
#include "support/testregistry.h"

#include <QTest>

#include <algorithm>
#include <optional>

// The firmware that the USB gadget of the kernel harness runs must take
// reports as the virtual fan takes them, or the two kinds of test would
// prove different things: both get the same reports, at the same pace,
// and must answer alike and find the same downloads.

namespace {

QByteArray Record(int seed)
{
    QByteArray record(128, '\0');
    record[0] = char(0xA0);
    record[1] = 0x10;
    for (int i = 2; i < record.size(); ++i)
        record[i] = char((seed * 31 + i * 7) % 251);
    return record;
}

QByteArray EndRecord()
{
    QByteArray record(128, char(0xFF));
    record[0] = char(0xA0);
    record[1] = 0x10;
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

QByteArray ToBytes(const FanFirmware::Data &data)
{
    return QByteArray(reinterpret_cast<const char *>(data.data()), static_cast<qsizetype>(data.size()));
}

struct VirtualSide
{
    VirtualSide()
    {
        platform.plug(fan, false);
        writer = platform.open(fan->info().path, HidAccess::Write, nullptr, nullptr);
        reader = platform.open(fan->info().path, HidAccess::Read, nullptr, nullptr);
    }

    // Sends one report; the answer, if the fan gave one.
    std::optional<QByteArray> send(const QByteArray &piece)
    {
        Report report{};
        std::copy_n(piece.constData(), kReportDataSize, report.begin() + 1);
        if (writer->write(report, 100) != HidWriteResult::Written)
            return QByteArray("write failed");
        unsigned char answer[kReportDataSize];
        const int got = reader->read(answer, kReportDataSize, 0);
        if (got <= 0)
            return std::nullopt;
        return QByteArray(reinterpret_cast<const char *>(answer), got);
    }

    VirtualHidPlatform platform;
    std::shared_ptr<VirtualFan> fan = std::make_shared<VirtualFan>();
    std::unique_ptr<HidChannel> writer;
    std::unique_ptr<HidChannel> reader;
};

} // namespace

class FanFirmwareAgreementTest : public QObject
{
    Q_OBJECT

private slots:
    void answersAndDownloadsAgree_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("answerLimit");

        const QByteArray oneRow = Record(1) + EndRecord();
        QTest::newRow("two short downloads") << oneRow << 0 << Record(5) + EndRecord() << false << -1;
        QTest::newRow("eight rows, then another") << Records(8) << 0 << oneRow << false << -1;
        QTest::newRow("seven rows, a quiet gap, another") << Records(7) << 400 << oneRow << false << -1;
        QTest::newRow("seven rows and straight on") << Records(7) << 0 << oneRow << false << -1;
        QTest::newRow("new image over an unfinished one") << Record(3).left(56) << 0 << oneRow << false << -1;
        QTest::newRow("quiet in the middle of a record") << Record(3).left(64) << 400 << Record(3).mid(64) << false << -1;
        QTest::newRow("answers three") << oneRow << 0 << QByteArray() << false << 3;
        QTest::newRow("silent") << oneRow << 0 << QByteArray() << true << -1;
    }
    void answersAndDownloadsAgree()
    {
        QFETCH(QByteArray, first);
        QFETCH(int, pauseMs);
        QFETCH(QByteArray, second);
        QFETCH(bool, silent);
        QFETCH(int, answerLimit);

        VirtualSide virtualSide;
        virtualSide.fan->setSilent(silent);
        virtualSide.fan->setAnswerLimit(answerLimit);
        FanFirmware firmware;
        firmware.setSilent(silent);
        firmware.setAnswerLimit(answerLimit);

        int answered = 0;
        const auto sendAll = [&](const QByteArray &bytes) {
            for (qsizetype at = 0; at + 8 <= bytes.size(); at += 8) {
                const QByteArray piece = bytes.mid(at, 8);
                FanFirmware::Data data{};
                std::copy_n(piece.constData(), data.size(), data.begin());
                const auto fromFirmware = firmware.receive(data, FanFirmware::Clock::now());
                const auto fromFan = virtualSide.send(piece);
                QCOMPARE(fromFirmware.has_value(), fromFan.has_value());
                if (fromFirmware) {
                    QCOMPARE(ToBytes(*fromFirmware), *fromFan);
                    ++answered;
                }
            }
        };
        sendAll(first);
        if (QTest::currentTestFailed())
            return;
        QTest::qSleep(pauseMs);
        sendAll(second);
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(firmware.reportCount(), virtualSide.fan->reportCount());
        QCOMPARE(firmware.downloadsStarted(), virtualSide.fan->downloadsStarted());
        const auto &download = firmware.lastDownload();
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(download.data()), static_cast<qsizetype>(download.size())),
                 virtualSide.fan->lastDownload());
        const int expectedAnswers = silent ? 0 : answerLimit >= 0 ? answerLimit : firmware.reportCount();
        QCOMPARE(answered, expectedAnswers);
    }

    // The first report of each download is taken with 0xA1, the others are
    // echoed.
    void answersOfADownload()
    {
        FanFirmware firmware;
        const QByteArray image = Record(2) + EndRecord();
        for (qsizetype at = 0; at < image.size(); at += 8) {
            FanFirmware::Data data{};
            std::copy_n(image.constData() + at, data.size(), data.begin());
            const auto answer = firmware.receive(data, FanFirmware::Clock::now());
            QVERIFY(answer);
            QByteArray expected = image.mid(at, 8);
            if (at == 0)
                expected[0] = char(0xA1);
            QCOMPARE(ToBytes(*answer), expected);
        }
        QCOMPARE(firmware.downloadsStarted(), 1);
    }
};

VORTIGRAM_TEST_CLASS(FanFirmwareAgreementTest);
#include "tst_fanfirmware.moc"
