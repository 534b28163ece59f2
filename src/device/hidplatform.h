#pragma once

#include "device/hidframing.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// The operating system's HID services as the link uses them: list the
// present HID interfaces, open separate read and write channels to one,
// move one report at a time with a time limit, and hear of arrivals and
// removals. One backend per platform behind it, plus a virtual one for tests.

struct HidDeviceInfo
{
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString path;
};

enum class HidWriteResult {
    Written,
    Refused,    // the write could not even start
    Incomplete, // the write ran but did not deliver the whole report
    TimedOut,   // not done within the time limit; the attempt has been abandoned
    Failed,     // any other failure
};

// An open channel to one device interface. Each channel is used by one
// thread at a time; a channel is closed by destroying it.
class HidChannel
{
public:
    virtual ~HidChannel() = default;

    // Waits at most timeoutMs for one input report and stores its data bytes
    // (at most size) in data. Returns the number of bytes stored, 0 when
    // nothing arrived in time, -1 when the read failed (device gone, channel
    // not readable).
    virtual int read(unsigned char *data, int size, int timeoutMs) = 0;

    // Writes one output report: report ID (always 0) and its data bytes.
    virtual HidWriteResult write(const Report &report, int timeoutMs) = 0;
};

enum class HidAccess { Read, Write };

class HidPlatform : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QList<HidDeviceInfo> enumerate() = 0;

    // Opens a channel, or returns null and says why in error. permissionDenied
    // is set when the device exists but this user may not open it.
    virtual std::unique_ptr<HidChannel> open(const QString &path, HidAccess access, QString *error,
                                             bool *permissionDenied) = 0;

    // Starts reporting arrivals and removals of HID interfaces through the
    // two signals, on the thread this object lives in. False when the
    // platform cannot report them.
    virtual bool startMonitoring() = 0;

    // For a user whose fan is listed but may not be opened: what to do
    // about it, in one line, and why, for those who ask (a tooltip). Each
    // system hands out access to devices its own way.
    virtual QString accessAdvice() const = 0;
    virtual QString accessExplanation() const = 0;

signals:
    void deviceArrived();
    void deviceRemoved();
};
