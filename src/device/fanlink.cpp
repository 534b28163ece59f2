#include "device/fanlink.h"

#include "device/hidplatform.h"
#include "device/readerthread.h"
#include "model/fixedtexts.h"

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
                m_accessAdvice = m_platform.accessAdvice();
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
    emit stateShown(LinkStateText(connected));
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

std::optional<HidWriteResult> FanLink::WriteReport(const Report &report)
{
    if (m_searchBeforeEachWrite ? !FindFan() : !m_state.connected.load())
        return std::nullopt;
    if (!m_write)
        return std::nullopt;
    // Before the write: an answer to it may be stored the moment it is out.
    m_state.inputReport.markSent();
    return m_write->write(report, static_cast<int>(m_writeLimit.count()));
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
