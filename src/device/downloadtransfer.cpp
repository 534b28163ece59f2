/*
 * Walks the image out as 8-byte reports: Start resets the counters and hands out the first report,
 * and each Advance turns one answer into Wait, Send or Done. m_sent counts the image bytes handed
 * out, and m_last holds the report last sent, which answers are matched against. Fail is the only
 * way into Failed.
 */
#include "device/downloadtransfer.h"

DownloadTransfer::Step DownloadTransfer::Start(QByteArray image)
{
    m_image = std::move(image);
    m_sent = 0;
    m_last = {};
    if (reportCount() == 0) {
        m_phase = Phase::Finished;
        return {Action::Done, {}};
    }
    m_phase = Phase::AwaitingAcceptance;
    return SendNext();
}

DownloadTransfer::Step DownloadTransfer::SendNext()
{
    // Reached only while allSent is false, so eight image bytes remain from m_sent on.
    m_last[0] = 0;
    for (int i = 1; i <= kReportDataSize; ++i)
        m_last[static_cast<size_t>(i)] = static_cast<unsigned char>(m_image.at(m_sent++));
    return {Action::Send, m_last};
}

DownloadTransfer::Step DownloadTransfer::Advance(const Report &answer)
{
    switch (m_phase) {
    case Phase::Idle:
        return {Action::Wait, {}};
    case Phase::Finished:
        return {Action::Done, {}};
    case Phase::Failed:
        return {Action::Failed, {}};
    case Phase::AwaitingAcceptance:
        // Only the acceptance counts here, even when it is all there was
        // to send; the end is seen on the next look.
        if (answer[1] != kDownloadAccepted)
            return {Action::Wait, {}};
        m_phase = Phase::Sending;
        if (allSent())
            return {Action::Wait, {}};
        return SendNext();
    case Phase::Sending:
        break;
    }
    // With a 16-byte image, the acceptance brings out the second report, and the next answer gives
    // Done without any byte matching.
    if (allSent()) {
        m_phase = Phase::Finished;
        return {Action::Done, {}};
    }
    for (int i = 1; i <= kReportDataSize; ++i) {
        if (answer[static_cast<size_t>(i)] == m_last[static_cast<size_t>(i)])
            return SendNext();
    }
    return {Action::Wait, {}};
}

void DownloadTransfer::Fail()
{
    if (m_phase == Phase::AwaitingAcceptance || m_phase == Phase::Sending)
        m_phase = Phase::Failed;
}
