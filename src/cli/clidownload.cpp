#include "cli/clidownload.h"

#include "device/hidplatform.h"

#include <QEventLoop>

namespace {

constexpr int kBarWidth = 40;

} // namespace

CliDownload::CliDownload(HidPlatform &platform, QIODevice &err, Options options, QObject *parent)
    : QObject(parent)
    , m_err(err)
    , m_options(std::move(options))
    , m_platform(platform)
    , m_link(platform)
{
    m_link.setWantedPath(m_options.devicePath);
    // Removals are heard of and end the download; searching the bus again
    // before every report would only slow it down.
    m_link.setSearchBeforeEachWrite(false);
    m_answerTimer.setSingleShot(true);
    m_answerTimer.setInterval(m_options.timeoutMs);
    connect(&m_answerTimer, &QTimer::timeout, this, &CliDownload::timedOut);
    connect(&m_link, &FanLink::accessChanged, this, [this](bool denied) {
        if (denied)
            m_accessAdvice = m_platform.accessAdvice();
    });
    connect(&m_link, &FanLink::answersWaiting, this, &CliDownload::answerArrived);
    // The link keeps the fan it holds while other devices, other fans among
    // them, come and go; only the going of its own fan ends the download.
    connect(&m_link, &FanLink::fanLost, this, [this] {
        m_transfer.Fail();
        // A report whose write failed as the fan went did not reach it.
        finish(kExitFanStopped, wentAway(m_transfer.reportsSent() - (m_lastWriteFailed ? 1 : 0)));
    });
}

CliDownload::~CliDownload()
{
    m_link.StopReader();
}

void CliDownload::say(const QString &line)
{
    WriteLine(m_err, m_options.tagLines ? QStringLiteral("%1: %2").arg(m_options.devicePath, line) : line);
}

QString CliDownload::where() const
{
    if (m_options.tagLines)
        return QStringLiteral("No fan there.");
    return m_options.devicePath.isEmpty() ? QStringLiteral("No fan is attached.")
                                          : QStringLiteral("No fan at %1.").arg(m_options.devicePath);
}

QString CliDownload::wentAway(int reportsDelivered) const
{
    return QStringLiteral("The fan went away after report %1 of %2.")
        .arg(reportsDelivered)
        .arg(m_transfer.reportCount());
}

int CliDownload::openFan()
{
    if (m_link.OpenFan())
        return kExitSuccess;
    if (!fanPresent()) {
        say(where());
        return kExitNoFan;
    }
    if (!m_accessAdvice.isEmpty())
        say(m_accessAdvice);
    else if (m_options.tagLines)
        say(QStringLiteral("The fan is attached but could not be opened (%1).").arg(m_link.SearchProblem()));
    else
        say(QStringLiteral("The fan at %1 is attached but could not be opened (%2).")
                .arg(m_link.DevicePath(), m_link.SearchProblem()));
    return kExitNoAccess;
}

void CliDownload::start(const QByteArray &image)
{
    const int opened = openFan();
    if (opened != kExitSuccess) {
        emit finished(opened);
        return;
    }
    // Without notices a removal still ends the download: at the time limit.
    m_link.RegisterFanNotification();
    m_link.StartReader();
    m_running = true;
    QTimer::singleShot(0, this, [this, image] {
        // An interruption can come before the loop gets here.
        if (m_running)
            handle(m_transfer.Start(image));
    });
}

int CliDownload::run(const QByteArray &image)
{
    QEventLoop loop;
    int status = kExitSuccess;
    connect(this, &CliDownload::finished, &loop, [&](int ended) {
        status = ended;
        loop.quit();
    });
    start(image);
    if (m_running)
        loop.exec();
    return status;
}

void CliDownload::handle(DownloadTransfer::Step step)
{
    for (;;) {
        switch (step.action) {
        case DownloadTransfer::Action::Send:
            if (!write(step.report))
                return;
            m_answerTimer.start();
            showProgress();
            break;
        case DownloadTransfer::Action::Wait:
            break;
        case DownloadTransfer::Action::Done: {
            // A tagged line has named the fan already.
            QString said =
                QStringLiteral("Sent %1 reports (%2 bytes)").arg(m_transfer.reportCount()).arg(m_transfer.sentBytes());
            said += m_options.tagLines ? QStringLiteral(".") : QStringLiteral(" to %1.").arg(m_link.DevicePath());
            // Each one is no reason to stop, but together they tell of a fan
            // or a bus in trouble.
            if (m_failedWrites > 0)
                said += QStringLiteral("%1Writes that failed or ran late: %2.")
                            .arg(m_options.tagLines ? QStringLiteral(" ") : QStringLiteral("\n"))
                            .arg(m_failedWrites);
            finish(kExitSuccess, said);
            return;
        }
        case DownloadTransfer::Action::Failed:
            return;
        }
        // The last report's answer is not awaited: once everything is out,
        // the engine is done at its next look.
        if (m_transfer.phase() != DownloadTransfer::Phase::Sending || !m_transfer.allSent())
            return;
        step = m_transfer.Advance(m_link.InputReport().snapshot());
    }
}

bool CliDownload::write(const Report &report)
{
    // A write that failed or ran late counts as written, as in the window:
    // the fan's answer, or the time limit, decides. Only a fan that cannot
    // be written to at all ends it here.
    if (const std::optional<HidWriteResult> written = m_link.WriteReport(report)) {
        m_lastWriteFailed = *written != HidWriteResult::Written;
        m_failedWrites += m_lastWriteFailed ? 1 : 0;
        return true;
    }
    m_transfer.Fail();
    finish(kExitFanStopped, fanPresent() ? QStringLiteral("Report %1 of %2 could not be written: %3.")
                                               .arg(m_transfer.reportsSent())
                                               .arg(m_transfer.reportCount())
                                               .arg(m_link.SearchProblem())
                                         : wentAway(m_transfer.reportsSent() - 1));
    return false;
}

bool CliDownload::fanPresent() const
{
    const QStringList fans = ListFanPaths(m_platform);
    return m_options.devicePath.isEmpty() ? !fans.isEmpty() : fans.contains(m_options.devicePath);
}

void CliDownload::answerArrived()
{
    if (!m_running)
        return;
    // Every answer that came since the latest write, in order; once one has
    // sent a report, those behind it came before that report went out.
    for (const Report &answer : m_link.InputReport().takeWaiting()) {
        const int sent = m_transfer.sentBytes();
        handle(m_transfer.Advance(answer));
        if (!m_running || m_transfer.sentBytes() != sent)
            return;
    }
}

void CliDownload::timedOut()
{
    if (!m_running)
        return;
    m_transfer.Fail();
    finish(kExitFanStopped, QStringLiteral("The fan stopped answering: no answer to report %1 of %2 within %3 s.")
                                .arg(m_transfer.reportsSent())
                                .arg(m_transfer.reportCount())
                                .arg(m_options.timeoutMs / 1000.0));
}

void CliDownload::interrupt()
{
    if (!m_running)
        return;
    m_transfer.Fail();
    finish(kExitInterrupted, QStringLiteral("Interrupted after report %1 of %2.")
                                 .arg(m_transfer.reportsSent())
                                 .arg(m_transfer.reportCount()));
}

void CliDownload::finish(int status, const QString &message)
{
    if (!m_running)
        return;
    m_running = false;
    m_answerTimer.stop();
    m_link.StopReader();
    if (m_barShown)
        m_err.write("\n");
    say(message);
    emit finished(status);
}

void CliDownload::showProgress()
{
    if (!m_options.progressBar)
        return;
    const int total = std::max(m_transfer.reportCount(), 1);
    const int sent = m_transfer.reportsSent();
    const int filled = sent * kBarWidth / total;
    const QString bar = QStringLiteral("\r[%1%2] %3/%4 reports")
                            .arg(QString(filled, QLatin1Char('#')), QString(kBarWidth - filled, QLatin1Char('-')))
                            .arg(sent, static_cast<int>(QString::number(total).size()))
                            .arg(total);
    m_err.write(bar.toUtf8());
    m_barShown = true;
}
