// The main window's rows as whole things: how much room each has left, what
// an input had to leave out, and moving, copying and clearing them.

#include "shell/mainform.h"

#include "model/textrules.h"
#include "shell/controltag.h"
#include "shell/messagedocument.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QMimeData>

#include <algorithm>
#include <memory>

namespace {

// What a key press types into an edit; empty for keys that type nothing
// (moves, deletes, shortcuts).
QString TypedText(const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return {};
    const QString text = key.text();
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }))
        return {};
    return text;
}

// An action of an edit's standard menu. Newer Qt names the actions; older
// Qt names only some, and shows the shortcut after a tab only where the
// platform shows shortcuts in menus; the caption is the edit's own.
bool IsStandardAction(const QAction &action, const char *name, QKeySequence::StandardKey key,
                      const char *caption)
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
    if (key.matches(QKeySequence::Redo) || (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && key.key() == Qt::Key_Z)
        || (modifiers == Qt::ControlModifier && key.key() == Qt::Key_Y))
        return HistoryKey::Redo;
    return HistoryKey::None;
}

} // namespace

QString TMainForm::RowRoomText(int row) const
{
    const Message &shown = message();
    const QString text = RowEdits[row]->text();
    if (text.isEmpty() && !IsEmptyRow(shown.RowBitmaps[row]))
        return tr("Row %1: picture, %2 dots").arg(row + 1).arg(CountLitDots(shown.RowBitmaps[row]));
    if (shown.Mode == InputMode::Eng)
        return tr("Row %1: %2 of %3 characters").arg(row + 1).arg(text.size()).arg(kEngRowLimit);
    return tr("Row %1: %2 of %3 units").arg(row + 1).arg(CountWidth(ToRowText(text))).arg(kCnRowLimit);
}

void TMainForm::ShowFreePanel()
{
    // While a row is being typed in, the panel is the row's; otherwise it
    // gives the access advice, if any.
    QLabel *panel = USBStatusPanels[0];
    const int row = m_typingRow;
    if (row >= 0) {
        panel->setText(RowRoomText(row));
        panel->setToolTip(QString());
    } else if (OffersAccessFix()) {
        // The button beside it says what to do; the tooltip says why.
        panel->setText(tr("No access to the fan:"));
        panel->setToolTip(m_accessExplanation);
    } else {
        panel->setText(m_accessAdvice);
        panel->setToolTip(m_accessAdvice.isEmpty() ? QString() : m_accessExplanation);
    }
}

void TMainForm::ShowLeftOut(int row, const QString &leftOut)
{
    if (leftOut.isEmpty())
        return;
    USBStatusPanels[0]->setText(tr("Row %1 is full: \"%2\" was left out").arg(row + 1).arg(leftOut));
    USBStatusPanels[0]->setToolTip(QString());
}

void TMainForm::ShowNotice(const QString &notice)
{
    QLabel *panel = USBStatusPanels[0];
    panel->setText(notice);
    panel->setToolTip(notice);
    // For a few seconds, unless something else took the panel meanwhile.
    QTimer::singleShot(kNoticeTime, panel, [this, panel, notice] {
        if (panel->text() == notice)
            ShowFreePanel();
    });
}

void TMainForm::ShowMisdrawn(int row, const RowText &text)
{
    QStringList pairs;
    for (const MisdrawnCharacter &misdrawn : MisdrawnCharacters(text))
        pairs.append(tr("\"%1\" as \"%2\"").arg(FromRowText(misdrawn.bytes), QChar::fromLatin1(misdrawn.shownAs)));
    if (pairs.isEmpty())
        return;
    USBStatusPanels[0]->setText(tr("Row %1: the fan shows %2").arg(row + 1).arg(pairs.join(QStringLiteral(", "))));
    USBStatusPanels[0]->setToolTip(
        tr("The fan takes the second byte of these characters for a letter of its own and draws that letter."));
}

QString TMainForm::LeftOutOf(QLineEdit *edit, const QString &inserted) const
{
    // The edit keeps what fits of an insertion and drops the rest, the text
    // it already holds staying whole.
    const qsizetype kept = edit->text().size() - edit->selectedText().size();
    const qsizetype room = std::max<qsizetype>(0, edit->maxLength() - kept);
    return inserted.size() > room ? inserted.mid(room) : QString();
}

QString TMainForm::InsertionOf(QEvent *event) const
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Paste))
            return QGuiApplication::clipboard()->text();
        return TypedText(*key);
    }
    case QEvent::InputMethod:
        return static_cast<QInputMethodEvent *>(event)->commitString();
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton
            && QGuiApplication::clipboard()->supportsSelection())
            return QGuiApplication::clipboard()->text(QClipboard::Selection);
        return {};
    case QEvent::Drop: {
        const QMimeData *dropped = static_cast<QDropEvent *>(event)->mimeData();
        return dropped && dropped->hasText() && !dropped->hasUrls() ? dropped->text() : QString();
    }
    default:
        return {};
    }
}

bool TMainForm::RowEditInput(QLineEdit *edit, QEvent *event)
{
    if (m_deliveringInput)
        return false;
    const QString leftOut = LeftOutOf(edit, InsertionOf(event));
    if (leftOut.isEmpty())
        return false;
    // The edit takes the input first, so that the notice is the last word.
    m_deliveringInput = true;
    QCoreApplication::sendEvent(edit, event);
    m_deliveringInput = false;
    ShowLeftOut(Tag(edit) - 1, leftOut);
    return true;
}

void TMainForm::MoveRow(int row, int step)
{
    if (!m_document->canMoveRow(row, step))
        return;
    const int caret = RowEdits[row]->cursorPosition();
    m_document->moveRow(row, step);
    FocusRow(row + step, caret);
    ShowFreePanel();
}

void TMainForm::DuplicateRow(int row)
{
    m_document->duplicateRow(row);
    ShowFreePanel();
}

void TMainForm::ClearRow(int row)
{
    m_document->clearRow(row);
    CurrentRow = row;
    ShowFreePanel();
}

void TMainForm::ShowRow(int row)
{
    const Message &shown = message();
    const RowBitmap &dots = shown.RowBitmaps[row];
    const QString text = FromRowText(shown.Texts[row]);
    QLineEdit *edit = RowEdits[row];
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
                                   .arg(row + 1)
                                   .arg(CountLitDots(dots))
                             : QString());
    Row(row).setEffects(shown.Effects[row]);
    Row(row).setEnabled(row < m_document->openRows());
}

void TMainForm::RowEditMenu(QLineEdit *edit, const QPoint &at)
{
    const int row = Tag(edit) - 1;
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    for (QAction *action : menu->actions()) {
        // The edit's own undo knows only its text; the message's knows
        // every step, the dots under a picture row's text among them.
        if (IsStandardAction(*action, "edit-undo", QKeySequence::Undo, "&Undo")) {
            menu->insertAction(action, UndoAction);
            menu->removeAction(action);
        } else if (IsStandardAction(*action, "edit-redo", QKeySequence::Redo, "&Redo")) {
            menu->insertAction(action, RedoAction);
            menu->removeAction(action);
        } else if (IsStandardAction(*action, "edit-paste", QKeySequence::Paste, "&Paste")) {
            // The menu's Paste reports what the row had no room for, as
            // Ctrl+V does.
            action->setObjectName(QStringLiteral("edit-paste"));
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this, edit, row] {
                const QString leftOut = LeftOutOf(edit, QGuiApplication::clipboard()->text());
                edit->paste();
                ShowLeftOut(row, leftOut);
            });
        }
    }
    menu->addSeparator();
    QAction *up = menu->addAction(tr("Move &Up"), this, [this, row] { MoveRow(row, -1); });
    up->setObjectName(QStringLiteral("MoveRowUp"));
    up->setShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Up));
    up->setEnabled(m_document->canMoveRow(row, -1));
    QAction *down = menu->addAction(tr("Move &Down"), this, [this, row] { MoveRow(row, +1); });
    down->setObjectName(QStringLiteral("MoveRowDown"));
    down->setShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Down));
    down->setEnabled(m_document->canMoveRow(row, +1));
    QAction *duplicate = menu->addAction(tr("D&uplicate"), this, [this, row] { DuplicateRow(row); });
    duplicate->setObjectName(QStringLiteral("DuplicateRow"));
    duplicate->setEnabled(m_document->freeRowAfter() >= 0);
    QAction *clear = menu->addAction(tr("Clear &Row"), this, [this, row] { ClearRow(row); });
    clear->setObjectName(QStringLiteral("ClearRow"));
    menu->exec(at);
}

bool TMainForm::RowEditEvent(QLineEdit *edit, QEvent *event)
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
            ShowFreePanel();
        }
        return false;
    }
    case QEvent::ContextMenu:
        RowEditMenu(edit, static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            MoveRow(row, key->key() == Qt::Key_Up ? -1 : +1);
            return true;
        }
        switch (HistoryKeyOf(*key)) {
        case HistoryKey::Undo:
            UndoClick();
            return true;
        case HistoryKey::Redo:
            RedoClick();
            return true;
        case HistoryKey::None:
            break;
        }
        return RowEditInput(edit, event);
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
        return RowEditDragEvent(edit, event);
    case QEvent::Drop:
        // A file is taken in whole; text goes in as far as the row has room.
        return RowEditDragEvent(edit, event) || RowEditInput(edit, event);
    case QEvent::InputMethod:
    case QEvent::MouseButtonRelease:
        return RowEditInput(edit, event);
    default:
        return false;
    }
}
