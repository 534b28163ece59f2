/*
 * Builds a message file from rows given on the command line: text rows, picture files (an
 * animation gives one row for each frame), and text drawn as a picture. ComposeSyntax declares the
 * options once. RunCompose parses them, reads the picture settings and the mode, then turns each
 * row value, in command-line order, into rows through a table of row sources, one handler for each
 * option. Effects are set for each row afterwards, and the glyph file is checked before
 * ComposeMessage lays out the content. Cuts and dark rows are then reported as warnings, or with
 * --strict as a refusal, before the file is written.
 */
#include "cli/commands/commandtable.h"

#include "cli/clifiles.h"
#include "cli/clipictures.h"
#include "cli/composer.h"
#include "cli/effectwords.h"
#include "cli/optionorder.h"
#include "cli/rowargument.h"
#include "files/ledfile.h"
#include "model/glyphfile.h"
#include "model/printable.h"
#include "picture/picturerow.h"
#include "picture/textpicture.h"

#include <QCommandLineParser>

#include <functional>
#include <optional>

namespace {

// How one value of a row source's option becomes rows, at most free of
// them, appended to rows. When it cannot, it has said why on cli's
// standard error, set status and returns false.
using AddRows = std::function<bool(const QString &value, int free, QList<ComposedRow> &rows, int *status)>;

// An option that adds rows, each value the next row or rows in the order
// the command line gives them.
struct RowSource
{
    // Taken from the declared syntax, so its names match the parser's. The output check finds
    // picture sources by these names.
    QCommandLineOption option;
    // Run once for each of the option's values, in the order the values appear on the command
    // line.
    AddRows add;
};

} // namespace

// Shared by RunCompose and the completions. RunCompose looks options up by these names as strings
// (isSet, value, values, syntax.option), so a name changed here must be changed at each lookup
// too.
CommandSyntax ComposeSyntax()
{
    CommandSyntax syntax;
    syntax.add({QStringLiteral("cn"),
                QStringLiteral("Cn mode (GBK text, 30 units a row); else Eng mode (20 characters a row).")});
    syntax.add({{QStringLiteral("r"), QStringLiteral("row")},
                QStringLiteral("The text of the next row (up to 8 rows in all)."),
                QStringLiteral("text")},
               ValueOffer::PictogramNames);
    syntax.add({QStringLiteral("picture"),
                QStringLiteral("A picture file as the next row, an animation as the next rows, a frame each; - "
                               "reads standard input."),
                QStringLiteral("file")},
               ValueOffer::AnyFiles);
    syntax.add({QStringLiteral("text-picture"),
                QStringLiteral("Text in any script the 5x7 font holds (Latin, Greek, Cyrillic, ...) drawn as the next "
                               "row's dots."),
                QStringLiteral("text")});
    syntax.add({QStringLiteral("map"), QStringLiteral("How pictures are laid on the fan: band (the default) or disc."),
                QStringLiteral("band|disc")},
               ValueOffer::Words, {QStringLiteral("band"), QStringLiteral("disc")});
    // Only auto is offered to the shell; a number has to be typed, since the word list holds no
    // numbers.
    syntax.add({QStringLiteral("threshold"),
                QStringLiteral("A picture's pixel is a lit dot when its luminance is below this, 0 to 255; "
                               "auto (the default) finds it in the picture and lights its foreground, dark on "
                               "light or light on dark."),
                QStringLiteral("auto|n")},
               ValueOffer::Words, {QStringLiteral("auto")});
    syntax.add({QStringLiteral("dither"), QStringLiteral("Spread a picture's greys over its dots (for photographs).")});
    syntax.add({QStringLiteral("invert"), QStringLiteral("Light a picture's light pixels instead of its dark ones.")});
    syntax.add({QStringLiteral("open"), QStringLiteral("How the rows open."), QStringLiteral("effect")},
               ValueOffer::Words, EffectChoiceWords(EffectList::Open));
    syntax.add({QStringLiteral("close"), QStringLiteral("How the rows close."), QStringLiteral("effect")},
               ValueOffer::Words, EffectChoiceWords(EffectList::Close));
    syntax.add({QStringLiteral("turn"), QStringLiteral("Whether the rows turn."), QStringLiteral("effect")},
               ValueOffer::Words, EffectChoiceWords(EffectList::Turn));
    syntax.add({{QStringLiteral("o"), QStringLiteral("output")},
                QStringLiteral("The message file to write; - for standard output."),
                QStringLiteral("file")},
               ValueOffer::MessageFiles);
    syntax.add({QStringLiteral("strict"),
                QStringLiteral("Refuse a row that is too long, has characters the fan shows no dots for or "
                               "shows as another character, or is a picture that lights no dot (exit status 2, "
                               "nothing written); without it the row is cut or kept, with a warning.")});
    return syntax;
}

int RunCompose(Command &cli)
{
    QCommandLineParser parser;
    const CommandSyntax syntax = ComposeSyntax();
    syntax.addTo(parser);
    const QString effectHelp =
        QStringLiteral("\nEffects are given by number or by the words of their caption; one value sets\n"
                       "every row, or give one value per row, in the order of the rows. Without one, a\n"
                       "row opens left to right, closes from left to right and does not turn.\n"
                       "%1\n%2\n%3\n\n"
                       "Pictograms are written \\xNN with the pictogram's code in hex: 12 to 1b in Eng\n"
                       "mode; 01 to 08, 0b, 0c and 0e to 11 in Cn mode. Or by name, as {heart}, with\n"
                       "the names \"%4 pictograms\" lists for each mode. \\\\ is one backslash,\n"
                       "{{ one {; a } stands for itself.\n\n"
                       "A row longer than the mode allows (20 characters in Eng mode, 30 units in Cn\n"
                       "mode, where a Chinese character or a Cn pictogram takes two) is cut, and what\n"
                       "was left out is named in a warning.\n\n"
                       "A picture is any file Qt reads (PNG, JPEG, GIF, BMP, SVG, WebP, TIFF, ...), or\n"
                       "standard input for --picture -; an animated one gives a row for each frame,\n"
                       "as many as the rows left allow. Its row has no text. --map band sets it in\n"
                       "the band text is set in, 7 dots high and up to 120 wide (a larger picture is\n"
                       "scaled down, a stroke thinner than half a dot kept, a narrower one centred);\n"
                       "--map disc lays it over the whole fan, upright as the fan is seen spinning. A\n"
                       "dot is lit where the picture, over white, is darker than the threshold\n"
                       "(luminance 0 to 255), found in the picture unless given; a picture light on a\n"
                       "dark ground lights its light part. --dither spreads a photograph's greys over\n"
                       "the dots.\n")
            .arg(Wrapped(QStringLiteral("  --open:  ") + EffectChoiceSummary(EffectList::Open), 4),
                 Wrapped(QStringLiteral("  --close: ") + EffectChoiceSummary(EffectList::Close), 4),
                 Wrapped(QStringLiteral("  --turn:  ") + EffectChoiceSummary(EffectList::Turn), 4), kProgram);
    int status = kExitSuccess;
    if (!cli.parse(parser, QStringLiteral("compose [options] ROW... -o FILE"),
                   QStringLiteral("Makes a message file from rows of text, with the window's rules for each row, "
                                  "and from pictures. Each ROW is --row TEXT, --picture FILE or "
                                  "--text-picture TEXT, in the order the rows take."),
                   &status, effectHelp))
        return status;
    if (!parser.positionalArguments().isEmpty())
        return cli.usageError(
            QStringLiteral("compose takes no arguments: rows are given with --row, --picture and --text-picture."));

    // The settings start at PictureOptions' defaults and change only for the options given. They
    // reach --picture rows only; --text-picture rows take their own defaults.
    PictureOptions picture;
    if (parser.isSet(QStringLiteral("map"))) {
        const QString word = parser.value(QStringLiteral("map"));
        const std::optional<PictureMap> map = ParsePictureMap(word);
        if (!map)
            return cli.usageError(
                QStringLiteral("--map \"%1\" is no way to lay a picture; it takes band or disc.").arg(Printable(word)));
        picture.map = *map;
    }
    if (parser.isSet(QStringLiteral("threshold"))) {
        const QString word = parser.value(QStringLiteral("threshold"));
        const std::optional<int> threshold = ParseThreshold(word);
        // When ParseThreshold gives no number, only auto, in any letter case, is let through. The
        // threshold then stays empty, the same as when --threshold is not given.
        if (!threshold && word.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0)
            return cli.usageError(QStringLiteral("--threshold \"%1\" is no threshold; it takes auto or a whole "
                                                 "number from 0 to 255.")
                                      .arg(Printable(word)));
        picture.threshold = threshold;
    }
    picture.dither = parser.isSet(QStringLiteral("dither"));
    picture.invert = parser.isSet(QStringLiteral("invert"));

    // Pictogram names are the mode's.
    const InputMode mode = parser.isSet(QStringLiteral("cn")) ? InputMode::Cn : InputMode::Eng;

    // The rows whose picture lights nothing, said as text rows that show no
    // dots are.
    QStringList dark;
    // The sources of rows; another is one more entry here.
    const QList<RowSource> sources{
        {syntax.option(QStringLiteral("row")),
         [&cli, mode](const QString &written, int, QList<ComposedRow> &rows, int *failed) {
             // Decoding needs the mode because pictogram codes and names differ between modes. A
             // bad escape or an unknown name is a usage error, like any other wrong command line.
             const RowArgument row = DecodeRowArgument(written, mode);
             if (!row.ok) {
                 *failed = cli.usageError(row.error);
                 return false;
             }
             // A text row with no picture; its effects are filled in once every row exists.
             rows.append({row.text, {}, {}});
             return true;
         }},
        {syntax.option(QStringLiteral("picture")),
         [&cli, &picture, &dark](const QString &path, int free, QList<ComposedRow> &rows, int *failed) {
             // A path of - reads the picture from the context's standard input. free limits how
             // many frames an animation may take, so the values after this one keep their rows.
             const bool piped = path == QLatin1String("-");
             const PictureRows read =
                 piped ? ReadPictureRows(*cli.context().in, free, picture) : ReadPictureRows(path, free, picture);
             // A picture that cannot be read is bad input rather than a usage error, since the
             // command line itself was well formed.
             if (!read.ok) {
                 *failed = cli.fail(kExitBadInput, read.error);
                 return false;
             }
             if (!read.warning.isEmpty())
                 cli.say(QStringLiteral("warning: ") + read.warning);
             // A threshold or an invert that leaves the picture dark would
             // otherwise pass for a picture on the fan.
             for (qsizetype i = 0; i < read.rows.size(); ++i) {
                 if (!IsEmptyRow(*read.rows[i].dots))
                     continue;
                 const QString named = piped ? QStringLiteral("standard input") : Printable(path, 1000);
                 const QString what =
                     read.rows.size() == 1 ? named : QStringLiteral("frame %1 of %2").arg(i + 1).arg(named);
                 // The row number counts the rows that exist before this picture's rows are
                 // appended, which happens only after the loop. Example: with 2 rows already, a
                 // dark third frame (i 2) is row 2 + 2 + 1 = 5.
                 dark.append(QStringLiteral("row %1: %2 lights no dot, so the row is blank on the fan")
                                 .arg(rows.size() + i + 1)
                                 .arg(what));
             }
             rows.append(read.rows);
             return true;
         }},
        {syntax.option(QStringLiteral("text-picture")),
         [&cli](const QString &text, int, QList<ComposedRow> &rows, int *failed) {
             // Set in the band as text is, whatever --map and the other
             // picture options say: they are for pictures of the user's.
             const TextPicture drawn = RenderTextPicture(text);
             if (!drawn.ok) {
                 *failed =
                     cli.fail(kExitBadInput,
                              QStringLiteral("--text-picture \"%1\": %2").arg(Printable(text), Printable(drawn.error)));
                 return false;
             }
             // Only a warning: it is never added to the rows that --strict refuses, however wide
             // the drawing is.
             if (drawn.picture.width() > kColumnCount)
                 cli.say(QStringLiteral("warning: --text-picture \"%1\" is %2 dots wide and was squeezed into %3")
                             .arg(Printable(text))
                             .arg(drawn.picture.width())
                             .arg(kColumnCount));
             rows.append({QString(), {}, PictureToRow(drawn.picture, PictureOptions{})});
             return true;
         }},
    };
    // Built in the order of sources, so the index ValuesInOrder puts in each value's option picks
    // the matching entry in sources, both in the checks and in the loop below.
    QList<QCommandLineOption> sourceOptions;
    for (const RowSource &source : sources)
        sourceOptions.append(source.option);
    const QList<RowSourceValue> given = ValuesInOrder(parser, sourceOptions);
    // The limit counts values, not rows. A single animation value may still take several rows, up
    // to the free count it is given. Zero values, or more values than kRowCount, are refused
    // before any picture is read.
    if (given.isEmpty() || given.size() > kRowCount)
        return cli.usageError(
            QStringLiteral("compose takes from 1 to %1 rows (--row, --picture, --text-picture); %2 were given.")
                .arg(kRowCount)
                .arg(given.size()));
    // Checked before any source runs, so a missing -o costs no read of standard input.
    if (!parser.isSet(QStringLiteral("output")))
        return cli.usageError(QStringLiteral("compose needs a file to write: -o FILE, or -o - for standard output."));
    // Written over, a picture would be lost for a message made from it:
    // also one that standard input is redirected from.
    const QString output = parser.value(QStringLiteral("output"));
    // Counts the --picture - values. Only sources whose option is named picture take part, and an
    // output of - is never compared, since standard output is not a file that is read.
    int piped = 0;
    for (const RowSourceValue &value : given) {
        if (!sources[value.option].option.names().contains(QStringLiteral("picture")))
            continue;
        const bool standardInput = value.value == QLatin1String("-");
        piped += standardInput;
        // For standard input, the question is whether the file it is redirected from is the
        // output. For a path, it is whether the two name the same file. Either way nothing has
        // been read yet.
        if (output != QLatin1String("-")
            && (standardInput ? IsFileAt(*cli.context().in, output) : SameFile(value.value, output)))
            return cli.usageError(QStringLiteral("%1 is one of the pictures read: the message needs a file of its own.")
                                      .arg(Printable(output, 1000)));
    }
    if (piped > 1)
        return cli.usageError(
            QStringLiteral("--picture - is given %1 times: standard input holds one picture.").arg(piped));

    QList<ComposedRow> rows;
    for (qsizetype i = 0; i < given.size(); ++i) {
        // Each value after this one takes a row of its own.
        const auto free = static_cast<int>(kRowCount - rows.size() - (given.size() - 1 - i));
        // The source has already said why on standard error and set status.
        if (!sources[given[i].option].add(given[i].value, free, rows, &status))
            return status;
    }
    // One entry for each effect option. name is both the option's name and the word used in
    // messages, and set stores the chosen item in a row's effects.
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
        // The count is checked against rows, not against the row values given. Example: two --row
        // values and a 3-frame --picture make 5 rows, so --open takes 1 value or 5.
        if (values.size() > 1 && values.size() != rows.size())
            return cli.usageError(QStringLiteral("--%1 is given %2 times for %3: give it once, or once a row.")
                                      .arg(name)
                                      .arg(values.size())
                                      .arg(Counted(rows.size(), QStringLiteral("row"), QStringLiteral("rows"))));
        // With no value the loop does not run and the rows keep their default effects. A single
        // value is used for every row.
        for (qsizetype r = 0; r < rows.size() && !values.isEmpty(); ++r) {
            const QString &word = values.size() == 1 ? values.first() : values[r];
            const std::optional<int> choice = ParseEffectChoice(list.list, word);
            if (!choice)
                return cli.usageError(QStringLiteral("--%1 \"%2\" names no effect; it takes %3.")
                                          .arg(name, Printable(word), EffectChoiceSummary(list.list)));
            list.set(rows[r].effects, *choice);
        }
    }

    // The prompts are written to the context's standard error, and shown() counts them. That is
    // how a glyph read that fails during ComposeMessage is caught below.
    StreamPrompts prompts(*cli.context().err);
    // A damaged glyph file would draw blank or wrong dots without a word;
    // only the file checked is read, so nothing else in its places (a FIFO
    // above all) is ever opened.
    const GlyphFileCheck check = GlyphFile(prompts, cli.context().glyphPlaces).Check();
    if (!check.usable())
        return cli.fail(kExitFailure, check.problem());
    // Only the path that Check settled on is opened.
    GlyphFile glyphs(prompts, check.path);
    const ComposeOutcome outcome = ComposeMessage(mode, rows, glyphs);
    // Bad input here is what the composer refused in the rows themselves.
    if (!outcome.ok)
        return cli.fail(kExitBadInput, outcome.error);
    if (prompts.shown() > 0)
        return kExitFailure; // the glyph file could not be read; it said why
    const bool strict = parser.isSet(QStringLiteral("strict"));
    // With --strict each finding is printed as a sentence and the command refuses below. Without
    // it, each finding is prefixed as a warning and the file is still written.
    const auto tell = [&cli, strict](const QString &line) {
        cli.say(strict ? line + QLatin1Char('.') : QStringLiteral("warning: ") + line);
    };
    for (const RowCut &cut : outcome.cuts)
        tell(DescribeCut(cut, strict));
    for (const QString &row : outcome.withoutDots)
        tell(row);
    for (const QString &row : outcome.misdrawn)
        tell(row);
    for (const QString &row : dark)
        tell(row);
    // The refusal comes only after every finding is printed, so one run names them all, and
    // nothing is written to the output.
    if (strict
        && !(outcome.cuts.isEmpty() && outcome.withoutDots.isEmpty() && outcome.misdrawn.isEmpty() && dark.isEmpty()))
        return kExitBadInput;
    // The output may be -, for standard output, as -o's help says.
    const QByteArray bytes = FormatLedFile(outcome.content);
    return cli.writeOutput(output, bytes) ? kExitSuccess : kExitFailure;
}
