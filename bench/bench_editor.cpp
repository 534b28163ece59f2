#include "editor/polargrid.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// What every press and every move of a drag costs in the picture editor
// at its worst: the whole 500 x 500 grid with all 840 cells lit.
void BM_DrawEditorAllLit(benchmark::State &state)
{
    QImage image(500, 500, QImage::Format_RGB32);
    RowBitmap buffer;
    buffer.fill(0x7F);
    for (auto _ : state) {
        DrawEditor(image, buffer);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DrawEditorAllLit)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
