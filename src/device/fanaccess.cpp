/*
 * Diagnoses, for each fan on the USB bus, why this user can or cannot open it, reading sysfs, the
 * device nodes, their POSIX ACLs and logind through the roots and callbacks a DoctorEnvironment
 * supplies. Diagnose finds the rule and the user's seat once. DiagnoseFan then walks each fan from
 * its USB folder to a hidraw node under devRoot, stats it, reads its ACL and decides with
 * MayReadWrite, optionally confirmed by a real open. Each report collects steps (usb, node, open
 * when a node exists, rule, seat) and ends with a verdict and one piece of advice.
 */
#include "device/fanaccess.h"

#include "device/fanprotocol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <systemd/sd-login.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// ParseAcl accepts only an attribute whose leading 32-bit little-endian word equals this.
constexpr quint32 kAclVersion = 2;
// Read (4) plus write (2) in one rwx triplet; grants needs both bits, so r-- (4) or -w- (2) alone
// is refused.
constexpr mode_t kReadWrite = 06;

// Empty when the file cannot be opened, so a folder without a readable idVendor compares unequal
// and is skipped.
QByteArray ReadTrimmed(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// nullopt when stat fails; stat follows symbolic links, so the metadata is that of the target.
std::optional<struct stat> StatOf(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

// Lets a rule's install time be compared with a node's ctime; 2 s and 5 ns give 2000000005.
qint64 Nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Falls back to the number when the passwd database has no entry, so a report still names the
// owner.
QString UserName(uid_t uid)
{
    const passwd *entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

QString GroupName(gid_t gid)
{
    const group *entry = ::getgrgid(gid);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(gid);
}

// Only the low three bits are read; 6 gives rw-, 5 gives r-x.
QString Permissions(quint16 perm)
{
    QString text;
    text += QLatin1Char(perm & 4 ? 'r' : '-');
    text += QLatin1Char(perm & 2 ? 'w' : '-');
    text += QLatin1Char(perm & 1 ? 'x' : '-');
    return text;
}

// The entries ls and getfacl do not show from the mode bits already.
QString NamedEntries(const QList<AclEntry> &acl)
{
    // Named entries read like user:name:rw-; UserObj, GroupObj, Mask and Other are left out.
    QStringList named;
    for (const AclEntry &entry : acl) {
        if (entry.tag == AclEntry::User)
            named << QStringLiteral("user:%1:%2").arg(UserName(entry.id), Permissions(entry.perm));
        else if (entry.tag == AclEntry::Group)
            named << QStringLiteral("group:%1:%2").arg(GroupName(entry.id), Permissions(entry.perm));
    }
    return named.join(QLatin1Char(' '));
}

QList<AclEntry> ReadAcl(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // A first call with no buffer asks only for the size; zero or an error yields no entries,
    // which MayReadWrite treats as plain mode bits.
    const ssize_t size = ::getxattr(name.constData(), "system.posix_acl_access", nullptr, 0);
    if (size <= 0)
        return {};
    QByteArray bytes(size, Qt::Uninitialized);
    // Should the attribute grow between the two calls, this one fails for a too small buffer and
    // no entries are returned; only the bytes actually read are parsed.
    const ssize_t read = ::getxattr(name.constData(), "system.posix_acl_access", bytes.data(), bytes.size());
    return read > 0 ? ParseAcl(bytes.left(read)) : QList<AclEntry>();
}

struct UsbFan
{
    QString name; // 1-1.2
    QString path; // the device's own folder, links resolved
    QByteArray busnum, devnum;
};

// Folders are walked sorted by name, so 1-1.2 is reported before 1-1.3; one counts when its
// idVendor and idProduct, lowercased, equal the four-hex-digit texts.
QList<UsbFan> FansOnBus(const DoctorEnvironment &environment)
{
    QList<UsbFan> fans;
    const QDir devices(environment.sysRoot + QStringLiteral("/bus/usb/devices"));
    for (const QString &name : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = devices.filePath(name);
        if (ReadTrimmed(folder + QStringLiteral("/idVendor")).toLower() != FanVendorText().toLatin1()
            || ReadTrimmed(folder + QStringLiteral("/idProduct")).toLower() != FanProductText().toLatin1())
            continue;
        // canonicalFilePath resolves the bus link to the device's real folder, which HidrawOf
        // matches hidraw devices against; it is empty when the folder cannot be resolved.
        fans.append({name, QFileInfo(folder).canonicalFilePath(), ReadTrimmed(folder + QStringLiteral("/busnum")),
                     ReadTrimmed(folder + QStringLiteral("/devnum"))});
    }
    return fans;
}

// The hidraw nodes the kernel made for interfaces of that USB device.
QStringList HidrawOf(const DoctorEnvironment &environment, const UsbFan &fan)
{
    QStringList names;
    const QDir hidraw(environment.sysRoot + QStringLiteral("/class/hidraw"));
    for (const QString &name : hidraw.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString device = QFileInfo(hidraw.filePath(name) + QStringLiteral("/device")).canonicalFilePath();
        // The trailing slash keeps 1-1.2 from matching a sibling such as 1-1.20; the empty check
        // keeps an unresolved fan from matching every node through a bare slash prefix.
        if (!fan.path.isEmpty() && device.startsWith(fan.path + QLatin1Char('/')))
            names << name;
    }
    return names;
}

struct RuleState
{
    QString path;       // where udev reads it; empty when nowhere
    QString unreadPath; // found only where udev does not look
    qint64 installedNs = 0;
};

// The first folder of ruleFolders holding the rule wins. When none does, or stat fails on it, path
// is cleared, installedNs stays 0 and the folders udev does not read are searched instead.
RuleState FindRule(const DoctorEnvironment &environment)
{
    RuleState rule;
    rule.path = InstalledFanRule(environment.ruleFolders);
    if (const std::optional<struct stat> info = rule.path.isEmpty() ? std::nullopt : StatOf(rule.path)) {
        // A package keeps the mtime it was built with; the ctime is when the
        // file arrived on this machine.
        rule.installedNs = std::max(Nanoseconds(info->st_mtim), Nanoseconds(info->st_ctim));
        return rule;
    }
    rule.path.clear();
    rule.unreadPath = InstalledFanRule(environment.unreadRuleFolders);
    return rule;
}

struct SeatState
{
    bool remote = false;
    bool local = false; // active on a seat, as uaccess needs
    QString detail;
};

// The session comes from XDG_SESSION_ID, else from the ownSession callback; with neither, or with
// no session callback, the logind facts keep their defaults (unknown, no seat). SSH variables make
// the user remote whatever logind says.
SeatState FindSeat(const DoctorEnvironment &environment)
{
    SeatState seat;
    QString session = environment.environment.value(QStringLiteral("XDG_SESSION_ID"));
    if (session.isEmpty() && environment.ownSession)
        session = environment.ownSession();
    const bool ssh = environment.environment.contains(QStringLiteral("SSH_CONNECTION"))
                     || environment.environment.contains(QStringLiteral("SSH_CLIENT"));
    const SessionFacts facts =
        session.isEmpty() || !environment.session ? SessionFacts{} : environment.session(session);
    seat.remote = ssh || facts.remote;
    // Local needs all three: not remote, a seat, and the session active on it.
    seat.local = !seat.remote && !facts.seat.isEmpty() && facts.active;
    // The first matching reason wins, so an SSH login is reported as such even when logind knows
    // its session.
    if (ssh)
        seat.detail = QStringLiteral("logged in over SSH, not at the machine's seat");
    else if (session.isEmpty())
        seat.detail = QStringLiteral("in no login session");
    else if (!facts.known)
        seat.detail = QStringLiteral("session %1, which logind does not know").arg(session);
    else if (seat.remote)
        seat.detail = QStringLiteral("session %1 is a remote login, not at the machine's seat").arg(session);
    else if (facts.seat.isEmpty())
        seat.detail = QStringLiteral("session %1 has no seat").arg(session);
    else if (!seat.local)
        seat.detail = QStringLiteral("session %1 on %2 is not the active one").arg(session, facts.seat);
    else
        seat.detail = QStringLiteral("session %1 on %2, active").arg(session, facts.seat);
    return seat;
}

// sd-login's answers, each string it hands out freed here.
QString SdString(int result, char *text)
{
    // The string is freed on every path, also when the call failed; free of a null pointer does
    // nothing.
    const QString value = result >= 0 && text ? QString::fromUtf8(text) : QString();
    std::free(text);
    return value;
}

QString OwnSession()
{
    char *session = nullptr;
    return SdString(::sd_pid_get_session(0, &session), session);
}

SessionFacts SessionOf(const QString &id)
{
    const QByteArray name = id.toUtf8();
    SessionFacts facts;
    char *state = nullptr;
    // An unknown session returns at once with no seat, inactive and not remote, so FindSeat
    // reports it as unknown and not local.
    facts.known = !SdString(::sd_session_get_state(name.constData(), &state), state).isEmpty();
    if (!facts.known)
        return facts;
    char *seat = nullptr;
    facts.seat = SdString(::sd_session_get_seat(name.constData(), &seat), seat);
    facts.active = ::sd_session_is_active(name.constData()) > 0;
    facts.remote = ::sd_session_is_remote(name.constData()) > 0;
    return facts;
}

QString WhoAmI(const DoctorEnvironment &environment)
{
    // Reads like name (uid 1000), or 1000 (uid 1000) without a passwd entry.
    return QStringLiteral("%1 (uid %2)").arg(UserName(environment.uid)).arg(environment.uid);
}

// The steps that need no fan: where the rule is and where this user sits.
// plugNs, when known, is when udev last dealt with the fan's node.
void AddRuleAndSeat(const DoctorEnvironment &environment, const RuleState &rule, const SeatState &seat,
                    std::optional<qint64> plugNs, bool fanOpens, DoctorReport *report)
{
    // When the fan opens anyway, a missing rule or seat is still shown, but marked ok with this
    // note.
    const QString notNeeded =
        fanOpens ? QStringLiteral(" (not needed: this user may open the fan without it)") : QString();
    if (!rule.path.isEmpty()) {
        // A node ctime older than the rule means udev set the node up before the rule arrived;
        // without a plug time (no node, no fan) this is false and the rule counts as in place.
        const bool before = plugNs && *plugNs < rule.installedNs;
        report->steps.append(
            {QStringLiteral("rule"), !before || fanOpens,
             before ? QStringLiteral("udev rule %1 is installed, but the fan was plugged in before it").arg(rule.path)
                    : QStringLiteral("udev rule %1 is installed").arg(rule.path)});
    } else if (!rule.unreadPath.isEmpty()) {
        report->steps.append(
            {QStringLiteral("rule"), fanOpens,
             QStringLiteral("udev rule found only at %1, where udev does not read rules").arg(rule.unreadPath)
                 + notNeeded});
    } else {
        report->steps.append({QStringLiteral("rule"), fanOpens,
                              QStringLiteral("udev rule %1 is not installed (looked in %2)")
                                      .arg(kFanRuleName, environment.ruleFolders.join(QStringLiteral(", ")))
                                  + notNeeded});
    }
    // The note follows only a non-local seat, and the step fails only when the fan does not open
    // either.
    report->steps.append(
        {QStringLiteral("seat"), seat.local || fanOpens,
         QStringLiteral("%1 is %2").arg(WhoAmI(environment), seat.detail) + (seat.local ? QString() : notNeeded)});
}

// Rule and seat come in shared across fans; only the plug time and whether this fan opens differ
// per fan.
DoctorReport DiagnoseFan(const DoctorEnvironment &environment, const UsbFan &fan, const RuleState &rule,
                         const SeatState &seat)
{
    DoctorReport report;
    report.fan = fan.name;
    report.steps.append({QStringLiteral("usb"), true,
                         QStringLiteral("fan %1:%2 on the USB bus at %3 (bus %4, device %5)")
                             .arg(FanVendorText(), FanProductText(), fan.name, QString::fromLatin1(fan.busnum),
                                  QString::fromLatin1(fan.devnum))});
    const QStringList hidraw = HidrawOf(environment, fan);
    QString node;
    // The first hidraw name, in sorted order, with a node under devRoot is the one examined; other
    // hidraw nodes of the same fan are not.
    for (const QString &name : hidraw) {
        if (QFileInfo::exists(environment.devRoot + QLatin1Char('/') + name)) {
            node = environment.devRoot + QLatin1Char('/') + name;
            break;
        }
    }
    const std::optional<struct stat> info = node.isEmpty() ? std::nullopt : StatOf(node);
    // With no node to check, the verdict is NoAccess, and rule and seat are judged with no plug
    // time and as if the fan did not open.
    if (!info) {
        report.steps.append({QStringLiteral("node"), false,
                             hidraw.isEmpty() ? QStringLiteral("the kernel made no hidraw device for it")
                                              : QStringLiteral("the kernel made %1, but there is no %2/%1")
                                                    .arg(hidraw.first(), environment.devRoot)});
        AddRuleAndSeat(environment, rule, seat, std::nullopt, false, &report);
        // No hidraw at all points at the kernel; a hidraw without its node points at udev.
        report.next = hidraw.isEmpty()
                          ? QStringLiteral("Check that the kernel's hid and usbhid modules are loaded (journalctl -k "
                                           "tells what it did when the fan was plugged in), then plug it in again.")
                          : QStringLiteral("Check that udev is running (it makes the nodes in %1), then plug the fan "
                                           "in again.")
                                .arg(environment.devRoot);
        report.verdict = FanAccessVerdict::NoAccess;
        return report;
    }

    const QList<AclEntry> acl = ReadAcl(node);
    const QString named = NamedEntries(acl);
    // The mode is printed as four octal digits without the file type, so 020660 becomes 0660.
    report.steps.append(
        {QStringLiteral("node"), true,
         QStringLiteral("%1: owner %2, group %3, mode %4%5")
             .arg(node, UserName(info->st_uid), GroupName(info->st_gid))
             .arg(info->st_mode & 07777, 4, 8, QLatin1Char('0'))
             .arg(named.isEmpty() ? QStringLiteral(", no ACL entries") : QStringLiteral(", ACL %1").arg(named))});

    // The prediction from owner, group, mode and ACL. With probeOpen, access and then a real open
    // replace it, and the failing call's errno text is kept for the report.
    bool opens = MayReadWrite(environment.uid, environment.gids, info->st_uid, info->st_gid, info->st_mode, acl);
    QString why;
    if (environment.probeOpen) {
        const QByteArray path = QFile::encodeName(node);
        if (::access(path.constData(), R_OK | W_OK) != 0) {
            why = QStringLiteral("access: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            opens = false;
        } else {
            // The descriptor is closed at once; only whether open succeeds matters.
            const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            opens = fd >= 0;
            if (fd >= 0)
                ::close(fd);
            else
                why = QStringLiteral("open: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    report.steps.append(
        {QStringLiteral("open"), opens,
         opens ? QStringLiteral("%1 may open it for reading and writing").arg(WhoAmI(environment))
               : QStringLiteral("%1 may not open it for writing%2")
                     .arg(WhoAmI(environment), why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why))});
    // The node's ctime stands for when udev last set it up, the moment the rule's install time is
    // compared against.
    AddRuleAndSeat(environment, rule, seat, Nanoseconds(info->st_ctim), opens, &report);

    report.verdict = opens ? FanAccessVerdict::Ready : FanAccessVerdict::NoAccess;
    // Advice is picked by the first case that holds: opens, remote login, no rule where udev
    // reads, rule newer than the node, not the active local seat, else a replug with a hint to
    // check other rules.
    if (opens)
        report.next = QStringLiteral("Nothing: the fan is ready.");
    else if (seat.remote)
        report.next =
            QStringLiteral("The rule's uaccess serves only a user at the machine itself, never over SSH: give the fan "
                           "to a group with a rule of your own (GROUP=\"plugdev\", MODE=\"0660\" in place of "
                           "TAG+=\"uaccess\", this user in that group), or run as root.");
    else if (rule.path.isEmpty())
        report.next = rule.unreadPath.isEmpty()
                          ? QStringLiteral("Run %1, which applies the rule to the fan plugged in now (the "
                                           "window's Fix access does the same).")
                                .arg(environment.installRuleCommand)
                          : QStringLiteral("Run %1, which puts the rule in /etc/udev/rules.d where udev reads it "
                                           "and applies it to the fan plugged in now.")
                                .arg(environment.installRuleCommand);
    else if (rule.installedNs > Nanoseconds(info->st_ctim))
        report.next = QStringLiteral("Unplug the fan and plug it in again.");
    else if (!seat.local)
        report.next = QStringLiteral("Log in at the machine itself, or give the fan to a group with a rule of your "
                                     "own (GROUP=\"plugdev\", MODE=\"0660\", this user in that group), or run as "
                                     "root.");
    else
        report.next = QStringLiteral("Unplug the fan and plug it in again; if it still cannot be opened, another "
                                     "rule may override this one (udevadm test %1 tells).")
                          .arg(environment.sysRoot + QStringLiteral("/class/hidraw/") + QFileInfo(node).fileName());
    return report;
}

} // namespace

DoctorEnvironment DoctorEnvironment::Real()
{
    DoctorEnvironment environment;
    environment.environment = QProcessEnvironment::systemEnvironment();
    // Effective IDs, as the kernel checks them on open; the effective group leads the list.
    environment.uid = ::geteuid();
    environment.gids << ::getegid();
    // A count of 0 only asks how many; the second call fills the list, which is cut to what was
    // written, so a failure (got below 0) adds nothing.
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        QList<gid_t> groups(count);
        const int got = ::getgroups(count, groups.data());
        environment.gids += groups.mid(0, std::max(got, 0));
    }
    // Probing is meaningful here, as the kernel answers for this very process.
    environment.probeOpen = true;
    environment.ownSession = OwnSession;
    environment.session = SessionOf;
    return environment;
}

QStringList FanRuleFolders()
{
    return {QStringLiteral("/etc/udev/rules.d"), QStringLiteral("/run/udev/rules.d"),
            QStringLiteral("/usr/lib/udev/rules.d"), QStringLiteral("/lib/udev/rules.d")};
}

QStringList UnreadFanRuleFolders()
{
    return {QStringLiteral("/usr/local/lib/udev/rules.d"), QStringLiteral("/usr/local/etc/udev/rules.d")};
}

// Folders are tried in the given order, so the /etc copy wins over /run, /usr/lib and /lib.
QString InstalledFanRule(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QString path = folder + QLatin1Char('/') + kFanRuleName;
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

QString FanVendorText()
{
    // QString::arg in base 16 writes lowercase, padded to four digits, matching the lowercased
    // sysfs text FansOnBus compares.
    return QStringLiteral("%1").arg(kFanVendorId, 4, 16, QLatin1Char('0'));
}

QString FanProductText()
{
    return QStringLiteral("%1").arg(kFanProductId, 4, 16, QLatin1Char('0'));
}

// The layout is a 4-byte little-endian version, then 8-byte entries of tag (16 bits), perm (16
// bits) and id (32 bits). 28 bytes give three entries; 27 bytes, or fewer than 4, give none; a
// bare header gives an empty list.
QList<AclEntry> ParseAcl(const QByteArray &bytes)
{
    constexpr qsizetype kHeader = 4, kEntry = 8;
    if (bytes.size() < kHeader || (bytes.size() - kHeader) % kEntry != 0)
        return {};
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const auto le16 = [data](qsizetype at) { return quint16(data[at] | data[at + 1] << 8); };
    // The 32-bit value is built from two 16-bit reads, low half first.
    const auto le32 = [le16](qsizetype at) { return quint32(le16(at)) | quint32(le16(at + 2)) << 16; };
    if (le32(0) != kAclVersion)
        return {};
    QList<AclEntry> entries;
    for (qsizetype at = kHeader; at < bytes.size(); at += kEntry)
        entries.append({le16(at), le16(at + 2), le32(at + 4)});
    return entries;
}

bool MayReadWrite(uid_t uid, const QList<gid_t> &gids, uid_t owner, gid_t group, mode_t mode,
                  const QList<AclEntry> &acl)
{
    // Root and the owner are decided before any ACL: the owner gets the mode's top triplet alone,
    // so mode 0460 refuses its owner write even though the group has it.
    if (uid == 0)
        return true;
    const auto grants = [](unsigned perm) { return (perm & kReadWrite) == kReadWrite; };
    if (uid == owner)
        return grants(mode >> 6);
    // Without ACL entries the check is the plain one: the group bits if any of gids is the node's
    // group, else the other bits.
    if (acl.isEmpty()) {
        if (gids.contains(group))
            return grants(mode >> 3);
        return grants(mode);
    }
    // With an ACL, the mode's group bits are its mask, which limits every
    // entry but the owner's and the others'.
    unsigned mask = 07;
    // Without a Mask entry, the 07 above leaves every entry unmasked.
    for (const AclEntry &entry : acl) {
        if (entry.tag == AclEntry::Mask)
            mask = entry.perm;
    }
    // A named entry for this uid decides alone, through the mask: rw- under a mask of r-- (6 & 4)
    // is refused.
    for (const AclEntry &entry : acl) {
        if (entry.tag == AclEntry::User && entry.id == uid)
            return grants(entry.perm & mask);
    }
    // Every matching group entry, the owning group's included, is tried; one granting read and
    // write is enough, while matching some but being granted by none refuses without looking at
    // Other.
    bool inAGroup = false;
    for (const AclEntry &entry : acl) {
        const bool member = (entry.tag == AclEntry::GroupObj && gids.contains(group))
                            || (entry.tag == AclEntry::Group && gids.contains(gid_t(entry.id)));
        if (!member)
            continue;
        if (grants(entry.perm & mask))
            return true;
        inAGroup = true;
    }
    if (inAGroup)
        return false;
    // Other is not limited by the mask; an ACL without an Other entry refuses.
    for (const AclEntry &entry : acl) {
        if (entry.tag == AclEntry::Other)
            return grants(entry.perm);
    }
    return false;
}

QList<DoctorReport> Diagnose(const DoctorEnvironment &environment)
{
    // Rule and seat are found once and shared by every fan's report.
    const RuleState rule = FindRule(environment);
    const SeatState seat = FindSeat(environment);
    QList<DoctorReport> reports;
    for (const UsbFan &fan : FansOnBus(environment))
        reports.append(DiagnoseFan(environment, fan, rule, seat));
    if (!reports.isEmpty())
        return reports;
    // With no fan, one report with an empty fan name still shows where the rule and the seat
    // stand.
    DoctorReport none;
    none.steps.append({QStringLiteral("usb"), false,
                       QStringLiteral("no fan %1:%2 on the USB bus").arg(FanVendorText(), FanProductText())});
    // Root opens any node, so neither the rule nor a seat stands in its way.
    AddRuleAndSeat(environment, rule, seat, std::nullopt, environment.uid == 0, &none);
    none.next = QStringLiteral("Plug the fan in, then run this again.");
    none.verdict = FanAccessVerdict::NoFan;
    return {none};
}
