#pragma once

#include "model/userprompts.h"

#include <QPointer>
#include <QWidget>

// The folder the file dialogs open in: where a file was last opened from
// or saved to, kept from one run to the next (QSettings), and the first
// time, or when that folder is gone, the user's documents folder.
QString DialogFolder();
// Remembers the folder of a file just chosen in a dialog.
void RememberDialogFolder(const QString &chosen);

// The message boxes, file dialogs and text prompts users see, centred on the window
// that asks.
class QtUserPrompts : public UserPrompts
{
public:
    explicit QtUserPrompts(QWidget *parent = nullptr);

    // The window the boxes belong to; set once the main window exists.
    void setParentWidget(QWidget *parent) { m_parent = parent; }

    void showMessage(const QString &text, const QString &caption) override;
    bool askYesNo(const QString &text, const QString &caption) override;
    bool askOkCancel(const QString &text, const QString &caption) override;
    QString openFileName(const QString &filterName, const QString &pattern) override;
    QString saveFileName(const QString &filterName, const QString &pattern) override;
    QString askText(const QString &text, const QString &caption) override;

private:
    QPointer<QWidget> m_parent;
};
