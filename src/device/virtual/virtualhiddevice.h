#pragma once

#include "device/writegate.h"
#include "device/hidplatform.h"

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

// A HID device in memory, for tests and benchmarks. Its channels are read
// on the reader thread and written on the user-interface thread, so all of
// its state sits behind one lock.
class VirtualHidDevice
{
public:
    VirtualHidDevice(quint16 vendorId, quint16 productId, QString path);
    virtual ~VirtualHidDevice() = default;

    HidDeviceInfo info() const { return m_info; }

    // Refuse opening, as for a user without access rights.
    void setAccessDenied(bool denied);
    bool accessDenied() const;
    // Every write takes this long to come back, as one the device does not
    // take in time sits in the kernel.
    void setWriteDelay(std::chrono::milliseconds delay);

    // Writes to this device, through whichever channel, pass one gate.
    WriteGate &writeGate() { return m_gate; }

    // The device's side of the channels.
    int read(unsigned char *data, int size, int timeoutMs);
    HidWriteResult write(const unsigned char *data, int size);
    void unplugged();
    // Whether the device takes itself off the bus now, as a fan pulled out
    // in the middle of a download does. Asked after each write.
    virtual bool leavesNow() { return false; }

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
    std::chrono::milliseconds m_writeDelay{0};
    WriteGate m_gate;

protected:
    int m_failWrites = 0; // how many writes to refuse, -1 for all
    HidWriteResult m_failure = HidWriteResult::Refused;
};
