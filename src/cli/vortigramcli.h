#pragma once

#include "cli/clicontext.h"

#include <QStringList>

// Runs one command line of vortigram-cli (arguments[0] is the program's
// name) in context and returns its exit status.
int RunCli(const QStringList &arguments, CliContext &context);
