#pragma once

#include "device/fanprotocol.h"

#include <array>
#include <chrono>
#include <optional>
#include <vector>

// What the fan's firmware does with the reports it receives, apart from any
// I/O, so that the simulated fan and the USB gadget of the kernel tests play
// the same fan. A download starts with the first report after the previous
// one ended, after a quiet gap, or at a record header that arrives off a
// record boundary (a new image sent over an unfinished one); it ends with
// its end record or at the longest image. The first report of a download
// is answered with kDownloadAccepted in its first byte, every later one
// with an echo. Plain C++: the gadget program runs without Qt.
class FanFirmware
{
public:
    using Clock = std::chrono::steady_clock;
    using Data = std::array<unsigned char, kReportDataSize>;

    // A sender quiet this long has ended its download, as after an image
    // of seven rows, which carries no end record.
    static constexpr std::chrono::milliseconds kQuietEnd{300};

    // Faults to play.
    void setSilent(bool silent) { m_silent = silent; }
    // Answers only the first `count` reports; -1 for all.
    void setAnswerLimit(int count) { m_answerLimit = count; }

    // Takes one report; returns the answer to send, if any.
    std::optional<Data> receive(const Data &report, Clock::time_point now);

    int reportCount() const { return m_reports; }
    int downloadsStarted() const { return m_downloads; }
    const std::vector<unsigned char> &lastDownload() const { return m_download; }

private:
    std::vector<unsigned char> m_download;
    Clock::time_point m_lastReport{};
    bool m_inDownload = false;
    int m_reports = 0;
    int m_downloads = 0;
    bool m_silent = false;
    int m_answerLimit = -1;
};
