#include "cli/vortigramcli.h"
#include "clifixture.h"
#include "device/virtual/virtualfan.h"
#include "device/virtual/virtualhidplatform.h"
#include "support/testregistry.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>

namespace {

// Steps taken on the command's own event loop while it runs, each as soon
// as what it waits for has happened. Should a step wait for something that
// never comes, the command is interrupted all the same, so that the test
// fails on what it finds rather than hanging.
class Script : public QObject
{
public:
    struct Step
    {
        std::function<bool()> ready;
        std::function<void()> act;
    };

    explicit Script(QList<Step> steps)
        : m_steps(std::move(steps))
    {
        if (m_steps.isEmpty())
            return;
        connect(&m_look, &QTimer::timeout, this, [this] {
            while (!m_steps.isEmpty() && m_steps.first().ready())
                m_steps.takeFirst().act();
        });
        m_look.start(5);
        m_giveUp.setSingleShot(true);
        connect(&m_giveUp, &QTimer::timeout, this, [] { std::raise(SIGINT); });
        m_giveUp.start(60000);
    }

    bool done() const { return m_steps.isEmpty(); }

private:
    QList<Step> m_steps;
    QTimer m_look;
    QTimer m_giveUp;
};

QStringList SortedLines(const QByteArray &text)
{
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

const QString kAdvice = QStringLiteral("No access to the simulated fan: it was set up to refuse this user.");

} // namespace

// send to several fans at once: every fan attached, the fans named, and
// each fan as it is plugged in, on a bus in this process.
class CliFansTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_file;
    QByteArray m_image; // what a fan receives of m_file
    VirtualHidPlatform *m_bus = nullptr;

    // The bus the command makes has fans plugged in at its start; it
    // announces arrivals and removals, or with monitoring off, nothing.
    CliContext Context(Streams &streams, const QList<std::shared_ptr<VirtualFan>> &attached, bool monitoring = true)
    {
        CliContext context;
        context.in = &streams.in;
        context.out = &streams.out;
        context.err = &streams.err;
        context.makePlatform = [this, attached, monitoring] {
            auto platform = std::make_unique<VirtualHidPlatform>();
            platform->setMonitoringWorks(monitoring);
            for (const auto &fan : attached)
                platform->plug(fan, false);
            m_bus = platform.get();
            return platform;
        };
        context.glyphPlaces = {m_dir.filePath(QStringLiteral("no-glyphs.bin"))};
        return context;
    }

    bool gotTheImage(const std::shared_ptr<VirtualFan> &fan) const { return fan->received() == m_image; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("one.led"));
        QVERIFY(WriteAll(m_file, FormatLedFile(PatternedMessage(true, 1, 1, {}))));
        Streams streams;
        CliContext context = Context(streams, {});
        QCOMPARE(RunCli({"vortigram-cli", "image", "--raw", m_file}, context), 0);
        m_image = streams.out.data();
        QCOMPARE(m_image.size(), 32 * 8);
    }

    // Each fan named, or every fan, gets the whole image, side by side;
    // each says how it went in a line that starts with its path, and the
    // status is the worst of theirs.
    void sideBySide_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("fans"); // a, b and c: ok, silent, denied or absent
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<int>>("reports"); // the reports each fan received
        QTest::addColumn<QStringList>("lines");  // on standard error, in any order

        const QString sentA = QStringLiteral("/dev/fan-a: Sent 32 reports (256 bytes).");
        const QString sentB = QStringLiteral("/dev/fan-b: Sent 32 reports (256 bytes).");
        const QString sentC = QStringLiteral("/dev/fan-c: Sent 32 reports (256 bytes).");
        const QString silentA =
            QStringLiteral("/dev/fan-a: The fan stopped answering: no answer to report 1 of 32 within 0.5 s.");
        const QString silentB =
            QStringLiteral("/dev/fan-b: The fan stopped answering: no answer to report 1 of 32 within 0.5 s.");
        const QStringList quick{"--timeout", "0.5"};

        QTest::newRow("every fan, two") << QStringList{"--all"} << QStringList{"ok", "ok", "absent"} << 0
                                        << QList<int>{32, 32, 0} << QStringList{sentA, sentB};
        QTest::newRow("every fan, three") << QStringList{"--all"} << QStringList{"ok", "ok", "ok"} << 0
                                          << QList<int>{32, 32, 32} << QStringList{sentA, sentB, sentC};
        QTest::newRow("every fan, one") << QStringList{"--all"} << QStringList{"absent", "ok", "absent"} << 0
                                        << QList<int>{0, 32, 0} << QStringList{sentB};
        QTest::newRow("two named") << QStringList{"--device", "/dev/fan-c", "--device", "/dev/fan-a"}
                                   << QStringList{"ok", "ok", "ok"} << 0 << QList<int>{32, 0, 32}
                                   << QStringList{sentA, sentC};
        QTest::newRow("one named twice: as one")
            << QStringList{"--device", "/dev/fan-b", "--device", "/dev/fan-b"} << QStringList{"ok", "ok", "absent"} << 0
            << QList<int>{0, 32, 0} << QStringList{"Sent 32 reports (256 bytes) to /dev/fan-b."};
        QTest::newRow("one silent") << QStringList{"--all"} + quick << QStringList{"silent", "ok", "absent"} << 5
                                    << QList<int>{1, 32, 0} << QStringList{silentA, sentB};
        const QString deniedA = QStringLiteral("/dev/fan-a: ") + kAdvice;
        QTest::newRow("one denied") << QStringList{"--all"} << QStringList{"denied", "ok", "absent"} << 4
                                    << QList<int>{0, 32, 0} << QStringList{deniedA, sentB};
        QTest::newRow("denied and silent") << QStringList{"--all"} + quick << QStringList{"denied", "silent", "ok"} << 5
                                           << QList<int>{0, 1, 32} << QStringList{deniedA, silentB, sentC};
        QTest::newRow("a named fan not there")
            << QStringList{"--device", "/dev/fan-a", "--device", "/dev/fan-b"} << QStringList{"ok", "absent", "ok"} << 3
            << QList<int>{32, 0, 0} << QStringList{sentA, QStringLiteral("/dev/fan-b: No fan there.")};
        QTest::newRow("no fan at all") << QStringList{"--all"} << QStringList{"absent", "absent", "absent"} << 3
                                       << QList<int>{0, 0, 0} << QStringList{"No fan is attached."};
        QTest::newRow("every fan and one named")
            << QStringList{"--all", "--device", "/dev/fan-a"} << QStringList{"ok", "ok", "absent"} << 2
            << QList<int>{0, 0, 0}
            << QStringList{"--all sends to every fan and --device to the fans named: give one or the other.",
                           "Run \"vortigram-cli send --help\" for its options."};
    }
    void sideBySide()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, fans);
        QFETCH(int, status);
        QFETCH(QList<int>, reports);
        QFETCH(QStringList, lines);
        QList<std::shared_ptr<VirtualFan>> all;
        QList<std::shared_ptr<VirtualFan>> attached;
        for (qsizetype i = 0; i < fans.size(); ++i) {
            auto fan = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-%1").arg(QChar(char16_t(u'a' + i))));
            fan->setSilent(fans[i] == QLatin1String("silent"));
            fan->setAccessDenied(fans[i] == QLatin1String("denied"));
            all.append(fan);
            if (fans[i] != QLatin1String("absent"))
                attached.append(fan);
        }
        Streams streams;
        CliContext context = Context(streams, attached);
        const int ended = RunCli(QStringList{"vortigram-cli", "send", m_file} + options, context);
        lines.sort();
        QCOMPARE(SortedLines(streams.err.data()), lines);
        QCOMPARE(ended, status);
        QCOMPARE(streams.out.data(), QByteArray());
        for (qsizetype i = 0; i < all.size(); ++i) {
            QCOMPARE(all[i]->reportCount(), reports[i]);
            if (reports[i] == 32)
                QVERIFY(gotTheImage(all[i]));
        }
    }

    // The simulated bus has its one fan: --all sends to it, and --on-plug
    // sends to it once and waits.
    void simulatedFan_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("status");
        QTest::newRow("every fan") << "--all" << 0;
        QTest::newRow("as plugged in") << "--on-plug" << 130;
    }
    void simulatedFan()
    {
        QFETCH(QString, option);
        QFETCH(int, status);
        Streams streams;
        CliContext context = Context(streams, {});
        // Only --on-plug waits to be interrupted; the other has returned by then.
        QList<Script::Step> steps;
        if (status == 130)
            steps.append({[&] { return streams.err.data().contains("Sent"); }, [] { std::raise(SIGINT); }});
        Script script(steps);
        QCOMPARE(RunCli({"vortigram-cli", "send", "--simulate", option, m_file}, context), status);
        QCOMPARE(QString::fromUtf8(streams.err.data()),
                 QStringLiteral("Sending to the simulated fan.\nsimulated-fan: Sent 32 reports (256 bytes).\n"));
        QCOMPARE(FromHexDump(streams.out.data()), m_image);
    }

    // A fan attached at the start gets the image once; a fan plugged in
    // later gets it, and again when it is pulled out and plugged back.
    // Ctrl-C ends the waiting with 130.
    void onPlug()
    {
        auto a = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-a"));
        auto b = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-b"));
        auto bAgain = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-b"));
        Streams streams;
        CliContext context = Context(streams, {a});
        const auto said = [&streams](const char *words) { return streams.err.data().count(words); };
        Script script({
            {[&] { return said("/dev/fan-a: Sent") == 1; }, [&] { m_bus->plug(b); }},
            {[&] { return said("/dev/fan-b: Sent") == 1; },
             [&] {
                 m_bus->unplug(b);
                 m_bus->plug(bAgain);
             }},
            {[&] { return said("/dev/fan-b: Sent") == 2; }, [] { std::raise(SIGINT); }},
        });
        QCOMPARE(RunCli({"vortigram-cli", "send", "--on-plug", m_file}, context), 130);
        QVERIFY(script.done());
        QCOMPARE(SortedLines(streams.err.data()),
                 QStringList({"/dev/fan-a: Sent 32 reports (256 bytes).", "/dev/fan-b: Sent 32 reports (256 bytes).",
                              "/dev/fan-b: Sent 32 reports (256 bytes)."}));
        for (const auto &fan : {a, b, bAgain}) {
            QVERIFY(gotTheImage(fan));
            QCOMPARE(fan->downloadsStarted(), 1);
        }
    }

    // Ctrl-C ends the downloads running as interrupted; with --device only
    // the fans named are sent to.
    void onPlugInterrupted()
    {
        auto a = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-a"));
        auto b = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-b"));
        a->setSilent(true);
        Streams streams;
        CliContext context = Context(streams, {a, b});
        Script script({{[&] { return a->reportCount() == 1; }, [] { std::raise(SIGINT); }}});
        QCOMPARE(RunCli({"vortigram-cli", "send", "--on-plug", "--device", "/dev/fan-a", "--timeout", "60", m_file},
                        context),
                 130);
        QVERIFY(script.done());
        QCOMPARE(streams.err.data(), QByteArray("/dev/fan-a: Interrupted after report 1 of 32.\n"));
        QCOMPARE(b->reportCount(), 0);
    }

    // A fan that could not be opened is tried again at the next notice of
    // any device, as one found at another's notice may not be ready yet.
    void onPlugTriesAgain()
    {
        auto a = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-a"));
        auto mouse = std::make_shared<VirtualHidDevice>(0x046D, 0xC52B, QStringLiteral("/dev/mouse"));
        a->setAccessDenied(true);
        Streams streams;
        CliContext context = Context(streams, {a});
        Script script({
            {[&] { return streams.err.data().contains(kAdvice.toUtf8()); },
             [&] {
                 a->setAccessDenied(false);
                 m_bus->plug(mouse);
             }},
            {[&] { return streams.err.data().contains("/dev/fan-a: Sent"); }, [] { std::raise(SIGINT); }},
        });
        QCOMPARE(RunCli({"vortigram-cli", "send", "--on-plug", m_file}, context), 130);
        QVERIFY(script.done());
        QCOMPARE(QString::fromUtf8(streams.err.data()),
                 QStringLiteral("/dev/fan-a: %1\n/dev/fan-a: Sent 32 reports (256 bytes).\n").arg(kAdvice));
        QVERIFY(gotTheImage(a));
    }

    // Where the system tells of no arrivals, a look every second finds the
    // fans. A fan that is pulled out and back while its download still
    // waits for answers gets a new download once that one has ended, not
    // a second one beside it.
    void onPlugWithoutNotices()
    {
        auto first = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-a"));
        auto back = std::make_shared<VirtualFan>(QStringLiteral("/dev/fan-a"));
        first->setSilent(true);
        Streams streams;
        CliContext context = Context(streams, {first}, false);
        QElapsedTimer sincePulled;
        // Back after one look saw it gone, and before the next look, when
        // the first download still waits out its 3 seconds.
        const int gone = 1500;
        Script script({
            {[&] { return first->reportCount() == 1; },
             [&] {
                 m_bus->unplug(first, false);
                 sincePulled.start();
             }},
            {[&] { return sincePulled.elapsed() >= gone; }, [&] { m_bus->plug(back, false); }},
            {[&] { return streams.err.data().contains("/dev/fan-a: Sent"); }, [] { std::raise(SIGINT); }},
        });
        QCOMPARE(RunCli({"vortigram-cli", "send", "--on-plug", m_file}, context), 130);
        QVERIFY(script.done());
        QCOMPARE(QString::fromUtf8(streams.err.data()),
                 QStringLiteral("/dev/fan-a: The fan stopped answering: no answer to report 1 of 32 within 3 s.\n"
                                "/dev/fan-a: Sent 32 reports (256 bytes).\n"));
        QVERIFY(gotTheImage(back));
        QCOMPARE(back->downloadsStarted(), 1);
    }
};

VORTIGRAM_TEST_CLASS(CliFansTest);
#include "tst_clifans.moc"
