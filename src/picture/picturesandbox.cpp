#include "picture/picturesandbox.h"

#include "picture/picturedecoder.h"

#include <QStringList>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VORTIGRAM_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VORTIGRAM_SANITIZED 1
#endif
#endif

namespace {

#ifdef Q_OS_UNIX
// Lowers a limit, never raises it: a user's own ulimit stays in force.
void Lower(int resource, rlim_t soft, rlim_t hard)
{
    rlimit current{};
    if (::getrlimit(resource, &current) != 0)
        return;
    const auto lower = [](rlim_t now, rlim_t wanted) { return now == RLIM_INFINITY ? wanted : std::min(now, wanted); };
    rlimit wanted{lower(current.rlim_cur, soft), lower(current.rlim_max, hard)};
    wanted.rlim_cur = std::min(wanted.rlim_cur, wanted.rlim_max);
    ::setrlimit(resource, &wanted);
}
#endif

#ifdef Q_OS_LINUX
// Landlock's interface, written out here so that the build does not depend
// on how new the machine's kernel headers are: each ABI version handles
// more, and a ruleset names only what the running kernel knows.
struct LandlockRuleset
{
    quint64 handledAccessFs = 0;
    quint64 handledAccessNet = 0; // ABI 4
    quint64 scoped = 0;           // ABI 6
};
constexpr unsigned kLandlockVersion = 1u << 0;

// Every file right of each ABI version: with no rule that grants any, none
// is allowed anywhere.
quint64 LandlockFileRights(long abi)
{
    quint64 rights = (1ULL << 13) - 1; // ABI 1: execute to make a symbolic link
    if (abi >= 2)
        rights |= 1ULL << 13; // refer
    if (abi >= 3)
        rights |= 1ULL << 14; // truncate
    if (abi >= 5)
        rights |= 1ULL << 15; // ioctl on devices
    return rights;
}

QString Landlock()
{
#ifdef SYS_landlock_create_ruleset
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, kLandlockVersion);
    if (abi < 1)
        return {}; // not built in, or switched off at boot
    LandlockRuleset ruleset;
    ruleset.handledAccessFs = LandlockFileRights(abi);
    size_t size = offsetof(LandlockRuleset, handledAccessNet);
    if (abi >= 4) {
        ruleset.handledAccessNet = 0x3; // bind and connect, TCP
        size = offsetof(LandlockRuleset, scoped);
    }
    if (abi >= 6) {
        ruleset.scoped = 0x3; // abstract UNIX sockets and signals outside
        size = sizeof ruleset;
    }
    const long fd = ::syscall(SYS_landlock_create_ruleset, &ruleset, size, 0);
    if (fd < 0)
        return QStringLiteral("failed: landlock ruleset: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    const long done = ::syscall(SYS_landlock_restrict_self, fd, 0);
    const int error = errno;
    ::close(static_cast<int>(fd));
    if (done != 0)
        return QStringLiteral("failed: landlock: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
    return QStringLiteral("landlock %1").arg(abi);
#else
    return {};
#endif
}

#if defined(__x86_64__)
#define VORTIGRAM_AUDIT_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define VORTIGRAM_AUDIT_ARCH AUDIT_ARCH_AARCH64
#endif

// The calls refused (EPERM): those that open, make or change a file by
// name, make a socket, or start a program. A filter on names and not on
// arguments: what a decoder may still do is compute, allocate, make
// threads and write to what is open already.
QString Seccomp()
{
#ifdef VORTIGRAM_AUDIT_ARCH
    // Left as written: split by an #ifdef, the list would be set a call a line.
    // clang-format off
    static const long kRefused[] = {
#ifdef SYS_open
        SYS_open, SYS_creat, SYS_mknod, SYS_link, SYS_symlink, SYS_unlink, SYS_rename, SYS_mkdir, SYS_rmdir,
        SYS_chmod, SYS_chown, SYS_lchown, SYS_fork, SYS_vfork,
#endif
        SYS_openat, SYS_openat2, SYS_open_by_handle_at, SYS_name_to_handle_at, SYS_mknodat, SYS_linkat,
        SYS_symlinkat, SYS_unlinkat, SYS_renameat, SYS_renameat2, SYS_mkdirat, SYS_fchmodat, SYS_fchownat,
        SYS_truncate, SYS_socket, SYS_socketpair, SYS_connect, SYS_bind, SYS_listen, SYS_accept, SYS_accept4,
        SYS_execve, SYS_execveat, SYS_ptrace, SYS_process_vm_readv, SYS_process_vm_writev, SYS_mount, SYS_chroot,
        SYS_pivot_root, SYS_setxattr, SYS_lsetxattr, SYS_removexattr, SYS_lremovexattr, SYS_utimensat,
    };
    // clang-format on
    QList<sock_filter> program;
    program.append(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    program.append(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, VORTIGRAM_AUDIT_ARCH, 1, 0));
    program.append(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    program.append(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
#ifdef __X32_SYSCALL_BIT
    // x32's numbers are another table on the same architecture.
    program.append(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, __X32_SYSCALL_BIT, 0, 1));
    program.append(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM));
#endif
    for (const long call : kRefused) {
        program.append(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<quint32>(call), 0, 1));
        program.append(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM));
    }
    program.append(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
        if (errno == EINVAL)
            return {}; // a kernel without seccomp filters
        return QStringLiteral("failed: seccomp: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    return QStringLiteral("seccomp");
#else
    return {};
#endif
}
#endif

} // namespace

void LimitReaderProcess()
{
#ifdef __GLIBC__
    // Each of glibc's malloc arenas reserves 64 MB of address space; Qt's
    // scaling threads would take several of the reader's 512 MB.
    mallopt(M_ARENA_MAX, 2);
#endif
#ifdef Q_OS_UNIX
#ifndef VORTIGRAM_SANITIZED
    const rlim_t space = rlim_t(kReaderAddressSpaceMb) * 1024 * 1024;
    Lower(RLIMIT_AS, space, space);
#endif
    Lower(RLIMIT_CPU, kReaderCpuSeconds, kReaderCpuSeconds + 1);
    Lower(RLIMIT_CORE, 0, 0);
#endif
#ifdef Q_OS_LINUX
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
#endif
}

QString ConfineReaderProcess()
{
#ifdef Q_OS_LINUX
    // Both need no new privileges, which the limits set; set again here so
    // that this stands on its own.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return QStringLiteral("failed: no new privileges: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    QStringList set;
    for (const QString &step : {Landlock(), Seccomp()}) {
        if (step.startsWith(QLatin1String("failed:")))
            return step;
        if (!step.isEmpty())
            set.append(step);
    }
    return set.join(QStringLiteral(", "));
#else
    return {};
#endif
}
