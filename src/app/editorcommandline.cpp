/*
 * Reads the editor's arguments without an application object. The outcome is either an immediate
 * exit with text and a status, or at most one file to open. Qt's own options are declared so they
 * parse, but their values are never read here; they reach the application object untouched.
 */
#include "app/editorcommandline.h"

#include <QCommandLineParser>

namespace {

// Qt's own options, for QApplication to take: with a value, then without.
const char *const kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                       "style",    "stylesheet",         "session",       "display",
                                       "geometry", "qwindowgeometry",    "qwindowtitle",  "qwindowicon"};
const char *const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

} // namespace

EditorCommandLine ParseEditorCommandLine(const QStringList &arguments, const QString &version)
{
    QCommandLineParser parser;
    // Qt's options are written with one dash, as in -platform, so a word after a single dash must
    // read as one long option, not as letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Composes messages for the USB LED fan (HID 0c45:7701), previews them and downloads them."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption showVersion({QStringLiteral("v"), QStringLiteral("version")},
                                         QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(showVersion);
    // Hidden declarations keep parse() from failing on Qt's options; the value-taking ones must be
    // declared with a value so "-style fusion" does not leave "fusion" as a file.
    for (const char *name : kQtValueOptions) {
        QCommandLineOption option{QString::fromLatin1(name), QString(), QStringLiteral("value")};
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : kQtFlagOptions) {
        QCommandLineOption option{QString::fromLatin1(name), QString()};
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A message file (.led) to open."),
                                 QStringLiteral("[file]"));

    EditorCommandLine result;
    // An unknown option or a missing value ends here with status 2, the same as too many files.
    if (!parser.parse(arguments)) {
        result.exitNow = true;
        result.exitStatus = 2;
        result.error = parser.errorText() + QStringLiteral("\nRun \"vortigram --help\" for the options.\n");
        return result;
    }
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // The parser's first line, everything up to its first newline, is the generated usage
        // line; it is swapped for one that names the program.
        text.replace(0, text.indexOf(QLatin1Char('\n')), QStringLiteral("Usage: vortigram [options] [file]"));
        result.exitNow = true;
        result.output = text;
        return result;
    }
    if (parser.isSet(showVersion)) {
        result.exitNow = true;
        result.output = QStringLiteral("vortigram %1\n").arg(version);
        return result;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        result.exitNow = true;
        result.exitStatus = 2;
        result.error = QStringLiteral("vortigram opens one message file at a time; %1 were given.\n").arg(files.size());
        return result;
    }
    // With no file given, value(0) yields an empty string, which the caller takes as nothing to
    // open.
    result.file = files.value(0);
    return result;
}
