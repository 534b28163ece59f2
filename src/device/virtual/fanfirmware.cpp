/*
 * Tracks where downloads start and end in the stream of reports given to receive, one report per
 * call, and decides each answer. The answer is the report echoed, with kDownloadAccepted in its
 * first byte when the report began a download, or nothing while silenced or past the answer limit.
 */
#include "device/virtual/fanfirmware.h"

#include <algorithm>

std::optional<FanFirmware::Data> FanFirmware::receive(const Data &report, Clock::time_point now)
{
    ++m_reports;
    const bool header = IsRecordHeader(report.data(), kReportDataSize);
    // Only a header arriving in the middle of a record restarts; one landing exactly on a record
    // boundary just continues the download.
    const bool restart = m_inDownload && header && m_download.size() % kImageRecordSize != 0;
    const bool starts = !m_inDownload || restart || now - m_lastReport > kQuietEnd;
    m_lastReport = now;
    if (starts) {
        m_inDownload = true;
        m_download.clear();
        ++m_downloads;
    }
    m_download.insert(m_download.end(), report.begin(), report.end());

    const std::size_t size = m_download.size();
    if (size % kImageRecordSize == 0) {
        const unsigned char *last = m_download.data() + size - kImageRecordSize;
        const bool endRecord =
            IsRecordHeader(last, kImageRecordSize) && last[2] == kEndRecordEffect
            && std::all_of(last + 4, last + kRecordHeaderSize, [](unsigned char b) { return b == kEndRecordFill; });
        if (endRecord)
            m_inDownload = false;
    }
    if (size >= static_cast<std::size_t>(kMaxImageSize))
        m_inDownload = false;

    if (m_silent || (m_answerLimit >= 0 && m_reports > m_answerLimit))
        return std::nullopt;
    Data reply = report;
    if (starts)
        reply[0] = kDownloadAccepted;
    return reply;
}
