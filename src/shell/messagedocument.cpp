/*
 * Keeps the message and its open-row count together as one State, and turns every edit into a Step
 * on a QUndoStack that holds the whole state from before and after the edit. Each public edit goes
 * through Record. Record runs a change on a copy, drops the change if nothing differs, and
 * otherwise pushes a Step. The stack redoes a step when it is pushed, so Apply sets m_state and
 * emits changed(). Undo and redo read the row from the step before the stack moves. The modified
 * mark is the stack's clean state, and holdsUnsavedPicture walks the steps between that clean
 * state and the current one.
 */
#include "shell/messagedocument.h"

#include "model/textrules.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

// Enough for a long session; a message is a few kilobytes, a step two.
constexpr int kHistoryLimit = 1000;

// Raises RowsInUse to count, capped at kRowCount, and never lowers it, because the current value
// is the floor of the clamp. For example, if RowsInUse is 3, a count of 2 leaves it at 3 and a
// count of 5 makes it 5. std::clamp needs RowsInUse to be no more than kRowCount.
void CountRowsInUse(Message &message, int count)
{
    message.RowsInUse = std::clamp(count, message.RowsInUse, kRowCount);
}

// Scans down from the last row and returns one past the last row that has text or dots IsEmptyRow
// does not call empty. Empty rows between held rows therefore count. If only rows 0 and 3 hold
// something, the result is 4. If every row is empty, it is 0.
int RowsHeld(const Message &message)
{
    for (int r = kRowCount - 1; r >= 0; --r) {
        const MessageRow &row = message.Rows[r];
        if (!row.text.isEmpty() || !IsEmptyRow(row.dots))
            return r + 1;
    }
    return 0;
}

// A row with dots but no text, which is how importPictures leaves rows. Such rows decide whether a
// move or duplicate counts as taking a picture.
bool HoldsTextlessPicture(const Message &message, int row)
{
    const MessageRow &held = message.Rows[row];
    return held.text.isEmpty() && !IsEmptyRow(held.dots);
}

} // namespace

// One step: the whole state before and after it. A message is small, and
// whole states make every step exact however it changed the rows.
class MessageDocument::Step : public QUndoCommand
{
public:
    // undo() reports rowBefore and redo() reports rowAfter. picture marks the step for
    // holdsUnsavedPicture.
    Step(MessageDocument &document, const QString &label, State before, State after, int rowBefore, int rowAfter,
         Merge merge, bool picture)
        : QUndoCommand(label)
        , m_document(document)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_merge(merge)
        , undoRow(rowBefore)
        , redoRow(rowAfter)
        , takesPicture(picture)
    {
    }

    void undo() override { m_document.Apply(m_before); }
    void redo() override { m_document.Apply(m_after); }

    // Only typing steps share an id, so the stack calls mergeWith only when a typing step follows
    // another typing step. Every other step has -1 and never merges.
    int id() const override { return m_merge == Merge::Typing ? 1 : -1; }

    // Keys typed one after another into the same row are one step; a run
    // that ends where it began is none.
    bool mergeWith(const QUndoCommand *other) override
    {
        // The cast holds because Record pushes only Steps, and id 1 belongs to typing steps alone.
        const auto *next = static_cast<const Step *>(other);
        if (next->redoRow != redoRow)
            return false;
        // Keeps its own before and takes the newer after, so one undo takes back the whole run.
        m_after = next->m_after;
        // Once marked obsolete, the merged step is dropped by the stack. For example, typing a key
        // and then erasing it in the same row leaves no step at all.
        setObsolete(m_after == m_before);
        return true;
    }

private:
    MessageDocument &m_document;
    State m_before;
    State m_after;
    Merge m_merge;

public:
    // These are public and const so that undo, redo and holdsUnsavedPicture can read them from any
    // command on the stack.
    const int undoRow;
    const int redoRow;
    const bool takesPicture;
};

MessageDocument::MessageDocument(QObject *parent)
    : QObject(parent)
{
    m_history.setUndoLimit(kHistoryLimit);
    // The stack reports clean and the document reports modified, so the flag is inverted here.
    connect(&m_history, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

MessageDocument::~MessageDocument()
{
    // The history empties itself as it goes and says so: nobody is to hear
    // that from a document, or a window, already half gone.
    m_history.disconnect();
}

void MessageDocument::setModified(bool modified)
{
    // resetClean leaves the stack with no clean index, so no undo or redo returns it to clean.
    // setClean marks the current index as clean.
    if (modified)
        m_history.resetClean();
    else
        m_history.setClean();
}

bool MessageDocument::holdsUnsavedPicture() const
{
    // The steps between the clean state and now, whichever way they were
    // taken; with no clean state left, every step kept.
    const int now = m_history.index();
    const int clean = m_history.cleanIndex();
    // Command i takes state i to state i+1. If clean is 3 and now is 5, steps 3 and 4 are checked.
    // If clean is 5 and now is 3, the same two undone steps are checked. If clean is -1 and now is
    // 4, steps 0 to 3 are checked.
    const int from = clean < 0 ? 0 : std::min(clean, now);
    const int to = clean < 0 ? now : std::max(clean, now);
    for (int i = from; i < to; ++i) {
        if (static_cast<const Step *>(m_history.command(i))->takesPicture)
            return true;
    }
    return false;
}

int MessageDocument::undo()
{
    if (!m_history.canUndo())
        return -1;
    // The step just below the index is the one undo takes back. Its undoRow is read before the
    // stack moves, because after undo the index has shifted.
    const int row = static_cast<const Step *>(m_history.command(m_history.index() - 1))->undoRow;
    m_history.undo();
    return row;
}

int MessageDocument::redo()
{
    if (!m_history.canRedo())
        return -1;
    // The step at the index is the next to redo. Its redoRow is where the edit left off, such as
    // the destination of a move.
    const int row = static_cast<const Step *>(m_history.command(m_history.index()))->redoRow;
    m_history.redo();
    return row;
}

void MessageDocument::forgetHistory()
{
    // QUndoStack::clear also leaves the stack clean, so modifiedChanged(false) follows.
    m_history.clear();
}

void MessageDocument::Apply(const State &state)
{
    // Called from Step::undo and Step::redo. The redo that the stack runs on push is how a
    // Record's change reaches m_state.
    m_state = state;
    emit changed();
}

template <typename Change>
void MessageDocument::Record(const QString &label, int row, Change &&change, Merge merge, bool takesPicture)
{
    // The change edits a copy and returns the row the step reports on redo.
    State after = m_state;
    const int redoRow = change(after);
    // The defaulted == compares the message and openRows together, so a change that only opens a
    // row is still a step.
    if (after == m_state)
        return;
    // The before state is copied into the step here, ahead of the push that applies after.
    m_history.push(new Step(*this, label, m_state, std::move(after), row, redoRow, merge, takesPicture));
}

bool MessageDocument::saveQuestionDue() const
{
    if (!isModified())
        return false;
    const auto &rows = message().Rows;
    // A modified message of textless rows with no picture step asks nothing, for example one where
    // only dots were drawn in the editor.
    return !std::all_of(rows.begin(), rows.end(), [](const MessageRow &row) { return row.text.isEmpty(); })
           || holdsUnsavedPicture();
}

MessageDocument::RowRoom MessageDocument::rowRoom(int row) const
{
    const Message &m = message();
    const RowText &text = m.Rows[row].text;
    // A textless picture reports its lit-dot count and no text usage.
    if (HoldsTextlessPicture(m, row))
        return {true, CountLitDots(m.Rows[row].dots), 0, 0};
    // Eng counts what the row's edit shows, a pictogram as one.
    const int used = m.Mode == InputMode::Eng ? static_cast<int>(FromRowText(text).size()) : CountWidth(text);
    return {false, 0, used, RowLimit(m.Mode)};
}

int MessageDocument::rowsHeld() const
{
    return RowsHeld(message());
}

bool MessageDocument::rowHoldsNothing(int row) const
{
    const MessageRow &held = message().Rows[row];
    return held.text.isEmpty() && IsEmptyRow(held.dots);
}

bool MessageDocument::canMoveRow(int row, int step) const
{
    const int to = row + step;
    // The bound is the rows held, or row+1 when row lies beyond them. With 3 rows held, row 2
    // cannot move down to 3, but an empty row 4 may move up to 3.
    return to >= 0 && to < std::max(rowsHeld(), row + 1) && to < kRowCount;
}

int MessageDocument::freeRowAfter() const
{
    const int held = rowsHeld();
    // This is the row right after the last held one, never a gap inside the held rows.
    return held < kRowCount ? held : -1;
}

void MessageDocument::OpenRow(State &state, int row)
{
    // Opens rows 0 to row, so openRows becomes at least row+1, and never closes any. For example,
    // openRows 2 with row 4 becomes 5.
    state.openRows = std::clamp(row + 1, state.openRows, kRowCount);
}

void MessageDocument::editRowText(int row, const RowText &text, const std::optional<RowBitmap> &rendered,
                                  TextInput input)
{
    const bool typed = input == TextInput::Typing;
    const QString label = typed ? tr("Typing in Row %1") : tr("Insert in Row %1");
    Record(
        label.arg(row + 1), row,
        [&](State &state) {
            MessageRow &edited = state.message.Rows[row];
            edited.text = text;
            // The row's dots are replaced only when a rendering is given. Otherwise the old dots
            // stay.
            if (rendered)
                edited.dots = *rendered;
            CountRowsInUse(state.message, row + 1);
            OpenRow(state, row + 1);
            return row;
        },
        typed ? Merge::Typing : Merge::Never);
}

void MessageDocument::editRowEffects(int row, const RowEffects &effects)
{
    Record(tr("Effects of Row %1").arg(row + 1), row, [&](State &state) {
        state.message.Rows[row].effects = effects;
        return row;
    });
}

void MessageDocument::setRowDots(int row, const RowBitmap &dots, bool counts)
{
    Record(tr("Drawing in Row %1").arg(row + 1), row, [&](State &state) {
        state.message.Rows[row].dots = dots;
        // Only a stored drawing that is not empty counts as in use. Cancel passes counts as false
        // and leaves both the count and the open rows alone.
        if (counts && !IsEmptyRow(dots)) {
            CountRowsInUse(state.message, row + 1);
            OpenRow(state, row + 1);
        }
        return row;
    });
}

void MessageDocument::importPictures(int row, const QList<RowBitmap> &frames)
{
    if (frames.isEmpty())
        return;
    // Frames that run past the last row are dropped. For example, starting two rows before the end
    // with 5 frames fills only those 2 rows.
    const int last = std::min<int>(row + static_cast<int>(frames.size()), kRowCount) - 1;
    const QString label =
        last == row ? tr("Picture in Row %1").arg(row + 1) : tr("Pictures in Rows %1 to %2").arg(row + 1).arg(last + 1);
    Record(
        label, row,
        [&](State &state) {
            for (int r = row; r <= last; ++r) {
                const RowBitmap &dots = frames.at(r - row);
                MessageRow &taken = state.message.Rows[r];
                taken.text.clear();
                taken.dots = dots;
                CountRowsInUse(state.message, r + 1);
                // An empty frame opens only its own row, not the row after it.
                OpenRow(state, IsEmptyRow(dots) ? r : r + 1);
            }
            return row;
        },
        Merge::Never, true);
}

void MessageDocument::moveRow(int row, int step)
{
    if (!canMoveRow(row, step))
        return;
    const int to = row + step;
    // A picture without text moved is as much a change to keep as one
    // taken in.
    const bool picture = HoldsTextlessPicture(message(), row) || HoldsTextlessPicture(message(), to);
    const QString label = step < 0 ? tr("Move Row %1 Up") : tr("Move Row %1 Down");
    Record(
        label.arg(row + 1), row,
        [&](State &state) {
            Message &m = state.message;
            std::swap(m.Rows[row], m.Rows[to]);
            // The lower of the two rows now holds what the other held, so it counts as in use. The
            // row after the held rows opens as well.
            CountRowsInUse(m, std::max(row, to) + 1);
            OpenRow(state, std::max(row, to));
            OpenRow(state, RowsHeld(m));
            // Redo reports the destination so the cursor follows the row, while undo reports the
            // row it started from.
            return to;
        },
        Merge::Never, picture);
}

void MessageDocument::duplicateRow(int row)
{
    // The copy goes after every held row, not right after the source row. For example, with 4 rows
    // held, duplicating row 1 fills row 4.
    const int to = freeRowAfter();
    if (to < 0)
        return;
    const bool picture = HoldsTextlessPicture(message(), row);
    Record(
        tr("Duplicate Row %1").arg(row + 1), row,
        [&](State &state) {
            Message &m = state.message;
            m.Rows[to] = m.Rows[row];
            CountRowsInUse(m, to + 1);
            OpenRow(state, to);
            OpenRow(state, RowsHeld(m));
            return to;
        },
        Merge::Never, picture);
}

void MessageDocument::clearRow(int row)
{
    Record(tr("Clear Row %1").arg(row + 1), row, [&](State &state) {
        // Text, dots and effects all go. RowsInUse is not lowered, and the row stays open.
        state.message.Rows[row] = {};
        OpenRow(state, row);
        return row;
    });
}

void MessageDocument::countRowsInUse(int count)
{
    // m_state changes here outside any Step, with no changed() signal. Undoing a step recorded
    // before this point restores that step's count.
    CountRowsInUse(m_state.message, count);
}

void MessageDocument::ResetRows(State &state, InputMode mode)
{
    Message &m = state.message;
    m.Mode = mode;
    for (int r = 0; r < kRowCount; ++r) {
        MessageRow &row = m.Rows[r];
        row.effects = {};
        // Rows without text keep their dots and effects, and they are not counted here.
        if (row.text.isEmpty())
            continue;
        row.text.clear();
        if (mode == InputMode::Eng)
            row.dots.fill(0);
        CountRowsInUse(m, r + 1);
    }
    state.openRows = 1;
}

void MessageDocument::switchMode(InputMode mode)
{
    const QString label = mode == InputMode::Eng ? tr("Switch to Eng Mode") : tr("Switch to Cn Mode");
    Record(label, 0, [&](State &state) {
        ResetRows(state, mode);
        return 0;
    });
}

void MessageDocument::clear()
{
    // Cleared, the message is changed even when it held nothing: Clear is
    // the user's word that the message starts anew.
    Record(tr("Clear"), 0, [&](State &state) {
        ResetRows(state, state.message.Mode);
        // Clear alone may lower RowsInUse, because it writes the value directly instead of going
        // through CountRowsInUse.
        state.message.RowsInUse = 0;
        for (MessageRow &row : state.message.Rows)
            row.dots.fill(0);
        return 0;
    });
    // If the message was already in this state, Record pushed nothing. Setting the mark here drops
    // the clean index instead.
    if (!isModified())
        setModified(true);
}

void MessageDocument::load(const LedLoadResult &file, const QString &name)
{
    const Message &message = file.content;
    // A header alone brings no dots and no count of rows in use.
    const bool whole = file.status != LedLoadResult::Status::HeaderOnly;
    const QString label = name.isEmpty() ? tr("Open") : tr("Open %1").arg(QFileInfo(name).fileName());
    Record(label, 0, [&](State &state) {
        // Text and effects are wiped first. A header-only file then leaves the current dots, less
        // those ResetRows cleared in Eng.
        ResetRows(state, message.Mode);
        Message &m = state.message;
        for (int r = 0; r < kRowCount; ++r) {
            MessageRow &row = m.Rows[r];
            const MessageRow &read = message.Rows[r];
            row.text = read.text;
            row.effects = read.effects;
            if (whole)
                row.dots = read.dots;
        }
        if (whole)
            m.RowsInUse = message.RowsInUse;
        // Every row the file uses, and the one after them, take input.
        state.openRows = std::clamp(message.RowsInUse + 1, 1, kRowCount);
        return 0;
    });
}
