/*
 * Keeps each row's edit within what its input mode allows, and reports what it refuses or drops
 * through the said signal or a message box. Input events pass through weighInput, which uses
 * insertionOf to find the text an event would insert and leftOutOf to find what will not fit. When
 * something will not fit, weighInput delivers the event to the edit itself and then names the
 * rest. After the text has changed, admit trims it to the mode's limit, and tellAfterChange
 * reports either what was cut or, in Cn mode, characters the fan shows differently.
 */
#include "shell/rowinputguard.h"

#include "model/rowtext.h"
#include "model/textrules.h"
#include "model/userprompts.h"
#include "shell/windowtexts.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace {

// What a key press types into an edit; empty for keys that type nothing
// (moves, deletes, shortcuts).
QString TypedText(const QKeyEvent &key)
{
    // Ctrl and Meta combinations are shortcuts, not typing, even when text() is not empty.
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return {};
    const QString text = key.text();
    // Backspace, Enter and similar keys give non-printable text, so they count as typing nothing.
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }))
        return {};
    return text;
}

} // namespace

TextChange ChangedPart(const QString &before, const QString &after)
{
    const qsizetype same = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < same && before.at(prefix) == after.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    // The suffix is capped at same - prefix so the two never overlap. For example, before "aa" and
    // after "aaa" give prefix 2, a suffix cap of 0, and a result of {2, 3}: the third "a". Before
    // "abcd" and after "abXd" give prefix 2 and suffix 1, which is {2, 3}: the "X".
    while (suffix < same - prefix && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    return {prefix, after.size() - suffix};
}

RowInputGuard::RowInputGuard(UserPrompts &prompts, QObject *parent)
    : QObject(parent)
    , m_prompts(prompts)
{
}

QString RowInputGuard::admit(InputMode mode, QLineEdit *edit)
{
    // The message is shown before the text is trimmed, so it is still shown when the refused byte
    // is cut off anyway.
    if (HasRefusedByte(mode, ToRowText(edit->text())))
        m_prompts.showMessage(kRefusedCharacterMessage, kApplicationTitle);
    const QString cut = CutToRowLimit(mode, edit->text());
    // The left-out part is whatever follows the first cut.size() characters of the text as it was
    // before setText.
    const QString leftOut = edit->text().mid(cut.size());
    if (cut != edit->text())
        edit->setText(cut);
    const int limit = RowLimit(mode);
    // maxLength shrinks only once the text fits. An edit with maxLength 30 that holds 25
    // characters from a file, where the limit is 20, keeps 30 until its text is 20 or shorter.
    if (edit->maxLength() > limit && edit->text().size() <= limit)
        edit->setMaxLength(limit);
    return leftOut;
}

QString RowInputGuard::leftOutOf(const QLineEdit &edit, const QString &inserted)
{
    // A selection will be replaced, so it takes up no room. For example, 18 characters with 3
    // selected and maxLength 20 give kept 15 and room 5, so a 7-character insert leaves out its
    // last 2.
    const qsizetype kept = edit.text().size() - edit.selectedText().size();
    // The max keeps room at zero rather than negative when a text from a file is longer than
    // maxLength.
    const qsizetype room = std::max<qsizetype>(0, edit.maxLength() - kept);
    return inserted.size() > room ? inserted.mid(room) : QString();
}

QString RowInputGuard::insertionOf(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::KeyPress: {
        const auto &key = static_cast<const QKeyEvent &>(event);
        if (key.matches(QKeySequence::Paste))
            return QGuiApplication::clipboard()->text();
        return TypedText(key);
    }
    case QEvent::InputMethod:
        return static_cast<const QInputMethodEvent &>(event).commitString();
    case QEvent::MouseButtonRelease:
        if (static_cast<const QMouseEvent &>(event).button() == Qt::MiddleButton
            && QGuiApplication::clipboard()->supportsSelection())
            return QGuiApplication::clipboard()->text(QClipboard::Selection);
        return {};
    case QEvent::Drop: {
        const QMimeData *dropped = static_cast<const QDropEvent &>(event).mimeData();
        // A drop that carries URLs counts here as inserting no text.
        return dropped && dropped->hasText() && !dropped->hasUrls() ? dropped->text() : QString();
    }
    default:
        return {};
    }
}

bool RowInputGuard::weighInput(QLineEdit *edit, int row, QEvent *event)
{
    // The event that is sent on below passes through the event filter again, and this flag lets it
    // reach the edit untouched.
    if (m_delivering)
        return false;
    const QString leftOut = leftOutOf(*edit, insertionOf(*event));
    if (leftOut.isEmpty())
        return false;
    // The edit takes the input first, so that the word is the last one.
    m_delivering = true;
    QCoreApplication::sendEvent(edit, event);
    m_delivering = false;
    tellLeftOut(row, leftOut);
    // Returning true tells the filter the event has already been delivered, so the edit does not
    // get it twice.
    return true;
}

void RowInputGuard::paste(QLineEdit *edit, int row)
{
    // This is measured before paste() changes the text that leftOutOf measures.
    const QString leftOut = leftOutOf(*edit, QGuiApplication::clipboard()->text());
    edit->paste();
    tellLeftOut(row, leftOut);
}

void RowInputGuard::tellLeftOut(int row, const QString &leftOut)
{
    if (leftOut.isEmpty())
        return;
    emit said(tr("Row %1 is full: \"%2\" was left out").arg(row + 1).arg(leftOut), QString());
}

bool RowInputGuard::tellAfterChange(int row, InputMode mode, const QString &before, const QString &after,
                                    const QString &leftOut)
{
    if (!leftOut.isEmpty()) {
        tellLeftOut(row, leftOut);
        return true;
    }
    if (mode != InputMode::Cn)
        return false;
    const TextChange change = ChangedPart(before, after);
    // Only the changed span is checked, so characters already in the row are not named again.
    const RowText entered = ToRowText(after.mid(change.from, change.to - change.from));
    QStringList pairs;
    for (const MisdrawnCharacter &misdrawn : MisdrawnCharacters(entered))
        pairs.append(tr("\"%1\" as \"%2\"").arg(FromRowText(misdrawn.bytes), QChar::fromLatin1(misdrawn.shownAs)));
    if (pairs.isEmpty())
        return false;
    emit said(tr("Row %1: the fan shows %2").arg(row + 1).arg(pairs.join(QStringLiteral(", "))),
              tr("The fan takes the second byte of these characters for a letter of its own and draws that letter."));
    return true;
}
