#include "cli/commands/command.h"

#include "cli/composer.h"
#include "files/ledfile.h"
#include "model/glyphfile.h"

#include <QCommandLineParser>

#include <optional>

int RunCompose(Command &cli)
{
    QCommandLineParser parser;
    const QString effectHelp = QStringLiteral(
        "\nEffects are given by number or by the words of their caption; one value sets\n"
        "every row, or give one value per row, in the order of the rows. Without one, a\n"
        "row opens left to right, closes from left to right and does not turn.\n"
        "%1\n%2\n%3\n\n"
        "Pictograms are written \\xNN with the pictogram's code in hex: 12 to 1b in Eng\n"
        "mode; 01 to 08, 0b, 0c and 0e to 11 in Cn mode. \\\\ is one backslash.\n")
                                   .arg(Wrapped(QStringLiteral("  --open:  ") + EffectChoiceSummary(EffectList::Open), 4),
                                        Wrapped(QStringLiteral("  --close: ") + EffectChoiceSummary(EffectList::Close), 4),
                                        Wrapped(QStringLiteral("  --turn:  ") + EffectChoiceSummary(EffectList::Turn), 4));
    parser.addOption({QStringLiteral("cn"), QStringLiteral("Cn mode (GBK text, 30 units a row); else Eng mode (20 characters a row).")});
    parser.addOption({{QStringLiteral("r"), QStringLiteral("row")}, QStringLiteral("The text of the next row (up to 8)."),
                      QStringLiteral("text")});
    parser.addOption({QStringLiteral("open"), QStringLiteral("How the rows open."), QStringLiteral("effect")});
    parser.addOption({QStringLiteral("close"), QStringLiteral("How the rows close."), QStringLiteral("effect")});
    parser.addOption({QStringLiteral("turn"), QStringLiteral("Whether the rows turn."), QStringLiteral("effect")});
    parser.addOption({{QStringLiteral("o"), QStringLiteral("output")},
                      QStringLiteral("The message file to write; - for standard output."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("strict"),
                      QStringLiteral("Refuse a row with characters the fan shows no dots for (exit status 2, nothing "
                                     "written); without it they are named in a warning.")});
    int status = kExitSuccess;
    if (!cli.parse(parser, QStringLiteral("compose [options] --row TEXT... -o FILE"),
                   QStringLiteral("Makes a message file from rows of text, with the window's rules for each row."),
                   &status, effectHelp))
        return status;
    if (!parser.positionalArguments().isEmpty())
        return cli.usageError(QStringLiteral("compose takes no arguments: rows are given with --row."));
    const QStringList texts = parser.values(QStringLiteral("row"));
    if (texts.isEmpty() || texts.size() > kRowCount)
        return cli.usageError(QStringLiteral("compose takes from 1 to %1 rows (--row); %2 were given.").arg(kRowCount).arg(texts.size()));
    if (!parser.isSet(QStringLiteral("output")))
        return cli.usageError(QStringLiteral("compose needs a file to write: -o FILE, or -o - for standard output."));

    QList<ComposedRow> rows;
    for (const QString &written : texts) {
        const RowArgument row = DecodeRowArgument(written);
        if (!row.ok)
            return cli.usageError(row.error);
        rows.append({row.text, {}});
    }
    const struct
    {
        const char *name;
        EffectList list;
        void (*set)(RowEffects &, int item);
    } lists[] = {{"open", EffectList::Open, [](RowEffects &e, int item) { e.open = TransitionAt(item); }},
                 {"close", EffectList::Close, [](RowEffects &e, int item) { e.close = TransitionAt(item); }},
                 {"turn", EffectList::Turn, [](RowEffects &e, int item) { e.turn = TurnModeAt(item); }}};
    for (const auto &list : lists) {
        const QString name = QLatin1String(list.name);
        const QStringList values = parser.values(name);
        if (values.size() > 1 && values.size() != rows.size())
            return cli.usageError(QStringLiteral("--%1 is given %2 times for %3: give it once, or once a row.")
                                      .arg(name)
                                      .arg(values.size())
                                      .arg(Counted(rows.size(), QStringLiteral("row"), QStringLiteral("rows"))));
        for (qsizetype r = 0; r < rows.size() && !values.isEmpty(); ++r) {
            const QString &word = values.size() == 1 ? values.first() : values[r];
            const std::optional<int> choice = ParseEffectChoice(list.list, word);
            if (!choice)
                return cli.usageError(QStringLiteral("--%1 \"%2\" names no effect; it takes %3.")
                                          .arg(name, word, EffectChoiceSummary(list.list)));
            list.set(rows[r].effects, *choice);
        }
    }

    StreamPrompts prompts(*cli.context().err);
    // A damaged glyph file would draw blank or wrong dots without a word;
    // only the file checked is read, so nothing else in its places (a FIFO
    // above all) is ever opened.
    const GlyphFileCheck check = GlyphFile(prompts, cli.context().glyphPlaces).Check();
    if (!check.usable())
        return cli.fail(kExitFailure, check.problem());
    GlyphFile glyphs(prompts, check.path);
    const InputMode mode = parser.isSet(QStringLiteral("cn")) ? InputMode::Cn : InputMode::Eng;
    const ComposeOutcome outcome = ComposeMessage(mode, rows, glyphs);
    if (!outcome.ok)
        return cli.fail(kExitBadInput, outcome.error);
    if (prompts.shown() > 0)
        return kExitFailure; // the glyph file could not be read; it said why
    for (const QString &warning : outcome.warnings)
        cli.say(QStringLiteral("warning: ") + warning);
    const bool strict = parser.isSet(QStringLiteral("strict"));
    for (const QString &row : outcome.withoutDots)
        cli.say(strict ? row + QLatin1Char('.') : QStringLiteral("warning: ") + row);
    if (strict && !outcome.withoutDots.isEmpty())
        return kExitBadInput;
    const QByteArray bytes = FormatLedFile(outcome.content);
    return cli.writeOutput(parser.value(QStringLiteral("output")), bytes) ? kExitSuccess : kExitFailure;
}
