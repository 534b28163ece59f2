#pragma once

#include "device/virtual/virtualhiddevice.h"

// The fan: it answers the first report of a download with 0xA1 in the first
// data byte and every later report with an echo of it, and keeps every byte
// it was sent. A download ends with its end record, at 1024 bytes, after
// kQuietEnd without a report, or when a new image starts in the middle of one.
class VirtualFan : public VirtualHidDevice
{
public:
    explicit VirtualFan(QString path = QStringLiteral("/dev/virtual-fan"));

    static constexpr std::chrono::milliseconds kQuietEnd{300};

    // Faults to play.
    void setSilent(bool silent);
    // Answers only the first `count` reports, then falls silent; -1 for all.
    void setAnswerLimit(int count);
    void setAnswerDelay(std::chrono::milliseconds delay);
    void failWrites(int count, HidWriteResult how = HidWriteResult::Refused);
    // The platform unplugs the fan right after it received this many reports.
    void vanishAfter(int reports);

    QByteArray received() const;         // every data byte, in order
    QByteArray lastDownload() const;     // the bytes of the latest download
    int reportCount() const;
    int downloadsStarted() const;

    bool leavesNow() override;

protected:
    void received(const QByteArray &report) override;

private:
    QByteArray m_all;
    QByteArray m_download;
    bool m_inDownload = false;
    std::chrono::steady_clock::time_point m_lastReport;
    int m_reports = 0;
    int m_downloads = 0;
    bool m_silent = false;
    int m_answerLimit = -1;
    std::chrono::milliseconds m_delay{0};
    int m_vanishAfter = -1;
};
