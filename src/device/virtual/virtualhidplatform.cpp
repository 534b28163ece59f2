/*
 * Implements the HID platform over a list of in-memory devices. open hands out a VirtualChannel
 * bound to one device and one access direction, counted in a counter the channels share with the
 * platform. Its reads go straight to the device, and its writes pass the device's write gate,
 * after which the platform may unplug a device that chose to leave. The list keeps plug order, and
 * enumerate and open scan it in that order.
 */
#include "device/virtual/virtualhidplatform.h"

#include "device/virtual/virtualhiddevice.h"

#include <QMetaObject>

namespace {

class VirtualChannel : public HidChannel
{
public:
    VirtualChannel(VirtualHidPlatform &platform, std::shared_ptr<VirtualHidDevice> device, HidAccess access,
                   std::shared_ptr<std::atomic<int>> counter)
        : m_platform(platform)
        , m_device(std::move(device))
        , m_access(access)
        , m_counter(std::move(counter))
    {
        // The counter is shared by pointer, so openChannels counts every channel still alive.
        ++*m_counter;
    }
    ~VirtualChannel() override { --*m_counter; }

    int read(unsigned char *data, int size, int timeoutMs) override
    {
        // A channel opened for writing cannot read, and one opened for reading cannot write.
        if (m_access != HidAccess::Read)
            return -1;
        return m_device->read(data, size, timeoutMs);
    }

    HidWriteResult write(const Report &report, int timeoutMs) override
    {
        if (m_access != HidAccess::Write)
            return HidWriteResult::Refused;
        // What reaches the device: the data bytes, without the report ID.
        const auto framed = HidWriteBuffer(report);
        std::shared_ptr<VirtualHidDevice> device = m_device;
        // The job holds its own copies of the device pointer and the framed buffer rather than
        // using this channel's members.
        const HidWriteResult result =
            device->writeGate().Run([device, framed] { return device->write(framed.data() + 1, kReportDataSize); },
                                    std::chrono::milliseconds(timeoutMs));
        m_platform.afterWrite(m_device);
        return result;
    }

private:
    VirtualHidPlatform &m_platform;
    std::shared_ptr<VirtualHidDevice> m_device;
    HidAccess m_access;
    std::shared_ptr<std::atomic<int>> m_counter;
};

} // namespace

VirtualHidPlatform::~VirtualHidPlatform()
{
    for (const auto &device : m_devices)
        device->unplugged();
}

void VirtualHidPlatform::plug(std::shared_ptr<VirtualHidDevice> device, bool announce)
{
    m_devices.append(std::move(device));
    if (announce)
        emit deviceArrived();
}

void VirtualHidPlatform::unplug(const std::shared_ptr<VirtualHidDevice> &device, bool announce)
{
    // A device not in the list is left alone and no signal is sent.
    if (!m_devices.removeOne(device))
        return;
    device->unplugged();
    if (announce)
        emit deviceRemoved();
}

int VirtualHidPlatform::openChannels() const
{
    return m_openChannels->load();
}

QList<HidDeviceInfo> VirtualHidPlatform::enumerate()
{
    ++m_enumerations;
    QList<HidDeviceInfo> list;
    for (const auto &device : m_devices)
        list.append(device->info());
    return list;
}

std::unique_ptr<HidChannel> VirtualHidPlatform::open(const QString &path, HidAccess access, QString *error,
                                                     bool *permissionDenied)
{
    ++m_opens;
    for (const auto &device : m_devices) {
        if (device->info().path != path)
            continue;
        if (device->accessDenied()) {
            if (error)
                *error = QStringLiteral("Permission denied");
            if (permissionDenied)
                *permissionDenied = true;
            return nullptr;
        }
        // The first device whose path matches decides; a denied one yields nullptr with the error
        // and the permission flag set.
        return std::make_unique<VirtualChannel>(*this, device, access, m_openChannels);
    }
    if (error)
        *error = QStringLiteral("No such device");
    return nullptr;
}

QString VirtualHidPlatform::accessAdvice() const
{
    return QStringLiteral("No access to the simulated fan: it was set up to refuse this user.");
}

QString VirtualHidPlatform::accessExplanation() const
{
    return QStringLiteral("The simulated fan plays a fan that this user may not open.");
}

void VirtualHidPlatform::afterWrite(const std::shared_ptr<VirtualHidDevice> &device)
{
    if (!device->leavesNow())
        return;
    // Gone at once for every later search; the system tells of it later,
    // as it would.
    unplug(device, false);
    // Queued, so the removal is announced from the event loop after this write has returned, while
    // enumerate and open already miss the device.
    QMetaObject::invokeMethod(this, &HidPlatform::deviceRemoved, Qt::QueuedConnection);
}
