#pragma once

#include <QString>

// Every message box and file dialog of the program goes through this
// interface, so the code that decides what to say never owns a widget: the
// window supplies the Qt implementation, tests a scripted one.
class UserPrompts
{
public:
    virtual ~UserPrompts() = default;

    // A modal notice with a single OK button.
    virtual void showMessage(const QString &text, const QString &caption) = 0;

    // A modal question with Yes and No; true for Yes. Closing the box is No.
    virtual bool askYesNo(const QString &text, const QString &caption) = 0;

    // A modal question with OK and Cancel; true for OK. Closing the box is Cancel.
    virtual bool askOkCancel(const QString &text, const QString &caption) = 0;

    // File dialogs offering one filter, named filterName, for pattern. They
    // add no extension and never ask about an existing file themselves.
    // An empty result means the user cancelled.
    virtual QString openFileName(const QString &filterName, const QString &pattern) = 0;
    virtual QString saveFileName(const QString &filterName, const QString &pattern) = 0;

    // A modal line of text to type, with OK and Cancel. An empty result
    // means the user cancelled or typed nothing.
    virtual QString askText(const QString &text, const QString &caption) = 0;
};
