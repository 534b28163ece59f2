// The main window's link to the fan and the download.

#include "shell/mainform.h"

#include "device/downloadimage.h"
#include "device/hidplatform.h"
#include "model/fixedtexts.h"
#include "model/userprompts.h"
#include "shell/downloaddriver.h"

#include <QLabel>

void TMainForm::StartLink()
{
    connect(&m_link, &FanLink::stateShown, USBStatusPanels[1], &QLabel::setText);
    connect(&m_link, &FanLink::accessProblem, this, &TMainForm::ShowAccessProblem);
    // With the fan gone a transfer can only go wrong: it ends, and never
    // reports success for reports nobody received.
    connect(&m_link, &FanLink::fanLost, m_download, &DownloadDriver::fail);

    USBStatusPanels[1]->setText(LinkStateText(m_link.OpenFan()));
    if (!m_link.RegisterFanNotification())
        m_prompts.showMessage(kNotificationFailedMessage, kApplicationTitle);
}

void TMainForm::BuildDownloadImage()
{
    DownloadImage = ::BuildDownloadImage(message());
}

void TMainForm::BtnSendClick()
{
    BtnStopClick();
    BuildDownloadImage();
    m_download->start(DownloadImage);
}

int TMainForm::sentCount() const
{
    return m_download->sentBytes();
}
