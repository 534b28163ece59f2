#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

#include <sys/types.h>

// A user's access to the fan on Linux, known in this one place: the udev
// rule that opens the fan to the user at the machine, where udev reads it,
// what installs it, and the diagnosis, step by step, of why a fan cannot be
// opened. The device backend, Fix access… and vortigram-cli doctor all ask
// here; doctor only words the diagnosis.

inline const QString kFanRuleName = QStringLiteral("70-vortigram.rules");
// Where the helper installs the rule: the administrator's folder, as a
// package owns the system's.
inline const QString kInstalledFanRulePath = QStringLiteral("/etc/udev/rules.d/70-vortigram.rules");
// What installs the rule from a source tree whose build has no helper (or
// from a copy of the program alone).
inline const QString kSourceTreeRuleCommand = QStringLiteral("sudo tools/install-udev-rule");

// The folders udev reads rules from, the administrator's first.
QStringList FanRuleFolders();
// Where an install with another prefix may have put the rule, which udev
// never reads.
QStringList UnreadFanRuleFolders();
// The rule's path where udev reads it; empty when it is in none of them.
QString InstalledFanRule(const QStringList &folders = FanRuleFolders());

// The fan's IDs as sysfs and udev write them: "0c45", "7701".
QString FanVendorText();
QString FanProductText();

// What logind knows of one login session.
struct SessionFacts
{
    bool known = false; // logind has the session
    QString seat;       // empty for a session without a seat
    bool active = false;
    bool remote = false;
};

// Where the diagnosis looks and who it asks for: the machine's own folders,
// logind through sd-login, and this process's user by default; tests point
// every root into a tree of their own, answer for logind and name a user of
// their choosing.
struct DoctorEnvironment
{
    QString sysRoot = QStringLiteral("/sys");
    QString devRoot = QStringLiteral("/dev");
    QStringList ruleFolders = FanRuleFolders();
    QStringList unreadRuleFolders = UnreadFanRuleFolders();
    // This process's login session, when it has one; what logind knows of
    // a session.
    std::function<QString()> ownSession;
    std::function<SessionFacts(const QString &)> session;
    // What installs the rule and applies it to a fan plugged in now.
    QString installRuleCommand = kSourceTreeRuleCommand;
    QProcessEnvironment environment;
    uid_t uid = 0;
    QList<gid_t> gids;
    // Also open the node for real; only meaningful for this process's own
    // user, since the kernel answers for it and not for an invented one.
    bool probeOpen = false;

    // This process's user on this machine, asking logind through sd-login.
    static DoctorEnvironment Real();
};

// One entry of a POSIX access ACL as the kernel stores it in the
// system.posix_acl_access attribute.
struct AclEntry
{
    enum Tag : quint16 { UserObj = 0x01, User = 0x02, GroupObj = 0x04, Group = 0x08, Mask = 0x10, Other = 0x20 };
    quint16 tag = 0;
    quint16 perm = 0; // 4 read, 2 write, 1 execute
    quint32 id = 0;   // the user or group of a User or Group entry
};

// The attribute's bytes as entries; empty when they are no ACL this code
// knows (another version, a torn length).
QList<AclEntry> ParseAcl(const QByteArray &bytes);

// Whether uid, member of gids, may read and write a node with that owner,
// group, mode and ACL, by the kernel's rules for an access check.
bool MayReadWrite(uid_t uid, const QList<gid_t> &gids, uid_t owner, gid_t group, mode_t mode,
                  const QList<AclEntry> &acl);

struct DoctorStep
{
    QString step; // a short key for scripts: usb, node, open, rule, seat
    bool ok = false;
    QString detail;
};

// How it stands with one fan, worst last.
enum class FanAccessVerdict { Ready, NoFan, NoAccess };

// What the diagnosis found for one fan, or for no fan at all (fan empty).
struct DoctorReport
{
    QString fan; // the USB device's sysfs name, such as 1-1.2
    QList<DoctorStep> steps;
    QString next;
    FanAccessVerdict verdict = FanAccessVerdict::Ready;
};

// Walks from the USB bus to an open node, for each fan attached; one
// report with no fan when none is.
QList<DoctorReport> Diagnose(const DoctorEnvironment &environment);
