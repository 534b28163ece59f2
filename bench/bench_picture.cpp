#include "picture/picturereader.h"
#include "picture/picturerow.h"
// The decoder the reader process runs, where pictures are read apart; before
// that, ReadPictureBytes decoded in this process.
#if __has_include("picture/picturedecoder.h")
#include "picture/picturedecoder.h"
#define VORTIGRAM_READ_APART 1
#endif

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <utility>

#include <sys/resource.h>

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

// The photograph at another size, as a camera or a web page would give it.
const QByteArray &PhotoJpegAt(int width, int height)
{
    static std::map<std::pair<int, int>, QByteArray> made;
    QByteArray &jpeg = made[{width, height}];
    if (jpeg.isEmpty()) {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        Photo().scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(&buffer, "jpeg", 85);
    }
    return jpeg;
}

const QByteArray &SmallPng()
{
    static const QByteArray png = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Photo().copy(0, 0, 48, 48).save(&buffer, "png");
        return bytes;
    }();
    return png;
}

// Processor time of the child processes waited for so far, in ms: the
// reader's own cost, which a loaded machine leaves as it is while it
// stretches the real time.
double ChildrenCpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void Import(benchmark::State &state, const QByteArray &bytes, const QString &name,
            PictureFrames (*read)(const QByteArray &, const QString &, int))
{
    const double childrenBefore = ChildrenCpuMs();
    for (auto _ : state) {
        const PictureFrames frames = read(bytes, name, 1);
        if (!frames.ok) {
            state.SkipWithError(qPrintable(frames.error));
            break;
        }
        benchmark::DoNotOptimize(PictureToRow(frames.frames.first(), {}));
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.counters["reader_cpu_ms"] =
        benchmark::Counter(ChildrenCpuMs() - childrenBefore, benchmark::Counter::kAvgIterations);
}

// A photograph's import into the band, as a drop on a row does it, at a
// camera's size and at a tenth of it. In real time: the decoding is done
// in another process.
void BM_JpegImportedToBand(benchmark::State &state)
{
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    Import(state, PhotoJpegAt(width, height), QStringLiteral("photo.jpg"), &ReadPictureBytes);
}
BENCHMARK(BM_JpegImportedToBand)->Args({4000, 3000})->Args({400, 300})->Unit(benchmark::kMillisecond)->UseRealTime();

// The same decoded in the benchmark's own process, for what the decoding
// itself costs (before pictures were read apart, ReadPictureBytes did this).
void BM_JpegDecodedHere(benchmark::State &state)
{
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
#ifdef VORTIGRAM_READ_APART
    Import(state, PhotoJpegAt(width, height), QStringLiteral("photo.jpg"), &DecodePicture);
#else
    Import(state, PhotoJpegAt(width, height), QStringLiteral("photo.jpg"), &ReadPictureBytes);
#endif
}
BENCHMARK(BM_JpegDecodedHere)->Args({4000, 3000})->Args({400, 300})->Unit(benchmark::kMillisecond)->UseRealTime();

// A small PNG, an icon, imported as the window and compose import it; and
// decoded here, without the reader, for what the reader costs.
void BM_SmallPngImported(benchmark::State &state)
{
    Import(state, SmallPng(), QStringLiteral("icon.png"), &ReadPictureBytes);
}
BENCHMARK(BM_SmallPngImported)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SmallPngDecodedHere(benchmark::State &state)
{
#ifdef VORTIGRAM_READ_APART
    Import(state, SmallPng(), QStringLiteral("icon.png"), &DecodePicture);
#else
    Import(state, SmallPng(), QStringLiteral("icon.png"), &ReadPictureBytes);
#endif
}
BENCHMARK(BM_SmallPngDecodedHere)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// A logo as the reader hands it on, 1024 pixels square: thick shapes and
// strokes a few pixels wide, laid in the band with no options, as the
// import dialog lays it again at every choice.
void BM_LogoToBand(benchmark::State &state)
{
    static const QImage logo = [] {
        QImage image(1024, 1024, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(30, 60, 140));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(100, 100, 500, 500));
        painter.setPen(QPen(QColor(20, 20, 20), 3));
        for (int k = 0; k < 12; ++k)
            painter.drawLine(QPointF(0, 40 + 80 * k), QPointF(1023, 1000 - 70 * k));
        return image;
    }();
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureToRow(logo, {}));
}
BENCHMARK(BM_LogoToBand)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_PhotoJpegImportedToDisc)->Unit(benchmark::kMillisecond)->UseRealTime();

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
