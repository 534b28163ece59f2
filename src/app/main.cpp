#include "app/application.h"
#include "app/editorcommandline.h"
#include "app/fontinstall.h"
#include "system/unixsignalwatcher.h"
#include "device/hidapiplatform.h"
#include "model/fixedtexts.h"
#include "shell/mainform.h"
#include "shell/qtuserprompts.h"

#include <csignal>
#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    // Before the application object, which needs a display: --help and
    // --version must answer without one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const EditorCommandLine commandLine = ParseEditorCommandLine(arguments, QStringLiteral(VORTIGRAM_VERSION));
    if (commandLine.exitNow) {
        std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
        std::fputs(commandLine.error.toLocal8Bit().constData(), stderr);
        return commandLine.exitStatus;
    }

    VortigramApplication app(argc, argv);
    VortigramApplication::setDesktopIdentity();
    QtUserPrompts prompts;
    app.setExceptionDisplay([&prompts](const QString &message) { prompts.showMessage(message, kApplicationTitle); });

    // A session that ends sends these; the program then ends in order, its
    // font files removed, and asks nothing. Watched before the font files
    // exist, so none is left behind however early the signal comes.
    UnixSignalWatcher endings({SIGTERM, SIGINT, SIGHUP});

    // Before any window, so the edits and palette buttons find the font
    // when they are made.
    const FontInstallation font;
    if (!font.installed())
        prompts.showMessage(QStringLiteral("The kvd font could not be installed (%1). "
                                           "Pictograms are shown in a substitute font.")
                                .arg(font.error()),
                            kApplicationTitle);

    QApplication::setApplicationName(kApplicationTitle);
    try {
        HidapiPlatform platform;
        TMainForm MainForm(prompts, platform); // NOLINT(readability-identifier-naming): the window's own name
        prompts.setParentWidget(&MainForm);
        // A signal that came before the window waits in the watcher's pipe
        // until the event loop runs.
        QObject::connect(&endings, &UnixSignalWatcher::caught, &MainForm, &TMainForm::EndSession);
        // Every event loop ends, the modal ones of an open box or the editor
        // too; the program then unwinds as after a close.
        QObject::connect(&MainForm, &TMainForm::sessionEnded, &app, [] { QCoreApplication::exit(0); });
        MainForm.show();
        if (!commandLine.file.isEmpty())
            MainForm.OpenLedFile(commandLine.file);
        VortigramApplication::exec();
        prompts.setParentWidget(nullptr);
    } catch (const std::exception &e) {
        app.showException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        app.showException(QString());
    }
    return 0;
}
