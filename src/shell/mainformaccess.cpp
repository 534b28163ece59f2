// The main window's part in getting access to the fan: what the status bar
// says when the fan may not be opened, and the fix it offers to run.

#include "shell/mainform.h"

#include "shell/windowtexts.h"
#include "model/userprompts.h"

#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>

bool TMainForm::OffersAccessFix() const
{
    return !m_accessAdvice.isEmpty() && m_accessFix.needed;
}

void TMainForm::ShowAccessProblem(bool denied)
{
    m_accessAdvice = denied ? m_platform.accessAdvice() : QString();
    m_accessExplanation = m_accessAdvice.isEmpty() ? QString() : m_platform.accessExplanation();
    m_accessFix = m_accessAdvice.isEmpty() ? AccessFix() : m_platform.accessFix();
    LayOutStatusBar(OffersAccessFix());
    ShowFreePanel();
}

void TMainForm::BtnFixAccessClick()
{
    if (m_fixAccess)
        return;
    // Asked again: the fix may have been found, or done, since the fan was.
    m_accessFix = m_platform.accessFix();
    if (!m_accessFix.needed) {
        ShowAccessProblem(!m_link.Connected());
        return;
    }
    const QString program =
        m_accessFix.program.isEmpty() ? QString() : QStandardPaths::findExecutable(m_accessFix.program);
    if (program.isEmpty()) {
        m_prompts.showMessage(tr("To give the user at this machine access to the fan, run this in a terminal "
                                 "as an administrator:\n\n%1")
                                  .arg(m_accessFix.command),
                              kApplicationTitle);
        return;
    }
    if (!m_prompts.askOkCancel(m_accessFix.description, kApplicationTitle))
        return;

    // In the background: the system's password dialog, and the helper after
    // it, take as long as the user does.
    m_fixAccess = new QProcess(this);
    m_fixAccess->setObjectName(QStringLiteral("FixAccessProcess"));
    // The statuses of the fix that runs: the fan may open meanwhile, and
    // the window forget the fix.
    const QList<int> declined = m_accessFix.declinedStatuses;
    connect(m_fixAccess, &QProcess::finished, this,
            [this, declined](int exitCode, QProcess::ExitStatus status) {
                FixAccessFinished(exitCode, status == QProcess::CrashExit, declined);
            });
    connect(m_fixAccess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a program that never started ends here without finished.
        if (error == QProcess::FailedToStart)
            FixAccessFinished(-1, true, {});
    });
    BtnFixAccess->setEnabled(false);
    m_fixAccess->start(program, m_accessFix.arguments);
    // Nobody types into it: a program that asks on its input hears the end.
    m_fixAccess->closeWriteChannel();
}

void TMainForm::FixAccessFinished(int exitCode, bool crashed, const QList<int> &declinedStatuses)
{
    QProcess *process = m_fixAccess;
    m_fixAccess = nullptr;
    process->deleteLater();
    BtnFixAccess->setEnabled(true);

    if (!crashed && exitCode == 0) {
        // The rule is in place and applied: the fan opens now, or once the
        // system has passed its change on, which the link hears as well.
        m_link.HandleArrival();
        if (!m_link.Connected())
            ShowAccessProblem(true);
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
