#include "shell/downloaddriver.h"

#include "device/fanlink.h"
#include "model/fixedtexts.h"
#include "model/userprompts.h"

#include <QTimer>

namespace {

// The notice of a write that went wrong; empty for one that went out. The
// transfer goes on all the same: the fan's answer, or its silence, decides.
QString WriteProblem(HidWriteResult result)
{
    switch (result) {
    case HidWriteResult::Written:
        break;
    case HidWriteResult::Refused:
        return kWriteRefusedMessage;
    case HidWriteResult::Incomplete:
        return kWriteIncompleteMessage;
    case HidWriteResult::TimedOut:
        return kWriteTimedOutMessage;
    case HidWriteResult::Failed:
        return kWriteFailedMessage;
    }
    return {};
}

} // namespace

DownloadDriver::DownloadDriver(FanLink &link, UserPrompts &prompts, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_prompts(prompts)
    , m_clock(new QTimer(this))
{
    m_clock->setObjectName(QStringLiteral("USBTimer"));
    m_clock->setInterval(5);
    m_clock->setTimerType(Qt::PreciseTimer);
    connect(m_clock, &QTimer::timeout, this, &DownloadDriver::tick);
}

void DownloadDriver::start(const QByteArray &image)
{
    m_transfer = {};
    if (!m_link.Connected())
        return;
    m_link.StartReader(); // ends the reader of an earlier download first
    const DownloadTransfer::Step first = m_transfer.Start(image);
    if (first.action != DownloadTransfer::Action::Send)
        return;
    m_clock->start();
    sendNext(first.report);
}

void DownloadDriver::fail()
{
    m_clock->stop();
    m_transfer.Fail();
}

bool DownloadDriver::sendNext(const Report &report)
{
    if (const std::optional<HidWriteResult> written = m_link.WriteReport(report)) {
        if (const QString problem = WriteProblem(*written); !problem.isEmpty())
            m_prompts.showMessage(problem, kWriteErrorCaption);
        return true;
    }
    // No fan to send to: the transfer ends here. A fan that went away is
    // shown as gone by the link; one that is still there but could not be
    // opened would otherwise end the download without a word.
    fail();
    if (!m_link.SearchProblem().isEmpty())
        m_prompts.showMessage(QStringLiteral("The download stopped: the fan is plugged in but could not be "
                                             "opened (%1).")
                                  .arg(m_link.SearchProblem()),
                              kApplicationTitle);
    return false;
}

void DownloadDriver::tick()
{
    m_clock->stop();
    const bool accepting = m_transfer.phase() == DownloadTransfer::Phase::AwaitingAcceptance;
    const DownloadTransfer::Step step = m_transfer.Advance(m_link.InputReport().snapshot());
    switch (step.action) {
    case DownloadTransfer::Action::Wait:
        m_clock->start();
        return;
    case DownloadTransfer::Action::Done:
        m_prompts.showMessage(kDownloadDoneMessage, kApplicationTitle);
        return;
    case DownloadTransfer::Action::Failed:
        return;
    case DownloadTransfer::Action::Send:
        break;
    }
    if (accepting) {
        // The fan has just taken the download: the second report goes out
        // before the next tick is due.
        if (sendNext(step.report))
            m_clock->start();
        return;
    }
    // The clock runs again before the next piece goes out, so a message
    // box of the writer does not hold the transfer up.
    m_clock->start();
    sendNext(step.report);
}
