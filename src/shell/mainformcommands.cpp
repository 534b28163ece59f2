// The main window's file and housekeeping commands.

#include "shell/mainform.h"

#include "editor/imagecanvas.h"
#include "files/ledfile.h"
#include "files/ledstorage.h"
#include "model/inputmode.h"
#include "model/userprompts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

#include <algorithm>

namespace {

const QString kLedFilterName = QStringLiteral("*.led(LED Files)");
const QString kLedPattern = QStringLiteral("*.led");
const QString kQuestionCaption = QStringLiteral("Warring");

} // namespace

void TMainForm::BtnSaveClick()
{
    BtnStopClick();

    LedFileContent content;
    content.mode = m_set.Mode;
    for (int r = 0; r < m_set.RowsInUse; ++r)
        content.rows.append({Row(r).text(), Row(r).effects()});
    content.bitmaps = m_set.RowBitmaps;
    const QByteArray bytes = FormatLedFile(content);

    const QString chosen = m_prompts.saveFileName(kLedFilterName, kLedPattern);
    if (chosen.isEmpty())
        return;
    const QString target = WithLedExtension(chosen);
    if (LedTargetTaken(target)
        && !m_prompts.askYesNo(target + QStringLiteral(" Has existed!You want replace it?"),
                               kQuestionCaption))
        return;

    const QString failure = SaveLedFile(target, bytes);
    if (!failure.isEmpty()) {
        m_prompts.showMessage(failure, kApplicationTitle);
        return;
    }
    m_set.Modified = false;
}

void TMainForm::BtnOpenClick()
{
    BtnStopClick();
    const QString path = m_prompts.openFileName(kLedFilterName, kLedPattern);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    OpenLedFile(path);
}

bool TMainForm::OpenLedFile(const QString &path)
{
    if (!ReadLedFile(path))
        return false;
    m_set.Modified = false;
    return true;
}

bool TMainForm::ReadLedFile(const QString &path)
{
    const LedLoadResult result = LoadLedFile(path);
    if (!result.loaded()) {
        m_prompts.showMessage(result.message, kApplicationTitle);
        return false;
    }

    const LedFileContent &content = result.content;
    SetUpMode(content.mode);
    for (int r = 0; r < content.rows.size(); ++r) {
        const LedRowLine &row = content.rows[r];
        // The dots come from the file: the text must not render over them.
        // A text longer than the mode allows is kept whole until it is
        // changed, so opening and saving again loses nothing.
        const QString text = FromRowText(row.text);
        SuppressRowChange = true;
        RowEdits[r]->setMaxLength(std::max(RowLimit(m_set.Mode), static_cast<int>(text.size())));
        RowEdits[r]->setText(text);
        Row(r).setEffects(row.effects);
        SuppressRowChange = false;
        Row(r).setEnabled(true);
        if (r < kRowCount - 1)
            Row(r + 1).setEnabled(true);
    }
    // A header alone ends with the set-up: the rows in use and the dots
    // stay as the set-up left them.
    if (!content.hasColumns)
        return true;
    m_set.RowsInUse = static_cast<int>(content.rows.size());
    m_set.RowBitmaps = content.bitmaps;
    return true;
}

void TMainForm::BtnClearClick()
{
    BtnStopClick();
    ImageLed->update();
    SetUpMode(m_set.Mode);
    m_set.RowsInUse = 0;
    m_set.Modified = true;
    CurrentRow = 0;
    RowEdits[0]->setFocus();
    RowEdits[0]->setCursorPosition(0);
    for (RowBitmap &row : m_set.RowBitmaps)
        row.fill(0);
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
    if (m_set.Mode == mode)
        return;
    RowEdits[0]->setFocus();
    RowEdits[0]->setCursorPosition(0);
    CurrentRow = 0;
    BtnStopClick();
    if (m_set.Modified)
        AskToSave();
    SetUpMode(mode);
}

void TMainForm::AskToSave()
{
    if (!m_set.Modified)
        return;
    // A picture in a row without text is not asked about.
    if (std::all_of(RowEdits.begin(), RowEdits.end(), [](QLineEdit *edit) { return edit->text().isEmpty(); }))
        return;
    if (m_prompts.askYesNo(QStringLiteral("You want to save the data?"), kQuestionCaption))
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

void TMainForm::CBA1Change()
{
    m_set.Modified = true;
}

void TMainForm::CBB1Change()
{
    m_set.Modified = true;
}
