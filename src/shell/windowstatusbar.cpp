/*
 * Builds the window's status bar with two fixed-width labels, and decides what each one says. The
 * first panel is rebuilt by showFreePanel from the stored typing row and access problem. showWord
 * and showNotice write over it until the next rebuild; a notice also sets a timer that restores
 * the panel. The second panel is rebuilt by refreshLinkPanel from the stored link state, the
 * download's notice and the count of attached fans. addFixButton and showAccessProblem may come in
 * either order, since each applies the Fix button's visibility from the stored offer.
 */
#include "shell/windowstatusbar.h"

#include "device/fanlink.h"
#include "shell/downloaddriver.h"
#include "shell/messagedocument.h"
#include "shell/windowtexts.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr QRect kBarGeometry(0, 475, 691, 19);
// One width per panel, indexed like USBStatusPanels.
constexpr int kPanelWidths[] = {500, 180};
// The Fix access button's room, taken from the first panel while it shows.
constexpr int kFixButtonWidth = 90;
constexpr int kFixButtonHeight = 17;
constexpr int kFixButtonGap = 4;

} // namespace

WindowStatusBar::WindowStatusBar(const MessageDocument &document, const FanLink &link, const DownloadDriver &download,
                                 QWidget *window)
    : QObject(window)
    , m_document(document)
    , m_link(link)
    , m_download(download)
    , USBStatusBar(new QStatusBar(window))
{
    setObjectName(QStringLiteral("StatusBar"));
    USBStatusBar->setObjectName(QStringLiteral("USBStatusBar"));
    USBStatusBar->setGeometry(kBarGeometry);
    USBStatusBar->setSizeGripEnabled(false);
    for (size_t i = 0; i < USBStatusPanels.size(); ++i) {
        USBStatusPanels[i] = new QLabel(USBStatusBar);
        USBStatusPanels[i]->setObjectName(QStringLiteral("USBStatusPanel%1").arg(i));
        USBStatusPanels[i]->setFixedWidth(kPanelWidths[i]);
        USBStatusBar->addWidget(USBStatusPanels[i]);
    }
}

void WindowStatusBar::addFixButton(QToolButton *button)
{
    m_fixButton = button;
    button->setFixedSize(kFixButtonWidth, kFixButtonHeight);
    // Index 1 puts the button after the first panel and before the second.
    USBStatusBar->insertWidget(1, button);
    button->setVisible(m_offersFix);
}

void WindowStatusBar::showAccessProblem(const QString &advice, const QString &explanation, bool offerFix)
{
    m_accessAdvice = advice;
    m_accessExplanation = explanation;
    m_offersFix = offerFix;
    // With the button showing, the first panel shrinks to 500 - 90 - 4 = 406 pixels.
    USBStatusPanels[0]->setFixedWidth(offerFix ? kPanelWidths[0] - kFixButtonWidth - kFixButtonGap : kPanelWidths[0]);
    if (m_fixButton)
        m_fixButton->setVisible(offerFix);
    showFreePanel();
}

void WindowStatusBar::setTypingRow(int row)
{
    // An unchanged row leaves the panel alone, so a word shown over it stays.
    if (row == m_typingRow)
        return;
    m_typingRow = row;
    showFreePanel();
}

QString WindowStatusBar::roomText(int row) const
{
    const MessageDocument::RowRoom room = m_document.rowRoom(row);
    // Rows are shown counted from 1; a picture row reports dots, a text row its used and allowed
    // units, called characters in Eng mode.
    if (room.picture)
        return tr("Row %1: picture, %2 dots").arg(row + 1).arg(room.dots);
    if (m_document.message().Mode == InputMode::Eng)
        return tr("Row %1: %2 of %3 characters").arg(row + 1).arg(room.used).arg(room.limit);
    return tr("Row %1: %2 of %3 units").arg(row + 1).arg(room.used).arg(room.limit);
}

void WindowStatusBar::showFreePanel()
{
    QLabel *panel = USBStatusPanels[0];
    // A row being typed in wins over the access problem.
    if (m_typingRow >= 0) {
        panel->setText(roomText(m_typingRow));
        panel->setToolTip(QString());
    } else if (m_offersFix) {
        // The button beside it says what to do; the tooltip says why.
        panel->setText(tr("No access to the fan:"));
        panel->setToolTip(m_accessExplanation);
    } else {
        panel->setText(m_accessAdvice);
        panel->setToolTip(m_accessAdvice.isEmpty() ? QString() : m_accessExplanation);
    }
}

void WindowStatusBar::showWord(const QString &text, const QString &toolTip)
{
    USBStatusPanels[0]->setText(text);
    USBStatusPanels[0]->setToolTip(toolTip);
}

void WindowStatusBar::showNotice(const QString &notice)
{
    QLabel *panel = USBStatusPanels[0];
    panel->setText(notice);
    panel->setToolTip(notice);
    // Unless something else took the panel meanwhile.
    QTimer::singleShot(kNoticeTime, panel, [this, panel, notice] {
        if (panel->text() == notice)
            showFreePanel();
    });
}

void WindowStatusBar::showLinkState(bool connected)
{
    m_linkConnected = connected;
    refreshLinkPanel();
}

void WindowStatusBar::refreshLinkPanel()
{
    QLabel *panel = USBStatusPanels[1];
    // A download is only running while the fan is connected: its word
    // stands in for the link's.
    if (const QString &notice = m_download.notice(); !notice.isEmpty()) {
        panel->setText(notice);
        panel->setToolTip(m_download.noticeDetail());
        return;
    }
    // The window uses one fan; with more attached the user should know
    // which, and that the others wait.
    const QString state = LinkStateText(m_linkConnected);
    const qsizetype fans = m_link.AttachedFans().size();
    if (fans < 2) {
        panel->setText(state);
        panel->setToolTip(QString());
        return;
    }
    panel->setText(tr("%1 (%2 fans)").arg(state).arg(fans));
    // When connected, the tooltip names the device path in use.
    panel->setToolTip(m_link.Connected() ? tr("%1 fans are attached; the window sends to the first, %2. "
                                              "vortigram-cli send --all sends to every one.")
                                               .arg(fans)
                                               .arg(m_link.DevicePath())
                                         : tr("%1 fans are attached; the window uses the first one it can open. "
                                              "vortigram-cli send --all sends to every one.")
                                               .arg(fans));
}
