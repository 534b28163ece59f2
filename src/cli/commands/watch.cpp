/*
 * Reports fans as they come and go. It prints the fans present at the start, then compares fresh
 * snapshots of the fan paths, either when the platform signals an arrival or a removal, or once a
 * second when monitoring cannot start. It runs until SIGINT or SIGTERM ends the event loop with
 * kExitInterrupted.
 */
#include "cli/commands/commandtable.h"

#include "device/fanlink.h"
#include "device/hidplatform.h"
#include "system/unixsignalwatcher.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QTimer>

#include <csignal>
#include <memory>
#include <set>

CommandSyntax WatchSyntax()
{
    return {};
}

int RunWatch(Command &cli)
{
    QCommandLineParser parser;
    int status = kExitSuccess;
    if (!cli.parse(parser, QStringLiteral("watch"),
                   QStringLiteral("Prints the fans attached now, then every arrival and removal of a fan as it "
                                  "happens, one line each, until interrupted."),
                   &status))
        return status;
    // The parser declares no options, so any word after watch arrives here as a positional
    // argument.
    if (!parser.positionalArguments().isEmpty())
        return cli.usageError(QStringLiteral("watch takes no arguments."));
    const std::unique_ptr<HidPlatform> hid = cli.context().makePlatform();
    // A std::set keeps the paths sorted, so lines come out in path order and a lookup is a count.
    const auto fanPaths = [&hid] {
        const QStringList paths = ListFanPaths(*hid);
        return std::set<QString>(paths.cbegin(), paths.cend());
    };
    std::set<QString> known = fanPaths();
    for (const QString &path : known)
        cli.print(QStringLiteral("present %1").arg(path));
    // Every signal triggers a full rescan, so one signal may report several changes, or none if
    // nothing differs. Removals are printed before arrivals, and known is replaced only after both
    // passes.
    const auto look = [&] {
        const std::set<QString> now = fanPaths();
        for (const QString &path : known) {
            if (!now.count(path))
                cli.print(QStringLiteral("removed %1").arg(path));
        }
        for (const QString &path : now) {
            if (!known.count(path))
                cli.print(QStringLiteral("arrived %1").arg(path));
        }
        known = now;
    };
    QEventLoop loop;
    QObject::connect(hid.get(), &HidPlatform::deviceArrived, &loop, look);
    QObject::connect(hid.get(), &HidPlatform::deviceRemoved, &loop, look);
    // Where the system announces nothing, a look every second does.
    QTimer poll;
    poll.setInterval(1000);
    QObject::connect(&poll, &QTimer::timeout, &loop, look);
    // Polling starts only when startMonitoring fails.
    if (!hid->startMonitoring())
        poll.start();
    UnixSignalWatcher signalWatcher({SIGINT, SIGTERM});
    // The exit code passed to loop.exit becomes the return value of exec, and so the command's
    // status.
    QObject::connect(&signalWatcher, &UnixSignalWatcher::caught, &loop, [&loop] { loop.exit(kExitInterrupted); });
    return loop.exec();
}
