#include "shell/accessfixer.h"
#include "support/scriptedprompts.h"
#include "support/testregistry.h"

#include "device/fanlink.h"
#include "device/virtual/virtualfan.h"
#include "device/virtual/virtualhidplatform.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// The access fix on its own: what it knows of a refused fan, when it offers
// the platform's fix, and what its button does before any fix runs. The
// fix's process, its outcomes and the status bar are the window's tests
// (tst_fixaccess.cpp).

namespace {

AccessFix NeededFix()
{
    AccessFix fix;
    fix.needed = true;
    fix.program = QStringLiteral("vortigram-no-such-helper");
    fix.command = QStringLiteral("sudo install-the-rule");
    fix.description = QStringLiteral("This installs the rule.");
    return fix;
}

struct FixerFixture
{
    explicit FixerFixture(bool fixNeeded = true)
    {
        AccessFix fix = NeededFix();
        fix.needed = fixNeeded;
        platform.setAccessFix(fix);
    }

    QWidget window;
    VirtualHidPlatform platform;
    FanLink link{platform};
    ScriptedPrompts prompts;
    AccessFixer fixer{platform, link, prompts, &window};
    QSignalSpy changed{&fixer, &AccessFixer::changed};
};

} // namespace

class AccessFixerTest : public QObject
{
    Q_OBJECT

private slots:
    void theButton()
    {
        FixerFixture f;
        QToolButton *button = f.fixer.button();
        QCOMPARE(button->objectName(), QStringLiteral("BtnFixAccess"));
        QCOMPARE(button->text(), QStringLiteral("Fix access…"));
        QCOMPARE(f.window.findChild<QToolButton *>(QStringLiteral("BtnFixAccess")), button);
    }

    // The words are the platform's; the fix is offered only for a refused
    // fan, and only when the platform has one to offer.
    void problemFollowsTheLink_data()
    {
        QTest::addColumn<bool>("denied");
        QTest::addColumn<bool>("needed");
        QTest::addColumn<bool>("offered");
        QTest::newRow("refused, a fix to offer") << true << true << true;
        QTest::newRow("refused, nothing to fix") << true << false << false;
        QTest::newRow("opened, a fix to offer") << false << true << false;
    }
    void problemFollowsTheLink()
    {
        QFETCH(bool, denied);
        QFETCH(bool, needed);
        QFETCH(bool, offered);
        FixerFixture f(needed);
        f.fixer.showProblem(denied);
        QCOMPARE(f.changed.size(), 1);
        QCOMPARE(f.fixer.advice(), denied ? f.platform.accessAdvice() : QString());
        QCOMPARE(f.fixer.explanation(), denied ? f.platform.accessExplanation() : QString());
        QCOMPARE(f.fixer.offersFix(), offered);

        f.fixer.showProblem(false);
        QCOMPARE(f.changed.size(), 2);
        QVERIFY(f.fixer.advice().isEmpty());
        QVERIFY(!f.fixer.offersFix());
    }

    // A click asks the platform again: a fix done, or found needless, since
    // the fan was refused is not run, and the problem stands only while the
    // link still has no fan.
    void aFixNoLongerNeededIsNotRun_data()
    {
        QTest::addColumn<bool>("fanOpensNow");
        QTest::newRow("the fan still refused") << false;
        QTest::newRow("the fan opened meanwhile") << true;
    }
    void aFixNoLongerNeededIsNotRun()
    {
        QFETCH(bool, fanOpensNow);
        FixerFixture f;
        f.fixer.showProblem(true);
        QVERIFY(f.fixer.offersFix());
        AccessFix done = NeededFix();
        done.needed = false;
        f.platform.setAccessFix(done);
        if (fanOpensNow) {
            f.platform.plug(std::make_shared<VirtualFan>(), false);
            QVERIFY(f.link.OpenFan());
        }
        f.fixer.BtnFixAccessClick();
        QVERIFY(f.prompts.shown.isEmpty());
        QVERIFY(!f.window.findChild<QProcess *>());
        QCOMPARE(f.changed.size(), 2);
        QVERIFY(!f.fixer.offersFix());
        QCOMPARE(f.fixer.advice().isEmpty(), fanOpensNow);
    }

    // Where the program is not found the command is given to type; where
    // the user says Cancel nothing runs.
    void nothingRunsWithoutTheProgramOrTheUser_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("questions");
        QTest::newRow("no program found")
            << "vortigram-no-such-helper"
            << QStringList{QStringLiteral("To give the user at this machine access to the fan, run this in a "
                                          "terminal as an administrator:\n\nsudo install-the-rule")}
            << 0;
        QTest::newRow("cancelled") << "sh" << QStringList{} << 1;
    }
    void nothingRunsWithoutTheProgramOrTheUser()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, messages);
        QFETCH(int, questions);
        FixerFixture f;
        AccessFix fix = NeededFix();
        fix.program = program;
        f.platform.setAccessFix(fix);
        f.fixer.showProblem(true);
        f.prompts.answers = {false};
        f.fixer.BtnFixAccessClick();
        QCOMPARE(f.prompts.messages(), messages);
        QCOMPARE(f.prompts.count(ScriptedPrompts::Kind::OkCancel, fix.description), questions);
        QVERIFY(!f.window.findChild<QProcess *>());
        QVERIFY(f.fixer.button()->isEnabled());
        QVERIFY(f.fixer.offersFix());
    }
};

VORTIGRAM_TEST_CLASS(AccessFixerTest);
#include "tst_accessfixer.moc"
