#pragma once

#include <memory>

// Ctrl-C and SIGTERM end every command with the status the manual gives
// for an interruption (130), not with the signal's own death (143 for
// SIGTERM). Commands with an event loop (send, watch) watch the signals
// themselves while it runs, and say where they stood; this covers all the
// rest, including render's long drawing, which runs without one.
//
// While an InterruptExit lives, either signal ends the program at once
// with "Interrupted." on standard error and status 130. Nothing the
// commands make is on disk before its last step, so nothing partial is
// left; that last step holds the signals back (InterruptHold). A signal
// the program was started with ignoring (a background job's Ctrl-C) stays
// ignored. The handlers before it are put back when it goes.
class InterruptExit
{
public:
    explicit InterruptExit(bool errIsTerminal);
    ~InterruptExit();

    InterruptExit(const InterruptExit &) = delete;
    InterruptExit &operator=(const InterruptExit &) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

// While one lives, an interruption waits: a file being replaced is
// replaced whole or not at all. One that came meanwhile ends the program
// when the last hold goes.
class InterruptHold
{
public:
    InterruptHold();
    ~InterruptHold();

    InterruptHold(const InterruptHold &) = delete;
    InterruptHold &operator=(const InterruptHold &) = delete;
};
