// Shows the main window in a chosen state on a real display and saves a
// picture of it, so people can look at what users see:
//
//   shootwindow OUT.png [eng|cn|typed|playing]
//
// tools/screenshot runs it under Xvfb. It is a development tool, not part
// of the editor: the editor itself offers no way into Cn mode but files.

#include "app/application.h"
#include "app/fontinstall.h"
#include "model/messageset.h"
#include "model/rowtext.h"
#include "shell/mainform.h"
#include "shell/qtuserprompts.h"

#include <QLineEdit>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    VortigramApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: shootwindow OUT.png [eng|cn|typed|playing]\n";
        return 2;
    }
    const QString out = args.at(1);
    const QString state = args.value(2, QStringLiteral("eng"));

    const FontInstallation font;
    QtUserPrompts prompts;
    TMainForm window(prompts);
    if (state == QLatin1String("cn")) {
        window.SetCnMode();
        window.RowEdits[0]->setText(QStringLiteral("中文 Cn ") + DisplayText(1) + DisplayText(17));
        window.RowEdits[1]->setText(QStringLiteral("双字节字符"));
    } else if (state == QLatin1String("typed")) {
        window.RowEdits[0]->setText(QStringLiteral("Hello fan ") + DisplayText(18) + DisplayText(27));
        window.RowEdits[1]->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    }
    if (state == QLatin1String("playing")) {
        // Row 1 fully open, held still for the picture.
        window.RowEdits[0]->setText(QStringLiteral("HELLO FAN ") + DisplayText(18));
        window.BtnStartClick();
        for (int tick = 0; tick < 119; ++tick)
            window.DisplayTimerTimer();
        window.DisplayTimer->stop();
    }
    window.show();

    int status = 1;
    QTimer::singleShot(800, &app, [&] {
        const QPixmap shot = window.screen()->grabWindow(window.winId());
        status = shot.save(out) ? 0 : 1;
        QApplication::quit();
    });
    VortigramApplication::exec();
    return status;
}
