/*
 * Prints each pictogram of the chosen mode on one line: its code in hex, its name padded to the
 * longest name, and its seven rows of dots drawn with # and .. The first two fields are fixed in
 * place, so a script can split them off.
 */
#include "cli/commands/commandtable.h"

#include "model/pictogramnames.h"

#include <QCommandLineParser>

#include <algorithm>

CommandSyntax PictogramsSyntax()
{
    CommandSyntax syntax;
    syntax.add({QStringLiteral("cn"), QStringLiteral("The pictograms of Cn mode; else those of Eng mode.")});
    return syntax;
}

int RunPictograms(Command &cli)
{
    QCommandLineParser parser;
    PictogramsSyntax().addTo(parser);
    int status = kExitSuccess;
    if (!cli.parse(parser, QStringLiteral("pictograms [--cn]"),
                   QStringLiteral("Lists the pictograms of a mode, one a line: the code compose takes as \\xNN, the "
                                  "name it takes as {name}, and the glyph's seven rows of five dots from the top, "
                                  "# lit and . dark. A Cn pictogram's dots are what the window's edits draw; the fan "
                                  "shows none for it."),
                   &status))
        return status;
    if (!parser.positionalArguments().isEmpty())
        return cli.usageError(QStringLiteral("pictograms takes no arguments."));

    const QList<Pictogram> pictograms = Pictograms(parser.isSet(QStringLiteral("cn")) ? InputMode::Cn : InputMode::Eng);
    // The longest name sets the column width. The negative field width given to arg pads on the
    // right. Example: with names "heart" and "star", star is printed as "star ".
    qsizetype width = 0;
    for (const Pictogram &pictogram : pictograms)
        width = std::max(width, pictogram.name.size());
    // One line each, the rows side by side: a terminal shows the shapes
    // well enough, and a script takes the first two fields.
    for (const Pictogram &pictogram : pictograms) {
        QStringList rows;
        for (const quint8 row : pictogram.rows) {
            QString dots;
            // Bit 4 is the leftmost dot and bit 0 the rightmost. Example: row 0x11 (binary 10001)
            // draws "#...#".
            for (int bit = 4; bit >= 0; --bit)
                dots += row & (1u << bit) ? QLatin1Char('#') : QLatin1Char('.');
            rows.append(dots);
        }
        // The code is printed as two hex digits, zero-padded, so code 11 prints as \x0b, the form
        // compose takes.
        cli.print(QStringLiteral("\\x%1  %2  %3")
                      .arg(pictogram.code, 2, 16, QLatin1Char('0'))
                      .arg(pictogram.name, -static_cast<int>(width))
                      .arg(rows.join(QLatin1Char(' '))));
    }
    return kExitSuccess;
}
