/*
 * Builds the help text and the option sets that subcommands share. A CommandSyntax collects
 * options, each with the way its value is offered and the words it takes. addTo then puts them on
 * a QCommandLineParser, with a "file" positional argument when takesMessageFile is set. HelpText
 * reshapes the parser's help for printing.
 */
#include "cli/commands/commandsyntax.h"

#include "cli/commands/commandtext.h"
#include "cli/simulatedbus.h"

#include <QCommandLineParser>

QString HelpText(const QCommandLineParser &parser, const QString &usage)
{
    QString text = parser.helpText();
    // Qt sets the description down as it is; here it is wrapped like the rest.
    const QString description = parser.applicationDescription();
    // An empty description is skipped, since replacing an empty string would insert the text at
    // every position.
    if (!description.isEmpty())
        text.replace(description, Wrapped(description, 0));
    const qsizetype firstLineEnd = text.indexOf(QLatin1Char('\n'));
    // Everything before the first newline, Qt's own usage line, becomes "Usage: <program>
    // <usage>".
    text.replace(0, firstLineEnd, QStringLiteral("Usage: %1 %2").arg(kProgram, usage));
    return text;
}

QCommandLineOption HelpOption()
{
    return {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays help on commandline options.")};
}

QCommandLineOption AddHelpOption(QCommandLineParser &parser)
{
    const QCommandLineOption help = HelpOption();
    parser.addOption(help);
    return help;
}

CommandSyntax &CommandSyntax::add(const QCommandLineOption &option, ValueOffer offer, const QStringList &words)
{
    options.append({option, offer, words});
    return *this;
}

QCommandLineOption CommandSyntax::option(const QString &name) const
{
    for (const CommandOption &declared : options) {
        // Any of the option's names matches, so both "h" and "help" find the help option.
        if (declared.option.names().contains(name))
            return declared.option;
    }
    // Asking for an option never declared is the program's own mistake.
    Q_ASSERT_X(false, "CommandSyntax::option", qPrintable(name));
    // Where Q_ASSERT_X does nothing, a bare option of that name is returned instead.
    return QCommandLineOption(name);
}

void CommandSyntax::addTo(QCommandLineParser &parser) const
{
    if (takesMessageFile)
        parser.addPositionalArgument(QStringLiteral("file"),
                                     QStringLiteral("The message file; - reads standard input."));
    for (const CommandOption &declared : options)
        parser.addOption(declared.option);
}

void AddSimulateOptions(CommandSyntax &syntax)
{
    // --simulate is a plain flag; --simulate-fault takes a value, offered as the words of
    // SimulatedFaults, which its description also lists.
    syntax.add({QStringLiteral("simulate"),
                QStringLiteral("Use a simulated fan instead of the USB bus, for trying things without a fan.")});
    syntax.add({QStringLiteral("simulate-fault"),
                QStringLiteral("A testing aid: the simulated fan misbehaves as named: %1 (implies --simulate).")
                    .arg(SimulatedFaults().join(QStringLiteral(", "))),
                QStringLiteral("fault")},
               ValueOffer::Words, SimulatedFaults());
}
