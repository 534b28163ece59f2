/*
 * Tests the command-line library in two groups. ComposerTest calls helpers directly, with no bus:
 * turning written row arguments into text and back, effect and picture words into choices, and
 * parsed options into the order they were given. CliInProcessTest runs whole commands through
 * RunCli, with captured streams and a factory that makes a VirtualHidPlatform and hands the test a
 * pointer to it, so fans can be plugged in once the command has made its bus. Commands that wait
 * are ended by raising SIGINT from a timer and are expected to return 130. The glyph path names a
 * file never written in a temporary directory, so any command needing glyphs finds none.
 */
#include "cli/clipictures.h"
#include "cli/effectwords.h"
#include "cli/optionorder.h"
#include "cli/rowargument.h"
#include "cli/vortigramcli.h"
#include "clifixture.h"
#include "device/virtual/virtualfan.h"
#include "device/virtual/virtualhidplatform.h"
#include "support/testregistry.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

// Checks the helpers that take words or bytes and give back text, choices or ordered values, one
// table of cases per helper.
class ComposerTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the mode, the argument as typed, whether it is taken, and either the decoded
    // text or a piece the error must contain. In the C++ literals a doubled backslash is one typed
    // backslash, so "a\\x14b" is typed as a, backslash, x14, b.
    void decodeRowArgument_data()
    {
        QTest::addColumn<bool>("cn");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text"); // when not ok: what the error names
        // A pictogram of code N is expected as the character U+F000 + N; for example, code 0x14
        // gives U+F014.
        const auto pictogram = [](int code) { return QString(QChar(char16_t(0xF000 + code))); };
        // eng and cn start a row with the mode column already filled, so each row then reads:
        // written, ok, text.
        const auto eng = [](const char *name) -> QTestData & { return QTest::newRow(name) << false; };
        const auto cn = [](const char *name) -> QTestData & { return QTest::newRow(name) << true; };
        eng("plain") << "Hello, world!" << true << "Hello, world!";
        eng("pictogram") << "a\\x14b" << true << "a" + pictogram(0x14) + "b";
        eng("upper-case hex") << "\\x1B" << true << pictogram(0x1b);
        eng("lowest and highest code") << "\\x01\\x1b" << true << pictogram(1) + pictogram(27);
        // A typed double backslash gives one backslash, so the x14 after it stays plain text and
        // is not read as a code.
        eng("backslash") << "a\\\\x14" << true << "a\\x14";
        // Only codes 0x01 to 0x1b are taken: 0x00 and 0x1c fall outside that range, and so does
        // 0x41 even though it is a printable letter.
        eng("code 0") << "\\x00" << false << "\\x00";
        eng("code past the pictograms") << "\\x1c" << false << "\\x1c";
        eng("a letter by its code") << "\\x41" << false << "\\x41";
        // Any backslash not followed by x and two hex digits, or by a second backslash, is refused
        // with an error naming the \xNN form.
        eng("one hex digit") << "\\x1" << false << "\\xNN";
        eng("not hex") << "\\xzz" << false << "\\xNN";
        eng("other escape") << "\\n" << false << "\\xNN";
        eng("backslash at the end") << "abc\\" << false << "\\xNN";
        eng("by name") << "I {heart} NY" << true << "I " + pictogram(0x12) + " NY";
        // The same name can stand for a different code in each mode: heart is 0x12 in Eng mode and
        // 0x01 in Cn mode.
        cn("by name in Cn mode") << "{heart}{moon}" << true << pictogram(0x01) + pictogram(0x0b);
        eng("a name in any case") << "{Smile}{DOWN}" << true << pictogram(0x13) + pictogram(0x19);
        eng("a name beside a code") << "{sun}\\x1b" << true << pictogram(0x1b) + pictogram(0x1b);
        // A doubled opening brace stands for one brace, so no name is read. With three braces, the
        // first two give a brace and the third opens {heart}.
        eng("a doubled brace") << "{{heart}" << true << "{heart}";
        eng("three braces") << "{{{heart}" << true << "{" + pictogram(0x12);
        eng("closing braces are themselves") << "a}b}}" << true << "a}b}}";
        eng("a backslash before a name") << "\\\\{up}" << true << "\\" + pictogram(0x18);
        // An unknown name and a name from the other mode get different errors, and each error
        // names the mode it was checked against.
        eng("an unknown name") << "I {hart} NY" << false << "{hart} names no pictogram of Eng mode";
        cn("an unknown name in Cn mode") << "{arrow}" << false << "{arrow} names no pictogram of Cn mode";
        cn("a name of the other mode in Cn mode") << "{right}" << false << "{right} is a pictogram of Eng mode only";
        eng("a name of the other mode") << "{moon}" << false << "{moon} is a pictogram of Cn mode only";
        eng("no name") << "{}" << false << "{} names no pictogram";
        eng("a brace never closed") << "a {heart" << false << "never closed";
        eng("a code inside braces") << "{\\x12}" << false << "{\\x12} names no pictogram";
    }
    void decodeRowArgument()
    {
        QFETCH(bool, cn);
        QFETCH(QString, written);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        const InputMode mode = cn ? InputMode::Cn : InputMode::Eng;
        // The mode column chooses InputMode::Cn or InputMode::Eng, and ok must hold exactly when
        // the error is empty.
        const RowArgument row = DecodeRowArgument(written, mode);
        QCOMPARE(row.ok, ok);
        QCOMPARE(row.error.isEmpty(), ok);
        if (!ok) {
            // Every error begins with the argument as typed, in double quotes and followed by a
            // colon and a space, before the piece the row expects.
            QVERIFY2(row.error.startsWith(QLatin1Char('"') + written + QStringLiteral("\": ")), qPrintable(row.error));
            QVERIFY2(row.error.contains(text), qPrintable(row.error));
            return;
        }
        // Only taken rows reach this point. Their text is then passed through ToRowText and
        // EncodeRowText and decoded again, and the result must match.
        QCOMPARE(row.text, text);
        // Written back the same way, it reads the same.
        QCOMPARE(DecodeRowArgument(EncodeRowText(ToRowText(row.text)), mode).text, text);
    }

    // Bytes below 0x20 are written as \x with two lower-case hex digits. A backslash is doubled
    // and an opening brace is doubled, so that decoding gives the same bytes back; a closing brace
    // stays as it is.
    void encodeRowText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("written");
        QTest::newRow("ascii") << QByteArray("abc") << "abc";
        QTest::newRow("pictograms") << QByteArray("\x01x\x1b") << "\\x01x\\x1b";
        QTest::newRow("other control bytes") << QByteArray("a\tb\x1f", 4) << "a\\x09b\\x1f";
        QTest::newRow("backslash") << QByteArray("\\") << "\\\\";
        QTest::newRow("braces") << QByteArray("{a}") << "{{a}";
        // The byte pair 0xD6 0xD0 is expected as the single character 中, which is how it reads as
        // GBK, as the row's name says.
        QTest::newRow("GBK") << QByteArray("\xd6\xd0") << QStringLiteral("中");
    }
    void encodeRowText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, written);
        QCOMPARE(EncodeRowText(bytes), written);
    }

    // Each row gives a list, a word and the index it must give, with -1 for refused. A number is
    // taken only up to the list's last index: Open takes 5 but not 6, and Turn refuses 3.
    void parseEffectChoice_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("value"); // -1: refused
        QTest::newRow("open by number") << int(EffectList::Open) << "5" << 5;
        QTest::newRow("open number too big") << int(EffectList::Open) << "6" << -1;
        QTest::newRow("negative") << int(EffectList::Close) << "-1" << -1;
        QTest::newRow("open by caption") << int(EffectList::Open) << "Left to Right" << 0;
        // Captions match in any case, with hyphens, underscores and runs of blanks treated as
        // single spaces and blanks at the ends ignored.
        QTest::newRow("hyphens and case") << int(EffectList::Open) << "MIDDLE-to-two-nearby" << 3;
        QTest::newRow("underscores and blanks") << int(EffectList::Open) << "  up_to   down " << 4;
        // Close takes its captions with or without a leading "from", while Open refuses a caption
        // that starts with "from".
        QTest::newRow("close with from") << int(EffectList::Close) << "from down to up" << 5;
        QTest::newRow("close without from") << int(EffectList::Close) << "two-nearby-to-middle" << 2;
        QTest::newRow("open has no from") << int(EffectList::Open) << "from left to right" << -1;
        QTest::newRow("turn") << int(EffectList::Turn) << "no turn" << 0;
        QTest::newRow("turn counterclockwise") << int(EffectList::Turn) << "Counterclockwise" << 2;
        QTest::newRow("turn number too big") << int(EffectList::Turn) << "3" << -1;
        QTest::newRow("a word of no caption") << int(EffectList::Turn) << "spin" << -1;
        QTest::newRow("empty") << int(EffectList::Open) << "" << -1;
    }
    void parseEffectChoice()
    {
        QFETCH(int, list);
        QFETCH(QString, word);
        QFETCH(int, value);
        const std::optional<int> choice = ParseEffectChoice(static_cast<EffectList>(list), word);
        // value_or(-1) turns a refused word into -1, so refused rows compare with the -1 in the
        // table.
        QCOMPARE(choice.value_or(-1), value);
    }

    // The values of the options that add rows, in the order given, whichever
    // name and form each is given in.
    void valuesInOrder_data()
    {
        // The arguments go to a parser with four options; only row and picture are asked about.
        QTest::addColumn<QStringList>("arguments");
        // Each entry is "index:value", where the index is the option's place in the list given to
        // ValuesInOrder: 0 for row, 1 for picture.
        QTest::addColumn<QStringList>("ordered"); // option:value, option 0 the rows, 1 the pictures
        QTest::newRow("rows only") << QStringList{"-r", "A", "--row", "B"} << QStringList{"0:A", "0:B"};
        QTest::newRow("interleaved") << QStringList{"-r", "A", "--picture", "p.png", "-r", "B", "--picture", "q.gif"}
                                     << QStringList{"0:A", "1:p.png", "0:B", "1:q.gif"};
        // The --name=value form, an attached short value (-rB) and options in between must not
        // change the order. The value of -o is left out because -o is not in the list.
        QTest::newRow("with = and other options between")
            << QStringList{"--picture=p.png", "--dither", "--row=A", "-o", "out.led", "-rB"}
            << QStringList{"1:p.png", "0:A", "0:B"};
        // Equal values given to different options each keep their own place, rather than being
        // merged or tied to the first option that has them.
        QTest::newRow("the same value twice") << QStringList{"--picture", "p.png", "-r", "p.png", "--picture", "p.png"}
                                              << QStringList{"1:p.png", "0:p.png", "1:p.png"};
        QTest::newRow("none") << QStringList{"--dither"} << QStringList{};
    }
    void valuesInOrder()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, ordered);
        // -o and --dither are registered too, or parse would fail on them. The first element,
        // "compose", is taken by QCommandLineParser as the program name.
        QCommandLineParser parser;
        const QCommandLineOption row({QStringLiteral("r"), QStringLiteral("row")}, QString(), QStringLiteral("text"));
        const QCommandLineOption picture(QStringLiteral("picture"), QString(), QStringLiteral("file"));
        parser.addOption(row);
        parser.addOption(picture);
        parser.addOption({QStringLiteral("dither"), QString()});
        parser.addOption({QStringLiteral("o"), QString(), QStringLiteral("file")});
        QVERIFY2(parser.parse(QStringList{"compose"} + arguments), qPrintable(parser.errorText()));
        QStringList found;
        // value.option is the index into {row, picture}, and it is written before the colon.
        for (const RowSourceValue &value : ValuesInOrder(parser, {row, picture}))
            found.append(QStringLiteral("%1:%2").arg(value.option).arg(value.value));
        QCOMPARE(found, ordered);
    }

    // Each word is tried as both a map name and a threshold, so one column is -1 in every row.
    void pictureOptionWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("map");       // -1: refused
        QTest::addColumn<int>("threshold"); // -1: refused
        QTest::newRow("band") << "band" << int(PictureMap::Band) << -1;
        QTest::newRow("Disc") << "Disc" << int(PictureMap::Disc) << -1;
        // Map names match in any case once blanks at the ends are trimmed.
        QTest::newRow("a blank around") << " disc " << int(PictureMap::Disc) << -1;
        QTest::newRow("no map") << "ring" << -1 << -1;
        // Thresholds are whole numbers from 0 to 255; 256, -1, 12.5 and an empty word are all
        // refused.
        QTest::newRow("0") << "0" << -1 << 0;
        QTest::newRow("128") << "128" << -1 << 128;
        QTest::newRow("255") << "255" << -1 << 255;
        QTest::newRow("256") << "256" << -1 << -1;
        QTest::newRow("-1") << "-1" << -1 << -1;
        QTest::newRow("not whole") << "12.5" << -1 << -1;
        QTest::newRow("empty") << "" << -1 << -1;
    }
    void pictureOptionWords()
    {
        QFETCH(QString, word);
        QFETCH(int, map);
        QFETCH(int, threshold);
        const std::optional<PictureMap> parsedMap = ParsePictureMap(word);
        // The map is compared as an int, with -1 for refused, to match the column.
        QCOMPARE(parsedMap ? int(*parsedMap) : -1, map);
        QCOMPARE(ParseThreshold(word).value_or(-1), threshold);
    }

    // The summary in the help names every choice in the form it is taken.
    void summaryWordsAreTaken()
    {
        // For each list, the help summary is split on ", " and each item must have at least three
        // entries.
        for (EffectList list : {EffectList::Open, EffectList::Close, EffectList::Turn}) {
            const QStringList items = EffectChoiceSummary(list).split(QStringLiteral(", "));
            QVERIFY(items.size() >= 3);
            for (int i = 0; i < items.size(); ++i) {
                // section(' ', 1) drops the item's first word and keeps the rest, which must parse
                // back to the item's own position i in the summary.
                const QString words = items[i].section(QLatin1Char(' '), 1);
                QCOMPARE(ParseEffectChoice(list, words).value_or(-1), i);
            }
        }
    }
};

// The commands run in this process, on a bus the test plugs fans into.
class CliInProcessTest : public QObject
{
    Q_OBJECT

private:
    // Holds the glyph path, which names a file never written, so commands find no glyphs.
    QTemporaryDir m_dir;

    // The command calls makePlatform during RunCli, and only then is *bus set to the platform it
    // made. Until then the caller's pointer stays null, so any timer or wrapper that uses it must
    // run after that call.
    CliContext Context(Streams &streams, VirtualHidPlatform **bus)
    {
        CliContext context;
        context.in = &streams.in;
        context.out = &streams.out;
        context.err = &streams.err;
        // The lambda captures the caller's pointer variable by its address, so that variable must
        // outlive the run.
        context.makePlatform = [bus] {
            auto platform = std::make_unique<VirtualHidPlatform>();
            *bus = platform.get();
            return platform;
        };
        context.glyphPlaces = {m_dir.filePath(QStringLiteral("no-glyphs.bin"))};
        return context;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // watch names the fans there at its start, then each arrival and
    // removal of a fan, ignores other devices, and ends on Ctrl-C.
    void watchFollowsTheFans()
    {
        Streams streams;
        VirtualHidPlatform *bus = nullptr;
        CliContext context = Context(streams, &bus);
        auto first = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-a"));
        auto second = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-b"));
        auto mouse = std::make_shared<VirtualHidDevice>(0x046D, 0xC52B, QStringLiteral("/dev/mouse"));
        // The outer factory calls the one from Context first, so bus is already set, and then
        // plugs in the first fan with false, before the command looks for fans.
        const auto makeBus = context.makePlatform;
        context.makePlatform = [&] {
            auto platform = makeBus();
            bus->plug(first, false);
            return platform;
        };
        // The timers are tied to scope, so any of them still pending is dropped when the test
        // returns.
        QObject scope;
        // In time order: second arrives, the mouse arrives, first is removed, the mouse is
        // removed, and at 300 ms SIGINT ends the watch.
        QTimer::singleShot(50, &scope, [&] { bus->plug(second); });
        QTimer::singleShot(100, &scope, [&] { bus->plug(mouse); });
        QTimer::singleShot(150, &scope, [&] { bus->unplug(first); });
        QTimer::singleShot(200, &scope, [&] { bus->unplug(mouse); });
        QTimer::singleShot(300, &scope, [] { std::raise(SIGINT); });
        const int status = RunCli({"vortigram-cli", "watch"}, context);
        QCOMPARE(status, 130);
        // Both mouse events are missing from the expected output, since watch reports only fans.
        QCOMPARE(QString::fromUtf8(streams.out.data()),
                 QStringLiteral("present /dev/fan-a\narrived /dev/fan-b\nremoved /dev/fan-a\n"));
    }

    void interruptedSendInProcess()
    {
        Streams streams;
        VirtualHidPlatform *bus = nullptr;
        CliContext context = Context(streams, &bus);
        // The image read earlier in this file came to 256 bytes in 32 reports, which makes each
        // report 8 bytes.
        const QString file = m_dir.filePath(QStringLiteral("one.led"));
        QVERIFY(WriteAll(file, FormatLedFile(PatternedMessage(true, 1, 1, {}))));
        QObject scope;
        QTimer::singleShot(200, &scope, [] { std::raise(SIGINT); });
        // The fault keeps the simulated fan from answering. The 60 s timeout outlasts the SIGINT
        // at 200 ms, so the command ends as interrupted rather than timed out.
        const int status =
            RunCli({"vortigram-cli", "send", "--simulate-fault", "silent", "--timeout", "60", file}, context);
        QCOMPARE(status, 130);
        QVERIFY2(streams.err.data().contains("Interrupted after report 1 of 32."), streams.err.data().constData());
        // Eight bytes of hex dump on standard output is exactly one report, since 256 / 32 = 8.
        QCOMPARE(FromHexDump(streams.out.data()).size(), 8); // the first report went out
    }

    // --device picks one fan of several; a path with no fan is no fan.
    void sendToTheNamedFan_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("reportsToA");
        QTest::addColumn<int>("reportsToB");
        // Without --device the first fan gets all 32 reports; a path with no fan ends with status
        // 3 and nothing sent.
        QTest::newRow("first fan by default") << QString() << 0 << 32 << 0;
        QTest::newRow("the second") << "/dev/fan-b" << 0 << 0 << 32;
        QTest::newRow("no fan there") << "/dev/fan-c" << 3 << 0 << 0;
    }
    void sendToTheNamedFan()
    {
        QFETCH(QString, device);
        QFETCH(int, status);
        QFETCH(int, reportsToA);
        QFETCH(int, reportsToB);
        Streams streams;
        VirtualHidPlatform *bus = nullptr;
        CliContext context = Context(streams, &bus);
        auto a = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-a"));
        auto b = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-b"));
        const auto makeBus = context.makePlatform;
        // Both fans are plugged in with false before the command starts, so each is already there
        // when it looks.
        context.makePlatform = [&] {
            auto platform = makeBus();
            bus->plug(a, false);
            bus->plug(b, false);
            return platform;
        };
        const QString file = m_dir.filePath(QStringLiteral("one.led"));
        QVERIFY(WriteAll(file, FormatLedFile(PatternedMessage(true, 1, 1, {}))));
        QStringList arguments{"vortigram-cli", "send", file};
        if (!device.isEmpty())
            arguments << QStringLiteral("--device") << device;
        QCOMPARE(RunCli(arguments, context), status);
        QCOMPARE(a->reportCount(), reportsToA);
        QCOMPARE(b->reportCount(), reportsToB);
        // The error text is checked only in the row where no fan was found.
        if (status == 3)
            QCOMPARE(streams.err.data(), QByteArray("No fan at /dev/fan-c.\n"));
    }

    // On a terminal a bar counts the reports as they go; its last state
    // stands on a line of its own before the closing words.
    void progressBarOnATerminal()
    {
        Streams streams;
        VirtualHidPlatform *bus = nullptr;
        CliContext context = Context(streams, &bus);
        // The bar is drawn only when standard error is marked as a terminal.
        context.errIsTerminal = true;
        const QString file = m_dir.filePath(QStringLiteral("one.led"));
        QVERIFY(WriteAll(file, FormatLedFile(PatternedMessage(true, 1, 1, {}))));
        QCOMPARE(RunCli({"vortigram-cli", "send", "--simulate", file}, context), 0);
        const QByteArray err = streams.err.data();
        // The full bar is 40 '#' followed by "32/32 reports". The newline after it puts the
        // closing words on a line of their own.
        QVERIFY2(err.contains("\r[" + QByteArray(40, '#') + "] 32/32 reports\nSent 32 reports"), err.constData());
        QVERIFY(err.contains("\r[#-"));
        // There is one carriage-return redraw per report, 32 in all, and at least one of them
        // shows a partly filled bar.
        QCOMPARE(err.count("\r["), 32);
    }

    // On a terminal a render shows its percentage, rewritten in place and
    // wiped at the end, so nothing of it stays; elsewhere it shows nothing.
    // The wait before it shows is taken away, so any render will do.
    void renderProgressOnATerminal_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QByteArray>("first");
        QTest::newRow("gif, terminal") << "shown.gif" << QStringList{"--seconds", "4"} << true
                                       << QByteArray("\rRendering GIF: ");
        QTest::newRow("png, terminal") << "shown.png" << QStringList{"--size", "1000"} << true
                                       << QByteArray("\rRendering PNG: ");
        QTest::newRow("gif, no terminal") << "quiet.gif" << QStringList{"--seconds", "4"} << false << QByteArray();
        QTest::newRow("png, no terminal") << "quiet.png" << QStringList{} << false << QByteArray();
    }
    void renderProgressOnATerminal()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, options);
        QFETCH(bool, terminal);
        QFETCH(QByteArray, first);
        Streams streams;
        VirtualHidPlatform *bus = nullptr;
        CliContext context = Context(streams, &bus);
        context.errIsTerminal = terminal;
        // A zero delay makes the progress show at once, so even a short render writes it.
        context.progressAfterMs = 0;
        const QString file = m_dir.filePath(QStringLiteral("two.led"));
        QVERIFY(WriteAll(file, FormatLedFile(PatternedMessage(true, 2, 2, {}))));
        const QString out = m_dir.filePath(name);
        QCOMPARE(RunCli(QStringList{"vortigram-cli", "render", file, "-o", out} + options, context), 0);
        QVERIFY(QFileInfo(out).size() > 0);
        const QByteArray err = streams.err.data();
        if (!terminal) {
            QCOMPARE(err, QByteArray());
            return;
        }
        QVERIFY2(err.startsWith(first), err.constData());
        // Everything on standard error is redrawn in place with carriage returns and no newline,
        // so splitting on \r gives an empty first piece, the percentage lines, the blanks, and an
        // empty last piece.
        QVERIFY(!err.contains('\n'));
        // Each line a percentage up from the one before, up to 100.
        const QList<QByteArray> lines = err.split('\r');
        int last = -1;
        qsizetype widest = 0;
        for (qsizetype i = 1; i + 2 < lines.size(); ++i) {
            QVERIFY2(lines[i].startsWith(first.mid(1)) && lines[i].endsWith('%'), lines[i].constData());
            // The prefix without its \r is skipped and the '%' chopped off. For example,
            // "Rendering GIF: 42%" with mid(15) and chopped(1) gives "42".
            const int percent = lines[i].mid(first.size() - 1).chopped(1).toInt();
            QVERIFY(percent > last);
            last = percent;
            widest = std::max(widest, lines[i].size());
        }
        QCOMPARE(last, 100);
        // More than four pieces means at least two percentage lines between the empty first piece
        // and the blanks and empty last piece.
        QVERIFY(lines.size() > 4);
        // Then blanks over the widest, and back to the line's start.
        QCOMPARE(lines[lines.size() - 2], QByteArray(widest, ' '));
        QCOMPARE(lines.last(), QByteArray());
    }

    // Without the glyph file compose cannot draw a row: it says so and
    // writes nothing.
    void composeWithoutGlyphs()
    {
        Streams streams;
        VirtualHidPlatform *bus = nullptr;
        CliContext context = Context(streams, &bus);
        const QString file = m_dir.filePath(QStringLiteral("never.led"));
        // compose fails with status 1. The error names the missing glyph file, and no output file
        // is made.
        QCOMPARE(RunCli({"vortigram-cli", "compose", "-r", "A", "-o", file}, context), 1);
        QVERIFY(streams.err.data().contains("no-glyphs.bin"));
        QVERIFY(!QFileInfo::exists(file));
    }
};

VORTIGRAM_TEST_CLASS(ComposerTest);
VORTIGRAM_TEST_CLASS(CliInProcessTest);
#include "tst_clilibrary.moc"
