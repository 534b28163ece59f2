#pragma once

#include "model/message.h"
#include "shell/messagedocument.h"
#include "shell/rowline.h"

#include <QObject>

#include <array>

class QAction;
class QComboBox;
class QEvent;
class QLabel;
class QLineEdit;
class QPoint;
class QWidget;
class RowInputGuard;
class WindowDrops;

// The eight row lines: their controls, in the tables through which the
// rest of the window reaches a row (entry r of RowLabels, RowEdits,
// OpenBoxes, CloseBoxes and TurnBoxes is the control of row r + 1); what
// they show of the document; which row is current, the one the palette,
// the editor and the preview start from; and what a row's edit does besides
// taking text: a left click makes its row current, the keyboard in it
// marks the row as typed in, Alt+Up and Alt+Down move it, the history's
// keys step through the message's history, and its menu holds the history
// and the row commands. A row closed for input takes none of that.
class RowTable : public QObject
{
    Q_OBJECT

public:
    // The rows are laid out in rowArea, one line under the other.
    RowTable(MessageDocument &document, RowInputGuard &guard, WindowDrops &drops, QWidget *rowArea);

    // The five controls of row r, as one.
    RowLine row(int r) const;
    QLineEdit *edit(int r) const { return RowEdits[r]; }

    int current() const { return CurrentRow; }
    void setCurrent(int row) { CurrentRow = row; }
    // How the text being set into a row's edit came: typed, or inserted
    // from the palette.
    MessageDocument::TextInput textInput() const { return m_textInput; }
    // The row whose edit has the keyboard, -1 for none.
    int typingRow() const { return m_typingRow; }

    // The history's actions, in each row's menu in place of the edit's own
    // undo and redo, which know only the edit's text.
    void setHistoryActions(QAction *undo, QAction *redo);

    // Every row's lists emptied and filled with mode's items, the first
    // chosen, without a word to their change handlers.
    void refillLists(InputMode mode);
    // The document into the rows, whatever changed it: each row's text,
    // effects and openness. The dots are the document's: the text does not
    // render over them, and a text longer than the mode allows, from a
    // file, is kept whole until it is changed, so opening and saving again
    // loses nothing. A row of dots alone says so in its edit.
    void showRows();

    // Makes row the current one and gives its edit the keyboard.
    void focus(int row, int caret);
    // One step back or forth through the history: the row the step was
    // about becomes current (the first row, when the step closed it), with
    // the caret where its text changed. False when there was no step.
    bool stepThroughHistory(int (MessageDocument::*step)());

    // The row commands; the keyboard follows a row moved.
    void moveRow(int row, int step);
    void duplicateRow(int row);
    void clearRow(int row);

    // The palette's button with this tag, pressed in mode: its code goes in
    // at the current row's caret (at the start of a selection, which is not
    // replaced), the first row's when the current one is closed, or is
    // named as left out when the row has no room for it. Clicked, the row
    // gets the keyboard back; pressed from the keyboard, the button keeps it.
    void insertFromPalette(InputMode mode, int tag, bool fromKeyboard);

signals:
    // A left click on an open row's edit.
    void clicked(QLineEdit *edit);
    void typingRowChanged(int row);
    // The history's keys, pressed in a row's edit.
    void undoAsked();
    void redoAsked();
    // A row command, or a step through the history, is done: what the
    // status bar says of the row typed in is out of date.
    void rowsRearranged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool editEvent(QLineEdit *edit, QEvent *event);
    void showMenu(QLineEdit *edit, const QPoint &at);
    void showRow(int row);

    MessageDocument &m_document;
    RowInputGuard &m_guard;
    WindowDrops &m_drops;
    std::array<QLabel *, kRowCount> RowLabels{};
    std::array<QLineEdit *, kRowCount> RowEdits{};
    std::array<QComboBox *, kRowCount> OpenBoxes{};
    std::array<QComboBox *, kRowCount> CloseBoxes{};
    std::array<QComboBox *, kRowCount> TurnBoxes{};
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    int CurrentRow = 0;
    int m_typingRow = -1;
    MessageDocument::TextInput m_textInput = MessageDocument::TextInput::Typing;
};
