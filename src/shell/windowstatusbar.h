#pragma once

#include <QObject>
#include <QString>

#include <array>

class DownloadDriver;
class FanLink;
class MessageDocument;
class QLabel;
class QStatusBar;
class QToolButton;
class QWidget;

// The window's status bar, USBStatusBar, and what its two panels say. The
// first is the rows' and the commands': while a row is typed in, how much
// of it is used; otherwise what keeps the fan from being opened, if
// anything; over either, a word about the last input (what a full row left
// out) until the next change, or a notice of a command for a few seconds.
// The second is the link's: its state in the window's words, how many fans
// are attached when there is more than one, or the download's progress
// while there is something to say of it.
class WindowStatusBar : public QObject
{
    Q_OBJECT

public:
    WindowStatusBar(const MessageDocument &document, const FanLink &link, const DownloadDriver &download,
                    QWidget *window);

    // How long a notice stays in the first panel, in milliseconds.
    static constexpr int kNoticeTime = 5000;

    // The Fix access button stands between the two panels, in room taken
    // from the first while it shows.
    void addFixButton(QToolButton *button);

    // What keeps the fan from being opened: the advice the first panel
    // shows when no row is typed in, the explanation for its tooltip, and
    // whether the Fix access button is offered in place of the advice.
    void showAccessProblem(const QString &advice, const QString &explanation, bool offerFix);

    // The row whose edit has the keyboard, -1 for none: its room is shown
    // while it has.
    void setTypingRow(int row);
    int typingRow() const { return m_typingRow; }

    // The first panel as it stands when nothing else is to be said: the
    // room of the row typed in, else the access problem.
    void showFreePanel();
    // A word about the last input, until something else takes the panel.
    void showWord(const QString &text, const QString &toolTip = QString());
    // A notice of a command, for kNoticeTime unless something else takes
    // the panel meanwhile.
    void showNotice(const QString &notice);

    // The link's state as it last reported it; the count of fans, and the
    // download's notice, are read afresh each time the panel is written.
    void showLinkState(bool connected);
    // The second panel written again: the fans changed, or the download's
    // notice did.
    void refreshLinkPanel();

private:
    QString roomText(int row) const;

    const MessageDocument &m_document;
    const FanLink &m_link;
    const DownloadDriver &m_download;
    QStatusBar *USBStatusBar;
    std::array<QLabel *, 2> USBStatusPanels{};
    QToolButton *m_fixButton = nullptr;
    int m_typingRow = -1;
    bool m_linkConnected = false;
    QString m_accessAdvice;
    QString m_accessExplanation;
    bool m_offersFix = false;
};
