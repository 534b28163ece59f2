#pragma once

#include "cli/clicontext.h"
#include "device/downloadtransfer.h"
#include "device/fanlink.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

class HidPlatform;

// A download driven by the fan's answers: each report goes out as soon as
// the fan's answer to the one before it is in, with no tick between them.
// The protocol is the window's, through the same engine and link; only the
// pacing differs, and a fan that stops answering ends it after a time limit.
class CliDownload : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString devicePath;    // empty: the first fan found
        int timeoutMs = 3000;  // without an answer, the download ends
        bool progressBar = false;
    };

    CliDownload(HidPlatform &platform, QIODevice &err, Options options, QObject *parent = nullptr);
    ~CliDownload() override;

    // Finds and opens the fan, sends image and returns the exit status;
    // runs an event loop until the download ends. Every word goes to err.
    int run(const QByteArray &image);

    // Ends a running download as interrupted.
    void interrupt();

    const QString &devicePath() const { return m_link.DevicePath(); }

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
    void showProgress();
    QString where() const;

    QIODevice &m_err;
    Options m_options;
    HidPlatform &m_platform;
    FanLink m_link;
    DownloadTransfer m_transfer;
    QEventLoop m_loop;
    QTimer m_answerTimer;
    QString m_accessAdvice;
    unsigned long m_arrivalsAtWrite = 0;
    bool m_lastWriteFailed = false;
    int m_failedWrites = 0;
    bool m_running = false;
    bool m_barShown = false;
};
