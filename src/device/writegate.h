#pragma once

#include "device/hidplatform.h"

#include <chrono>
#include <functional>
#include <memory>

// Gives a blocking device write a time limit it cannot give itself. A USB
// HID write may sit in the kernel for seconds when the device stops taking
// reports, and cannot be cancelled from user space; so the write runs on a
// thread of its own, and the caller waits for it at most the limit. One
// gate belongs to one device, whatever channels are opened to it: while a
// write to the device is still in the kernel, no second one is started: the
// caller waits for it within its own limit, and hears that the device is not
// taking reports in time when it does not come back.
class WriteGate
{
public:
    WriteGate();

    // Runs write (which blocks until the device took the report or failed)
    // and returns its result, or TimedOut when it, or an earlier write still
    // out, has not come back within limit. Whatever write
    // needs must be captured by value: it may outlive this call.
    HidWriteResult Run(std::function<HidWriteResult()> write, std::chrono::milliseconds limit);

    // Whether a write is still out.
    bool Busy() const;

private:
    struct Shared;
    // The thread that writes, one per gate while reports keep coming.
    static void Write(const std::shared_ptr<Shared> &shared);
    std::shared_ptr<Shared> m_shared;
};
