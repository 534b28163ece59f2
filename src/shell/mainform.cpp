#include "shell/mainform.h"

#include "device/fanlink.h"
#include "editor/editform.h"
#include "editor/imagecanvas.h"
#include "model/rasteriser.h"
#include "model/userprompts.h"
#include "preview/fanlook.h"
#include "preview/fanpainter.h"
#include "shell/accessfixer.h"
#include "shell/controltag.h"
#include "shell/downloaddriver.h"
#include "shell/messagedocument.h"
#include "shell/previewplayback.h"
#include "shell/rowinputguard.h"
#include "shell/rowtable.h"
#include "shell/symbolpalettes.h"
#include "shell/windowdrops.h"
#include "shell/windowstatusbar.h"
#include "shell/windowtexts.h"

#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <utility>

TMainForm::TMainForm(UserPrompts &prompts, HidPlatform &platform, QWidget *parent)
    : QWidget(parent)
    , m_prompts(prompts)
    , m_glyphs(prompts)
    , m_document(new MessageDocument(this))
    , m_link(new FanLink(platform, this))
    , m_preview(new PreviewPlayback(*m_document, this))
    , m_download(new DownloadDriver(*m_link, prompts, this))
    , m_guard(new RowInputGuard(prompts, this))
    , m_drops(new WindowDrops(*m_document, *m_guard, prompts, this))
{
    // In the order Tab walks the controls, and in which they overlap.
    m_ui.buildRowArea(this);
    m_rows = new RowTable(*m_document, *m_guard, *m_drops, m_ui.DataScrollBox->widget());
    m_ui.buildCommandArea(this);
    m_palettes = new SymbolPalettes(m_ui.GroupBox2, MainFormLayout::kPaletteAt);
    m_ui.buildFan(this);
    m_status = new WindowStatusBar(*m_document, *m_link, *m_download, this);
    m_access = new AccessFixer(platform, *m_link, prompts, this);
    m_status->addFixButton(m_access->button());
    m_ui.buildHistoryActions(this);
    m_rows->setHistoryActions(m_ui.UndoAction, m_ui.RedoAction);
    ConnectParts();

    // The link starts up: a first look for the fan, then its arrivals and
    // removals as the system reports them.
    m_status->showLinkState(m_link->OpenFan());
    if (!m_link->RegisterFanNotification())
        m_prompts.showMessage(kNotificationFailedMessage, kApplicationTitle);

    SetEngMode();
    ShowDocument();
    m_rows->setCurrent(0);
    // A new window has nothing to undo and nothing to save.
    m_document->forgetHistory();
    m_document->setModified(false);
    m_ui.ImageLed->image().fill(QColor(kFanGrey));
    m_ui.ImageLed->update();

    EditForm = new TEditForm(m_prompts, this);
    FormCreate();
}

void TMainForm::ConnectParts()
{
    const std::pair<QPushButton *, void (TMainForm::*)()> handlers[] = {
        {m_ui.BtnStart, &TMainForm::BtnStartClick},   {m_ui.BtnStop, &TMainForm::BtnStopClick},
        {m_ui.BtnEditor, &TMainForm::BtnEditorClick}, {m_ui.BtnClear, &TMainForm::BtnClearClick},
        {m_ui.BtnOpen, &TMainForm::BtnOpenClick},     {m_ui.BtnSave, &TMainForm::BtnSaveClick},
        {m_ui.BtnSend, &TMainForm::BtnSendClick},     {m_ui.BtnExit, &TMainForm::BtnExitClick},
        {m_ui.BtnEng, &TMainForm::BtnEngClick},       {m_ui.BtnCn, &TMainForm::BtnCnClick},
    };
    for (const auto &[button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, handler);

    // The message's history: the menu names the step ("Undo Typing in Row 2").
    connect(m_ui.UndoAction, &QAction::triggered, this, &TMainForm::UndoClick);
    connect(m_ui.RedoAction, &QAction::triggered, this, &TMainForm::RedoClick);
    const QUndoStack &history = m_document->history();
    connect(&history, &QUndoStack::canUndoChanged, m_ui.UndoAction, &QAction::setEnabled);
    connect(&history, &QUndoStack::canRedoChanged, m_ui.RedoAction, &QAction::setEnabled);
    connect(&history, &QUndoStack::undoTextChanged, m_ui.UndoAction, [undo = m_ui.UndoAction](const QString &step) {
        undo->setText(step.isEmpty() ? tr("&Undo") : tr("&Undo %1").arg(step));
    });
    connect(&history, &QUndoStack::redoTextChanged, m_ui.RedoAction, [redo = m_ui.RedoAction](const QString &step) {
        redo->setText(step.isEmpty() ? tr("&Redo") : tr("&Redo %1").arg(step));
    });
    connect(m_document, &MessageDocument::changed, this, &TMainForm::ShowDocument);

    // The rows, what goes into them, and the palettes that insert into them.
    for (int r = 0; r < kRowCount; ++r) {
        QLineEdit *edit = m_rows->edit(r);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { maskeditOnChange(edit); });
    }
    connect(m_rows, &RowTable::clicked, this, &TMainForm::maskeditOnClick);
    connect(m_rows, &RowTable::undoAsked, this, &TMainForm::UndoClick);
    connect(m_rows, &RowTable::redoAsked, this, &TMainForm::RedoClick);
    connect(m_rows, &RowTable::typingRowChanged, m_status, &WindowStatusBar::setTypingRow);
    connect(m_rows, &RowTable::rowsRearranged, m_status, &WindowStatusBar::showFreePanel);
    connect(m_guard, &RowInputGuard::said, m_status, &WindowStatusBar::showWord);
    connect(m_palettes, &SymbolPalettes::pressed, m_rows, &RowTable::insertFromPalette);

    // Files dropped on the window and its rows.
    connect(m_drops, &WindowDrops::picturesTaken, m_rows, [this](int row) { m_rows->focus(row, 0); });
    connect(m_drops, &WindowDrops::messageFileDropped, this, [this](const QString &path) {
        // As Open does with the file chosen in its dialog.
        BtnStopClick();
        if (QFileInfo::exists(path) && SavedOrLetGo())
            OpenLedFile(path);
    });

    // The fan preview.
    connect(m_preview, &PreviewPlayback::shown, this, &TMainForm::DrawFan);
    connect(m_ui.ImageLed, &ImageCanvas::redrawNeeded, this, &TMainForm::DrawFan);

    // The link, the access to the fan and the download, in the status bar.
    connect(m_link, &FanLink::connectionReported, m_status, &WindowStatusBar::showLinkState);
    connect(m_link, &FanLink::fansChanged, m_status, &WindowStatusBar::refreshLinkPanel);
    connect(m_link, &FanLink::accessChanged, m_access, &AccessFixer::showProblem);
    connect(m_access, &AccessFixer::changed, m_status, [this] {
        m_status->showAccessProblem(m_access->advice(), m_access->explanation(), m_access->offersFix());
    });
    // With the fan gone a transfer can only go wrong: it ends, and never
    // reports success for reports nobody received.
    connect(m_link, &FanLink::fanLost, m_download, &DownloadDriver::fail);
    connect(m_download, &DownloadDriver::noticeChanged, m_status, &WindowStatusBar::refreshLinkPanel);
}

const Message &TMainForm::message() const
{
    return m_document->message();
}

int TMainForm::currentRow() const
{
    return m_rows->current();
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
    m_document->switchMode(InputMode::Eng);
    ScrollToStart();
}

void TMainForm::SetCnMode()
{
    m_document->switchMode(InputMode::Cn);
    ScrollToStart();
}

void TMainForm::ScrollToStart()
{
    m_ui.DataScrollBox->verticalScrollBar()->setValue(0);
    m_palettes->scrollToStart();
}

void TMainForm::ShowDocument()
{
    const InputMode mode = message().Mode;
    if (m_shownMode != mode) {
        m_shownMode = mode;
        m_rows->refillLists(mode);
        m_ui.writeCaptions(TextsFor(mode));
        m_palettes->showMode(mode);
    }
    m_rows->showRows();
}

void TMainForm::maskeditOnClick(QLineEdit *edit)
{
    const int n = Tag(edit);
    m_rows->setCurrent(n - 1);
    // A click announces the row (and the one after it) as in use, but never
    // lowers the count: that would drop the rows above it from the next save.
    m_document->countRowsInUse(n + 1);
}

void TMainForm::maskeditOnChange(QLineEdit *edit)
{
    const int r = Tag(edit) - 1;
    m_rows->setCurrent(r);

    // Cutting the text changes it again, so this handler runs once more,
    // nested, for the cut text before going on here.
    const InputMode mode = message().Mode;
    const QString leftOut = m_guard->admit(mode, edit);
    const RowText kept = ToRowText(edit->text());

    // The text and the dots it renders to are one step: undoing a key
    // typed over a picture brings the picture back.
    std::optional<RowBitmap> rendered;
    if (mode == InputMode::Eng)
        rendered = RasteriseText(kept, m_glyphs);
    const QString before = FromRowText(message().Rows[r].text);
    m_document->editRowText(r, kept, rendered, m_rows->textInput());
    if (!m_guard->tellAfterChange(r, mode, before, edit->text(), leftOut))
        m_status->showFreePanel();
}

void TMainForm::RenderRow(const RowText &text)
{
    m_document->setRowDots(currentRow(), RasteriseText(text, m_glyphs));
}

void TMainForm::UndoClick()
{
    m_rows->stepThroughHistory(&MessageDocument::undo);
}

void TMainForm::RedoClick()
{
    m_rows->stepThroughHistory(&MessageDocument::redo);
}

void TMainForm::BtnStartClick()
{
    WorkRow = m_preview->start(currentRow());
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
    ::DrawFan(m_ui.ImageLed->image(), m_preview->state().PreviewDisplay);
    m_ui.ImageLed->update();
}

void TMainForm::BtnEditorClick()
{
    WorkRow = currentRow();
    // A text row whose dots were never rendered (always so in Cn mode)
    // opens showing its text, and keeps those dots however the editor
    // ends: rendering and editing are one step.
    const RowText &text = message().Rows[WorkRow].text;
    RowBitmap before = message().Rows[WorkRow].dots;
    const bool rendered = IsEmptyRow(before) && !text.isEmpty();
    if (rendered)
        before = RasteriseText(text, m_glyphs);

    // The preview goes on playing behind the dialog. What the editor hands
    // back is one step, whatever was done inside it.
    const TEditForm::Result edited = EditForm->Edit(before, WorkRow + 1);
    if (edited.imported) {
        m_document->importPictures(WorkRow, {edited.row});
        return;
    }
    switch (edited.outcome) {
    case TEditForm::Outcome::Stored:
        m_document->setRowDots(WorkRow, edited.row, true);
        break;
    case TEditForm::Outcome::KeptOnCancel:
        // Kept, but without opening the next row or counting it.
        m_document->setRowDots(WorkRow, edited.row);
        break;
    case TEditForm::Outcome::Discarded:
        if (rendered)
            m_document->setRowDots(WorkRow, before);
        break;
    }
}
