/*
 * Checks the command line's own wording and exit statuses: help pages, usage errors, empty and
 * piped inputs, a write cut short by a file size limit, the locale's choice of dot characters,
 * singular and plural counts in show's heading, and commands that take no arguments. Each slot
 * runs the program through the fixture's helpers and compares standard output, standard error and
 * the status. Some slots also ask WindowRefusal how the window treats the same input. initTestCase
 * writes one message file that several tests share as a valid input. GlyphNames and
 * manualsHeartIsTheHeart read the glyph source and the manual page from the source tree.
 */
#include "clifixture.h"
#include "shell/windowfixture.h"
#include "support/testregistry.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// noHelpAll makes one data row from each name here, plus one for the program with no command.
const QStringList kCommands{"list", "send", "compose", "show", "render", "image", "watch", "pictograms", "completions"};

// The name each glyph of the glyph source has, by its code.
QMap<int, QString> GlyphNames()
{
    QMap<int, QString> names;
    const QString source =
        QString::fromUtf8(ReadAll(QStringLiteral(VORTIGRAM_SOURCE_DIR "/resources/glyphs/dots57.txt")));
    // MultilineOption lets ^ and $ match at every line of the source, not only at its ends.
    static const QRegularExpression glyph(QStringLiteral("^glyph (0x[0-9a-fA-F]+|[0-9]+) (.+)$"),
                                          QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &match : glyph.globalMatch(source)) {
        bool ok = false;
        // Base 0 follows C conventions, so "0x41" and "65" both give 65. A code that fails to
        // convert makes ok false and the glyph is skipped.
        const int code = match.captured(1).toInt(&ok, 0);
        if (ok)
            names.insert(code, match.captured(2).trimmed());
    }
    return names;
}

// The dots show draws, each a character of its own: what stands in the
// seven lines under each row's heading.
QSet<QChar> DotCharacters(const QByteArray &shown)
{
    QSet<QChar> characters;
    const QStringList lines = QString::fromUtf8(shown).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Only the lines under a "Row " heading are looked at. The heading lines themselves and
        // everything else are skipped.
        if (!lines[i].startsWith(QLatin1String("Row ")))
            continue;
        // The seven lines after each heading are taken, stopping early if the output ends first.
        for (qsizetype k = i + 1; k <= i + 7 && k < lines.size(); ++k) {
            for (QChar c : lines[k])
                characters.insert(c);
        }
    }
    return characters;
}

} // namespace

// What the command line says, and what it takes as arguments.
class CliUsageTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString Path(const QString &name) const { return m_dir.filePath(name); }
    QString Message() const { return Path(QStringLiteral("message.led")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // This valid one-row message is shared by the send, render, show, image and pipe tests.
        // RowEffects::FromItems supplies its one set of row effects.
        QVERIFY(WriteAll(Message(), FormatLedFile(PatternedMessage(true, 1, 1, {RowEffects::FromItems(0, 0, 1)}))));
    }

    // No help page offers --help-all: there are no more options to show
    // than --help shows, and asking for it is a usage error.
    void noHelpAll_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("the commands") << QStringList{};
        for (const QString &command : kCommands)
            QTest::newRow(qPrintable(command)) << QStringList{command};
    }
    void noHelpAll()
    {
        QFETCH(QStringList, command);
        // Each help page must succeed and show its own -h, --help line.
        const ProgramRun help = RunCliProgram(command + QStringList{"--help"});
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.contains("-h, --help"));
        QVERIFY2(!help.out.contains("help-all"), help.out.constData());
        const ProgramRun all = RunCliProgram(command + QStringList{"--help-all"});
        // --help-all is an unknown option everywhere: status 2, empty standard output, and an
        // error starting with "Unknown option 'help-all'.".
        QCOMPARE(all.status, 2);
        QCOMPARE(all.out, QByteArray());
        QVERIFY2(all.errText().startsWith(QStringLiteral("Unknown option 'help-all'.")), all.err.constData());
    }

    // A fan pulled out in the middle of a download: the command line's own
    // words and status, none of the window's notices.
    void failedWriteInItsOwnWords()
    {
        // The simulated fault pulls the fan out during the download.
        const ProgramRun run = RunCliProgram({"send", "--simulate-fault", "unplug", "--timeout", "1", Message()});
        QCOMPARE(run.status, 5);
        // Standard error is compared whole, so any extra notice line fails the test.
        QCOMPARE(run.errText(), QStringLiteral("Sending to the simulated fan (fault: unplug).\n"
                                               "The fan went away after report 20 of 32.\n"));
    }

    // An empty file is called one, on standard input too; the window keeps
    // its own words.
    void emptyFileSaysSo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("piped");
        for (const bool piped : {false, true}) {
            // "FILE" is replaced by a real path in the test; "-" means standard input.
            const QString file = piped ? QStringLiteral("-") : QStringLiteral("FILE");
            const char *how = piped ? "standard input" : "a file";
            QTest::addRow("show, %s", how) << QStringList{"show", file} << piped;
            QTest::addRow("image, %s", how) << QStringList{"image", file} << piped;
            QTest::addRow("send, %s", how) << QStringList{"send", "--simulate", file} << piped;
            QTest::addRow("render, %s", how) << QStringList{"render", file, "-o", "-"} << piped;
        }
    }
    void emptyFileSaysSo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, piped);
        const QString path = Path(QStringLiteral("empty.led"));
        QVERIFY(WriteAll(path, {}));
        // With "-" nothing is replaced and the program reads standard input.
        arguments.replaceInStrings(QStringLiteral("FILE"), path);
        const ProgramRun run = RunCliProgram(arguments);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QByteArray());
        // The message names standard input or the path, followed by ": empty file". The status is
        // 2 and standard output stays empty.
        QCOMPARE(run.errText(), (piped ? QStringLiteral("standard input") : path) + QStringLiteral(": empty file\n"));

        // The window keeps its own wording for the same empty file.
        QCOMPARE(WindowRefusal(path), path + QStringLiteral(" error!"));
    }

    // A GIF the disk takes only part of is refused with the system's
    // reason, and the old one kept. A file size limit stands in for a full
    // disk: the write fails part-way in the same way.
    void partlyWrittenGifNamesTheReason()
    {
        const QString out = Path(QStringLiteral("limited.gif"));
        // The old content must survive the failed write.
        QVERIFY(WriteAll(out, "old"));
        // The shell ignores SIGXFSZ with the trap, so an oversized write fails with an error
        // instead of killing the program. ulimit -f caps the size of files it may write. exec
        // replaces the shell with the program, so the status seen is the program's own, with $0 as
        // its path and "$@" as its arguments. The large --size makes the GIF outgrow the cap.
        const ProgramRun run = RunProgram(QStringLiteral("/bin/sh"),
                                          {"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"", VORTIGRAM_CLI_PATH,
                                           "render", Message(), "-o", out, "--size", "1024"});
        QCOMPARE(run.status, 1);
        // "File too large" is the system's text for the failed write, prefixed with the output's
        // path.
        QCOMPARE(run.errText(), out + QStringLiteral(": File too large\n"));
        QCOMPARE(ReadAll(out), QByteArray("old"));
        // No partial or hidden temporary file may remain beside the output; only the old file
        // matches.
        QCOMPARE(QDir(m_dir.path()).entryList({"limited.gif*"}, QDir::Files | QDir::Hidden),
                 QStringList{"limited.gif"});
    }

    // The manual's example of a heart between two words uses the heart's
    // code, as the glyph source names it.
    void manualsHeartIsTheHeart()
    {
        QFile page(QStringLiteral(VORTIGRAM_SOURCE_DIR "/packaging/man/vortigram-cli.1"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(page.readAll());
        QVERIFY(text.contains(QStringLiteral("A heart between two words")));
        // The pattern matches the manual's roff escapes literally: "\-" for a hyphen, "\(dq" for a
        // double quote and "\e" for a backslash, so it finds "compose \-r \(dqI \exNN LED" and
        // captures NN.
        static const QRegularExpression example(QStringLiteral("compose \\\\-r \\\\\\(dqI \\\\ex([0-9a-f]{2}) LED"));
        const QRegularExpressionMatch match = example.match(text);
        QVERIFY2(match.hasMatch(), "no example of a pictogram in the manual");
        // The captured hex code must name the heart in the glyph source.
        QCOMPARE(GlyphNames().value(match.captured(1).toInt(nullptr, 16)), QStringLiteral("heart"));
    }

    // A pipe or a FIFO named as the file is read as standard input is, up
    // to the same limit; the window still refuses one.
    void pipeAsTheFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("how");
        for (const char *how : {"process substitution", "FIFO"}) {
            QTest::addRow("show, %s", how) << QStringList{"show"} << QString::fromLatin1(how);
            QTest::addRow("image --raw, %s", how) << QStringList{"image", "--raw"} << QString::fromLatin1(how);
            QTest::addRow("send, %s", how) << QStringList{"send", "--simulate"} << QString::fromLatin1(how);
            QTest::addRow("render, %s", how) << QStringList{"render", "-o", "-"} << QString::fromLatin1(how);
        }
    }
    void pipeAsTheFile()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, how);
        // Reading the regular file gives the output that each piped variant must reproduce byte
        // for byte.
        const ProgramRun fromFile = RunCliProgram(arguments + QStringList{Message()});
        QCOMPARE(fromFile.status, 0);
        QVERIFY(!fromFile.out.isEmpty());
        ProgramRun run;
        if (how == QLatin1String("FIFO")) {
            const QString fifo = Path(QStringLiteral("message.fifo"));
            QFile::remove(fifo);
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            QProcess writer;
            // Opening the FIFO for writing waits until the program opens it to read, so the writer
            // starts first and blocks there.
            writer.start(QStringLiteral("/bin/sh"), {"-c", "cat \"$0\" > \"$1\"", Message(), fifo});
            QVERIFY(writer.waitForStarted());
            run = RunCliProgram(arguments + QStringList{fifo});
            // The writer finishes only after the program has read the FIFO.
            QVERIFY(writer.waitForFinished());
            QVERIFY(WindowRefusal(fifo).contains(QStringLiteral("it is not a regular file")));
        } else {
            // bash sees "bash" as $0, the program as $1 and the message as $2. shift 2 leaves the
            // command's own arguments, and <(cat "$file") adds a /dev/fd path to a pipe as the
            // last argument.
            run =
                RunProgram(QStringLiteral("/bin/bash"),
                           QStringList{"-c", "cli=\"$1\"; file=\"$2\"; shift 2; exec \"$cli\" \"$@\" <(cat \"$file\")",
                                       "bash", VORTIGRAM_CLI_PATH, Message()}
                               + arguments);
        }
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, fromFile.out);
    }
    void pipeOverTheLimit()
    {
        const QString fifo = Path(QStringLiteral("large.fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QProcess writer;
        // 70000 zero bytes pass the 64 KB limit of 65536 bytes.
        writer.start(QStringLiteral("/bin/sh"), {"-c", "head -c 70000 /dev/zero > \"$0\"", fifo});
        QVERIFY(writer.waitForStarted());
        const ProgramRun run = RunCliProgram({"show", fifo});
        writer.waitForFinished();
        // Input over the limit is a usage error, status 2.
        QCOMPARE(run.status, 2);
        QVERIFY2(run.errText().contains(QStringLiteral("larger than 64 KB")), run.err.constData());
    }

    // The dots are blocks and middle dots where the locale is UTF-8, else
    // # and . (LC_ALL before LC_CTYPE before LANG, as the C library reads
    // them).
    void dotsFollowTheLocale_data()
    {
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcCtype");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("blocks");
        // clang-format off
        QTest::newRow("LC_ALL=C") << "C" << "" << "" << false;
        // LC_ALL wins, so POSIX means plain # and . even though LANG asks for UTF-8.
        QTest::newRow("LC_ALL=POSIX over LANG=C.UTF-8") << "POSIX" << "" << "C.UTF-8" << false;
        QTest::newRow("no locale at all") << "" << "" << "" << false;
        QTest::newRow("LC_ALL=C.UTF-8") << "C.UTF-8" << "" << "" << true;
        QTest::newRow("LANG=C.UTF-8") << "" << "" << "C.UTF-8" << true;
        // LC_CTYPE outranks LANG, so C means plain characters.
        QTest::newRow("LC_CTYPE=C over LANG=C.UTF-8") << "" << "C" << "C.UTF-8" << false;
        // The lowercase form "utf8" also counts as UTF-8, and LC_ALL outranks LC_CTYPE=C.
        QTest::newRow("LC_ALL=C.utf8 over LC_CTYPE=C") << "C.utf8" << "C" << "" << true;
        // The locale does not need to be installed; its name ending in UTF-8 is enough for blocks.
        QTest::newRow("a UTF-8 locale not installed") << "" << "" << "xx_XX.UTF-8" << true;
        // A non-UTF-8 name gives plain characters even when the locale is not installed.
        QTest::newRow("a Latin-1 locale not installed") << "" << "" << "xx_XX.ISO-8859-1" << false;
        // clang-format on
    }
    void dotsFollowTheLocale()
    {
        QFETCH(QString, lcAll);
        QFETCH(QString, lcCtype);
        QFETCH(QString, lang);
        QFETCH(bool, blocks);
        // WithLocale builds the environment holding only the three variables given, so the test's
        // own locale can't leak in.
        const QProcessEnvironment environment = WithLocale(lcAll, lcCtype, lang);
        const ProgramRun run = RunPreparedCliProgram(
            [&environment](QProcess &process) { process.setProcessEnvironment(environment); }, {"show", Message()});
        QCOMPARE(run.status, 0);
        // The locale choice must not cause any warning on standard error.
        QCOMPARE(run.err, QByteArray());
        const QSet<QChar> drawn = DotCharacters(run.out);
        const QSet<QChar> expected =
            blocks ? QSet<QChar>{QChar(0x2588), QChar(0x00B7)} : QSet<QChar>{QLatin1Char('#'), QLatin1Char('.')};
        QCOMPARE(drawn, expected);
    }

    void countsInTheSingular_data()
    {
        QTest::addColumn<bool>("eng");
        QTest::addColumn<int>("rowsInUse");
        QTest::addColumn<int>("rowsWithDots");
        QTest::addColumn<QString>("heading");
        // One gives "row"; any other count, zero included, gives "rows".
        QTest::newRow("one and one") << true << 1 << 1 << "Eng mode, 1 row in use, 1 row in play";
        QTest::newRow("two and one") << true << 2 << 1 << "Eng mode, 2 rows in use, 1 row in play";
        QTest::newRow("one and none") << false << 1 << 0 << "Cn mode, 1 row in use, 0 rows in play";
        QTest::newRow("three and three") << false << 3 << 3 << "Cn mode, 3 rows in use, 3 rows in play";
    }
    void countsInTheSingular()
    {
        QFETCH(bool, eng);
        QFETCH(int, rowsInUse);
        QFETCH(int, rowsWithDots);
        QFETCH(QString, heading);
        const QString path = Path(QStringLiteral("counted.led"));
        // PatternedMessage's second and third arguments are the rows in use and the rows in play
        // that the heading counts.
        QVERIFY(WriteAll(path, FormatLedFile(PatternedMessage(eng, rowsInUse, rowsWithDots, {}))));
        const ProgramRun run = RunCliProgram({"show", path});
        QCOMPARE(run.status, 0);
        // The heading is the first line of show's output.
        QCOMPARE(QString::fromUtf8(run.out).section(QLatin1Char('\n'), 0, 0), heading);

        // --turn given twice for a one-row message is a usage error.
        const ProgramRun twice = RunCliProgram({"compose", "-r", "A", "--turn", "1", "--turn", "2", "-o", "-"});
        QCOMPARE(twice.status, 2);
        QVERIFY2(twice.errText().startsWith(
                     QStringLiteral("--turn is given 2 times for 1 row: give it once, or once a row.")),
                 twice.err.constData());
    }

    // Commands that take no arguments refuse them.
    void noArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("list extra") << QStringList{"list", "extra"};
        QTest::newRow("list --simulate extra") << QStringList{"list", "--simulate", "extra"};
        // Flags that list does accept don't excuse the extra words after them.
        QTest::newRow("list --json a b") << QStringList{"list", "--json", "--simulate", "a", "b"};
        QTest::newRow("watch extra") << QStringList{"watch", "extra"};
    }
    void noArguments()
    {
        QFETCH(QStringList, arguments);
        const ProgramRun run = RunCliProgram(arguments);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QByteArray());
        // The refusal starts with the command's own name, taken from the first argument.
        QVERIFY2(run.errText().startsWith(arguments.first() + QStringLiteral(" takes no arguments.")),
                 run.err.constData());
    }
};

VORTIGRAM_TEST_CLASS(CliUsageTest);
#include "tst_cliusage.moc"
