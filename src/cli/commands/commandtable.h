#pragma once

#include "cli/commands/command.h"

#include <QList>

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
