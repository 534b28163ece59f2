#pragma once

#include "device/hidframing.h"
#include "device/linkstate.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class CReadDataThread;
class HidPlatform;

// The link to the fan: finding and opening it, following its arrival and
// removal, writing reports and running the reader of its answers. Lives on
// the user-interface thread; only the reader thread runs elsewhere, and it
// touches nothing but SharedLinkState. What it knows of the fan it reports
// as values (connected or not, the fans attached, access refused, the
// system's word on a fan it could not open); the window and the command
// line each word them in their own way.
class FanLink : public QObject
{
    Q_OBJECT

public:
    FanLink(HidPlatform &platform, QObject *parent = nullptr);
    ~FanLink() override;

    // Only the fan at this HID path is used; empty for the first fan found.
    void setWantedPath(const QString &path) { m_wantedPath = path; }
    // The window makes sure before every report that the fan it holds is
    // still the one to use, as a fan that was pulled out and put back, or
    // another plugged in ahead of it, must be found anew. A driver that
    // hears of removals and ends on them may write to the fan it has.
    void setSearchBeforeEachWrite(bool search) { m_searchBeforeEachWrite = search; }

    // Looks for the first fan among the present HID interfaces and opens
    // its read and write channels; the old channels are closed first. True
    // when both channels are open.
    bool FindFan();
    // FindFan at start-up and on arrival; sets the report lengths.
    bool OpenFan();
    bool RegisterFanNotification();
    void HandleArrival();
    void HandleRemoval();

    // Makes sure of the fan (unless told not to), marks the latest answer
    // as sent (see InputReportBuffer) and writes one report to the fan.
    // Empty when no fan was found to write to; otherwise how the write
    // went. A write that failed still leaves the transfer waiting for an
    // answer: the caller says so in its own way and goes on.
    //
    // While the system reports arrivals and removals, making sure costs
    // nothing: the fan held is still the one the kept list puts first, and
    // its open channels are used again. A write that fails at once is the
    // one sign the list may be behind the bus, so then the bus is searched
    // and the fan opened anew, as it is before every write where nothing is
    // reported.
    std::optional<HidWriteResult> WriteReport(const Report &report);

    // The HID paths of the attached fans, first the one the link uses
    // (unless a wanted path picks another), as last listed: kept up to date
    // by arrivals and removals while they are reported.
    const QStringList &AttachedFans() const { return m_fans; }

    // How long a write may take before it is given up and said to have
    // timed out. A fan takes a report in a few milliseconds; tests on an
    // emulated machine, where everything is many times slower, allow more.
    static constexpr std::chrono::milliseconds kWriteLimit{100};
    void setWriteLimit(std::chrono::milliseconds limit) { m_writeLimit = limit; }

    void StartReader();
    void StopReader();
    bool readerRunning() const { return m_reader != nullptr; }

    // Why the last search found the fan listed but could not open it;
    // empty when it opened the fan or found none listed.
    const QString &SearchProblem() const { return m_searchProblem; }
    // A fan is attached that this user may not open, as the last search
    // found it; cleared once a search opens a fan.
    bool accessDenied() const { return m_accessDenied; }

    bool Connected() const { return m_state.connected.load(); }
    const QString &DevicePath() const { return m_devicePath; }
    int InputReportLength() const { return m_inputReportLength; }
    int OutputReportLength() const { return m_outputReportLength; }

    InputReportBuffer &InputReport() { return m_state.inputReport; }

signals:
    // The link looked for the fan after an arrival or a removal, and holds
    // one now or not. Said again when nothing changed: it is the state to
    // show from now on.
    void connectionReported(bool connected);
    // accessDenied() has changed: said once as a search first finds the fan
    // refused, and once as a search opens a fan again.
    void accessChanged(bool denied);
    // The fan went away; a transfer in progress cannot go on.
    void fanLost();
    // Answers of the fan wait in InputReport() to be taken: said when the
    // first of them is stored, not again until they have been taken.
    void answersWaiting();
    // AttachedFans() has changed.
    void fansChanged();

private:
    void CloseChannels();
    // Lists the attached fans anew; says so when the list changed.
    void ListAgain();
    // The fan the link is to use by the list: the wanted one, else the first.
    QString FanToUse() const;
    // The fan held is open and still the one to use.
    bool HoldingFanToUse() const;

    HidPlatform &m_platform;
    SharedLinkState m_state;
    std::unique_ptr<HidChannel> m_write;
    std::unique_ptr<CReadDataThread> m_reader;
    QString m_devicePath;
    QString m_wantedPath;
    QString m_searchProblem;
    bool m_accessDenied = false;
    bool m_searchBeforeEachWrite = true;
    QStringList m_fans;
    bool m_listKept = false; // arrivals and removals are reported
    int m_inputReportLength = 0;
    int m_outputReportLength = 0;
    std::chrono::milliseconds m_writeLimit = kWriteLimit;
};

// The HID paths of the attached fans, in the order the system lists them.
QStringList ListFanPaths(HidPlatform &platform);

struct FanListing
{
    QString path;
    bool access = false; // this user may open it for reading and writing
};

// The attached fans, each opened once to learn whether this user may.
QList<FanListing> ListFans(HidPlatform &platform);
