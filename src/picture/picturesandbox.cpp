#include "picture/picturesandbox.h"

#include "picture/picturedecoder.h"

#include <QStringList>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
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
    return QString();
}
