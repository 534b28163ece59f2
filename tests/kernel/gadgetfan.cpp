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
};

[[noreturn]] void Usage(const char *program)
{
    std::fprintf(stderr,
                 "usage: %s [--device NODE] [--record FILE] [--times FILE] [--silent]\n"
                 "          [--answer-only N] [--delay MS]"
                 " [--unplug-after N --udc FILE] [--stop-reading-after N]\n"
                 "  --record FILE          append the data bytes of every report received to FILE\n"
                 "  --times FILE           append a line to FILE for every report received: the\n"
                 "                         milliseconds since the first one arrived\n"
                 "  --silent               answer nothing\n"
                 "  --answer-only N        answer the first N reports, then nothing\n"
                 "  --delay MS             answer each report MS milliseconds late\n"
                 "  --unplug-after N       after the N-th report, unplug the gadget by emptying\n"
                 "                         its UDC file (--udc) and end\n"
                 "  --stop-reading-after N stop reading after the N-th report, so that the\n"
                 "                         host's writes pile up and then stall\n",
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
        else
            Usage(argv[0]);
    }
    if (options.unplugAfter >= 0 && options.udc.empty())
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
            std::fprintf(stderr, "gadget-fan: %s after %d reports\n",
                         unplugged ? "unplugged" : "could not unplug", firmware.reportCount());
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
