// The main window's link to the fan and the download.

#include "shell/mainform.h"

#include "device/downloadimage.h"
#include "device/hidplatform.h"
#include "shell/windowtexts.h"
#include "model/userprompts.h"
#include "shell/downloaddriver.h"

#include <QLabel>

void TMainForm::StartLink()
{
    connect(&m_link, &FanLink::connectionReported, this, &TMainForm::ShowLinkState);
    connect(&m_link, &FanLink::fansChanged, this, [this] { ShowLinkState(m_linkConnected); });
    connect(&m_link, &FanLink::accessChanged, this, &TMainForm::ShowAccessProblem);
    // With the fan gone a transfer can only go wrong: it ends, and never
    // reports success for reports nobody received.
    connect(&m_link, &FanLink::fanLost, m_download, &DownloadDriver::fail);
    // The download's word shares the link's panel: the first one is the
    // typing's, and a download is only running while the fan is connected.
    connect(m_download, &DownloadDriver::noticeChanged, this, [this] { ShowLinkState(m_linkConnected); });

    ShowLinkState(m_link.OpenFan());
    if (!m_link.RegisterFanNotification())
        m_prompts.showMessage(kNotificationFailedMessage, kApplicationTitle);
}

void TMainForm::ShowLinkState(bool connected)
{
    m_linkConnected = connected;
    const QString state = LinkStateText(connected);
    // The window uses one fan; with more attached the user should know
    // which, and that the others wait.
    const qsizetype fans = m_link.AttachedFans().size();
    QLabel *panel = USBStatusPanels[1];
    if (const QString &notice = m_download->notice(); !notice.isEmpty()) {
        panel->setText(notice);
        panel->setToolTip(m_download->noticeDetail());
        return;
    }
    if (fans < 2) {
        panel->setText(state);
        panel->setToolTip(QString());
        return;
    }
    panel->setText(tr("%1 (%2 fans)").arg(state).arg(fans));
    panel->setToolTip(m_link.Connected()
                          ? tr("%1 fans are attached; the window sends to the first, %2. "
                               "vortigram-cli send --all sends to every one.")
                                .arg(fans)
                                .arg(m_link.DevicePath())
                          : tr("%1 fans are attached; the window uses the first one it can open. "
                               "vortigram-cli send --all sends to every one.")
                                .arg(fans));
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
