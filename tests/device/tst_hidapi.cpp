#include "device/hidapiplatform.h"
#include "support/testregistry.h"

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
};

VORTIGRAM_TEST_CLASS(HidapiPlatformTest);
#include "tst_hidapi.moc"
