#include "cli/interruptexit.h"

#include "cli/clicontext.h"

#include <QtGlobal>

#include <atomic>
#include <iterator>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace {

// Lock-free, so the handler may touch them on whichever thread it runs.
std::atomic<int> g_holds{0};
std::atomic<bool> g_pending{false};
std::atomic<bool> g_newlineFirst{false};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// Async-signal-safe: two writes and _exit.
void EndInterrupted()
{
    static const char kSaid[] = "Interrupted.\n";
    // Ctrl-C's ^C, or a progress bar, is left on a line of its own.
    if (g_newlineFirst.load()) [[maybe_unused]]
        const ssize_t newline = ::write(STDERR_FILENO, "\n", 1);
    [[maybe_unused]] const ssize_t said = ::write(STDERR_FILENO, kSaid, sizeof kSaid - 1);
    ::_exit(kExitInterrupted);
}

extern "C" void EndOnSignal(int)
{
    if (g_holds.load() > 0) {
        g_pending.store(true);
        return;
    }
    EndInterrupted();
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM};

} // namespace

struct InterruptExit::Saved
{
    struct sigaction before[std::size(kEndingSignals)];
    bool replaced[std::size(kEndingSignals)] = {};
};

InterruptExit::InterruptExit(bool errIsTerminal)
    : m_saved(std::make_unique<Saved>())
{
    g_newlineFirst.store(errIsTerminal);
    struct sigaction action
    {
    };
    action.sa_handler = EndOnSignal;
    sigemptyset(&action.sa_mask);
    // Restarted, so the library calls under way when a held-back signal
    // comes in carry on as if nothing had happened.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
        struct sigaction &before = m_saved->before[i];
        if (::sigaction(kEndingSignals[i], nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
            continue;
        m_saved->replaced[i] = ::sigaction(kEndingSignals[i], &action, nullptr) == 0;
    }
}

InterruptExit::~InterruptExit()
{
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
        if (m_saved->replaced[i])
            ::sigaction(kEndingSignals[i], &m_saved->before[i], nullptr);
    }
}

InterruptHold::InterruptHold()
{
    g_holds.fetch_add(1);
}

InterruptHold::~InterruptHold()
{
    if (g_holds.fetch_sub(1) == 1 && g_pending.exchange(false))
        EndInterrupted();
}
#else
struct InterruptExit::Saved
{
};

InterruptExit::InterruptExit(bool)
    : m_saved(std::make_unique<Saved>())
{
}

InterruptExit::~InterruptExit() = default;

InterruptHold::InterruptHold() = default;

InterruptHold::~InterruptHold() = default;
#endif
