#include "fanfirmware.h"

#include <algorithm>

namespace {

bool IsRecordHeader(const unsigned char *bytes)
{
    return bytes[0] == 0xA0 && bytes[1] == 0x10;
}

} // namespace

std::optional<FanFirmware::Data> FanFirmware::receive(const Data &report, Clock::time_point now)
{
    ++m_reports;
    // A header off a record boundary is a new image sent over an unfinished
    // one; a quiet sender has ended its download, as one of seven rows
    // carries no end record.
    const bool restart = m_inDownload && IsRecordHeader(report.data()) && m_download.size() % kRecordSize != 0;
    const bool starts = !m_inDownload || restart || now - m_lastReport > kQuietEnd;
    m_lastReport = now;
    if (starts) {
        m_inDownload = true;
        m_download.clear();
        ++m_downloads;
    }
    m_download.insert(m_download.end(), report.begin(), report.end());

    const std::size_t size = m_download.size();
    if (size % kRecordSize == 0) {
        const unsigned char *last = m_download.data() + size - kRecordSize;
        const bool endRecord = IsRecordHeader(last) && last[2] == 0xFF
                               && std::all_of(last + 4, last + 8, [](unsigned char b) { return b == 0xFF; });
        if (endRecord)
            m_inDownload = false;
    }
    if (size >= kLongestDownload)
        m_inDownload = false;

    if (m_silent || (m_answerLimit >= 0 && m_reports > m_answerLimit))
        return std::nullopt;
    Data reply = report;
    if (starts)
        reply[0] = 0xA1;
    return reply;
}
