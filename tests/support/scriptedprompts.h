#pragma once

#include "model/userprompts.h"

#include <QList>

#include <algorithm>
#include <QString>
#include <QStringList>

// Stands in for the message boxes and file dialogs: records every prompt in
// order and answers from a script. A prompt the script has no answer for
// gets No, Cancel, no file or no text.
class ScriptedPrompts : public UserPrompts
{
public:
    enum class Kind { Message, YesNo, OkCancel, OpenFile, SaveFile, Text };

    struct Prompt
    {
        Kind kind;
        QString text;    // for file dialogs: the pattern
        QString caption; // for file dialogs: the filter name
    };

    void showMessage(const QString &text, const QString &caption) override
    {
        shown.append({Kind::Message, text, caption});
    }
    bool askYesNo(const QString &text, const QString &caption) override
    {
        shown.append({Kind::YesNo, text, caption});
        return nextAnswer();
    }
    bool askOkCancel(const QString &text, const QString &caption) override
    {
        shown.append({Kind::OkCancel, text, caption});
        return nextAnswer();
    }
    QString openFileName(const QString &filterName, const QString &pattern) override
    {
        shown.append({Kind::OpenFile, pattern, filterName});
        return nextFileName();
    }
    QString saveFileName(const QString &filterName, const QString &pattern) override
    {
        shown.append({Kind::SaveFile, pattern, filterName});
        return nextFileName();
    }
    QString askText(const QString &text, const QString &caption) override
    {
        shown.append({Kind::Text, text, caption});
        return typed.isEmpty() ? QString() : typed.takeFirst();
    }

    // The texts of the notices shown, in order.
    QStringList messages() const
    {
        QStringList texts;
        for (const Prompt &prompt : shown) {
            if (prompt.kind == Kind::Message)
                texts.append(prompt.text);
        }
        return texts;
    }

    // How many times a prompt of this kind and text was shown.
    int count(Kind kind, const QString &text) const
    {
        return static_cast<int>(std::count_if(shown.begin(), shown.end(), [&](const Prompt &prompt) {
            return prompt.kind == kind && prompt.text == text;
        }));
    }

    QList<Prompt> shown;
    QList<bool> answers;
    QStringList fileNames;
    QStringList typed; // the answers to text prompts, in order

private:
    bool nextAnswer() { return answers.isEmpty() ? false : answers.takeFirst(); }
    QString nextFileName() { return fileNames.isEmpty() ? QString() : fileNames.takeFirst(); }
};
