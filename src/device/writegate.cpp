#include "device/writegate.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

// How long the writing thread waits for the next report before it ends. A
// download's reports follow each other within milliseconds, and starting a
// thread for each cost more than the report's own trip; an idle device
// keeps no thread.
constexpr auto kWriterIdle = std::chrono::seconds(5);

} // namespace

struct WriteGate::Shared
{
    std::mutex mutex;
    std::condition_variable finished;
    std::condition_variable queued;
    bool inFlight = false;
    bool writerRunning = false;
    std::function<HidWriteResult()> job;
    std::shared_ptr<std::optional<HidWriteResult>> outcome;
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
    shared->job = std::move(write);
    shared->outcome = outcome;
    if (shared->writerRunning) {
        shared->queued.notify_one();
    } else {
        shared->writerRunning = true;
        // Detached: a write stuck in the kernel must not hold up the
        // caller, nor whoever closes the channel; the thread keeps what it
        // writes to alive and opens the gate again when the write returns.
        std::thread([shared] { Write(shared); }).detach();
    }
    if (!shared->finished.wait_until(lock, deadline, [&] { return outcome->has_value(); }))
        return HidWriteResult::TimedOut;
    return **outcome;
}

bool WriteGate::Busy() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->inFlight;
}

void WriteGate::Write(const std::shared_ptr<Shared> &shared)
{
    std::unique_lock lock(shared->mutex);
    for (;;) {
        if (!shared->queued.wait_for(lock, kWriterIdle, [&] { return bool(shared->job); })) {
            shared->writerRunning = false;
            return;
        }
        std::function<HidWriteResult()> job = std::exchange(shared->job, {});
        const std::shared_ptr<std::optional<HidWriteResult>> outcome = std::exchange(shared->outcome, {});
        lock.unlock();
        const HidWriteResult result = job();
        // What the write held (the device's channel among it) is let go
        // here, not under the lock.
        job = nullptr;
        lock.lock();
        *outcome = result;
        shared->inFlight = false;
        shared->finished.notify_all();
    }
}
