/*
 * Runs the access diagnosis, which gives one report for each fan, and prints it either as text
 * with a mark on each step or as one JSON object. The exit status is always that of the worst
 * report. The environment comes from the context when the context supplies one; otherwise it is
 * the real system, with the platform's command for installing the rule.
 */
#include "cli/commands/commandtable.h"

#include "device/fanaccess.h"
#include "device/hidplatform.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Each step carries its report's fan path when there is one, so the steps of several fans can
// share one array and still be told apart.
QJsonArray StepsJson(const DoctorReport &report)
{
    QJsonArray steps;
    for (const DoctorStep &step : report.steps) {
        QJsonObject entry{{QStringLiteral("step"), step.step},
                          {QStringLiteral("ok"), step.ok},
                          {QStringLiteral("detail"), step.detail}};
        if (!report.fan.isEmpty())
            entry.insert(QStringLiteral("fan"), report.fan);
        steps.append(entry);
    }
    return steps;
}

// NoAccess breaks out to the return after the switch. That return also covers any value outside
// the three named cases.
int DoctorExitStatus(const DoctorReport &report)
{
    switch (report.verdict) {
    case FanAccessVerdict::Ready:
        return kExitSuccess;
    case FanAccessVerdict::NoFan:
        return kExitNoFan;
    case FanAccessVerdict::NoAccess:
        break;
    }
    return kExitNoAccess;
}

// The report whose verdict is worst leads: its next step is the one to take.
const DoctorReport &Worst(const QList<DoctorReport> &reports)
{
    // Worst means the greatest verdict in the enum's order. On a tie, max_element keeps the first
    // such report. There must be at least one report.
    return *std::max_element(reports.begin(), reports.end(),
                             [](const DoctorReport &a, const DoctorReport &b) { return a.verdict < b.verdict; });
}

} // namespace

CommandSyntax DoctorSyntax()
{
    CommandSyntax syntax;
    syntax.add({QStringLiteral("json"), QStringLiteral("Print one JSON object for scripts.")});
    return syntax;
}

int RunDoctor(Command &cli)
{
    QCommandLineParser parser;
    DoctorSyntax().addTo(parser);
    int status = kExitSuccess;
    if (!cli.parse(parser, QStringLiteral("doctor [--json]"),
                   QStringLiteral("Explains, in order, each step between this user and a working fan: the fan on "
                                  "the USB bus, its hidraw node and who may open it, the udev rule, and whether "
                                  "this user is at the machine's seat; then the one next thing to do. Exit status "
                                  "0 when the fan opens for writing, 3 with no fan attached, 4 when one is attached "
                                  "but this user may not open it."),
                   &status))
        return status;
    if (!parser.positionalArguments().isEmpty())
        return cli.usageError(QStringLiteral("doctor takes no arguments."));

    const CliContext &context = cli.context();
    DoctorEnvironment environment;
    // A context that supplies an environment replaces the real system entirely, and no platform is
    // made.
    if (context.doctorEnvironment) {
        environment = context.doctorEnvironment();
    } else {
        environment = DoctorEnvironment::Real();
        // The platform knows where this build or install keeps its helper.
        if (const std::unique_ptr<HidPlatform> platform = context.makePlatform())
            environment.installRuleCommand = platform->accessFix().command;
    }
    const QList<DoctorReport> reports = Diagnose(environment);
    const DoctorReport &worst = Worst(reports);

    // The steps of every report are flattened into one array. fans lists only the reports that
    // name a fan, and the top-level next and status are the worst report's.
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray steps, fans;
        for (const DoctorReport &report : reports) {
            for (const auto &step : StepsJson(report))
                steps.append(step);
            if (!report.fan.isEmpty())
                fans.append(QJsonObject{{QStringLiteral("fan"), report.fan},
                                        {QStringLiteral("status"), DoctorExitStatus(report)},
                                        {QStringLiteral("next"), report.next}});
        }
        const QJsonObject object{{QStringLiteral("steps"), steps},
                                 {QStringLiteral("fans"), fans},
                                 {QStringLiteral("next"), worst.next},
                                 {QStringLiteral("status"), DoctorExitStatus(worst)}};
        cli.out(QJsonDocument(object).toJson(QJsonDocument::Indented));
        return DoctorExitStatus(worst);
    }

    // A pipe or a log may not take the marks; the words say the same.
    const bool marks = context.outIsTerminal && context.utf8Locale;
    const QString okMark = marks ? QStringLiteral("✓") : QStringLiteral("ok  ");
    const QString failMark = marks ? QStringLiteral("✗") : QStringLiteral("FAIL");
    for (const DoctorReport &report : reports) {
        // The fan is named only when there is more than one report to tell apart.
        if (reports.size() > 1)
            cli.print(QStringLiteral("Fan %1:").arg(report.fan));
        for (const DoctorStep &step : report.steps)
            cli.print(QStringLiteral("%1 %2").arg(step.ok ? okMark : failMark, step.detail));
        cli.print(QStringLiteral("Next: %1").arg(report.next));
        // The reports are compared by address, so a blank line separates them but does not follow
        // the last one.
        if (&report != &reports.last())
            cli.print(QString());
    }
    return DoctorExitStatus(worst);
}
