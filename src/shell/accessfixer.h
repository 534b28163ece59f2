#pragma once

#include "device/hidplatform.h"

#include <QList>
#include <QObject>
#include <QString>

class FanLink;
class QProcess;
class QToolButton;
class QWidget;
class UserPrompts;

// The window's part in getting access to a fan this user may not open: the
// platform's advice and explanation while the link finds the fan refused,
// the Fix access… button (BtnFixAccess) that offers the platform's fix, and
// the fix's process while it runs in the background. When the fix succeeds
// the link tries the fan again.
class AccessFixer : public QObject
{
    Q_OBJECT

public:
    // The button is made in buttonParent; whoever lays it out shows it
    // while offersFix() says so.
    AccessFixer(HidPlatform &platform, FanLink &link, UserPrompts &prompts, QWidget *buttonParent);
    ~AccessFixer() override;

    QToolButton *button() const { return BtnFixAccess; }

    // The link's word on access: the fan is refused (true), or opened or
    // gone (false).
    void showProblem(bool denied);

    // What to do about a refused fan, in one line, and why; empty while no
    // fan is refused.
    const QString &advice() const { return m_advice; }
    const QString &explanation() const { return m_explanation; }
    // A fan is refused and the platform has a fix to offer for it.
    bool offersFix() const;

    // The button's handler: asks before running the fix, or says what to
    // type where nothing here can run it.
    void BtnFixAccessClick();

signals:
    // advice(), explanation() or offersFix() changed.
    void changed();

private:
    void fixFinished(int exitCode, bool crashed, const QList<int> &declinedStatuses);

    HidPlatform &m_platform;
    FanLink &m_link;
    UserPrompts &m_prompts;
    QToolButton *BtnFixAccess;
    QString m_advice;
    QString m_explanation;
    AccessFix m_fix;
    QProcess *m_process = nullptr; // while a fix runs
};
