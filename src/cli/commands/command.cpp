#include "cli/commands/command.h"

#include "cli/clifiles.h"
#include "device/hidplatform.h"

#include <QCommandLineParser>

QString Wrapped(const QString &text, int indent)
{
    qsizetype lead = 0;
    while (lead < text.size() && text.at(lead) == QLatin1Char(' '))
        ++lead;
    QString out(lead, QLatin1Char(' '));
    int column = static_cast<int>(lead);
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (column > lead && column + 1 + word.size() > 80) {
            out += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
        } else if (column > lead) {
            out += QLatin1Char(' ');
            ++column;
        }
        out += word;
        column += static_cast<int>(word.size());
    }
    return out;
}

QString HelpText(const QCommandLineParser &parser, const QString &usage)
{
    QString text = parser.helpText();
    // Qt sets the description down as it is; here it is wrapped like the rest.
    const QString description = parser.applicationDescription();
    if (!description.isEmpty())
        text.replace(description, Wrapped(description, 0));
    const qsizetype firstLineEnd = text.indexOf(QLatin1Char('\n'));
    text.replace(0, firstLineEnd, QStringLiteral("Usage: %1 %2").arg(kProgram, usage));
    return text;
}

QString Counted(qsizetype count, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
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

bool ParseSeconds(const QString &text, double minimum, double *seconds)
{
    bool ok = false;
    *seconds = text.toDouble(&ok);
    return ok && *seconds >= minimum && *seconds <= 24 * 3600;
}

QString HexDump(const QByteArray &bytes)
{
    QString out;
    for (qsizetype offset = 0; offset < bytes.size(); offset += 16) {
        out += QStringLiteral("%1 ").arg(offset, 8, 16, QLatin1Char('0'));
        for (qsizetype i = offset; i < std::min(offset + 16, bytes.size()); ++i)
            out += QStringLiteral(" %1").arg(static_cast<quint8>(bytes[i]), 2, 16, QLatin1Char('0'));
        out += QLatin1Char('\n');
    }
    return out;
}

int Command::usageError(const QString &message)
{
    say(message);
    say(QStringLiteral("Run \"%1 %2 --help\" for its options.").arg(kProgram, m_name));
    return kExitBadInput;
}

int Command::fail(int status, const QString &message)
{
    say(message);
    return status;
}

bool Command::out(const QByteArray &bytes)
{
    if (m_outFailed)
        return false;
    if (m_context.out->write(bytes) == bytes.size())
        return true;
    m_outFailed = true;
    say(QStringLiteral("standard output: %1").arg(m_context.out->errorString()));
    return false;
}

bool Command::parse(QCommandLineParser &parser, const QString &usage, const QString &description, int *status,
                     const QString &afterOptions)
{
    parser.setApplicationDescription(description);
    const QCommandLineOption help = AddHelpOption(parser);
    QStringList arguments = m_arguments;
    arguments.prepend(kProgram + QLatin1Char(' ') + m_name);
    if (!parser.parse(arguments)) {
        *status = usageError(parser.errorText());
        return false;
    }
    if (parser.isSet(help)) {
        out((HelpText(parser, usage) + afterOptions).toUtf8());
        *status = kExitSuccess;
        return false;
    }
    return true;
}

LedLoadResult Command::load(const QString &path)
{
    if (path == QLatin1String("-"))
        return LoadLedDevice(*m_context.in, QStringLiteral("standard input"));
    return LoadInputFile(path);
}

bool Command::loadNamedFile(const QCommandLineParser &parser, LedLoadResult *input, int *status)
{
    if (parser.positionalArguments().size() != 1) {
        *status = usageError(QStringLiteral("%1 takes one message file.").arg(m_name));
        return false;
    }
    const QString path = parser.positionalArguments().first();
    *input = load(path);
    if (input->loaded())
        return true;
    // The window's words for an empty file name no reason.
    *status = fail(kExitBadInput, input->status == LedLoadResult::Status::Empty
                                      ? QStringLiteral("%1: empty file")
                                            .arg(path == QLatin1String("-") ? QStringLiteral("standard input") : path)
                                      : input->message);
    return false;
}

bool Command::writeOutput(const QString &path, const QByteArray &bytes)
{
    if (path == QLatin1String("-"))
        return out(bytes);
    // A file whole or not at all: a failure leaves an old file as it was
    // and no half-written new one, as the window saves. A device or a FIFO
    // is written into.
    const QString failure = WriteOutputFile(path, bytes);
    if (!failure.isEmpty())
        say(failure);
    return failure.isEmpty();
}

CommandSyntax &CommandSyntax::add(const QCommandLineOption &option, ValueOffer offer, const QStringList &words)
{
    options.append({option, offer, words});
    return *this;
}

QCommandLineOption CommandSyntax::option(const QString &name) const
{
    for (const CommandOption &declared : options) {
        if (declared.option.names().contains(name))
            return declared.option;
    }
    // Asking for an option never declared is the program's own mistake.
    Q_ASSERT_X(false, "CommandSyntax::option", qPrintable(name));
    return QCommandLineOption(name);
}

void CommandSyntax::addTo(QCommandLineParser &parser) const
{
    if (takesMessageFile)
        parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The message file; - reads standard input."));
    for (const CommandOption &declared : options)
        parser.addOption(declared.option);
}

void AddSimulateOptions(CommandSyntax &syntax)
{
    syntax.add({QStringLiteral("simulate"),
                QStringLiteral("Use a simulated fan instead of the USB bus, for trying things without a fan.")});
    syntax.add({QStringLiteral("simulate-fault"),
                QStringLiteral("A testing aid: the simulated fan misbehaves as named: %1 (implies --simulate).")
                    .arg(SimulatedFaults().join(QStringLiteral(", "))),
                QStringLiteral("fault")},
               ValueOffer::Words, SimulatedFaults());
}

HidPlatform *Command::platform(const QCommandLineParser &parser, SimulatedBus *bus,
                                std::unique_ptr<HidPlatform> *real, int *status)
{
    if (!parser.isSet(QStringLiteral("simulate")) && !parser.isSet(QStringLiteral("simulate-fault"))) {
        *real = m_context.makePlatform();
        return real->get();
    }
    const QString fault = parser.value(QStringLiteral("simulate-fault"));
    *bus = MakeSimulatedBus(fault);
    if (!bus->platform)
        *status = usageError(QStringLiteral("\"%1\" is no fault of the simulated fan; it knows %2.")
                                 .arg(fault, SimulatedFaults().join(QStringLiteral(", "))));
    return bus->platform.get();
}
