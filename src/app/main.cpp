#include "model/messageset.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(kApplicationTitle);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Qelvo"));
    window.setFixedSize(691, 494);
    window.show();
    return QApplication::exec();
}
