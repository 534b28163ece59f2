#include "device/writegate.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

struct WriteGate::Shared
{
    std::mutex mutex;
    std::condition_variable finished;
    bool inFlight = false;
};

WriteGate::WriteGate()
    : m_shared(std::make_shared<Shared>())
{
}

HidWriteResult WriteGate::Run(std::function<HidWriteResult()> write, std::chrono::milliseconds limit)
{
    const std::shared_ptr<Shared> shared = m_shared;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(shared->mutex);
    // A write given up on may come back any moment, and the device may
    // already have answered it: the caller then sends the next report at
    // once, and must not be turned away for the instant the gate takes to
    // open. The wait counts towards this write's limit.
    if (!shared->finished.wait_until(lock, deadline, [&] { return !shared->inFlight; }))
        return HidWriteResult::TimedOut;
    shared->inFlight = true;
    const auto outcome = std::make_shared<std::optional<HidWriteResult>>();
    // Detached: a write stuck in the kernel must not hold up the caller,
    // nor whoever closes the channel; it keeps what it writes to alive and
    // opens the gate again when it finally returns.
    std::thread([shared, outcome, write = std::move(write)] {
        const HidWriteResult result = write();
        std::lock_guard done(shared->mutex);
        *outcome = result;
        shared->inFlight = false;
        shared->finished.notify_all();
    }).detach();
    if (!shared->finished.wait_until(lock, deadline, [&] { return outcome->has_value(); }))
        return HidWriteResult::TimedOut;
    return **outcome;
}

bool WriteGate::Busy() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->inFlight;
}
