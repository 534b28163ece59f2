// The main window's layout: where every control stands, its size, font and
// settings. The handlers live in the window's other files.

#include "shell/controltag.h"
#include "shell/mainform.h"

#include "editor/imagecanvas.h"
#include "shell/windowtexts.h"
#include "model/inputmode.h"
#include "preview/fanlook.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr QSize kClientSize(691, 494);
constexpr int kRowPitch = 26;
const QColor kDesktopColour(0x3A, 0x6E, 0xA5);

struct Placement
{
    const char *name;
    QRect geometry;
};

// The command buttons in GroupBox4. BtnEng and BtnCn exist for their
// handlers; nothing shows them.
constexpr Placement kCommandButtons[] = {
    {"BtnStart", {6, 12, 65, 25}},  {"BtnStop", {6, 50, 65, 25}},   {"BtnEditor", {6, 94, 65, 43}},
    {"BtnClear", {6, 143, 65, 25}}, {"BtnOpen", {87, 12, 75, 25}},  {"BtnSave", {87, 50, 75, 25}},
    {"BtnSend", {87, 92, 75, 45}},  {"BtnExit", {87, 143, 75, 25}}, {"BtnEng", {6, 7, 65, 25}},
    {"BtnCn", {6, 38, 65, 25}},
};

// The headings over the rows, in GroupBox3.
constexpr Placement kHeadings[] = {
    {"DisplayDataLabel", {16, 16, 81, 13}},
    {"OpenOptionLabel", {264, 16, 75, 13}},
    {"CloseOptionLabel", {403, 16, 72, 13}},
    {"TurnOptionLabel", {545, 16, 72, 13}},
};

// One row line, at y = 8 + 26 (n - 1) inside DataScrollBox.
constexpr QRect kRowLabel(8, 8, 6, 13);
constexpr QRect kRowEdit(24, 0, 204, 23);
constexpr int kListWidth = 129;
constexpr int kListHeight = 21;
constexpr int kOpenListX = 246;
constexpr int kCloseListX = 382;
constexpr int kTurnListX = 528;

constexpr QSize kPaletteBoxSize(353, 169);
constexpr QPoint kPaletteAt(168, 6);
constexpr int kStatusPanelWidths[] = {500, 180};
// The Fix access button sits between the two panels, in room taken from the
// first while it shows.
constexpr int kFixAccessWidth = 90;
constexpr int kFixAccessGap = 4;

QFont PixelFont(const QString &family, int pixels, QFont::StyleHint hint = QFont::SansSerif)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setStyleHint(hint);
    return font;
}

template <typename Widget>
Widget *Place(Widget *widget, const char *name, QRect geometry)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

QScrollArea *ScrollBox(QWidget *parent, const char *name, QRect geometry, QSize contents)
{
    auto *box = Place(new QScrollArea(parent), name, geometry);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget;
    inner->setFixedSize(contents);
    box->setWidget(inner);
    return box;
}

} // namespace

void TMainForm::BuildLayout()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kMainWindowTitle);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(kClientSize);
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));

    Label6 = Place(new QLabel(kProductNameCaption, this), "Label6", {219, 0, 258, 45});
    QFont title = PixelFont(QStringLiteral("Arial Black"), 32);
    title.setWeight(QFont::Black);
    Label6->setFont(title);
    Label1 = Place(new QLabel(kVersionCaption, this), "Label1", {483, 22, 23, 14});
    Label1->setFont(PixelFont(QStringLiteral("Arial"), 11));
    for (QLabel *label : {Label6, Label1}) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, kDesktopColour);
        label->setPalette(colours);
        // Substitutes for the fonts named above run wider than the
        // originals: let the caption have its full width.
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    }

    GroupBox3 = Place(new QGroupBox(this), "GroupBox3", {2, 44, 689, 261});
    QLabel **headings[] = {&DisplayDataLabel, &OpenOptionLabel, &CloseOptionLabel, &TurnOptionLabel};
    for (size_t i = 0; i < std::size(kHeadings); ++i)
        *headings[i] = Place(new QLabel(GroupBox3), kHeadings[i].name, kHeadings[i].geometry);
    DataScrollBox = ScrollBox(GroupBox3, "DataScrollBox", {8, 33, 678, 222}, QSize(678, 222));
    DataScrollBox->setFrameShape(QFrame::NoFrame);
    BuildRows(DataScrollBox->widget());

    GroupBox2 = Place(new QGroupBox(this), "GroupBox2", {169, 300, 521, 177});
    GroupBox4 = Place(new QGroupBox(GroupBox2), "GroupBox4", {0, 0, 169, 177});
    BuildCommandButtons();

    CNScrollBox = BuildPalette(GroupBox2, "CNScrollBox", kPaletteAt, InputMode::Cn);
    EngPanel = Place(new QFrame(GroupBox2), "EngPanel", QRect(kPaletteAt, kPaletteBoxSize));
    EngPanel->hide();
    EngScrollBox = BuildPalette(EngPanel, "EngScrollBox", QPoint(0, 0), InputMode::Eng);

    // Etched: a lowered outer bevel round a raised inner one.
    Panel1 = Place(new QFrame(this), "Panel1", {2, 305, 170, 172});
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);
    ImageLed = Place(new ImageCanvas(QSize(kPreviewPixels, kPreviewPixels), Panel1), "ImageLed",
                     {4, 6, kPreviewPixels, kPreviewPixels});

    BuildStatusBar();
    BuildHistoryActions();
}

void TMainForm::BuildHistoryActions()
{
    // Anywhere in the window; a row edit hands these keys over itself, in
    // place of its own undo (mainformrows.cpp).
    UndoAction = new QAction(tr("&Undo"), this);
    UndoAction->setObjectName(QStringLiteral("UndoAction"));
    UndoAction->setShortcuts({QKeySequence(Qt::ControlModifier | Qt::Key_Z)});
    RedoAction = new QAction(tr("&Redo"), this);
    RedoAction->setObjectName(QStringLiteral("RedoAction"));
    RedoAction->setShortcuts({QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z),
                              QKeySequence(Qt::ControlModifier | Qt::Key_Y)});
    for (QAction *action : {UndoAction, RedoAction}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(false);
        addAction(action);
    }
    connect(UndoAction, &QAction::triggered, this, &TMainForm::UndoClick);
    connect(RedoAction, &QAction::triggered, this, &TMainForm::RedoClick);

    // The menu names the step: "Undo Typing in Row 2".
    const QUndoStack &history = m_document->history();
    connect(&history, &QUndoStack::canUndoChanged, UndoAction, &QAction::setEnabled);
    connect(&history, &QUndoStack::canRedoChanged, RedoAction, &QAction::setEnabled);
    connect(&history, &QUndoStack::undoTextChanged, UndoAction, [undo = UndoAction](const QString &step) {
        undo->setText(step.isEmpty() ? tr("&Undo") : tr("&Undo %1").arg(step));
    });
    connect(&history, &QUndoStack::redoTextChanged, RedoAction, [redo = RedoAction](const QString &step) {
        redo->setText(step.isEmpty() ? tr("&Redo") : tr("&Redo %1").arg(step));
    });
}

void TMainForm::BuildCommandButtons()
{
    QPushButton **buttons[] = {&BtnStart, &BtnStop, &BtnEditor, &BtnClear, &BtnOpen,
                               &BtnSave,  &BtnSend, &BtnExit,   &BtnEng,   &BtnCn};
    void (TMainForm::*handlers[])() = {
        &TMainForm::BtnStartClick, &TMainForm::BtnStopClick, &TMainForm::BtnEditorClick,
        &TMainForm::BtnClearClick, &TMainForm::BtnOpenClick, &TMainForm::BtnSaveClick,
        &TMainForm::BtnSendClick,  &TMainForm::BtnExitClick, &TMainForm::BtnEngClick,
        &TMainForm::BtnCnClick,
    };
    // What each does, for a user who cannot read the captions (in Cn mode
    // they are Chinese) or wonders what a command touches.
    const QString tips[] = {
        tr("Play the message on the fan drawn here"),
        tr("Stop the fan drawn here"),
        tr("Draw the current row dot by dot, or take a picture into it"),
        tr("Empty every row (Ctrl+Z brings the message back)"),
        tr("Open a message file"),
        tr("Save the message to a file"),
        tr("Send the message to the fan over USB"),
        tr("Close the window"),
        QString(),
        QString(),
    };
    static_assert(std::size(kCommandButtons) == std::size(handlers));
    static_assert(std::size(kCommandButtons) == std::size(tips));
    for (size_t i = 0; i < std::size(kCommandButtons); ++i) {
        *buttons[i] = Place(new QPushButton(GroupBox4), kCommandButtons[i].name, kCommandButtons[i].geometry);
        (*buttons[i])->setToolTip(tips[i]);
        connect(*buttons[i], &QPushButton::clicked, this, handlers[i]);
    }
    BtnEng->hide();
    BtnCn->hide();
}

void TMainForm::BuildRows(QWidget *rowArea)
{
    for (int r = 0; r < kRowCount; ++r) {
        const int n = r + 1;
        const int y = 8 + kRowPitch * r;
        const QByteArray suffix = QByteArray::number(n);

        auto *label = new QLabel(QString::number(n), rowArea);
        Place(label, ("L" + suffix).constData(), kRowLabel.translated(0, y));

        auto *edit = new QLineEdit(rowArea);
        Place(edit, ("ME" + suffix).constData(), kRowEdit.translated(0, y));
        SetTag(edit, n);
        edit->setFont(PixelFont(QStringLiteral("kvd"), 15, QFont::TypeWriter));
        edit->setMaxLength(kCnRowLimit);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { maskeditOnChange(edit); });

        const auto list = [&](const char *prefix, int x) {
            auto *box = new QComboBox(rowArea);
            Place(box, (prefix + suffix).constData(), QRect(x, y, kListWidth, kListHeight));
            SetTag(box, n);
            return box;
        };
        RowLabels[r] = label;
        RowEdits[r] = edit;
        OpenBoxes[r] = list("CBA", kOpenListX);
        CloseBoxes[r] = list("CBB", kCloseListX);
        TurnBoxes[r] = list("CBC", kTurnListX);
        // A changed effect is a change in any row, not only the first; the
        // program's own refilling of the lists blocks these signals, and
        // picking the item already shown changes nothing.
        for (QComboBox *box : {OpenBoxes[r], CloseBoxes[r], TurnBoxes[r]})
            connect(box, &QComboBox::currentIndexChanged, this, [this, r] { EffectChosen(r); });
    }
}

QScrollArea *TMainForm::BuildPalette(QWidget *parent, const char *name, QPoint at, InputMode mode)
{
    const int buttons = PaletteButtonCount(mode);
    const int gridRows = (buttons + kPaletteColumns - 1) / kPaletteColumns;
    const QSize contents(2 * kPaletteMargin + (kPaletteColumns - 1) * kPalettePitch + kPaletteButtonSize,
                         2 * kPaletteMargin + (gridRows - 1) * kPalettePitch + kPaletteButtonSize);
    QScrollArea *box = ScrollBox(parent, name, QRect(at, kPaletteBoxSize), contents);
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
        SetTag(button, kPaletteFirstTag - 1 + k);
        button->setFont(font);
        // A click must leave the focus, and with it the selection, in the
        // row the character goes into; the keyboard still reaches the
        // buttons.
        button->setFocusPolicy(Qt::TabFocus);
        button->installEventFilter(this);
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

void TMainForm::BuildStatusBar()
{
    USBStatusBar = Place(new QStatusBar(this), "USBStatusBar", {0, 475, 691, 19});
    USBStatusBar->setSizeGripEnabled(false);
    for (size_t i = 0; i < USBStatusPanels.size(); ++i) {
        USBStatusPanels[i] = new QLabel(USBStatusBar);
        USBStatusPanels[i]->setObjectName(QStringLiteral("USBStatusPanel%1").arg(i));
        USBStatusPanels[i]->setFixedWidth(kStatusPanelWidths[i]);
        USBStatusBar->addWidget(USBStatusPanels[i]);
        if (i == 0) {
            BtnFixAccess = new QToolButton(USBStatusBar);
            BtnFixAccess->setObjectName(QStringLiteral("BtnFixAccess"));
            BtnFixAccess->setText(tr("Fix access…"));
            BtnFixAccess->setToolTip(tr("Give the user at this machine access to the fan"));
            BtnFixAccess->setFixedSize(kFixAccessWidth, 17);
            connect(BtnFixAccess, &QToolButton::clicked, this, &TMainForm::BtnFixAccessClick);
            USBStatusBar->addWidget(BtnFixAccess);
        }
    }
    LayOutStatusBar(false);
}

void TMainForm::LayOutStatusBar(bool offerFix)
{
    USBStatusPanels[0]->setFixedWidth(offerFix ? kStatusPanelWidths[0] - kFixAccessWidth - kFixAccessGap
                                               : kStatusPanelWidths[0]);
    BtnFixAccess->setVisible(offerFix);
}
