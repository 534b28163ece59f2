#include "editor/editform.h"

#include "editor/imagecanvas.h"
#include "editor/pictureimportdialog.h"
#include "picture/picturereader.h"
#include "picture/textpicture.h"
#include "editor/editortexts.h"
#include "model/userprompts.h"

#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QUndoCommand>
#include <QUndoStack>

namespace {

constexpr int kImageSize = 500;

} // namespace

// One undoable step: the editor's state before it and after it. redo()
// puts back the state after, so the push that records a step already done
// changes nothing.
class TEditForm::EditStep : public QUndoCommand
{
public:
    EditStep(TEditForm &form, const EditState &before, const EditState &after, const QString &text)
        : QUndoCommand(text)
        , m_form(form)
        , m_before(before)
        , m_after(after)
    {
    }

    void undo() override { m_form.RestoreState(m_before); }
    void redo() override { m_form.RestoreState(m_after); }

private:
    TEditForm &m_form;
    const EditState m_before;
    const EditState m_after;
};

TEditForm::TEditForm(UserPrompts &prompts, QWidget *parent)
    : QDialog(parent)
    , m_prompts(prompts)
{
    setObjectName(QStringLiteral("EditForm"));
    setWindowTitle(kEditorTitle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(622, 526);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);

    MainPanel = new QFrame(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setGeometry(8, 8, 508, 508);
    MainPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    MainPanel->setLineWidth(2);
    MainImage = new ImageCanvas(QSize(kImageSize, kImageSize), MainPanel);
    MainImage->setObjectName(QStringLiteral("MainImage"));
    MainImage->move(5, 5);
    MainImage->setMouseTracking(true); // moves arrive even between press and release elsewhere
    MainImage->installEventFilter(this);
    connect(MainImage, &ImageCanvas::redrawNeeded, this, &TEditForm::DrawEditor);

    OkBtn = new QPushButton(kEditorOkCaption, this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setGeometry(539, 272, 75, 25);
    connect(OkBtn, &QPushButton::clicked, this, &TEditForm::OkBtnClick);
    CancelBtn = new QPushButton(kEditorCancelCaption, this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(539, 320, 75, 25);
    connect(CancelBtn, &QPushButton::clicked, this, &TEditForm::CancelBtnClick);

    GroupBox1 = new QGroupBox(kEditorAngleHeading, this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(535, 8, 79, 169);
    const int tops[] = {33, 65, 96, 128};
    for (int tag = 0; tag < 4; ++tag) {
        auto *button = new QRadioButton(kEditorAngleCaptions[tag], GroupBox1);
        button->setObjectName(QStringLiteral("AngleRB%1").arg(tag + 1));
        button->setProperty("Tag", tag);
        button->move(23, tops[tag]);
        button->resize(button->sizeHint());
        AngleRBs[tag] = button;
    }
    AngleRBs[0]->setChecked(true);
    // Only a change of angle turns the picture: choosing the angle already
    // chosen would throw away what was drawn since the last store.
    for (QRadioButton *button : AngleRBs) {
        connect(button, &QRadioButton::toggled, this, [this, button](bool checked) {
            if (checked)
                AngleRB1Click(button);
        });
    }

    // Below the angles and the two buttons, clear of both.
    ImportBtn = new QPushButton(tr("Import\npicture…"), this);
    ImportBtn->setObjectName(QStringLiteral("ImportBtn"));
    ImportBtn->setGeometry(535, 420, 79, 38);
    ImportBtn->setToolTip(tr("Lay a picture file onto the dots"));
    connect(ImportBtn, &QPushButton::clicked, this, &TEditForm::ImportBtnClick);
    TextBtn = new QPushButton(tr("Text…"), this);
    TextBtn->setObjectName(QStringLiteral("TextBtn"));
    TextBtn->setGeometry(535, 466, 79, 25);
    TextBtn->setToolTip(tr("Set text in any alphabet of the 5 × 7 font as the dots"));
    connect(TextBtn, &QPushButton::clicked, this, &TEditForm::TextBtnClick);
    RowLabel = new QLabel(this);
    RowLabel->setObjectName(QStringLiteral("RowLabel"));
    RowLabel->setGeometry(535, 190, 79, 60);
    RowLabel->setAlignment(Qt::AlignCenter);
    RowLabel->setWordWrap(true);

    m_undo = new QUndoStack(this);
    // The keys work wherever the focus is in the editor: Ctrl+Z undoes,
    // Ctrl+Shift+Z and Ctrl+Y redo, Delete darkens every dot (undoably).
    const auto addKeys = [this](const char *name, const QString &text, const QList<QKeySequence> &keys,
                                void (TEditForm::*slot)()) {
        auto *action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    addKeys("UndoAction", tr("Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, &TEditForm::Undo);
    addKeys("RedoAction", tr("Redo"),
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}, &TEditForm::Redo);
    addKeys("ClearAction", tr("Clear"), {QKeySequence(Qt::Key_Delete)}, &TEditForm::ClearPicture);

    if (QScreen *screen = this->screen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

TEditForm::Result TEditForm::Edit(const RowBitmap &row, int rowNumber)
{
    LoadRow(row, rowNumber);
    m_outcome = Outcome::Discarded;
    exec();
    return {m_outcome, m_stored, m_imported && m_outcome != Outcome::Discarded};
}

void TEditForm::LoadRow(const RowBitmap &row, int rowNumber)
{
    RowLabel->setText(rowNumber > 0 ? tr("Row %1").arg(rowNumber) : QString());
    // Each opening starts at the picture's own angle: an angle left from
    // the last opening would claim a turn this picture never had, and
    // choosing 0° would then turn it.
    m_angle = 0;
    {
        const QSignalBlocker quiet(AngleRBs[0]);
        AngleRBs[0]->setChecked(true);
    }
    m_stored = row;
    m_turned = row;
    m_imported = false;
    EditBuffer = DisplayOrder(m_stored);
    // No stroke or step reaches back into an earlier opening.
    MouseHeld = false;
    m_strokeStart.reset();
    m_undo->clear();
    DrawEditor();
}

void TEditForm::DrawEditor()
{
    ::DrawEditor(MainImage->image(), EditBuffer);
    MainImage->update();
}

void TEditForm::HitCell(HitMode mode, int x, int y)
{
    ::HitCell(EditBuffer, mode, x, y, MainImage->width());
}

void TEditForm::RotatePicture(int quarterTurns)
{
    EditBuffer = ::RotatePicture(m_turned, quarterTurns);
}

bool TEditForm::StoreEdit()
{
    m_stored = StoredOrder(EditBuffer);
    return !IsEmptyRow(m_stored);
}

bool TEditForm::EditChanged() const
{
    return ::EditChanged(EditBuffer, m_stored);
}

void TEditForm::OkBtnClick()
{
    // Lit or not, the row now holds the picture; what a lit one opens is
    // the window's business.
    StoreEdit();
    m_outcome = Outcome::Stored;
    accept();
}

void TEditForm::CancelBtnClick()
{
    if (EditChanged() && m_prompts.askOkCancel(kKeepChangesQuestion, kKeepChangesCaption)) {
        StoreEdit();
        m_outcome = Outcome::KeptOnCancel;
    }
    reject();
}

void TEditForm::AngleRB1Click(QRadioButton *sender)
{
    EndStroke();
    const EditState before = CurrentState();
    m_angle = sender->property("Tag").toInt();
    RotatePicture(m_angle);
    DrawEditor();
    Record(before, tr("Turn"));
}

void TEditForm::MainImageMouseDown(int x, int y)
{
    EndStroke(); // a second button pressed during a drag starts a new stroke
    MouseHeld = true;
    BeginStroke();
    HitCell(HitMode::Toggle, x, y);
    m_lastHit = QPoint(x, y);
    DrawEditor();
}

void TEditForm::MainImageMouseMove(int x, int y)
{
    if (!MouseHeld)
        return;
    // A step recorded during the drag (an undo, a key) closed the stroke;
    // what is painted from here on is a stroke of its own, from here.
    const bool resumed = !m_strokeStart;
    BeginStroke();
    if (resumed)
        HitCell(HitMode::Paint, x, y);
    else
        PaintStroke(EditBuffer, m_lastHit, QPoint(x, y), MainImage->width());
    m_lastHit = QPoint(x, y);
    DrawEditor();
}

void TEditForm::MainImageMouseUp()
{
    MouseHeld = false;
    EndStroke();
}

void TEditForm::BeginStroke()
{
    if (!m_strokeStart)
        m_strokeStart = CurrentState();
}

void TEditForm::EndStroke()
{
    if (!m_strokeStart)
        return;
    const EditState before = *m_strokeStart;
    m_strokeStart.reset();
    Record(before, tr("Draw"));
}

void TEditForm::ImportBtnClick()
{
    const QString path = m_prompts.openFileName(tr("Pictures"), PictureFilePattern());
    if (path.isEmpty())
        return;
    // One row, one picture: an animation gives its first frame, and the
    // dialog says how many it has.
    const PictureFrames read = ReadPictureFrames(path, 1);
    if (!read.ok) {
        m_prompts.showMessage(read.error, kEditorTitle);
        return;
    }
    PictureImportDialog dialog(read.frames.first(), QFileInfo(path).fileName(), read.frameCount, m_importOptions, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_importOptions = dialog.options();
    TakePicture(dialog.row());
}

void TEditForm::TextBtnClick()
{
    const QString text =
        m_prompts.askText(tr("Text to set as dots, in Latin, Greek or Cyrillic letters:"), tr("Text as a picture"));
    if (text.isEmpty())
        return;
    const TextPicture drawn = RenderTextPicture(text);
    if (!drawn.ok) {
        m_prompts.showMessage(tr("\"%1\": %2").arg(text, drawn.error), kEditorTitle);
        return;
    }
    // Squeezed into the row, letters would turn to noise.
    if (drawn.picture.width() > kColumnCount) {
        m_prompts.showMessage(
            tr("\"%1\" is %2 dots wide, and a row holds %3.").arg(text).arg(drawn.picture.width()).arg(kColumnCount),
            kEditorTitle);
        return;
    }
    TakePicture(PictureToRow(drawn.picture));
}

void TEditForm::TakePicture(const RowBitmap &row)
{
    EndStroke();
    const EditState before = CurrentState();
    m_turned = row;
    m_imported = true;
    EditBuffer = DisplayOrder(row);
    DrawEditor();
    Record(before, tr("Take in picture"));
}

void TEditForm::ClearPicture()
{
    EndStroke();
    const EditState before = CurrentState();
    // Like dots darkened by hand: an angle chosen afterwards still turns
    // the stored row or the picture taken in.
    EditBuffer.fill(0);
    DrawEditor();
    Record(before, tr("Clear"));
}

void TEditForm::Undo()
{
    EndStroke();
    m_undo->undo();
}

void TEditForm::Redo()
{
    EndStroke();
    m_undo->redo();
}

TEditForm::EditState TEditForm::CurrentState() const
{
    return {EditBuffer, m_turned, m_imported, m_angle};
}

void TEditForm::RestoreState(const EditState &state)
{
    if (state == CurrentState())
        return;
    EditBuffer = state.buffer;
    m_turned = state.turned;
    m_imported = state.imported;
    if (state.angle != m_angle) {
        m_angle = state.angle;
        // Checking a radio otherwise turns the picture and throws away the
        // buffer just put back. The radio unchecked in passing only says
        // it was unchecked, which nothing acts on.
        QRadioButton *checked = AngleRBs[m_angle];
        const QSignalBlocker quiet(checked);
        checked->setChecked(true);
    }
    DrawEditor();
}

void TEditForm::Record(const EditState &before, const QString &text)
{
    const EditState after = CurrentState();
    if (after == before)
        return;
    m_undo->push(new EditStep(*this, before, after, text));
}

void TEditForm::keyPressEvent(QKeyEvent *event)
{
    // Esc goes the way Cancel goes, with its question when something
    // changed, not the close box's way, which drops the drawing unasked.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        CancelBtnClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TEditForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MainImage) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            MainImageMouseDown(at.x(), at.y());
            return true;
        }
        case QEvent::MouseMove: {
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            MainImageMouseMove(at.x(), at.y());
            return true;
        }
        case QEvent::MouseButtonRelease:
            MainImageMouseUp();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
