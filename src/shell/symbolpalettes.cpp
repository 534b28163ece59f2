/*
 * Lays out two grids of buttons, each in its own scroll box, with the Eng grid on a frame that
 * lies over the Cn grid and shows only in Eng mode. showMode picks the grid and writes captions
 * and tooltips from the palette codes the buttons' tags map to. A click, or Enter on a focused
 * button, emits pressed with the mode, the tag and whether the button held the focus. An event
 * filter on every button sends its key presses to keyEvent, where the arrow keys move the focus
 * through the grid and scroll the box to follow.
 */
#include "shell/symbolpalettes.h"

#include "model/pictogramnames.h"
#include "shell/controltag.h"
#include "shell/placement.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr QSize kBoxSize(353, 169);

} // namespace

SymbolPalettes::SymbolPalettes(QWidget *parent, QPoint at)
    : QObject(parent)
{
    CNScrollBox = buildPalette(parent, "CNScrollBox", at, InputMode::Cn);
    EngPanel = Place(new QFrame(parent), "EngPanel", QRect(at, kBoxSize));
    EngPanel->hide();
    EngScrollBox = buildPalette(EngPanel, "EngScrollBox", QPoint(0, 0), InputMode::Eng);
}

QScrollArea *SymbolPalettes::buildPalette(QWidget *parent, const char *name, QPoint at, InputMode mode)
{
    const int buttons = PaletteButtonCount(mode);
    // Rounds up, so a part-filled last row still counts: seven buttons in columns of three make
    // three rows.
    const int gridRows = (buttons + kPaletteColumns - 1) / kPaletteColumns;
    // A margin on each side, a pitch between button starts, and one button's width or height for
    // the last column or row.
    const QSize contents(2 * kPaletteMargin + (kPaletteColumns - 1) * kPalettePitch + kPaletteButtonSize,
                         2 * kPaletteMargin + (gridRows - 1) * kPalettePitch + kPaletteButtonSize);
    QScrollArea *box = ScrollBox(parent, name, QRect(at, kBoxSize), contents);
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
                            kPaletteMargin + kPalettePitch * ((k - 1) / kPaletteColumns), kPaletteButtonSize,
                            kPaletteButtonSize);
        // Tags run one after another from kPaletteFirstTag, so keyEvent can turn a tag back into
        // an index in the table.
        SetTag(button, kPaletteFirstTag - 1 + k);
        button->setFont(font);
        // A click must leave the focus, and with it the selection, in the
        // row the character goes into; the keyboard still reaches the
        // buttons.
        button->setFocusPolicy(Qt::TabFocus);
        button->installEventFilter(this);
        // The lambda keeps which palette the button is in, so one slot per palette serves all of
        // its buttons.
        connect(button, &QPushButton::clicked, this, [this, button, eng] {
            if (eng)
                EngBtnClick(button);
            else
                CNBtnClick(button);
        });
        // Each table is filled at index k - 1; keyEvent indexes it with tag - kPaletteFirstTag.
        table[k - 1] = button;
    }
    return box;
}

void SymbolPalettes::showMode(InputMode mode)
{
    // Hiding the frame uncovers the Cn box beneath it.
    EngPanel->setVisible(mode == InputMode::Eng);
    writeCaptions(mode);
}

void SymbolPalettes::scrollToStart()
{
    EngScrollBox->verticalScrollBar()->setValue(0);
    CNScrollBox->verticalScrollBar()->setValue(0);
}

void SymbolPalettes::writeCaptions(InputMode mode)
{
    // A pictogram's button names it, and the name the command line takes
    // for it.
    const QList<Pictogram> pictograms = Pictograms(mode);
    // Generic, because the two tables are arrays of different sizes.
    const auto write = [mode, &pictograms](auto &buttons) {
        for (QPushButton *button : buttons) {
            const quint8 code = PaletteCode(mode, Tag(button));
            button->setText(PaletteCaption(code));
            const auto named = std::find_if(pictograms.begin(), pictograms.end(),
                                            [code](const Pictogram &p) { return p.code == code; });
            // A code that no pictogram has gets an empty tooltip.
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

void SymbolPalettes::CNBtnClick(QPushButton *button)
{
    // Clicks cannot take the focus under the TabFocus policy, so a button that has it was reached
    // from the keyboard.
    emit pressed(InputMode::Cn, Tag(button), button->hasFocus());
}

void SymbolPalettes::EngBtnClick(QPushButton *button)
{
    emit pressed(InputMode::Eng, Tag(button), button->hasFocus());
}

bool SymbolPalettes::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *button = qobject_cast<QPushButton *>(watched); button && keyEvent(button, event))
        return true;
    return QObject::eventFilter(watched, event);
}

bool SymbolPalettes::keyEvent(QPushButton *button, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Any modifier other than the keypad one leaves the key to the button's own handling.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    // The palette is known from the object name prefix that buildPalette gave.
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
    // The index is linear, so Left on a row's first button goes to the end of the row above; a
    // move off the grid does nothing, yet the key is still eaten, so the focus stays in the
    // palette.
    if (to >= 0 && to < count) {
        buttons[to]->setFocus(Qt::TabFocusReason);
        auto *box = eng ? EngScrollBox : CNScrollBox;
        box->ensureWidgetVisible(buttons[to], 0, 0);
    }
    return true;
}
