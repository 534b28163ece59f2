#include "device/hidapiplatform.h"
#include "support/testregistry.h"

#include <QFileInfo>
#include <QTest>

// The real backend on whatever this machine has: it must work with no fan
// and refuse what is not a HID device.
class HidapiPlatformTest : public QObject
{
    Q_OBJECT

private slots:
    void listsWithoutTrouble()
    {
        HidapiPlatform platform;
        const QList<HidDeviceInfo> devices = platform.enumerate();
        for (const HidDeviceInfo &device : devices)
            QVERIFY(!device.path.isEmpty());
    }

    void refusesWhatIsNoHidDevice_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing node") << QStringLiteral("/dev/hidraw-vortigram-none");
        QTest::newRow("not a HID device") << QStringLiteral("/dev/null");
    }
    void refusesWhatIsNoHidDevice()
    {
        QFETCH(QString, path);
        HidapiPlatform platform;
        QString error;
        bool denied = true;
        QVERIFY(!platform.open(path, HidAccess::Read, &error, &denied));
        if (path == QLatin1String("/dev/hidraw-vortigram-none")) {
            QVERIFY(!denied);
            QVERIFY(!error.isEmpty());
        }
    }

    // The build lays the helper out beside bin/ as an install does, so the
    // fix found from this test's own folder is the build's helper, run
    // through pkexec, and the advice names it too.
    void offersTheHelperBesideTheExecutables()
    {
        HidapiPlatform platform;
        const AccessFix fix = platform.accessFix();
        const QString helper = QStringLiteral(VORTIGRAM_UDEV_HELPER);
        QVERIFY(QFileInfo(helper).isExecutable());
        QCOMPARE(fix.program, QStringLiteral("pkexec"));
        QCOMPARE(fix.arguments, QStringList{helper});
        QCOMPARE(fix.command, QStringLiteral("sudo ") + helper);
        QCOMPARE(fix.declinedStatuses, (QList<int>{126, 127}));
        QVERIFY(fix.description.contains(QStringLiteral("/etc/udev/rules.d/70-vortigram.rules")));
        const bool installed = QFileInfo::exists(QStringLiteral("/etc/udev/rules.d/70-vortigram.rules"))
                               || QFileInfo::exists(QStringLiteral("/lib/udev/rules.d/70-vortigram.rules"))
                               || QFileInfo::exists(QStringLiteral("/usr/lib/udev/rules.d/70-vortigram.rules"));
        QCOMPARE(fix.needed, !installed);
        if (!installed)
            QVERIFY(platform.accessAdvice().contains(fix.command));
    }
};

VORTIGRAM_TEST_CLASS(HidapiPlatformTest);
#include "tst_hidapi.moc"
