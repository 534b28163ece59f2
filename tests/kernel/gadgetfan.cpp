// The fan's firmware for the USB gadget of the kernel test guest: serves
// the gadget's HID function node as the fan serves its host, records every
// report it receives, and plays the faults a fan can have.

#include "device/virtual/fanfirmware.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>

namespace {

struct Options
{
    std::string device = "/dev/hidg0";
    std::string record;
    std::string times;
    std::string udc;
    bool silent = false;
    int answerLimit = -1;
    int delayMs = 0;
    int unplugAfter = -1;
    int stopReadingAfter = -1;
    int floodRate = -1;
    std::string floodLog;
};

[[noreturn]] void Usage(const char *program)
{
    std::fprintf(stderr,
                 "usage: %s [--device NODE] [--record FILE] [--times FILE] [--silent]\n"
                 "          [--answer-only N] [--delay MS]"
                 " [--unplug-after N --udc FILE] [--stop-reading-after N]\n"
                 "          [--flood RATE [--flood-log FILE]]\n"
                 "  --record FILE          append the data bytes of every report received to FILE\n"
                 "  --times FILE           append a line to FILE for every report received: the\n"
                 "                         milliseconds since the first one arrived\n"
                 "  --silent               answer nothing\n"
                 "  --answer-only N        answer the first N reports, then nothing\n"
                 "  --delay MS             answer each report MS milliseconds late\n"
                 "  --unplug-after N       after the N-th report, unplug the gadget by emptying\n"
                 "                         its UDC file (--udc) and end\n"
                 "  --stop-reading-after N stop reading after the N-th report, so that the\n"
                 "                         host's writes pile up and then stall\n"
                 "  --flood RATE           besides the firmware's answers, send input reports of\n"
                 "                         random bytes and random lengths (0 to 12 bytes; the\n"
                 "                         gadget cuts longer ones to 8), RATE a second, 0 for as\n"
                 "                         many as the host takes\n"
                 "  --flood-log FILE       append a line to FILE every second: the milliseconds\n"
                 "                         since the flood began and the reports sent so far\n",
                 program);
    std::exit(2);
}

int Number(const char *text, const char *program)
{
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 0 || value > 1000000)
        Usage(program);
    return static_cast<int>(value);
}

Options Parse(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> const char * {
            if (i + 1 >= argc)
                Usage(argv[0]);
            return argv[++i];
        };
        if (arg == "--device")
            options.device = value();
        else if (arg == "--record")
            options.record = value();
        else if (arg == "--times")
            options.times = value();
        else if (arg == "--udc")
            options.udc = value();
        else if (arg == "--silent")
            options.silent = true;
        else if (arg == "--answer-only")
            options.answerLimit = Number(value(), argv[0]);
        else if (arg == "--delay")
            options.delayMs = Number(value(), argv[0]);
        else if (arg == "--unplug-after")
            options.unplugAfter = Number(value(), argv[0]);
        else if (arg == "--stop-reading-after")
            options.stopReadingAfter = Number(value(), argv[0]);
        else if (arg == "--flood")
            options.floodRate = Number(value(), argv[0]);
        else if (arg == "--flood-log")
            options.floodLog = value();
        else
            Usage(argv[0]);
    }
    if (options.unplugAfter >= 0 && options.udc.empty())
        Usage(argv[0]);
    if (!options.floodLog.empty() && options.floodRate < 0)
        Usage(argv[0]);
    return options;
}

bool WriteAll(int fd, const unsigned char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool Unplug(const std::string &udc)
{
    const int fd = ::open(udc.c_str(), O_WRONLY);
    if (fd < 0)
        return false;
    const unsigned char empty[] = {'\n'};
    const bool done = WriteAll(fd, empty, sizeof empty);
    ::close(fd);
    return done;
}

// A broken or hostile fan: input reports the host never asked for, as
// fast as it takes them or at the given rate, until this process is
// killed. Each goes out in one write, so a length other than 8 reaches the
// host as a report of that length (up to the gadget's 8). The bytes are the
// same from run to run.
void Flood(int node, int rate, int log)
{
    std::mt19937 random(18);
    std::uniform_int_distribution<int> length(0, 12);
    std::uniform_int_distribution<int> value(0, 255);
    const auto began = std::chrono::steady_clock::now();
    auto nextLog = began + std::chrono::seconds(1);
    auto due = began;
    long sent = 0;
    for (;;) {
        unsigned char report[12];
        const int n = length(random);
        for (int i = 0; i < n; ++i)
            report[i] = static_cast<unsigned char>(value(random));
        const ssize_t written = ::write(node, report, static_cast<std::size_t>(n));
        if (written >= 0)
            ++sent;
        else if (errno != EINTR)
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // unplugged: wait for the host
        const auto now = std::chrono::steady_clock::now();
        if (log >= 0 && now >= nextLog) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - began).count();
            const std::string line = std::to_string(ms) + ' ' + std::to_string(sent) + '\n';
            WriteAll(log, reinterpret_cast<const unsigned char *>(line.data()), line.size());
            nextLog += std::chrono::seconds(1);
        }
        if (rate > 0) {
            due += std::chrono::microseconds(1000000 / rate);
            std::this_thread::sleep_until(due);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = Parse(argc, argv);
    FanFirmware firmware;
    firmware.setSilent(options.silent);
    firmware.setAnswerLimit(options.answerLimit);

    const int node = ::open(options.device.c_str(), O_RDWR);
    if (node < 0) {
        std::fprintf(stderr, "gadget-fan: %s: %s\n", options.device.c_str(), std::strerror(errno));
        return 1;
    }
    int record = -1;
    int times = -1;
    for (auto [path, fd] : {std::pair{&options.record, &record}, std::pair{&options.times, &times}}) {
        if (path->empty())
            continue;
        *fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (*fd < 0) {
            std::fprintf(stderr, "gadget-fan: %s: %s\n", path->c_str(), std::strerror(errno));
            return 1;
        }
    }
    // The time a download takes as the fan sees it, from its first report
    // to its last: the same measure whoever sends, without the sender's
    // start-up. A line a report, as this process ends by being killed.
    std::optional<std::chrono::steady_clock::time_point> first;
    std::fprintf(stderr, "gadget-fan: serving %s\n", options.device.c_str());
    if (options.floodRate >= 0) {
        int log = -1;
        if (!options.floodLog.empty()) {
            log = ::open(options.floodLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (log < 0) {
                std::fprintf(stderr, "gadget-fan: %s: %s\n", options.floodLog.c_str(), std::strerror(errno));
                return 1;
            }
        }
        std::fprintf(stderr, "gadget-fan: flooding, %d reports a second (0: as many as the host takes)\n",
                     options.floodRate);
        std::thread(Flood, node, options.floodRate, log).detach();
    }

    for (;;) {
        if (options.stopReadingAfter >= 0 && firmware.reportCount() >= options.stopReadingAfter) {
            std::fprintf(stderr, "gadget-fan: stopped reading after %d reports\n", firmware.reportCount());
            for (;;)
                ::pause(); // until the harness ends this process
        }
        // The function hands over one report per read, whatever the size
        // asked for; a larger buffer shows a report of the wrong length.
        unsigned char buffer[64];
        const ssize_t got = ::read(node, buffer, sizeof buffer);
        if (got < 0) {
            // Unplugged, or the host reset the device: wait for it to be back.
            if (errno != EINTR)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (got == 0)
            continue;
        if (record >= 0 && !WriteAll(record, buffer, static_cast<std::size_t>(got)))
            std::fprintf(stderr, "gadget-fan: cannot record: %s\n", std::strerror(errno));
        if (times >= 0) {
            const auto now = std::chrono::steady_clock::now();
            if (!first)
                first = now;
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - *first).count();
            const std::string line = std::to_string(ms) + '\n';
            if (!WriteAll(times, reinterpret_cast<const unsigned char *>(line.data()), line.size()))
                std::fprintf(stderr, "gadget-fan: cannot note the time: %s\n", std::strerror(errno));
        }
        FanFirmware::Data report{};
        std::copy_n(buffer, std::min<std::size_t>(static_cast<std::size_t>(got), report.size()), report.begin());
        const auto answer = firmware.receive(report, FanFirmware::Clock::now());

        if (options.unplugAfter >= 0 && firmware.reportCount() >= options.unplugAfter) {
            // Gone before it could answer, as a fan pulled out of its socket.
            const bool unplugged = Unplug(options.udc);
            std::fprintf(stderr, "gadget-fan: %s after %d reports\n", unplugged ? "unplugged" : "could not unplug",
                         firmware.reportCount());
            return unplugged ? 0 : 1;
        }
        if (!answer)
            continue;
        if (options.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(options.delayMs));
        if (!WriteAll(node, answer->data(), answer->size()))
            std::fprintf(stderr, "gadget-fan: answer to report %d not sent: %s\n", firmware.reportCount(),
                         std::strerror(errno));
    }
}
