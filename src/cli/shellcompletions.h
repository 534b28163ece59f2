#pragma once

#include "cli/commands/commandtable.h"

#include <QList>
#include <QString>

#include <optional>

enum class Shell { Bash, Zsh, Fish };

// "bash", "zsh" or "fish".
std::optional<Shell> ParseShell(const QString &name);
QStringList ShellNames();

// The shell's completion script for the commands: their names, options
// and what each option's value and argument can be (the mode's pictogram
// names inside a row's text), written from the same syntax the commands
// parse with, so no script is kept by hand. Hidden commands are left out.
QString CompletionScript(Shell shell, const QList<CommandEntry> &commands);
