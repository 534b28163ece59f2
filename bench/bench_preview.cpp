#include "preview/fanpainter.h"
#include "preview/previewanimation.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// The worst frame of the preview: all 840 LEDs lit, against a budget of
// 40 ms a frame.
void BM_DrawFanAllLit(benchmark::State &state)
{
    QImage image(160, 160, QImage::Format_RGB32);
    RowBitmap display;
    display.fill(0x7F);
    for (auto _ : state) {
        DrawFan(image, display);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DrawFanAllLit)->Unit(benchmark::kMicrosecond);

// One tick of the slowest step: a full turn frame over a full row.
void BM_PreviewTurnTick(benchmark::State &state)
{
    Message message;
    message.Rows[0].dots.fill(0x7F);
    for (MessageRow &row : message.Rows)
        row.effects = {Transition::LeftToRight, Transition::LeftToRight, TurnMode::Clockwise};
    PreviewState preview;
    PreviewStart(preview, message, 0);
    for (auto _ : state) {
        if (preview.PreviewTick >= 238)
            preview.PreviewTick = 150;
        PreviewTickStep(preview, message);
        benchmark::DoNotOptimize(preview.PreviewDisplay);
    }
}
BENCHMARK(BM_PreviewTurnTick)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
