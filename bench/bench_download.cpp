// A full download of eight rows to a virtual fan that answers at once,
// paced by the real 5 ms timer: the floor is 128 reports x 5 ms = 640 ms.

#include "device/virtual/virtualfan.h"
#include "device/virtual/virtualhidplatform.h"
#include "model/userprompts.h"
#include "shell/mainform.h"

#include <QApplication>
#include <QEventLoop>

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

    QEventLoop loop;
    QString last;
};

void BM_DownloadEightRows(benchmark::State &state)
{
    VirtualHidPlatform platform;
    auto fan = std::make_shared<VirtualFan>();
    platform.plug(fan, false);
    QuittingPrompts prompts;
    TMainForm window(prompts, platform);
    for (RowBitmap &row : window.messageSet().RowBitmaps)
        row.fill(0x2A);
    for (auto _ : state) {
        window.BtnSendClick();
        prompts.loop.exec();
        if (prompts.last != QLatin1String("USB download data successfully.")) {
            state.SkipWithError("the download did not finish");
            break;
        }
    }
    state.counters["reports"] = fan->reportCount() / static_cast<double>(state.iterations());
    state.counters["floor_ms"] = 128 * 5;
}
BENCHMARK(BM_DownloadEightRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
