#pragma once

#include "cli/clicontext.h"
#include "cli/commands/commandsyntax.h"
#include "cli/commands/commandtext.h"
#include "cli/simulatedbus.h"
#include "files/ledstorage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class HidPlatform;
class QCommandLineParser;

// What every subcommand does alike: its options parsed with a help of its
// own, the message file it names, the output it writes, the simulated fan.
// Each subcommand is one entry function in a file of its own beside this,
// declared in commandtable.h.

// One run of one subcommand: its name, the arguments after it and the
// world it runs in.
class Command
{
public:
    Command(const QString &name, const QStringList &arguments, CliContext &context)
        : m_name(name)
        , m_arguments(arguments)
        , m_context(context)
    {
    }

    const QString &name() const { return m_name; }
    CliContext &context() const { return m_context; }

    // The command's options parsed from its arguments. False when the
    // command should end at once with status (its help was asked for, or
    // its usage is wrong).
    bool parse(QCommandLineParser &parser, const QString &usage, const QString &description, int *status,
               const QString &afterOptions = {});
    // Says what is wrong and where to read more; bad usage's status.
    int usageError(const QString &message);
    int fail(int status, const QString &message);
    void say(const QString &line) { WriteLine(*m_context.err, line); }
    void print(const QString &line) { out((line + QLatin1Char('\n')).toUtf8()); }
    // Writes bytes to standard output; at the first write that fails, says
    // why and writes nothing more. False once one has failed.
    bool out(const QByteArray &bytes);
    bool outFailed() const { return m_outFailed; }

    // The one message file the command names (- for standard input),
    // loaded; false, with status set, when there is not exactly one or it
    // cannot be read.
    bool loadNamedFile(const QCommandLineParser &parser, LedLoadResult *input, int *status);
    // Writes bytes to path ("-": standard output): a file whole or not at
    // all, a device or a FIFO written into.
    bool writeOutput(const QString &path, const QByteArray &bytes);

    // The real HID services, or the simulated fan's bus when the options
    // ask for it; null, with status set, for an unknown fault.
    HidPlatform *platform(const QCommandLineParser &parser, SimulatedBus *bus, std::unique_ptr<HidPlatform> *real,
                          int *status);

private:
    LedLoadResult load(const QString &path);

    QString m_name;
    QStringList m_arguments;
    CliContext &m_context;
    bool m_outFailed = false;
};
