#include "shell/rowtable.h"

#include "model/palette.h"
#include "shell/controltag.h"
#include "shell/placement.h"
#include "shell/rowinputguard.h"
#include "shell/windowdrops.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <memory>

namespace {

// One row line, at y = 8 + 26 (n - 1) inside the row area.
constexpr int kRowPitch = 26;
constexpr QRect kRowLabel(8, 8, 6, 13);
constexpr QRect kRowEdit(24, 0, 204, 23);
constexpr int kListWidth = 129;
constexpr int kListHeight = 21;
constexpr int kOpenListX = 246;
constexpr int kCloseListX = 382;
constexpr int kTurnListX = 528;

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

// An action of an edit's standard menu. Newer Qt names the actions; older
// Qt names only some, and shows the shortcut after a tab only where the
// platform shows shortcuts in menus; the caption is the edit's own.
bool IsStandardAction(const QAction &action, const char *name, QKeySequence::StandardKey key, const char *caption)
{
    if (action.objectName() == QLatin1String(name))
        return true;
    const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
    if (!keys.isEmpty() && action.text().section(QLatin1Char('\t'), 1) == keys)
        return true;
    return action.text().section(QLatin1Char('\t'), 0, 0) == QCoreApplication::translate("QLineEdit", caption);
}

enum class HistoryKey { None, Undo, Redo };

// Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo, whatever the platform's own
// keys are besides.
HistoryKey HistoryKeyOf(const QKeyEvent &key)
{
    const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.matches(QKeySequence::Undo) || (modifiers == Qt::ControlModifier && key.key() == Qt::Key_Z))
        return HistoryKey::Undo;
    if (key.matches(QKeySequence::Redo)
        || (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && key.key() == Qt::Key_Z)
        || (modifiers == Qt::ControlModifier && key.key() == Qt::Key_Y))
        return HistoryKey::Redo;
    return HistoryKey::None;
}

} // namespace

RowTable::RowTable(MessageDocument &document, RowInputGuard &guard, WindowDrops &drops, QWidget *rowArea)
    : QObject(rowArea)
    , m_document(document)
    , m_guard(guard)
    , m_drops(drops)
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
            connect(box, &QComboBox::currentIndexChanged, this,
                    [this, r] { m_document.editRowEffects(r, row(r).effects()); });
    }
}

RowLine RowTable::row(int r) const
{
    return {RowLabels[r], RowEdits[r], OpenBoxes[r], CloseBoxes[r], TurnBoxes[r]};
}

void RowTable::setHistoryActions(QAction *undo, QAction *redo)
{
    m_undo = undo;
    m_redo = redo;
}

void RowTable::refillLists(InputMode mode)
{
    for (int r = 0; r < kRowCount; ++r)
        row(r).refillLists(mode);
}

void RowTable::showRows()
{
    for (int r = 0; r < kRowCount; ++r)
        showRow(r);
}

void RowTable::showRow(int r)
{
    const Message &shown = m_document.message();
    const MessageRow &held = shown.Rows[r];
    const RowBitmap &dots = held.dots;
    const QString text = FromRowText(held.text);
    QLineEdit *edit = RowEdits[r];
    {
        // Both move the caret to the end, under the keys of a user typing in
        // this very row: only what differs is set.
        const QSignalBlocker quiet(edit);
        const int length = std::max(RowLimit(shown.Mode), static_cast<int>(text.size()));
        if (edit->maxLength() != length)
            edit->setMaxLength(length);
        if (edit->text() != text)
            edit->setText(text);
    }
    // A row of dots alone would look empty.
    const bool picture = text.isEmpty() && !IsEmptyRow(dots);
    edit->setPlaceholderText(picture ? tr("picture, %1 dots").arg(CountLitDots(dots)) : QString());
    edit->setToolTip(picture ? tr("Row %1 holds a picture of %2 dots. Typing here replaces it; Ctrl+Z brings "
                                  "it back.")
                                   .arg(r + 1)
                                   .arg(CountLitDots(dots))
                             : QString());
    row(r).setEffects(held.effects);
    row(r).setEnabled(r < m_document.openRows());
}

void RowTable::focus(int row, int caret)
{
    CurrentRow = row;
    RowEdits[row]->setFocus();
    RowEdits[row]->setCursorPosition(caret);
}

bool RowTable::stepThroughHistory(int (MessageDocument::*step)())
{
    std::array<QString, kRowCount> before;
    for (int r = 0; r < kRowCount; ++r)
        before[r] = RowEdits[r]->text();
    const int stepped = (m_document.*step)();
    if (stepped < 0)
        return false;
    // The row the step was about becomes current, open or not as the step
    // left it; the caret goes behind the last character that changed, as
    // text editors leave it.
    if (RowEdits[stepped]->isEnabled())
        focus(stepped, static_cast<int>(ChangedPart(before[stepped], RowEdits[stepped]->text()).to));
    else
        focus(0, 0);
    emit rowsRearranged();
    return true;
}

void RowTable::moveRow(int row, int step)
{
    if (!m_document.canMoveRow(row, step))
        return;
    const int caret = RowEdits[row]->cursorPosition();
    m_document.moveRow(row, step);
    focus(row + step, caret);
    emit rowsRearranged();
}

void RowTable::duplicateRow(int row)
{
    m_document.duplicateRow(row);
    emit rowsRearranged();
}

void RowTable::clearRow(int row)
{
    m_document.clearRow(row);
    CurrentRow = row;
    emit rowsRearranged();
}

void RowTable::insertFromPalette(InputMode mode, int tag, bool fromKeyboard)
{
    // Only an open row takes input; the first always is.
    if (!RowEdits[CurrentRow]->isEnabled())
        CurrentRow = 0;
    QLineEdit *target = RowEdits[CurrentRow];
    const int caret = target->hasSelectedText() ? target->selectionStart() : target->cursorPosition();
    const PaletteInsertion insertion = InsertFromPalette(mode, target->text(), caret, RowLimit(mode), tag);
    if (!insertion.fits) {
        if (!fromKeyboard)
            focus(CurrentRow, caret);
        m_guard.tellLeftOut(CurrentRow, DisplayText(PaletteCode(mode, tag)));
        return;
    }
    m_textInput = MessageDocument::TextInput::Palette;
    target->setText(insertion.text);
    m_textInput = MessageDocument::TextInput::Typing;
    if (fromKeyboard)
        RowEdits[CurrentRow]->setCursorPosition(caret + 1);
    else
        focus(CurrentRow, caret + 1);
}

bool RowTable::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit || std::find(RowEdits.begin(), RowEdits.end(), edit) == RowEdits.end())
        return QObject::eventFilter(watched, event);
    // The filter sees what a greyed-out edit would never take itself: a
    // row closed for input gets no menu, no drop, no click and no keys.
    if (!edit->isEnabled() && IsUserInput(event->type()))
        return true;
    // The filter sees presses of any button: only a left click chooses the
    // row.
    if (event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            emit clicked(edit);
        return QObject::eventFilter(watched, event);
    }
    return editEvent(edit, event) || QObject::eventFilter(watched, event);
}

bool RowTable::editEvent(QLineEdit *edit, QEvent *event)
{
    const int row = Tag(edit) - 1;
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // A menu over the row, or another window in front, does not take
        // the row out of typing; coming back from a menu must not wipe out
        // what the menu's command said.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason
            || (event->type() == QEvent::FocusOut && reason == Qt::ActiveWindowFocusReason))
            return false;
        const int typing = event->type() == QEvent::FocusIn ? row : (m_typingRow == row ? -1 : m_typingRow);
        if (typing != m_typingRow) {
            m_typingRow = typing;
            emit typingRowChanged(typing);
        }
        return false;
    }
    case QEvent::ContextMenu:
        showMenu(edit, static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            moveRow(row, key->key() == Qt::Key_Up ? -1 : +1);
            return true;
        }
        switch (HistoryKeyOf(*key)) {
        case HistoryKey::Undo:
            emit undoAsked();
            return true;
        case HistoryKey::Redo:
            emit redoAsked();
            return true;
        case HistoryKey::None:
            break;
        }
        return m_guard.weighInput(edit, row, event);
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return m_drops.rowEditEvent(edit, row, event);
    case QEvent::InputMethod:
    case QEvent::MouseButtonRelease:
        return m_guard.weighInput(edit, row, event);
    default:
        return false;
    }
}

void RowTable::showMenu(QLineEdit *edit, const QPoint &at)
{
    const int row = Tag(edit) - 1;
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    for (QAction *action : menu->actions()) {
        // The edit's own undo knows only its text; the message's knows
        // every step, the dots under a picture row's text among them.
        if (IsStandardAction(*action, "edit-undo", QKeySequence::Undo, "&Undo")) {
            menu->insertAction(action, m_undo);
            menu->removeAction(action);
        } else if (IsStandardAction(*action, "edit-redo", QKeySequence::Redo, "&Redo")) {
            menu->insertAction(action, m_redo);
            menu->removeAction(action);
        } else if (IsStandardAction(*action, "edit-paste", QKeySequence::Paste, "&Paste")) {
            // The menu's Paste reports what the row had no room for, as
            // Ctrl+V does.
            action->setObjectName(QStringLiteral("edit-paste"));
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this, edit, row] { m_guard.paste(edit, row); });
        }
    }
    menu->addSeparator();
    QAction *up = menu->addAction(tr("Move &Up"), this, [this, row] { moveRow(row, -1); });
    up->setObjectName(QStringLiteral("MoveRowUp"));
    up->setShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Up));
    up->setEnabled(m_document.canMoveRow(row, -1));
    QAction *down = menu->addAction(tr("Move &Down"), this, [this, row] { moveRow(row, +1); });
    down->setObjectName(QStringLiteral("MoveRowDown"));
    down->setShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Down));
    down->setEnabled(m_document.canMoveRow(row, +1));
    QAction *duplicate = menu->addAction(tr("D&uplicate"), this, [this, row] { duplicateRow(row); });
    duplicate->setObjectName(QStringLiteral("DuplicateRow"));
    duplicate->setEnabled(m_document.freeRowAfter() >= 0);
    QAction *clear = menu->addAction(tr("Clear &Row"), this, [this, row] { clearRow(row); });
    clear->setObjectName(QStringLiteral("ClearRow"));
    menu->exec(at);
}
