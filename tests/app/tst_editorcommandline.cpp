#include "app/editorcommandline.h"
#include "app/unixsignals.h"
#include "support/testregistry.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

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
        QTest::newRow("Qt's options pass") << QStringList{"-platform", "offscreen", "-reverse", "a.led"} << false << 0
                                           << "a.led" << QString();
        QTest::newRow("unknown option") << QStringList{"--bogus"} << true << 2 << QString() << QString();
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

class UnixSignalsTest : public QObject
{
    Q_OBJECT

private slots:
    // A signal becomes a Qt signal on the event loop, once each; the
    // watcher puts the default action back when it goes.
    void signalsArriveOnTheLoop()
    {
        {
            UnixSignalWatcher watcher({SIGUSR1, SIGUSR2});
            QVERIFY(watcher.watching());
            UnixSignalWatcher second({SIGUSR1});
            QVERIFY(!second.watching());
            QSignalSpy received(&watcher, &UnixSignalWatcher::received);
            std::raise(SIGUSR1);
            std::raise(SIGUSR2);
            QTRY_COMPARE(received.size(), 2);
            QCOMPARE(received.at(0).at(0).toInt(), SIGUSR1);
            QCOMPARE(received.at(1).at(0).toInt(), SIGUSR2);
        }
        struct sigaction now = {};
        QCOMPARE(::sigaction(SIGUSR1, nullptr, &now), 0);
        QVERIFY(now.sa_handler == SIG_DFL);
        UnixSignalWatcher again({SIGUSR1});
        QVERIFY(again.watching());
    }
};

VORTIGRAM_TEST_CLASS(EditorCommandLineTest);
VORTIGRAM_TEST_CLASS(UnixSignalsTest);
#include "tst_editorcommandline.moc"
