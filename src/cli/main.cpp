#include "cli/vortigramcli.h"
#include "device/hidapiplatform.h"
#include "model/glyphfile.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

int main(int argc, char *argv[])
{
    const bool utf8Locale = LocaleUsesUtf8();
    // Qt Core only: no display is ever needed, also not for drawing.
    QCoreApplication app(argc, argv);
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
    context.makePlatform = [] { return std::make_unique<HidapiPlatform>(); };
    context.glyphPlaces = GlyphFile::DefaultPlaces();
    context.utf8Locale = utf8Locale;
    return RunCli(QCoreApplication::arguments(), context);
}
