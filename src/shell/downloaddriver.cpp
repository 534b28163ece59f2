#include "shell/downloaddriver.h"

#include "device/fanlink.h"
#include "model/userprompts.h"
#include "shell/windowtexts.h"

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
    m_clock->setInterval(kWatchdog);
    m_clock->setTimerType(Qt::PreciseTimer);
    // Armed again after every look: it runs only when a tick has passed
    // without an answer, and wakes the window no more than that.
    m_clock->setSingleShot(true);
    connect(m_clock, &QTimer::timeout, this, &DownloadDriver::tick);
    // The reader's notices come queued from its thread; the answers
    // themselves wait in the link, in order, until they are taken.
    connect(&m_link, &FanLink::answersWaiting, this, &DownloadDriver::answersArrived);
}

bool DownloadDriver::running() const
{
    const DownloadTransfer::Phase phase = m_transfer.phase();
    return phase == DownloadTransfer::Phase::AwaitingAcceptance || phase == DownloadTransfer::Phase::Sending;
}

void DownloadDriver::start(const QByteArray &image)
{
    m_transfer = {};
    m_holding = false;
    m_clock->stop();
    updateNotice();
    if (!m_link.Connected()) {
        // Over before it began; the image stays to be seen.
        m_transfer.Start(image);
        m_transfer.Fail();
        return;
    }
    m_link.StartReader(); // ends the reader of an earlier download first
    const DownloadTransfer::Step first = m_transfer.Start(image);
    if (first.action != DownloadTransfer::Action::Send)
        return;
    m_running.start();
    m_quiet.start();
    m_clock->start();
    sendNext(first.report);
}

void DownloadDriver::fail()
{
    m_clock->stop();
    m_transfer.Fail();
    updateNotice();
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

void DownloadDriver::finish()
{
    m_clock->stop();
    updateNotice();
    m_prompts.showMessage(kDownloadDoneMessage, kApplicationTitle);
}

bool DownloadDriver::look(const Report &answer)
{
    const bool accepting = m_transfer.phase() == DownloadTransfer::Phase::AwaitingAcceptance;
    const DownloadTransfer::Step step = m_transfer.Advance(answer);
    switch (step.action) {
    case DownloadTransfer::Action::Wait:
        return false;
    case DownloadTransfer::Action::Done:
        finish();
        return true;
    case DownloadTransfer::Action::Failed:
        m_clock->stop();
        return true;
    case DownloadTransfer::Action::Send:
        break;
    }
    if (accepting) {
        // The fan has just taken the download: a message box of the writer
        // holds everything up until the second report is out. Answers that
        // came meanwhile are looked at once it is.
        m_holding = true;
        const bool sent = sendNext(step.report);
        m_holding = false;
        if (sent)
            QMetaObject::invokeMethod(this, &DownloadDriver::answersArrived, Qt::QueuedConnection);
        return true;
    }
    // Otherwise answers and ticks go on while a message box of the writer
    // is open, so the box does not hold the transfer up.
    if (!sendNext(step.report))
        return true;
    // The last report's answer is not awaited. A transfer that went on, or
    // was started anew, while a box was open has moved on from here.
    if (m_transfer.phase() == DownloadTransfer::Phase::Sending && m_transfer.allSent())
        look(m_link.InputReport().snapshot());
    return true;
}

bool DownloadDriver::takeAnswers()
{
    const std::deque<Report> answers = m_link.InputReport().takeWaiting();
    if (answers.empty())
        return false;
    m_quiet.start();
    for (const Report &answer : answers) {
        // Those behind a report that went out came before it: none of them
        // answers it.
        if (look(answer) || !running())
            break;
    }
    if (running())
        m_clock->start();
    updateNotice();
    return true;
}

void DownloadDriver::answersArrived()
{
    if (running() && !m_holding)
        takeAnswers();
}

void DownloadDriver::tick()
{
    if (!running()) {
        m_clock->stop();
        return;
    }
    if (m_holding) {
        m_clock->start();
        return;
    }
    if (takeAnswers())
        return;
    // A whole tick without an answer: the latest answer as it stands, the
    // sent mark included, as the clock has always seen it.
    look(m_link.InputReport().snapshot());
    if (running())
        m_clock->start();
    updateNotice();
}

void DownloadDriver::updateNotice()
{
    QString notice;
    QString detail;
    bool progress = false;
    if (running()) {
        const qint64 silentMs = m_quiet.elapsed();
        if (silentMs >= kSilenceNoticeAfter.count()) {
            notice = tr("No answer from the fan");
            detail = tr("The fan has not answered for %1 s. The download waits at report %2 of %3; "
                        "downloading again starts it over.")
                         .arg(silentMs / 1000)
                         .arg(m_transfer.reportsSent())
                         .arg(m_transfer.reportCount());
        } else if (m_running.elapsed() > kProgressAfter.count()) {
            if (m_showingProgress && m_progressShown.elapsed() < kProgressEvery.count())
                return; // a tick comes back to it
            progress = true;
            notice = tr("Downloading: %1 of %2").arg(m_transfer.reportsSent()).arg(m_transfer.reportCount());
        }
    }
    if (notice == m_notice && detail == m_noticeDetail)
        return;
    m_showingProgress = progress;
    if (progress)
        m_progressShown.start();
    m_notice = notice;
    m_noticeDetail = detail;
    emit noticeChanged();
}
