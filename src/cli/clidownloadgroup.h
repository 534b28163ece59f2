#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <map>
#include <set>

class CliDownload;
class HidPlatform;
class QIODevice;

// Downloads to several fans at once, each on a link of its own, all on the
// one event loop of the thread. Each fan's words are lines on err that
// start with its path, one line when its download ends; there is no
// progress bar, since several bars cannot share one line.

// The worse of two exit statuses of downloads. Their numbers already run
// from good to bad: success (0), no fan at a path named (3), a fan this
// user may not open (4), a fan that stopped answering or went away midway
// (5) and an interruption (130). A fan left with half a download is worse
// than one never reached, and an interruption stops every fan.
int WorseStatus(int a, int b);

// One download to each of a list of fans, side by side.
class CliDownloadGroup : public QObject
{
    Q_OBJECT

public:
    CliDownloadGroup(HidPlatform &platform, QIODevice &err, int timeoutMs, QObject *parent = nullptr);

    // Sends image to the fans at paths and waits until every download has
    // ended; the worst of their statuses.
    int run(const QStringList &paths, const QByteArray &image);
    // Ends the downloads still running as interrupted.
    void interrupt();

private:
    HidPlatform &m_platform;
    QIODevice &m_err;
    int m_timeoutMs;
    QList<CliDownload *> m_downloads; // children of this
    QEventLoop m_loop;
    int m_pending = 0;
    int m_worst = 0;
};

// A download to each fan attached at the start, then to each fan as it is
// plugged in, until interrupted. A fan pulled out and plugged in again is
// sent the image again.
//
// Fans are told apart by their path, and one path never has two downloads
// at once: a fan seen gone and back while its download still runs (which
// only a look every second, or a removal the system did not announce, can
// leave unnoticed by that download) gets one new download once that one
// has ended, if it is still attached then. A fan that could not be opened
// is tried again at the system's next notice of any device, as one seen at
// another's notice may not be ready yet; never at the looks every second.
class CliPlugDownloads : public QObject
{
    Q_OBJECT

public:
    // only: the paths of the fans to send to; empty for every fan.
    CliPlugDownloads(HidPlatform &platform, QIODevice &err, int timeoutMs, QStringList only = {},
                     QObject *parent = nullptr);

    // Sends image as fans come until interrupt(); the interruption's status.
    int run(const QByteArray &image);
    // Ends the downloads still running as interrupted, then run.
    void interrupt();

    // How often the bus is looked at where the system cannot tell of
    // arrivals and removals.
    static constexpr int kPollMs = 1000;

private:
    void look();
    void startOn(const QString &path);
    void ended(const QString &path, int status);

    HidPlatform &m_platform;
    QIODevice &m_err;
    int m_timeoutMs;
    QStringList m_only;
    QByteArray m_image;
    std::map<QString, CliDownload *> m_running; // children of this
    std::set<QString> m_attached;               // the fans at the latest look
    std::set<QString> m_again;                  // back while their download ran
    QTimer m_poll;
    QEventLoop m_loop;
    bool m_monitoring = false;
    bool m_stopping = false;
};
