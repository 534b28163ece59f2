#include "cli/fanrender.h"

#include <benchmark/benchmark.h>

namespace {

// The opening of a row is over by this tick, and the turning under way.
constexpr int kTurnFrom = 125;

// One row of dots that differ from column to column, turning: once it has
// opened, every tick changes most of the picture, the dearest show a GIF
// can hold.
struct TurningRow
{
    Message message;

    TurningRow()
    {
        for (int k = 0; k < kColumnCount; ++k)
            message.Rows[0].dots[static_cast<size_t>(k)] = static_cast<quint8>((k * 7 + 1) & 0x7F);
        for (MessageRow &row : message.Rows)
            row.effects = {Transition::LeftToRight, Transition::LeftToRight, TurnMode::Clockwise};
    }
};

// The opening and a second of turning as a GIF, by the side of the
// picture: what the GIF's limit of pixels costs in time.
void BM_RenderGifSecond(benchmark::State &state)
{
    const TurningRow show;
    const int size = static_cast<int>(state.range(0));
    QByteArray file;
    QString error;
    for (auto _ : state) {
        if (!RenderGif(show.message, kTurnFrom + 1000 / kPreviewTickMs, size, &file, &error))
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(file.constData());
    }
    state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_RenderGifSecond)->Arg(kPreviewPixels)->Arg(1024)->Arg(kLargestPicture)->Unit(benchmark::kMillisecond);

// One frame as a PNG at the largest size.
void BM_RenderPngLargest(benchmark::State &state)
{
    RowBitmap display;
    display.fill(0x7F);
    QByteArray file;
    QString error;
    for (auto _ : state) {
        if (!RenderPng(display, kLargestPicture, &file, &error))
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(file.constData());
    }
}
BENCHMARK(BM_RenderPngLargest)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
