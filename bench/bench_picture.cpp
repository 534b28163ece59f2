#include "picture/picturereader.h"
#include "picture/picturerow.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// A photograph's worth of pixels, 4000 x 3000: gradients across and down,
// a band of colour, and noise in every pixel, so that neither scaling nor
// the JPEG encoder gets it cheap.
const QImage &Photo()
{
    static const QImage photo = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QRandomGenerator random(2024);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int noise = static_cast<int>(random.bounded(48u)) - 24;
                const auto level = [noise](int value) { return std::clamp(value + noise, 0, 255); };
                line[x] = qRgb(level(x * 255 / 3999), level(y * 255 / 2999), level((x + y) % 700 < 350 ? 200 : 40));
            }
        }
        return image;
    }();
    return photo;
}

const QByteArray &PhotoJpeg()
{
    static const QByteArray jpeg = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Photo().save(&buffer, "jpeg", 85);
        return bytes;
    }();
    return jpeg;
}

void BM_PhotoToDiscDithered(benchmark::State &state)
{
    const QImage &photo = Photo();
    const PictureOptions options{PictureMap::Disc, 128, false, true};
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureToRow(photo, options));
}
BENCHMARK(BM_PhotoToDiscDithered)->Unit(benchmark::kMillisecond);

void BM_PhotoToBand(benchmark::State &state)
{
    const QImage &photo = Photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureToRow(photo, {}));
}
BENCHMARK(BM_PhotoToBand)->Unit(benchmark::kMillisecond);

void BM_PhotoToBandDithered(benchmark::State &state)
{
    const QImage &photo = Photo();
    const PictureOptions options{PictureMap::Band, 128, false, true};
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureToRow(photo, options));
}
BENCHMARK(BM_PhotoToBandDithered)->Unit(benchmark::kMillisecond);

// The whole import as compose does it: the JPEG file's bytes decoded, then
// laid on the disc with dithering.
void BM_PhotoJpegImportedToDisc(benchmark::State &state)
{
    const QByteArray &jpeg = PhotoJpeg();
    const PictureOptions options{PictureMap::Disc, 128, false, true};
    for (auto _ : state) {
        const PictureFrames read = ReadPictureBytes(jpeg, QStringLiteral("photo.jpg"), 1);
        if (!read.ok) {
            state.SkipWithError(qPrintable(read.error));
            break;
        }
        benchmark::DoNotOptimize(PictureToRow(read.frames.first(), options));
    }
    state.counters["jpeg_bytes"] = static_cast<double>(jpeg.size());
}
BENCHMARK(BM_PhotoJpegImportedToDisc)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt's image format plugins are found through the application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
