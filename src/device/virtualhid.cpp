/*
 * Implements an in-memory HID platform with three cooperating classes. VirtualHidPlatform keeps
 * the plugged devices in plug order and hands out VirtualChannel objects, counted through a
 * counter shared with every channel. A channel's reads and writes go to a VirtualHidDevice, which
 * queues input reports with due times behind one mutex and passes written reports to its received
 * hook. VirtualFan supplies that hook here: it tracks downloads in 128-byte records and echoes
 * reports, and after each write the platform checks whether the fan was set to vanish.
 */
#include "device/virtualhid.h"

#include <QMetaObject>

#include <algorithm>

using namespace std::chrono;

namespace {

class VirtualChannel : public HidChannel
{
public:
    VirtualChannel(VirtualHidPlatform &platform, std::shared_ptr<VirtualHidDevice> device,
                   HidAccess access, std::shared_ptr<std::atomic<int>> counter)
        : m_platform(platform)
        , m_device(std::move(device))
        , m_access(access)
        , m_counter(std::move(counter))
    {
        // Shared by pointer, so openChannels counts every channel still alive.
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

    HidWriteResult write(const Report &report, int) override
    {
        if (m_access != HidAccess::Write)
            return HidWriteResult::Refused;
        // What reaches the device: the data bytes, without the report ID.
        const auto framed = HidWriteBuffer(report);
        const HidWriteResult result = m_device->write(framed.data() + 1, kHidReportDataSize);
        m_platform.afterWrite(m_device);
        return result;
    }

private:
    VirtualHidPlatform &m_platform;
    std::shared_ptr<VirtualHidDevice> m_device;
    HidAccess m_access;
    std::shared_ptr<std::atomic<int>> m_counter;
};

bool IsRecordHeader(const QByteArray &report)
{
    return report.size() >= 2 && static_cast<quint8>(report[0]) == 0xA0
           && static_cast<quint8>(report[1]) == 0x10;
}

} // namespace

VirtualHidDevice::VirtualHidDevice(quint16 vendorId, quint16 productId, QString path)
    : m_info{vendorId, productId, std::move(path)}
{
}

void VirtualHidDevice::setAccessDenied(bool denied)
{
    std::lock_guard lock(m_mutex);
    m_accessDenied = denied;
}

bool VirtualHidDevice::accessDenied() const
{
    std::lock_guard lock(m_mutex);
    return m_accessDenied;
}

int VirtualHidDevice::read(unsigned char *data, int size, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
    for (;;) {
        if (!m_present)
            return -1;
        const auto now = steady_clock::now();
        if (!m_inputs.empty() && m_inputs.front().due <= now) {
            const QByteArray report = m_inputs.front().data;
            m_inputs.pop_front();
            // A report longer than the caller's buffer is cut to size, and the rest of it is
            // dropped.
            const int n = std::min(size, static_cast<int>(report.size()));
            std::copy_n(report.constData(), n, data);
            return n;
        }
        if (now >= deadline)
            return 0;
        const auto wakeAt = m_inputs.empty() ? deadline : std::min(deadline, m_inputs.front().due);
        // Sleeps until the next report is due or the deadline passes, whichever is first; answer
        // and unplugged wake it early, and the loop rechecks everything after each wake.
        m_arrived.wait_until(lock, wakeAt);
    }
}

HidWriteResult VirtualHidDevice::write(const unsigned char *data, int size)
{
    std::lock_guard lock(m_mutex);
    if (!m_present)
        return HidWriteResult::Failed;
    // A positive count refuses that many writes, and -1 refuses all; refused writes never reach
    // received, so the fan does not count them.
    if (m_failWrites != 0) {
        if (m_failWrites > 0)
            --m_failWrites;
        return m_failure;
    }
    // Runs under m_mutex, which lets received call answer as answer requires.
    received(QByteArray(reinterpret_cast<const char *>(data), size));
    return HidWriteResult::Written;
}

void VirtualHidDevice::unplugged()
{
    std::lock_guard lock(m_mutex);
    // Clearing the queue and waking readers makes a blocked read return -1 at once.
    m_present = false;
    m_inputs.clear();
    m_arrived.notify_all();
}

void VirtualHidDevice::answer(const QByteArray &report, milliseconds after)
{
    m_inputs.push_back({report, steady_clock::now() + after});
    m_arrived.notify_all();
}

VirtualFan::VirtualFan(QString path)
    : VirtualHidDevice(0x0C45, 0x7701, std::move(path))
{
}

void VirtualFan::setSilent(bool silent)
{
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

void VirtualFan::setAnswerLimit(int count)
{
    std::lock_guard lock(m_mutex);
    m_answerLimit = count;
}

void VirtualFan::setAnswerDelay(milliseconds delay)
{
    std::lock_guard lock(m_mutex);
    m_delay = delay;
}

void VirtualFan::failWrites(int count, HidWriteResult how)
{
    std::lock_guard lock(m_mutex);
    m_failWrites = count;
    m_failure = how;
}

void VirtualFan::vanishAfter(int reports)
{
    std::lock_guard lock(m_mutex);
    m_vanishAfter = reports;
}

int VirtualFan::vanishAfterReports() const
{
    std::lock_guard lock(m_mutex);
    return m_vanishAfter;
}

QByteArray VirtualFan::received() const
{
    std::lock_guard lock(m_mutex);
    return m_all;
}

QByteArray VirtualFan::lastDownload() const
{
    std::lock_guard lock(m_mutex);
    return m_download;
}

int VirtualFan::reportCount() const
{
    std::lock_guard lock(m_mutex);
    return m_reports;
}

int VirtualFan::downloadsStarted() const
{
    std::lock_guard lock(m_mutex);
    return m_downloads;
}

void VirtualFan::received(const QByteArray &report)
{
    ++m_reports;
    m_all += report;
    // A record header off a record boundary is a new image sent over an
    // unfinished one.
    // A download also ends when the sender has been quiet for a while, as
    // after an image of seven rows, which has no end record.
    const auto now = steady_clock::now();
    // Example: with 192 bytes held, 192 % 128 is 64, so a record header now restarts the download;
    // at 256 bytes it is just the next record.
    const bool restart = m_inDownload && IsRecordHeader(report) && m_download.size() % 128 != 0;
    // Reports more than kQuietEnd apart also start anew, for instance one arriving 350 ms after
    // the previous one.
    const bool starts = !m_inDownload || restart || now - m_lastReport > kQuietEnd;
    m_lastReport = now;
    if (starts) {
        m_inDownload = true;
        m_download.clear();
        ++m_downloads;
    }
    m_download += report;
    const qsizetype size = m_download.size();
    // Empty unless the download ends on a record boundary; an empty record fails IsRecordHeader,
    // so lastRecord[2] is never read out of range.
    const QByteArray lastRecord = size % 128 == 0 ? m_download.right(128) : QByteArray();
    const bool endRecordDone = IsRecordHeader(lastRecord) && static_cast<quint8>(lastRecord[2]) == 0xFF
                               && lastRecord.mid(4, 4) == QByteArray(4, char(0xFF));
    if (endRecordDone || size >= 1024)
        m_inDownload = false;

    // With a limit of 3, reports 1 to 3 are answered and later ones are not; download tracking
    // above goes on either way.
    if (m_silent || (m_answerLimit >= 0 && m_reports > m_answerLimit))
        return;
    QByteArray reply = report;
    if (starts)
        reply[0] = char(0xA1);
    answer(reply, m_delay);
}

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
    QList<HidDeviceInfo> list;
    for (const auto &device : m_devices)
        list.append(device->info());
    return list;
}

std::unique_ptr<HidChannel> VirtualHidPlatform::open(const QString &path, HidAccess access, QString *error,
                                                     bool *permissionDenied)
{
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
        // and the permission flag set, and no match leaves permissionDenied untouched.
        return std::make_unique<VirtualChannel>(*this, device, access, m_openChannels);
    }
    if (error)
        *error = QStringLiteral("No such device");
    return nullptr;
}

void VirtualHidPlatform::afterWrite(const std::shared_ptr<VirtualHidDevice> &device)
{
    // Only a VirtualFan can vanish; with vanishAfter(3) the fan is unplugged after its third
    // report, and the setting goes back to -1 so this happens once.
    auto *fan = dynamic_cast<VirtualFan *>(device.get());
    if (!fan || fan->vanishAfterReports() < 0 || fan->reportCount() < fan->vanishAfterReports())
        return;
    fan->vanishAfter(-1);
    // Gone at once for every later search; the system tells of it later,
    // as it would.
    unplug(device, false);
    // Queued, so the removal is announced from the event loop after this write has returned, while
    // enumerate and open already miss the device.
    QMetaObject::invokeMethod(this, &HidPlatform::deviceRemoved, Qt::QueuedConnection);
}
