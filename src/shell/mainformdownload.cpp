// The main window's link to the fan and the download.

#include "shell/mainform.h"

#include "device/downloadimage.h"
#include "model/userprompts.h"

#include <QLabel>
#include <QTimer>

void TMainForm::StartLink()
{
    connect(&m_link, &FanLink::stateShown, USBStatusPanels[1], &QLabel::setText);
    connect(&m_link, &FanLink::accessProblem, this, [this](const QString &advice) {
        USBStatusPanels[0]->setText(advice);
        USBStatusPanels[0]->setToolTip(
            advice.isEmpty() ? QString()
                             : QStringLiteral("The fan is plugged in, but Linux lets only root open it. "
                                              "The udev rule 70-vortigram.rules gives the user at the "
                                              "machine access; %1 installs it.")
                                   .arg(kUdevRuleCommand));
    });
    // With the fan gone a transfer can only go wrong: it ends, and never
    // reports success for reports nobody received.
    connect(&m_link, &FanLink::fanLost, USBTimer, &QTimer::stop);

    USBStatusPanels[1]->setText(m_link.OpenFan() ? QStringLiteral("USB Connected.")
                                                 : QStringLiteral("USB Disconnect."));
    if (!m_link.RegisterFanNotification())
        m_prompts.showMessage(QStringLiteral("Failed to Register Device Notifications"), kApplicationTitle);
}

void TMainForm::BuildDownloadImage()
{
    CountActiveRows();
    DownloadImage = ::BuildDownloadImage(m_set.RowBitmaps, RowEffectChoices());
}

void TMainForm::BtnSendClick()
{
    BtnStopClick();
    SentCount = 0;
    BuildDownloadImage();
    if (!m_link.Connected())
        return;
    m_link.StartReader(); // ends the reader of an earlier download first
    SendFirstReport();
}

void TMainForm::SendPiece()
{
    m_link.InputReport().markSent();
    OutputReport[0] = 0;
    for (int i = 1; i <= 8; ++i)
        OutputReport[static_cast<size_t>(i)] = static_cast<unsigned char>(DownloadImage.at(SentCount++));
}

void TMainForm::SendFirstReport()
{
    SendPiece();
    USBTimer->start();
    if (!m_link.WriteReport(OutputReport))
        USBTimer->stop(); // no fan to send to: the transfer ends here
}

bool TMainForm::SendNextReport()
{
    SendPiece();
    if (m_link.WriteReport(OutputReport))
        return true;
    USBTimer->stop();
    return false;
}

void TMainForm::USBTimerTimer()
{
    USBTimer->stop();
    const Report input = m_link.InputReport().snapshot();
    if (SentCount == 8) {
        // Only the first report is out: wait for the fan to take the download.
        if (input[1] == 0xA1 && !SendNextReport())
            return;
        USBTimer->start();
        return;
    }
    if (SentCount >= DownloadImage.size()) {
        m_prompts.showMessage(QStringLiteral("USB download data successfully."), kApplicationTitle);
        return;
    }
    // The timer runs again before the next piece goes out, so a message
    // box of the writer does not hold the transfer up.
    USBTimer->start();
    for (int i = 1; i <= 8; ++i) {
        if (input[static_cast<size_t>(i)] == OutputReport[static_cast<size_t>(i)]) {
            SendNextReport();
            break;
        }
    }
}
