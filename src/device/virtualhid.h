#pragma once

#include "device/hidplatform.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

// A HID platform in memory, for tests and benchmarks: devices are plugged
// and unplugged by hand, and a fan among them answers like the fan's
// firmware. Thread-safe where the link needs it: channels are read on the
// reader thread and written on the user-interface thread.

class VirtualHidDevice
{
public:
    VirtualHidDevice(quint16 vendorId, quint16 productId, QString path);
    virtual ~VirtualHidDevice() = default;

    HidDeviceInfo info() const { return m_info; }

    // Refuse opening, as for a user without access rights.
    void setAccessDenied(bool denied);
    bool accessDenied() const;

    // The device's side of the channels.
    int read(unsigned char *data, int size, int timeoutMs);
    HidWriteResult write(const unsigned char *data, int size);
    void unplugged();

protected:
    // What the device does with a report written to it.
    virtual void received(const QByteArray &report) { Q_UNUSED(report); }
    // Queues an input report; it can be read once `after` has passed. Call
    // with m_mutex held.
    void answer(const QByteArray &report, std::chrono::milliseconds after);

    mutable std::mutex m_mutex;

private:
    struct Pending
    {
        QByteArray data;
        std::chrono::steady_clock::time_point due;
    };

    HidDeviceInfo m_info;
    std::condition_variable m_arrived;
    std::deque<Pending> m_inputs;
    bool m_present = true;
    bool m_accessDenied = false;

protected:
    int m_failWrites = 0; // how many writes to refuse, -1 for all
    HidWriteResult m_failure = HidWriteResult::Refused;
};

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
    int vanishAfterReports() const;

    QByteArray received() const;         // every data byte, in order
    QByteArray lastDownload() const;     // the bytes of the latest download
    int reportCount() const;
    int downloadsStarted() const;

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

class VirtualHidPlatform : public HidPlatform
{
    Q_OBJECT

public:
    using HidPlatform::HidPlatform;
    ~VirtualHidPlatform() override;

    // Attached devices are listed in the order they were plugged in.
    void plug(std::shared_ptr<VirtualHidDevice> device, bool announce = true);
    void unplug(const std::shared_ptr<VirtualHidDevice> &device, bool announce = true);

    void setMonitoringWorks(bool works) { m_monitoringWorks = works; }
    int openChannels() const;

    QList<HidDeviceInfo> enumerate() override;
    std::unique_ptr<HidChannel> open(const QString &path, HidAccess access, QString *error,
                                     bool *permissionDenied) override;
    bool startMonitoring() override { return m_monitoringWorks; }

    // Called by the channels after a write, on the writing thread.
    void afterWrite(const std::shared_ptr<VirtualHidDevice> &device);

private:
    QList<std::shared_ptr<VirtualHidDevice>> m_devices;
    bool m_monitoringWorks = true;
    std::shared_ptr<std::atomic<int>> m_openChannels = std::make_shared<std::atomic<int>>(0);
};
