#include "app/application.h"

#include <exception>

VortigramApplication::VortigramApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

void VortigramApplication::showException(const QString &message) const
{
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
        showException(QString());
    }
    return false;
}
