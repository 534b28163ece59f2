#include "support/testregistry.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

const QString kConnected = QStringLiteral("USB Connected.");
const QString kDisconnected = QStringLiteral("USB Disconnect.");
const QString kHelper = QStringLiteral("/opt/vortigram-test/install-udev-rule");
const QString kDeclined = QStringLiteral("Access to the fan was left as it was: the administrator's password was "
                                         "not given, or this user may not ask for it.");

AccessFix TestFix()
{
    AccessFix fix;
    fix.needed = true;
    fix.program = QStringLiteral("pkexec");
    fix.arguments = {kHelper};
    fix.declinedStatuses = {126, 127};
    fix.description = QStringLiteral("This installs the test rule for the user at this machine.");
    fix.command = QStringLiteral("sudo ") + kHelper;
    return fix;
}

QToolButton *FixButton(const TMainForm &form)
{
    return Control<QToolButton>(form, QStringLiteral("BtnFixAccess"));
}

// PATH for the length of a test: a folder of the test's own first, holding
// the pkexec it writes there, or that folder alone. The old PATH comes back
// at the end.
class FakePath
{
public:
    explicit FakePath(bool keepSystem = true)
        : m_old(qgetenv("PATH"))
    {
        ready = m_dir.isValid();
        qputenv("PATH", keepSystem ? QFile::encodeName(m_dir.path()) + ':' + m_old : QFile::encodeName(m_dir.path()));
    }
    ~FakePath() { qputenv("PATH", m_old); }
    FakePath(const FakePath &) = delete;
    FakePath &operator=(const FakePath &) = delete;

    // A pkexec that writes its arguments, one a line, to its log, says
    // complaint on stderr and exits with status.
    bool addPkexec(int status, const QByteArray &complaint = {})
    {
        QFile script(m_dir.filePath(QStringLiteral("pkexec")));
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(log()) + "'\n");
        if (!complaint.isEmpty())
            script.write("echo '" + complaint + "' >&2\n");
        script.write("exit " + QByteArray::number(status) + "\n");
        script.close();
        return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString log() const { return m_dir.filePath(QStringLiteral("pkexec.log")); }
    // The arguments pkexec was run with; empty when it never ran.
    QByteArray ranWith() const
    {
        QFile file(log());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool ready = false;

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

// A window with a fan that refuses this user, with the fix the test gives.
struct DeniedFan
{
    explicit DeniedFan(const AccessFix &fix = TestFix())
        : w([&](VirtualHidPlatform &p) {
            fan = std::make_shared<VirtualFan>();
            fan->setAccessDenied(true);
            p.plug(fan, false);
            p.setAccessFix(fix);
        })
    {
    }
    std::shared_ptr<VirtualFan> fan;
    WindowFixture w;
};

// The fix runs in the background; it is over once the button takes clicks
// again, or has gone with the problem.
bool FixOver(const TMainForm &form)
{
    return !form.findChild<QProcess *>(QStringLiteral("FixAccessProcess")) && FixButton(form)->isEnabled();
}

} // namespace

// The status bar's Fix access button: offered when the fan may not be
// opened and the platform can fix that, and what a click runs and says.
class FixAccessTest : public QObject
{
    Q_OBJECT

private slots:
    void offeredOnlyWhenThereIsSomethingToFix_data()
    {
        QTest::addColumn<bool>("plugged");
        QTest::addColumn<bool>("denied");
        QTest::addColumn<bool>("needed");
        QTest::addColumn<bool>("offered");
        QTest::newRow("refused, rule missing") << true << true << true << true;
        QTest::newRow("refused, rule in place") << true << true << false << false;
        QTest::newRow("opens, rule missing") << true << false << true << false;
        QTest::newRow("no fan, rule missing") << false << false << true << false;
    }
    void offeredOnlyWhenThereIsSomethingToFix()
    {
        QFETCH(bool, plugged);
        QFETCH(bool, denied);
        QFETCH(bool, needed);
        QFETCH(bool, offered);
        AccessFix fix = TestFix();
        fix.needed = needed;
        WindowFixture w([&](VirtualHidPlatform &p) {
            if (plugged) {
                auto fan = std::make_shared<VirtualFan>();
                fan->setAccessDenied(denied);
                p.plug(fan, false);
            }
            p.setAccessFix(fix);
        });
        QVERIFY(w.exposed);
        QCOMPARE(FixButton(w.form)->isVisible(), offered);
        QLabel *panel = StatusPanel(w.form, 0);
        if (offered) {
            QCOMPARE(panel->text(), QStringLiteral("No access to the fan:"));
            QCOMPARE(panel->toolTip(), w.platform.accessExplanation());
            // Side by side within the status bar.
            QVERIFY(panel->geometry().right() < FixButton(w.form)->geometry().left());
            QVERIFY(FixButton(w.form)->geometry().right() < StatusPanel(w.form, 1)->geometry().left());
        } else {
            QCOMPARE(panel->text(), denied ? w.platform.accessAdvice() : QString());
            QCOMPARE(panel->width(), 500);
        }
        QVERIFY(w.prompts.shown.isEmpty());
    }

    // The fan opens once the rule is applied; the window learns of it by
    // trying again when the fix succeeds, without a replug.
    void aFixThatSucceedsConnects()
    {
        FakePath path;
        QVERIFY(path.ready && path.addPkexec(0));
        DeniedFan d;
        QCOMPARE(StatusPanel(d.w.form, 1)->text(), kDisconnected);
        d.w.prompts.answers = {true};
        d.fan->setAccessDenied(false);
        FixButton(d.w.form)->click();

        QCOMPARE(d.w.prompts.shown.size(), 1);
        QCOMPARE(d.w.prompts.shown[0].kind, ScriptedPrompts::Kind::OkCancel);
        QCOMPARE(d.w.prompts.shown[0].text, TestFix().description);
        QVERIFY(!FixButton(d.w.form)->isEnabled()); // while it runs
        QTRY_VERIFY_WITH_TIMEOUT(FixOver(d.w.form), 60000);
        QCOMPARE(path.ranWith(), (kHelper + QLatin1Char('\n')).toLocal8Bit());
        QCOMPARE(StatusPanel(d.w.form, 1)->text(), kConnected);
        QVERIFY(!FixButton(d.w.form)->isVisible());
        QCOMPARE(StatusPanel(d.w.form, 0)->text(), QString());
        QCOMPARE(StatusPanel(d.w.form, 0)->width(), 500);
        QCOMPARE(d.w.prompts.shown.size(), 1); // no notice after it
    }

    // The fan would open by now: a window that tried again after a failed
    // fix would connect, and must not.
    void aFixThatFailsSaysWhy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("complaint");
        QTest::addColumn<QString>("message");
        QTest::newRow("password dialog dismissed") << 126 << QByteArray() << kDeclined;
        QTest::newRow("not allowed to ask")
            << 127 << QByteArrayLiteral("Error executing command as another user") << kDeclined;
        QTest::newRow("helper failed") << 1 << QByteArrayLiteral("mv: cannot move: Read-only file system")
                                       << QStringLiteral("Access to the fan could not be fixed:\n\n"
                                                         "mv: cannot move: Read-only file system");
        QTest::newRow("helper failed silently") << 3 << QByteArray()
                                                << QStringLiteral("Access to the fan could not be fixed:\n\n"
                                                                  "It ended with status 3.");
    }
    void aFixThatFailsSaysWhy()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, complaint);
        QFETCH(QString, message);
        FakePath path;
        QVERIFY(path.ready && path.addPkexec(status, complaint));
        DeniedFan d;
        d.w.prompts.answers = {true};
        d.fan->setAccessDenied(false);
        FixButton(d.w.form)->click();

        QTRY_VERIFY_WITH_TIMEOUT(FixOver(d.w.form), 60000);
        QVERIFY(!path.ranWith().isEmpty());
        QCOMPARE(d.w.prompts.messages(), QStringList{message});
        QCOMPARE(StatusPanel(d.w.form, 1)->text(), kDisconnected);
        QVERIFY(FixButton(d.w.form)->isVisible()); // to try again
    }

    void cancelRunsNothing()
    {
        FakePath path;
        QVERIFY(path.ready && path.addPkexec(0));
        DeniedFan d;
        d.w.prompts.answers = {false};
        FixButton(d.w.form)->click();

        QCOMPARE(d.w.prompts.shown.size(), 1);
        QCOMPARE(d.w.prompts.shown[0].kind, ScriptedPrompts::Kind::OkCancel);
        QVERIFY(!d.w.form.findChild<QProcess *>());
        QVERIFY(FixButton(d.w.form)->isEnabled());
        QVERIFY(FixButton(d.w.form)->isVisible());
        QCOMPARE(path.ranWith(), QByteArray());
        QCOMPARE(StatusPanel(d.w.form, 1)->text(), kDisconnected);
    }

    // Where the fix cannot run from here, the button tells what to type.
    void withNothingToRunTheCommandIsShown_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("no pkexec on PATH") << "pkexec";
        QTest::newRow("no helper found") << "";
    }
    void withNothingToRunTheCommandIsShown()
    {
        QFETCH(QString, program);
        FakePath path(false);
        QVERIFY(path.ready);
        if (program.isEmpty())
            QVERIFY(path.addPkexec(0)); // there, but there is nothing for it to run
        AccessFix fix = TestFix();
        fix.program = program;
        if (program.isEmpty())
            fix.arguments.clear();
        DeniedFan d(fix);
        FixButton(d.w.form)->click();

        QCOMPARE(d.w.prompts.messages(),
                 QStringList{QStringLiteral("To give the user at this machine access to the fan, run this in a "
                                            "terminal as an administrator:\n\n")
                             + fix.command});
        QCOMPARE(d.w.prompts.shown.size(), 1); // no question first
        QVERIFY(!d.w.form.findChild<QProcess *>());
        QCOMPARE(path.ranWith(), QByteArray());
    }
};

VORTIGRAM_TEST_CLASS(FixAccessTest);

#include "tst_fixaccess.moc"
