#include "app/application.h"
#include "support/testregistry.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <stdexcept>

namespace {

// Throws from its event handler, as a faulty command would.
class Throwing : public QObject
{
public:
    bool standard = true;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (standard)
            throw std::runtime_error("the handler failed");
        throw 42;
    }
};

QStringList FontFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("kvd*")}, QDir::Files);
}

// The editor, started with a temporary folder of its own.
struct EditorProcess
{
    explicit EditorProcess(const QString &platform, const QString &display = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), folder.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(VORTIGRAM_EDITOR), {});
    }
    ~EditorProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    // Up and running: its font files are in place.
    bool started()
    {
        return process.waitForStarted() && QTest::qWaitFor([&] { return FontFiles(folder.path()).size() == 2; }, 20000);
    }

    QTemporaryDir folder;
    QProcess process;
};

// A display of our own; gone again when this goes.
struct VirtualDisplay
{
    VirtualDisplay()
    {
        for (int n = 150 + static_cast<int>(QCoreApplication::applicationPid() % 500); n < 1000; n += 7) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
                || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            name = QStringLiteral(":%1").arg(n);
            server.start(QStringLiteral("Xvfb"),
                         {name, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24"),
                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (server.waitForStarted()
                && QTest::qWaitFor([&] { return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)); },
                                   10000))
                return;
            server.kill();
            server.waitForFinished();
            name.clear();
            return;
        }
    }
    ~VirtualDisplay()
    {
        server.kill();
        server.waitForFinished();
    }

    QString name;
    QProcess server;
};

} // namespace

class ApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    // An exception escaping a handler is shown and the program goes on;
    // one that is no standard exception is shown with an empty message.
    void exceptionsFromHandlersAreShown()
    {
        auto *app = static_cast<VortigramApplication *>(QCoreApplication::instance());
        QStringList shown;
        app->setExceptionDisplay([&shown](const QString &message) { shown << message; });
        Throwing target;
        QEvent event(QEvent::User);
        QVERIFY(!QCoreApplication::sendEvent(&target, &event));
        target.standard = false;
        QVERIFY(!QCoreApplication::sendEvent(&target, &event));
        QCOMPARE(shown, (QStringList{"the handler failed", QString()}));
        app->setExceptionDisplay({});
    }

    // A session that ends tells the program with a signal: it ends in
    // order, exit status 0, and leaves no font file behind.
    void endsInOrderOnTheSessionsSignals_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void endsInOrderOnTheSessionsSignals()
    {
        QFETCH(int, signalNumber);
        EditorProcess editor(QStringLiteral("offscreen"));
        QVERIFY(editor.started());
        QCOMPARE(::kill(static_cast<pid_t>(editor.process.processId()), signalNumber), 0);
        QVERIFY(editor.process.waitForFinished(20000));
        QCOMPARE(editor.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(editor.process.exitCode(), 0);
        QCOMPARE(FontFiles(editor.folder.path()), QStringList());
    }

    // Losing the display ends the program from inside Qt; the font files
    // go all the same.
    void losingTheDisplayLeavesNoFontFiles()
    {
        VirtualDisplay display;
        if (display.name.isEmpty())
            QSKIP("no virtual X server here");
        EditorProcess editor(QStringLiteral("xcb"), display.name);
        QVERIFY(editor.started());
        display.server.kill();
        display.server.waitForFinished();
        QVERIFY(editor.process.waitForFinished(20000));
        QCOMPARE(FontFiles(editor.folder.path()), QStringList());
    }
};

VORTIGRAM_TEST_CLASS(ApplicationTest);

// What ties the running editor to its desktop entry and icon.
class DesktopIdentityTest : public QObject
{
    Q_OBJECT

private slots:
    // Docks match the window to the entry by this name: a file of that
    // name must be what the install puts in share/applications.
    void desktopFileNameIsTheInstalledEntry()
    {
        VortigramApplication::setDesktopIdentity();
        const QString name = QGuiApplication::desktopFileName();
        QCOMPARE(name, VortigramApplication::kDesktopFileName);
        const QString entry = QStringLiteral(VORTIGRAM_PACKAGING_DIR "/") + name + ".desktop";
        QVERIFY2(QFile::exists(entry), qPrintable(entry));
        QSettings desktop(entry, QSettings::IniFormat);
        QCOMPARE(desktop.value("Desktop Entry/Icon").toString(), name);
        QVERIFY(!QApplication::windowIcon().isNull());
    }

    void builtInIconHasEveryRenderedSize_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : {VORTIGRAM_ICON_SIZES})
            QTest::addRow("%dx%d", size, size) << size;
    }
    void builtInIconHasEveryRenderedSize()
    {
        QFETCH(int, size);
        const QIcon icon = VortigramApplication::builtInIcon();
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        // Drawn, not blank: a lit dot's red shows at every size.
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        bool red = false;
        for (int y = 0; y < size && !red; ++y) {
            for (int x = 0; x < size && !red; ++x) {
                const QColor c = image.pixelColor(x, y);
                red = c.alpha() > 200 && c.red() > 150 && c.green() < 120 && c.blue() < 120;
            }
        }
        QVERIFY(red);
    }
};

VORTIGRAM_TEST_CLASS(DesktopIdentityTest);

#include "tst_application.moc"
