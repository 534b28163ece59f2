#include "app/application.h"
#include "support/testregistry.h"

#include <QEvent>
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

int main(int argc, char **argv)
{
    VortigramApplication app(argc, argv);
    return testing_support::RunRegisteredTests(argc, argv);
}

#include "tst_application.moc"
