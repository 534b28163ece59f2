/*
 * Prints one shell's completion script, written from the same command table the program dispatches
 * on. That way the completions name exactly the commands and options the parsers take.
 */
#include "cli/commands/commandtable.h"

#include "cli/shellcompletions.h"

#include <QCommandLineParser>

#include <optional>

CommandSyntax CompletionsSyntax()
{
    return {};
}

int RunCompletions(Command &cli)
{
    QCommandLineParser parser;
    // The syntax is empty, so the parser holds only what addTo adds for every command.
    CompletionsSyntax().addTo(parser);
    parser.addPositionalArgument(QStringLiteral("shell"), ShellNames().join(QStringLiteral(", ")));
    int status = kExitSuccess;
    if (!cli.parse(parser, QStringLiteral("completions bash|zsh|fish"),
                   QStringLiteral("Prints the completion script for the shell, written from the program's own "
                                  "commands and options. The build writes the three, and an install puts each "
                                  "where its shell looks; this is for a program run from elsewhere."),
                   &status))
        return status;
    const QStringList arguments = parser.positionalArguments();
    // No argument, more than one, or a name ParseShell does not know all end in the same usage
    // error.
    const std::optional<Shell> shell = arguments.size() == 1 ? ParseShell(arguments.first()) : std::nullopt;
    if (!shell)
        return cli.usageError(
            QStringLiteral("completions takes one shell: %1.").arg(ShellNames().join(QStringLiteral(", "))));
    cli.out(CompletionScript(*shell, CommandTable()).toUtf8());
    return kExitSuccess;
}
