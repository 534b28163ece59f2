#include "shell/mainform.h"

#include "editor/editform.h"
#include "editor/imagecanvas.h"
#include "model/inputmode.h"
#include "model/pictogramnames.h"
#include "shell/windowtexts.h"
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

namespace {

// The part of after that replaced a part of before: what lies between
// the two texts' common beginning and common end.
struct Changed
{
    qsizetype from;
    qsizetype to;
};

Changed ChangedPart(const QString &before, const QString &after)
{
    const qsizetype same = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < same && before.at(prefix) == after.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < same - prefix && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    return {prefix, after.size() - suffix};
}

// Where the caret goes in a row's text after a step changed it: behind
// the last character that changed, as text editors leave it.
int CaretAfterChange(const QString &before, const QString &after)
{
    return static_cast<int>(ChangedPart(before, after).to);
}

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::ContextMenu:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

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
    connect(m_document, &MessageDocument::changed, this, &TMainForm::ShowDocument);
    connect(ImageLed, &ImageCanvas::redrawNeeded, this, &TMainForm::DrawFan);

    // The row tables are filled by BuildLayout, in row order.
    StartLink();
    SetEngMode();
    ShowDocument();
    CurrentRow = 0;
    // A new window has nothing to undo and nothing to save.
    m_document->forgetHistory();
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
    m_document->switchMode(mode);
    ScrollToStart();
}

void TMainForm::ScrollToStart()
{
    DataScrollBox->verticalScrollBar()->setValue(0);
    EngScrollBox->verticalScrollBar()->setValue(0);
    CNScrollBox->verticalScrollBar()->setValue(0);
}

void TMainForm::ShowDocument()
{
    const InputMode mode = message().Mode;
    if (m_shownMode != mode)
        ShowMode(mode);
    for (int r = 0; r < kRowCount; ++r)
        ShowRow(r);
}

void TMainForm::ShowMode(InputMode mode)
{
    m_shownMode = mode;
    for (int r = 0; r < kRowCount; ++r)
        Row(r).refillLists(mode);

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
    // A pictogram's button names it, and the name the command line takes
    // for it.
    const QList<Pictogram> pictograms = Pictograms(mode);
    const auto write = [mode, &pictograms](auto &buttons) {
        for (QPushButton *button : buttons) {
            const quint8 code = PaletteCode(mode, Tag(button));
            button->setText(PaletteCaption(code));
            const auto named = std::find_if(pictograms.begin(), pictograms.end(),
                                            [code](const Pictogram &p) { return p.code == code; });
            button->setToolTip(named == pictograms.end()
                                   ? QString()
                                   : tr("Pictogram \"%1\": {%1} in vortigram-cli compose").arg(named->name));
        }
    };
    if (mode == InputMode::Eng)
        write(EngBtns);
    else
        write(CNBtns);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *button = qobject_cast<QPushButton *>(watched); button && Tag(button) >= kPaletteFirstTag)
        return PaletteKeyEvent(button, event) || QWidget::eventFilter(watched, event);
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit || std::find(RowEdits.begin(), RowEdits.end(), edit) == RowEdits.end())
        return QWidget::eventFilter(watched, event);
    // The filter sees what a greyed-out edit would never take itself: a
    // row closed for input gets no menu, no drop, no click and no keys.
    if (!edit->isEnabled() && IsUserInput(event->type()))
        return true;
    // The filter sees presses of any button: only a left click chooses the
    // row.
    if (event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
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
    if (edit->maxLength() > limit && edit->text().size() <= limit)
        edit->setMaxLength(limit);

    // The text and the dots it renders to are one step: undoing a key
    // typed over a picture brings the picture back.
    std::optional<RowBitmap> rendered;
    if (mode == InputMode::Eng)
        rendered = RasteriseText(kept, m_glyphs);
    const QString before = FromRowText(message().Texts[r]);
    m_document->editRowText(r, kept, rendered, m_textInput);
    const Changed entered = ChangedPart(before, edit->text());
    const RowText enteredText = ToRowText(edit->text().mid(entered.from, entered.to - entered.from));
    if (!leftOut.isEmpty())
        ShowLeftOut(r, leftOut);
    else if (mode == InputMode::Cn && !MisdrawnCharacters(enteredText).isEmpty())
        ShowMisdrawn(r, enteredText);
    else
        ShowFreePanel();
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
    // Only an open row takes input; the first always is.
    if (!RowEdits[CurrentRow]->isEnabled())
        CurrentRow = 0;
    QLineEdit *target = RowEdits[CurrentRow];
    // Pressed from the keyboard, the button keeps the focus, so that the
    // next key goes on in the palette; clicked, the row gets it back.
    const bool fromKeyboard = button->hasFocus();
    // A selection is not replaced: the character goes in at its start.
    const int caret = target->hasSelectedText() ? target->selectionStart() : target->cursorPosition();
    const PaletteInsertion insertion =
        InsertFromPalette(mode, target->text(), caret, RowLimit(mode), Tag(button));
    if (!insertion.fits) {
        if (!fromKeyboard)
            FocusRow(CurrentRow, caret);
        ShowLeftOut(CurrentRow, DisplayText(PaletteCode(mode, Tag(button))));
        return;
    }
    m_textInput = MessageDocument::TextInput::Palette;
    target->setText(insertion.text);
    m_textInput = MessageDocument::TextInput::Typing;
    if (fromKeyboard)
        RowEdits[CurrentRow]->setCursorPosition(caret + 1);
    else
        FocusRow(CurrentRow, caret + 1);
}

bool TMainForm::PaletteKeyEvent(QPushButton *button, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    const bool eng = button->objectName().startsWith(QLatin1String("EngBtn"));
    const auto &buttons = eng ? std::as_const(EngBtns).data() : std::as_const(CNBtns).data();
    const int count = eng ? kEngPaletteButtons : kCnPaletteButtons;
    const int at = Tag(button) - kPaletteFirstTag;
    int to = at;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        button->click();
        return true;
    case Qt::Key_Left:
        to = at - 1;
        break;
    case Qt::Key_Right:
        to = at + 1;
        break;
    case Qt::Key_Up:
        to = at - kPaletteColumns;
        break;
    case Qt::Key_Down:
        to = at + kPaletteColumns;
        break;
    default:
        return false;
    }
    if (to >= 0 && to < count) {
        buttons[to]->setFocus(Qt::TabFocusReason);
        auto *box = eng ? EngScrollBox : CNScrollBox;
        box->ensureWidgetVisible(buttons[to], 0, 0);
    }
    return true;
}

void TMainForm::FocusRow(int row, int caret)
{
    CurrentRow = row;
    RowEdits[row]->setFocus();
    RowEdits[row]->setCursorPosition(caret);
}

void TMainForm::UndoClick()
{
    StepThroughHistory(&MessageDocument::undo);
}

void TMainForm::RedoClick()
{
    StepThroughHistory(&MessageDocument::redo);
}

void TMainForm::StepThroughHistory(int (MessageDocument::*step)())
{
    std::array<QString, kRowCount> before;
    for (int r = 0; r < kRowCount; ++r)
        before[r] = RowEdits[r]->text();
    const int row = (m_document->*step)();
    if (row < 0)
        return;
    // The row the step was about becomes current, open or not as the step
    // left it; the caret goes where the text changed.
    if (RowEdits[row]->isEnabled())
        FocusRow(row, CaretAfterChange(before[row], RowEdits[row]->text()));
    else
        FocusRow(0, 0);
    ShowFreePanel();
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
    // opens showing its text, and keeps those dots however the editor
    // ends: rendering and editing are one step.
    const RowText &text = message().Texts[WorkRow];
    RowBitmap before = message().RowBitmaps[WorkRow];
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
