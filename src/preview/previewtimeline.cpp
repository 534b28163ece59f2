#include "preview/previewtimeline.h"

#include "preview/previewanimation.h"

namespace {

// Every row opens, turns and closes within 360 ticks and one more moves
// to the next: a show of eight rows is round within this many.
constexpr int kLongestCycle = kRowCount * 361;

} // namespace

RowBitmap PreviewFrameAt(const Message &message, int tick)
{
    const int within = tick % PreviewCycleTicks(message);
    PreviewPlayer player;
    player.start(message, 0);
    for (int t = 0; t < within; ++t)
        player.tick(message);
    return player.state().PreviewDisplay;
}

int PreviewCycleTicks(const Message &message)
{
    PreviewPlayer player;
    player.start(message, 0);
    for (int t = 1; t <= kLongestCycle; ++t) {
        player.tick(message);
        if (player.atStart())
            return t;
    }
    return kLongestCycle;
}

int FirstStandingTick(const Message &message)
{
    // Some openings never show a row's last column, so the row stands when
    // it shows the most dots it will: the first such tick before the next
    // row comes.
    PreviewPlayer player;
    player.start(message, 0);
    int best = 0;
    int bestTick = 0;
    for (int t = 0; t <= kLongestCycle; ++t) {
        if (t > 0) {
            player.tick(message);
            if (player.state().PreviewRow != 0 || player.atStart())
                break;
        }
        const int dots = CountLitDots(player.state().PreviewDisplay);
        if (dots > best) {
            best = dots;
            bestTick = t;
        }
    }
    return bestTick;
}
