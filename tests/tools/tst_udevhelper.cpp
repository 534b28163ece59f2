#include "support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kHelper = QStringLiteral(VORTIGRAM_UDEV_HELPER);
const QString kRuleSource = QStringLiteral(VORTIGRAM_UDEV_RULE_SOURCE);
const QString kRuleInScratch = QStringLiteral("etc/udev/rules.d/70-vortigram.rules");
const QStringList kNodes{QStringLiteral("hidraw0"), QStringLiteral("hidraw3")};

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return permissions == QFile::Permissions() || file.setPermissions(permissions);
}

mode_t Mode(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

const QFile::Permissions kExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                       | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// A scratch machine for the helper: etc/ and sys/ with two hidraw nodes
// under root/, and a udevadm first on PATH that logs how it was called.
struct Scratch
{
    Scratch()
    {
        for (const QString &node : kNodes)
            ready = ready && WriteFile(path("sys/class/hidraw/" + node + "/uevent"), "MAJOR=243\n");
        ready = ready
                && WriteFile(dir.filePath(QStringLiteral("bin/udevadm")),
                             "#!/bin/sh\necho \"$*\" >> '" + QFile::encodeName(udevadmLog()) + "'\n", kExecutable);
    }

    QString path(const QString &inRoot) const { return dir.filePath(QStringLiteral("root/") + inRoot); }
    QString udevadmLog() const { return dir.filePath(QStringLiteral("udevadm.log")); }

    // Runs the helper with the scratch root and the fake udevadm; extra
    // sets or overrides variables.
    QProcess *run(const QStringList &arguments, const QProcessEnvironment &extra = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name :
             {QStringLiteral("PKEXEC_UID"), QStringLiteral("SUDO_UID"), QStringLiteral("DOAS_USER")})
            environment.remove(name);
        environment.insert(QStringLiteral("VORTIGRAM_HELPER_ROOT"), dir.filePath(QStringLiteral("root")));
        environment.insert(QStringLiteral("PATH"),
                           dir.filePath(QStringLiteral("bin")) + QLatin1Char(':') + environment.value("PATH"));
        environment.insert(extra);
        process.setProcessEnvironment(environment);
        process.start(kHelper, arguments);
        process.waitForFinished(60000);
        return &process;
    }

    QTemporaryDir dir;
    QProcess process;
    bool ready = dir.isValid();
};

} // namespace

// The helper that installs the fan's udev rule as root, run on a scratch
// machine: what it writes, what it asks udev, and what it refuses.
class UdevHelperTest : public QObject
{
    Q_OBJECT

private slots:
    void installsTheRuleAndAppliesIt_data()
    {
        QTest::addColumn<QByteArray>("before"); // the rule file already there, if any
        QTest::newRow("no rule yet") << QByteArray();
        QTest::newRow("an old rule") << QByteArrayLiteral("KERNEL==\"hidraw*\", MODE=\"0600\"\n");
    }
    void installsTheRuleAndAppliesIt()
    {
        QFETCH(QByteArray, before);
        Scratch scratch;
        QVERIFY(scratch.ready);
        if (!before.isEmpty())
            QVERIFY(WriteFile(scratch.path(kRuleInScratch), before, QFile::ReadOwner | QFile::WriteOwner));

        QProcess *helper = scratch.run({});
        QCOMPARE(helper->exitStatus(), QProcess::NormalExit);
        QVERIFY2(helper->exitCode() == 0, helper->readAllStandardError().constData());

        const QByteArray rule = ReadAll(kRuleSource);
        QVERIFY(!rule.isEmpty());
        QCOMPARE(ReadAll(scratch.path(kRuleInScratch)), rule);
        QCOMPARE(Mode(scratch.path(kRuleInScratch)), mode_t(0644));
        // Nothing left beside it from the write.
        QCOMPARE(QDir(scratch.path(QStringLiteral("etc/udev/rules.d")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("70-vortigram.rules")});
        for (const QString &node : kNodes)
            QCOMPARE(ReadAll(scratch.path("sys/class/hidraw/" + node + "/uevent")), QByteArray("change\n"));
        QCOMPARE(ReadAll(scratch.udevadmLog()), QByteArray("control --reload\nsettle --timeout=10\n"));
    }

    // Nothing the caller passes can aim it elsewhere.
    void refusesArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("a folder") << QStringList{QStringLiteral("/tmp")};
        QTest::newRow("an option and a file") << QStringList{QStringLiteral("--rule"), QStringLiteral("/tmp/x")};
        QTest::newRow("an empty argument") << QStringList{QString()};
    }
    void refusesArguments()
    {
        QFETCH(QStringList, arguments);
        Scratch scratch;
        QVERIFY(scratch.ready);
        QProcess *helper = scratch.run(arguments);
        QCOMPARE(helper->exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper->exitCode(), 2);
        QVERIFY(helper->readAllStandardError().contains("takes no arguments"));
        QVERIFY(!QFile::exists(scratch.path(kRuleInScratch)));
        QVERIFY(!QFile::exists(scratch.udevadmLog()));
    }

    // A scratch root is for a user's own test runs: a run on someone else's
    // behalf, where the PATH's udevadm would run as root, refuses it.
    void refusesScratchRootOnSomeoneElsesBehalf_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // clang-format off
        QTest::newRow("through pkexec") << "PKEXEC_UID" << "1000";
        QTest::newRow("through sudo") << "SUDO_UID" << "1000";
        QTest::newRow("through doas") << "DOAS_USER" << "someone";
        QTest::newRow("a relative root") << "VORTIGRAM_HELPER_ROOT" << "root";
        // clang-format on
    }
    void refusesScratchRootOnSomeoneElsesBehalf()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        Scratch scratch;
        QVERIFY(scratch.ready);
        QProcessEnvironment extra;
        extra.insert(name, value);
        QProcess *helper = scratch.run({}, extra);
        QCOMPARE(helper->exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper->exitCode(), 2);
        QVERIFY(helper->readAllStandardError().contains("VORTIGRAM_HELPER_ROOT"));
        QVERIFY(!QFile::exists(scratch.path(kRuleInScratch)));
        QVERIFY(!QFile::exists(scratch.udevadmLog()));
    }

    // Outside a scratch root only root gets past the first lines. Run as
    // root, the test becomes user 65534 for the helper with setpriv; the
    // helper is copied where that user can read it. Should the check be
    // gone, the user still could not write to /etc: nothing changes there.
    void refusesAUserWhoIsNotRoot()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QFile::setPermissions(dir.path(), kExecutable));
        const QString helperCopy = dir.filePath(QStringLiteral("install-udev-rule"));
        QVERIFY(QFile::copy(kHelper, helperCopy));
        QVERIFY(QFile::setPermissions(helperCopy, kExecutable));

        QString program = helperCopy;
        QStringList arguments;
        if (::geteuid() == 0) {
            program = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (program.isEmpty())
                QSKIP("run as root, and no setpriv to run the helper as another user");
            arguments = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                         QStringLiteral("--clear-groups"), helperCopy};
        }
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("VORTIGRAM_HELPER_ROOT"));
        helper.setProcessEnvironment(environment);
        helper.start(program, arguments);
        QVERIFY(helper.waitForFinished(60000));
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 1);
        QVERIFY(helper.readAllStandardError().contains("must run as root"));
    }
};

VORTIGRAM_TEST_CLASS(UdevHelperTest);

#include "tst_udevhelper.moc"
