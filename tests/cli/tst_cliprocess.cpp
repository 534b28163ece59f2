/*
 * Runs the command-line program as a separate process and checks it against the editor window's
 * own code. send and image must produce the same image a WindowFixture builds for the file, and
 * the window must read back what compose writes. A simulated fan (--simulate, --simulate-fault)
 * replaces hardware. Results are judged by exit status and by the text on standard output and
 * standard error: 2 for usage and file errors, 3 with no fan, 4 without access, 5 for failed
 * downloads, 130 after a signal. Files go into one temporary folder per class.
 */
#include "clifixture.h"
#include "model/textrules.h"
#include "shell/windowfixture.h"
#include "support/testregistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>

namespace {

// The image the window sends for the file at path, built as Send builds it.
QByteArray WindowImage(const QString &path)
{
    // A window that cannot read the file gives an empty array, which then fails the size check in
    // sendDeliversTheWindowsImage.
    WindowFixture w;
    if (!w.form.ReadLedFile(path))
        return {};
    return w.form.BuildDownloadImage();
}

QString PictogramText(int code)
{
    // The character the window's edit shows for pictogram code. The sum is cast to char16_t, so it
    // must fit in 16 bits.
    return QString(QChar(char16_t(kPictogramDisplayBase + code)));
}

} // namespace

class CliProcessTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString Path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Both programs answer without a display: none is set for them.
    void helpAndVersion_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        // VORTIGRAM_CLI_PATH and VORTIGRAM_EDITOR_PATH come from the build.
        const QString cli = QStringLiteral(VORTIGRAM_CLI_PATH);
        const QString editor = QStringLiteral(VORTIGRAM_EDITOR_PATH);
        QTest::newRow("cli --help") << cli << QStringList{"--help"} << "Exit status:";
        QTest::newRow("cli --version") << cli << QStringList{"--version"} << "vortigram-cli 1.0";
        // Each of the seven commands answers --help with a usage line naming itself.
        for (const char *command : {"list", "send", "compose", "show", "render", "image", "watch"})
            QTest::newRow(command) << cli << QStringList{QString::fromLatin1(command), "--help"}
                                   << QStringLiteral("Usage: vortigram-cli %1").arg(QLatin1String(command));
        QTest::newRow("editor --help") << editor << QStringList{"--help"} << "Usage: vortigram [options] [file]";
        QTest::newRow("editor --version") << editor << QStringList{"--version"} << "vortigram 1.0";
    }
    void helpAndVersion()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        const ProgramRun run = RunProgram(program, arguments);
        QVERIFY(run.exitedNormally);
        QCOMPARE(run.status, 0);
        QVERIFY2(QString::fromUtf8(run.out).contains(expected), run.out.constData());
        // Help and version print only to standard output.
        QCOMPARE(run.err, QByteArray());
    }

    void badUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Every row expects only status 2, nothing on standard output and some text on standard
        // error.
        QTest::newRow("no command") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"fly"};
        QTest::newRow("unknown option") << QStringList{"show", "--bogus", "x.led"};
        QTest::newRow("send without file") << QStringList{"send", "--simulate"};
        QTest::newRow("bad timeout") << QStringList{"send", "--simulate", "--timeout", "soon", "x.led"};
        QTest::newRow("unknown fault") << QStringList{"list", "--simulate-fault", "thunder"};
        QTest::newRow("compose without output") << QStringList{"compose", "-r", "A"};
        QTest::newRow("compose nine rows")
            << QStringList{"compose", "-r", "1",  "-r", "2",  "-r", "3",  "-r", "4",  "-r", "5",
                           "-r",      "6",  "-r", "7",  "-r", "8",  "-r", "9",  "-o", "-"};
        QTest::newRow("effect no list has") << QStringList{"compose", "-r", "A", "--open", "sideways", "-o", "-"};
        QTest::newRow("effect number out of range") << QStringList{"compose", "-r", "A", "--turn", "3", "-o", "-"};
        // composeThenTheWindowReads accepts one effect value for every row, or one value per row.
        // Two values for three rows is neither.
        QTest::newRow("two effects for three rows")
            << QStringList{"compose", "-r", "A", "-r", "B", "-r", "C", "--open", "1", "--open", "2", "-o", "-"};
        // The C++ string is A\B, a single backslash followed by a letter that starts no escape.
        QTest::newRow("backslash alone") << QStringList{"compose", "-r", "A\\B", "-o", "-"};
        // \x41 is refused because it is no pictogram code.
        QTest::newRow("no pictogram code") << QStringList{"compose", "-r", "\\x41", "-o", "-"};
        QTest::newRow("frame for a gif") << QStringList{"render", "x.led", "-o", "x.gif", "--frame", "3"};
        QTest::newRow("size too small") << QStringList{"render", "x.led", "-o", "x.png", "--size", "2"};
    }
    void badUsage()
    {
        QFETCH(QStringList, arguments);
        const ProgramRun run = RunCliProgram(arguments);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!run.err.isEmpty());
    }

    // What reaches the fan is what the window sends for the same file, and
    // what image prints.
    void sendDeliversTheWindowsImage_data()
    {
        QTest::addColumn<QByteArray>("file");
        const RowEffects plain{};
        // Effects are given for as many rows as the list holds.
        QTest::newRow("one row") << FormatLedFile(PatternedMessage(true, 1, 1, {RowEffects::FromItems(1, 2, 1)}));
        QTest::newRow("three rows, Cn") << FormatLedFile(PatternedMessage(
            false, 3, 3,
            {RowEffects::FromItems(2, 3, 2), RowEffects::FromItems(4, 5, 0), RowEffects::FromItems(5, 0, 1)}));
        QTest::newRow("seven rows: no end record") << FormatLedFile(PatternedMessage(true, 7, 7, {}));
        QTest::newRow("eight rows") << FormatLedFile(
            PatternedMessage(true, 8, 8, {plain, RowEffects::FromItems(3, 3, 2)}));
        QTest::newRow("no selection in a list") << FormatLedFile(
            PatternedMessage(true, 2, 2, {RowEffects::FromItems(-1, 0, -1), RowEffects::FromItems(0, -1, 0)}));
        QTest::newRow("no dots at all") << FormatLedFile(PatternedMessage(true, 2, 0, {}));
        QTest::newRow("dots beyond the rows in use") << FormatLedFile(PatternedMessage(true, 1, 4, {}));
    }
    void sendDeliversTheWindowsImage()
    {
        QFETCH(QByteArray, file);
        const QString path = Path(QStringLiteral("send.led"));
        QVERIFY(WriteAll(path, file));
        const QByteArray window = WindowImage(path);
        // At least one record of kImageRecordSize bytes.
        QVERIFY(window.size() >= kImageRecordSize);

        const ProgramRun run = RunCliProgram({"send", "--simulate", path});
        QCOMPARE(run.status, 0);
        // FromHexDump turns the simulated fan's dump on standard output back into bytes.
        QCOMPARE(FromHexDump(run.out), window);
        // One report per 8 bytes of the image; a 256-byte image would read "Sent 32 reports".
        QVERIFY2(run.errText().contains(QStringLiteral("Sent %1 reports").arg(window.size() / 8)), run.err.constData());
        // With standard error not a terminal, no carriage returns may appear.
        QVERIFY(!run.errText().contains(QLatin1Char('\r'))); // no progress bar when not on a terminal

        // "-" reads the message file from standard input.
        const ProgramRun piped = RunCliProgram({"send", "--simulate", "-"}, file);
        QCOMPARE(piped.status, 0);
        QCOMPARE(FromHexDump(piped.out), window);

        // image --raw prints the bytes themselves, and plain image prints a dump that FromHexDump
        // reads back.
        const ProgramRun raw = RunCliProgram({"image", "--raw", path});
        QCOMPARE(raw.status, 0);
        QCOMPARE(raw.out, window);
        const ProgramRun dump = RunCliProgram({"image", path});
        QCOMPARE(FromHexDump(dump.out), window);
    }

    // A file the window refuses is refused with the window's words, and
    // nothing reaches the fan.
    void badFilesSendNothing_data()
    {
        QTest::addColumn<QString>("name");
        // "-" means the file is not made, and "/" means a folder is made at that path.
        QTest::addColumn<QByteArray>("bytes"); // empty name: no file at all
        QTest::newRow("no header") << "garbage.led" << QByteArray("hello\r\n");
        QTest::newRow("empty") << "empty.led" << QByteArray();
        QTest::newRow("cut short") << "short.led" << FormatLedFile(PatternedMessage(true, 2, 2, {})).left(60);
        QTest::newRow("missing") << "missing.led" << QByteArray("-");
        QTest::newRow("a folder") << "folder.led" << QByteArray("/");
    }
    void badFilesSendNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = Path(name);
        if (bytes == "/")
            QVERIFY(QDir().mkpath(path));
        else if (bytes != "-")
            QVERIFY(WriteAll(path, bytes));
        // The window's own refusal for this path, which the commands must repeat word for word.
        const QString windowSays = WindowRefusal(path);
        QVERIFY(!windowSays.isEmpty());
        // Each command must refuse the file. send runs with --simulate, and render is given a
        // never.png output that must not appear.
        for (const QString &command :
             {QStringLiteral("send"), QStringLiteral("show"), QStringLiteral("image"), QStringLiteral("render")}) {
            QStringList arguments{command, path};
            if (command == QLatin1String("send"))
                arguments << QStringLiteral("--simulate");
            if (command == QLatin1String("render"))
                arguments << QStringLiteral("-o") << Path(QStringLiteral("never.png"));
            const ProgramRun run = RunCliProgram(arguments);
            QCOMPARE(run.status, 2);
            QCOMPARE(run.out, QByteArray()); // a fan that received something would be dumped here
            // The window's words for an empty file give no reason; the
            // command line's do.
            QCOMPARE(run.errText().split(QLatin1Char('\n')).value(0),
                     name == QLatin1String("empty.led") ? path + QStringLiteral(": empty file") : windowSays);
        }
        QVERIFY(!QFileInfo::exists(Path(QStringLiteral("never.png"))));
    }

    void faultsEndTheDownload_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        // With --timeout 1 the first report gets no answer within 1 s.
        QTest::newRow("silent") << "silent" << 5 << "no answer to report 1 of 96 within 1 s";
        QTest::newRow("stops after ten") << "stall" << 5 << "no answer to report 11 of 96";
        QTest::newRow("pulled out") << "unplug" << 5 << "The fan went away after report 20 of 96.";
        // The advice text comes from VirtualHidPlatform, so the test follows whatever that
        // platform says.
        QTest::newRow("no access") << "denied" << 4 << VirtualHidPlatform().accessAdvice();
        QTest::newRow("no fan") << "absent" << 3 << "No fan is attached.";
    }
    void faultsEndTheDownload()
    {
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(QString, said);
        const QString path = Path(QStringLiteral("fault.led"));
        QVERIFY(WriteAll(path, FormatLedFile(PatternedMessage(true, 5, 5, {}))));
        // The file has 5 rows in use.
        const ProgramRun run = RunCliProgram({"send", "--simulate-fault", fault, "--timeout", "1", path});
        QVERIFY(run.exitedNormally);
        QCOMPARE(run.status, status);
        QVERIFY2(run.errText().contains(said), run.err.constData());
    }

    // Ctrl-C and SIGTERM end a download cleanly, saying where it stood.
    void interruptedDownload_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("Ctrl-C") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }
    void interruptedDownload()
    {
        QFETCH(int, signalNumber);
        const QString path = Path(QStringLiteral("interrupt.led"));
        QVERIFY(WriteAll(path, FormatLedFile(PatternedMessage(true, 1, 1, {}))));
        QProcess process;
        // The process is run without a display, as RunCliProgram also runs it.
        process.setProcessEnvironment(WithoutDisplay());
        process.start(QStringLiteral(VORTIGRAM_CLI_PATH),
                      {"send", "--simulate-fault", "silent", "--timeout", "60", path});
        QVERIFY(process.waitForStarted());
        // The signals are watched before this line is written.
        QByteArray err;
        // readAllStandardError returns only new bytes, so they are added to err until the
        // announcement appears, for up to 30 s.
        QTRY_VERIFY_WITH_TIMEOUT((err += process.readAllStandardError()).contains("simulated fan"), 30000);
        ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        QVERIFY(process.waitForFinished(30000));
        // A normal exit shows the program returned after the signal instead of being ended by it;
        // the code is 130 for both signals.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 130);
        err += process.readAllStandardError();
        // The 1-row file gives a download of 32 reports, and the first is reported as the one it
        // stood at.
        QVERIFY2(err.contains("Interrupted after report 1 of 32."), err.constData());
    }

    // What compose writes, the window reads back: texts, effects and the
    // dots the window renders for the same text.
    void composeThenTheWindowReads_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // True for Eng mode, false when --cn is given.
        QTest::addColumn<bool>("eng");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<RowEffects>>("effects");
        QTest::addColumn<QString>("said"); // on standard error
        QTest::newRow("one row, defaults") << QStringList{"-r", "Hello"} << true << QStringList{"Hello"}
                                           << QList<RowEffects>{RowEffects::FromItems(0, 0, 0)} << QString();
        // One value of each effect applies to every row.
        QTest::newRow("effects by number, for every row")
            << QStringList{"-r", "A", "-r", "B", "--open", "3", "--close", "5", "--turn", "2"} << true
            << QStringList{"A", "B"}
            << QList<RowEffects>{RowEffects::FromItems(3, 5, 2), RowEffects::FromItems(3, 5, 2)} << QString();
        // Effects can be given by name, in any case and with hyphens or spaces. With two of each,
        // the first goes to row 1 and the second to row 2.
        QTest::newRow("effects by words, one a row")
            << QStringList{"-r",      "Up",
                           "-r",      "Down",
                           "--open",  "Two-nearby-to-middle",
                           "--open",  "down to up",
                           "--close", "from Middle to two nearby",
                           "--close", "right-to-left",
                           "--turn",  "clockwise",
                           "--turn",  "COUNTERCLOCKWISE"}
            << true << QStringList{"Up", "Down"}
            << QList<RowEffects>{RowEffects::FromItems(2, 3, 1), RowEffects::FromItems(5, 1, 2)} << QString();
        QTest::newRow("Eng pictograms and a backslash")
            << QStringList{"-r", "I \\x14 U", "-r", "a\\\\b\\x1b"} << true
            << QStringList{"I " + PictogramText(0x14) + " U", "a\\b" + PictogramText(0x1b)} << QList<RowEffects>{{}, {}}
            << QString();
        // Cn mode warns for characters and pictograms the fan has no dots for, one line per row,
        // yet still writes the file.
        QTest::newRow("Cn text and pictograms")
            << QStringList{"--cn", "-r", "你好 LED", "-r", "\\x01\\x0b\\x11!", "--turn", "1"} << false
            << QStringList{"你好 LED", PictogramText(1) + PictogramText(0x0b) + PictogramText(0x11) + "!"}
            << QList<RowEffects>{RowEffects::FromItems(0, 0, 1), RowEffects::FromItems(0, 0, 1)}
            << QStringLiteral("warning: row 1: the fan shows no dots for \"你\" and \"好\"\n"
                              "warning: row 2: the fan shows no dots for \"\\x01\", \"\\x0b\" and \"\\x11\"\n");
        QStringList eight;
        QStringList eightTexts;
        for (int r = 1; r <= 8; ++r) {
            eight << "-r" << QStringLiteral("Row %1").arg(r);
            eightTexts << QStringLiteral("Row %1").arg(r);
        }
        // QList<RowEffects>(8) holds 8 default effects.
        QTest::newRow("eight rows") << eight << true << eightTexts << QList<RowEffects>(8) << QString();
    }
    void composeThenTheWindowReads()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, eng);
        QFETCH(QStringList, texts);
        QFETCH(QList<RowEffects>, effects);
        QFETCH(QString, said);
        const QString path = Path(QStringLiteral("composed.led"));
        QFile::remove(path);
        const ProgramRun run = RunCliProgram(QStringList{"compose"} + arguments + QStringList{"-o", path});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.errText(), said);

        WindowFixture w;
        QVERIFY(w.form.ReadLedFile(path));
        QCOMPARE(w.message().Mode, eng ? InputMode::Eng : InputMode::Cn);
        QCOMPARE(w.message().RowsInUse, texts.size());
        for (int r = 0; r < texts.size(); ++r) {
            QCOMPARE(w.edit(r)->text(), texts[r]);
            // Each effect must select the same combo box entry the window shows for it.
            QCOMPARE(OpenBox(w.form, r)->currentIndex(), ItemIndex(effects[r].open));
            QCOMPARE(CloseBox(w.form, r)->currentIndex(), ItemIndex(effects[r].close));
            QCOMPARE(TurnBox(w.form, r)->currentIndex(), ItemIndex(effects[r].turn));
            // The dots must be those the window renders for the same text.
            QCOMPARE(w.message().Rows[r].dots, w.rendered(ToRowText(texts[r])));
        }
        // Rows past those in use must have no dots.
        for (int r = static_cast<int>(texts.size()); r < kRowCount; ++r)
            QVERIFY(IsEmptyRow(w.message().Rows[r].dots));

        // The same to standard output.
        const ProgramRun piped = RunCliProgram(QStringList{"compose"} + arguments + QStringList{"-o", "-"});
        // Written to standard output, compose gives the same bytes as it writes to the file.
        QCOMPARE(piped.out, ReadAll(path));
    }

    // A text over the limit is cut where the window's edit cuts it.
    void longTextsAreCutAsTheWindowCuts_data()
    {
        QTest::addColumn<bool>("eng");
        QTest::addColumn<QString>("text");
        QTest::newRow("Eng, 26 letters") << true << "abcdefghijklmnopqrstuvwxyz";
        QTest::newRow("Cn, 16 double-byte characters") << false << QStringLiteral("一二三四五六七八九十一二三四五六");
        QTest::newRow("Cn, a character across the limit") << false << QStringLiteral("a一二三四五六七八九十一二三四五");
        QTest::newRow("Cn, ascii") << false << QString(40, u'x');
    }
    void longTextsAreCutAsTheWindowCuts()
    {
        QFETCH(bool, eng);
        QFETCH(QString, text);
        WindowFixture typed;
        if (!eng)
            typed.form.SetCnMode();
        // The edit's own length limit is raised, so only the window's text rule decides the cut.
        typed.edit(0)->setMaxLength(1000); // only the window's own rule cuts here
        typed.edit(0)->setText(text);
        const QString windowKeeps = typed.edit(0)->text();
        // The test text must really be over the limit.
        QVERIFY(windowKeeps.size() < text.size());

        const QString path = Path(QStringLiteral("long.led"));
        QStringList arguments{"compose", "-r", text, "-o", path};
        if (!eng)
            arguments << QStringLiteral("--cn");
        const ProgramRun run = RunCliProgram(arguments);
        QCOMPARE(run.status, 0);
        // The warning gives the row, counted from 1.
        QVERIFY2(run.errText().startsWith(QStringLiteral("warning: row 1: cut to ")), run.err.constData());
        WindowFixture w;
        QVERIFY(w.form.ReadLedFile(path));
        QCOMPARE(w.edit(0)->text(), windowKeeps);
    }

    // A character the mode refuses stops compose: nothing is written, an
    // older file stays as it was, and the message names it and its row.
    void refusedCharactersWriteNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        QTest::newRow("Eng: accented letter") << QStringList{"-r", "ok", "-r", "café"}
                                              << "row 2: the character \"é\" (U+00E9) is not allowed in Eng mode.";
        QTest::newRow("Eng: Chinese") << QStringList{"-r", "中"} << "row 1: the character \"中\" (U+4E2D)";
        QTest::newRow("Eng: Cn pictogram")
            << QStringList{"-r", "a\\x03"} << "row 1: the pictogram \\x03 is not allowed in Eng mode.";
        QTest::newRow("Cn: Eng pictogram") << QStringList{"--cn", "-r", "a", "-r", "b", "-r", "\\x12"}
                                           << "row 3: the pictogram \\x12 is not allowed in Cn mode.";
        QTest::newRow("Cn: tab") << QStringList{"--cn", "-r", "a\tb"}
                                 << "row 1: the control character \\x09 is not allowed in Cn mode.";
        // The emoji passes the Cn mode check but has no GBK code.
        QTest::newRow("no GBK code") << QStringList{"--cn", "-r", "smile 😀"}
                                     << "row 1: the character \"😀\" (U+1F600) has no GBK code.";
    }
    void refusedCharactersWriteNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        const QString fresh = Path(QStringLiteral("refused-new.led"));
        const QString older = Path(QStringLiteral("refused-old.led"));
        QFile::remove(fresh);
        const QByteArray before = FormatLedFile(PatternedMessage(true, 1, 1, {}));
        QVERIFY(WriteAll(older, before));
        for (const QString &target : {fresh, older, QStringLiteral("-")}) {
            const ProgramRun run = RunCliProgram(QStringList{"compose"} + arguments + QStringList{"-o", target});
            QCOMPARE(run.status, 2);
            QCOMPARE(run.out, QByteArray());
            QVERIFY2(run.errText().contains(said), run.err.constData());
        }
        // After all three targets, the new file still does not exist and the older one keeps its
        // bytes.
        QVERIFY(!QFileInfo::exists(fresh));
        QCOMPARE(ReadAll(older), before);
        // No file named like a temporary copy of an output, visible or hidden, may be left in the
        // folder.
        QCOMPARE(QDir(m_dir.path()).entryList({"*.led.*", ".*.led*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    // Seven lines of 120 dots a row, read left to right as the top of the
    // disc shows them: the stored columns, the outermost LED on top.
    void showPrintsTheDots_data()
    {
        QTest::addColumn<bool>("ascii");
        QTest::newRow("blocks") << false;
        QTest::newRow("ascii") << true;
    }
    void showPrintsTheDots()
    {
        QFETCH(bool, ascii);
        const QString path = Path(QStringLiteral("show.led"));
        // Two rows in use, dots in three rows, and effects for row 1 only.
        const Message content = PatternedMessage(true, 2, 3, {RowEffects::FromItems(1, 4, 2)});
        QVERIFY(WriteAll(path, FormatLedFile(content)));
        QStringList arguments{"show", path};
        if (ascii)
            arguments << QStringLiteral("--ascii");
        // Blocks are drawn where the locale is UTF-8.
        const ProgramRun run = RunPreparedCliProgram(
            [](QProcess &process) { process.setProcessEnvironment(WithLocale(QStringLiteral("C.UTF-8"))); }, arguments);
        QCOMPARE(run.status, 0);
        const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
        // U+2588 is the full block and U+00B7 the middle dot.
        const QChar lit = ascii ? QLatin1Char('#') : QChar(0x2588);
        const QChar dark = ascii ? QLatin1Char('.') : QChar(0x00B7);
        int row = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Each "Row " header is followed by 7 lines of dots.
            if (!lines[i].startsWith(QStringLiteral("Row ")))
                continue;
            QVERIFY(i + 7 < lines.size());
            // Bit 6 is printed first, on lines[i + 1], and bit 0 last, on lines[i + 7].
            for (int led = 6; led >= 0; --led) {
                const QString &dots = lines[i + 7 - led];
                QCOMPARE(dots.size(), kColumnCount);
                for (int k = 0; k < kColumnCount; ++k)
                    QCOMPARE(dots[k], content.Rows[row].dots[k] & (1u << led) ? lit : dark);
            }
            ++row;
        }
        QCOMPARE(row, 3); // two rows in use, a third with dots
        QVERIFY(lines.contains(QStringLiteral(
            "Row 1 \"Row 1\"  picture  open: 1 Right to Left, close: 4 From up to down, turn: 2 Counterclockwise")));
    }

    void listTheFans_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("json");
        // toJson rewrites the parsed document compactly with its keys sorted, so spacing and key
        // order in the output do not matter.
        QTest::newRow("a fan") << "" << 0 << R"([{"access":true,"path":"simulated-fan"}])";
        QTest::newRow("no access") << "denied" << 0
                                   << QStringLiteral(
                                          "[{\"access\":false,\"advice\":\"%1\",\"path\":\"simulated-fan\"}]")
                                          .arg(VirtualHidPlatform().accessAdvice());
        // No fan gives an empty array, still with status 3.
        QTest::newRow("no fan") << "absent" << 3 << "[]";
    }
    void listTheFans()
    {
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(QString, json);
        QStringList arguments{"list", "--json", "--simulate"};
        if (!fault.isEmpty())
            arguments << QStringLiteral("--simulate-fault") << fault;
        const ProgramRun run = RunCliProgram(arguments);
        QCOMPARE(run.status, status);
        const QJsonDocument printed = QJsonDocument::fromJson(run.out);
        QVERIFY(printed.isArray());
        QCOMPARE(QString::fromUtf8(printed.toJson(QJsonDocument::Compact)), json);
        // mid(0, 1) + mid(2) drops "--json" at index 1, keeping "list" and the simulation
        // arguments.
        const ProgramRun plain = RunCliProgram(arguments.mid(0, 1) + arguments.mid(2));
        QCOMPARE(plain.status, status);
        // Plain output is empty only when there is no fan, status 3.
        QCOMPARE(plain.out.isEmpty(), status == 3);
    }
};

VORTIGRAM_TEST_CLASS(CliProcessTest);
#include "tst_cliprocess.moc"
