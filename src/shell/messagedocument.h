#pragma once

#include "files/ledstorage.h"
#include "model/message.h"

#include <QList>
#include <QObject>
#include <QUndoStack>

#include <optional>

// The window's message, the rows open for input, and the history of every
// change made to them. Each change is one step on the undo stack, so that
// nothing the user makes is lost to a slip of the keyboard, and the changed
// mark is the stack's: a saved or opened message is clean, any step away
// from that state is a change. The row controls only show what this holds
// and hand the user's edits in; they refresh on changed().
class MessageDocument : public QObject
{
    Q_OBJECT

public:
    // How a row's text came to change: keys typed into a row merge into
    // one step, as in any text editor; an insert from the palette is a
    // step of its own.
    enum class TextInput { Typing, Palette };

    explicit MessageDocument(QObject *parent = nullptr);
    ~MessageDocument() override;

    const Message &message() const { return m_state.message; }
    // Rows 1..openRows() take input; the rest are greyed out.
    int openRows() const { return m_state.openRows; }

    bool isModified() const { return !m_history.isClean(); }
    // Saving or opening a file leaves nothing to save; true marks the
    // message changed with no way back to clean but another save.
    void setModified(bool modified);
    // A picture was taken in from a file, or a row without text but with
    // dots was moved or copied, in a step since the message was clean.
    bool holdsUnsavedPicture() const;

    QUndoStack &history() { return m_history; }
    // Undoes or redoes one step; the row that step was about, or -1 when
    // there is nothing to undo or redo.
    int undo();
    int redo();
    // Forgets every step, as for a window just made.
    void forgetHistory();

    // Whether giving the message up now (closing, a mode switch, opening
    // another) asks the save question: it changed since it was clean, and
    // some row holds text or a picture was taken in. A picture drawn in a
    // row without text alone is not asked about.
    bool saveQuestionDue() const;

    // How much of a row is used, for whoever words it: a row of dots alone
    // is a picture of so many lit dots; a text uses so many of the mode's
    // characters (Eng) or width units (Cn, where a double-byte character
    // takes two).
    struct RowRoom
    {
        bool picture = false;
        int dots = 0;
        int used = 0;
        int limit = 0;

        friend bool operator==(const RowRoom &, const RowRoom &) = default;
    };
    RowRoom rowRoom(int row) const;

    // Questions about the rows. Held: up to the last row with text or dots.
    int rowsHeld() const;
    bool rowHoldsNothing(int row) const;
    // A row moves among the rows held (and into the row after them, as
    // long as it is one of them); a duplicate goes into the first free row
    // after them, -1 when there is none.
    bool canMoveRow(int row, int step) const;
    int freeRowAfter() const;

    // The user's edit of a row's text, with the dots it renders to where
    // the mode renders text: the row counts as in use from now on and the
    // row after it opens.
    void editRowText(int row, const RowText &text, const std::optional<RowBitmap> &rendered = std::nullopt,
                     TextInput input = TextInput::Typing);
    // The user's choice in one of a row's lists.
    void editRowEffects(int row, const RowEffects &effects);
    // Dots drawn into a row. Stored with the editor's Ok, a row that holds
    // a picture counts as in use and opens the row after it; kept on
    // Cancel, it does neither.
    void setRowDots(int row, const RowBitmap &dots, bool counts = false);
    // Pictures taken in from a file or from text laid as dots, in place of
    // the rows' texts, which no longer say what they show: frame i goes
    // into row + i, in one step.
    void importPictures(int row, const QList<RowBitmap> &frames);

    // The user's commands on whole rows: text, effects and dots go together.
    void moveRow(int row, int step);
    void duplicateRow(int row);
    void clearRow(int row);

    // The rows in use rise to count and never fall here: a click on a row
    // must not drop the rows above it from the next save. No step of its
    // own: it only follows where the user is.
    void countRowsInUse(int count);

    // A fresh start in mode: every row loses its text, a text row its dots
    // too when the mode renders text (as emptying it would), and every list
    // its choice; only the first row stays open. The rows in use are kept.
    void switchMode(InputMode mode);
    // Clear as the user asks for it: rows reset, every dot dark, no row in
    // use.
    void clear();
    // A message file read (loaded) from the file called name. A file of a
    // header alone sets the mode and keeps the dots and rows in use as they
    // are. The rows the file uses are open.
    void load(const LedLoadResult &file, const QString &name = QString());

signals:
    void modifiedChanged(bool modified);
    // The message or the rows open changed: the views show it again.
    void changed();

private:
    class Step;
    struct State
    {
        Message message;
        int openRows = 1;

        friend bool operator==(const State &, const State &) = default;
    };
    enum class Merge { Never, Typing };

    // Applies change to a copy of the state and puts the result on the
    // history as one step named label; a change that changes nothing is
    // no step.
    template <typename Change>
    void Record(const QString &label, int row, Change &&change, Merge merge = Merge::Never, bool takesPicture = false);
    void Apply(const State &state);
    static void ResetRows(State &state, InputMode mode);
    static void OpenRow(State &state, int row);

    State m_state;
    QUndoStack m_history;
};
