#include "cli/fanrender.h"

#include "preview/fanpainter.h"
#include "preview/previewanimation.h"

#include <QIODevice>
#include <QPainter>

#include <gif_lib.h>

#include <algorithm>
#include <bit>
#include <vector>

namespace {

// The show from its start, as the window's timer drives it.
class PreviewPlayer
{
public:
    PreviewPlayer(const RowBitmapSet &rows, const RowEffectTable &effects)
        : m_rows(rows)
        , m_effects(effects)
    {
        PreviewStart(m_state, m_rows, m_effects, 0);
    }

    void tick() { PreviewTickStep(m_state, m_rows, m_effects); }
    const PreviewState &state() const { return m_state; }
    bool atStart() const { return m_state.PreviewRow == 0 && m_state.PreviewTick == 0; }

private:
    const RowBitmapSet &m_rows;
    const RowEffectTable &m_effects;
    PreviewState m_state;
};

// Every row opens, turns and closes within 360 ticks and one more moves
// to the next: a show of eight rows is round within this many.
constexpr int kLongestCycle = kRowCount * 361;
// Bit 7 of a column has no LED.
constexpr quint8 kShownLeds = 0x7F;

constexpr GifColorType kBackground = {128, 128, 128};
constexpr GifColorType kLit = {255, 0, 0};
constexpr int kCentisecondsPerTick = kPreviewTickMs / 10;
constexpr int kLongestGifDelay = 0xFFFF;

QString GifError(int code)
{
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

// The part of picture that differs from previous; a GIF frame need hold
// no more, as each frame is drawn over the one before it. Never empty: a
// frame of no change still holds one pixel to carry its delay.
QRect ChangedPart(const QImage &previous, const QImage &picture)
{
    if (previous.isNull())
        return picture.rect();
    int left = picture.width();
    int right = -1;
    int top = picture.height();
    int bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *was = reinterpret_cast<const QRgb *>(previous.constScanLine(y));
        const auto *now = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (was[x] == now[x])
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect(0, 0, 1, 1) : QRect(QPoint(left, top), QPoint(right, bottom));
}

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
    const QRgb lit = qRgb(kLit.Red, kLit.Green, kLit.Blue);
    std::vector<GifPixelType> line(static_cast<size_t>(part.width()));
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < part.width(); ++x)
            line[static_cast<size_t>(x)] = (pixels[part.x() + x] & RGB_MASK) == (lit & RGB_MASK) ? 1 : 0;
        if (EGifPutLine(gif, line.data(), part.width()) != GIF_OK)
            return false;
    }
    return true;
}

} // namespace

RowBitmap PreviewFrameAt(const RowBitmapSet &rows, const RowEffectTable &effects, int tick)
{
    PreviewPlayer player(rows, effects);
    for (int t = 0; t < tick; ++t)
        player.tick();
    return player.state().PreviewDisplay;
}

int PreviewCycleTicks(const RowBitmapSet &rows, const RowEffectTable &effects)
{
    PreviewPlayer player(rows, effects);
    for (int t = 1; t <= kLongestCycle; ++t) {
        player.tick();
        if (player.atStart())
            return t;
    }
    return kLongestCycle;
}

int FirstStandingTick(const RowBitmapSet &rows, const RowEffectTable &effects)
{
    // Some openings never show a row's last column, so the row stands when
    // it shows the most dots it will: the first such tick before the next
    // row comes.
    const auto litDots = [](const RowBitmap &display) {
        int count = 0;
        for (quint8 column : display)
            count += std::popcount(static_cast<unsigned>(column & kShownLeds));
        return count;
    };
    PreviewPlayer player(rows, effects);
    int best = 0;
    int bestTick = 0;
    for (int t = 0; t <= kLongestCycle; ++t) {
        if (t > 0) {
            player.tick();
            if (player.state().PreviewRow != 0 || player.atStart())
                break;
        }
        const int dots = litDots(player.state().PreviewDisplay);
        if (dots > best) {
            best = dots;
            bestTick = t;
        }
    }
    return bestTick;
}

QList<PreviewFrame> PreviewFrames(const RowBitmapSet &rows, const RowEffectTable &effects, int ticks)
{
    QList<PreviewFrame> frames;
    PreviewPlayer player(rows, effects);
    for (int t = 0; t < ticks; ++t) {
        if (t > 0)
            player.tick();
        const RowBitmap &display = player.state().PreviewDisplay;
        if (!frames.isEmpty() && frames.last().display == display)
            ++frames.last().ticks;
        else
            frames.append({display, 1});
    }
    return frames;
}

QImage DrawPreview(const RowBitmap &display, int size)
{
    QImage picture(size, size, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.scale(size / double(kPreviewPixels), size / double(kPreviewPixels));
    DrawFan(painter, QSize(kPreviewPixels, kPreviewPixels), display);
    return picture;
}

bool WriteAnimatedGif(QIODevice &out, const QList<PreviewFrame> &frames, int size, QString *error)
{
    int code = D_GIF_SUCCEEDED;
    GifFileType *gif = EGifOpen(&out, WriteToDevice, &code);
    if (!gif) {
        *error = GifError(code);
        return false;
    }
    EGifSetGifVersion(gif, true);
    GifColorType colours[] = {kBackground, kLit};
    ColorMapObject *palette = GifMakeMapObject(2, colours);
    bool ok = palette && EGifPutScreenDesc(gif, size, size, 1, 0, palette) == GIF_OK;
    GifFreeMapObject(palette);
    ok = ok && PutLoopForever(gif);
    QImage previous;
    for (const PreviewFrame &frame : frames) {
        if (!ok)
            break;
        QImage picture = DrawPreview(frame.display, size);
        ok = PutFrame(gif, picture, ChangedPart(previous, picture), frame.ticks);
        previous = std::move(picture);
    }
    const int failure = gif->Error;
    if (EGifCloseFile(gif, &code) != GIF_OK && ok) {
        ok = false;
    } else if (!ok) {
        code = failure;
    }
    if (!ok)
        *error = GifError(code);
    return ok;
}
