// The main window's file and housekeeping commands.

#include "shell/mainform.h"

#include "editor/imagecanvas.h"
#include "files/ledfile.h"
#include "files/ledstorage.h"
#include "model/inputmode.h"
#include "shell/windowtexts.h"
#include "model/userprompts.h"
#include "shell/messagedocument.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include <algorithm>

void TMainForm::BtnSaveClick()
{
    BtnStopClick();

    const QByteArray bytes = FormatLedFile(message());

    const QString chosen = m_prompts.saveFileName(kLedFileFilterName, kLedFilePattern);
    if (chosen.isEmpty())
        return;
    const QString target = WithLedExtension(chosen);
    if (LedTargetTaken(target)
        && !m_prompts.askYesNo(ReplaceQuestion(target), kYesNoQuestionCaption))
        return;

    // A device or a FIFO picked in the dialog is written into, never
    // replaced by a file; a FIFO nobody reads is refused, not waited on.
    const QString failure = WriteToTarget(target, bytes, ReaderWait::Refuse);
    if (!failure.isEmpty()) {
        m_prompts.showMessage(failure, kApplicationTitle);
        return;
    }
    m_document->setModified(false);
    ShowNotice(tr("Saved to %1").arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath())));
}

void TMainForm::BtnOpenClick()
{
    BtnStopClick();
    if (!SavedOrLetGo())
        return;
    const QString path = m_prompts.openFileName(kLedFileFilterName, kLedFilePattern);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    OpenLedFile(path);
}

bool TMainForm::SavedOrLetGo()
{
    if (!SaveQuestionDue())
        return true;
    if (!m_prompts.askYesNo(kSaveQuestion, kYesNoQuestionCaption))
        return true;
    BtnSaveClick();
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

    m_document->load(result.content, result.hasColumns, path);
    ScrollToStart();
    // The row the palette types into is one the file leaves open.
    FocusRow(0, 0);
    return true;
}

void TMainForm::BtnClearClick()
{
    BtnStopClick();
    ImageLed->update();
    m_document->clear();
    ScrollToStart();
    FocusRow(0, 0);
}

void TMainForm::BtnExitClick()
{
    BtnStopClick();
    m_link.StopReader();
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
    if (message().Mode == mode)
        return;
    RowEdits[0]->setFocus();
    RowEdits[0]->setCursorPosition(0);
    CurrentRow = 0;
    BtnStopClick();
    if (m_document->isModified())
        AskToSave();
    SetUpMode(mode);
}

bool TMainForm::SaveQuestionDue() const
{
    if (!m_document->isModified())
        return false;
    // A picture drawn in a row without text is not asked about; one taken
    // in from a file or from text is, having no text that would be asked
    // about in its place.
    const auto &texts = message().Texts;
    return !std::all_of(texts.begin(), texts.end(), [](const RowText &text) { return text.isEmpty(); })
           || m_document->holdsUnsavedPicture();
}

void TMainForm::AskToSave()
{
    if (SaveQuestionDue() && m_prompts.askYesNo(kSaveQuestion, kYesNoQuestionCaption))
        BtnSaveClick();
}

void TMainForm::FormClose()
{
    if (!m_sessionEnding)
        AskToSave();
}

void TMainForm::EndSession()
{
    m_sessionEnding = true;
    BtnStopClick();
    m_link.StopReader();
    emit sessionEnded();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept(); // the window closes whatever the answer
}
