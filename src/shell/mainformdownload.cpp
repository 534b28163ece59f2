// The main window's link to the fan and the download.

#include "shell/mainform.h"

#include "device/downloadimage.h"
#include "device/hidplatform.h"
#include "model/userprompts.h"

#include <QLabel>
#include <QTimer>

void TMainForm::StartLink()
{
    connect(&m_link, &FanLink::stateShown, USBStatusPanels[1], &QLabel::setText);
    connect(&m_link, &FanLink::accessProblem, this, [this](const QString &advice) {
        USBStatusPanels[0]->setText(advice);
        USBStatusPanels[0]->setToolTip(advice.isEmpty() ? QString() : m_platform.accessExplanation());
    });
    // With the fan gone a transfer can only go wrong: it ends, and never
    // reports success for reports nobody received.
    connect(&m_link, &FanLink::fanLost, this, [this] {
        USBTimer->stop();
        m_transfer.Fail();
    });

    USBStatusPanels[1]->setText(m_link.OpenFan() ? QStringLiteral("USB Connected.")
                                                 : QStringLiteral("USB Disconnect."));
    if (!m_link.RegisterFanNotification())
        m_prompts.showMessage(QStringLiteral("Failed to Register Device Notifications"), kApplicationTitle);
}

namespace {

const QString kWriterCaption = QStringLiteral("Tramonvale");

// The notice of a write that went wrong; empty for one that went out. The
// transfer goes on all the same: the fan's answer, or its silence, decides.
QString WriteProblem(HidWriteResult result)
{
    switch (result) {
    case HidWriteResult::Written:
        break;
    case HidWriteResult::Refused:
        return QStringLiteral("USB Writer Data Error:ERROR_IO_PENDING");
    case HidWriteResult::Incomplete:
        return QStringLiteral("USB Writer Data Error:WAIT_OBJECT_0");
    case HidWriteResult::TimedOut:
        return QStringLiteral("USB Writer Data timeout:WAIT_TIMEOUT");
    case HidWriteResult::Failed:
        return QStringLiteral("USB Writer Data Error:default");
    }
    return {};
}

} // namespace

void TMainForm::BuildDownloadImage()
{
    CountActiveRows();
    DownloadImage = ::BuildDownloadImage(m_set.RowBitmaps, RowEffectChoices());
}

void TMainForm::BtnSendClick()
{
    BtnStopClick();
    m_transfer = {};
    BuildDownloadImage();
    if (!m_link.Connected())
        return;
    m_link.StartReader(); // ends the reader of an earlier download first
    const DownloadTransfer::Step first = m_transfer.Start(DownloadImage);
    if (first.action == DownloadTransfer::Action::Send)
        SendFirstReport(first.report);
}

void TMainForm::SendFirstReport(const Report &report)
{
    USBTimer->start();
    SendNextReport(report);
}

bool TMainForm::SendNextReport(const Report &report)
{
    if (const std::optional<HidWriteResult> written = m_link.WriteReport(report)) {
        if (const QString problem = WriteProblem(*written); !problem.isEmpty())
            m_prompts.showMessage(problem, kWriterCaption);
        return true;
    }
    // No fan to send to: the transfer ends here. A fan that went away is
    // shown as gone by the link; one that is still there but could not be
    // opened would otherwise end the download without a word.
    USBTimer->stop();
    m_transfer.Fail();
    if (!m_link.SearchProblem().isEmpty())
        m_prompts.showMessage(QStringLiteral("The download stopped: the fan is plugged in but could not be "
                                             "opened (%1).")
                                  .arg(m_link.SearchProblem()),
                              kApplicationTitle);
    return false;
}

void TMainForm::USBTimerTimer()
{
    USBTimer->stop();
    const bool accepting = m_transfer.phase() == DownloadTransfer::Phase::AwaitingAcceptance;
    const DownloadTransfer::Step step = m_transfer.Advance(m_link.InputReport().snapshot());
    switch (step.action) {
    case DownloadTransfer::Action::Wait:
        USBTimer->start();
        return;
    case DownloadTransfer::Action::Done:
        m_prompts.showMessage(QStringLiteral("USB download data successfully."), kApplicationTitle);
        return;
    case DownloadTransfer::Action::Failed:
        return;
    case DownloadTransfer::Action::Send:
        break;
    }
    if (accepting) {
        // The fan has just taken the download: the second report goes out
        // before the next tick is due.
        if (SendNextReport(step.report))
            USBTimer->start();
        return;
    }
    // The timer runs again before the next piece goes out, so a message
    // box of the writer does not hold the transfer up.
    USBTimer->start();
    SendNextReport(step.report);
}
