#pragma once

#include "device/boundedwrite.h"
#include "device/hidplatform.h"

#include <map>

class QSocketNotifier;
struct udev;
struct udev_monitor;

// The HID platform of Linux: hidapi (hidraw backend) lists, opens, reads
// and writes; a udev monitor on the hidraw subsystem, read through a socket
// notifier on the event loop, tells of arrivals and removals.
class HidapiPlatform : public HidPlatform
{
    Q_OBJECT

public:
    explicit HidapiPlatform(QObject *parent = nullptr);
    ~HidapiPlatform() override;

    QList<HidDeviceInfo> enumerate() override;
    std::unique_ptr<HidChannel> open(const QString &path, HidAccess access, QString *error,
                                     bool *permissionDenied) override;
    bool startMonitoring() override;

private:
    void drainMonitor();

    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    // One per device path: a write still stuck in the kernel holds back
    // the next one, whichever channel it comes through.
    std::map<QString, WriteGate> m_gates;
};
