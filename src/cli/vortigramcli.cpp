/*
 * Runs one command line. RunCli holds an InterruptExit while Dispatch parses the program's own
 * options and hands the remaining words to the CommandTable entry named first. It then flushes
 * standard output and turns a failed write into a failure status. CommandTable is the one list of
 * commands that help and dispatch both read. CommandsHelp and kExitStatusHelp supply the text
 * --help prints after Qt's own.
 */
#include "cli/vortigramcli.h"

#include "cli/commands/commandtable.h"
#include "cli/interruptexit.h"
#include "model/printable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileDevice>

#include <algorithm>

const QList<CommandEntry> &CommandTable()
{
    // A function-local static, built on the first call and returned by reference; help lists
    // commands in this order. The final true marks completions hidden: it still runs by name, but
    // CommandsHelp leaves it out.
    static const QList<CommandEntry> table{
        {"list", "the attached fans, and whether this user may open them", RunList, ListSyntax},
        {"send", "download a message file to the fan", RunSend, SendSyntax},
        {"compose", "make a message file from rows of text", RunCompose, ComposeSyntax},
        {"show", "print the rows of a message file as dots", RunShow, ShowSyntax},
        {"render", "draw the preview as a PNG picture or an animated GIF", RunRender, RenderSyntax},
        {"image", "print the bytes a download of a message file sends", RunImage, ImageSyntax},
        {"watch", "print arrivals and removals of fans until interrupted", RunWatch, WatchSyntax},
        {"pictograms", "list the pictograms with their codes, names and dots", RunPictograms, PictogramsSyntax},
        {"doctor", "why a fan cannot be opened, step by step, and what to do next", RunDoctor, DoctorSyntax},
        {"completions", "print the completion script for bash, zsh or fish", RunCompletions, CompletionsSyntax, true},
    };
    return table;
}

namespace {

QString CommandsHelp()
{
    // The width is the longest visible name, and hidden names count as 0. With this table
    // "pictograms" sets it at 10, since the longer "completions" is hidden, so "list" is padded to
    // 10.
    qsizetype width = 0;
    for (const CommandEntry &command : CommandTable())
        width = std::max(width, command.hidden ? 0 : static_cast<qsizetype>(qstrlen(command.name)));
    QString help = QStringLiteral("Commands:\n");
    for (const CommandEntry &command : CommandTable()) {
        if (!command.hidden)
            help += QStringLiteral("  %1  %2\n")
                        .arg(QLatin1String(command.name), -static_cast<int>(width))
                        .arg(QLatin1String(command.summary));
    }
    return help + QStringLiteral("Run \"%1 COMMAND --help\" for the options of a command.\n").arg(kProgram);
}

const QString kExitStatusHelp =
    QStringLiteral("Exit status:\n"
                   "  0    success\n"
                   "  1    any other failure: an output cannot be written, standard output\n"
                   "       takes no more, no whole glyph file\n"
                   "  2    bad usage or a bad input file; render asked to write over its input;\n"
                   "       with compose --strict, a row too long for its mode or a character\n"
                   "       the fan shows no dots for\n"
                   "  3    no fan attached\n"
                   "  4    a fan is attached, but this user may not open it\n"
                   "  5    the fan stopped answering or went away during a download\n"
                   "  130  interrupted (Ctrl-C or SIGTERM)\n");

// The program's own options, or the command named first with the arguments
// after it. top speaks for the program before a command is known.
int Dispatch(const QStringList &arguments, CliContext &context, Command &top, bool *outFailed)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Puts messages on the USB LED fan (HID 0c45:7701) from scripts and terminals."));
    // Everything after the first positional argument stays positional, so in "send --help" the
    // --help reaches send and does not set the program's help.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help = AddHelpOption(parser);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do; see Commands below."));
    // Only the program's own options are parsed here; an unknown one before the command fails with
    // bad usage.
    if (!parser.parse(arguments)) {
        top.say(parser.errorText());
        top.say(QStringLiteral("Run \"%1 --help\" for the commands.").arg(kProgram));
        return kExitBadInput;
    }
    if (parser.isSet(help)) {
        // Help goes to standard output, with the commands and exit statuses after Qt's text.
        top.out((HelpText(parser, QStringLiteral("COMMAND [options] [arguments]")) + QLatin1Char('\n') + CommandsHelp()
                 + QLatin1Char('\n') + kExitStatusHelp)
                    .toUtf8());
        return kExitSuccess;
    }
    if (parser.isSet(version)) {
        top.print(QStringLiteral("%1 %2").arg(kProgram, QCoreApplication::applicationVersion()));
        return kExitSuccess;
    }
    const QStringList positional = parser.positionalArguments();
    // With no command, the message and the command list go to the error stream and the status is
    // bad usage.
    if (positional.isEmpty()) {
        top.say(QStringLiteral("No command given."));
        context.err->write(CommandsHelp().toUtf8());
        return kExitBadInput;
    }
    const QString &name = positional.first();
    for (const CommandEntry &entry : CommandTable()) {
        if (name != QLatin1String(entry.name))
            continue;
        // The command gets only the words after its name, and its write-failure flag is passed
        // back for RunCli.
        Command command(name, positional.mid(1), context);
        const int status = entry.run(command);
        *outFailed = command.outFailed();
        return status;
    }
    top.say(QStringLiteral("\"%1\" is no command.").arg(Printable(name)));
    context.err->write(CommandsHelp().toUtf8());
    return kExitBadInput;
}

} // namespace

int RunCli(const QStringList &arguments, CliContext &context)
{
    const InterruptExit interrupts(context.errIsTerminal);
    Command top(QString(), {}, context);
    bool outFailed = false;
    const int status = Dispatch(arguments, context, top, &outFailed);
    // A failed write by the command or by top counts. The status then becomes a failure, except
    // that an interrupted run keeps its own status.
    outFailed = outFailed || top.outFailed();
    // What a buffered device still holds must reach it to be known written;
    // a failed write to standard output makes a success a failure.
    auto *file = qobject_cast<QFileDevice *>(context.out);
    // A flush is attempted only when no failure is known yet, so a write error is reported once.
    if (file && !outFailed && !file->flush()) {
        outFailed = true;
        top.say(QStringLiteral("standard output: %1").arg(file->errorString()));
    }
    // Whatever the command found (no fan, say), its answer did not arrive.
    return outFailed && status != kExitInterrupted ? kExitFailure : status;
}
