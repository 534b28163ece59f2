#pragma once

#include "device/hidframing.h"
#include "device/hidplatform.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

// What the user-interface thread and the reader thread share, each piece
// with its own lock, so neither ever sees half a report or a channel being
// torn down under it.

// The fan's latest input report. The reader stores whole reports; the
// sending step marks byte 1 with kSentMark, which stays until a newer
// report arrives.
//
// Besides the latest, the answers stored since the last report went out
// wait here in order until the user-interface thread takes them: a fan
// that sends other reports between its echoes would otherwise bury an echo
// before anyone looked at it. Answers stored before a report went out
// cannot be answers to it, so marking drops them.
class InputReportBuffer
{
public:
    // A driver that stops taking answers (the download is over, the reader
    // reads on) must not make the waiting ones grow without end: past this
    // many, the oldest go. A fan floods a few thousand reports a second
    // and the user-interface thread takes them many times a second.
    static constexpr std::size_t kWaitingLimit = 4096;

    Report snapshot() const
    {
        std::lock_guard lock(m_mutex);
        return m_report;
    }
    // How many reports have been stored so far.
    unsigned long arrivals() const
    {
        std::lock_guard lock(m_mutex);
        return m_arrivals;
    }
    // True when this answer is the first to wait since the last take or
    // mark: only then need the user-interface thread be told, as it takes
    // all that wait at once.
    bool store(const unsigned char *data, std::size_t length)
    {
        std::lock_guard lock(m_mutex);
        StoreHidRead(m_report, data, length);
        ++m_arrivals;
        if (m_waiting.size() >= kWaitingLimit) {
            m_waiting.pop_front();
            ++m_dropped;
        }
        m_waiting.push_back(m_report);
        return m_waiting.size() == 1;
    }
    void markSent()
    {
        std::lock_guard lock(m_mutex);
        m_report[1] = kSentMark;
        m_waiting.clear();
    }
    // The answers stored since the last take or mark, oldest first.
    std::deque<Report> takeWaiting()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_waiting, {});
    }
    // How many waiting answers went unlooked-at as the limit was reached.
    unsigned long dropped() const
    {
        std::lock_guard lock(m_mutex);
        return m_dropped;
    }
    void clearReportId()
    {
        std::lock_guard lock(m_mutex);
        m_report[0] = 0;
    }

private:
    mutable std::mutex m_mutex;
    Report m_report{};
    unsigned long m_arrivals = 0;
    std::deque<Report> m_waiting;
    unsigned long m_dropped = 0;
};

// The read channel. A search replaces it; the reader holds its own
// reference for the length of a read, so a replaced channel closes only
// when no read uses it any more, and the generation tells the reader to
// leave a wait on the old one.
class ReadChannelSlot
{
public:
    struct Current
    {
        std::shared_ptr<HidChannel> channel;
        unsigned long generation;
    };

    Current current() const
    {
        std::lock_guard lock(m_mutex);
        return {m_channel, m_generation};
    }
    unsigned long generation() const
    {
        std::lock_guard lock(m_mutex);
        return m_generation;
    }
    void replace(std::shared_ptr<HidChannel> channel)
    {
        std::shared_ptr<HidChannel> old;
        {
            std::lock_guard lock(m_mutex);
            old = std::exchange(m_channel, std::move(channel));
            ++m_generation;
        }
        // old closes here, outside the lock, unless a read still holds it.
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<HidChannel> m_channel;
    unsigned long m_generation = 0;
};

struct SharedLinkState
{
    std::atomic<bool> connected{false};
    ReadChannelSlot readChannel;
    InputReportBuffer inputReport;
};
