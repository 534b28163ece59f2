#include "device/virtual/virtualfan.h"

#include "device/fanprotocol.h"

using namespace std::chrono;

namespace {

bool IsRecordHeader(const QByteArray &report)
{
    return ::IsRecordHeader(reinterpret_cast<const unsigned char *>(report.constData()),
                          static_cast<int>(report.size()));
}

} // namespace

VirtualFan::VirtualFan(QString path)
    : VirtualHidDevice(kFanVendorId, kFanProductId, std::move(path))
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

bool VirtualFan::leavesNow()
{
    std::lock_guard lock(m_mutex);
    if (m_vanishAfter < 0 || m_reports < m_vanishAfter)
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
    const bool restart = m_inDownload && IsRecordHeader(report) && m_download.size() % kImageRecordSize != 0;
    const bool starts = !m_inDownload || restart || now - m_lastReport > kQuietEnd;
    m_lastReport = now;
    if (starts) {
        m_inDownload = true;
        m_download.clear();
        ++m_downloads;
    }
    m_download += report;
    const qsizetype size = m_download.size();
    const QByteArray lastRecord = size % kImageRecordSize == 0 ? m_download.right(kImageRecordSize) : QByteArray();
    const bool endRecordDone = IsRecordHeader(lastRecord) && static_cast<quint8>(lastRecord[2]) == kEndRecordEffect
                               && lastRecord.mid(4, 4) == QByteArray(4, static_cast<char>(kEndRecordFill));
    if (endRecordDone || size >= kMaxImageSize)
        m_inDownload = false;

    if (m_silent || (m_answerLimit >= 0 && m_reports > m_answerLimit))
        return;
    QByteArray reply = report;
    if (starts)
        reply[0] = static_cast<char>(kDownloadAccepted);
    answer(reply, m_delay);
}
