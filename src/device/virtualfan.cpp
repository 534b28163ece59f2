/*
 * Plays an in-memory fan. Every write reaches received under the device lock, which counts it,
 * appends it to m_all, tracks where downloads start and end in 128-byte records up to 1024 bytes,
 * and queues an echo after m_delay unless the fan is silenced or past its answer limit. The
 * accessors take the same lock, as tests call them from their own thread.
 */
#include "device/virtualfan.h"

using namespace std::chrono;

namespace {

bool IsRecordHeader(const QByteArray &report)
{
    return report.size() >= 2 && static_cast<quint8>(report[0]) == 0xA0
           && static_cast<quint8>(report[1]) == 0x10;
}

} // namespace

VirtualFan::VirtualFan(QString path)
    : VirtualHidDevice(0x0C45, 0x7701, std::move(path))
{
}

void VirtualFan::setSilent(bool silent)
{
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

void VirtualFan::setAnswerLimit(int count)
{
    std::lock_guard lock(m_mutex);
    m_answerLimit = count;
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

int VirtualFan::vanishAfterReports() const
{
    std::lock_guard lock(m_mutex);
    return m_vanishAfter;
}

QByteArray VirtualFan::received() const
{
    std::lock_guard lock(m_mutex);
    return m_all;
}

QByteArray VirtualFan::lastDownload() const
{
    std::lock_guard lock(m_mutex);
    return m_download;
}

int VirtualFan::reportCount() const
{
    std::lock_guard lock(m_mutex);
    return m_reports;
}

int VirtualFan::downloadsStarted() const
{
    std::lock_guard lock(m_mutex);
    return m_downloads;
}

void VirtualFan::received(const QByteArray &report)
{
    ++m_reports;
    m_all += report;
    // A record header off a record boundary is a new image sent over an
    // unfinished one.
    // A download also ends when the sender has been quiet for a while, as
    // after an image of seven rows, which has no end record.
    const auto now = steady_clock::now();
    // Example: with 192 bytes held, 192 % 128 is 64, so a record header now restarts the download;
    // at 256 bytes it is just the next record.
    const bool restart = m_inDownload && IsRecordHeader(report) && m_download.size() % 128 != 0;
    const bool starts = !m_inDownload || restart || now - m_lastReport > kQuietEnd;
    m_lastReport = now;
    if (starts) {
        m_inDownload = true;
        m_download.clear();
        ++m_downloads;
    }
    m_download += report;
    const qsizetype size = m_download.size();
    // The last record is looked at only when the download ends on a record boundary; an empty one
    // fails IsRecordHeader, so lastRecord[2] is never read out of range.
    const QByteArray lastRecord = size % 128 == 0 ? m_download.right(128) : QByteArray();
    const bool endRecordDone = IsRecordHeader(lastRecord) && static_cast<quint8>(lastRecord[2]) == 0xFF
                               && lastRecord.mid(4, 4) == QByteArray(4, char(0xFF));
    if (endRecordDone || size >= 1024)
        m_inDownload = false;

    // With a limit of 3, reports 1 to 3 are answered and later ones are not; download tracking
    // above goes on either way.
    if (m_silent || (m_answerLimit >= 0 && m_reports > m_answerLimit))
        return;
    QByteArray reply = report;
    if (starts)
        reply[0] = char(0xA1);
    answer(reply, m_delay);
}
