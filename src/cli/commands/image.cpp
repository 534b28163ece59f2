/*
 * Loads a message file and prints the bytes BuildDownloadImage makes from it, as a hex dump, or as
 * the bytes themselves with --raw.
 */
#include "cli/commands/commandtable.h"

#include "device/downloadimage.h"
#include "files/ledfile.h"

#include <QCommandLineParser>

CommandSyntax ImageSyntax()
{
    CommandSyntax syntax;
    // Marks the one argument as a message file, so the completions offer .led files for it.
    syntax.takesMessageFile = true;
    syntax.add({QStringLiteral("raw"), QStringLiteral("Write the bytes themselves instead of a hex dump.")});
    return syntax;
}

int RunImage(Command &cli)
{
    QCommandLineParser parser;
    ImageSyntax().addTo(parser);
    int status = kExitSuccess;
    if (!cli.parse(parser, QStringLiteral("image [options] FILE"),
                   QStringLiteral("Prints the bytes a download of the message file sends, 8 to a report: one 128-byte "
                                  "record a row in play, then an end record when fewer than 7 rows are in play."),
                   &status))
        return status;
    LedLoadResult input;
    if (!cli.loadNamedFile(parser, &input, &status))
        return status;
    const QByteArray bytes = BuildDownloadImage(input.content);
    // The hex dump shows 16 bytes a line, whatever size the reports the bytes are later sent in.
    cli.out(parser.isSet(QStringLiteral("raw")) ? bytes : HexDump(bytes).toUtf8());
    return kExitSuccess;
}
