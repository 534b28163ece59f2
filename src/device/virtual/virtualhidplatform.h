#pragma once

#include "device/hidplatform.h"

#include <QList>

#include <atomic>
#include <memory>

class VirtualHidDevice;

// A HID platform in memory: devices are plugged and unplugged by hand, and
// a VirtualFan among them answers like the fan's firmware.
class VirtualHidPlatform : public HidPlatform
{
    Q_OBJECT

public:
    using HidPlatform::HidPlatform;
    ~VirtualHidPlatform() override;

    // Attached devices are listed in the order they were plugged in.
    void plug(std::shared_ptr<VirtualHidDevice> device, bool announce = true);
    void unplug(const std::shared_ptr<VirtualHidDevice> &device, bool announce = true);

    void setMonitoringWorks(bool works) { m_monitoringWorks = works; }
    int openChannels() const;
    // How often the devices were listed, and channels opened, so far.
    int enumerations() const { return m_enumerations; }
    int opens() const { return m_opens; }

    QList<HidDeviceInfo> enumerate() override;
    std::unique_ptr<HidChannel> open(const QString &path, HidAccess access, QString *error,
                                     bool *permissionDenied) override;
    bool startMonitoring() override { return m_monitoringWorks; }
    QString accessAdvice() const override;
    QString accessExplanation() const override;
    // Nothing to fix unless a test says what the fix is.
    AccessFix accessFix() const override { return m_accessFix; }
    void setAccessFix(const AccessFix &fix) { m_accessFix = fix; }

    // Called by the channels after a write, on the writing thread.
    void afterWrite(const std::shared_ptr<VirtualHidDevice> &device);

private:
    QList<std::shared_ptr<VirtualHidDevice>> m_devices;
    bool m_monitoringWorks = true;
    std::atomic<int> m_enumerations{0};
    std::atomic<int> m_opens{0};
    AccessFix m_accessFix;
    std::shared_ptr<std::atomic<int>> m_openChannels = std::make_shared<std::atomic<int>>(0);
};
