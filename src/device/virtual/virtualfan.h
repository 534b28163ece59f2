#pragma once

#include "device/virtual/fanfirmware.h"
#include "device/virtual/virtualhiddevice.h"

// The fan, in memory: its firmware answers what is written to it, and it
// keeps every byte it was sent.
class VirtualFan : public VirtualHidDevice
{
public:
    explicit VirtualFan(QString path = QStringLiteral("/dev/virtual-fan"));

    // Faults to play.
    void setSilent(bool silent);
    // Answers only the first `count` reports, then falls silent; -1 for all.
    void setAnswerLimit(int count);
    void setAnswerDelay(std::chrono::milliseconds delay);
    void failWrites(int count, HidWriteResult how = HidWriteResult::Refused);
    // The platform unplugs the fan right after it received this many reports.
    void vanishAfter(int reports);
    // Follows each answer with this many reports of its own that answer
    // nothing, as a fan that talks of other things between its echoes.
    // Their bytes (kChatter) are found nowhere in a download image.
    void setChatter(int reports);
    static constexpr unsigned char kChatter = 0x37;
    // Sends an input report unasked.
    void say(const QByteArray &report);

    QByteArray received() const;     // every data byte, in order
    QByteArray lastDownload() const; // the bytes of the latest download
    int reportCount() const;
    int downloadsStarted() const;

    bool leavesNow() override;

protected:
    void received(const QByteArray &report) override;

private:
    FanFirmware m_firmware;
    QByteArray m_all;
    std::chrono::milliseconds m_delay{0};
    int m_vanishAfter = -1;
    int m_chatter = 0;
};
