/*
 * Wraps FanFirmware as an in-memory HID device: each write reaches received under the device lock,
 * the firmware decides the answer, and that answer plus any chatter reports is queued for the
 * reader after the set delay. The setters and getters take the same lock, since tests call them
 * from another thread while the channels run, and leavesNow lets the platform unplug the fan once
 * a set report count is reached.
 */
#include "device/virtual/virtualfan.h"

#include <algorithm>

using namespace std::chrono;

VirtualFan::VirtualFan(QString path)
    : VirtualHidDevice(kFanVendorId, kFanProductId, std::move(path))
{
}

void VirtualFan::setSilent(bool silent)
{
    std::lock_guard lock(m_mutex);
    m_firmware.setSilent(silent);
}

void VirtualFan::setAnswerLimit(int count)
{
    std::lock_guard lock(m_mutex);
    m_firmware.setAnswerLimit(count);
}

void VirtualFan::setAnswerDelay(milliseconds delay)
{
    std::lock_guard lock(m_mutex);
    m_delay = delay;
}

void VirtualFan::failWrites(int count, HidWriteResult how)
{
    std::lock_guard lock(m_mutex);
    m_failWrites = count;
    m_failure = how;
}

void VirtualFan::vanishAfter(int reports)
{
    std::lock_guard lock(m_mutex);
    m_vanishAfter = reports;
}

void VirtualFan::setChatter(int reports)
{
    std::lock_guard lock(m_mutex);
    m_chatter = reports;
}

void VirtualFan::say(const QByteArray &report)
{
    std::lock_guard lock(m_mutex);
    answer(report, milliseconds{0});
}

bool VirtualFan::leavesNow()
{
    std::lock_guard lock(m_mutex);
    // Fires once: with vanishAfter(3) it returns true after the third report, then m_vanishAfter
    // goes back to -1.
    if (m_vanishAfter < 0 || m_firmware.reportCount() < m_vanishAfter)
        return false;
    m_vanishAfter = -1;
    return true;
}

QByteArray VirtualFan::received() const
{
    std::lock_guard lock(m_mutex);
    return m_all;
}

QByteArray VirtualFan::lastDownload() const
{
    std::lock_guard lock(m_mutex);
    const std::vector<unsigned char> &download = m_firmware.lastDownload();
    return QByteArray(reinterpret_cast<const char *>(download.data()), static_cast<qsizetype>(download.size()));
}

int VirtualFan::reportCount() const
{
    std::lock_guard lock(m_mutex);
    return m_firmware.reportCount();
}

int VirtualFan::downloadsStarted() const
{
    std::lock_guard lock(m_mutex);
    return m_firmware.downloadsStarted();
}

void VirtualFan::received(const QByteArray &report)
{
    m_all += report;
    FanFirmware::Data data{};
    // Shorter reports are zero-padded and longer ones cut to kReportDataSize for the firmware;
    // m_all still keeps the bytes exactly as written.
    std::copy_n(report.constData(), std::min<qsizetype>(report.size(), kReportDataSize), data.begin());
    const auto reply = m_firmware.receive(data, steady_clock::now());
    if (!reply)
        return;
    answer(QByteArray(reinterpret_cast<const char *>(reply->data()), kReportDataSize), m_delay);
    for (int i = 0; i < m_chatter; ++i)
        answer(QByteArray(kReportDataSize, static_cast<char>(kChatter)), m_delay);
}
