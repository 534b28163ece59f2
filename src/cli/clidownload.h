#pragma once

#include "cli/clicontext.h"
#include "device/downloadtransfer.h"
#include "device/fanlink.h"

#include <QObject>
#include <QTimer>

class HidPlatform;

// A download driven by the fan's answers: each report goes out as soon as
// the fan's answer to the one before it is in, with no tick between them.
// The protocol is the window's, through the same engine and link; only the
// pacing differs, and a fan that stops answering ends it after a time limit.
//
// It runs on whatever event loop the thread runs, so several, each with a
// fan of its own, can run side by side on one loop.
class CliDownload : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString devicePath;   // empty: the first fan found
        int timeoutMs = 3000; // without an answer, the download ends
        bool progressBar = false;
        // Every line starts with the fan's path and the closing words are
        // one line, so that downloads side by side can be told apart.
        // Needs devicePath.
        bool tagLines = false;
    };

    CliDownload(HidPlatform &platform, QIODevice &err, Options options, QObject *parent = nullptr);
    ~CliDownload() override;

    // Finds and opens the fan and starts sending image once the event loop
    // runs. When the fan cannot be opened it says why and has finished
    // before this returns. Every word goes to err.
    void start(const QByteArray &image);
    // start, then an event loop until the download ends; its exit status.
    int run(const QByteArray &image);

    // Ends a running download as interrupted.
    void interrupt();

    bool running() const { return m_running; }
    const QString &devicePath() const { return m_link.DevicePath(); }

signals:
    // The download is over, with the exit status it ends with.
    void finished(int status);

private:
    int openFan();
    void handle(DownloadTransfer::Step step);
    // Writes one report; false, with the download ended, when there is no
    // fan to write to.
    bool write(const Report &report);
    bool fanPresent() const;
    void answerArrived();
    void timedOut();
    void finish(int status, const QString &message);
    void say(const QString &line);
    void showProgress();
    QString where() const;
    QString wentAway(int reportsDelivered) const;

    QIODevice &m_err;
    Options m_options;
    HidPlatform &m_platform;
    FanLink m_link;
    DownloadTransfer m_transfer;
    QTimer m_answerTimer;
    QString m_accessAdvice;
    bool m_lastWriteFailed = false;
    int m_failedWrites = 0;
    bool m_running = false;
    bool m_barShown = false;
};
