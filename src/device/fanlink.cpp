#include "device/fanlink.h"

#include "device/hidplatform.h"
#include "device/readerthread.h"

FanLink::FanLink(HidPlatform &platform, QObject *parent)
    : QObject(parent)
    , m_platform(platform)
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

void FanLink::ListAgain()
{
    QStringList fans = ListFanPaths(m_platform);
    if (fans == m_fans)
        return;
    m_fans = std::move(fans);
    emit fansChanged();
}

QString FanLink::FanToUse() const
{
    if (m_wantedPath.isEmpty())
        return m_fans.value(0);
    return m_fans.contains(m_wantedPath) ? m_wantedPath : QString();
}

bool FanLink::HoldingFanToUse() const
{
    return m_state.connected.load() && m_write && !m_devicePath.isEmpty() && FanToUse() == m_devicePath;
}

bool FanLink::FindFan()
{
    CloseChannels();
    m_searchProblem.clear();
    ListAgain();
    const QStringList fans = m_fans;
    for (const QString &path : fans) {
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
            // Listed but not ours to open: said once, so that whoever shows
            // it says what to do once.
            if (denied && !m_accessDenied) {
                m_accessDenied = true;
                emit accessChanged(true);
            }
            return false;
        }
        m_write = std::move(writer);
        m_state.readChannel.replace(std::move(reader)); // a waiting read moves to the new channel
        m_state.connected.store(true);
        if (m_accessDenied) {
            m_accessDenied = false;
            emit accessChanged(false);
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
    m_listKept = m_platform.startMonitoring();
    // From here on every change is heard of: the list starts from now.
    if (m_listKept)
        ListAgain();
    return m_listKept;
}

void FanLink::HandleArrival()
{
    // A fan that comes while one is held is only listed; the next report
    // moves to it should it be listed first.
    ListAgain();
    if (m_state.connected.load())
        return;
    emit connectionReported(OpenFan());
}

void FanLink::HandleRemoval()
{
    ListAgain();
    if (HoldingFanToUse())
        return; // some other device went; the fan is still here, still open
    if (FindFan())
        return; // the fan held went, and another is here to use
    m_state.connected.store(false);
    emit connectionReported(false);
    StopReader();
    CloseChannels();
    emit fanLost();
}

std::optional<HidWriteResult> FanLink::WriteReport(const Report &report)
{
    const bool searched = m_searchBeforeEachWrite && !(m_listKept && HoldingFanToUse());
    if (searched ? !FindFan() : !m_state.connected.load())
        return std::nullopt;
    if (!m_write)
        return std::nullopt;
    // Before the write: an answer to it may be stored the moment it is out.
    m_state.inputReport.markSent();
    const HidWriteResult written = m_write->write(report, static_cast<int>(m_writeLimit.count()));
    // A write to a fan that is gone fails at once; one that times out or
    // stops short met a fan that is there but slow, and reopening it while
    // a write is still held in the kernel would wait for that write.
    const bool failedAtOnce = written == HidWriteResult::Refused || written == HidWriteResult::Failed;
    if (!failedAtOnce || searched || !m_searchBeforeEachWrite)
        return written;
    // The fan may have gone before the system said so: search as the write
    // would have been preceded by a search without the list. Should another
    // fan have taken its place, the report goes to that one, as it would
    // have; the same fan keeps the failure, which is the write's own.
    const QString held = m_devicePath;
    if (!FindFan())
        return std::nullopt;
    if (m_devicePath == held)
        return written;
    m_state.inputReport.markSent();
    return m_write->write(report, static_cast<int>(m_writeLimit.count()));
}

void FanLink::StartReader()
{
    StopReader();
    m_reader = std::make_unique<CReadDataThread>(m_state, m_inputReportLength, this);
    // Queued onto this object's thread, where the drivers of a download live.
    connect(m_reader.get(), &CReadDataThread::answersWaiting, this, &FanLink::answersWaiting);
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

QList<FanListing> ListFans(HidPlatform &platform)
{
    QList<FanListing> fans;
    for (const QString &path : ListFanPaths(platform)) {
        QString error;
        bool denied = false;
        const bool readable = platform.open(path, HidAccess::Read, &error, &denied) != nullptr;
        const bool writable = readable && platform.open(path, HidAccess::Write, &error, &denied) != nullptr;
        fans.append({path, readable && writable});
    }
    return fans;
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
