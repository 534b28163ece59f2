/*
 * Implements the application object: it sets the desktop identity and icon, and it dispatches
 * events so that an exception escaping any handler goes to the installed display instead of ending
 * the program.
 */
#include "app/application.h"

#include <QDir>

#include <exception>

VortigramApplication::VortigramApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

void VortigramApplication::setDesktopIdentity()
{
    setDesktopFileName(kDesktopFileName);
    setWindowIcon(QIcon::fromTheme(kDesktopFileName, builtInIcon()));
}

QIcon VortigramApplication::builtInIcon()
{
    QIcon icon;
    // Every file in the icons resource folder is added to the one icon; with none there, the icon
    // is empty.
    const QStringList sizes = QDir(QStringLiteral(":/icons")).entryList(QDir::Files);
    for (const QString &size : sizes)
        icon.addFile(QStringLiteral(":/icons/") + size);
    return icon;
}

void VortigramApplication::showException(const QString &message) const
{
    // With no display set, the exception is dropped silently.
    if (m_display)
        m_display(message);
}

bool VortigramApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        showException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        // Only std::exception carries text, so anything else shows an empty message.
        showException(QString());
    }
    // An event whose handler threw counts as not handled.
    return false;
}
