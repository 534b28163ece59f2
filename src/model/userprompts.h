#pragma once

#include <QString>

// Every message box and file dialog of the program goes through this
// interface, so the code that decides what to say never owns a widget: the
// window supplies a message-box implementation, tests a recording one.
class UserPrompts
{
public:
    virtual ~UserPrompts() = default;

    // A modal notice with a single OK button.
    virtual void showMessage(const QString &text, const QString &caption) = 0;
};
