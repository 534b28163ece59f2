/*
 * Turns Unix signals into a Qt signal by way of a pipe: the handler writes the signal's number as
 * one byte, and a socket notifier on the read end runs drain on the event loop, which emits caught
 * for each byte. The pipe is shared by the whole process and made only once.
 */
#include "system/unixsignalwatcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};

extern "C" void ForwardSignal(int number)
{
    // Saved and restored, because write may change errno under the code the signal interrupted.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    // Async-signal-safe: one write to a non-blocking pipe, nothing else.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

UnixSignalWatcher::UnixSignalWatcher(std::initializer_list<int> watched, QObject *parent)
    : QObject(parent)
{
    // When pipe2 or a sigaction fails, the constructor returns before making the notifier, so
    // watching() reports false.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    for (int number : watched) {
        struct sigaction action
        {
        };
        action.sa_handler = ForwardSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (::sigaction(number, &action, nullptr) != 0)
            return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSignalWatcher::drain);
}

UnixSignalWatcher::~UnixSignalWatcher() = default;

void UnixSignalWatcher::drain()
{
    unsigned char byte = 0;
    // The read end is non-blocking, so the loop stops once the pipe is empty, and one activation
    // takes every pending byte.
    while (::read(g_pipe[0], &byte, 1) == 1)
        emit caught(byte);
}
