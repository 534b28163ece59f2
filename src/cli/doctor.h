#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// Where doctor looks and who it asks for: the machine's own folders and
// this process's user by default; tests point every root into a tree of
// their own and name a user of their choosing.
struct DoctorEnvironment
{
    QString sysRoot = QStringLiteral("/sys");
    QString devRoot = QStringLiteral("/dev");
    // The folders udev reads rules from, the administrator's first.
    QStringList ruleFolders{QStringLiteral("/etc/udev/rules.d"), QStringLiteral("/run/udev/rules.d"),
                            QStringLiteral("/usr/lib/udev/rules.d"), QStringLiteral("/lib/udev/rules.d")};
    // Where an install with another prefix may have put the rule, which
    // udev never reads.
    QStringList unreadRuleFolders{QStringLiteral("/usr/local/lib/udev/rules.d"),
                                  QStringLiteral("/usr/local/etc/udev/rules.d")};
    QString systemdRunRoot = QStringLiteral("/run/systemd");
    QString procSelf = QStringLiteral("/proc/self");
    // What installs the rule and applies it to a fan plugged in now.
    QString installRuleCommand = QStringLiteral("sudo tools/install-udev-rule");
    QProcessEnvironment environment;
    uid_t uid = 0;
    QList<gid_t> gids;
    // Also open the node for real; only meaningful for this process's own
    // user, since the kernel answers for it and not for an invented one.
    bool probeOpen = false;

    // This process's user on this machine.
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

// What doctor found for one fan, or for no fan at all (fan empty).
struct DoctorReport
{
    QString fan; // the USB device's sysfs name, such as 1-1.2
    QList<DoctorStep> steps;
    QString next;
    int status = 0; // the command's exit status for this fan
};

// Walks from the USB bus to an open node, for each fan attached; one
// report with no fan when none is.
QList<DoctorReport> Diagnose(const DoctorEnvironment &environment);
