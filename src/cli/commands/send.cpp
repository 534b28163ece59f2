#include "cli/commands/command.h"

#include "cli/clidownload.h"
#include "cli/simulatedbus.h"
#include "device/downloadimage.h"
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
    syntax.add({QStringLiteral("device"), QStringLiteral("The fan at this HID path (see list); else the first fan."),
                QStringLiteral("path")});
    syntax.add({QStringLiteral("timeout"),
                QStringLiteral("End the download when the fan has not answered for this long (default 3)."),
                QStringLiteral("seconds"), QStringLiteral("3")});
    AddSimulateOptions(syntax);
    return syntax;
}

int RunSend(Command &cli)
{
    QCommandLineParser parser;
    SendSyntax().addTo(parser);
    int status = kExitSuccess;
    if (!cli.parse(parser, QStringLiteral("send [options] FILE"),
                   QStringLiteral("Downloads a message file to the fan, each report as soon as the fan has answered "
                                  "the one before it. With --simulate the bytes the simulated fan received are "
                                  "printed on standard output."),
                   &status))
        return status;
    double timeout = 0;
    if (!ParseSeconds(parser.value(QStringLiteral("timeout")), 0.01, &timeout))
        return cli.usageError(QStringLiteral("--timeout takes a number of seconds, not \"%1\".")
                                  .arg(parser.value(QStringLiteral("timeout"))));

    LedLoadResult input;
    if (!cli.loadNamedFile(parser, &input, &status))
        return status;
    const QByteArray downloadImage = BuildDownloadImage(input.content);

    SimulatedBus bus;
    std::unique_ptr<HidPlatform> real;
    HidPlatform *hid = cli.platform(parser, &bus, &real, &status);
    if (!hid)
        return status;
    CliDownload::Options options;
    options.devicePath = parser.value(QStringLiteral("device"));
    options.timeoutMs = static_cast<int>(timeout * 1000);
    options.progressBar = cli.context().errIsTerminal;
    CliDownload download(*hid, *cli.context().err, options);
    UnixSignalWatcher signalWatcher({SIGINT, SIGTERM});
    QObject::connect(&signalWatcher, &UnixSignalWatcher::caught, &download, &CliDownload::interrupt);
    if (bus.platform)
        cli.say(QStringLiteral("Sending to the simulated fan%1.")
                    .arg(parser.isSet(QStringLiteral("simulate-fault"))
                             ? QStringLiteral(" (fault: %1)").arg(parser.value(QStringLiteral("simulate-fault")))
                             : QString()));
    status = download.run(downloadImage);
    if (bus.fan)
        cli.out(HexDump(bus.fan->received()).toUtf8());
    return status;
}
