#pragma once

#include "model/inputmode.h"

#include <QObject>
#include <QString>

class QEvent;
class QLineEdit;
class UserPrompts;

// The part of after that replaced a part of before: what lies between the
// two texts' common beginning and common end.
struct TextChange
{
    qsizetype from;
    qsizetype to;
};
TextChange ChangedPart(const QString &before, const QString &after);

// What may go into a row's edit, and what is said of what could not: a
// byte the input mode refuses is said in a box; what is past the room the
// mode leaves is cut off, and the word "Row N is full" names it however it
// came (typed, pasted, dropped, composed, from the palette); characters the
// fan draws as others are named as they are entered. An input that would
// not fit whole is weighed before the edit takes it, so that the word comes
// after the edit's own change, as the last one.
class RowInputGuard : public QObject
{
    Q_OBJECT

public:
    explicit RowInputGuard(UserPrompts &prompts, QObject *parent = nullptr);

    // After a change of the edit's text: a byte the mode refuses is said,
    // and the text is cut to the mode's room (which changes it once more).
    // The limit is the mode's, not the edit's: an edit holding a longer
    // text from a file allows that length until its first change, and then
    // no more. Returns what was cut off.
    QString admit(InputMode mode, QLineEdit *edit);

    // An input event about to reach the edit of row: when what it inserts
    // does not fit whole, the edit takes it here (keeping what fits) and
    // the rest is named. True when the event was delivered here.
    bool weighInput(QLineEdit *edit, int row, QEvent *event);
    // The edit's Paste, naming what did not fit as Ctrl+V does.
    void paste(QLineEdit *edit, int row);

    // After row's text changed from before to after: names what was left
    // out, else (in Cn mode) the characters among those entered that the
    // fan draws as others. False when there was nothing to name.
    bool tellAfterChange(int row, InputMode mode, const QString &before, const QString &after, const QString &leftOut);
    void tellLeftOut(int row, const QString &leftOut);

    // What the edit leaves out of inserted: it keeps what fits and drops
    // the rest, the text it holds staying whole (a selection is replaced).
    static QString leftOutOf(const QLineEdit &edit, const QString &inserted);
    // The text an input event would insert into an edit: typed, pasted,
    // composed, pasted with the middle button, or text dropped; empty for
    // any other event.
    static QString insertionOf(const QEvent &event);

signals:
    // A word about the last input, for the status bar.
    void said(const QString &text, const QString &toolTip);

private:
    UserPrompts &m_prompts;
    bool m_delivering = false; // an input weighed here, on its way to the edit
};
