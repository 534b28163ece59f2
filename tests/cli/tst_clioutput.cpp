#include "clifixture.h"
#include "support/hostilepictures.h"
#include "support/testregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// What stands at path itself, a link not followed; 0 for nothing.
mode_t KindAt(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// Whether the process has a handler in place for the signal, as the
// kernel records it: from then on a signal is the program's to handle.
bool Catches(qint64 pid, int signalNumber)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:"))
            continue;
        bool ok = false;
        const quint64 mask = line.mid(7).trimmed().toULongLong(&ok, 16);
        return ok && ((mask >> (signalNumber - 1)) & 1) != 0;
    }
    return false;
}

QStringList EntriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray Kind(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG"))
        return "png";
    if (bytes.startsWith("GIF89a"))
        return "gif";
    return bytes.isEmpty() ? "nothing" : "other";
}

} // namespace

// Where the command line writes: files, what is not a file, standard
// output; and how it ends when interrupted.
class CliOutputTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString Path(const QString &name) const { return m_dir.filePath(name); }
    QString Message() const { return Path(QStringLiteral("message.led")); }

    // The command as it writes to the target, and the bytes the target
    // must receive: what the command writes to standard output.
    QStringList Command(const QString &command) const
    {
        return command == QLatin1String("compose") ? QStringList{"compose", "-r", "Hi \\x12"}
                                                   : QStringList{"render", Message(), "--format", "png"};
    }
    QByteArray Expected(const QString &command) const
    {
        const ProgramRun run = RunCliProgram(Command(command) + QStringList{"-o", "-"});
        return run.status == 0 ? run.out : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(WriteAll(Message(), FormatLedFile(PatternedMessage(true, 2, 2, {RowEffects::FromItems(0, 0, 1)}))));
    }

    // Anything at the output's name that is not a regular file is written
    // into, as a shell's ">" does, never replaced: a device node stays
    // one, also reached through a link, and a FIFO's reader gets it all.
    void outputsThatAreNoFiles_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("status");
        for (const char *command : {"compose", "render"}) {
            const auto row = [command](const char *target) -> QTestData & {
                return QTest::addRow("%s to %s", command, target)
                       << QString::fromLatin1(command) << QString::fromLatin1(target);
            };
            row("/dev/null") << 0;
            row("/dev/full") << 1;
            row("a link to /dev/null") << 0;
            row("a device node of its own") << 0;
            row("a link to a device node of its own") << 0;
            row("a FIFO with a reader") << 0;
        }
    }
    void outputsThatAreNoFiles()
    {
        QFETCH(QString, command);
        QFETCH(QString, target);
        QFETCH(int, status);
        const QByteArray expected = Expected(command);
        QVERIFY(!expected.isEmpty());
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString path;   // what the command is told to write to
        QString device; // what must still be a device afterwards
        QString link;
        QStringList made;
        if (target.startsWith(QLatin1String("/dev/"))) {
            path = device = target;
        } else if (target.contains(QLatin1String("/dev/null"))) {
            device = QStringLiteral("/dev/null");
        } else if (target.contains(QLatin1String("device node"))) {
            device = folder.filePath(QStringLiteral("null"));
            // The same device as /dev/null, where a wrong rename harms nothing.
            if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("Making a device node takes root.");
            made << QStringLiteral("null");
        }
        if (target.startsWith(QLatin1String("a link"))) {
            path = link = folder.filePath(QStringLiteral("out.png"));
            QVERIFY(QFile::link(device, link));
            made << QStringLiteral("out.png");
        } else if (!device.isEmpty() && path.isEmpty()) {
            path = device;
        }
        QProcess reader;
        if (target.contains(QLatin1String("FIFO"))) {
            path = folder.filePath(QStringLiteral("fifo"));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            made << QStringLiteral("fifo");
            reader.start(QStringLiteral("cat"), {path});
            QVERIFY(reader.waitForStarted());
        }

        const ProgramRun run = RunCliProgram(Command(command) + QStringList{"-o", path});
        QVERIFY(run.exitedNormally);
        QCOMPARE(run.status, status);
        QCOMPARE(run.out, QByteArray());
        // A failure is one line naming the device and the system's reason.
        QCOMPARE(run.errText(), status == 0 ? QString() : path + QStringLiteral(": No space left on device\n"));

        if (!device.isEmpty())
            QCOMPARE(KindAt(device), mode_t(S_IFCHR));
        if (!link.isEmpty())
            QCOMPARE(KindAt(link), mode_t(S_IFLNK));
        if (reader.state() != QProcess::NotRunning) {
            const bool done = reader.waitForFinished(30000);
            if (!done)
                reader.kill();
            QVERIFY(done);
            QCOMPARE(reader.readAllStandardOutput(), expected);
            QCOMPARE(KindAt(path), mode_t(S_IFIFO));
        }
        // Nothing was written beside the target.
        made.sort();
        QCOMPARE(EntriesOf(folder.path()), made);
        for (const QString &entry : EntriesOf(QStringLiteral("/dev")))
            QVERIFY2(!entry.startsWith(QLatin1String("null.")) && !entry.startsWith(QLatin1String("full.")),
                     qPrintable(entry));
    }

    // Standard output named as a file, here a pipe, is written into.
    void standardOutputByName_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        for (const char *command : {"compose", "render"}) {
            for (const char *name : {"/dev/stdout", "/dev/fd/1"})
                QTest::addRow("%s to %s", command, name) << QString::fromLatin1(command) << QString::fromLatin1(name);
        }
    }
    void standardOutputByName()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        const ProgramRun run = RunCliProgram(Command(command) + QStringList{"-o", name});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, Expected(command));
    }

    // A regular file, a link to one or a new name is still replaced whole:
    // a link stays a link, and the file it points to is written.
    void filesAreReplacedWhole_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("target");
        for (const char *command : {"compose", "render"}) {
            for (const char *target : {"a new file", "an old file", "a link to an old file"})
                QTest::addRow("%s to %s", command, target)
                    << QString::fromLatin1(command) << QString::fromLatin1(target);
        }
    }
    void filesAreReplacedWhole()
    {
        QFETCH(QString, command);
        QFETCH(QString, target);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("picture.png"));
        QString path = file;
        QStringList made{QStringLiteral("picture.png")};
        if (target != QLatin1String("a new file"))
            QVERIFY(WriteAll(file, QByteArray(100000, 'x')));
        if (target.startsWith(QLatin1String("a link"))) {
            path = folder.filePath(QStringLiteral("link.png"));
            QVERIFY(QFile::link(file, path));
            made << QStringLiteral("link.png");
        }
        const ProgramRun run = RunCliProgram(Command(command) + QStringList{"-o", path});
        QCOMPARE(run.status, 0);
        QCOMPARE(ReadAll(file), Expected(command));
        if (path != file)
            QCOMPARE(KindAt(path), mode_t(S_IFLNK));
        made.sort();
        QCOMPARE(EntriesOf(folder.path()), made);
    }

    // Every command's results, its help and version included, end in
    // status 1 and one message when standard output takes no more.
    void standardOutputFailures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QString message = QStringLiteral("MESSAGE");
        QTest::newRow("show") << QStringList{"show", message};
        QTest::newRow("show --ascii") << QStringList{"show", "--ascii", message};
        QTest::newRow("image") << QStringList{"image", message};
        QTest::newRow("image --raw") << QStringList{"image", "--raw", message};
        QTest::newRow("list") << QStringList{"list", "--simulate"};
        QTest::newRow("list --json") << QStringList{"list", "--simulate", "--json"};
        QTest::newRow("list --json, no fan") << QStringList{"list", "--json"};
        QTest::newRow("doctor") << QStringList{"doctor"};
        QTest::newRow("doctor --json") << QStringList{"doctor", "--json"};
        QTest::newRow("send's hex dump") << QStringList{"send", "--simulate", message};
        QTest::newRow("compose -o -") << QStringList{"compose", "-r", "A", "-o", "-"};
        QTest::newRow("render -o -") << QStringList{"render", message, "-o", "-"};
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("a command's --help") << QStringList{"image", "--help"};
        QTest::newRow("--version") << QStringList{"--version"};
    }
    void standardOutputFailures()
    {
        QFETCH(QStringList, arguments);
        arguments.replaceInStrings(QStringLiteral("MESSAGE"), Message());
        const ProgramRun run = RunPreparedCliProgram(
            [](QProcess &process) { process.setStandardOutputFile(QStringLiteral("/dev/full")); }, arguments);
        QVERIFY(run.exitedNormally);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err.count("standard output: No space left on device\n"), 1);
        QCOMPARE(run.err.count("standard output"), 1);
    }

    // render never writes its picture over the message it draws, by
    // whatever name the two are given; the message stays as it was.
    void renderKeepsItsInput_data()
    {
        QTest::addColumn<QString>("output"); // relative to the test's folder
        QTest::addColumn<QStringList>("options");
        QTest::newRow("the same name") << "input.led" << QStringList{"--format", "png"};
        QTest::newRow("another path to it") << "sub/../input.led" << QStringList{"--format", "gif"};
        QTest::newRow("a link to it") << "link.png" << QStringList{};
        QTest::newRow("a hard link to it") << "hard.gif" << QStringList{};
    }
    void renderKeepsItsInput()
    {
        QFETCH(QString, output);
        QFETCH(QStringList, options);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString input = folder.filePath(QStringLiteral("input.led"));
        const QByteArray message = ReadAll(Message());
        QVERIFY(WriteAll(input, message));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        QVERIFY(QFile::link(input, folder.filePath(QStringLiteral("link.png"))));
        QCOMPARE(
            ::link(QFile::encodeName(input).constData(), QFile::encodeName(folder.filePath("hard.gif")).constData()),
            0);
        const ProgramRun run = RunCliProgram(QStringList{"render", input, "-o", folder.filePath(output)} + options);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.errText().contains(QStringLiteral("is the message file itself")), run.err.constData());
        QCOMPARE(ReadAll(input), message);
        QCOMPARE(KindAt(folder.filePath(QStringLiteral("link.png"))), mode_t(S_IFLNK));
        QCOMPARE(EntriesOf(folder.path()), QStringList({"hard.gif", "input.led", "link.png", "sub"}));
    }

    // The picture's format is named by its extension, any case, or by
    // --format; a name that says neither png nor gif needs --format.
    void renderFormatByName_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("written"); // empty: refused
        // A GIF of a fifth of a second, to be quick.
        const QStringList shortGif{"--seconds", "0.2"};
        QTest::newRow(".png") << "x.png" << QStringList{} << QByteArray("png");
        QTest::newRow(".PNG") << "x.PNG" << QStringList{} << QByteArray("png");
        QTest::newRow(".Gif") << "x.Gif" << shortGif << QByteArray("gif");
        QTest::newRow(".jpg") << "x.jpg" << QStringList{} << QByteArray();
        QTest::newRow(".png.bak") << "x.png.bak" << QStringList{} << QByteArray();
        QTest::newRow("no extension") << "picture" << QStringList{} << QByteArray();
        QTest::newRow(".jpg with --format png") << "x.jpg" << QStringList{"--format", "png"} << QByteArray("png");
        QTest::newRow("no extension with --format gif")
            << "picture" << QStringList{"--format", "GIF"} + shortGif << QByteArray("gif");
        QTest::newRow(".gif with --format png") << "x.gif" << QStringList{"--format", "png"} << QByteArray("png");
        QTest::newRow("standard output") << "-" << QStringList{} << QByteArray("png");
    }
    void renderFormatByName()
    {
        QFETCH(QString, output);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, written);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = output == QLatin1String("-") ? output : folder.filePath(output);
        const ProgramRun run = RunCliProgram(QStringList{"render", Message(), "-o", path} + options);
        if (written.isEmpty()) {
            QCOMPARE(run.status, 2);
            QVERIFY2(run.errText().contains(QStringLiteral("give --format png or --format gif")), run.err.constData());
            QCOMPARE(EntriesOf(folder.path()), QStringList());
            return;
        }
        QCOMPARE(run.status, 0);
        QCOMPARE(Kind(path == QLatin1String("-") ? run.out : ReadAll(path)), written);
    }

    // Ctrl-C and SIGTERM end every command with 130, also one that is
    // drawing or waiting for its input, and leave no file behind, new or
    // partial, and an old one as it was.
    void interrupted_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output"); // a file that must be as it was before
        QTest::addColumn<int>("signalNumber");
        const QString message = QStringLiteral("MESSAGE");
        for (const auto &[name, number] : {std::pair{"Ctrl-C", SIGINT}, std::pair{"SIGTERM", SIGTERM}}) {
            QTest::addRow("render drawing, %s", name)
                << QStringList{"render", message, "-o", "OUT", "--size", "2048", "--seconds", "20"} << "show.gif"
                << number;
            QTest::addRow("render drawing over an old file, %s", name)
                << QStringList{"render", message, "-o", "OUT", "--size", "2048", "--seconds", "20"} << "old.gif"
                << number;
            QTest::addRow("render waiting for its input, %s", name)
                << QStringList{"render", "-", "-o", "OUT"} << "waiting.png" << number;
            QTest::addRow("show waiting for its input, %s", name) << QStringList{"show", "-"} << "" << number;
            QTest::addRow("watch, %s", name) << QStringList{"watch"} << "" << number;
            QTest::addRow("compose reading a picture, %s", name)
                << QStringList{"compose", "--picture", "SLOW", "-o", "OUT"} << "old.led" << number;
        }
    }
    void interrupted()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QFETCH(int, signalNumber);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(output);
        const QByteArray old("an old picture");
        if (output.startsWith(QLatin1String("old")))
            QVERIFY(WriteAll(path, old));
        if (arguments.contains(QStringLiteral("compose")))
            QVERIFY(WriteAll(folder.filePath(QStringLiteral("strokes.svg")), SlowSvg()));
        const QStringList before = EntriesOf(folder.path());
        arguments.replaceInStrings(QStringLiteral("MESSAGE"), Message());
        arguments.replaceInStrings(QStringLiteral("OUT"), path);
        arguments.replaceInStrings(QStringLiteral("SLOW"), folder.filePath(QStringLiteral("strokes.svg")));

        QProcess process;
        process.setProcessEnvironment(WithoutDisplay());
        process.start(QStringLiteral(VORTIGRAM_CLI_PATH), arguments);
        QVERIFY(process.waitForStarted());
        // Standard input stays open: what reads it waits.
        QTRY_VERIFY_WITH_TIMEOUT(Catches(process.processId(), signalNumber), 30000);
        ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 130);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        // watch's own watcher, once in place, ends it without a word.
        if (arguments.first() != QLatin1String("watch"))
            QCOMPARE(process.readAllStandardError(), QByteArray("Interrupted.\n"));
        QCOMPARE(EntriesOf(folder.path()), before);
        if (!before.isEmpty())
            QCOMPARE(ReadAll(path), old);
    }
};

VORTIGRAM_TEST_CLASS(CliOutputTest);
#include "tst_clioutput.moc"
