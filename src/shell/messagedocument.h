#pragma once

#include "model/message.h"

#include <QObject>

// The window's message and whether it holds changes not yet saved. Every
// change goes through here, so the save question always knows; the row
// controls only show what this holds and hand the user's edits in.
class MessageDocument : public QObject
{
    Q_OBJECT

public:
    explicit MessageDocument(QObject *parent = nullptr);

    const Message &message() const { return m_message; }
    bool isModified() const { return m_modified; }
    // Saving or opening a file leaves nothing to save; the user's edits
    // mark the message as changed.
    void setModified(bool modified);

    // The user's edit of a row's text: the row counts as in use from now
    // on, and the message has changed.
    void editRowText(int row, const RowText &text);
    // The user's choice in one of a row's lists.
    void editRowEffects(int row, const RowEffects &effects);

    // Dots drawn or rendered into a row. A picture alone is no change the
    // save question asks about, so this leaves the mark alone.
    void setRowDots(int row, const RowBitmap &dots);
    // A picture taken in from a file or from text laid as dots, in place
    // of the row's text, which no longer says what the row shows. Unlike
    // dots drawn by hand, it is a change the save question asks about: the
    // text left is empty, and nothing else would keep it from being lost.
    void importRowPicture(int row, const RowBitmap &dots);
    // A picture was taken in since the message was last saved or opened.
    bool holdsUnsavedPicture() const { return m_unsavedPicture; }

    // The user's commands on whole rows: text, effects and dots go together.
    // Two rows change places; a row is copied over another, which then
    // counts as in use; a row loses its text, dots and effects.
    void swapRows(int a, int b);
    void copyRow(int from, int to);
    void clearRow(int row);

    // The rows in use rise to count and never fall here: a click on a row
    // must not drop the rows above it from the next save.
    void countRowsInUse(int count);

    // A fresh start in mode: every row loses its text, a text row its dots
    // too when the mode renders text (as emptying it would), and every list
    // its choice. The rows in use are kept, and a row that held text makes
    // the message changed.
    void resetRows(InputMode mode);
    // Clear as the user asks for it: rows reset, every dot dark, no row in
    // use, and the message changed.
    void clear();
    // A message read from a file. A file of a header alone sets the mode
    // and keeps the dots and rows in use as they are.
    void load(const Message &message, bool hasColumns);

signals:
    void modifiedChanged(bool modified);

private:
    void NoteTextlessPicture(int row);

    Message m_message;
    bool m_modified = false;
    bool m_unsavedPicture = false;
};
