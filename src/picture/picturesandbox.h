#pragma once

#include <QString>

// The picture reader process's limits and confinement. Both are set by the
// reader on itself, in two steps: the limits first thing, before it has
// read a byte of the picture; the confinement once Qt's image plugins and
// fonts are loaded (they are files), just before it decodes.

// What a reader's exit status says besides success.
inline constexpr int kReaderOutOfMemory = 3; // an allocation failed where no decoder could say so
inline constexpr int kReaderBadRequest = 4;  // what came in was no request
inline constexpr int kReaderNotConfined = 5; // a confinement the kernel offers could not be set

// Address space (kReaderAddressSpaceMb), processor time (kReaderCpuSeconds
// soft, one more hard), no core file, and no new privileges for it or
// anything it could start. A build with sanitizers keeps its address space:
// their shadow memory is reserved far beyond any such limit.
void LimitReaderProcess();

// No file and no network from here on: Landlock, where the kernel has it,
// refuses every file to be opened, made or changed and every TCP port;
// seccomp refuses the calls that open files, make sockets or start
// programs. Files already open (standard input and output, the loaded
// libraries) stay usable. Returns what was set, as "landlock 3, seccomp",
// or an error that starts "failed:" when something the kernel offers
// could not be set.
QString ConfineReaderProcess();
