#include "clifixture.h"
#include "support/testregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/stat.h>

// What the fan cannot draw, and a glyph file that cannot be trusted: both
// would leave the fan blank or wrong without a word.
class CliTextTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString Path(const QString &name) const { return m_dir.filePath(name); }

    // The glyph file the build puts beside the program.
    static QString BuiltGlyphFile()
    {
        return QFileInfo(QStringLiteral(VORTIGRAM_CLI_PATH)).dir().filePath(QStringLiteral("LIB/ASCII57.bin"));
    }

    // A copy of the program in a folder of its own, so that the glyph file
    // beside it is the test's to spoil.
    QString CopiedProgram() const { return Path(QStringLiteral("bin/vortigram-cli")); }
    QString CopiedGlyphFile() const { return Path(QStringLiteral("bin/LIB/ASCII57.bin")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QFile::copy(QStringLiteral(VORTIGRAM_CLI_PATH), CopiedProgram()));
    }

    // Each row that has characters the fan shows no dots for gets one line
    // naming them, each once; the file is written all the same, unless
    // --strict refuses it. A blank is dark by design and never named.
    void composeNamesCharactersWithoutDots_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("Cn: Chinese only")
            << QStringList{"--cn", "-r", "中文"}
            << QStringList{"row 1: the fan shows no dots for \"中\" and \"文\", so the row is blank on the fan"};
        QTest::newRow("Cn: Chinese among letters and a blank")
            << QStringList{"--cn", "-r", "你好 LED"}
            << QStringList{"row 1: the fan shows no dots for \"你\" and \"好\""};
        QTest::newRow("Cn: pictograms")
            << QStringList{"--cn", "-r", "\\x01\\x0b\\x11!"}
            << QStringList{"row 1: the fan shows no dots for \"\\x01\", \"\\x0b\" and \"\\x11\""};
        QTest::newRow("each character once, in order")
            << QStringList{"--cn", "-r", "中a中文中"}
            << QStringList{"row 1: the fan shows no dots for \"中\" and \"文\""};
        QTest::newRow("only the rows concerned")
            << QStringList{"--cn", "-r", "LED", "-r", "OK", "-r", "\\x0c"}
            << QStringList{"row 3: the fan shows no dots for \"\\x0c\", so the row is blank on the fan"};
        QTest::newRow("two rows") << QStringList{"--cn", "-r", "一", "-r", "二 2"}
                                  << QStringList{"row 1: the fan shows no dots for \"一\", so the row is blank on the fan",
                                                 "row 2: the fan shows no dots for \"二\""};
        QTest::newRow("Cn: letters and blanks") << QStringList{"--cn", "-r", "a b   c"} << QStringList{};
        QTest::newRow("blanks only") << QStringList{"-r", "   "} << QStringList{};
        QTest::newRow("Eng: letters and pictograms") << QStringList{"-r", "Hi \\x12\\x1b ~"} << QStringList{};
    }
    void composeNamesCharactersWithoutDots()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, named);
        const QString path = Path(QStringLiteral("dark.led"));
        QFile::remove(path);
        const ProgramRun run = RunCliProgram(QStringList{"compose"} + arguments + QStringList{"-o", path});
        QCOMPARE(run.status, 0);
        QStringList warnings;
        for (const QString &line : named)
            warnings.append(QStringLiteral("warning: ") + line);
        QCOMPARE(run.errText().split(QLatin1Char('\n'), Qt::SkipEmptyParts), warnings);
        const QByteArray composed = ReadAll(path);
        QVERIFY(!composed.isEmpty());

        // --strict: such a row stops compose, an older file stays as it was.
        const QString older = Path(QStringLiteral("dark-older.led"));
        const QString fresh = Path(QStringLiteral("dark-fresh.led"));
        const QByteArray before = FormatLedFile(PatternedMessage(true, 1, 1, {}));
        QVERIFY(WriteAll(older, before));
        QFile::remove(fresh);
        for (const QString &target : {fresh, older, QStringLiteral("-")}) {
            const ProgramRun strict =
                RunCliProgram(QStringList{"compose", "--strict"} + arguments + QStringList{"-o", target});
            if (named.isEmpty()) {
                QCOMPARE(strict.status, 0);
                QCOMPARE(strict.err, QByteArray());
                if (target == QLatin1String("-"))
                    QCOMPARE(strict.out, composed);
                continue;
            }
            QCOMPARE(strict.status, 2);
            QCOMPARE(strict.out, QByteArray());
            QStringList refusals;
            for (const QString &line : named)
                refusals.append(line + QLatin1Char('.'));
            QCOMPARE(strict.errText().split(QLatin1Char('\n'), Qt::SkipEmptyParts), refusals);
        }
        if (named.isEmpty()) {
            QCOMPARE(ReadAll(fresh), composed);
            QCOMPARE(ReadAll(older), composed);
        } else {
            QVERIFY(!QFileInfo::exists(fresh));
            QCOMPARE(ReadAll(older), before);
        }
    }

    // show points out the rows whose text the fan leaves dark, one line a
    // row on standard error, and still shows everything.
    void showNamesRowsWithTextButNoDots_data()
    {
        QTest::addColumn<bool>("eng");
        QTest::addColumn<QByteArrayList>("texts");
        QTest::addColumn<QList<bool>>("dots");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("Cn text without dots")
            << false << QByteArrayList{"\xd6\xd0\xce\xc4"} << QList<bool>{false}
            << QStringList{"warning: row 1 \"中文\" holds text but no dots: the fan shows it blank"};
        QTest::newRow("a pictogram that counts as white space elsewhere")
            << false << QByteArrayList{"Hi", "\x0b"} << QList<bool>{true, false}
            << QStringList{"warning: row 2 \"\\x0b\" holds text but no dots: the fan shows it blank"};
        QTest::newRow("several rows")
            << true << QByteArrayList{"A", "B", "C"} << QList<bool>{false, true, false}
            << QStringList{"warning: row 1 \"A\" holds text but no dots: the fan shows it blank",
                           "warning: row 3 \"C\" holds text but no dots: the fan shows it blank"};
        QTest::newRow("blanks and empty rows are dark by design")
            << true << QByteArrayList{"   ", "", "Hi"} << QList<bool>{false, false, true} << QStringList{};
        QTest::newRow("text with dots") << true << QByteArrayList{"Hi"} << QList<bool>{true} << QStringList{};
    }
    void showNamesRowsWithTextButNoDots()
    {
        QFETCH(bool, eng);
        QFETCH(QByteArrayList, texts);
        QFETCH(QList<bool>, dots);
        QFETCH(QStringList, said);
        Message content = PatternedMessage(eng, 0, kRowCount, {});
        for (int r = 0; r < texts.size(); ++r) {
            content.Texts[r] = texts[r];
            if (!dots[r])
                content.RowBitmaps[r].fill(0);
        }
        content.RowsInUse = static_cast<int>(texts.size());
        const QString path = Path(QStringLiteral("show-dark.led"));
        QVERIFY(WriteAll(path, FormatLedFile(content)));
        const ProgramRun run = RunCliProgram({"show", "--ascii", path});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.errText().split(QLatin1Char('\n'), Qt::SkipEmptyParts), said);
        for (int r = 1; r <= texts.size(); ++r)
            QVERIFY(run.out.contains("\nRow " + QByteArray::number(r) + " \""));
    }

    // The program checks its glyph file before it draws a row: only the
    // size can be judged, and it must be what the generator writes.
    void damagedGlyphFile_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said"); // %1: the glyph file
        const QString wrongSize = QStringLiteral("The glyph file %1 is %2 bytes; a whole glyph file is 1054 bytes.");
        QTest::newRow("as built") << "none" << 0 << QString();
        QTest::newRow("random bytes of the right size") << "random" << 0 << QString();
        QTest::newRow("missing") << "missing" << 1 << "The glyph file %1 is missing.";
        QTest::newRow("empty") << "empty" << 1 << wrongSize.arg(QStringLiteral("%1"), QStringLiteral("0"));
        QTest::newRow("one byte short") << "short" << 1 << wrongSize.arg(QStringLiteral("%1"), QStringLiteral("1053"));
        QTest::newRow("one byte over") << "long" << 1 << wrongSize.arg(QStringLiteral("%1"), QStringLiteral("1055"));
        QTest::newRow("50 MB") << "huge" << 1 << wrongSize.arg(QStringLiteral("%1"), QStringLiteral("52428800"));
        QTest::newRow("folder") << "folder" << 1 << "The glyph file %1 is a folder, not a regular file.";
        QTest::newRow("FIFO") << "fifo" << 1 << "The glyph file %1 is not a regular file.";
        QTest::newRow("device") << "device" << 1 << "The glyph file %1 is not a regular file.";
    }
    void damagedGlyphFile()
    {
        QFETCH(QString, damage);
        QFETCH(int, status);
        QFETCH(QString, said);
        QVERIFY(QDir(Path(QStringLiteral("bin/LIB"))).removeRecursively());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("bin/LIB")));
        const QString glyphs = CopiedGlyphFile();
        const QByteArray built = ReadAll(BuiltGlyphFile());
        QCOMPARE(built.size(), 1054);
        if (damage == QLatin1String("none")) {
            QVERIFY(WriteAll(glyphs, built));
        } else if (damage == QLatin1String("random")) {
            QByteArray bytes(built.size(), '\0');
            QRandomGenerator random(18);
            for (char &b : bytes)
                b = static_cast<char>(random.bounded(256));
            QVERIFY(WriteAll(glyphs, bytes));
        } else if (damage == QLatin1String("empty")) {
            QVERIFY(WriteAll(glyphs, {}));
        } else if (damage == QLatin1String("short")) {
            QVERIFY(WriteAll(glyphs, built.chopped(1)));
        } else if (damage == QLatin1String("long")) {
            QVERIFY(WriteAll(glyphs, built + '\0'));
        } else if (damage == QLatin1String("huge")) {
            QVERIFY(WriteAll(glyphs, built));
            QVERIFY(QFile(glyphs).resize(50 * 1024 * 1024));
        } else if (damage == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(glyphs));
        } else if (damage == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(glyphs).constData(), 0600), 0);
        } else if (damage == QLatin1String("device")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), glyphs));
        }

        // The program names its glyph file as the system resolves its own
        // place.
        const QString named = QFileInfo(m_dir.path()).canonicalFilePath() + QStringLiteral("/bin/LIB/ASCII57.bin");
        const QString path = Path(QStringLiteral("glyphs.led"));
        QFile::remove(path);
        for (const QString &target : {path, QStringLiteral("-")}) {
            const ProgramRun run = RunProgram(CopiedProgram(), {"compose", "-r", "Hi", "-o", target});
            QVERIFY2(run.exitedNormally, "the program did not end");
            QCOMPARE(run.status, status);
            if (status == 0) {
                QVERIFY(target == path || !run.out.isEmpty());
                continue;
            }
            QCOMPARE(run.errText(), said.arg(named) + QLatin1Char('\n'));
            QCOMPARE(run.out, QByteArray());
        }
        QCOMPARE(QFileInfo::exists(path), status == 0);
    }
};

VORTIGRAM_TEST_CLASS(CliTextTest);
#include "tst_clitext.moc"
