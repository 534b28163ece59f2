#pragma once

#include "device/hidframing.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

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

// What can give the user access to a fan that is listed but may not be
// opened, where a program can do it for them: the window offers to run it,
// and tells the command to type where it cannot.
struct AccessFix
{
    // Whether there is something to fix: false when what gives access is in
    // place already (the fan only has to be plugged in again, or the user is
    // not at the machine), or the platform has nothing to offer.
    bool needed = false;
    // The program that fixes it, found on PATH when it is to run, and its
    // arguments; no program when nothing here can run the fix.
    QString program;
    QStringList arguments;
    // The program's exit statuses that mean the user declined or was not
    // allowed, as against a fix that was tried and failed.
    QList<int> declinedStatuses;
    // What the fix does and where, for the user to agree to before it runs.
    QString description;
    // What to run by hand, where the program cannot be run from here.
    QString command;
};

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
    // Asked anew each time: what gives access may have been put in place
    // since.
    virtual AccessFix accessFix() const = 0;

signals:
    // Also when a device already there changed in a way that may let it be
    // opened now (its access rights given anew): a listener that has its
    // device ignores it, one still looking tries again.
    void deviceArrived();
    void deviceRemoved();
};
