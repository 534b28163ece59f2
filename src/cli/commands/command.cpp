/*
 * Holds the steps every subcommand shares: parsing its options with a help of its own, loading the
 * one message file it names, writing output to standard output or a path, and choosing the real or
 * the simulated HID platform. Every message goes through say to the context's err. Usage mistakes
 * end with kExitBadInput after pointing at the command's --help.
 */
#include "cli/commands/command.h"

#include "cli/clifiles.h"
#include "device/hidplatform.h"

#include <QCommandLineParser>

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
    // After one failed write nothing more is written, and the error is said only once.
    if (m_outFailed)
        return false;
    // A short write counts as a failure, as well as an error return.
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
    // The parser takes the first argument as the program and skips it, so the program and command
    // names go first.
    arguments.prepend(kProgram + QLatin1Char(' ') + m_name);
    if (!parser.parse(arguments)) {
        *status = usageError(parser.errorText());
        return false;
    }
    // Help goes to standard output and ends the run with success; returning false still stops the
    // command.
    if (parser.isSet(help)) {
        out((HelpText(parser, usage) + afterOptions).toUtf8());
        *status = kExitSuccess;
        return false;
    }
    return true;
}

LedLoadResult Command::load(const QString &path)
{
    // "-" reads the context's standard input, named "standard input" in messages.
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
    *status = fail(
        kExitBadInput,
        input->status == LedLoadResult::Status::Empty
            ? QStringLiteral("%1: empty file").arg(path == QLatin1String("-") ? QStringLiteral("standard input") : path)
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

HidPlatform *Command::platform(const QCommandLineParser &parser, SimulatedBus *bus, std::unique_ptr<HidPlatform> *real,
                               int *status)
{
    // Either option selects the simulated bus, so --simulate-fault alone is enough.
    if (!parser.isSet(QStringLiteral("simulate")) && !parser.isSet(QStringLiteral("simulate-fault"))) {
        *real = m_context.makePlatform();
        return real->get();
    }
    const QString fault = parser.value(QStringLiteral("simulate-fault"));
    *bus = MakeSimulatedBus(fault);
    // An unknown fault leaves bus->platform null, and that null is returned with status set. The
    // real platform is owned by *real and the simulated one by *bus, so the caller keeps both
    // alive while it uses the pointer.
    if (!bus->platform)
        *status = usageError(QStringLiteral("\"%1\" is no fault of the simulated fan; it knows %2.")
                                 .arg(fault, SimulatedFaults().join(QStringLiteral(", "))));
    return bus->platform.get();
}
