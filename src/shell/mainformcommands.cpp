// The main window's file and housekeeping commands.

#include "shell/mainform.h"

#include "editor/imagecanvas.h"
#include "files/ledfile.h"
#include "files/ledstorage.h"
#include "model/inputmode.h"
#include "model/fixedtexts.h"
#include "model/userprompts.h"
#include "shell/messagedocument.h"

#include <QCloseEvent>
#include <QCoreApplication>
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

    const QString failure = SaveLedFile(target, bytes);
    if (!failure.isEmpty()) {
        m_prompts.showMessage(failure, kApplicationTitle);
        return;
    }
    m_document->setModified(false);
}

void TMainForm::BtnOpenClick()
{
    BtnStopClick();
    const QString path = m_prompts.openFileName(kLedFileFilterName, kLedFilePattern);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    OpenLedFile(path);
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

    SetUpMode(result.content.Mode);
    m_document->load(result.content, result.hasColumns);
    ShowRows(result.content.RowsInUse);
    return true;
}

void TMainForm::ShowRows(int count)
{
    for (int r = 0; r < count; ++r) {
        ShowRow(r);
        if (r < kRowCount - 1)
            Row(r + 1).setEnabled(true);
    }
}

void TMainForm::BtnClearClick()
{
    BtnStopClick();
    ImageLed->update();
    SetUpMode(message().Mode);
    m_document->clear();
    CurrentRow = 0;
    RowEdits[0]->setFocus();
    RowEdits[0]->setCursorPosition(0);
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

void TMainForm::AskToSave()
{
    if (!m_document->isModified())
        return;
    // A picture drawn in a row without text is not asked about; one taken
    // in from a file or from text is, having no text that would be asked
    // about in its place.
    const auto &texts = message().Texts;
    if (std::all_of(texts.begin(), texts.end(), [](const RowText &text) { return text.isEmpty(); })
        && !m_document->holdsUnsavedPicture())
        return;
    if (m_prompts.askYesNo(kSaveQuestion, kYesNoQuestionCaption))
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
    // Every event loop ends, the modal ones of an open box or the editor
    // too; the program then unwinds as after a close.
    QCoreApplication::exit(0);
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept(); // the window closes whatever the answer
}
