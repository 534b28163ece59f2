#include "device/hidapiplatform.h"

#include "device/fanaccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <hidapi.h>
#include <libudev.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

// pkexec's exit statuses for a password not given, or a user not allowed.
const QList<int> kPkexecDeclined{126, 127};

bool RuleInstalled()
{
    return !InstalledFanRule().isEmpty();
}

// The helper beside the executable's folder, as the build lays it out and
// an install puts it; empty when it is not there.
QString HelperPath()
{
    if (!QCoreApplication::instance())
        return {};
    const QString path =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                        + QStringLiteral(VORTIGRAM_LIBEXEC_FROM_BIN) + QStringLiteral("/vortigram/install-udev-rule"));
    const QFileInfo helper(path);
    return helper.isFile() && helper.isExecutable() ? path : QString();
}

QString InstallRuleCommand()
{
    const QString helper = HelperPath();
    return helper.isEmpty() ? kSourceTreeRuleCommand : QStringLiteral("sudo ") + helper;
}

QString WideToQString(const wchar_t *text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

// What a failed hidraw write says about itself: a write the device or the
// channel could not even take, or one that ran and failed on the bus.
HidWriteResult WriteFailure(int cause)
{
    switch (cause) {
    case ENODEV:
    case ENXIO:
    case ENOENT:
    case ESHUTDOWN:
    case EBADF:
    case EINVAL:
    case EPERM:
    case EACCES:
        return HidWriteResult::Refused;
    default:
        return HidWriteResult::Failed;
    }
}

// One hidapi handle. Reads and writes go straight to the hidraw node;
// hidraw queues every input report for each open handle, so a report
// answering a write is waiting on a handle opened before that write.
class HidapiChannel : public HidChannel
{
public:
    HidapiChannel(hid_device *device, std::optional<WriteGate> gate)
        : m_device(device, hid_close)
        , m_gate(std::move(gate))
    {
    }

    int read(unsigned char *data, int size, int timeoutMs) override
    {
        return hid_read_timeout(m_device.get(), data, static_cast<size_t>(size), timeoutMs);
    }

    // A hidraw write waits in the kernel until the device takes the report
    // or the USB stack gives up, seconds later; the gate bounds the wait.
    HidWriteResult write(const Report &report, int timeoutMs) override
    {
        if (!m_gate)
            return HidWriteResult::Refused;
        const auto framed = HidWriteBuffer(report);
        std::shared_ptr<hid_device> device = m_device;
        return m_gate->Run(
            [device, framed] {
                errno = 0;
                const int written = hid_write(device.get(), framed.data(), framed.size());
                if (written < 0)
                    return WriteFailure(errno);
                return written < static_cast<int>(framed.size()) ? HidWriteResult::Incomplete : HidWriteResult::Written;
            },
            std::chrono::milliseconds(timeoutMs));
    }

private:
    std::shared_ptr<hid_device> m_device;
    std::optional<WriteGate> m_gate; // write channels only
};

} // namespace

HidapiPlatform::HidapiPlatform(QObject *parent)
    : HidPlatform(parent)
{
    hid_init();
}

HidapiPlatform::~HidapiPlatform()
{
    delete m_notifier;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
    hid_exit();
}

QList<HidDeviceInfo> HidapiPlatform::enumerate()
{
    QList<HidDeviceInfo> list;
    hid_device_info *all = hid_enumerate(0, 0);
    for (const hid_device_info *d = all; d; d = d->next)
        list.append({d->vendor_id, d->product_id, QFile::decodeName(d->path)});
    hid_free_enumeration(all);
    return list;
}

std::unique_ptr<HidChannel> HidapiPlatform::open(const QString &path, HidAccess access, QString *error,
                                                 bool *permissionDenied)
{
    // hidapi 0.13 crashes on a node that opens but is no hidraw device, so
    // only nodes the kernel lists as hidraw devices are handed to it.
    const QByteArray node = QFile::encodeName(path);
    const QString name = QFileInfo(path).fileName();
    if (!name.startsWith(QLatin1String("hidraw")) || !QFileInfo::exists(QStringLiteral("/sys/class/hidraw/") + name)) {
        if (error)
            *error = QStringLiteral("not a hidraw device");
        if (permissionDenied)
            *permissionDenied = false;
        return nullptr;
    }
    if (::access(node.constData(), R_OK | W_OK) != 0) {
        const int cause = errno;
        if (permissionDenied)
            *permissionDenied = cause == EACCES || cause == EPERM;
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(cause));
        return nullptr;
    }
    hid_device *device = hid_open_path(node.constData());
    if (!device) {
        if (error)
            *error = WideToQString(hid_error(nullptr));
        return nullptr;
    }
    std::optional<WriteGate> gate;
    if (access == HidAccess::Write)
        gate = m_gates.try_emplace(path).first->second;
    return std::make_unique<HidapiChannel>(device, std::move(gate));
}

QString HidapiPlatform::accessAdvice() const
{
    if (RuleInstalled())
        return QStringLiteral("No access to the fan: unplug it and plug it in again.");
    return QStringLiteral("No access to the fan: run %1, then plug it in again.").arg(InstallRuleCommand());
}

QString HidapiPlatform::accessExplanation() const
{
    const QString why = QStringLiteral("The fan is plugged in, but Linux lets only root open it. The udev "
                                       "rule %1 gives the user at the machine access")
                            .arg(kFanRuleName);
    if (RuleInstalled())
        return why
               + QStringLiteral("; it is installed, and takes effect when the fan is plugged in, for a "
                                "user logged in at the machine itself.");
    return why + QStringLiteral("; %1 installs it.").arg(InstallRuleCommand());
}

AccessFix HidapiPlatform::accessFix() const
{
    AccessFix fix;
    fix.needed = !RuleInstalled();
    const QString helper = HelperPath();
    if (!helper.isEmpty()) {
        fix.program = QStringLiteral("pkexec");
        fix.arguments = QStringList{helper};
    }
    fix.declinedStatuses = kPkexecDeclined;
    fix.description = QStringLiteral("This installs the udev rule %1, which lets the user logged in at this "
                                     "machine open the fan, and applies it to the fan plugged in now. The "
                                     "system asks for an administrator's password first.")
                          .arg(kInstalledFanRulePath);
    fix.command = InstallRuleCommand();
    return fix;
}

bool HidapiPlatform::startMonitoring()
{
    if (m_notifier)
        return true;
    m_udev = udev_new();
    if (!m_udev)
        return false;
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor) < 0)
        return false;
    const int fd = udev_monitor_get_fd(m_monitor);
    if (fd < 0)
        return false;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &HidapiPlatform::drainMonitor);
    return true;
}

void HidapiPlatform::drainMonitor()
{
    while (udev_device *device = udev_monitor_receive_device(m_monitor)) {
        const char *action = udev_device_get_action(device);
        // A change comes when udev applied its rules anew (the helper asks
        // for one after installing the rule): the fan may open now.
        if (action && (std::strcmp(action, "add") == 0 || std::strcmp(action, "change") == 0))
            emit deviceArrived();
        else if (action && std::strcmp(action, "remove") == 0)
            emit deviceRemoved();
        udev_device_unref(device);
    }
}
