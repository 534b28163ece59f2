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

} // namespace

QString TMainForm::RowRoomText(int row) const
{
    const Message &shown = message();
    const QString text = RowEdits[row]->text();
    if (text.isEmpty() && !IsEmptyRow(shown.RowBitmaps[row]))
        return tr("Row %1: picture").arg(row + 1);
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

int TMainForm::RowsHeld() const
{
    const Message &shown = message();
    for (int r = kRowCount - 1; r >= 0; --r) {
        if (!shown.Texts[r].isEmpty() || !IsEmptyRow(shown.RowBitmaps[r]))
            return r + 1;
    }
    return 0;
}

bool TMainForm::CanMoveRow(int row, int step) const
{
    const int to = row + step;
    return to >= 0 && to < std::max(RowsHeld(), row + 1) && to < kRowCount;
}

int TMainForm::FreeRowAfter() const
{
    const int held = RowsHeld();
    return held < kRowCount ? held : -1;
}

void TMainForm::MoveRow(int row, int step)
{
    if (!CanMoveRow(row, step))
        return;
    const int to = row + step;
    const int caret = RowEdits[row]->cursorPosition();
    m_document->swapRows(row, to);
    ShowRow(row);
    ShowRow(to);
    OpenRowsHeld();
    CurrentRow = to;
    RowEdits[to]->setFocus();
    RowEdits[to]->setCursorPosition(caret);
    ShowFreePanel();
}

void TMainForm::DuplicateRow(int row)
{
    const int to = FreeRowAfter();
    if (to < 0)
        return;
    m_document->copyRow(row, to);
    ShowRow(to);
    OpenRowsHeld();
    ShowFreePanel();
}

void TMainForm::ClearRow(int row)
{
    m_document->clearRow(row);
    ShowRow(row);
    CurrentRow = row;
    ShowFreePanel();
}

void TMainForm::ShowRow(int row)
{
    const Message &shown = message();
    const QString text = FromRowText(shown.Texts[row]);
    {
        const QSignalBlocker quiet(RowEdits[row]);
        RowEdits[row]->setMaxLength(std::max(RowLimit(shown.Mode), static_cast<int>(text.size())));
        RowEdits[row]->setText(text);
    }
    Row(row).setEffects(shown.Effects[row]);
    Row(row).setEnabled(true);
}

void TMainForm::OpenRowsHeld()
{
    // Every row up to the last one holding something, and the one after it.
    const int open = std::min(RowsHeld() + 1, kRowCount);
    for (int r = 0; r < open; ++r)
        Row(r).setEnabled(true);
}

void TMainForm::RowEditMenu(QLineEdit *edit, const QPoint &at)
{
    const int row = Tag(edit) - 1;
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    // The menu's Paste reports what the row had no room for, as Ctrl+V does.
    // Newer Qt names the action; older Qt only shows its shortcut after a tab.
    const QString pasteKeys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")
            || (!pasteKeys.isEmpty() && action->text().section(QLatin1Char('\t'), 1) == pasteKeys)) {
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
    up->setEnabled(CanMoveRow(row, -1));
    QAction *down = menu->addAction(tr("Move &Down"), this, [this, row] { MoveRow(row, +1); });
    down->setObjectName(QStringLiteral("MoveRowDown"));
    down->setShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Down));
    down->setEnabled(CanMoveRow(row, +1));
    QAction *duplicate = menu->addAction(tr("D&uplicate"), this, [this, row] { DuplicateRow(row); });
    duplicate->setObjectName(QStringLiteral("DuplicateRow"));
    duplicate->setEnabled(FreeRowAfter() >= 0);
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
