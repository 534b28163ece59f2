#include "cli/fanrender.h"

#include "preview/fanpainter.h"
#include "preview/previewanimation.h"

#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace {

constexpr GifColorType kBackground = {qRed(kFanGrey), qGreen(kFanGrey), qBlue(kFanGrey)};
constexpr GifColorType kLit = {qRed(kLitRed), qGreen(kLitRed), qBlue(kLitRed)};
constexpr uchar kBackgroundIndex = 0;
constexpr uchar kLitIndex = 1;
constexpr int kCentisecondsPerTick = kPreviewTickMs / 10;
constexpr int kLongestGifDelay = 0xFFFF;

const QString kNoMemory = QStringLiteral("not enough memory");

// A still of the show and how many ticks it stands.
struct PreviewFrame
{
    RowBitmap display{};
    int ticks = 1;
};

// The first ticks of the show, each run of identical pictures made one
// frame, one frame at a time: a long show never stands in memory whole.
class PreviewFrameRuns
{
public:
    PreviewFrameRuns(const Message &message, int ticks)
        : m_message(message)
        , m_ticks(ticks)
    {
        m_player.start(m_message, 0);
    }

    // The next run; false when the ticks are used up.
    bool next(PreviewFrame *frame)
    {
        if (m_next >= m_ticks)
            return false;
        frame->display = m_player.state().PreviewDisplay;
        frame->ticks = 1;
        ++m_next;
        while (m_next < m_ticks) {
            m_player.tick(m_message);
            if (m_player.state().PreviewDisplay != frame->display)
                break;
            ++frame->ticks;
            ++m_next;
        }
        return true;
    }

    int ticksDone() const { return m_next; }

private:
    const Message &m_message;
    PreviewPlayer m_player;
    int m_ticks;
    int m_next = 0; // the tick the player stands at, not yet in a frame
};

// A file made in memory. When memory runs short the rest is dropped and
// the writer is told all went well: giflib and libpng would print their
// own complaints, where the command line says once what went wrong.
class MemorySink : public QIODevice
{
public:
    MemorySink() { open(QIODevice::WriteOnly); }

    bool exhausted() const { return m_exhausted; }
    QByteArray take() { return std::exchange(m_bytes, QByteArray()); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        if (!m_exhausted) {
            try {
                m_bytes.append(data, static_cast<qsizetype>(length));
            } catch (const std::bad_alloc &) {
                m_exhausted = true;
                m_bytes = QByteArray();
            }
        }
        return length;
    }

private:
    QByteArray m_bytes;
    bool m_exhausted = false;
};

// Qt spreads a large fill over the global thread pool and waits for its
// parts to be done; a thread the pool cannot start (as when memory is
// short) leaves it waiting for ever. So the pool's one thread is started
// here, before the pictures take their memory, and kept: painting then
// never needs another. False when no thread can be started.
bool ReadyPaintingThread()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(1);
    // Where the pool would fail unseen, a thread of one's own fails aloud.
    try {
        std::thread([] {}).join();
    } catch (const std::system_error &) {
        return false;
    }
    // Shared, as the thread may still be inside release() when acquire()
    // returns here.
    const auto started = std::make_shared<QSemaphore>();
    pool->start([started] { started->release(); });
    started->acquire();
    return true;
}

// The pictures of a render at a byte a pixel, a quarter of what full
// colour takes: the fan as painted, in shades of grey (the painter cannot
// draw on a palette picture), and the same as indices into the palette,
// which is what the files hold. Null images when memory is short.
struct IndexedCanvas
{
    explicit IndexedCanvas(int size)
        : painted(size, size, QImage::Format_Grayscale8)
        , picture(size, size, QImage::Format_Indexed8)
    {
        if (ok()) {
            picture.setColorTable(
                {qRgb(kBackground.Red, kBackground.Green, kBackground.Blue), qRgb(kLit.Red, kLit.Green, kLit.Blue)});
            picture.fill(kBackgroundIndex);
        }
    }

    bool ok() const { return !painted.isNull() && !picture.isNull(); }

    QImage painted;
    QImage picture;
};

// Paints the fan into canvas.picture. The part that differs from what it
// held before goes to changed; a null rect when nothing does. False when
// painting fails.
bool PaintIndexed(const RowBitmap &display, IndexedCanvas &canvas, QRect *changed)
{
    QPainter painter;
    if (!painter.begin(&canvas.painted))
        return false;
    const int size = canvas.picture.width();
    painter.scale(size / double(kPreviewPixels), size / double(kPreviewPixels));
    DrawFan(painter, QSize(kPreviewPixels, kPreviewPixels), display);
    painter.end();
    // Nothing is blended: a pixel is the background's grey or an LED's red,
    // whose shade is another.
    const uchar background = static_cast<uchar>(qGray(kBackground.Red, kBackground.Green, kBackground.Blue));
    int left = size;
    int right = -1;
    int top = size;
    int bottom = -1;
    for (int y = 0; y < size; ++y) {
        const uchar *shades = canvas.painted.constScanLine(y);
        uchar *indices = canvas.picture.scanLine(y);
        for (int x = 0; x < size; ++x) {
            const uchar index = shades[x] == background ? kBackgroundIndex : kLitIndex;
            if (indices[x] == index)
                continue;
            indices[x] = index;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    *changed = right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    return true;
}

QString GifError(int code)
{
    if (code == E_GIF_ERR_NOT_ENOUGH_MEM)
        return kNoMemory;
    const char *text = GifErrorString(code);
    return text ? QString::fromUtf8(text) : QStringLiteral("GIF error %1").arg(code);
}

int WriteToDevice(GifFileType *gif, const GifByteType *data, int length)
{
    auto *device = static_cast<QIODevice *>(gif->UserData);
    return static_cast<int>(device->write(reinterpret_cast<const char *>(data), length));
}

bool PutLoopForever(GifFileType *gif)
{
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType repeatAlways[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK
           && EGifPutExtensionBlock(gif, sizeof application, application) == GIF_OK
           && EGifPutExtensionBlock(gif, sizeof repeatAlways, repeatAlways) == GIF_OK
           && EGifPutExtensionTrailer(gif) == GIF_OK;
}

// picture's part as a frame standing ticks. A GIF frame need hold no more
// than what changed, as each frame is drawn over the one before it.
bool PutFrame(GifFileType *gif, const QImage &picture, QRect part, int ticks)
{
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = std::min(ticks * kCentisecondsPerTick, kLongestGifDelay);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK)
        return false;
    if (EGifPutImageDesc(gif, part.x(), part.y(), part.width(), part.height(), false, nullptr) != GIF_OK)
        return false;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        // giflib takes the line as it is and only reads it.
        auto *line = const_cast<GifPixelType *>(picture.constScanLine(y) + part.x());
        if (EGifPutLine(gif, line, part.width()) != GIF_OK)
            return false;
    }
    return true;
}

struct GifCloser
{
    void operator()(GifFileType *gif) const { EGifCloseFile(gif, nullptr); }
};

// The GIF written into sink; false, with why in error, when giflib fails.
// Memory running short may also end it with std::bad_alloc.
bool WriteGif(MemorySink &sink, const Message &message, int ticks, int size, QString *error,
              const RenderProgress &progress)
{
    if (!ReadyPaintingThread()) {
        *error = kNoMemory;
        return false;
    }
    IndexedCanvas canvas(size);
    if (!canvas.ok()) {
        *error = kNoMemory;
        return false;
    }
    int code = D_GIF_SUCCEEDED;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&sink, WriteToDevice, &code));
    if (!gif) {
        *error = GifError(code);
        return false;
    }
    EGifSetGifVersion(gif.get(), true);
    GifColorType colours[] = {kBackground, kLit};
    ColorMapObject *palette = GifMakeMapObject(2, colours);
    bool ok = palette && EGifPutScreenDesc(gif.get(), size, size, 1, 0, palette) == GIF_OK;
    GifFreeMapObject(palette);
    ok = ok && PutLoopForever(gif.get());
    PreviewFrameRuns runs(message, ticks);
    PreviewFrame frame;
    bool first = true;
    while (ok && runs.next(&frame)) {
        QRect changed;
        if (!PaintIndexed(frame.display, canvas, &changed)) {
            *error = kNoMemory;
            return false;
        }
        // The first frame is the whole picture; a frame of no change still
        // holds one pixel to carry its delay.
        const QRect part = first ? canvas.picture.rect() : changed.isNull() ? QRect(0, 0, 1, 1) : changed;
        first = false;
        ok = PutFrame(gif.get(), canvas.picture, part, frame.ticks);
        if (ok && progress)
            progress(runs.ticksDone(), ticks);
    }
    const int failure = gif->Error;
    if (EGifCloseFile(gif.release(), &code) != GIF_OK && ok)
        ok = false;
    else if (!ok)
        code = failure;
    if (!ok)
        *error = GifError(code);
    return ok;
}

} // namespace

int LongestGifTicks(int size)
{
    return static_cast<int>(std::min<qint64>(kLongestGifTicks, kMostGifPixels / (qint64(size) * size)));
}

bool RenderPng(const RowBitmap &display, int size, QByteArray *file, QString *error, const RenderProgress &progress)
{
    file->clear();
    MemorySink sink;
    try {
        if (!ReadyPaintingThread()) {
            *error = kNoMemory;
            return false;
        }
        IndexedCanvas canvas(size);
        QRect changed;
        if (!canvas.ok() || !PaintIndexed(display, canvas, &changed)) {
            *error = kNoMemory;
            return false;
        }
        if (progress)
            progress(1, 2);
        // The palette picture goes out as it is: no full-colour copy of a
        // large picture is made to write it, and the file is smaller.
        if (!canvas.picture.save(&sink, "PNG")) {
            *error = sink.exhausted() ? kNoMemory : QStringLiteral("the PNG writer failed");
            return false;
        }
    } catch (const std::bad_alloc &) {
        *error = kNoMemory;
        return false;
    }
    if (sink.exhausted()) {
        *error = kNoMemory;
        return false;
    }
    if (progress)
        progress(2, 2);
    *file = sink.take();
    return true;
}

bool RenderGif(const Message &message, int ticks, int size, QByteArray *file, QString *error,
               const RenderProgress &progress)
{
    file->clear();
    MemorySink sink;
    try {
        if (!WriteGif(sink, message, ticks, size, error, progress))
            return false;
    } catch (const std::bad_alloc &) {
        *error = kNoMemory;
        return false;
    }
    if (sink.exhausted()) {
        *error = kNoMemory;
        return false;
    }
    *file = sink.take();
    return true;
}
