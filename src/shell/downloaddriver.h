#pragma once

#include "device/downloadtransfer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <chrono>

class FanLink;
class QTimer;
class UserPrompts;

// The window's download: the transfer steps as the fan's answers arrive,
// each answer looked at in the order it came. A 5 ms clock watches over it,
// running out only when that long has passed without an answer: it picks up
// answers whose notice has not come through yet, or else looks at the latest
// answer as it stands, so that a report whose first byte is the sent mark
// goes out without the fan's word, as it always has. What goes wrong on the way is told in message boxes as it
// happens; the transfer goes on or ends as the fan's answers decide.
class DownloadDriver : public QObject
{
    Q_OBJECT

public:
    DownloadDriver(FanLink &link, UserPrompts &prompts, QObject *parent);

    // The watchdog's tick: after this long without an answer the latest one
    // is looked at as it stands, which is how a report whose first byte is
    // the sent mark goes on without the fan's word.
    static constexpr std::chrono::milliseconds kWatchdog{5};
    // A fan silent this long is said to be silent; the transfer waits on.
    static constexpr std::chrono::milliseconds kSilenceNoticeAfter{2000};
    // A download running longer than this shows how far it has got,
    static constexpr std::chrono::milliseconds kProgressAfter{1000};
    // and moves the count on at most this often: each change costs the
    // window a layout and a repaint of the status bar, which a slow machine
    // would pay at every report.
    static constexpr std::chrono::milliseconds kProgressEvery{250};

    // Sends image to the fan; an earlier transfer is dropped first. With no
    // fan connected the transfer fails at once, without a word.
    void start(const QByteArray &image);
    // Ends the transfer as failed, without a word: the fan went away.
    void fail();
    // One tick of the watchdog clock.
    void tick();
    // The reader has stored answers: look at each one that came since the
    // latest report went out.
    void answersArrived();

    // The image of the latest transfer, sent or not, and how much of it
    // went out.
    const QByteArray &image() const { return m_transfer.image(); }
    int sentBytes() const { return m_transfer.sentBytes(); }

    // What the status bar says of the download: how far it has got, or
    // that the fan is silent; empty when there is nothing to say. The
    // detail is the longer word for a tooltip.
    const QString &notice() const { return m_notice; }
    const QString &noticeDetail() const { return m_noticeDetail; }

signals:
    void noticeChanged();

private:
    bool running() const;
    // Looks at every answer waiting, oldest first; false when none waited.
    bool takeAnswers();
    // One look at one answer; true when it sent a report or ended the
    // transfer, after which the answers behind it are not for this report.
    bool look(const Report &answer);
    bool sendNext(const Report &report);
    void finish();
    void updateNotice();

    FanLink &m_link;
    UserPrompts &m_prompts;
    DownloadTransfer m_transfer;
    QTimer *m_clock;
    QElapsedTimer m_running; // since the first report
    QElapsedTimer m_quiet;   // since the fan's latest answer, or the first report
    // The second report is going out: nothing else is looked at until it is.
    bool m_holding = false;
    QString m_notice;
    QString m_noticeDetail;
    bool m_showingProgress = false;
    QElapsedTimer m_progressShown;
};
