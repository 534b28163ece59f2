#pragma once

#include <QObject>
#include <QString>

class MessageDocument;
class QEvent;
class QLineEdit;
class QWidget;
class RowInputGuard;
class UserPrompts;

// What is dropped on the window and its rows. A message file dropped
// anywhere is opened as Open opens it (the window does that, on
// messageFileDropped); a picture file dropped on a row's edit goes into
// that row, an animation's further frames into the empty rows after it;
// text dropped on a row's edit goes in as far as the row has room, as the
// row's input guard weighs it. A drag carrying several files, or a link to
// the web, is not taken. A file is taken once the drop is over: the program
// it came from waits for the answer, and a message box may come up.
class WindowDrops : public QObject
{
    Q_OBJECT

public:
    // Takes the window's own drags and drops from now on.
    WindowDrops(MessageDocument &document, RowInputGuard &guard, UserPrompts &prompts, QWidget *window);

    // A drag entering or moving over, or a drop on, row's edit: true when
    // it was handled here, false to leave it to the edit.
    bool rowEditEvent(QLineEdit *edit, int row, QEvent *event);

    // The picture file at path into row, an animation's further frames
    // into the empty rows after it, in one step; false, with the message
    // untouched and the user told why, when it cannot be read.
    bool importPictureFile(int row, const QString &path);

signals:
    void messageFileDropped(const QString &path);
    // Pictures went into the rows from row on.
    void picturesTaken(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MessageDocument &m_document;
    RowInputGuard &m_guard;
    UserPrompts &m_prompts;
    QWidget *m_window;
};
