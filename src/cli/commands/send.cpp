/*
 * Sends a message file to one or more fans, or to a simulated one. RunSend checks the options,
 * loads the file, and builds one download image that every fan receives. It then chooses between
 * three drivers: CliPlugDownloads for --on-plug, CliDownloadGroup for several fans, and
 * CliDownload for one fan. A UnixSignalWatcher for SIGINT and SIGTERM is connected to the
 * interrupt slot of whichever driver runs. After the download, the bytes the simulated fan
 * received are printed as hex.
 */
#include "cli/commands/commandtable.h"

#include "cli/clidownload.h"
#include "cli/clidownloadgroup.h"
#include "cli/simulatedbus.h"
#include "device/downloadimage.h"
#include "device/fanlink.h"
#include "device/hidplatform.h"
#include "device/virtual/virtualfan.h"
#include "files/ledfile.h"
#include "system/unixsignalwatcher.h"

#include <QCommandLineParser>

#include <csignal>

CommandSyntax SendSyntax()
{
    CommandSyntax syntax;
    syntax.takesMessageFile = true;
    syntax.add({QStringLiteral("device"),
                QStringLiteral("The fan at this HID path (see list); else the first fan. Given more than once, "
                               "each of those fans."),
                QStringLiteral("path")});
    syntax.add({QStringLiteral("all"), QStringLiteral("Every fan attached.")});
    syntax.add({QStringLiteral("on-plug"),
                QStringLiteral("Every fan attached, then each fan as it is plugged in, until interrupted.")});
    // The default is given as the string "3", so ParseSeconds always has a value to read.
    syntax.add({QStringLiteral("timeout"),
                QStringLiteral("End the download when the fan has not answered for this long (default 3)."),
                QStringLiteral("seconds"), QStringLiteral("3")});
    AddSimulateOptions(syntax);
    return syntax;
}

namespace {

// The paths given with --device, each once, in the order given: the same
// fan twice would be two downloads fighting over it.
QStringList NamedDevices(const QCommandLineParser &parser)
{
    QStringList paths;
    for (const QString &path : parser.values(QStringLiteral("device"))) {
        // The first occurrence decides the order: "a b a" gives "a b".
        if (!paths.contains(path))
            paths.append(path);
    }
    return paths;
}

} // namespace

int RunSend(Command &cli)
{
    QCommandLineParser parser;
    SendSyntax().addTo(parser);
    int status = kExitSuccess;
    if (!cli.parse(parser, QStringLiteral("send [options] FILE"),
                   QStringLiteral("Downloads a message file to the fan, each report as soon as the fan has answered "
                                  "the one before it. With --simulate the bytes the simulated fan received are "
                                  "printed on standard output. Several fans (--all, --on-plug, or --device more "
                                  "than once) are sent to side by side: one line a fan, starting with its path, "
                                  "and no progress bar. The status is then the worst of theirs, in the order 130, "
                                  "5, 4, 3, 0. --on-plug goes on to send to each fan as it is plugged in, again to "
                                  "one plugged back, until Ctrl-C or SIGTERM, and ends with 130."),
                   &status))
        return status;
    double timeout = 0;
    // 0.01 is the smallest timeout ParseSeconds accepts; the error echoes the raw text back.
    if (!ParseSeconds(parser.value(QStringLiteral("timeout")), 0.01, &timeout))
        return cli.usageError(QStringLiteral("--timeout takes a number of seconds, not \"%1\".")
                                  .arg(parser.value(QStringLiteral("timeout"))));
    const bool all = parser.isSet(QStringLiteral("all"));
    const bool onPlug = parser.isSet(QStringLiteral("on-plug"));
    const QStringList devices = NamedDevices(parser);
    // --on-plug together with --device is not refused; the named devices are passed on to
    // CliPlugDownloads.
    if (all && !devices.isEmpty())
        return cli.usageError(QStringLiteral("--all sends to every fan and --device to the fans named: give one "
                                             "or the other."));

    LedLoadResult input;
    if (!cli.loadNamedFile(parser, &input, &status))
        return status;
    // The image is built once and shared by every fan that is sent to.
    const QByteArray downloadImage = BuildDownloadImage(input.content);

    // The bus is filled only when platform() sets up a simulation. The real platform is owned by
    // `real`, so hid stays valid until the function returns.
    SimulatedBus bus;
    std::unique_ptr<HidPlatform> real;
    HidPlatform *hid = cli.platform(parser, &bus, &real, &status);
    if (!hid)
        return status;
    // Truncated toward zero: 0.0155 s becomes 15 ms.
    const int timeoutMs = static_cast<int>(timeout * 1000);
    // The watcher exists before any driver runs, so a Ctrl-C during the download reaches the
    // driver's interrupt slot.
    UnixSignalWatcher signalWatcher({SIGINT, SIGTERM});
    if (bus.platform)
        cli.say(QStringLiteral("Sending to the simulated fan%1.")
                    .arg(parser.isSet(QStringLiteral("simulate-fault"))
                             ? QStringLiteral(" (fault: %1)").arg(parser.value(QStringLiteral("simulate-fault")))
                             : QString()));
    // --on-plug is tested first, so it wins over --all and over several --device options.
    if (onPlug) {
        CliPlugDownloads downloads(*hid, *cli.context().err, timeoutMs, devices);
        QObject::connect(&signalWatcher, &UnixSignalWatcher::caught, &downloads, &CliPlugDownloads::interrupt);
        status = downloads.run(downloadImage);
    } else if (all || devices.size() > 1) {
        const QStringList paths = all ? ListFanPaths(*hid) : devices;
        // An empty list can come only from --all, because with devices the list has at least two
        // paths.
        if (paths.isEmpty()) {
            status = cli.fail(kExitNoFan, QStringLiteral("No fan is attached."));
        } else {
            CliDownloadGroup downloads(*hid, *cli.context().err, timeoutMs);
            QObject::connect(&signalWatcher, &UnixSignalWatcher::caught, &downloads, &CliDownloadGroup::interrupt);
            status = downloads.run(paths, downloadImage);
        }
    } else {
        CliDownload::Options options;
        // With no --device this is an empty string.
        options.devicePath = devices.value(0);
        options.timeoutMs = timeoutMs;
        // A progress bar is drawn only when standard error is a terminal.
        options.progressBar = cli.context().errIsTerminal;
        CliDownload download(*hid, *cli.context().err, options);
        QObject::connect(&signalWatcher, &UnixSignalWatcher::caught, &download, &CliDownload::interrupt);
        status = download.run(downloadImage);
    }
    // The dump follows the download, so it holds every byte the simulated fan received, even after
    // a failure.
    if (bus.fan)
        cli.out(HexDump(bus.fan->received()).toUtf8());
    return status;
}
