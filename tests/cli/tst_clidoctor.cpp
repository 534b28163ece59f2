/*
 * Tests the doctor command, which checks step by step whether the fan can be opened and names the
 * next thing to do. FakeMachine builds a folder tree that stands in for /sys, /dev, the udev rule
 * folders and logind's sessions. Its environment() hands those paths, a fixed uid and group, and
 * the session lookups to doctor through DoctorEnvironment. RunDoctor runs the command in this
 * process through RunCli with buffers as its streams, so the report can be checked line by line.
 * Other slots test ParseAcl and MayReadWrite directly. Two use this real machine: the installed
 * program, skipped when a fan is plugged in, and the real logind lookup.
 */
#include "clifixture.h"
#include "cli/clicontext.h"
#include "device/fanaccess.h"
#include "cli/vortigramcli.h"
#include "support/testregistry.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

// The uid and only group that doctor is told belong to the running user, whatever the test itself
// runs as.
constexpr uid_t kUser = 1000;
constexpr gid_t kUserGroup = 1000;

// How a fake machine is set up: a fan or not, its node, the rule, the
// user's login.
struct Machine
{
    bool fan = true;
    bool hidraw = true; // the kernel made a hidraw device for it
    // Whether /dev gets a node for the fan; it has no effect when hidraw is false, since plug
    // returns before making one.
    bool node = true;
    // Permission bits that chmod gives the fan's node: 0600 lets only the owner open it, so rows
    // keeping it expect the open step to fail, while 0666 lets anyone.
    int nodeMode = 0600;
    QString ruleFolder; // "etc", "lib", "local" or empty for no rule
    // When true, the rule's modification time is set an hour ahead, later than the nodes made
    // after it.
    bool ruleAfterPlug = false;
    // Sets SSH_CONNECTION and gives session 7 no seat, in place of seat0.
    bool ssh = false;
    bool secondFan = false; // a second fan, whose node everyone may open

    // Each setter returns *this, so rows can chain them, as in Machine().rule(...).overSsh().
    Machine &noFan()
    {
        fan = false;
        return *this;
    }
    Machine &noHidraw()
    {
        hidraw = false;
        return *this;
    }
    Machine &noNode()
    {
        node = false;
        return *this;
    }
    Machine &mode(int value)
    {
        nodeMode = value;
        return *this;
    }
    Machine &rule(const QString &folder, bool afterPlug = false)
    {
        ruleFolder = folder;
        ruleAfterPlug = afterPlug;
        return *this;
    }
    Machine &overSsh()
    {
        ssh = true;
        return *this;
    }
    Machine &twoFans()
    {
        secondFan = true;
        return *this;
    }
};

// Makes the parent folders first. A failed open fails the test through QVERIFY2, which only
// returns from this void helper, so the caller must check QTest::currentTestFailed.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// A folder tree that looks to doctor like /sys, /dev, the rule folders and
// logind's records of a machine.
class FakeMachine
{
public:
    explicit FakeMachine(const QString &root)
        : m_root(root)
    {
    }

    // Builds a fresh DoctorEnvironment on each call: paths under the root, the rule folders udev
    // reads and the one it does not, session lookups answered from m_sessions, and the fixed user.
    DoctorEnvironment environment() const
    {
        DoctorEnvironment environment;
        environment.sysRoot = path("sys");
        environment.devRoot = path("dev");
        environment.ruleFolders = {path("etc/udev/rules.d"), path("usr/lib/udev/rules.d")};
        // usr/local/lib is listed apart as a folder udev does not read; the local row expects
        // doctor to say so.
        environment.unreadRuleFolders = {path("usr/local/lib/udev/rules.d")};
        // logind as sd-login would answer for the sessions logged in here.
        const QHash<QString, SessionFacts> sessions = m_sessions;
        // ownSession always answers empty; the only session id this fake supplies is the
        // XDG_SESSION_ID variable that logIn sets.
        environment.ownSession = [] { return QString(); };
        // The lambda holds its own copy of the sessions, so the environment stays usable after the
        // FakeMachine is gone; an unknown id gets a default SessionFacts.
        environment.session = [sessions](const QString &id) { return sessions.value(id); };
        // The test process's own variables, plus the ones logIn added.
        environment.environment = m_variables;
        environment.uid = kUser;
        environment.gids = {kUserGroup};
        return environment;
    }

    QString path(const QString &relative) const { return m_root + QLatin1Char('/') + relative; }

    // A USB device; hidraw, when not empty, is the name of its node.
    void plug(const QString &name, const QByteArray &vendor, const QByteArray &product, const QString &hidraw, int mode,
              bool makeNode = true)
    {
        // Every device sits under one fake USB controller path, with its name as the last folder.
        const QString device = path(QStringLiteral("sys/devices/pci0000:00/usb1/1-1/") + name);
        WriteFile(device + QStringLiteral("/idVendor"), vendor + '\n');
        WriteFile(device + QStringLiteral("/idProduct"), product + '\n');
        WriteFile(device + QStringLiteral("/busnum"), "1\n");
        // devnum counts the devices plugged so far, so the fan, plugged second, gets 2, matching
        // "bus 1, device 2" in the report check.
        WriteFile(device + QStringLiteral("/devnum"), QByteArray::number(++m_devices) + '\n');
        QDir().mkpath(path("sys/bus/usb/devices"));
        // sys/bus/usb/devices holds symbolic links to the device folders, as in sysfs.
        QVERIFY(QFile::link(device, path(QStringLiteral("sys/bus/usb/devices/") + name)));
        if (hidraw.isEmpty())
            return;
        // Builds the HID folder name from the upper-case ids and the device number; for the fan
        // this gives 1-1.2:1.0/0003:0C45:7701.0002.
        const QString hid =
            device
            + QStringLiteral("/%1:1.0/0003:%2:%3.000%4")
                  .arg(name, QString::fromLatin1(vendor.toUpper()), QString::fromLatin1(product.toUpper()))
                  .arg(m_devices);
        const QString classDevice = hid + QStringLiteral("/hidraw/") + hidraw;
        QVERIFY(QDir().mkpath(classDevice));
        // The class device's device link points back at the HID folder, so a walk that starts at
        // sys/class/hidraw can climb to the USB device's files.
        QVERIFY(QFile::link(hid, classDevice + QStringLiteral("/device")));
        QDir().mkpath(path("sys/class/hidraw"));
        QVERIFY(QFile::link(classDevice, path(QStringLiteral("sys/class/hidraw/") + hidraw)));
        if (!makeNode)
            return;
        const QString node = path(QStringLiteral("dev/") + hidraw);
        // An empty regular file stands in for the node. chmod then sets the exact mode, which the
        // umask would otherwise have trimmed when the file was made.
        WriteFile(node, {});
        QCOMPARE(::chmod(QFile::encodeName(node).constData(), mode_t(mode)), 0);
    }

    // The rule, installed now or, when afterPlug, as if later than any
    // node made from here on.
    void installRule(const QString &folder, bool afterPlug)
    {
        // The rule matches hidraw nodes of the fan's vendor and product and tags them uaccess.
        const QString rule = path(folder + QStringLiteral("/70-vortigram.rules"));
        WriteFile(rule, "KERNEL==\"hidraw*\", ATTRS{idVendor}==\"0c45\", ATTRS{idProduct}==\"7701\", "
                        "TAG+=\"uaccess\"\n");
        QFile file(rule);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // An hour ahead is later than any node made afterwards; thirty days back is earlier than
        // every node, so the rule looks older than the plug.
        const QDateTime when =
            afterPlug ? QDateTime::currentDateTimeUtc().addSecs(3600) : QDateTime::currentDateTimeUtc().addDays(-30);
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
    }

    // A logind session of this process: at the machine's seat, or over SSH.
    void logIn(bool ssh)
    {
        // Session 7 is the id this process claims, and m_sessions maps it to the facts for this
        // row.
        m_variables.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("7"));
        if (ssh)
            m_variables.insert(QStringLiteral("SSH_CONNECTION"), QStringLiteral("192.0.2.1 50000 192.0.2.2 22"));
        // The SSH record has no seat; the local one sits at seat0.
        m_sessions.insert(QStringLiteral("7"), ssh ? SessionFacts{true, QString(), true, true}
                                                   : SessionFacts{true, QStringLiteral("seat0"), true, false});
    }

    // Plugs devices in a fixed order, so device numbers and hidraw names stay stable: the other
    // device, then the rule, the fan, an optional second fan, and last the login.
    void build(const Machine &machine)
    {
        // Something else on the bus, with a node anyone may open, listed
        // before the fan: its node is not the fan's.
        plug(QStringLiteral("1-1.1"), "046d", "c52b", QStringLiteral("hidraw0"), 0666);
        // The rule is written before the fan's node, so its file time alone decides whether it
        // looks earlier or later than the plug.
        if (!machine.ruleFolder.isEmpty())
            installRule(QStringLiteral("%1/udev/rules.d")
                            .arg(machine.ruleFolder == QLatin1String("etc")     ? QStringLiteral("etc")
                                 : machine.ruleFolder == QLatin1String("local") ? QStringLiteral("usr/local/lib")
                                                                                : QStringLiteral("usr/lib")),
                        machine.ruleAfterPlug);
        if (machine.fan)
            plug(QStringLiteral("1-1.2"), "0c45", "7701", machine.hidraw ? QStringLiteral("hidraw1") : QString(),
                 machine.nodeMode, machine.node);
        if (machine.secondFan)
            plug(QStringLiteral("2-1"), "0c45", "7701", QStringLiteral("hidraw2"), 0666);
        logIn(machine.ssh);
    }

private:
    QString m_root;
    QProcessEnvironment m_variables{QProcessEnvironment::InheritFromParent};
    QHash<QString, SessionFacts> m_sessions;
    // Counts plugged devices, for their devnum and the HID folder suffix.
    int m_devices = 0;
};

struct DoctorRun
{
    int status = -1;
    QString out;
};

// Runs doctor in this process. terminal and utf8 set what the context reports about standard
// output, which picks the marks used. The environment is served by a lambda holding a copy.
DoctorRun RunDoctor(const DoctorEnvironment &environment, const QStringList &options = {}, bool terminal = false,
                    bool utf8 = true)
{
    Streams streams;
    CliContext context;
    context.in = &streams.in;
    context.out = &streams.out;
    context.err = &streams.err;
    context.outIsTerminal = terminal;
    context.utf8Locale = utf8;
    context.doctorEnvironment = [environment] { return environment; };
    DoctorRun run;
    // RunCli's result is doctor's status: 0 when the fan is ready, 3 when no fan is found, and 4
    // when a later step fails, as the rows below expect.
    run.status = RunCli(QStringList{"vortigram-cli", "doctor"} + options, context);
    run.out = QString::fromUtf8(streams.out.data());
    return run;
}

// Encodes the value of the system.posix_acl_access attribute: a 32-bit version, then for each
// entry a 16-bit tag, 16-bit permissions and a 32-bit id, all little-endian. One entry gives 4 + 8
// = 12 bytes.
QByteArray Acl(const QList<AclEntry> &entries, quint32 version = 2)
{
    QByteArray bytes;
    const auto le16 = [&bytes](quint16 value) {
        bytes.append(char(value & 0xFF));
        bytes.append(char(value >> 8));
    };
    // le32 writes the low half first, keeping little-endian order.
    const auto le32 = [&le16](quint32 value) {
        le16(quint16(value & 0xFFFF));
        le16(quint16(value >> 16));
    };
    le32(version);
    for (const AclEntry &entry : entries) {
        le16(entry.tag);
        le16(entry.perm);
        le32(entry.id);
    }
    return bytes;
}

using Acls = QList<AclEntry>;

} // namespace

// Registers Machine and Acls with the meta-type system, so they can be columns of test data.
Q_DECLARE_METATYPE(Machine)
Q_DECLARE_METATYPE(Acls)

// doctor walks a fake machine from the USB bus to an open node and names
// the first thing in the way.
class CliDoctorTest : public QObject
{
    Q_OBJECT

private slots:
    void diagnosesTheMachine_data()
    {
        QTest::addColumn<Machine>("machine");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("failing"); // the steps marked FAIL, in order
        QTest::addColumn<QString>("next");        // words of the next thing to do

        // No fan is the only row with status 3; every later row fails at a later step and gets 4.
        QTest::newRow("no fan") << Machine().noFan().rule(QStringLiteral("etc")) << 3 << QStringList{"no fan 0c45:7701"}
                                << "Plug the fan in";
        QTest::newRow("on the bus, no hidraw device")
            << Machine().noHidraw().rule(QStringLiteral("etc")) << 4 << QStringList{"the kernel made no hidraw device"}
            << "hid and usbhid modules";
        QTest::newRow("a hidraw device, no node")
            << Machine().noNode().rule(QStringLiteral("etc")) << 4
            << QStringList{"the kernel made hidraw1, but there is no"} << "udev is running";
        // A 0600 node with no rule fails twice, at opening and at the rule, and the next step
        // names the install script.
        QTest::newRow("no access, no rule")
            << Machine() << 4 << QStringList{"may not open it for writing", "is not installed"}
            << "Run sudo tools/install-udev-rule, which applies the rule to the fan plugged in now";
        QTest::newRow("rule only where udev does not read")
            << Machine().rule(QStringLiteral("local")) << 4
            << QStringList{"may not open it for writing", "where udev does not read rules"}
            << "puts the rule in /etc/udev/rules.d where udev reads it";
        QTest::newRow("plugged in before the rule")
            << Machine().rule(QStringLiteral("lib"), true) << 4
            << QStringList{"may not open it for writing", "plugged in before it"}
            << "Unplug the fan and plug it in again.";
        QTest::newRow("over SSH") << Machine().rule(QStringLiteral("etc")).overSsh() << 4
                                  << QStringList{"may not open it for writing", "over SSH"} << "or run as root";
        // Mode 0666 lets the fake user open the node, so no step fails.
        QTest::newRow("working") << Machine().mode(0666).rule(QStringLiteral("etc")) << 0 << QStringList{}
                                 << "Nothing: the fan is ready.";
        // No rule is needed when the mode already lets everyone open the node, even over SSH.
        QTest::newRow("working over SSH, through its mode")
            << Machine().mode(0666).overSsh() << 0 << QStringList{} << "Nothing: the fan is ready.";
        QTest::newRow("two fans, one not usable") << Machine().rule(QStringLiteral("etc")).twoFans() << 4
                                                  << QStringList{"may not open it for writing"} << "Unplug the fan";
    }
    void diagnosesTheMachine()
    {
        QFETCH(Machine, machine);
        QFETCH(int, status);
        QFETCH(QStringList, failing);
        QFETCH(QString, next);
        QTemporaryDir dir;
        FakeMachine fake(dir.path());
        fake.build(machine);
        // The setup helpers fail through QVERIFY inside void functions, which only return from the
        // helper, so the test stops here if any setup step failed.
        if (QTest::currentTestFailed())
            return;

        const DoctorRun run = RunDoctor(fake.environment());
        QCOMPARE(run.status, status);
        // Each non-empty line must be a step marked ok or FAIL, a Next line or a Fan heading; the
        // FAIL lines are gathered in order, to match the expected list.
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList failed;
        for (const QString &line : lines) {
            QVERIFY2(line.startsWith(QLatin1String("ok   ")) || line.startsWith(QLatin1String("FAIL "))
                         || line.startsWith(QLatin1String("Next: ")) || line.startsWith(QLatin1String("Fan ")),
                     qPrintable(line));
            if (line.startsWith(QLatin1String("FAIL ")))
                failed << line;
        }
        QCOMPARE(failed.size(), failing.size());
        for (qsizetype i = 0; i < failing.size(); ++i)
            QVERIFY2(failed[i].contains(failing[i]), qPrintable(failed[i]));
        QVERIFY2(run.out.contains(QStringLiteral("Next: ")) && run.out.contains(next), qPrintable(run.out));
        // Every fan gets a block of its own, with its own next step.
        const qsizetype fans = (machine.fan ? 1 : 0) + (machine.secondFan ? 1 : 0);
        // Even with no fan there is one Next line, hence the max with 1.
        QCOMPARE(run.out.count(QStringLiteral("Next: ")), std::max<qsizetype>(fans, 1));
        if (machine.fan)
            QVERIFY2(run.out.contains(QStringLiteral("at 1-1.2 (bus 1, device 2)")), qPrintable(run.out));
        // The mode prints as four octal digits: 0600 becomes "0600" and 0666 becomes "0666".
        if (machine.fan && machine.hidraw && machine.node)
            QVERIFY2(run.out.contains(QStringLiteral("/hidraw1: owner root, group root, mode %1")
                                          .arg(machine.nodeMode, 4, 8, QLatin1Char('0'))),
                     qPrintable(run.out));
    }

    // The marks only where a terminal that speaks UTF-8 shows them.
    void marksSuitTheOutput_data()
    {
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("fail");
        // clang-format off
        QTest::newRow("UTF-8 terminal") << true << true << "✓ " << "✗ ";
        QTest::newRow("terminal in another locale") << true << false << "ok   " << "FAIL ";
        QTest::newRow("pipe") << false << true << "ok   " << "FAIL ";
        // clang-format on
    }
    void marksSuitTheOutput()
    {
        QFETCH(bool, terminal);
        QFETCH(bool, utf8);
        QFETCH(QString, ok);
        QFETCH(QString, fail);
        QTemporaryDir dir;
        FakeMachine fake(dir.path());
        fake.build(Machine().rule(QStringLiteral("etc")));
        const DoctorRun run = RunDoctor(fake.environment(), {}, terminal, utf8);
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One fan with a 0600 node and a rule in etc gives six lines: the five steps, where only
        // the third, opening, fails, then Next.
        QCOMPARE(lines.size(), 6);
        for (int i : {0, 1, 3, 4})
            QVERIFY2(lines[i].startsWith(ok), qPrintable(lines[i]));
        QVERIFY2(lines[2].startsWith(fail), qPrintable(lines[2]));
        // The fail mark of the other style must appear nowhere.
        QVERIFY(!run.out.contains(utf8 && terminal ? QStringLiteral("FAIL") : QStringLiteral("✗")));
    }

    void jsonHoldsTheSameReport()
    {
        QTemporaryDir dir;
        FakeMachine fake(dir.path());
        fake.build(Machine().rule(QStringLiteral("etc")).twoFans());
        const DoctorRun text = RunDoctor(fake.environment());
        // Both runs read the same fake machine, so every JSON step must match a line of the text
        // report.
        const DoctorRun run = RunDoctor(fake.environment(), {QStringLiteral("--json")});
        QCOMPARE(run.status, 4);
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(document.isObject());
        const QJsonObject object = document.object();
        QCOMPARE(object.value(QStringLiteral("status")).toInt(-1), 4);
        QVERIFY(object.value(QStringLiteral("next")).toString().startsWith(QStringLiteral("Unplug the fan")));
        const QJsonArray steps = object.value(QStringLiteral("steps")).toArray();
        QStringList keys, fans, lines;
        for (const QJsonValue &value : steps) {
            const QJsonObject step = value.toObject();
            QVERIFY(step.value(QStringLiteral("ok")).isBool());
            keys << step.value(QStringLiteral("step")).toString();
            fans << step.value(QStringLiteral("fan")).toString();
            // Each step is rebuilt as a text line with the plain marks, which the default run uses
            // because it is not a terminal.
            lines << (step.value(QStringLiteral("ok")).toBool() ? QStringLiteral("ok   ") : QStringLiteral("FAIL "))
                         + step.value(QStringLiteral("detail")).toString();
        }
        // Each fan reports the same five steps in this order, the first fan's block before the
        // second's.
        const QStringList order{"usb", "node", "open", "rule", "seat"};
        QCOMPARE(keys, order + order);
        QCOMPARE(fans, QStringList(5, QStringLiteral("1-1.2")) + QStringList(5, QStringLiteral("2-1")));
        for (const QString &line : lines)
            QVERIFY2(text.out.contains(line), qPrintable(line));
        const QJsonArray perFan = object.value(QStringLiteral("fans")).toArray();
        QCOMPARE(perFan.size(), 2);
        // The top-level status is 4 while the per-fan statuses are 4 and 0: one fan that cannot be
        // used is enough to fail.
        QCOMPARE(perFan[0].toObject().value(QStringLiteral("status")).toInt(-1), 4);
        QCOMPARE(perFan[1].toObject().value(QStringLiteral("status")).toInt(-1), 0);
    }

    // The kernel's own record of an ACL, as udev's uaccess writes it, is
    // read where the file system keeps one.
    void readsTheNodesAcl()
    {
        QTemporaryDir dir;
        FakeMachine fake(dir.path());
        fake.build(Machine().rule(QStringLiteral("etc")));
        const QByteArray node = QFile::encodeName(fake.path(QStringLiteral("dev/hidraw1")));
        // A named user entry with rw under a rw mask grants the fake user access that the node's
        // 0600 mode alone does not.
        const QByteArray acl = Acl({{AclEntry::UserObj, 6, 0},
                                    {AclEntry::User, 6, kUser},
                                    {AclEntry::GroupObj, 0, 0},
                                    {AclEntry::Mask, 6, 0},
                                    {AclEntry::Other, 0, 0}});
        // setxattr fails where the file system keeps no ACLs, and the test is skipped there.
        if (::setxattr(node.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) != 0)
            QSKIP("This file system keeps no ACLs.");
        const DoctorRun run = RunDoctor(fake.environment());
        QCOMPARE(run.status, 0);
        // The report names the ACL's user entry with rw- permissions.
        QVERIFY2(run.out.contains(QStringLiteral(", ACL user:")) && run.out.contains(QStringLiteral(":rw-")),
                 qPrintable(run.out));
    }

    void parsesAcls_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("entries");
        // Three entries: 4 + 3 × 8 = 28 bytes.
        const QByteArray good = Acl({{AclEntry::UserObj, 6, 0}, {AclEntry::User, 6, 70000}, {AclEntry::Other, 4, 0}});
        QTest::newRow("three entries") << good << 3;
        // A version-1 record yields no entries.
        QTest::newRow("another version") << Acl({{AclEntry::UserObj, 6, 0}}, 1) << 0;
        // Cutting three bytes tears the last entry, and then the whole list is rejected, not just
        // that entry.
        QTest::newRow("torn") << good.chopped(3) << 0;
        // Empty input has no version and yields no entries.
        QTest::newRow("nothing") << QByteArray() << 0;
    }
    void parsesAcls()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, entries);
        const QList<AclEntry> acl = ParseAcl(bytes);
        QCOMPARE(acl.size(), entries);
        if (entries == 3) {
            QCOMPARE(acl[1].tag, quint16(AclEntry::User));
            QCOMPARE(acl[1].perm, quint16(6));
            QCOMPARE(acl[1].id, quint32(70000));
            QCOMPARE(acl[2].perm, quint16(4));
        }
    }

    // Who may open a node for reading and writing, as the kernel decides.
    void decidesAccess_data()
    {
        QTest::addColumn<uint>("uid");
        QTest::addColumn<uint>("owner");
        QTest::addColumn<uint>("group");
        QTest::addColumn<uint>("mode");
        QTest::addColumn<Acls>("acl");
        QTest::addColumn<bool>("may");
        const Acls none;
        // Root may open the node whatever the mode, even 0000.
        QTest::newRow("root, whatever the mode") << 0u << 5u << 5u << 0000u << none << true;
        QTest::newRow("owner") << kUser << kUser << 5u << 0600u << none << true;
        // For the owner only the owner bits count: 0466 gives the owner read only, and the write
        // bits for others do not help.
        QTest::newRow("owner, read only, others may write") << kUser << kUser << 5u << 0466u << none << false;
        QTest::newRow("another user") << kUser << 0u << 0u << 0600u << none << false;
        QTest::newRow("everyone") << kUser << 0u << 0u << 0666u << none << true;
        QTest::newRow("in the group") << kUser << 0u << kUserGroup << 0660u << none << true;
        // The same holds for the group class: 0646 lets the group only read, though others may
        // write.
        QTest::newRow("in the group, which may only read") << kUser << 0u << kUserGroup << 0646u << none << false;
        QTest::newRow("not in the group") << kUser << 0u << 5u << 0660u << none << false;
        // A named user entry with rw under a rw mask.
        const Acls forUser{{AclEntry::UserObj, 6, 0},
                           {AclEntry::User, 6, kUser},
                           {AclEntry::GroupObj, 6, 0},
                           {AclEntry::Mask, 6, 0},
                           {AclEntry::Other, 0, 0}};
        QTest::newRow("an ACL entry for the user") << kUser << 0u << 0u << 0660u << forUser << true;
        Acls masked = forUser;
        // Entry 3 is the mask; cutting it to read limits the user entry's rw to read.
        masked[3].perm = 4;
        QTest::newRow("an ACL entry the mask limits") << kUser << 0u << 0u << 0640u << masked << false;
        const Acls forGroup{{AclEntry::UserObj, 6, 0},
                            {AclEntry::GroupObj, 0, 0},
                            {AclEntry::Group, 6, kUserGroup},
                            {AclEntry::Mask, 6, 0},
                            {AclEntry::Other, 0, 0}};
        // A named group entry for the user's group grants access, though the owning group entry
        // grants none.
        QTest::newRow("an ACL entry for a group of the user") << kUser << 0u << 0u << 0660u << forGroup << true;
        // Uid 1001 matches no named entry and falls to the other entry, which grants nothing.
        QTest::newRow("an ACL entry for another user") << 1001u << 0u << 0u << 0660u << forUser << false;
    }
    void decidesAccess()
    {
        QFETCH(uint, uid);
        QFETCH(uint, owner);
        QFETCH(uint, group);
        QFETCH(uint, mode);
        QFETCH(Acls, acl);
        QFETCH(bool, may);
        // The user's groups are always kUserGroup alone, so the group column decides membership.
        QCOMPARE(MayReadWrite(uid, {kUserGroup}, owner, group, mode, acl), may);
    }

    // The program as installed, on this machine, where no fan is plugged in.
    void runsOnThisMachine()
    {
        // Skips when a device with the fan's ids is on this machine's USB bus, since doctor would
        // then not report status 3.
        const QDir devices(QStringLiteral("/sys/bus/usb/devices"));
        for (const QString &name : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile vendor(devices.filePath(name) + QStringLiteral("/idVendor"));
            QFile product(devices.filePath(name) + QStringLiteral("/idProduct"));
            if (vendor.open(QIODevice::ReadOnly) && product.open(QIODevice::ReadOnly)
                && vendor.readAll().trimmed() == "0c45" && product.readAll().trimmed() == "7701")
                QSKIP("A fan is plugged into this machine.");
        }
        // On a machine with no fan, the installed program must exit normally with status 3 and
        // report no fan on its first line.
        const ProgramRun run = RunCliProgram({QStringLiteral("doctor")});
        QVERIFY(run.exitedNormally);
        QCOMPARE(run.status, 3);
        QVERIFY2(run.out.startsWith("FAIL no fan 0c45:7701 on the USB bus\n"), run.out.constData());
        QVERIFY(run.out.contains("\nNext: Plug the fan in"));
    }

    // The real environment asks logind through sd-login: a session it does
    // not have is unknown, and this process's own session, if any, is one
    // it knows.
    void realSessionsComeFromLogind()
    {
        // Real() must set both lookups, session and ownSession.
        const DoctorEnvironment real = DoctorEnvironment::Real();
        QVERIFY(real.session && real.ownSession);
        // A made-up session id must come back as not known.
        QVERIFY(!real.session(QStringLiteral("no-such-session")).known);
        const QString own = real.ownSession();
        // This process may run in no session at all, so its own session is checked only when one
        // is reported.
        if (!own.isEmpty())
            QVERIFY(real.session(own).known);
    }
};

VORTIGRAM_TEST_CLASS(CliDoctorTest);
#include "tst_clidoctor.moc"
