#pragma once

#include <QApplication>

#include <functional>

// The application object. An exception that escapes an event handler is
// shown to the user, and the program goes on.
class VortigramApplication : public QApplication
{
public:
    using ExceptionDisplay = std::function<void(const QString &message)>;

    VortigramApplication(int &argc, char **argv);

    void setExceptionDisplay(ExceptionDisplay display) { m_display = std::move(display); }
    void showException(const QString &message) const;

    bool notify(QObject *receiver, QEvent *event) override;

private:
    ExceptionDisplay m_display;
};
