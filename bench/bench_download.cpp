// A full download of eight rows to a virtual fan that answers at once: by
// the window and by vortigram-cli's driver, both paced by the fan's answers,
// and by the window again with a fan that sends other reports after each
// answer. The run ends with the times side by side and their ratio.

#include "cli/clidownload.h"
#include "device/downloadimage.h"
#include "device/virtual/virtualfan.h"
#include "device/virtual/virtualhidplatform.h"
#include "model/userprompts.h"
#include "shell/mainform.h"
#include "shell/messagedocument.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>

#include <map>

#include <unistd.h>

#include <benchmark/benchmark.h>

namespace {

class QuittingPrompts : public UserPrompts
{
public:
    void showMessage(const QString &text, const QString &) override
    {
        last = text;
        loop.quit();
    }
    bool askYesNo(const QString &, const QString &) override { return false; }
    bool askOkCancel(const QString &, const QString &) override { return false; }
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &) override { return {}; }
    QString askText(const QString &, const QString &) override { return {}; }

    QEventLoop loop;
    QString last;
};

void BM_DownloadEightRows(benchmark::State &state)
{
    VirtualHidPlatform platform;
    auto fan = std::make_shared<VirtualFan>();
    // The range is how many reports of its own the fan sends after each
    // answer.
    fan->setChatter(static_cast<int>(state.range(0)));
    platform.plug(fan, false);
    QuittingPrompts prompts;
    TMainForm window(prompts, platform);
    RowBitmap dots{};
    dots.fill(0x2A);
    for (int r = 0; r < kRowCount; ++r)
        window.document().setRowDots(r, dots);
    for (auto _ : state) {
        window.BtnSendClick();
        prompts.loop.exec();
        if (prompts.last != QLatin1String("USB download data successfully.")) {
            state.SkipWithError("the download did not finish");
            break;
        }
    }
    state.counters["reports"] = fan->reportCount() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DownloadEightRows)
    ->ArgName("chatter")
    ->Arg(0)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

void BM_CliSendEightRows(benchmark::State &state)
{
    VirtualHidPlatform platform;
    auto fan = std::make_shared<VirtualFan>();
    platform.plug(fan, false);
    Message message;
    for (MessageRow &row : message.Rows)
        row.dots.fill(0x2A);
    const QByteArray image = BuildDownloadImage(message);
    QBuffer words;
    words.open(QIODevice::WriteOnly);
    for (auto _ : state) {
        // Each send finds and opens the fan and starts its reader afresh,
        // as one run of the program does.
        CliDownload download(platform, words, {});
        if (download.run(image) != kExitSuccess) {
            state.SkipWithError("the download did not finish");
            break;
        }
    }
    state.counters["reports"] = fan->reportCount() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CliSendEightRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The console's report, and after it the command line's time as a share of
// the window's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_ms[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto window = m_ms.find("BM_DownloadEightRows/chatter:0");
        const auto chatty = m_ms.find("BM_DownloadEightRows/chatter:3");
        const auto cli = m_ms.find("BM_CliSendEightRows/");
        std::ostream &out = GetOutputStream();
        if (window != m_ms.end() && cli != m_ms.end() && cli->second > 0) {
            out << "eight rows, ms: window " << window->second << ", vortigram-cli send " << cli->second
                << "; window / vortigram-cli: " << window->second / cli->second << "\n";
        }
        if (window != m_ms.end() && chatty != m_ms.end() && window->second > 0) {
            out << "with three other reports after each answer, ms: window " << chatty->second << ", "
                << chatty->second / window->second << " times its time without them\n";
        }
    }

private:
    std::map<std::string, double> m_ms;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
