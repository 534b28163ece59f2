#include "cli/interruptexit.h"
#include "cli/vortigramcli.h"
#include "device/hidapiplatform.h"
#include "model/glyphfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <cstring>
#include <memory>

#include <unistd.h>

namespace {

QtMessageHandler g_startupPrevious = nullptr;

// What a platform says while it starts (no XDG_RUNTIME_DIR for root, say)
// is no concern of a command line's user, whose standard error carries the
// program's own words; only its errors get through.
void QuietStartup(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        g_startupPrevious(type, context, message);
}

// The command: the first argument that is no option.
bool CommandIs(int argc, char *argv[], const char *command)
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-')
            return std::strcmp(argv[i], command) == 0;
    }
    return false;
}

// Qt Core only: no display is ever needed, also not for drawing. compose
// reads pictures, though, and SVG draws its text with the system's fonts,
// which only a QGuiApplication opens; on the offscreen platform that needs
// no display either.
std::unique_ptr<QCoreApplication> MakeApplication(int &argc, char *argv[])
{
    if (!CommandIs(argc, argv, "compose"))
        return std::make_unique<QCoreApplication>(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_startupPrevious = qInstallMessageHandler(QuietStartup);
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(g_startupPrevious);
    return app;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything else, the application object above all (its
    // platform takes milliseconds to start): a SIGTERM that comes early
    // ends the program as one that comes late does, with status 130.
    const InterruptExit interrupts(isatty(STDERR_FILENO) == 1);
    const bool utf8Locale = LocaleUsesUtf8();
    const std::unique_ptr<QCoreApplication> app = MakeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vortigram-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORTIGRAM_VERSION));

    // Unbuffered, so a line of watch or a progress bar is out at once.
    QFile in, out, err;
    in.open(STDIN_FILENO, QIODevice::ReadOnly);
    out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);

    CliContext context;
    context.in = &in;
    context.out = &out;
    context.err = &err;
    context.errIsTerminal = isatty(STDERR_FILENO) == 1;
    context.outIsTerminal = isatty(STDOUT_FILENO) == 1;
    context.makePlatform = [] { return std::make_unique<HidapiPlatform>(); };
    context.glyphPlaces = GlyphFile::DefaultPlaces();
    context.utf8Locale = utf8Locale;
    return RunCli(QCoreApplication::arguments(), context);
}
