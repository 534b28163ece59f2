#pragma once

#include "device/writegate.h"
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
    // Linux lets only root open hidraw nodes; the project's udev rule lets
    // the user at the machine open the fan. Installed, the program came with
    // the rule and the fan only has to be plugged in again; without it, the
    // advice names the helper beside the program (or, with none there, the
    // source tree's tools/install-udev-rule).
    QString accessAdvice() const override;
    QString accessExplanation() const override;
    // The helper installed with the program (libexec/vortigram/, found from
    // the executable's folder, in the build tree as in an install) installs
    // and applies the rule as root, through pkexec, which asks for an
    // administrator's password.
    AccessFix accessFix() const override;

private:
    void drainMonitor();

    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    // One per device path: a write still stuck in the kernel holds back
    // the next one, whichever channel it comes through.
    std::map<QString, WriteGate> m_gates;
};
