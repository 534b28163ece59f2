// libFuzzer target for everything that handles the fan's answers: a fan is
// a USB device, and a broken or hostile one may answer anything, of any
// length, at any time. The input is a script: a download image, then what
// the fan says and what the driver does, one step at a time.
//
// The answers take the path a real answer takes. The fan's side queues them
// on a virtual HID device; they are read off a read channel of the virtual
// platform with the buffer the reader thread uses, stored in the link's
// shared answer buffer, and the transfer engine looks at them as the
// drivers do: every answer that waits, in order, when they are told of it,
// and, at a tick of the window's clock with nothing waiting, the latest
// answer as it stands. The reader thread itself is played here, read for
// read, as a thread would make every run depend on timing.
//
// Beside not crashing, the engine keeps its promises whatever it is told:
// every report it hands out is the next 8 bytes of the image and none lies
// past the image's last whole report; a report goes out only after the fan
// took the download or answered the one before; and it is done only once
// the fan took the download and every report went out.

#include "device/downloadtransfer.h"
#include "device/hidframing.h"
#include "device/linkstate.h"
#include "device/virtual/virtualhiddevice.h"
#include "device/virtual/virtualhidplatform.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

namespace {

[[noreturn]] void Broken(const char *promise)
{
    std::fprintf(stderr, "fuzz_fananswers: %s\n", promise);
    std::abort();
}

void Expect(bool kept, const char *promise)
{
    if (!kept)
        Broken(promise);
}

// The harness's own code is not the fuzzer's to explore: its branches would
// only slow every run down.
#define HARNESS_ONLY __attribute__((no_sanitize("coverage")))

// The script, read front to back; past its end it reads zeros.
class Script
{
public:
    Script(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    HARNESS_ONLY bool atEnd() const { return m_at >= m_size; }
    HARNESS_ONLY uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    HARNESS_ONLY int upTo(int most) { return byte() % (most + 1); }
    HARNESS_ONLY QByteArray bytes(int count)
    {
        char out[64] = {};
        count = std::min(count, static_cast<int>(sizeof out));
        const size_t have = std::min(static_cast<size_t>(count), m_size - std::min(m_at, m_size));
        std::copy_n(m_data + m_at, have, out);
        m_at += have;
        return QByteArray(out, count);
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

// A fan whose answers the script writes.
class ScriptedFan : public VirtualHidDevice
{
public:
    ScriptedFan()
        : VirtualHidDevice(kFanVendorId, kFanProductId, QStringLiteral("fuzz-fan"))
    {
    }

    void say(const QByteArray &report)
    {
        std::lock_guard lock(m_mutex);
        answer(report, std::chrono::milliseconds(0));
    }
};

// One platform and fan for the whole run, with the read channel the
// reader thread would hold.
struct Bus
{
    Bus()
    {
        platform.plug(fan, false);
        channel = platform.open(fan->info().path, HidAccess::Read, nullptr, nullptr);
        if (!channel)
            Broken("the virtual fan cannot be opened");
    }

    VirtualHidPlatform platform;
    std::shared_ptr<ScriptedFan> fan = std::make_shared<ScriptedFan>();
    std::unique_ptr<HidChannel> channel;
};

// Image bytes that differ from one report to the next, one run of them
// for each seed, made once.
constexpr int kLongestImage = kMaxImageSize + 16;
HARNESS_ONLY const char *Pattern(uint8_t seed)
{
    static std::vector<char> patterns = [] {
        std::vector<char> all(256 * kLongestImage);
        for (int s = 0; s < 256; ++s) {
            for (int i = 0; i < kLongestImage; ++i)
                all[static_cast<size_t>(s * kLongestImage + i)] =
                    static_cast<char>(s + i * (s | 1) + i / kReportDataSize);
        }
        return all;
    }();
    return patterns.data() + static_cast<size_t>(seed) * kLongestImage;
}

Bus &TheBus()
{
    static Bus bus;
    return bus;
}

class Run
{
public:
    explicit Run(Script &script)
        : m_script(script)
        , m_bus(TheBus())
    {
    }

    ~Run()
    {
        // Nothing said in this run is heard in the next.
        unsigned char data[kReportDataSize];
        while (m_bus.channel->read(data, kReportDataSize, 0) > 0) {
        }
    }

    void play()
    {
        start();
        while (!m_script.atEnd()) {
            switch (m_script.byte() % 8) {
            case 0: // one answer of any length, looked at as soon as it is told of
                if (fanSays(m_script.bytes(m_script.upTo(12))))
                    takeWaiting();
                break;
            case 1: { // several answers between two ticks of the window
                const int count = 1 + m_script.upTo(7);
                for (int i = 0; i < count; ++i)
                    fanSays(m_script.bytes(m_script.upTo(12)));
                windowTick();
                break;
            }
            case 2:
                windowTick();
                break;
            case 3: { // the echo the firmware gives
                const Report &last = m_transfer.lastSent();
                if (fanSays(QByteArray(reinterpret_cast<const char *>(last.data()) + 1, kReportDataSize)))
                    takeWaiting();
                break;
            }
            case 4: { // the acceptance, with whatever around it
                QByteArray answer = m_script.bytes(kReportDataSize);
                answer[0] = static_cast<char>(kDownloadAccepted);
                if (fanSays(answer))
                    takeWaiting();
                break;
            }
            case 5: // the driver gives up: the fan went away, or its time ran out
                m_transfer.Fail();
                m_failed = m_failed || m_model.underWay();
                Expect(m_transfer.phase() != DownloadTransfer::Phase::AwaitingAcceptance
                           && m_transfer.phase() != DownloadTransfer::Phase::Sending,
                       "a transfer given up is still under way");
                break;
            case 6:
                start();
                break;
            case 7:
                framing();
                break;
            }
        }
    }

private:
    // What the engine has promised so far, kept apart from it.
    struct Model
    {
        QByteArray image;
        int sent = 0;
        bool accepted = false;
        bool done = false;
        int reports() const { return static_cast<int>(image.size() / kReportDataSize); }
        bool underWay() const { return !done && reports() > 0; }
    };

    void start()
    {
        const int high = m_script.byte();
        const int low = m_script.byte();
        const int size = (high << 8 | low) % (kLongestImage + 1);
        const uint8_t seed = m_script.byte();
        const QByteArray image(Pattern(seed), size);
        m_model = Model{image};
        m_failed = false;
        handle(m_transfer.Start(image), DownloadTransfer::Phase::Idle, Report{});
        Expect(m_transfer.image() == image, "the engine keeps another image than it was given");
    }

    // The fan's side queues the answer; the reader's side reads one report
    // as the reader thread does and stores what it got.
    bool fanSays(const QByteArray &answer)
    {
        m_bus.fan->say(answer);
        unsigned char data[kReportLength - 1];
        const int got = m_bus.channel->read(data, static_cast<int>(sizeof data), 0);
        Expect(got == std::min<int>(static_cast<int>(answer.size()), kReportDataSize),
               "the read channel hands over another length than the fan sent");
        if (got <= 0)
            return false; // the reader takes an empty read for no answer
        const bool told = m_answers.store(data, static_cast<size_t>(got));
        Expect(told == m_waiting.empty(), "the first answer to wait is not told of, or a later one is");
        std::copy_n(data, got, m_expected.begin() + 1);
        ++m_arrivals;
        Expect(m_answers.arrivals() == m_arrivals, "an answer was counted twice or not at all");
        if (m_waiting.size() == InputReportBuffer::kWaitingLimit)
            m_waiting.pop_front();
        m_waiting.push_back(m_expected);
        return true;
    }

    Report snapshot()
    {
        const Report seen = m_answers.snapshot();
        Expect(seen == m_expected, "the answer buffer holds something else than what was read into it");
        return seen;
    }

    // Looks at every answer that waits, oldest first, until one sends a
    // report: those behind it came before it went out. False when none
    // waited.
    bool takeWaiting()
    {
        const std::deque<Report> waiting = m_answers.takeWaiting();
        Expect(waiting == m_waiting, "the answers handed over are not those stored since the latest report, in order");
        m_waiting.clear();
        for (const Report &answer : waiting) {
            const int sent = m_transfer.sentBytes();
            const DownloadTransfer::Phase before = m_transfer.phase();
            handle(m_transfer.Advance(answer), before, answer);
            if (m_transfer.sentBytes() != sent)
                break;
        }
        return !waiting.empty();
    }

    // The window's clock: what waits, or else the latest answer as it
    // stands, the sent mark included.
    void windowTick()
    {
        if (!takeWaiting())
            look();
    }

    void look()
    {
        const DownloadTransfer::Phase before = m_transfer.phase();
        const Report answer = snapshot();
        handle(m_transfer.Advance(answer), before, answer);
    }

    // What the drivers do with a step, with the engine's promises checked
    // at each one.
    void handle(DownloadTransfer::Step step, DownloadTransfer::Phase before, Report answer)
    {
        for (;;) {
            check(step, before, answer);
            if (step.action == DownloadTransfer::Action::Send) {
                m_answers.markSent();
                m_expected[1] = kSentMark;
                m_waiting.clear();
            }
            // The last report's answer is not awaited.
            if (m_transfer.phase() != DownloadTransfer::Phase::Sending || !m_transfer.allSent())
                return;
            before = m_transfer.phase();
            answer = snapshot();
            step = m_transfer.Advance(answer);
        }
    }

    void check(const DownloadTransfer::Step &step, DownloadTransfer::Phase before, const Report &answer)
    {
        using Action = DownloadTransfer::Action;
        using Phase = DownloadTransfer::Phase;
        switch (step.action) {
        case Action::Send: {
            Expect(!m_model.done && !m_failed, "a report goes out after the transfer ended");
            Expect(m_model.sent + kReportDataSize <= m_model.reports() * kReportDataSize,
                   "a report goes out from past the image's last whole report");
            if (m_model.sent == 0)
                Expect(before == Phase::Idle, "the first report goes out again");
            else if (m_model.sent == kReportDataSize)
                Expect(before == Phase::AwaitingAcceptance && answer[1] == kDownloadAccepted,
                       "the second report goes out before the fan took the download");
            else {
                bool answered = false;
                for (size_t i = 1; i <= kReportDataSize; ++i)
                    answered = answered || answer[i] == m_previous[i];
                Expect(before == Phase::Sending && answered,
                       "a report goes out before the fan answered the one before");
            }
            Expect(step.report[0] == 0, "a report goes out with a report ID");
            for (int i = 0; i < kReportDataSize; ++i)
                Expect(step.report[static_cast<size_t>(i) + 1]
                           == static_cast<unsigned char>(m_model.image[m_model.sent + i]),
                       "a report goes out that is not the image's next 8 bytes");
            m_model.sent += kReportDataSize;
            m_previous = step.report;
            Expect(m_transfer.lastSent() == step.report, "the engine remembers another report than it sent");
            break;
        }
        case Action::Done:
            Expect(!m_failed, "a transfer given up is done");
            Expect(m_model.sent == m_model.reports() * kReportDataSize, "done before every report went out");
            Expect(m_model.reports() == 0 || m_model.accepted, "done before the fan took the download");
            m_model.done = true;
            break;
        case Action::Wait:
            break;
        case Action::Failed:
            Expect(m_failed, "failed without being given up");
            break;
        }
        if (before == Phase::AwaitingAcceptance && m_transfer.phase() != Phase::AwaitingAcceptance) {
            Expect(answer[1] == kDownloadAccepted, "the download counts as taken without the fan's acceptance");
            m_model.accepted = true;
        }
        Expect(m_transfer.sentBytes() == m_model.sent, "the engine counts other bytes than it handed out");
        Expect(m_transfer.reportCount() == m_model.reports(), "the engine counts other reports than the image has");
    }

    // hidapi's framing of arbitrary reads and of the reports written.
    void framing()
    {
        const int length = m_script.upTo(64);
        const QByteArray read = m_script.bytes(length);
        Report report{};
        for (unsigned char &b : report)
            b = m_script.byte();
        const Report before = report;
        StoreHidRead(report, reinterpret_cast<const unsigned char *>(read.constData()), static_cast<size_t>(length));
        Expect(report[0] == 0, "a stored read leaves a report ID");
        for (int i = 1; i < kReportLength; ++i) {
            const auto at = static_cast<size_t>(i);
            const unsigned char expected = i <= length ? static_cast<unsigned char>(read[i - 1]) : before[at];
            Expect(report[at] == expected, "a stored read puts bytes elsewhere than bytes 1..8");
        }
        const auto buffer = HidWriteBuffer(before);
        Expect(buffer[0] == 0, "a written report has a report ID other than 0");
        Expect(std::equal(buffer.begin() + 1, buffer.end(), before.begin() + 1),
               "a written report carries other data bytes than the report");
    }

    Script &m_script;
    Bus &m_bus;
    DownloadTransfer m_transfer;
    InputReportBuffer m_answers;
    Model m_model;
    Report m_expected{};
    Report m_previous{};
    unsigned long m_arrivals = 0;
    std::deque<Report> m_waiting; // stored since the latest report, as the buffer should hand them over
    bool m_failed = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Script script(data, size);
    Run(script).play();
    return 0;
}
