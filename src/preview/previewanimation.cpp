#include "preview/previewanimation.h"

#include <algorithm>

namespace {

constexpr int kColumns = kColumnCount;
constexpr int kOpenEnd = 119;
constexpr int kTurnEnd = 239;
constexpr int kCloseEnd = 359;

// Visits display columns for the c-th step of a transition that sweeps
// across the row; the ends-to-middle and middle-to-ends ones work from two
// cursors at once, the others from one.
template <typename Visit>
void ForEachRevealedColumn(Transition effect, int steps, Visit visit)
{
    switch (effect) {
    case Transition::RightToLeft:
        for (int x = 0; x < steps; ++x)
            visit(x);
        break;
    case Transition::EndsToMiddle: {
        int a = 119;
        int b = 0;
        for (int i = 0; i < steps; ++i) {
            visit(a);
            visit(b);
            if (--a < 60)
                a = 119;
            if (++b == 60)
                b = 0;
        }
        break;
    }
    case Transition::MiddleToEnds: {
        int a = 60;
        int b = 59;
        for (int i = 0; i < steps; ++i) {
            visit(a);
            visit(b);
            if (++a == kColumns)
                a = 0;
            if (--b < 0)
                b = 119;
        }
        break;
    }
    default: { // left to right, and no selection: the row from its first column on
        int a = 119;
        for (int i = 0; i < steps; ++i) {
            visit(a);
            if (--a < 0)
                a = 119;
        }
        break;
    }
    }
}

// The transitions that work on the LEDs rather than the columns.
bool IsLedEffect(Transition effect)
{
    return effect == Transition::TopToBottom || effect == Transition::BottomToTop;
}

// Those that sweep from two cursors, done after half the columns.
bool IsTwoCursorEffect(Transition effect)
{
    return effect == Transition::EndsToMiddle || effect == Transition::MiddleToEnds;
}

// The LED mask after `steps` steps: top to bottom adds LEDs from the
// outermost (bit 7 first, which shows nothing), bottom to top from the
// innermost.
quint8 LedMask(Transition effect, int steps)
{
    quint8 mask = 0;
    for (int i = 0; i < steps; ++i) {
        mask = effect == Transition::TopToBottom ? static_cast<quint8>((mask >> 1) | 0x80)
                                                 : static_cast<quint8>((mask << 1) | 0x01);
    }
    return mask;
}

void OpeningStep(PreviewState &s, int c)
{
    const Transition effect = s.PreviewOpen;
    if (IsLedEffect(effect)) {
        if (c % 10 == 0) {
            const quint8 mask = LedMask(effect, c / 10);
            for (int k = 0; k < kColumns; ++k)
                s.PreviewDisplay[k] = s.PreviewSource[k] & mask;
        }
        if (c > 80)
            s.PreviewTick = kOpenEnd;
        return;
    }
    ForEachRevealedColumn(effect, c, [&s](int x) { s.PreviewDisplay[x] = s.PreviewSource[x]; });
    if (IsTwoCursorEffect(effect) && c == 60)
        s.PreviewTick = kOpenEnd;
}

void TurnStep(PreviewState &s, int t)
{
    // Seen from the front the display columns run against the stored ones:
    // clockwise moves each column back by one a tick.
    switch (s.PreviewTurn) {
    case TurnMode::Clockwise:
        s.PreviewDisplay = TurnColumns(s.PreviewSource, -t);
        break;
    case TurnMode::Counterclockwise:
        s.PreviewDisplay = TurnColumns(s.PreviewSource, t);
        break;
    default:
        s.PreviewTick = kTurnEnd;
        break;
    }
}

void ClosingStep(PreviewState &s, int n)
{
    const Transition effect = s.PreviewClose;
    if (IsLedEffect(effect)) {
        if (n % 10 == 0) {
            const quint8 keep = static_cast<quint8>(~LedMask(effect, n / 10));
            for (int k = 0; k < kColumns; ++k)
                s.PreviewDisplay[k] = s.PreviewSource[k] & keep;
        }
        if (n > 80)
            s.PreviewTick = kCloseEnd;
        return;
    }
    ForEachRevealedColumn(effect, n, [&s](int x) { s.PreviewDisplay[x] = 0; });
    if (IsTwoCursorEffect(effect) && n == 60)
        s.PreviewTick = kCloseEnd;
}

void CaptureEffects(PreviewState &s, const RowEffects &effects)
{
    s.PreviewOpen = effects.open;
    s.PreviewClose = effects.close;
    s.PreviewTurn = effects.turn;
}

} // namespace

int PreviewStart(PreviewState &state, const Message &message, int current)
{
    int row = current;
    state.PreviewSource = DisplayOrder(message.Rows[row].dots);
    state.ActiveRowCount = CountActiveRows(message);
    if (row >= state.ActiveRowCount) {
        row = 0;
        state.PreviewSource = DisplayOrder(message.Rows[row].dots);
    }
    state.PreviewTick = 0;
    state.PreviewRow = row;
    CaptureEffects(state, message.Rows[row].effects);
    return row;
}

void PreviewTickStep(PreviewState &state, const Message &message)
{
    const int c = ++state.PreviewTick;
    if (c <= kOpenEnd) {
        OpeningStep(state, c);
    } else if (c <= kTurnEnd) {
        TurnStep(state, c - (kOpenEnd + 1));
    } else if (c <= kCloseEnd) {
        ClosingStep(state, c - (kTurnEnd + 1));
    } else {
        ++state.PreviewRow;
        state.ActiveRowCount = CountActiveRows(message);
        if (state.PreviewRow >= state.ActiveRowCount)
            state.PreviewRow = 0;
        const MessageRow &next = message.Rows[state.PreviewRow];
        state.PreviewSource = DisplayOrder(next.dots);
        state.PreviewDisplay.fill(0);
        state.PreviewTick = 0;
        CaptureEffects(state, next.effects);
    }
}
