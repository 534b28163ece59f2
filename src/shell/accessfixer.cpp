#include "shell/accessfixer.h"

#include "device/fanlink.h"
#include "model/userprompts.h"
#include "shell/windowtexts.h"

#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>

AccessFixer::AccessFixer(HidPlatform &platform, FanLink &link, UserPrompts &prompts, QWidget *buttonParent)
    : QObject(buttonParent)
    , m_platform(platform)
    , m_link(link)
    , m_prompts(prompts)
    , BtnFixAccess(new QToolButton(buttonParent))
{
    BtnFixAccess->setObjectName(QStringLiteral("BtnFixAccess"));
    BtnFixAccess->setText(tr("Fix access…"));
    BtnFixAccess->setToolTip(tr("Give the user at this machine access to the fan"));
    connect(BtnFixAccess, &QToolButton::clicked, this, &AccessFixer::BtnFixAccessClick);
}

AccessFixer::~AccessFixer()
{
    // A fix still running is left to finish on its own and tells nobody:
    // its answer would reach a window already half gone, and ending it
    // would cut the system's password dialog, or the helper, short (and
    // wait for them to go).
    if (m_process) {
        m_process->disconnect(this);
        m_process->setParent(nullptr);
        connect(m_process, &QProcess::finished, m_process, &QObject::deleteLater);
    }
}

bool AccessFixer::offersFix() const
{
    return !m_advice.isEmpty() && m_fix.needed;
}

void AccessFixer::showProblem(bool denied)
{
    m_advice = denied ? m_platform.accessAdvice() : QString();
    m_explanation = m_advice.isEmpty() ? QString() : m_platform.accessExplanation();
    m_fix = m_advice.isEmpty() ? AccessFix() : m_platform.accessFix();
    emit changed();
}

void AccessFixer::BtnFixAccessClick()
{
    if (m_process)
        return;
    // Asked again: the fix may have been found, or done, since the fan was.
    m_fix = m_platform.accessFix();
    if (!m_fix.needed) {
        showProblem(!m_link.Connected());
        return;
    }
    const QString program = m_fix.program.isEmpty() ? QString() : QStandardPaths::findExecutable(m_fix.program);
    if (program.isEmpty()) {
        m_prompts.showMessage(tr("To give the user at this machine access to the fan, run this in a terminal "
                                 "as an administrator:\n\n%1")
                                  .arg(m_fix.command),
                              kApplicationTitle);
        return;
    }
    if (!m_prompts.askOkCancel(m_fix.description, kApplicationTitle))
        return;

    // In the background: the system's password dialog, and the helper after
    // it, take as long as the user does.
    m_process = new QProcess(this);
    m_process->setObjectName(QStringLiteral("FixAccessProcess"));
    // The statuses of the fix that runs: the fan may open meanwhile, and
    // the window forget the fix.
    const QList<int> declined = m_fix.declinedStatuses;
    connect(m_process, &QProcess::finished, this, [this, declined](int exitCode, QProcess::ExitStatus status) {
        fixFinished(exitCode, status == QProcess::CrashExit, declined);
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a program that never started ends here without finished.
        if (error == QProcess::FailedToStart)
            fixFinished(-1, true, {});
    });
    BtnFixAccess->setEnabled(false);
    m_process->start(program, m_fix.arguments);
    // Nobody types into it: a program that asks on its input hears the end.
    m_process->closeWriteChannel();
}

void AccessFixer::fixFinished(int exitCode, bool crashed, const QList<int> &declinedStatuses)
{
    QProcess *process = m_process;
    m_process = nullptr;
    process->deleteLater();
    BtnFixAccess->setEnabled(true);

    if (!crashed && exitCode == 0) {
        // The rule is in place and applied: the fan opens now, or once the
        // system has passed its change on, which the link hears as well.
        m_link.HandleArrival();
        if (!m_link.Connected())
            showProblem(true);
        return;
    }
    if (!crashed && declinedStatuses.contains(exitCode)) {
        m_prompts.showMessage(tr("Access to the fan was left as it was: the administrator's password was not "
                                 "given, or this user may not ask for it."),
                              kApplicationTitle);
        return;
    }
    QString why = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
    if (why.isEmpty())
        why = process->error() == QProcess::FailedToStart ? process->errorString()
                                                          : tr("It ended with status %1.").arg(exitCode);
    m_prompts.showMessage(tr("Access to the fan could not be fixed:\n\n%1").arg(why), kApplicationTitle);
}
