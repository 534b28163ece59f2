/*
 * Tests the fan preview's row player by driving PreviewStart and PreviewTickStep and checking the
 * preview state after each step. Each case builds a Message from a row table and an effects table,
 * starts play at a chosen row, then ticks until a tick number or a row switch is reached. It then
 * compares the display and source columns, the phase lengths, the row order and the effects held
 * for the current row. A row is played in tick bands: opening up to 119, turn from 120, closing
 * from 240, and the switch to the next row at 360.
 */
#include "preview/previewanimation.h"
#include "support/testregistry.h"

#include <QTest>

namespace {

using Rows = std::array<RowBitmap, kRowCount>;
// The rows' effects, given apart from their dots as these cases set them.
using RowEffectTable = std::array<RowEffects, kRowCount>;

// Builds a fresh Message on each call, so a case can change its tables between ticks and the next
// step sees the change.
Message MessageOf(const Rows &rows, const RowEffectTable &effects)
{
    Message message;
    // Every one of the kRowCount rows gets its effects and dots; the first member is left
    // value-initialised.
    for (int r = 0; r < kRowCount; ++r)
        message.Rows[r] = {{}, effects[r], rows[r]};
    return message;
}

// The play's two steps over rows and effects given apart, as these cases
// set them up.
int Start(PreviewState &state, const Rows &rows, const RowEffectTable &effects, int current)
{
    return PreviewStart(state, MessageOf(rows, effects), current);
}
void Tick(PreviewState &state, const Rows &rows, const RowEffectTable &effects)
{
    PreviewTickStep(state, MessageOf(rows, effects));
}

RowEffectTable AllEffects(int open, int turn, int close)
{
    RowEffectTable table;
    // FromItems takes open, close, turn, in a different order from this function's parameters;
    // each row gets the same effects.
    table.fill(RowEffects::FromItems(open, close, turn));
    return table;
}

RowBitmap FullRow(quint8 value = 0x7F)
{
    RowBitmap row;
    // The default 0x7F lights the low seven bits of every column; the LED cases pass 0xFF so bit 7
    // shows too.
    row.fill(value);
    return row;
}

// A row whose column c holds c + 1: every display column tells where it
// came from.
RowBitmap NumberedRow()
{
    RowBitmap row;
    for (int c = 0; c < kColumnCount; ++c)
        row[c] = static_cast<quint8>(c + 1);
    return row;
}

struct Phases
{
    int open = 0;
    int turn = 0;
    int close = 0;
    int rowSwitch = 0;
};

// Plays one row from a fresh start and counts the ticks of each phase.
Phases PlayOneRow(const RowEffectTable &effects)
{
    Rows rows{};
    rows[0] = FullRow();
    PreviewState state;
    Start(state, rows, effects, 0);
    Phases phases;
    int *counters[] = {&phases.open, &phases.turn, &phases.close};
    // The guard stops a play that never reaches tick 360; rowSwitch then stays 0 and phaseLengths
    // fails on it.
    for (int guard = 0; guard < 1000; ++guard) {
        const int c = state.PreviewTick + 1; // the tick this step plays
        Tick(state, rows, effects);
        // Tick 360 is the row switch itself and belongs to no phase, so it is counted apart and
        // ends the play.
        if (c == 360) {
            ++phases.rowSwitch;
            break;
        }
        // The band of the tick number picks the counter, for example tick 119 goes to open (119 /
        // 120 = 0) and tick 240 to close (240 / 120 = 2). A phase can count fewer than 120 ticks,
        // as in 2 / none / 2 with 60 + 1 + 61, so the tick number does not step by one through
        // every band.
        ++*counters[c / 120];
    }
    return phases;
}

} // namespace

class PreviewAnimationTest : public QObject
{
    Q_OBJECT

private slots:
    void countsRowsWithDots()
    {
        Rows rows{};
        QCOMPARE(CountActiveRows(rows), 0);
        rows[0][5] = 1;
        // A column holding only bit 7 still counts as a row with dots.
        rows[2][119] = 0x80;
        QCOMPARE(CountActiveRows(rows), 2);
    }

    void startLoadsTheRowInDisplayOrder()
    {
        PreviewState state;
        RowBitmapSet rows{};
        rows[0] = NumberedRow();
        Start(state, rows, RowEffectTable{}, 0);
        // Column c of the row holds c + 1, so 120 at display 0 is the row's last column and 1 at
        // display 119 is its first: the row is loaded reversed.
        QCOMPARE(state.PreviewSource[0], 120);
        QCOMPARE(state.PreviewSource[119], 1);
    }

    void phaseLengths_data()
    {
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("turn");
        QTest::addColumn<int>("close");
        QTest::addColumn<int>("openTicks");
        QTest::addColumn<int>("turnTicks");
        QTest::addColumn<int>("closeTicks");
        // The three phase counts plus the one switch tick give the row's full length: 60 + 1 + 61
        // + 1 = 123.
        QTest::newRow("2 / none / 2: 123 ticks") << 2 << 0 << 2 << 60 << 1 << 61;
        QTest::newRow("0 / clockwise / 0: 360 ticks") << 0 << 1 << 0 << 119 << 120 << 120;
        QTest::newRow("1 / counter-clockwise / 1") << 1 << 2 << 1 << 119 << 120 << 120;
        QTest::newRow("3 / none / 3") << 3 << 0 << 3 << 60 << 1 << 61;
        QTest::newRow("4 / none / 4") << 4 << 0 << 4 << 81 << 1 << 82;
        QTest::newRow("5 / none / 5") << 5 << 0 << 5 << 81 << 1 << 82;
        // A turn of none still takes one tick, against 120 for a real turn.
        QTest::newRow("no selection plays as 0 / none / 0") << -1 << -1 << -1 << 119 << 1 << 120;
        QTest::newRow("out of range plays as 0 / none / 0") << 6 << 3 << 9 << 119 << 1 << 120;
    }
    void phaseLengths()
    {
        QFETCH(int, open);
        QFETCH(int, turn);
        QFETCH(int, close);
        QFETCH(int, openTicks);
        QFETCH(int, turnTicks);
        QFETCH(int, closeTicks);
        const Phases phases = PlayOneRow(AllEffects(open, turn, close));
        QCOMPARE(phases.open, openTicks);
        QCOMPARE(phases.turn, turnTicks);
        QCOMPARE(phases.close, closeTicks);
        QCOMPARE(phases.rowSwitch, 1);
    }

    void openingRevealsFromItsOwnEnd_data()
    {
        QTest::addColumn<int>("open");
        QTest::addColumn<QList<int>>("firstColumns");
        QTest::newRow("0: the row's first column, at display 119") << 0 << QList<int>{119};
        QTest::newRow("1: display column 0") << 1 << QList<int>{0};
        QTest::newRow("2: both ends") << 2 << QList<int>{0, 119};
        QTest::newRow("3: the middle") << 3 << QList<int>{59, 60};
    }
    void openingRevealsFromItsOwnEnd()
    {
        QFETCH(int, open);
        QFETCH(QList<int>, firstColumns);
        Rows rows{};
        rows[0] = NumberedRow();
        const RowEffectTable effects = AllEffects(open, 0, 0);
        PreviewState state;
        Start(state, rows, effects, 0);
        Tick(state, rows, effects);
        QList<int> lit;
        for (int x = 0; x < kColumnCount; ++x) {
            if (state.PreviewDisplay[x] != 0) {
                lit.append(x);
                // A lit display column must already hold its final source value, so the opening
                // only uncovers columns and never shifts them.
                QCOMPARE(state.PreviewDisplay[x], state.PreviewSource[x]);
            }
        }
        QCOMPARE(lit, firstColumns);
    }

    // The opening ends at tick 119, one column short of the full row.
    void leftToRightLeavesOneColumnDarkWithoutATurn()
    {
        Rows rows{};
        rows[0] = FullRow();
        const RowEffectTable effects = AllEffects(0, 0, 0);
        PreviewState state;
        Start(state, rows, effects, 0);
        for (int t = 0; t < 120; ++t)
            Tick(state, rows, effects);
        // 120 steps from a fresh start pass 119 opening ticks and the single tick of no turn, and
        // leave the tick number at 239.
        QCOMPARE(state.PreviewTick, 239);
        // Display column 0 holds the row's last column, the one the left-to-right opening never
        // reaches.
        QCOMPARE(state.PreviewDisplay[0], 0);
        QCOMPARE(state.PreviewDisplay[1], 0x7F);
    }

    void turnMovesOneColumnATick_data()
    {
        QTest::addColumn<int>("turn");
        QTest::addColumn<int>("shift");
        QTest::newRow("clockwise") << 1 << 30;
        QTest::newRow("counter-clockwise") << 2 << -30;
    }
    void turnMovesOneColumnATick()
    {
        QFETCH(int, turn);
        QFETCH(int, shift);
        Rows rows{};
        rows[0] = NumberedRow();
        const RowEffectTable effects = AllEffects(1, turn, 1);
        PreviewState state;
        Start(state, rows, effects, 0);
        while (state.PreviewTick < 150) // turn tick t = 30
            Tick(state, rows, effects);
        for (int x = 0; x < kColumnCount; ++x)
            QCOMPARE(state.PreviewDisplay[x], state.PreviewSource[((x + shift) % 120 + 120) % 120]);
    }

    void ledEffectsMaskByRing_data()
    {
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("close");
        QTest::addColumn<int>("tick");
        QTest::addColumn<int>("shown");
        QTest::newRow("open 4, tick 10: only bit 7, nothing visible") << 4 << 0 << 10 << 0x80;
        QTest::newRow("open 4, tick 15 keeps tick 10") << 4 << 0 << 15 << 0x80;
        QTest::newRow("open 4, tick 20: outermost LED") << 4 << 0 << 20 << 0xC0;
        QTest::newRow("open 4, tick 80: all") << 4 << 0 << 80 << 0xFF;
        QTest::newRow("open 5, tick 10: innermost LED") << 5 << 0 << 10 << 0x01;
        QTest::newRow("open 5, tick 30") << 5 << 0 << 30 << 0x07;
        QTest::newRow("close 4, n 0: the whole row back") << 0 << 4 << 240 << 0xFF;
        QTest::newRow("close 4, n 10: bit 7 goes first") << 0 << 4 << 250 << 0x7F;
        QTest::newRow("close 4, n 20: outermost LED gone") << 0 << 4 << 260 << 0x3F;
        QTest::newRow("close 5, n 10: innermost LED gone") << 0 << 5 << 250 << 0xFE;
        QTest::newRow("close 5, n 80: all dark") << 0 << 5 << 320 << 0x00;
    }
    void ledEffectsMaskByRing()
    {
        QFETCH(int, open);
        QFETCH(int, close);
        QFETCH(int, tick);
        QFETCH(int, shown);
        Rows rows{};
        rows[0] = FullRow(0xFF);
        const RowEffectTable effects = AllEffects(open, 0, close);
        PreviewState state;
        Start(state, rows, effects, 0);
        // The next compare needs the tick number to land exactly on the requested tick, so each
        // tick in the table must be one the play passes through.
        while (state.PreviewTick < tick)
            Tick(state, rows, effects);
        QCOMPARE(state.PreviewTick, tick);
        // Every column shows the same mask, so the LED effects mask by bit over the whole row.
        for (quint8 b : state.PreviewDisplay)
            QCOMPARE(int(b), shown);
    }

    // Rows in play are rows 0 .. count - 1, wherever the dots are.
    void playsTheFirstCountRows()
    {
        Rows rows{};
        rows[0] = FullRow();
        rows[2] = FullRow();
        const RowEffectTable effects = AllEffects(2, 0, 2); // 123 ticks a row
        PreviewState state;
        QCOMPARE(Start(state, rows, effects, 0), 0);
        QList<int> played{state.PreviewRow};
        // At 123 ticks a row, 3 * 123 steps make three row switches; each adds the newly loaded
        // row.
        for (int i = 0; i < 3 * 123; ++i) {
            Tick(state, rows, effects);
            if (state.PreviewTick == 0)
                played.append(state.PreviewRow);
        }
        // Row 1 is empty but still played, because the count of rows with dots, 2, picks rows 0
        // and 1.
        QCOMPARE(played, (QList<int>{0, 1, 0, 1}));
        QCOMPARE(state.ActiveRowCount, 2);
    }

    void startBeyondTheRowsInPlayStartsAtRowZero()
    {
        Rows rows{};
        for (int r = 0; r < 3; ++r)
            rows[r] = FullRow();
        RowEffectTable effects = AllEffects(0, 0, 0);
        effects[0] = {Transition::MiddleToEnds, Transition::TopToBottom, TurnMode::Clockwise};
        PreviewState state;
        // A start row of 5 lies beyond the 3 rows in play, so play starts at row 0 and loads row
        // 0's effects.
        QCOMPARE(Start(state, rows, effects, 5), 0);
        QCOMPARE(state.PreviewRow, 0);
        QCOMPARE(state.PreviewOpen, Transition::MiddleToEnds);
        QCOMPARE(state.PreviewClose, Transition::TopToBottom);
        QCOMPARE(state.PreviewTurn, TurnMode::Clockwise);
        QCOMPARE(Start(state, rows, effects, 2), 2);
    }

    void emptySetCyclesOnADarkFan()
    {
        const Rows rows{};
        const RowEffectTable effects = AllEffects(0, 0, 0);
        PreviewState state;
        QCOMPARE(Start(state, rows, effects, 3), 0);
        int switches = 0;
        // With no dots and 0 / none / 0 effects a row lasts 241 ticks (119 + 1 + 120 + 1), so 2 *
        // 241 steps give exactly two switches.
        for (int i = 0; i < 2 * 241; ++i) {
            Tick(state, rows, effects);
            switches += state.PreviewTick == 0;
            QVERIFY(IsEmptyRow(state.PreviewDisplay));
        }
        QCOMPARE(switches, 2);
        // With no rows in play, every switch falls back to row 0.
        QCOMPARE(state.PreviewRow, 0);
    }

    // Effects are taken when a row is loaded; changes show from the next
    // row switch on.
    void effectsAreCapturedAtTheRowSwitch()
    {
        Rows rows{};
        rows[0] = FullRow();
        RowEffectTable effects = AllEffects(2, 0, 2);
        PreviewState state;
        Start(state, rows, effects, 0);
        effects[0] = {Transition::BottomToTop, Transition::BottomToTop, TurnMode::Clockwise};
        Tick(state, rows, effects);
        // The first tick keeps EndsToMiddle, the opening that item 2 gave at Start, even though
        // the table has already changed.
        QCOMPARE(state.PreviewOpen, Transition::EndsToMiddle);
        // Ticks on until the tick number wraps to 0, the first step after the switch that reloads
        // the row with the changed effects.
        while (state.PreviewTick != 0)
            Tick(state, rows, effects);
        QCOMPARE(state.PreviewOpen, Transition::BottomToTop);
        QCOMPARE(state.PreviewTurn, TurnMode::Clockwise);
        QVERIFY(IsEmptyRow(state.PreviewDisplay)); // a row starts on a dark fan
    }
};

VORTIGRAM_TEST_CLASS(PreviewAnimationTest);
#include "tst_previewanimation.moc"
