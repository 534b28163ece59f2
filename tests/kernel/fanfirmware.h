#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <vector>

// What the fan's firmware does with the reports it receives, apart from
// any I/O, so that the gadget program and the tests can both drive it. It
// keeps to the virtual fan's rules: a download starts with the first report
// after the previous one ended, after a quiet gap, or at a record header
// that arrives off a record boundary; it ends with its end record or at
// 1024 bytes. The first report of a download is answered with 0xA1 in its
// first byte, every later one with an echo.
class FanFirmware
{
public:
    using Clock = std::chrono::steady_clock;
    using Data = std::array<unsigned char, 8>;

    static constexpr std::chrono::milliseconds kQuietEnd{300};
    static constexpr std::size_t kRecordSize = 128;
    static constexpr std::size_t kLongestDownload = 1024;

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
