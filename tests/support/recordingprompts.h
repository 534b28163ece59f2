#pragma once

#include "model/userprompts.h"

#include <QList>
#include <QString>

// Stands in for the message boxes: remembers every notice, in order.
class RecordingPrompts : public UserPrompts
{
public:
    struct Notice
    {
        QString text;
        QString caption;
    };

    void showMessage(const QString &text, const QString &caption) override
    {
        notices.append({text, caption});
    }

    QList<Notice> notices;
};
