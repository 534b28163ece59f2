#include "device/fanlink.h"

#include "device/hidplatform.h"
#include "device/readerthread.h"
#include "model/userprompts.h"

#include <QFileInfo>

namespace {

// Where udev reads rules from: the administrator's folder, then the
// system's, where a package puts them.
const char *const kRuleFolders[] = {"/etc/udev/rules.d", "/lib/udev/rules.d", "/usr/lib/udev/rules.d"};
const QString kRuleName = QStringLiteral("70-vortigram.rules");
const QString kInstallRuleCommand = QStringLiteral("sudo tools/install-udev-rule");

bool RuleInstalled()
{
    for (const char *folder : kRuleFolders) {
        if (QFileInfo::exists(QLatin1String(folder) + QLatin1Char('/') + kRuleName))
            return true;
    }
    return false;
}

const QString kWriterCaption = QStringLiteral("Tramonvale");

} // namespace

FanLink::FanLink(HidPlatform &platform, UserPrompts &prompts, QObject *parent)
    : QObject(parent)
    , m_platform(platform)
    , m_prompts(prompts)
{
}

FanLink::~FanLink()
{
    StopReader();
}

void FanLink::CloseChannels()
{
    m_state.readChannel.replace(nullptr);
    m_write.reset();
}

bool FanLink::FindFan()
{
    CloseChannels();
    m_searchProblem.clear();
    for (const QString &path : ListFanPaths(m_platform)) {
        if (!m_wantedPath.isEmpty() && path != m_wantedPath)
            continue;
        // The first fan found is the one used, even when a second is attached.
        m_devicePath = path;
        QString error;
        bool denied = false;
        std::unique_ptr<HidChannel> reader = m_platform.open(path, HidAccess::Read, &error, &denied);
        std::unique_ptr<HidChannel> writer;
        if (reader)
            writer = m_platform.open(path, HidAccess::Write, &error, &denied);
        if (!reader || !writer) {
            m_searchProblem = error.isEmpty() ? QStringLiteral("it could not be opened") : error;
            // Listed but not ours to open: say what to do, once.
            if (denied && m_accessAdvice.isEmpty()) {
                m_accessAdvice = FanAccessAdvice();
                emit accessProblem(m_accessAdvice);
            }
            return false;
        }
        m_write = std::move(writer);
        m_state.readChannel.replace(std::move(reader)); // a waiting read moves to the new channel
        m_state.connected.store(true);
        if (!m_accessAdvice.isEmpty()) {
            m_accessAdvice.clear();
            emit accessProblem(QString());
        }
        return true;
    }
    return false;
}

bool FanLink::OpenFan()
{
    if (!FindFan())
        return false;
    m_inputReportLength = kReportLength;
    m_outputReportLength = kReportLength;
    return true;
}

bool FanLink::RegisterFanNotification()
{
    connect(&m_platform, &HidPlatform::deviceArrived, this, &FanLink::HandleArrival, Qt::UniqueConnection);
    connect(&m_platform, &HidPlatform::deviceRemoved, this, &FanLink::HandleRemoval, Qt::UniqueConnection);
    return m_platform.startMonitoring();
}

void FanLink::ShowState(bool connected)
{
    emit stateShown(connected ? QStringLiteral("USB Connected.") : QStringLiteral("USB Disconnect."));
}

void FanLink::HandleArrival()
{
    if (m_state.connected.load())
        return;
    ShowState(OpenFan());
}

void FanLink::HandleRemoval()
{
    if (FindFan())
        return; // some other device went; the fan is still here
    m_state.connected.store(false);
    ShowState(false);
    StopReader();
    CloseChannels();
    emit fanLost();
}

bool FanLink::WriteReport(const Report &report)
{
    if (m_searchBeforeEachWrite ? !FindFan() : !m_state.connected.load())
        return false;
    if (!m_write)
        return false;
    switch (m_write->write(report, static_cast<int>(m_writeLimit.count()))) {
    case HidWriteResult::Written:
        break;
    case HidWriteResult::Refused:
        m_prompts.showMessage(QStringLiteral("USB Writer Data Error:ERROR_IO_PENDING"), kWriterCaption);
        break;
    case HidWriteResult::Incomplete:
        m_prompts.showMessage(QStringLiteral("USB Writer Data Error:WAIT_OBJECT_0"), kWriterCaption);
        break;
    case HidWriteResult::TimedOut:
        m_prompts.showMessage(QStringLiteral("USB Writer Data timeout:WAIT_TIMEOUT"), kWriterCaption);
        break;
    case HidWriteResult::Failed:
        m_prompts.showMessage(QStringLiteral("USB Writer Data Error:default"), kWriterCaption);
        break;
    }
    return true;
}

void FanLink::StartReader()
{
    StopReader();
    m_reader = std::make_unique<CReadDataThread>(m_state, m_inputReportLength, this);
    // Queued onto this object's thread, where the drivers of a download live.
    connect(m_reader.get(), &CReadDataThread::reportStored, this, &FanLink::inputReportArrived);
    m_reader->start();
}

void FanLink::StopReader()
{
    if (!m_reader)
        return;
    m_reader->requestInterruption();
    m_reader->wait();
    m_reader.reset();
}

QStringList ListFanPaths(HidPlatform &platform)
{
    QStringList paths;
    for (const HidDeviceInfo &device : platform.enumerate()) {
        if (device.vendorId == kFanVendorId && device.productId == kFanProductId)
            paths.append(device.path);
    }
    return paths;
}

QString FanAccessAdvice()
{
    if (RuleInstalled())
        return QStringLiteral("No access to the fan: unplug it and plug it in again.");
    return QStringLiteral("No access to the fan: run %1, then plug it in again.").arg(kInstallRuleCommand);
}

QString FanAccessExplanation()
{
    const QString why = QStringLiteral("The fan is plugged in, but Linux lets only root open it. The udev "
                                       "rule %1 gives the user at the machine access")
                            .arg(kRuleName);
    if (RuleInstalled())
        return why + QStringLiteral("; it is installed, and takes effect when the fan is plugged in, for a "
                                    "user logged in at the machine itself.");
    return why + QStringLiteral("; %1 installs it.").arg(kInstallRuleCommand);
}
