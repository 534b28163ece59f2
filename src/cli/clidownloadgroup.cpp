#include "cli/clidownloadgroup.h"

#include "cli/clicontext.h"
#include "cli/clidownload.h"
#include "device/fanlink.h"
#include "device/hidplatform.h"

#include <algorithm>
#include <vector>

namespace {

CliDownload::Options TaggedOptions(const QString &path, int timeoutMs)
{
    CliDownload::Options options;
    options.devicePath = path;
    options.timeoutMs = timeoutMs;
    options.tagLines = true;
    return options;
}

} // namespace

int WorseStatus(int a, int b)
{
    return std::max(a, b);
}

CliDownloadGroup::CliDownloadGroup(HidPlatform &platform, QIODevice &err, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_platform(platform)
    , m_err(err)
    , m_timeoutMs(timeoutMs)
{
}

int CliDownloadGroup::run(const QStringList &paths, const QByteArray &image)
{
    m_worst = kExitSuccess;
    for (const QString &path : paths) {
        auto *download = new CliDownload(m_platform, m_err, TaggedOptions(path, m_timeoutMs), this);
        connect(download, &CliDownload::finished, this, [this](int status) {
            m_worst = WorseStatus(m_worst, status);
            if (--m_pending == 0 && m_loop.isRunning())
                m_loop.quit();
        });
        m_downloads.append(download);
        // Counted before it starts: a fan that cannot be opened has ended
        // by the time start returns.
        ++m_pending;
        download->start(image);
    }
    if (m_pending > 0)
        m_loop.exec();
    return m_worst;
}

void CliDownloadGroup::interrupt()
{
    for (CliDownload *download : std::as_const(m_downloads))
        download->interrupt();
}

CliPlugDownloads::CliPlugDownloads(HidPlatform &platform, QIODevice &err, int timeoutMs, QStringList only,
                                   QObject *parent)
    : QObject(parent)
    , m_platform(platform)
    , m_err(err)
    , m_timeoutMs(timeoutMs)
    , m_only(std::move(only))
{
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &CliPlugDownloads::look);
}

int CliPlugDownloads::run(const QByteArray &image)
{
    m_image = image;
    connect(&m_platform, &HidPlatform::deviceArrived, this, &CliPlugDownloads::look);
    connect(&m_platform, &HidPlatform::deviceRemoved, this, &CliPlugDownloads::look);
    // Where the system announces nothing, a look every second does.
    m_monitoring = m_platform.startMonitoring();
    if (!m_monitoring)
        m_poll.start();
    look();
    return m_loop.exec();
}

void CliPlugDownloads::look()
{
    if (m_stopping)
        return;
    std::set<QString> now;
    QStringList arrived; // in the order the system lists them
    for (const QString &path : ListFanPaths(m_platform)) {
        if (!m_only.isEmpty() && !m_only.contains(path))
            continue;
        now.insert(path);
        if (!m_attached.count(path))
            arrived.append(path);
    }
    // Set before any download starts: one that cannot open its fan ends at
    // once and may take its fan off the list again, to be tried anew.
    m_attached = now;
    for (const QString &path : std::as_const(arrived)) {
        if (m_running.count(path))
            m_again.insert(path);
        else
            startOn(path);
    }
}

void CliPlugDownloads::startOn(const QString &path)
{
    auto *download = new CliDownload(m_platform, m_err, TaggedOptions(path, m_timeoutMs), this);
    m_running[path] = download;
    connect(download, &CliDownload::finished, this, [this, path](int status) { ended(path, status); });
    download->start(m_image);
}

void CliPlugDownloads::ended(const QString &path, int status)
{
    const auto running = m_running.find(path);
    if (running == m_running.end())
        return;
    // It is still on the call stack that told of its end.
    running->second->deleteLater();
    m_running.erase(running);
    if (m_stopping) {
        if (m_running.empty())
            m_loop.exit(kExitInterrupted);
        return;
    }
    // A fan seen at a notice for another device may not be ready for this
    // user yet, or gone already: its own notice, or the next, tries again.
    // A look every second would say the same of it every second.
    if (m_monitoring && (status == kExitNoAccess || status == kExitNoFan))
        m_attached.erase(path);
    if (m_again.erase(path) && m_attached.count(path))
        startOn(path);
}

void CliPlugDownloads::interrupt()
{
    if (m_stopping)
        return;
    m_stopping = true;
    m_poll.stop();
    m_again.clear();
    if (m_running.empty()) {
        m_loop.exit(kExitInterrupted);
        return;
    }
    // Each one ends at once and leaves the map as it does.
    std::vector<CliDownload *> running;
    for (const auto &[path, download] : m_running)
        running.push_back(download);
    for (CliDownload *download : running)
        download->interrupt();
}
