#include "shell/mainform.h"

#include "editor/editform.h"
#include "editor/imagecanvas.h"
#include "model/effects.h"
#include "preview/fanpainter.h"
#include "model/inputmode.h"
#include "model/modetexts.h"
#include "model/palette.h"
#include "model/rasteriser.h"
#include "model/textrules.h"
#include "model/userprompts.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kClientWidth = 691;
constexpr int kClientHeight = 494;
constexpr int kRowPitch = 26;
const QColor kDesktopColour(0x3A, 0x6E, 0xA5);
const QColor kFanBackground(128, 128, 128);
const char *const kTagProperty = "Tag";

QFont PixelFont(const QString &family, int pixels, QFont::StyleHint hint = QFont::SansSerif)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setStyleHint(hint);
    return font;
}

template <typename Widget>
Widget *Place(Widget *widget, const char *name, int x, int y, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, width, height);
    return widget;
}

QGroupBox *PlainGroupBox(QWidget *parent, const char *name, int x, int y, int width, int height)
{
    return Place(new QGroupBox(parent), name, x, y, width, height);
}

QScrollArea *ScrollBox(QWidget *parent, const char *name, int x, int y, int width, int height,
                       QSize contents)
{
    auto *box = Place(new QScrollArea(parent), name, x, y, width, height);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget;
    inner->setFixedSize(contents);
    box->setWidget(inner);
    return box;
}

int Tag(const QObject *object)
{
    return object->property(kTagProperty).toInt();
}

} // namespace

TMainForm::TMainForm(UserPrompts &prompts, HidPlatform &platform, QWidget *parent)
    : QWidget(parent)
    , m_prompts(prompts)
    , m_glyphs(prompts)
    , m_link(platform, prompts)
{
    BuildLayout();

    // The row tables are filled by BuildLayout, in row order.
    m_set.SuppressRowChange = false;
    StartLink();
    SetEngMode();
    m_set.CurrentRow = 0;
    m_set.Modified = false;
    ImageLed->image().fill(kFanBackground);
    ImageLed->update();

    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::BuildLayout()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Qelvo"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));

    Label6 = Place(new QLabel(QStringLiteral("Vortigram"), this), "Label6", 219, 0, 258, 45);
    QFont title = PixelFont(QStringLiteral("Arial Black"), 32);
    title.setWeight(QFont::Black);
    Label6->setFont(title);
    Label1 = Place(new QLabel(QStringLiteral("V1.0"), this), "Label1", 483, 22, 23, 14);
    Label1->setFont(PixelFont(QStringLiteral("Arial"), 11));
    for (QLabel *label : {Label6, Label1}) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, kDesktopColour);
        label->setPalette(colours);
        // Substitutes for the fonts named above run wider than the
        // originals: let the caption have its full width.
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    }

    GroupBox3 = PlainGroupBox(this, "GroupBox3", 2, 44, 689, 261);
    DisplayDataLabel = Place(new QLabel(GroupBox3), "DisplayDataLabel", 16, 16, 81, 13);
    OpenOptionLabel = Place(new QLabel(GroupBox3), "OpenOptionLabel", 264, 16, 75, 13);
    CloseOptionLabel = Place(new QLabel(GroupBox3), "CloseOptionLabel", 403, 16, 72, 13);
    TurnOptionLabel = Place(new QLabel(GroupBox3), "TurnOptionLabel", 545, 16, 72, 13);
    DataScrollBox = ScrollBox(GroupBox3, "DataScrollBox", 8, 33, 678, 222, QSize(678, 222));
    DataScrollBox->setFrameShape(QFrame::NoFrame);
    BuildRows(DataScrollBox->widget());

    GroupBox2 = PlainGroupBox(this, "GroupBox2", 169, 300, 521, 177);
    GroupBox4 = PlainGroupBox(GroupBox2, "GroupBox4", 0, 0, 169, 177);
    BtnStart = Place(new QPushButton(GroupBox4), "BtnStart", 6, 12, 65, 25);
    BtnStop = Place(new QPushButton(GroupBox4), "BtnStop", 6, 50, 65, 25);
    BtnEditor = Place(new QPushButton(GroupBox4), "BtnEditor", 6, 94, 65, 43);
    BtnClear = Place(new QPushButton(GroupBox4), "BtnClear", 6, 143, 65, 25);
    BtnOpen = Place(new QPushButton(GroupBox4), "BtnOpen", 87, 12, 75, 25);
    BtnSave = Place(new QPushButton(GroupBox4), "BtnSave", 87, 50, 75, 25);
    BtnSend = Place(new QPushButton(GroupBox4), "BtnSend", 87, 92, 75, 45);
    BtnExit = Place(new QPushButton(GroupBox4), "BtnExit", 87, 143, 75, 25);
    connect(BtnStart, &QPushButton::clicked, this, &TMainForm::BtnStartClick);
    connect(BtnStop, &QPushButton::clicked, this, &TMainForm::BtnStopClick);
    connect(BtnEditor, &QPushButton::clicked, this, &TMainForm::BtnEditorClick);
    connect(BtnSend, &QPushButton::clicked, this, &TMainForm::BtnSendClick);
    connect(BtnClear, &QPushButton::clicked, this, &TMainForm::BtnClearClick);
    connect(BtnOpen, &QPushButton::clicked, this, &TMainForm::BtnOpenClick);
    connect(BtnSave, &QPushButton::clicked, this, &TMainForm::BtnSaveClick);
    connect(BtnExit, &QPushButton::clicked, this, &TMainForm::BtnExitClick);
    // The mode switches exist for their handlers; nothing shows them.
    BtnEng = Place(new QPushButton(GroupBox4), "BtnEng", 6, 7, 65, 25);
    BtnCn = Place(new QPushButton(GroupBox4), "BtnCn", 6, 38, 65, 25);
    BtnEng->hide();
    BtnCn->hide();
    connect(BtnEng, &QPushButton::clicked, this, &TMainForm::BtnEngClick);
    connect(BtnCn, &QPushButton::clicked, this, &TMainForm::BtnCnClick);

    CNScrollBox = BuildPalette(GroupBox2, "CNScrollBox", QPoint(168, 6), InputMode::Cn);
    EngPanel = Place(new QFrame(GroupBox2), "EngPanel", 168, 6, 353, 169);
    EngPanel->hide();
    EngScrollBox = BuildPalette(EngPanel, "EngScrollBox", QPoint(0, 0), InputMode::Eng);

    // Etched: a lowered outer bevel round a raised inner one.
    Panel1 = Place(new QFrame(this), "Panel1", 2, 305, 170, 172);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);
    ImageLed = new ImageCanvas(QSize(160, 160), Panel1);
    Place(ImageLed, "ImageLed", 4, 6, 160, 160);

    USBStatusBar = Place(new QStatusBar(this), "USBStatusBar", 0, 475, 691, 19);
    USBStatusBar->setSizeGripEnabled(false);
    const int panelWidths[] = {500, 180};
    for (int i = 0; i < 2; ++i) {
        USBStatusPanels[i] = new QLabel(USBStatusBar);
        USBStatusPanels[i]->setObjectName(QStringLiteral("USBStatusPanel%1").arg(i));
        USBStatusPanels[i]->setFixedWidth(panelWidths[i]);
        USBStatusBar->addWidget(USBStatusPanels[i]);
    }

    DisplayTimer = new QTimer(this);
    DisplayTimer->setObjectName(QStringLiteral("DisplayTimer"));
    DisplayTimer->setInterval(40);
    connect(DisplayTimer, &QTimer::timeout, this, &TMainForm::DisplayTimerTimer);
    USBTimer = new QTimer(this);
    USBTimer->setObjectName(QStringLiteral("USBTimer"));
    USBTimer->setInterval(5);
    USBTimer->setTimerType(Qt::PreciseTimer);
    connect(USBTimer, &QTimer::timeout, this, &TMainForm::USBTimerTimer);
}

void TMainForm::BuildRows(QWidget *rowArea)
{
    for (int r = 0; r < kRowCount; ++r) {
        const int n = r + 1;
        const int y = 8 + kRowPitch * r;
        const QByteArray suffix = QByteArray::number(n);

        auto *label = new QLabel(QString::number(n), rowArea);
        Place(label, ("L" + suffix).constData(), 8, y + 8, 6, 13);

        auto *edit = new QLineEdit(rowArea);
        Place(edit, ("ME" + suffix).constData(), 24, y, 204, 23);
        edit->setProperty(kTagProperty, n);
        edit->setFont(PixelFont(QStringLiteral("kvd"), 15, QFont::TypeWriter));
        edit->setMaxLength(kCnRowLimit);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { maskeditOnChange(edit); });

        const auto list = [&](const char *prefix, int x) {
            auto *box = new QComboBox(rowArea);
            Place(box, (prefix + suffix).constData(), x, y, 129, 21);
            box->setProperty(kTagProperty, n);
            return box;
        };
        RowLabels[r] = label;
        RowEdits[r] = edit;
        OpenBoxes[r] = list("CBA", 246);
        CloseBoxes[r] = list("CBB", 382);
        TurnBoxes[r] = list("CBC", 528);
        // A changed effect is a change in any row, not only the first; the
        // program's own refilling of the lists blocks these signals, and
        // picking the item already shown changes nothing.
        connect(OpenBoxes[r], &QComboBox::currentIndexChanged, this, &TMainForm::CBA1Change);
        connect(CloseBoxes[r], &QComboBox::currentIndexChanged, this, &TMainForm::CBB1Change);
        connect(TurnBoxes[r], &QComboBox::currentIndexChanged, this, &TMainForm::CBB1Change);
    }
}

QScrollArea *TMainForm::BuildPalette(QWidget *parent, const char *name, QPoint at, InputMode mode)
{
    const int buttons = PaletteButtonCount(mode);
    const int gridRows = (buttons + kPaletteColumns - 1) / kPaletteColumns;
    const QSize contents(2 * kPaletteMargin + (kPaletteColumns - 1) * kPalettePitch + kPaletteButtonSize,
                         2 * kPaletteMargin + (gridRows - 1) * kPalettePitch + kPaletteButtonSize);
    QScrollArea *box = ScrollBox(parent, name, at.x(), at.y(), 353, 169, contents);
    // A click between the buttons must not take the focus from the row
    // either; Tab still walks the buttons, and the box scrolls to follow.
    box->setFocusPolicy(Qt::NoFocus);
    const bool eng = mode == InputMode::Eng;
    QPushButton **table = eng ? EngBtns.data() : CNBtns.data();
    const QString prefix = eng ? QStringLiteral("EngBtn") : QStringLiteral("CNBtn");
    const QFont font = PixelFont(QStringLiteral("kvd"), 25, QFont::TypeWriter);
    for (int k = 1; k <= buttons; ++k) {
        auto *button = new QPushButton(box->widget());
        button->setObjectName(prefix + QString::number(k));
        button->setGeometry(kPaletteMargin + kPalettePitch * ((k - 1) % kPaletteColumns),
                            kPaletteMargin + kPalettePitch * ((k - 1) / kPaletteColumns),
                            kPaletteButtonSize, kPaletteButtonSize);
        button->setProperty(kTagProperty, kPaletteFirstTag - 1 + k);
        button->setFont(font);
        // A click must leave the focus, and with it the selection, in the
        // row the character goes into; the keyboard still reaches the
        // buttons.
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QPushButton::clicked, this, [this, button, eng] {
            if (eng)
                EngBtnClick(button);
            else
                CNBtnClick(button);
        });
        table[k - 1] = button;
    }
    return box;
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
    m_set.EngMode = mode == InputMode::Eng;
    DataScrollBox->verticalScrollBar()->setValue(0);
    (mode == InputMode::Eng ? EngScrollBox : CNScrollBox)->verticalScrollBar()->setValue(0);

    for (int r = 0; r < kRowCount; ++r) {
        // Emptying a non-empty edit is a text change like any other: the
        // row-text handler runs for it before the row is reset.
        RowEdits[r]->setText(QString());
        RowEdits[r]->setMaxLength(RowLimit(mode));
        const QSignalBlocker quietOpen(OpenBoxes[r]);
        const QSignalBlocker quietClose(CloseBoxes[r]);
        const QSignalBlocker quietTurn(TurnBoxes[r]);
        for (QComboBox *box : {OpenBoxes[r], CloseBoxes[r], TurnBoxes[r]})
            box->clear();
        SetRowEnabled(r, r == 0);
        OpenBoxes[r]->addItems(OpenEffectCaptions(mode));
        CloseBoxes[r]->addItems(CloseEffectCaptions(mode));
        TurnBoxes[r]->addItems(TurnModeCaptions(mode));
        for (QComboBox *box : {OpenBoxes[r], CloseBoxes[r], TurnBoxes[r]})
            box->setCurrentIndex(0);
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

void TMainForm::EnableRow(int row)
{
    SetRowEnabled(row, true);
}

void TMainForm::setEditForm(TEditForm *form)
{
    m_editForm = form;
}

void TMainForm::BtnEditorClick()
{
    if (!m_editForm)
        return;
    m_set.WorkRow = m_set.CurrentRow;
    // A text row whose dots were never rendered (always so in Cn mode)
    // opens showing its text.
    const RowText text = ToRowText(RowEdits[m_set.WorkRow]->text());
    if (IsEmptyRow(m_set.RowBitmaps[m_set.WorkRow]) && !text.isEmpty())
        RenderRow(m_set, text, m_glyphs);
    m_editForm->LoadWorkRow();
    // The preview goes on playing behind the dialog.
    m_editForm->exec();
}

void TMainForm::SetRowEnabled(int row, bool enabled)
{
    RowLabels[row]->setEnabled(enabled);
    RowEdits[row]->setEnabled(enabled);
    OpenBoxes[row]->setEnabled(enabled);
    CloseBoxes[row]->setEnabled(enabled);
    TurnBoxes[row]->setEnabled(enabled);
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
    m_set.CurrentRow = n - 1;
    // A click announces the row (and the one after it) as in use, but never
    // lowers the count: that would drop the rows above it from the next save.
    m_set.RowsInUse = std::max(m_set.RowsInUse, std::min(n + 1, kRowCount));
}

void TMainForm::maskeditOnChange(QLineEdit *edit)
{
    if (m_set.SuppressRowChange)
        return;
    const int n = Tag(edit);
    const int r = n - 1;
    m_set.CurrentRow = r;

    // Cutting the text below changes it again, so this handler runs once
    // more, nested, for the cut text before going on here. The limit is the
    // mode's, not the edit's: an edit holding a longer text from a file
    // allows that length until its first change.
    const int limit = RowLimit(m_set.mode());
    const RowText text = ToRowText(edit->text());
    if (m_set.EngMode ? CheckEngText(text) : CheckCnText(text))
        m_prompts.showMessage(kRefusedCharacterMessage, kApplicationTitle);
    const QString cut = CutToRowLimit(m_set.mode(), edit->text());
    if (cut != edit->text())
        edit->setText(cut);
    if (m_set.EngMode)
        RenderRow(m_set, ToRowText(RowEdits[r]->text()), m_glyphs);
    if (edit->maxLength() > limit && edit->text().size() <= limit)
        edit->setMaxLength(limit);

    if (r < kRowCount - 1)
        SetRowEnabled(r + 1, true);
    m_set.RowsInUse = std::max(m_set.RowsInUse, n);
    m_set.Modified = true;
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
    QLineEdit *target = RowEdits[m_set.CurrentRow];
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
    QLineEdit *current = RowEdits[m_set.CurrentRow];
    current->setFocus();
    current->setCursorPosition(caret + 1);
}

RowEffectTable TMainForm::RowEffectChoices() const
{
    RowEffectTable effects;
    for (int r = 0; r < kRowCount; ++r)
        effects[r] = {OpenBoxes[r]->currentIndex(), CloseBoxes[r]->currentIndex(),
                      TurnBoxes[r]->currentIndex()};
    return effects;
}

int TMainForm::CountActiveRows()
{
    m_preview.ActiveRowCount = ::CountActiveRows(m_set.RowBitmaps);
    return m_preview.ActiveRowCount;
}

void TMainForm::BtnStartClick()
{
    m_set.WorkRow = PreviewStart(m_preview, m_set.RowBitmaps, RowEffectChoices(), m_set.CurrentRow);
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
