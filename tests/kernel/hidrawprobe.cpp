// Asks the kernel directly what becomes of writes to the fan's hidraw node
// when the fan stops taking reports, and when it is gone: how long a write
// blocks and what it returns. Prints one "FACT" line per finding.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const char *ErrorName(int error)
{
    const char *name = strerrorname_np(error);
    return name ? name : "?";
}

// One write of a 9-byte report (report ID 0 first); says what it returned
// and how long it took. True when it delivered the report.
bool TimedWrite(int fd, const char *what)
{
    const unsigned char report[9] = {0, 0xFF, 1, 2, 3, 4, 5, 6, 7};
    const auto start = Clock::now();
    const ssize_t written = ::write(fd, report, sizeof report);
    const int error = errno;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    if (written < 0)
        std::printf("FACT %s: -1 %s (%s) after %lld ms\n", what, ErrorName(error), std::strerror(error),
                    static_cast<long long>(ms));
    else
        std::printf("FACT %s: %zd bytes after %lld ms\n", what, written, static_cast<long long>(ms));
    std::fflush(stdout);
    return written == static_cast<ssize_t>(sizeof report);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr,
                     "usage: %s HIDRAW-NODE [UDC-FILE]\n"
                     "  writes to a fan that reads nothing; with UDC-FILE, unplugs it and writes again\n",
                     argv[0]);
        return 2;
    }
    const std::string node = argv[1];
    const int fd = ::open(node.c_str(), O_RDWR);
    if (fd < 0) {
        std::fprintf(stderr, "hidraw-probe: %s: %s\n", node.c_str(), std::strerror(errno));
        return 1;
    }
    // The gadget takes a few reports before it must be read; the first
    // write past them shows how the kernel waits. Two refusals are enough.
    int refused = 0;
    for (int i = 1; i <= 10 && refused < 2; ++i) {
        const std::string what = "blocking write " + std::to_string(i) + " to a fan that reads nothing";
        if (!TimedWrite(fd, what.c_str()))
            ++refused;
    }
    const int nonBlocking = ::open(node.c_str(), O_RDWR | O_NONBLOCK);
    if (nonBlocking >= 0) {
        TimedWrite(nonBlocking, "O_NONBLOCK write to a fan that reads nothing");
        ::close(nonBlocking);
    }

    if (argc == 3) {
        const int udc = ::open(argv[2], O_WRONLY);
        if (udc < 0 || ::write(udc, "\n", 1) != 1) {
            std::fprintf(stderr, "hidraw-probe: cannot unplug through %s\n", argv[2]);
            return 1;
        }
        ::close(udc);
        for (int i = 0; i < 100 && ::access(node.c_str(), F_OK) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        TimedWrite(fd, "write to a handle of an unplugged fan");
        unsigned char buffer[9];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        std::printf("FACT read from a handle of an unplugged fan: %zd %s\n", got, got < 0 ? ErrorName(errno) : "");
        const int again = ::open(node.c_str(), O_RDWR);
        std::printf("FACT opening the node of an unplugged fan: %s\n", again < 0 ? ErrorName(errno) : "opens");
    }
    ::close(fd);
    return 0;
}
