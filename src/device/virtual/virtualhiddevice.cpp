/*
 * Holds the device side of the in-memory channels: written reports go to the subclass's received
 * hook under m_mutex, and the hook's answers wait in a queue with a due time until read takes
 * them. unplugged empties that queue and wakes any waiting reader, after which reads return -1 and
 * writes fail.
 */
#include "device/virtual/virtualhiddevice.h"

#include <algorithm>
#include <thread>

using namespace std::chrono;

VirtualHidDevice::VirtualHidDevice(quint16 vendorId, quint16 productId, QString path)
    : m_info{vendorId, productId, std::move(path)}
{
}

void VirtualHidDevice::setAccessDenied(bool denied)
{
    std::lock_guard lock(m_mutex);
    m_accessDenied = denied;
}

bool VirtualHidDevice::accessDenied() const
{
    std::lock_guard lock(m_mutex);
    return m_accessDenied;
}

int VirtualHidDevice::read(unsigned char *data, int size, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
    for (;;) {
        if (!m_present)
            return -1;
        const auto now = steady_clock::now();
        if (!m_inputs.empty() && m_inputs.front().due <= now) {
            const QByteArray report = m_inputs.front().data;
            m_inputs.pop_front();
            const int n = std::min(size, static_cast<int>(report.size()));
            std::copy_n(report.constData(), n, data);
            return n;
        }
        if (now >= deadline)
            return 0;
        const auto wakeAt = m_inputs.empty() ? deadline : std::min(deadline, m_inputs.front().due);
        // Sleeps until the next report is due or the deadline passes, whichever is first; answer
        // and unplugged wake it early, and the loop rechecks everything after each wake.
        m_arrived.wait_until(lock, wakeAt);
    }
}

void VirtualHidDevice::setWriteDelay(milliseconds delay)
{
    std::lock_guard lock(m_mutex);
    m_writeDelay = delay;
}

HidWriteResult VirtualHidDevice::write(const unsigned char *data, int size)
{
    milliseconds delay;
    {
        std::lock_guard lock(m_mutex);
        delay = m_writeDelay;
    }
    // The delay is slept without the lock, so a reader can still take reports meanwhile; an unplug
    // during the sleep makes this write fail.
    if (delay.count() > 0)
        std::this_thread::sleep_for(delay);
    std::lock_guard lock(m_mutex);
    if (!m_present)
        return HidWriteResult::Failed;
    if (m_failWrites != 0) {
        if (m_failWrites > 0)
            --m_failWrites;
        return m_failure;
    }
    received(QByteArray(reinterpret_cast<const char *>(data), size));
    return HidWriteResult::Written;
}

void VirtualHidDevice::unplugged()
{
    std::lock_guard lock(m_mutex);
    m_present = false;
    m_inputs.clear();
    m_arrived.notify_all();
}

void VirtualHidDevice::answer(const QByteArray &report, milliseconds after)
{
    m_inputs.push_back({report, steady_clock::now() + after});
    m_arrived.notify_all();
}
