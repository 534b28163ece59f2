#include "model/glyphfile.h"
#include "model/rasteriser.h"
#include "model/userprompts.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

class CountingPrompts : public UserPrompts
{
public:
    void showMessage(const QString &, const QString &) override { ++messages; }
    bool askYesNo(const QString &, const QString &) override { return false; }
    bool askOkCancel(const QString &, const QString &) override { return false; }
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &) override { return {}; }
    QString askText(const QString &, const QString &) override { return {}; }
    int messages = 0;
};

// What every keystroke in an Eng row costs: a full 20-character row,
// including the twenty opens and closes of the glyph file.
void BM_RenderRow20Characters(benchmark::State &state)
{
    CountingPrompts prompts;
    GlyphFile glyphs(prompts);
    const RowText text("Vortigram spins 2026");
    for (auto _ : state) {
        RowBitmap row = RasteriseText(text, glyphs);
        benchmark::DoNotOptimize(row);
    }
    if (prompts.messages != 0)
        state.SkipWithError("the glyph file beside the benchmark could not be opened");
}
BENCHMARK(BM_RenderRow20Characters)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the glyph file is found beside the executable
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
