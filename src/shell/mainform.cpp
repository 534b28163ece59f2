#include "shell/mainform.h"

#include "editor/editform.h"
#include "editor/imagecanvas.h"
#include "model/inputmode.h"
#include "model/fixedtexts.h"
#include "model/rasteriser.h"
#include "model/textrules.h"
#include "model/userprompts.h"
#include "preview/fanlook.h"
#include "preview/fanpainter.h"
#include "shell/controltag.h"
#include "shell/downloaddriver.h"
#include "shell/messagedocument.h"
#include "shell/previewplayback.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

TMainForm::TMainForm(UserPrompts &prompts, HidPlatform &platform, QWidget *parent)
    : QWidget(parent)
    , m_prompts(prompts)
    , m_platform(platform)
    , m_glyphs(prompts)
    , m_document(new MessageDocument(this))
    , m_link(platform)
{
    m_preview = new PreviewPlayback(*m_document, this);
    m_download = new DownloadDriver(m_link, m_prompts, this);
    BuildLayout();
    connect(m_preview, &PreviewPlayback::shown, this, &TMainForm::DrawFan);

    // The row tables are filled by BuildLayout, in row order.
    StartLink();
    SetEngMode();
    CurrentRow = 0;
    m_document->setModified(false);
    ImageLed->image().fill(QColor(kFanGrey));
    ImageLed->update();

    EditForm = new TEditForm(m_prompts, this);
    setAcceptDrops(true);
    FormCreate();
}

// The reader thread ends with the link, before the window's members go.
TMainForm::~TMainForm()
{
    // A fix still running is left to finish on its own and tells nobody:
    // its answer would reach a window already half gone, and ending it
    // would cut the system's password dialog, or the helper, short (and
    // wait for them to go).
    if (m_fixAccess) {
        m_fixAccess->disconnect(this);
        m_fixAccess->setParent(nullptr);
        connect(m_fixAccess, &QProcess::finished, m_fixAccess, &QObject::deleteLater);
    }
}

const Message &TMainForm::message() const
{
    return m_document->message();
}

RowLine TMainForm::Row(int r) const
{
    return {RowLabels[r], RowEdits[r], OpenBoxes[r], CloseBoxes[r], TurnBoxes[r]};
}

void TMainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The frame a window manager puts round the window is known only once
    // it is shown: centre again then, by the outer size.
    if (!m_centred) {
        m_centred = true;
        QTimer::singleShot(0, this, &TMainForm::FormCreate);
    }
}

void TMainForm::FormCreate()
{
    const QRect screenArea = screen()->geometry();
    const QRect outer = frameGeometry();
    move(screenArea.x() + (screenArea.width() - outer.width()) / 2,
         screenArea.y() + (screenArea.height() - outer.height()) / 2);
}

void TMainForm::SetEngMode()
{
    SetUpMode(InputMode::Eng);
}

void TMainForm::SetCnMode()
{
    SetUpMode(InputMode::Cn);
}

void TMainForm::SetUpMode(InputMode mode)
{
    m_document->resetRows(mode);
    DataScrollBox->verticalScrollBar()->setValue(0);
    (mode == InputMode::Eng ? EngScrollBox : CNScrollBox)->verticalScrollBar()->setValue(0);

    for (int r = 0; r < kRowCount; ++r) {
        const QSignalBlocker quiet(RowEdits[r]);
        RowEdits[r]->setText(QString());
        RowEdits[r]->setMaxLength(RowLimit(mode));
        Row(r).setEnabled(r == 0);
        Row(r).refillLists(mode);
    }

    const ModeTexts &texts = TextsFor(mode);
    BtnStart->setText(texts.BtnStart);
    BtnStop->setText(texts.BtnStop);
    BtnEditor->setText(texts.BtnEditor);
    BtnOpen->setText(texts.BtnOpen);
    BtnSend->setText(texts.BtnSend);
    BtnSave->setText(texts.BtnSave);
    BtnClear->setText(texts.BtnClear);
    BtnExit->setText(texts.BtnExit);
    DisplayDataLabel->setText(texts.DisplayDataLabel);
    OpenOptionLabel->setText(texts.OpenOptionLabel);
    CloseOptionLabel->setText(texts.CloseOptionLabel);
    TurnOptionLabel->setText(texts.TurnOptionLabel);

    EngPanel->setVisible(mode == InputMode::Eng);
    WritePaletteCaptions(mode);
}

void TMainForm::WritePaletteCaptions(InputMode mode)
{
    const auto write = [mode](auto &buttons) {
        for (QPushButton *button : buttons)
            button->setText(PaletteCaption(PaletteCode(mode, Tag(button))));
    };
    if (mode == InputMode::Eng)
        write(EngBtns);
    else
        write(CNBtns);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit || std::find(RowEdits.begin(), RowEdits.end(), edit) == RowEdits.end())
        return QWidget::eventFilter(watched, event);
    // The filter sees presses a greyed-out edit never takes, and presses of
    // any button: only a left click on an open row chooses it.
    if (event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && edit->isEnabled())
            maskeditOnClick(edit);
        return QWidget::eventFilter(watched, event);
    }
    return RowEditEvent(edit, event) || QWidget::eventFilter(watched, event);
}

void TMainForm::maskeditOnClick(QLineEdit *edit)
{
    const int n = Tag(edit);
    CurrentRow = n - 1;
    // A click announces the row (and the one after it) as in use, but never
    // lowers the count: that would drop the rows above it from the next save.
    m_document->countRowsInUse(n + 1);
}

void TMainForm::maskeditOnChange(QLineEdit *edit)
{
    const int n = Tag(edit);
    const int r = n - 1;
    CurrentRow = r;

    // Cutting the text below changes it again, so this handler runs once
    // more, nested, for the cut text before going on here. The limit is the
    // mode's, not the edit's: an edit holding a longer text from a file
    // allows that length until its first change.
    const InputMode mode = m_document->message().Mode;
    const int limit = RowLimit(mode);
    const RowText text = ToRowText(edit->text());
    if (HasRefusedByte(mode, text))
        m_prompts.showMessage(kRefusedCharacterMessage, kApplicationTitle);
    const QString cut = CutToRowLimit(mode, edit->text());
    const QString leftOut = edit->text().mid(cut.size());
    if (cut != edit->text())
        edit->setText(cut);
    const RowText kept = Row(r).text();
    if (mode == InputMode::Eng)
        RenderRow(kept);
    if (edit->maxLength() > limit && edit->text().size() <= limit)
        edit->setMaxLength(limit);

    if (r < kRowCount - 1)
        Row(r + 1).setEnabled(true);
    m_document->editRowText(r, kept);
    if (leftOut.isEmpty())
        ShowFreePanel();
    else
        ShowLeftOut(r, leftOut);
}

void TMainForm::EffectChosen(int row)
{
    m_document->editRowEffects(row, Row(row).effects());
}

void TMainForm::RenderRow(const RowText &text)
{
    m_document->setRowDots(CurrentRow, RasteriseText(text, m_glyphs));
}

void TMainForm::CNBtnClick(QPushButton *button)
{
    InsertFromPaletteButton(InputMode::Cn, button);
}

void TMainForm::EngBtnClick(QPushButton *button)
{
    InsertFromPaletteButton(InputMode::Eng, button);
}

void TMainForm::InsertFromPaletteButton(InputMode mode, QPushButton *button)
{
    QLineEdit *target = RowEdits[CurrentRow];
    // A selection is not replaced: the character goes in at its start.
    const int caret = target->hasSelectedText() ? target->selectionStart() : target->cursorPosition();
    const PaletteInsertion insertion =
        InsertFromPalette(mode, target->text(), caret, RowLimit(mode), Tag(button));
    if (!insertion.fits) {
        target->setFocus();
        target->setCursorPosition(caret);
        ShowLeftOut(CurrentRow, DisplayText(PaletteCode(mode, Tag(button))));
        return;
    }
    target->setText(insertion.text);
    QLineEdit *current = RowEdits[CurrentRow];
    current->setFocus();
    current->setCursorPosition(caret + 1);
}

const PreviewState &TMainForm::previewState() const
{
    return m_preview->state();
}

void TMainForm::BtnStartClick()
{
    WorkRow = m_preview->start(CurrentRow);
}

void TMainForm::BtnStopClick()
{
    m_preview->stop();
}

void TMainForm::DisplayTimerTimer()
{
    m_preview->tick();
}

void TMainForm::DrawFan()
{
    ::DrawFan(ImageLed->image(), m_preview->state().PreviewDisplay);
    ImageLed->update();
}

void TMainForm::BtnEditorClick()
{
    WorkRow = CurrentRow;
    // A text row whose dots were never rendered (always so in Cn mode)
    // opens showing its text.
    const RowText &text = message().Texts[WorkRow];
    if (IsEmptyRow(message().RowBitmaps[WorkRow]) && !text.isEmpty())
        RenderRow(text);

    // The preview goes on playing behind the dialog.
    const RowBitmap before = message().RowBitmaps[WorkRow];
    const TEditForm::Result edited = EditForm->Edit(before);
    if (edited.imported) {
        TakePictureIntoRow(WorkRow, edited.row);
        return;
    }
    switch (edited.outcome) {
    case TEditForm::Outcome::Stored:
        m_document->setRowDots(WorkRow, edited.row);
        if (!IsEmptyRow(edited.row)) {
            if (WorkRow < kRowCount - 1)
                Row(WorkRow + 1).setEnabled(true);
            m_document->countRowsInUse(WorkRow + 1);
        }
        break;
    case TEditForm::Outcome::KeptOnCancel:
        // Kept, but without opening the next row or counting it.
        m_document->setRowDots(WorkRow, edited.row);
        break;
    case TEditForm::Outcome::Discarded:
        break;
    }
}
