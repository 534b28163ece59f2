#include "cli/commands/commandtable.h"

#include "cli/rowargument.h"
#include "cli/rowreport.h"
#include "files/ledfile.h"
#include "model/effects.h"
#include "model/glyphfile.h"

#include <QCommandLineParser>

#include <algorithm>

CommandSyntax ShowSyntax()
{
    CommandSyntax syntax;
    syntax.takesMessageFile = true;
    syntax.add({QStringLiteral("ascii"),
                QStringLiteral("Draw dots as # and . instead of \u2588 and \u00b7, as they are drawn anyway "
                               "where the locale is not UTF-8.")});
    return syntax;
}

int RunShow(Command &cli)
{
    QCommandLineParser parser;
    ShowSyntax().addTo(parser);
    int status = kExitSuccess;
    if (!cli.parse(
            parser, QStringLiteral("show [options] FILE"),
            QStringLiteral("Prints each row of a message file with its length (N/20 characters in Eng "
                           "mode, N/30 units in Cn mode, or picture for a row whose dots are not its text's) "
                           "and its effects, and its dots as the fan "
                           "shows them at the top of the disc: 7 lines of 120 columns, the outermost LED on top. A row "
                           "that holds text but no dots, which the fan shows blank, is pointed out on standard "
                           "error."),
            &status))
        return status;
    LedLoadResult input;
    if (!cli.loadNamedFile(parser, &input, &status))
        return status;

    // A row's text is told from a picture by drawing it: only the glyph
    // file checked is read, as compose reads it.
    StreamPrompts prompts(*cli.context().err);
    const GlyphFileCheck check = GlyphFile(prompts, cli.context().glyphPlaces).Check();
    if (!check.usable())
        return cli.fail(kExitFailure, check.problem());
    GlyphFile glyphs(prompts, check.path);

    const Message &content = input.content;
    const InputMode mode = content.Mode;
    // A terminal that is not set up for UTF-8 would show the blocks as junk.
    const bool ascii = parser.isSet(QStringLiteral("ascii")) || !cli.context().utf8Locale;
    const QString lit = ascii ? QStringLiteral("#") : QStringLiteral("\u2588");
    const QString dark = ascii ? QStringLiteral(".") : QStringLiteral("\u00b7");
    const int shown = std::max(content.RowsInUse, CountActiveRows(content));
    cli.print(QStringLiteral("%1 mode, %2 in use, %3 in play")
                  .arg(mode == InputMode::Eng ? QStringLiteral("Eng") : QStringLiteral("Cn"),
                       Counted(content.RowsInUse, QStringLiteral("row"), QStringLiteral("rows")),
                       Counted(CountActiveRows(content), QStringLiteral("row"), QStringLiteral("rows"))));
    const auto caption = [](const QStringList &captions, int value) {
        return value >= 0 && value < captions.size() ? QStringLiteral("%1 %2").arg(value).arg(captions[value].trimmed())
                                                     : QStringLiteral("none");
    };
    for (int r = 0; r < shown; ++r) {
        const MessageRow &row = content.Rows[static_cast<size_t>(r)];
        const RowEffects &e = row.effects;
        const QString text = r < content.RowsInUse ? EncodeRowText(row.text) : QString();
        cli.print(QString());
        const RowBitmap &stored = row.dots;
        const RowText &written = r < content.RowsInUse ? row.text : RowText();
        const QString measure = RowMeasure(mode, written, stored, glyphs);
        if (prompts.shown() > 0)
            return kExitFailure; // the glyph file could not be read after all; it said why
        cli.print(QStringLiteral("Row %1 \"%2\"  %3  open: %4, close: %5, turn: %6")
                      .arg(r + 1)
                      .arg(text, measure, caption(OpenEffectCaptions(mode), ItemIndex(e.open)),
                           caption(CloseEffectCaptions(mode), ItemIndex(e.close)),
                           caption(TurnModeCaptions(mode), ItemIndex(e.turn))));
        // Seen at the top of the disc, display columns run from right to
        // left: the stored order reads from left to right.
        for (int led = 6; led >= 0; --led) {
            QString line;
            for (int k = 0; k < kColumnCount; ++k)
                line += stored[static_cast<size_t>(k)] & (1u << led) ? lit : dark;
            cli.print(line);
        }
        // Text the fan cannot draw leaves the row dark, and a download of
        // it blanks the fan; blanks alone are dark by design.
        const bool drawable = std::any_of(written.cbegin(), written.cend(), [](char b) { return b != ' '; });
        const bool unlit = std::none_of(stored.cbegin(), stored.cend(), [](quint8 column) { return column & 0x7F; });
        if (drawable && unlit)
            cli.say(QStringLiteral("warning: row %1 \"%2\" holds text but no dots: the fan shows it blank")
                        .arg(QString::number(r + 1), text));
        const QString misdrawn = mode == InputMode::Cn ? DescribeMisdrawn(written) : QString();
        if (!misdrawn.isEmpty())
            cli.say(
                QStringLiteral("warning: row %1 \"%2\": the fan shows %3").arg(QString::number(r + 1), text, misdrawn));
    }
    return kExitSuccess;
}
