#include "shell/mainform.h"

#include "editor/editform.h"
#include "editor/imagecanvas.h"
#include "model/inputmode.h"
#include "model/modetexts.h"
#include "model/rasteriser.h"
#include "model/textrules.h"
#include "model/userprompts.h"
#include "preview/fanlook.h"
#include "preview/fanpainter.h"
#include "shell/controltag.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {


} // namespace

TMainForm::TMainForm(UserPrompts &prompts, HidPlatform &platform, QWidget *parent)
    : QWidget(parent)
    , m_prompts(prompts)
    , m_platform(platform)
    , m_glyphs(prompts)
    , m_link(platform)
{
    BuildLayout();

    // The row tables are filled by BuildLayout, in row order.
    SuppressRowChange = false;
    StartLink();
    SetEngMode();
    CurrentRow = 0;
    m_set.Modified = false;
    ImageLed->image().fill(QColor(kFanGrey));
    ImageLed->update();

    EditForm = new TEditForm(m_prompts, this);
    FormCreate();
}

// The reader thread ends with the link, before the window's members go.
TMainForm::~TMainForm() = default;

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
    m_set.Mode = mode;
    DataScrollBox->verticalScrollBar()->setValue(0);
    (mode == InputMode::Eng ? EngScrollBox : CNScrollBox)->verticalScrollBar()->setValue(0);

    for (int r = 0; r < kRowCount; ++r) {
        // Emptying a non-empty edit is a text change like any other: the
        // row-text handler runs for it before the row is reset.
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
    // The filter sees presses a greyed-out edit never takes, and presses of
    // any button: only a left click on an open row chooses it.
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (edit && edit->isEnabled() && std::find(RowEdits.begin(), RowEdits.end(), edit) != RowEdits.end())
            maskeditOnClick(edit);
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::maskeditOnClick(QLineEdit *edit)
{
    const int n = Tag(edit);
    CurrentRow = n - 1;
    // A click announces the row (and the one after it) as in use, but never
    // lowers the count: that would drop the rows above it from the next save.
    m_set.RowsInUse = std::max(m_set.RowsInUse, std::min(n + 1, kRowCount));
}

void TMainForm::maskeditOnChange(QLineEdit *edit)
{
    if (SuppressRowChange)
        return;
    const int n = Tag(edit);
    const int r = n - 1;
    CurrentRow = r;

    // Cutting the text below changes it again, so this handler runs once
    // more, nested, for the cut text before going on here. The limit is the
    // mode's, not the edit's: an edit holding a longer text from a file
    // allows that length until its first change.
    const int limit = RowLimit(m_set.Mode);
    const RowText text = ToRowText(edit->text());
    if (HasRefusedByte(m_set.Mode, text))
        m_prompts.showMessage(kRefusedCharacterMessage, kApplicationTitle);
    const QString cut = CutToRowLimit(m_set.Mode, edit->text());
    if (cut != edit->text())
        edit->setText(cut);
    if (m_set.Mode == InputMode::Eng)
        RenderRow(Row(r).text());
    if (edit->maxLength() > limit && edit->text().size() <= limit)
        edit->setMaxLength(limit);

    if (r < kRowCount - 1)
        Row(r + 1).setEnabled(true);
    m_set.RowsInUse = std::max(m_set.RowsInUse, n);
    m_set.Modified = true;
}

void TMainForm::RenderRow(const RowText &text)
{
    m_set.RowBitmaps[static_cast<size_t>(CurrentRow)] = RasteriseText(text, m_glyphs);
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
        return;
    }
    target->setText(insertion.text);
    QLineEdit *current = RowEdits[CurrentRow];
    current->setFocus();
    current->setCursorPosition(caret + 1);
}

RowEffectTable TMainForm::RowEffectChoices() const
{
    RowEffectTable effects;
    for (int r = 0; r < kRowCount; ++r)
        effects[r] = Row(r).effects();
    return effects;
}

int TMainForm::CountActiveRows()
{
    m_preview.ActiveRowCount = ::CountActiveRows(m_set.RowBitmaps);
    return m_preview.ActiveRowCount;
}

void TMainForm::BtnStartClick()
{
    WorkRow = PreviewStart(m_preview, m_set.RowBitmaps, RowEffectChoices(), CurrentRow);
    DisplayTimer->start();
}

void TMainForm::BtnStopClick()
{
    m_preview.PreviewDisplay.fill(0);
    DisplayTimer->stop();
    DrawFan();
}

void TMainForm::DisplayTimerTimer()
{
    PreviewTickStep(m_preview, m_set.RowBitmaps, RowEffectChoices());
    DrawFan();
}

void TMainForm::DrawFan()
{
    ::DrawFan(ImageLed->image(), m_preview.PreviewDisplay);
    ImageLed->update();
}

void TMainForm::BtnEditorClick()
{
    WorkRow = CurrentRow;
    RowBitmap &row = m_set.RowBitmaps[static_cast<size_t>(WorkRow)];
    // A text row whose dots were never rendered (always so in Cn mode)
    // opens showing its text.
    const RowText text = Row(WorkRow).text();
    if (IsEmptyRow(row) && !text.isEmpty())
        RenderRow(text);

    // The preview goes on playing behind the dialog.
    const TEditForm::Result edited = EditForm->Edit(row);
    switch (edited.outcome) {
    case TEditForm::Outcome::Stored:
        row = edited.row;
        if (!IsEmptyRow(row)) {
            if (WorkRow < kRowCount - 1)
                Row(WorkRow + 1).setEnabled(true);
            m_set.RowsInUse = std::max(m_set.RowsInUse, WorkRow + 1);
        }
        break;
    case TEditForm::Outcome::KeptOnCancel:
        // Kept, but without opening the next row or counting it.
        row = edited.row;
        break;
    case TEditForm::Outcome::Discarded:
        break;
    }
}
