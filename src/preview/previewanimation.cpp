#include "preview/previewanimation.h"

#include <algorithm>

namespace {

constexpr int kColumns = kColumnCount;
constexpr int kOpenEnd = 119;
constexpr int kTurnEnd = 239;
constexpr int kCloseEnd = 359;

// Visits display columns for the c-th step of a transition. Effects 2 and
// 3 work from two cursors at once; the others from one.
template <typename Visit>
void ForEachRevealedColumn(int effect, int steps, Visit visit)
{
    switch (effect) {
    case 1:
        for (int x = 0; x < steps; ++x)
            visit(x);
        break;
    case 2: { // from both ends of the row toward its middle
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
    case 3: { // from the middle of the row toward both ends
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
    default: { // 0 and anything unknown: the row from its first column on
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

// The LED mask after `steps` steps: effect 4 adds LEDs from the outermost
// (bit 7 first, which shows nothing), effect 5 from the innermost.
quint8 LedMask(int effect, int steps)
{
    quint8 mask = 0;
    for (int i = 0; i < steps; ++i) {
        mask = effect == 4 ? static_cast<quint8>((mask >> 1) | 0x80)
                           : static_cast<quint8>((mask << 1) | 0x01);
    }
    return mask;
}

bool IsLedEffect(int effect)
{
    return effect == 4 || effect == 5;
}

void OpeningStep(PreviewState &s, int c)
{
    const int effect = s.PreviewOpen;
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
    if ((effect == 2 || effect == 3) && c == 60)
        s.PreviewTick = kOpenEnd;
}

void TurnStep(PreviewState &s, int t)
{
    if (s.PreviewTurn != 1 && s.PreviewTurn != 2) {
        s.PreviewTick = kTurnEnd;
        return;
    }
    // Clockwise, display column x shows source column x + t.
    s.PreviewDisplay = TurnColumns(s.PreviewSource, s.PreviewTurn == 1 ? -t : t);
}

void ClosingStep(PreviewState &s, int n)
{
    const int effect = s.PreviewClose;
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
    if ((effect == 2 || effect == 3) && n == 60)
        s.PreviewTick = kCloseEnd;
}

void CaptureEffects(PreviewState &s, const RowEffects &effects)
{
    s.PreviewOpen = effects.open;
    s.PreviewClose = effects.close;
    s.PreviewTurn = effects.turn;
}

} // namespace

int PreviewStart(PreviewState &state, const RowBitmapSet &rows,
                 const RowEffectTable &effects, int current)
{
    int row = current;
    state.PreviewSource = DisplayOrder(rows[row]);
    state.ActiveRowCount = CountActiveRows(rows);
    if (row >= state.ActiveRowCount) {
        row = 0;
        state.PreviewSource = DisplayOrder(rows[row]);
    }
    state.PreviewTick = 0;
    state.PreviewRow = row;
    CaptureEffects(state, effects[row]);
    return row;
}

void PreviewTickStep(PreviewState &state, const RowBitmapSet &rows,
                     const RowEffectTable &effects)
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
        state.ActiveRowCount = CountActiveRows(rows);
        if (state.PreviewRow >= state.ActiveRowCount)
            state.PreviewRow = 0;
        state.PreviewSource = DisplayOrder(rows[state.PreviewRow]);
        state.PreviewDisplay.fill(0);
        state.PreviewTick = 0;
        CaptureEffects(state, effects[state.PreviewRow]);
    }
}
