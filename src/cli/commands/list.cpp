/*
 * Lists the attached fans with whether this user may open each, as text lines or as a JSON array.
 * The exit status is kExitNoFan when the list is empty.
 */
#include "cli/commands/commandtable.h"

#include "device/fanlink.h"
#include "device/hidplatform.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

CommandSyntax ListSyntax()
{
    CommandSyntax syntax;
    syntax.add({QStringLiteral("json"), QStringLiteral("Print a JSON array for scripts.")});
    AddSimulateOptions(syntax);
    return syntax;
}

int RunList(Command &cli)
{
    QCommandLineParser parser;
    ListSyntax().addTo(parser);
    int status = kExitSuccess;
    if (!cli.parse(parser, QStringLiteral("list [options]"),
                   QStringLiteral("Lists every attached fan by its HID path, and whether this user may open it."),
                   &status))
        return status;
    if (!parser.positionalArguments().isEmpty())
        return cli.usageError(QStringLiteral("list takes no arguments."));
    SimulatedBus bus;
    std::unique_ptr<HidPlatform> real;
    // cli.platform is handed a simulated bus and a slot for a real platform, both locals here. hid
    // points into one of them, so it is valid only while this function runs.
    HidPlatform *hid = cli.platform(parser, &bus, &real, &status);
    if (!hid)
        return status;
    const QList<FanListing> fans = ListFans(*hid);
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray array;
        for (const FanListing &fan : fans) {
            QJsonObject entry{{QStringLiteral("path"), fan.path}, {QStringLiteral("access"), fan.access}};
            // The platform's advice is added only for a fan that cannot be opened.
            if (!fan.access)
                entry.insert(QStringLiteral("advice"), hid->accessAdvice());
            array.append(entry);
        }
        cli.out(QJsonDocument(array).toJson(QJsonDocument::Indented));
    } else {
        for (const FanListing &fan : fans)
            cli.print(fan.access ? QStringLiteral("%1  ready").arg(fan.path)
                                 : QStringLiteral("%1  no access: %2").arg(fan.path, hid->accessAdvice()));
    }
    // An empty list is still printed first, as [] in JSON mode, so a script gets valid output
    // along with the kExitNoFan status.
    if (fans.isEmpty())
        return cli.fail(kExitNoFan, QStringLiteral("No fan is attached."));
    return kExitSuccess;
}
