// The main window's layout: where every control of its own stands, its
// size, font and settings. The window connects them to its handlers.

#include "shell/mainformlayout.h"

#include "editor/imagecanvas.h"
#include "preview/fanlook.h"
#include "shell/placement.h"
#include "shell/windowtexts.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

namespace {

// Builds the main window's own controls in steps that the window calls in turn; each control is
// made under its parent and passed to Place with its name and rectangle, and the pointer is kept
// in the matching member. The position tables pair names with rectangles, and each loop walks a
// table in step with an array of member addresses, so the two must list the same controls in the
// same order. writeCaptions later fills the command buttons and headings with a mode's texts,
// since they get none here. The history actions start disabled and belong to the window, so their
// keys work anywhere in it.
constexpr QSize kClientSize(691, 494);
// The colour of the title and version captions, set below as their window text colour.
const QColor kDesktopColour(0x3A, 0x6E, 0xA5);

// A control's object name and the rectangle it is placed at inside its parent.
struct Placement
{
    const char *name;
    QRect geometry;
};

// The command buttons in GroupBox4.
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

} // namespace

void MainFormLayout::buildRowArea(QWidget *window)
{
    window->setObjectName(QStringLiteral("MainForm"));
    window->setWindowTitle(kMainWindowTitle);
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The window is a fixed size, so the absolute positions below always hold.
    window->setFixedSize(kClientSize);
    window->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));

    Label6 = Place(new QLabel(kProductNameCaption, window), "Label6", {219, 0, 258, 45});
    QFont title = PixelFont(QStringLiteral("Arial Black"), 32);
    // Black weight on top of the 32-point title font.
    title.setWeight(QFont::Black);
    Label6->setFont(title);
    Label1 = Place(new QLabel(kVersionCaption, window), "Label1", {483, 22, 23, 14});
    Label1->setFont(PixelFont(QStringLiteral("Arial"), 11));
    // The width only grows: std::max keeps the placed width when the hint is smaller, so a
    // 258-wide Label6 with a 240 hint stays 258.
    for (QLabel *label : {Label6, Label1}) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, kDesktopColour);
        label->setPalette(colours);
        // Substitutes for the fonts named above run wider than the
        // originals: let the caption have its full width.
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    }

    GroupBox3 = Place(new QGroupBox(window), "GroupBox3", {2, 44, 689, 261});
    // Member addresses in the order of kHeadings, so the loop stores each new label in its member;
    // reordering one list without the other puts the names on the wrong members.
    QLabel **headings[] = {&DisplayDataLabel, &OpenOptionLabel, &CloseOptionLabel, &TurnOptionLabel};
    for (size_t i = 0; i < std::size(kHeadings); ++i)
        *headings[i] = Place(new QLabel(GroupBox3), kHeadings[i].name, kHeadings[i].geometry);
    // The box fits inside GroupBox3: it starts at x 8 and is 678 wide, ending at 686 of 689, and
    // starts at y 33 and is 222 tall, ending at 255 of 261.
    DataScrollBox = ScrollBox(GroupBox3, "DataScrollBox", {8, 33, 678, 222}, QSize(678, 222));
    DataScrollBox->setFrameShape(QFrame::NoFrame);
}

void MainFormLayout::buildCommandArea(QWidget *window)
{
    GroupBox2 = Place(new QGroupBox(window), "GroupBox2", {169, 300, 521, 177});
    // GroupBox4 takes the left 169 of GroupBox2's 521 pixels; the palettes go at kPaletteAt, x
    // 168, to its right.
    GroupBox4 = Place(new QGroupBox(GroupBox2), "GroupBox4", {0, 0, 169, 177});
    // Listed in the order of kCommandButtons and of tips; the loop joins the three lists by index.
    QPushButton **buttons[] = {&BtnStart, &BtnStop, &BtnEditor, &BtnClear, &BtnOpen,
                               &BtnSave,  &BtnSend, &BtnExit,   &BtnEng,   &BtnCn};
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
    // These checks catch lists of different lengths at compile time, but not two entries that have
    // swapped places.
    static_assert(std::size(kCommandButtons) == std::size(buttons));
    static_assert(std::size(kCommandButtons) == std::size(tips));
    for (size_t i = 0; i < std::size(kCommandButtons); ++i) {
        *buttons[i] = Place(new QPushButton(GroupBox4), kCommandButtons[i].name, kCommandButtons[i].geometry);
        (*buttons[i])->setToolTip(tips[i]);
    }
    // Their rectangles lie over the places of BtnStart and BtnStop, which does no harm while they
    // stay hidden.
    BtnEng->hide();
    BtnCn->hide();
}

void MainFormLayout::buildFan(QWidget *window)
{
    // Etched: a lowered outer bevel round a raised inner one.
    Panel1 = Place(new QFrame(window), "Panel1", {2, 305, 170, 172});
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);
    // A square canvas, kPreviewPixels on each side, set 4 across and 6 down inside Panel1.
    ImageLed = Place(new ImageCanvas(QSize(kPreviewPixels, kPreviewPixels), Panel1), "ImageLed",
                     {4, 6, kPreviewPixels, kPreviewPixels});
}

void MainFormLayout::buildHistoryActions(QWidget *window)
{
    // Anywhere in the window; a row edit hands these keys over itself, in
    // place of its own undo.
    UndoAction = new QAction(tr("&Undo"), window);
    // Object names let tests find the actions.
    UndoAction->setObjectName(QStringLiteral("UndoAction"));
    UndoAction->setShortcuts({QKeySequence(Qt::ControlModifier | Qt::Key_Z)});
    RedoAction = new QAction(tr("&Redo"), window);
    RedoAction->setObjectName(QStringLiteral("RedoAction"));
    // Redo answers to both keys, which are the same keys the row edits take for redo in their own
    // key handling.
    RedoAction->setShortcuts({QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z),
                              QKeySequence(Qt::ControlModifier | Qt::Key_Y)});
    for (QAction *action : {UndoAction, RedoAction}) {
        // WindowShortcut makes the keys work from any control in the window; a disabled action
        // ignores its keys until something enables it.
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(false);
        // The actions belong to the window and not to a menu, so their keys work without anything
        // showing them.
        window->addAction(action);
    }
}

void MainFormLayout::writeCaptions(const ModeTexts &texts)
{
    // Only the eight visible buttons get captions; BtnEng and BtnCn are left without text.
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
}
