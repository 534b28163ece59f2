/*
 * Checks ParseEditorCommandLine against a table of argument lists. Each row gives the arguments
 * after the program path, whether the program should end at once, the exit status, the file and
 * the start of the output. The parse slot puts a program path in front, because the parser
 * receives the argument list with the program first. It also checks that output or an error is
 * present exactly when exitNow is set, and that an error is present exactly when the status is
 * non-zero.
 */
#include "app/editorcommandline.h"
#include "support/testregistry.h"

#include <QTest>

class EditorCommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("exitNow");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("outputStart");
        QTest::newRow("nothing") << QStringList{} << false << 0 << QString() << QString();
        QTest::newRow("a file") << QStringList{"message.led"} << false << 0 << "message.led" << QString();
        QTest::newRow("help") << QStringList{"--help"} << true << 0 << QString() << "Usage: vortigram [options] [file]";
        QTest::newRow("-h") << QStringList{"-h"} << true << 0 << QString() << "Usage: vortigram";
        QTest::newRow("version") << QStringList{"--version"} << true << 0 << QString() << "vortigram 9.8";
        // Qt's own platform and layout options must be passed over, leaving a.led as the only
        // file.
        QTest::newRow("Qt's options pass")
            << QStringList{"-platform", "offscreen", "-reverse", "a.led"} << false << 0 << "a.led" << QString();
        QTest::newRow("unknown option") << QStringList{"--bogus"} << true << 2 << QString() << QString();
        // A second file is a usage error with status 2, like an unknown option.
        QTest::newRow("two files") << QStringList{"a.led", "b.led"} << true << 2 << QString() << QString();
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, exitNow);
        QFETCH(int, status);
        QFETCH(QString, file);
        QFETCH(QString, outputStart);
        arguments.prepend(QStringLiteral("/usr/bin/vortigram"));
        const EditorCommandLine line = ParseEditorCommandLine(arguments, QStringLiteral("9.8"));
        QCOMPARE(line.exitNow, exitNow);
        QCOMPARE(line.exitStatus, status);
        QCOMPARE(line.file, file);
        QVERIFY2(line.output.startsWith(outputStart), qPrintable(line.output));
        // Something is said exactly when the program ends at once.
        QCOMPARE(!line.output.isEmpty() || !line.error.isEmpty(), exitNow);
        QCOMPARE(line.error.isEmpty(), status == 0);
    }
};

VORTIGRAM_TEST_CLASS(EditorCommandLineTest);
#include "tst_editorcommandline.moc"
