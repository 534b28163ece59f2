#include "device/readerthread.h"

#include "device/linkstate.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

CReadDataThread::CReadDataThread(SharedLinkState &state, int reportLength, QObject *parent)
    : QThread(parent)
    , m_state(state)
    , m_reportLength(reportLength)
{
    setObjectName(QStringLiteral("CReadDataThread"));
}

CReadDataThread::~CReadDataThread()
{
    requestInterruption();
    wait();
}

void CReadDataThread::run()
{
    m_state.inputReport.clearReportId();
    std::vector<unsigned char> data(static_cast<size_t>(std::max(m_reportLength - 1, 1)));
    while (!isInterruptionRequested()) {
        const ReadChannelSlot::Current current = m_state.readChannel.current();
        // Without a fan or a channel there is nothing to wait on: pause
        // briefly instead of spinning.
        if (!m_state.connected.load() || !current.channel) {
            msleep(kIdleMs);
            continue;
        }
        QElapsedTimer waited;
        waited.start();
        int got = 0;
        while (!isInterruptionRequested() && m_state.readChannel.generation() == current.generation) {
            const int remaining = kReadLimitMs - static_cast<int>(waited.elapsed());
            if (remaining <= 0)
                break; // nothing for a second: start a fresh read
            got = current.channel->read(data.data(), static_cast<int>(data.size()), std::min(kSliceMs, remaining));
            if (got != 0)
                break;
        }
        if (got > 0) {
            if (m_state.inputReport.store(data.data(), static_cast<size_t>(got)))
                emit answersWaiting();
        } else if (got < 0)
            msleep(kIdleMs); // a failing channel fails at once; do not spin on it
    }
}
