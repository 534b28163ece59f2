#pragma once

#include "cli/clicontext.h"
#include "cli/simulatedbus.h"
#include "files/ledstorage.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QString>
#include <QStringList>

#include <memory>

class HidPlatform;
class QCommandLineParser;

// What every subcommand does alike: its options parsed with a help of its
// own, the message file it names, the output it writes, the simulated fan.
// Each subcommand is one entry function in a file of its own beside this.

inline const QString kProgram = QStringLiteral("vortigram-cli");

// text broken into lines of at most 80 columns, every line after the
// first indented.
QString Wrapped(const QString &text, int indent);

// A command's help: Qt's, with the first line naming the command instead of
// the path the program was started by.
QString HelpText(const QCommandLineParser &parser, const QString &usage);

// -h and --help. Qt's own help option also offers --help-all, for Qt's
// options, which a program without a display has none of to offer.
QCommandLineOption HelpOption();
QCommandLineOption AddHelpOption(QCommandLineParser &parser);

// A count with its noun: "1 row", "2 rows".
QString Counted(qsizetype count, const QString &one, const QString &many);

// A number of seconds from minimum to a day.
bool ParseSeconds(const QString &text, double minimum, double *seconds);

// Bytes as lines of an offset and up to 16 bytes in hex.
QString HexDump(const QByteArray &bytes);

// What a shell can offer where a command takes a value.
enum class ValueOffer {
    Nothing,        // a number, a path on the fan's bus, free text
    MessageFiles,   // .led files, and the folders on the way to them
    AnyFiles,       // pictures, and files of any kind
    Words,          // one of a fixed list of words
    PictogramNames, // a row's text, in which a { starts a pictogram's name
};

struct CommandOption
{
    QCommandLineOption option;
    ValueOffer offer = ValueOffer::Nothing;
    QStringList words; // ValueOffer::Words: the choices
};

// A command's options and arguments, declared once: the command parses its
// arguments with them, and the shell completions are written from them, so
// the two cannot disagree.
struct CommandSyntax
{
    QList<CommandOption> options;
    bool takesMessageFile = false; // one argument, the message file

    CommandSyntax &add(const QCommandLineOption &option, ValueOffer offer = ValueOffer::Nothing,
                       const QStringList &words = {});
    // The option declared with that name.
    QCommandLineOption option(const QString &name) const;
    void addTo(QCommandLineParser &parser) const;
};

// --simulate and --simulate-fault, for the commands that reach a fan.
void AddSimulateOptions(CommandSyntax &syntax);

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

// The subcommands, each in its own file with the syntax it parses; the
// table in vortigramcli.cpp names them.
int RunList(Command &cli);
CommandSyntax ListSyntax();
int RunSend(Command &cli);
CommandSyntax SendSyntax();
int RunCompose(Command &cli);
CommandSyntax ComposeSyntax();
int RunShow(Command &cli);
CommandSyntax ShowSyntax();
int RunRender(Command &cli);
CommandSyntax RenderSyntax();
int RunImage(Command &cli);
CommandSyntax ImageSyntax();
int RunWatch(Command &cli);
CommandSyntax WatchSyntax();
int RunPictograms(Command &cli);
CommandSyntax PictogramsSyntax();
int RunDoctor(Command &cli);
CommandSyntax DoctorSyntax();
int RunCompletions(Command &cli);
CommandSyntax CompletionsSyntax();

struct CommandEntry
{
    const char *name;
    const char *summary;
    int (*run)(Command &);
    CommandSyntax (*syntax)();
    // Left out of --help and of the completions: a command for packagers.
    bool hidden = false;
};

// Every subcommand, in the order --help lists them.
const QList<CommandEntry> &CommandTable();
