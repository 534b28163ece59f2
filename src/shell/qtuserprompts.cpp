/*
 * Shows Qt dialogs for QtUserPrompts: plain messages, yes/no and ok/cancel questions, file
 * choosers and a text prompt, each parented to the widget given at construction. Both file
 * choosers open in DialogFolder. Each stores the folder of the chosen file in QSettings through
 * RememberDialogFolder, so the next chooser starts where the last one ended.
 */
#include "shell/qtuserprompts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kFolderKey = QStringLiteral("dialogs/folder");

QSettings Settings()
{
    // Each call builds a fresh QSettings over the same application store, so a value written by
    // one call is read by the next.
    return QSettings(QStringLiteral("vortigram"), QStringLiteral("vortigram"));
}

// Qt reads the patterns from the last parentheses of a filter, so the
// name, which may hold parentheses of its own, goes first.
QString Filter(const QString &filterName, const QString &pattern)
{
    return filterName + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

QMessageBox::StandardButton Ask(QWidget *parent, const QString &text, const QString &caption,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton escape)
{
    QMessageBox box(QMessageBox::Question, caption, text, buttons, parent);
    box.setEscapeButton(escape); // closing the box answers No or Cancel
    // exec returns the standard button that was clicked, or the escape button when the box is
    // closed.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

QString DialogFolder()
{
    const QString kept = Settings().value(kFolderKey).toString();
    // The stored folder is used only while it still exists as a directory. Otherwise the Documents
    // folder is used, and the home folder when that is missing too.
    if (!kept.isEmpty() && QFileInfo(kept).isDir())
        return kept;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void RememberDialogFolder(const QString &chosen)
{
    // A cancelled dialog returns an empty name, which keeps the last folder.
    if (!chosen.isEmpty())
        Settings().setValue(kFolderKey, QFileInfo(chosen).absolutePath());
}

QtUserPrompts::QtUserPrompts(QWidget *parent)
    : m_parent(parent)
{
}

void QtUserPrompts::showMessage(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, m_parent);
    box.exec();
}

bool QtUserPrompts::askYesNo(const QString &text, const QString &caption)
{
    return Ask(m_parent, text, caption, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool QtUserPrompts::askOkCancel(const QString &text, const QString &caption)
{
    return Ask(m_parent, text, caption, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
}

QString QtUserPrompts::openFileName(const QString &filterName, const QString &pattern)
{
    const QString chosen =
        QFileDialog::getOpenFileName(m_parent, QString(), DialogFolder(), Filter(filterName, pattern));
    RememberDialogFolder(chosen);
    return chosen;
}

QString QtUserPrompts::saveFileName(const QString &filterName, const QString &pattern)
{
    const QString chosen = QFileDialog::getSaveFileName(
        m_parent, QString(), DialogFolder(), Filter(filterName, pattern), nullptr, QFileDialog::DontConfirmOverwrite);
    RememberDialogFolder(chosen);
    return chosen;
}

QString QtUserPrompts::askText(const QString &text, const QString &caption)
{
    QInputDialog box(m_parent);
    box.setWindowTitle(caption);
    box.setLabelText(text);
    box.setInputMode(QInputDialog::TextInput);
    // Cancel gives an empty string, the same as accepting an empty entry.
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}
