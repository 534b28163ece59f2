#include "app/application.h"
#include "support/testregistry.h"

#include <QEvent>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTest>

#include <stdexcept>

namespace {

// Throws from its event handler, as a faulty command would.
class Throwing : public QObject
{
public:
    bool standard = true;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (standard)
            throw std::runtime_error("the handler failed");
        throw 42;
    }
};

} // namespace

class ApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    // An exception escaping a handler is shown and the program goes on;
    // one that is no standard exception is shown with an empty message.
    void exceptionsFromHandlersAreShown()
    {
        auto *app = static_cast<VortigramApplication *>(QCoreApplication::instance());
        QStringList shown;
        app->setExceptionDisplay([&shown](const QString &message) { shown << message; });
        Throwing target;
        QEvent event(QEvent::User);
        QVERIFY(!QCoreApplication::sendEvent(&target, &event));
        target.standard = false;
        QVERIFY(!QCoreApplication::sendEvent(&target, &event));
        QCOMPARE(shown, (QStringList{"the handler failed", QString()}));
        app->setExceptionDisplay({});
    }
};

VORTIGRAM_TEST_CLASS(ApplicationTest);

// What ties the running editor to its desktop entry and icon.
class DesktopIdentityTest : public QObject
{
    Q_OBJECT

private slots:
    // Docks match the window to the entry by this name: a file of that
    // name must be what the install puts in share/applications.
    void desktopFileNameIsTheInstalledEntry()
    {
        VortigramApplication::setDesktopIdentity();
        const QString name = QGuiApplication::desktopFileName();
        QCOMPARE(name, VortigramApplication::kDesktopFileName);
        const QString entry = QStringLiteral(VORTIGRAM_PACKAGING_DIR "/") + name + ".desktop";
        QVERIFY2(QFile::exists(entry), qPrintable(entry));
        QSettings desktop(entry, QSettings::IniFormat);
        QCOMPARE(desktop.value("Desktop Entry/Icon").toString(), name);
        QVERIFY(!QApplication::windowIcon().isNull());
    }

    void builtInIconHasEveryRenderedSize_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : {VORTIGRAM_ICON_SIZES})
            QTest::addRow("%dx%d", size, size) << size;
    }
    void builtInIconHasEveryRenderedSize()
    {
        QFETCH(int, size);
        const QIcon icon = VortigramApplication::builtInIcon();
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        // Drawn, not blank: a lit dot's red shows at every size.
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        bool red = false;
        for (int y = 0; y < size && !red; ++y) {
            for (int x = 0; x < size && !red; ++x) {
                const QColor c = image.pixelColor(x, y);
                red = c.alpha() > 200 && c.red() > 150 && c.green() < 120 && c.blue() < 120;
            }
        }
        QVERIFY(red);
    }
};

VORTIGRAM_TEST_CLASS(DesktopIdentityTest);

int main(int argc, char **argv)
{
    VortigramApplication app(argc, argv);
    return testing_support::RunRegisteredTests(argc, argv);
}

#include "tst_application.moc"
