#include "cli/vortigramcli.h"

#include "app/unixsignals.h"
#include "cli/clidownload.h"
#include "cli/clifiles.h"
#include "cli/composer.h"
#include "cli/fanrender.h"
#include "cli/interruptexit.h"
#include "cli/simulatedbus.h"
#include "device/downloadimage.h"
#include "device/fanlink.h"
#include "device/hidplatform.h"
#include "device/virtual/virtualfan.h"
#include "device/virtual/virtualhidplatform.h"
#include "files/ledstorage.h"
#include "model/glyphfile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QBuffer>
#include <QTimer>
#include <QElapsedTimer>

#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <set>

namespace {

const QString kProgram = QStringLiteral("vortigram-cli");

const QString kCommandsHelp = QStringLiteral(
    "Commands:\n"
    "  list     the attached fans, and whether this user may open them\n"
    "  send     download a message file to the fan\n"
    "  compose  make a message file from rows of text\n"
    "  show     print the rows of a message file as dots\n"
    "  render   draw the preview as a PNG picture or an animated GIF\n"
    "  image    print the bytes a download of a message file sends\n"
    "  watch    print arrivals and removals of fans until interrupted\n"
    "Run \"vortigram-cli COMMAND --help\" for the options of a command.\n");

const QString kExitStatusHelp = QStringLiteral(
    "Exit status:\n"
    "  0    success\n"
    "  1    any other failure: an output cannot be written, standard output\n"
    "       takes no more, no whole glyph file\n"
    "  2    bad usage or a bad input file; render asked to write over its input;\n"
    "       with compose --strict, a character the fan shows no dots for\n"
    "  3    no fan attached\n"
    "  4    a fan is attached, but this user may not open it\n"
    "  5    the fan stopped answering or went away during a download\n"
    "  130  interrupted (Ctrl-C or SIGTERM)\n");

// text broken into lines of at most 80 columns, every line after the
// first indented.
QString Wrapped(const QString &text, int indent)
{
    qsizetype lead = 0;
    while (lead < text.size() && text.at(lead) == QLatin1Char(' '))
        ++lead;
    QString out(lead, QLatin1Char(' '));
    int column = static_cast<int>(lead);
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (column > lead && column + 1 + word.size() > 80) {
            out += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
        } else if (column > lead) {
            out += QLatin1Char(' ');
            ++column;
        }
        out += word;
        column += static_cast<int>(word.size());
    }
    return out;
}

// How a command's help starts; Qt's own first line would name the path the
// program was started by, and no command.
QString HelpText(const QCommandLineParser &parser, const QString &usage)
{
    QString text = parser.helpText();
    // Qt sets the description down as it is; here it is wrapped like the rest.
    const QString description = parser.applicationDescription();
    if (!description.isEmpty())
        text.replace(description, Wrapped(description, 0));
    const qsizetype firstLineEnd = text.indexOf(QLatin1Char('\n'));
    text.replace(0, firstLineEnd, QStringLiteral("Usage: %1 %2").arg(kProgram, usage));
    return text;
}

// A count with its noun: "1 row", "2 rows".
QString Counted(qsizetype count, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

// -h and --help. Qt's own help option also offers --help-all, for Qt's
// options, which a program without a display has none of to offer.
QCommandLineOption AddHelpOption(QCommandLineParser &parser)
{
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    return help;
}

bool ParseSeconds(const QString &text, double minimum, double *seconds)
{
    bool ok = false;
    *seconds = text.toDouble(&ok);
    return ok && *seconds >= minimum && *seconds <= 24 * 3600;
}

class Commands
{
public:
    Commands(const QStringList &arguments, CliContext &context)
        : m_arguments(arguments)
        , m_context(context)
    {
    }

    // The command's status; a failed write to standard output makes a
    // success a failure.
    int run();

private:
    int dispatch();
    // The command's options parsed from what follows the command's name.
    // False when the command should end at once with status (its help was
    // asked for, or its usage is wrong).
    bool parse(QCommandLineParser &parser, const QString &usage, const QString &description, int *status,
               const QString &afterOptions = {});
    int usageError(const QString &message);
    int fail(int status, const QString &message);
    void say(const QString &line) { WriteLine(*m_context.err, line); }
    void print(const QString &line) { out((line + QLatin1Char('\n')).toUtf8()); }
    // Writes bytes to standard output; at the first write that fails, says
    // why and writes nothing more. False once one has failed.
    bool out(const QByteArray &bytes);

    // The message file at path, or on standard input for "-", read as the
    // window reads a file.
    LedLoadResult load(const QString &path);
    static void addFileArgument(QCommandLineParser &parser);
    // The one message file the command names, loaded; false, with status
    // set, when there is not exactly one or it cannot be read.
    bool loadNamedFile(const QCommandLineParser &parser, LedLoadResult *input, int *status);
    // Writes bytes to path ("-": standard output), whole or not at all.
    bool writeOutput(const QString &path, const QByteArray &bytes);

    // The real HID services, or the simulated fan's bus when the options
    // ask for it; null, with status set, for an unknown fault.
    HidPlatform *platform(const QCommandLineParser &parser, SimulatedBus *bus, std::unique_ptr<HidPlatform> *real,
                          int *status);
    void addSimulateOptions(QCommandLineParser &parser);

    int list();
    int send();
    int compose();
    int show();
    int render();
    int image();
    int watch();

    QStringList m_arguments;
    CliContext &m_context;
    QString m_command;
    bool m_outFailed = false;
};

int Commands::usageError(const QString &message)
{
    say(message);
    say(QStringLiteral("Run \"%1 %2 --help\" for its options.").arg(kProgram, m_command));
    return kExitBadInput;
}

int Commands::fail(int status, const QString &message)
{
    say(message);
    return status;
}

bool Commands::out(const QByteArray &bytes)
{
    if (m_outFailed)
        return false;
    if (m_context.out->write(bytes) == bytes.size())
        return true;
    m_outFailed = true;
    say(QStringLiteral("standard output: %1").arg(m_context.out->errorString()));
    return false;
}

bool Commands::parse(QCommandLineParser &parser, const QString &usage, const QString &description, int *status,
                     const QString &afterOptions)
{
    parser.setApplicationDescription(description);
    const QCommandLineOption help = AddHelpOption(parser);
    QStringList arguments = m_arguments.mid(1);
    arguments.prepend(kProgram + QLatin1Char(' ') + m_command);
    if (!parser.parse(arguments)) {
        *status = usageError(parser.errorText());
        return false;
    }
    if (parser.isSet(help)) {
        out((HelpText(parser, usage) + afterOptions).toUtf8());
        *status = kExitSuccess;
        return false;
    }
    return true;
}

int Commands::run()
{
    const InterruptExit interrupts(m_context.errIsTerminal);
    const int status = dispatch();
    // What a buffered device still holds must reach it to be known written.
    auto *file = qobject_cast<QFileDevice *>(m_context.out);
    if (file && !m_outFailed && !file->flush()) {
        m_outFailed = true;
        say(QStringLiteral("standard output: %1").arg(file->errorString()));
    }
    return m_outFailed && status == kExitSuccess ? kExitFailure : status;
}

int Commands::dispatch()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Puts messages on the USB LED fan (HID 0c45:7701) from scripts and terminals."));
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help = AddHelpOption(parser);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do; see Commands below."));
    m_command.clear();
    if (!parser.parse(m_arguments)) {
        say(parser.errorText());
        say(QStringLiteral("Run \"%1 --help\" for the commands.").arg(kProgram));
        return kExitBadInput;
    }
    if (parser.isSet(help)) {
        out((HelpText(parser, QStringLiteral("COMMAND [options] [arguments]")) + QLatin1Char('\n') + kCommandsHelp
             + QLatin1Char('\n') + kExitStatusHelp)
                .toUtf8());
        return kExitSuccess;
    }
    if (parser.isSet(version)) {
        print(QStringLiteral("%1 %2").arg(kProgram, QCoreApplication::applicationVersion()));
        return kExitSuccess;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        say(QStringLiteral("No command given."));
        m_context.err->write(kCommandsHelp.toUtf8());
        return kExitBadInput;
    }
    m_command = positional.first();
    m_arguments = positional;
    if (m_command == QLatin1String("list"))
        return list();
    if (m_command == QLatin1String("send"))
        return send();
    if (m_command == QLatin1String("compose"))
        return compose();
    if (m_command == QLatin1String("show"))
        return show();
    if (m_command == QLatin1String("render"))
        return render();
    if (m_command == QLatin1String("image"))
        return image();
    if (m_command == QLatin1String("watch"))
        return watch();
    say(QStringLiteral("\"%1\" is no command.").arg(m_command));
    m_context.err->write(kCommandsHelp.toUtf8());
    return kExitBadInput;
}

LedLoadResult Commands::load(const QString &path)
{
    if (path == QLatin1String("-"))
        return LoadLedDevice(*m_context.in, QStringLiteral("standard input"));
    return LoadInputFile(path);
}

void Commands::addFileArgument(QCommandLineParser &parser)
{
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The message file; - reads standard input."));
}

bool Commands::loadNamedFile(const QCommandLineParser &parser, LedLoadResult *input, int *status)
{
    if (parser.positionalArguments().size() != 1) {
        *status = usageError(QStringLiteral("%1 takes one message file.").arg(m_command));
        return false;
    }
    const QString path = parser.positionalArguments().first();
    *input = load(path);
    if (input->loaded())
        return true;
    // The window's words for an empty file name no reason.
    *status = fail(kExitBadInput, input->status == LedLoadResult::Status::Empty
                                      ? QStringLiteral("%1: empty file")
                                            .arg(path == QLatin1String("-") ? QStringLiteral("standard input") : path)
                                      : input->message);
    return false;
}

bool Commands::writeOutput(const QString &path, const QByteArray &bytes)
{
    if (path == QLatin1String("-"))
        return out(bytes);
    // A file whole or not at all: a failure leaves an old file as it was
    // and no half-written new one, as the window saves. A device or a FIFO
    // is written into.
    const QString failure = WriteOutputFile(path, bytes);
    if (!failure.isEmpty())
        say(failure);
    return failure.isEmpty();
}

void Commands::addSimulateOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("simulate"),
                      QStringLiteral("Use a simulated fan instead of the USB bus, for trying things without a fan.")});
    parser.addOption({QStringLiteral("simulate-fault"),
                      QStringLiteral("A testing aid: the simulated fan misbehaves as named: %1 (implies --simulate).")
                          .arg(SimulatedFaults().join(QStringLiteral(", "))),
                      QStringLiteral("fault")});
}

HidPlatform *Commands::platform(const QCommandLineParser &parser, SimulatedBus *bus,
                                std::unique_ptr<HidPlatform> *real, int *status)
{
    if (!parser.isSet(QStringLiteral("simulate")) && !parser.isSet(QStringLiteral("simulate-fault"))) {
        *real = m_context.makePlatform();
        return real->get();
    }
    const QString fault = parser.value(QStringLiteral("simulate-fault"));
    *bus = MakeSimulatedBus(fault);
    if (!bus->platform)
        *status = usageError(QStringLiteral("\"%1\" is no fault of the simulated fan; it knows %2.")
                                 .arg(fault, SimulatedFaults().join(QStringLiteral(", "))));
    return bus->platform.get();
}

QString HexDump(const QByteArray &bytes)
{
    QString out;
    for (qsizetype offset = 0; offset < bytes.size(); offset += 16) {
        out += QStringLiteral("%1 ").arg(offset, 8, 16, QLatin1Char('0'));
        for (qsizetype i = offset; i < std::min(offset + 16, bytes.size()); ++i)
            out += QStringLiteral(" %1").arg(static_cast<quint8>(bytes[i]), 2, 16, QLatin1Char('0'));
        out += QLatin1Char('\n');
    }
    return out;
}

struct FanListing
{
    QString path;
    bool access = false;
};

QList<FanListing> ListFans(HidPlatform &platform)
{
    QList<FanListing> fans;
    for (const QString &path : ListFanPaths(platform)) {
        QString error;
        bool denied = false;
        const bool readable = platform.open(path, HidAccess::Read, &error, &denied) != nullptr;
        const bool writable = readable && platform.open(path, HidAccess::Write, &error, &denied) != nullptr;
        fans.append({path, readable && writable});
    }
    return fans;
}

int Commands::list()
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("json"), QStringLiteral("Print a JSON array for scripts.")});
    addSimulateOptions(parser);
    int status = kExitSuccess;
    if (!parse(parser, QStringLiteral("list [options]"),
               QStringLiteral("Lists every attached fan by its HID path, and whether this user may open it."),
               &status))
        return status;
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("list takes no arguments."));
    SimulatedBus bus;
    std::unique_ptr<HidPlatform> real;
    HidPlatform *hid = platform(parser, &bus, &real, &status);
    if (!hid)
        return status;
    const QList<FanListing> fans = ListFans(*hid);
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray array;
        for (const FanListing &fan : fans) {
            QJsonObject entry{{QStringLiteral("path"), fan.path}, {QStringLiteral("access"), fan.access}};
            if (!fan.access)
                entry.insert(QStringLiteral("advice"), hid->accessAdvice());
            array.append(entry);
        }
        out(QJsonDocument(array).toJson(QJsonDocument::Indented));
    } else {
        for (const FanListing &fan : fans)
            print(fan.access ? QStringLiteral("%1  ready").arg(fan.path)
                             : QStringLiteral("%1  no access: %2").arg(fan.path, hid->accessAdvice()));
    }
    if (fans.isEmpty())
        return fail(kExitNoFan, QStringLiteral("No fan is attached."));
    return kExitSuccess;
}

int Commands::send()
{
    QCommandLineParser parser;
    addFileArgument(parser);
    parser.addOption({QStringLiteral("device"), QStringLiteral("The fan at this HID path (see list); else the first fan."),
                      QStringLiteral("path")});
    parser.addOption({QStringLiteral("timeout"),
                      QStringLiteral("End the download when the fan has not answered for this long (default 3)."),
                      QStringLiteral("seconds"), QStringLiteral("3")});
    addSimulateOptions(parser);
    int status = kExitSuccess;
    if (!parse(parser, QStringLiteral("send [options] FILE"),
               QStringLiteral("Downloads a message file to the fan, each report as soon as the fan has answered "
                              "the one before it. With --simulate the bytes the simulated fan received are "
                              "printed on standard output."),
               &status))
        return status;
    double timeout = 0;
    if (!ParseSeconds(parser.value(QStringLiteral("timeout")), 0.01, &timeout))
        return usageError(QStringLiteral("--timeout takes a number of seconds, not \"%1\".")
                              .arg(parser.value(QStringLiteral("timeout"))));

    LedLoadResult input;
    if (!loadNamedFile(parser, &input, &status))
        return status;
    const QByteArray downloadImage = BuildDownloadImage(input.content.bitmaps, FileEffects(input.content));

    SimulatedBus bus;
    std::unique_ptr<HidPlatform> real;
    HidPlatform *hid = platform(parser, &bus, &real, &status);
    if (!hid)
        return status;
    CliDownload::Options options;
    options.devicePath = parser.value(QStringLiteral("device"));
    options.timeoutMs = static_cast<int>(timeout * 1000);
    options.progressBar = m_context.errIsTerminal;
    CliDownload download(*hid, *m_context.err, options);
    UnixSignalWatcher signalWatcher({SIGINT, SIGTERM});
    QObject::connect(&signalWatcher, &UnixSignalWatcher::caught, &download, &CliDownload::interrupt);
    if (bus.platform)
        say(QStringLiteral("Sending to the simulated fan%1.")
                .arg(parser.isSet(QStringLiteral("simulate-fault"))
                         ? QStringLiteral(" (fault: %1)").arg(parser.value(QStringLiteral("simulate-fault")))
                         : QString()));
    status = download.run(downloadImage);
    if (bus.fan)
        out(HexDump(bus.fan->received()).toUtf8());
    return status;
}

int Commands::compose()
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
    if (!parse(parser, QStringLiteral("compose [options] --row TEXT... -o FILE"),
               QStringLiteral("Makes a message file from rows of text, with the window's rules for each row."),
               &status, effectHelp))
        return status;
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("compose takes no arguments: rows are given with --row."));
    const QStringList texts = parser.values(QStringLiteral("row"));
    if (texts.isEmpty() || texts.size() > kRowCount)
        return usageError(QStringLiteral("compose takes from 1 to %1 rows (--row); %2 were given.").arg(kRowCount).arg(texts.size()));
    if (!parser.isSet(QStringLiteral("output")))
        return usageError(QStringLiteral("compose needs a file to write: -o FILE, or -o - for standard output."));

    QList<ComposedRow> rows;
    for (const QString &written : texts) {
        const RowArgument row = DecodeRowArgument(written);
        if (!row.ok)
            return usageError(row.error);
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
            return usageError(QStringLiteral("--%1 is given %2 times for %3: give it once, or once a row.")
                                  .arg(name)
                                  .arg(values.size())
                                  .arg(Counted(rows.size(), QStringLiteral("row"), QStringLiteral("rows"))));
        for (qsizetype r = 0; r < rows.size() && !values.isEmpty(); ++r) {
            const QString &word = values.size() == 1 ? values.first() : values[r];
            const std::optional<int> choice = ParseEffectChoice(list.list, word);
            if (!choice)
                return usageError(QStringLiteral("--%1 \"%2\" names no effect; it takes %3.")
                                      .arg(name, word, EffectChoiceSummary(list.list)));
            list.set(rows[r].effects, *choice);
        }
    }

    StreamPrompts prompts(*m_context.err);
    // A damaged glyph file would draw blank or wrong dots without a word;
    // only the file checked is read, so nothing else in its places (a FIFO
    // above all) is ever opened.
    const GlyphFileCheck check = GlyphFile(prompts, m_context.glyphPlaces).Check();
    if (!check.usable())
        return fail(kExitFailure, check.problem());
    GlyphFile glyphs(prompts, check.path);
    const InputMode mode = parser.isSet(QStringLiteral("cn")) ? InputMode::Cn : InputMode::Eng;
    const ComposeOutcome outcome = ComposeMessage(mode, rows, glyphs);
    if (!outcome.ok)
        return fail(kExitBadInput, outcome.error);
    if (prompts.shown() > 0)
        return kExitFailure; // the glyph file could not be read; it said why
    for (const QString &warning : outcome.warnings)
        say(QStringLiteral("warning: ") + warning);
    const bool strict = parser.isSet(QStringLiteral("strict"));
    for (const QString &row : outcome.withoutDots)
        say(strict ? row + QLatin1Char('.') : QStringLiteral("warning: ") + row);
    if (strict && !outcome.withoutDots.isEmpty())
        return kExitBadInput;
    const QByteArray bytes = FormatLedFile(outcome.content);
    return writeOutput(parser.value(QStringLiteral("output")), bytes) ? kExitSuccess : kExitFailure;
}

int Commands::show()
{
    QCommandLineParser parser;
    addFileArgument(parser);
    parser.addOption({QStringLiteral("ascii"),
                      QStringLiteral("Draw dots as # and . instead of \u2588 and \u00b7, as they are drawn anyway "
                                     "where the locale is not UTF-8.")});
    int status = kExitSuccess;
    if (!parse(parser, QStringLiteral("show [options] FILE"),
               QStringLiteral("Prints each row of a message file with its effects, and its dots as the fan "
                              "shows them at the top of the disc: 7 lines of 120 columns, the outermost LED on top. A row "
                              "that holds text but no dots, which the fan shows blank, is pointed out on standard "
                              "error."),
               &status))
        return status;
    LedLoadResult input;
    if (!loadNamedFile(parser, &input, &status))
        return status;

    const LedFileContent &content = input.content;
    const InputMode mode = content.mode;
    const RowEffectTable effects = FileEffects(content);
    // A terminal that is not set up for UTF-8 would show the blocks as junk.
    const bool ascii = parser.isSet(QStringLiteral("ascii")) || !m_context.utf8Locale;
    const QString lit = ascii ? QStringLiteral("#") : QStringLiteral("\u2588");
    const QString dark = ascii ? QStringLiteral(".") : QStringLiteral("\u00b7");
    const int shown = std::max(static_cast<int>(content.rows.size()), CountActiveRows(content.bitmaps));
    print(QStringLiteral("%1 mode, %2 in use, %3 in play")
              .arg(mode == InputMode::Eng ? QStringLiteral("Eng") : QStringLiteral("Cn"),
                   Counted(content.rows.size(), QStringLiteral("row"), QStringLiteral("rows")),
                   Counted(CountActiveRows(content.bitmaps), QStringLiteral("row"), QStringLiteral("rows"))));
    const auto caption = [](const QStringList &captions, int value) {
        return value >= 0 && value < captions.size() ? QStringLiteral("%1 %2").arg(value).arg(captions[value].trimmed())
                                                     : QStringLiteral("none");
    };
    for (int r = 0; r < shown; ++r) {
        const RowEffects &e = effects[static_cast<size_t>(r)];
        const QString text = r < content.rows.size() ? EncodeRowText(content.rows[r].text) : QString();
        print(QString());
        print(QStringLiteral("Row %1 \"%2\"  open: %3, close: %4, turn: %5")
                  .arg(r + 1)
                  .arg(text, caption(OpenEffectCaptions(mode), ItemIndex(e.open)),
                       caption(CloseEffectCaptions(mode), ItemIndex(e.close)),
                       caption(TurnModeCaptions(mode), ItemIndex(e.turn))));
        // Seen at the top of the disc, display columns run from right to
        // left: the stored order reads from left to right.
        const RowBitmap &stored = content.bitmaps[static_cast<size_t>(r)];
        for (int led = 6; led >= 0; --led) {
            QString line;
            for (int k = 0; k < kColumnCount; ++k)
                line += stored[static_cast<size_t>(k)] & (1u << led) ? lit : dark;
            print(line);
        }
        // Text the fan cannot draw leaves the row dark, and a download of
        // it blanks the fan; blanks alone are dark by design.
        const RowText &written = r < content.rows.size() ? content.rows[r].text : RowText();
        const bool drawable = std::any_of(written.cbegin(), written.cend(), [](char b) { return b != ' '; });
        const bool unlit = std::none_of(stored.cbegin(), stored.cend(), [](quint8 column) { return column & 0x7F; });
        if (drawable && unlit)
            say(QStringLiteral("warning: row %1 \"%2\" holds text but no dots: the fan shows it blank")
                    .arg(QString::number(r + 1), text));
    }
    return kExitSuccess;
}

int Commands::render()
{
    QCommandLineParser parser;
    addFileArgument(parser);
    parser.addOption({{QStringLiteral("o"), QStringLiteral("output")},
                      QStringLiteral("The picture to write; - for standard output."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("format"),
                      QStringLiteral("png (one frame) or gif (the show); else taken from the output's extension, png for -."),
                      QStringLiteral("format")});
    parser.addOption({QStringLiteral("frame"),
                      QStringLiteral("PNG: the frame this many 40 ms ticks into the show, from 0 to %1; the show "
                                     "repeats, so it is taken within its cycle (default: the first where the first "
                                     "row has opened).").arg(std::numeric_limits<int>::max()),
                      QStringLiteral("n")});
    parser.addOption({QStringLiteral("seconds"),
                      QStringLiteral("GIF: only the first seconds of the show, from 0.04 to %1 (default: one full "
                                     "cycle, at most %2 s).")
                          .arg(kLongestGifTicks * kPreviewTickMs / 1000)
                          .arg(kRowCount * 361 * kPreviewTickMs / 1000.0),
                      QStringLiteral("s")});
    parser.addOption({QStringLiteral("size"),
                      QStringLiteral("The picture's width and height in pixels, from %1 to %2 (default %3); the fan "
                                     "is drawn to that size, not enlarged afterwards.")
                          .arg(kSmallestPicture)
                          .arg(kLargestPicture)
                          .arg(kPreviewPixels),
                      QStringLiteral("pixels"), QString::number(kPreviewPixels)});
    const QString limits =
        QLatin1Char('\n')
        + Wrapped(QStringLiteral("A GIF holds at most %1 pixels in all (size x size, 25 times a second): at --size %2 "
                                 "it may last %3 seconds, at %4 pixels or less the whole %5 seconds. A longer one is refused.")
                      .arg(kMostGifPixels)
                      .arg(kLargestPicture)
                      .arg(LongestGifTicks(kLargestPicture) * kPreviewTickMs / 1000.0)
                      .arg(static_cast<int>(std::sqrt(double(kMostGifPixels) / kLongestGifTicks)))
                      .arg(kLongestGifTicks * kPreviewTickMs / 1000),
                  0)
        + QLatin1Char('\n')
        + Wrapped(QStringLiteral("On a terminal, a render that takes more than a second shows how far it has come."), 0)
        + QLatin1Char('\n');
    int status = kExitSuccess;
    if (!parse(parser, QStringLiteral("render [options] FILE -o OUT"),
               QStringLiteral("Draws the preview of a message file as the window plays it, without a display."),
               &status, limits))
        return status;
    if (!parser.isSet(QStringLiteral("output")))
        return usageError(QStringLiteral("render needs a picture to write: -o OUT, or -o - for standard output."));
    const QString output = parser.value(QStringLiteral("output"));
    QString format = parser.value(QStringLiteral("format")).toLower();
    if (format.isEmpty() && output == QLatin1String("-")) {
        format = QStringLiteral("png");
    } else if (format.isEmpty()) {
        // A picture named x.jpg that holds a PNG would fool whoever opens it.
        format = QFileInfo(output).suffix().toLower();
        if (format != QLatin1String("png") && format != QLatin1String("gif"))
            return usageError(QStringLiteral("%1 does not end in .png or .gif: give --format png or --format gif.")
                                  .arg(output));
    }
    if (format != QLatin1String("png") && format != QLatin1String("gif"))
        return usageError(QStringLiteral("--format takes png or gif, not \"%1\".").arg(format));
    const bool gif = format == QLatin1String("gif");
    if (gif && parser.isSet(QStringLiteral("frame")))
        return usageError(QStringLiteral("--frame is for a PNG picture; a GIF shows the whole show."));
    if (!gif && parser.isSet(QStringLiteral("seconds")))
        return usageError(QStringLiteral("--seconds is for a GIF; a PNG picture is one frame."));
    bool ok = false;
    const int size = parser.value(QStringLiteral("size")).toInt(&ok);
    if (!ok || size < kSmallestPicture || size > kLargestPicture)
        return usageError(QStringLiteral("--size takes a number of pixels from %1 to %2.")
                              .arg(kSmallestPicture)
                              .arg(kLargestPicture));
    int frame = -1;
    if (parser.isSet(QStringLiteral("frame"))) {
        frame = parser.value(QStringLiteral("frame")).toInt(&ok);
        if (!ok || frame < 0)
            return usageError(QStringLiteral("--frame takes a tick number from 0 to %1.")
                                  .arg(std::numeric_limits<int>::max()));
    }
    const double longestSeconds = kLongestGifTicks * kPreviewTickMs / 1000.0;
    double seconds = 0;
    if (parser.isSet(QStringLiteral("seconds"))
        && (!ParseSeconds(parser.value(QStringLiteral("seconds")), 0.04, &seconds) || seconds > longestSeconds))
        return usageError(QStringLiteral("--seconds takes a number of seconds from 0.04 to %1.").arg(longestSeconds));

    LedLoadResult input;
    if (!loadNamedFile(parser, &input, &status))
        return status;
    const QString inputPath = parser.positionalArguments().first();
    if (inputPath != QLatin1String("-") && output != QLatin1String("-") && SameFile(inputPath, output))
        return usageError(QStringLiteral("%1 is the message file itself: the picture needs a file of its own.")
                              .arg(output));
    const RowBitmapSet &rows = input.content.bitmaps;
    const RowEffectTable effects = FileEffects(input.content);

    // Shown only where someone watches, and only once it is worth it: the
    // percentage rewritten in place, wiped when the render ends.
    QElapsedTimer clock;
    clock.start();
    int shownPercent = -1;
    qsizetype shownWidth = 0;
    const auto progress = [&](qint64 done, qint64 total) {
        if (!m_context.errIsTerminal || clock.elapsed() < m_context.progressAfterMs || total <= 0)
            return;
        const int percent = static_cast<int>(done * 100 / total);
        if (percent == shownPercent)
            return;
        shownPercent = percent;
        const QString line = QStringLiteral("Rendering %1: %2%").arg(format.toUpper()).arg(percent);
        shownWidth = std::max(shownWidth, line.size());
        m_context.err->write((QLatin1Char('\r') + line).toUtf8());
    };
    const auto wipeProgress = [&] {
        if (shownPercent >= 0)
            m_context.err->write((QLatin1Char('\r') + QString(shownWidth, QLatin1Char(' ')) + QLatin1Char('\r')).toUtf8());
    };

    QByteArray picture;
    QString error;
    if (gif) {
        // Less a hair, so that 10.24 s is 256 ticks however 10.24 is rounded.
        const int ticks = seconds > 0 ? static_cast<int>(std::ceil(seconds * 1000 / kPreviewTickMs - 1e-6))
                                      : PreviewCycleTicks(rows, effects);
        const int longest = LongestGifTicks(size);
        if (ticks > longest) {
            const QString limit =
                QStringLiteral("a GIF of %1 pixels a side may last at most %2 seconds (it holds at most %3 pixels "
                               "in all: size x size, 25 times a second)")
                    .arg(size)
                    .arg(longest * kPreviewTickMs / 1000.0)
                    .arg(kMostGifPixels);
            if (seconds > 0)
                return usageError(limit.at(0).toUpper() + limit.mid(1) + QLatin1Char('.'));
            return usageError(QStringLiteral("A cycle of this show lasts %1 seconds, and %2: give --seconds or a "
                                             "smaller --size.")
                                  .arg(ticks * kPreviewTickMs / 1000.0)
                                  .arg(limit));
        }
        ok = RenderGif(rows, effects, ticks, size, &picture, &error, progress);
        wipeProgress();
        if (!ok)
            return fail(kExitFailure, QStringLiteral("The GIF could not be made: %1.").arg(error));
    } else {
        const int tick = frame >= 0 ? frame : FirstStandingTick(rows, effects);
        ok = RenderPng(PreviewFrameAt(rows, effects, tick), size, &picture, &error, progress);
        wipeProgress();
        if (!ok)
            return fail(kExitFailure, QStringLiteral("The PNG picture could not be made: %1.").arg(error));
    }
    return writeOutput(output, picture) ? kExitSuccess : kExitFailure;
}

int Commands::image()
{
    QCommandLineParser parser;
    addFileArgument(parser);
    parser.addOption({QStringLiteral("raw"), QStringLiteral("Write the bytes themselves instead of a hex dump.")});
    int status = kExitSuccess;
    if (!parse(parser, QStringLiteral("image [options] FILE"),
               QStringLiteral("Prints the bytes a download of the message file sends, 8 to a report: one 128-byte "
                              "record a row in play, then an end record when fewer than 7 rows are in play."),
               &status))
        return status;
    LedLoadResult input;
    if (!loadNamedFile(parser, &input, &status))
        return status;
    const QByteArray bytes = BuildDownloadImage(input.content.bitmaps, FileEffects(input.content));
    out(parser.isSet(QStringLiteral("raw")) ? bytes : HexDump(bytes).toUtf8());
    return kExitSuccess;
}

int Commands::watch()
{
    QCommandLineParser parser;
    int status = kExitSuccess;
    if (!parse(parser, QStringLiteral("watch"),
               QStringLiteral("Prints the fans attached now, then every arrival and removal of a fan as it "
                              "happens, one line each, until interrupted."),
               &status))
        return status;
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("watch takes no arguments."));
    const std::unique_ptr<HidPlatform> hid = m_context.makePlatform();
    const auto fanPaths = [&hid] {
        const QStringList paths = ListFanPaths(*hid);
        return std::set<QString>(paths.cbegin(), paths.cend());
    };
    std::set<QString> known = fanPaths();
    for (const QString &path : known)
        print(QStringLiteral("present %1").arg(path));
    const auto look = [&] {
        const std::set<QString> now = fanPaths();
        for (const QString &path : known) {
            if (!now.count(path))
                print(QStringLiteral("removed %1").arg(path));
        }
        for (const QString &path : now) {
            if (!known.count(path))
                print(QStringLiteral("arrived %1").arg(path));
        }
        known = now;
    };
    QEventLoop loop;
    QObject::connect(hid.get(), &HidPlatform::deviceArrived, &loop, look);
    QObject::connect(hid.get(), &HidPlatform::deviceRemoved, &loop, look);
    // Where the system announces nothing, a look every second does.
    QTimer poll;
    poll.setInterval(1000);
    QObject::connect(&poll, &QTimer::timeout, &loop, look);
    if (!hid->startMonitoring())
        poll.start();
    UnixSignalWatcher signalWatcher({SIGINT, SIGTERM});
    QObject::connect(&signalWatcher, &UnixSignalWatcher::caught, &loop, [&loop] { loop.exit(kExitInterrupted); });
    return loop.exec();
}

} // namespace

int RunCli(const QStringList &arguments, CliContext &context)
{
    return Commands(arguments, context).run();
}
