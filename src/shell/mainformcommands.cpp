// The main window's commands: message files, the download and housekeeping.

#include "shell/mainform.h"

#include "device/downloadimage.h"
#include "device/fanlink.h"
#include "editor/imagecanvas.h"
#include "files/ledfile.h"
#include "files/ledstorage.h"
#include "model/userprompts.h"
#include "shell/downloaddriver.h"
#include "shell/messagedocument.h"
#include "shell/rowtable.h"
#include "shell/windowstatusbar.h"
#include "shell/windowtexts.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>

// The window's file, download and housekeeping commands; each one first stops the preview, then
// works through the document, the prompts, the row table and the status bar. Saving writes the
// formatted message to the chosen target and clears the document's modified flag only when the
// write succeeds. SavedOrLetGo and AskToSave put the save question before a file replaces the
// message, before a mode change and before closing. Opening loads through ReadLedFile, which hands
// the result to the document and scrolls the views back to the start. Ending a session stops the
// preview and the link's reader without asking anything.
void TMainForm::BtnSaveClick()
{
    BtnStopClick();

    const QByteArray bytes = FormatLedFile(message());

    const QString chosen = m_prompts.saveFileName(kLedFileFilterName, kLedFilePattern);
    if (chosen.isEmpty())
        return;
    const QString target = WithLedExtension(chosen);
    if (LedTargetTaken(target) && !m_prompts.askYesNo(ReplaceQuestion(target), kYesNoQuestionCaption))
        return;

    // A device or a FIFO picked in the dialog is written into, never
    // replaced by a file; a FIFO nobody reads is refused, not waited on.
    const QString failure = WriteToTarget(target, bytes, ReaderWait::Refuse);
    if (!failure.isEmpty()) {
        m_prompts.showMessage(failure, kApplicationTitle);
        return;
    }
    // Only a write that succeeded gets here, so a cancelled or failed save leaves the message
    // marked modified, and SavedOrLetGo reads that flag.
    m_document->setModified(false);
    m_status->showNotice(tr("Saved to %1").arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath())));
}

void TMainForm::BtnOpenClick()
{
    BtnStopClick();
    if (!SavedOrLetGo())
        return;
    const QString path = m_prompts.openFileName(kLedFileFilterName, kLedFilePattern);
    // A cancelled dialog gives an empty path, and a path that no longer exists is dropped without
    // a word; neither reaches the loader.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    OpenLedFile(path);
}

bool TMainForm::SavedOrLetGo()
{
    if (!m_document->saveQuestionDue())
        return true;
    // No lets the message go unsaved. Only Yes leads on to the save.
    if (!m_prompts.askYesNo(kSaveQuestion, kYesNoQuestionCaption))
        return true;
    BtnSaveClick();
    // The user chose to save, so a save that was cancelled or failed leaves the document modified;
    // false then keeps the current message in place.
    return !m_document->isModified();
}

bool TMainForm::OpenLedFile(const QString &path)
{
    if (!ReadLedFile(path))
        return false;
    m_document->setModified(false);
    return true;
}

bool TMainForm::ReadLedFile(const QString &path)
{
    const LedLoadResult result = LoadLedFile(path);
    if (!result.loaded()) {
        m_prompts.showMessage(result.message, kApplicationTitle);
        return false;
    }

    m_document->load(result, path);
    ScrollToStart();
    // The row the palette types into is one the file leaves open.
    m_rows->focus(0, 0);
    return true;
}

QByteArray TMainForm::BuildDownloadImage() const
{
    return ::BuildDownloadImage(message());
}

void TMainForm::BtnSendClick()
{
    BtnStopClick();
    m_download->start(BuildDownloadImage());
}

void TMainForm::BtnClearClick()
{
    BtnStopClick();
    m_ui.ImageLed->update();
    m_document->clear();
    ScrollToStart();
    m_rows->focus(0, 0);
}

void TMainForm::BtnExitClick()
{
    BtnStopClick();
    m_link->StopReader();
    close();
}

void TMainForm::BtnEngClick()
{
    SwitchMode(InputMode::Eng);
}

void TMainForm::BtnCnClick()
{
    SwitchMode(InputMode::Cn);
}

void TMainForm::SwitchMode(InputMode mode)
{
    // Choosing the mode already shown does nothing: there is no save question and the rows are not
    // reset.
    if (message().Mode == mode)
        return;
    m_rows->focus(0, 0);
    BtnStopClick();
    // Unlike SavedOrLetGo, the answer never stops the switch: after a declined or failed save the
    // mode still resets the rows.
    if (m_document->isModified())
        AskToSave();
    if (mode == InputMode::Eng)
        SetEngMode();
    else
        SetCnMode();
}

void TMainForm::AskToSave()
{
    if (m_document->saveQuestionDue() && m_prompts.askYesNo(kSaveQuestion, kYesNoQuestionCaption))
        BtnSaveClick();
}

void TMainForm::FormClose()
{
    // During EndSession nobody may be there to answer, so the save question is skipped.
    if (!m_sessionEnding)
        AskToSave();
}

void TMainForm::EndSession()
{
    m_sessionEnding = true;
    BtnStopClick();
    m_link->StopReader();
    emit sessionEnded();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept(); // the window closes whatever the answer
}
