#include "picture/picturedecoder.h"
#include "picture/picturesandbox.h"
#include "support/testregistry.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// What one attempt did in a child process that first set the reader's
// limits and, when asked, its confinement: 1 it worked, 0 it was refused,
// and the confinement's report.
struct Attempt
{
    int worked = -1;
    QString confinement;
};

Attempt TryInChild(bool confined, const std::function<bool()> &attempt)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        LimitReaderProcess();
        const QByteArray report = confined ? ConfineReaderProcess().toUtf8() : QByteArray();
        const char worked = attempt() ? '1' : '0';
        [[maybe_unused]] const ssize_t a = ::write(channel[1], &worked, 1);
        [[maybe_unused]] const ssize_t b = ::write(channel[1], report.constData(), size_t(report.size()));
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray said;
    char chunk[256];
    ssize_t got = 0;
    while ((got = ::read(channel[0], chunk, sizeof chunk)) > 0)
        said.append(chunk, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (said.isEmpty())
        return {};
    return {said.at(0) == '1' ? 1 : 0, QString::fromUtf8(said.mid(1))};
}

bool Opened(int fd)
{
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

Q_DECLARE_METATYPE(std::function<bool()>)

// The reader process's limits, and what its confinement leaves it: no
// file to open or make, no socket, no program to start. Each attempt is
// made first without the confinement, so that what it refuses is known to
// work otherwise.
class ReaderConfinementTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile file(m_dir.filePath(QStringLiteral("picture.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("pixels");
    }

    void refused_data()
    {
        QTest::addColumn<std::function<bool()>>("attempt");
        const QByteArray existing = QFile::encodeName(m_dir.filePath(QStringLiteral("picture.png")));
        const QByteArray fresh = QFile::encodeName(m_dir.filePath(QStringLiteral("made.txt")));
        const QByteArray folder = QFile::encodeName(m_dir.path());
        QTest::newRow("read a file") << std::function<bool()>(
            [existing] { return Opened(::open(existing.constData(), O_RDONLY)); });
        QTest::newRow("read a device") << std::function<bool()>([] { return Opened(::open("/dev/zero", O_RDONLY)); });
        QTest::newRow("list a folder") << std::function<bool()>(
            [folder] { return Opened(::open(folder.constData(), O_RDONLY | O_DIRECTORY)); });
        QTest::newRow("make a file") << std::function<bool()>([fresh] {
            const bool made = Opened(::open(fresh.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600));
            ::unlink(fresh.constData());
            return made;
        });
        QTest::newRow("a TCP socket") << std::function<bool()>(
            [] { return Opened(::socket(AF_INET, SOCK_STREAM, 0)); });
        QTest::newRow("a UNIX socket") << std::function<bool()>(
            [] { return Opened(::socket(AF_UNIX, SOCK_STREAM, 0)); });
        QTest::newRow("start a program") << std::function<bool()>([] {
            char *const arguments[] = {const_cast<char *>("true"), nullptr};
            ::execv("/bin/true", arguments);
            return false; // only when it was refused
        });
    }
    void refused()
    {
        QFETCH(std::function<bool()>, attempt);
        // "start a program" ends the child unconfined: then nothing is said.
        const Attempt free = TryInChild(false, attempt);
        QVERIFY(free.worked != 0);
        const Attempt confined = TryInChild(true, attempt);
        QCOMPARE(confined.worked, 0);
        QVERIFY2(!confined.confinement.startsWith(QLatin1String("failed:")), qPrintable(confined.confinement));
        QVERIFY2(confined.confinement.contains(QLatin1String("seccomp")), qPrintable(confined.confinement));
        // Landlock where the kernel offers it (a version of 1 or more).
        if (::syscall(SYS_landlock_create_ruleset, nullptr, 0, 1u) >= 1)
            QVERIFY2(confined.confinement.startsWith(QLatin1String("landlock ")), qPrintable(confined.confinement));
    }

    // The limits, lowered before the reader reads a byte, and never raised.
    void limits()
    {
        const Attempt within = TryInChild(false, [] {
            rlimit cpu{}, space{}, core{};
            ::getrlimit(RLIMIT_CPU, &cpu);
            ::getrlimit(RLIMIT_AS, &space);
            ::getrlimit(RLIMIT_CORE, &core);
            const bool spaceKept = kSanitized || space.rlim_cur <= rlim_t(kReaderAddressSpaceMb) * 1024 * 1024;
            return cpu.rlim_cur == rlim_t(kReaderCpuSeconds) && cpu.rlim_max == rlim_t(kReaderCpuSeconds + 1)
                   && spaceKept && core.rlim_cur == 0 && ::prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0) == 1;
        });
        QCOMPARE(within.worked, 1);
    }
};

VORTIGRAM_TEST_CLASS(ReaderConfinementTest);
#include "tst_pictureconfine.moc"
