#pragma once

#include <QApplication>
#include <QIcon>

#include <functional>

// The application object. An exception that escapes an event handler is
// shown to the user, and the program goes on.
class VortigramApplication : public QApplication
{
public:
    using ExceptionDisplay = std::function<void(const QString &message)>;

    VortigramApplication(int &argc, char **argv);

    // Names the desktop entry, so docks and task switchers group the
    // windows with it, and gives every window the editor's icon: the
    // desktop theme's when one is installed, else the built-in one.
    static void setDesktopIdentity();
    static QIcon builtInIcon();
    static inline const QString kDesktopFileName = QStringLiteral("vortigram");

    void setExceptionDisplay(ExceptionDisplay display) { m_display = std::move(display); }
    void showException(const QString &message) const;

    bool notify(QObject *receiver, QEvent *event) override;

private:
    ExceptionDisplay m_display;
};
