#include "shell/windowdrops.h"

#include "model/userprompts.h"
#include "picture/framerows.h"
#include "picture/picturereader.h"
#include "shell/messagedocument.h"
#include "shell/rowinputguard.h"
#include "shell/windowtexts.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

// The one local file a drag carries, or nothing: several files, or a link
// to the web, are not ours to take.
QString DraggedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    return urls.first().toLocalFile();
}

bool IsLedFile(const QString &path)
{
    return QFileInfo(path).suffix().compare(QStringLiteral("led"), Qt::CaseInsensitive) == 0;
}

bool IsDragEvent(QEvent::Type type)
{
    return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
}

} // namespace

WindowDrops::WindowDrops(MessageDocument &document, RowInputGuard &guard, UserPrompts &prompts, QWidget *window)
    : QObject(window)
    , m_document(document)
    , m_guard(guard)
    , m_prompts(prompts)
    , m_window(window)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool WindowDrops::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || !IsDragEvent(event->type()))
        return QObject::eventFilter(watched, event);
    // The window itself takes a message file, dropped anywhere on it.
    auto *drag = static_cast<QDropEvent *>(event);
    const QString path = DraggedFile(drag->mimeData());
    if (!IsLedFile(path))
        return true;
    drag->acceptProposedAction();
    if (event->type() == QEvent::Drop)
        QTimer::singleShot(0, this, [this, path] { emit messageFileDropped(path); });
    return true;
}

bool WindowDrops::rowEditEvent(QLineEdit *edit, int row, QEvent *event)
{
    if (!IsDragEvent(event->type()))
        return false;
    // A file dropped on a row edit would otherwise go in as its path.
    auto *drag = static_cast<QDropEvent *>(event);
    const QString path = DraggedFile(drag->mimeData());
    if (path.isEmpty())
        return event->type() == QEvent::Drop && m_guard.weighInput(edit, row, event);
    drag->acceptProposedAction();
    if (event->type() == QEvent::Drop) {
        QTimer::singleShot(0, this, [this, row, path] {
            if (IsLedFile(path))
                emit messageFileDropped(path);
            else
                importPictureFile(row, path);
        });
    }
    return true;
}

bool WindowDrops::importPictureFile(int row, const QString &path)
{
    // An animation's further frames go into the rows after this one, as
    // long as they hold nothing: an import never writes over a row's work.
    int rows = 1;
    while (row + rows < kRowCount && m_document.rowHoldsNothing(row + rows))
        ++rows;
    const PictureFrames read = ReadPictureFrames(path, rows);
    if (!read.ok) {
        m_prompts.showMessage(read.error, kApplicationTitle);
        return false;
    }
    m_document.importPictures(row, LayFrames(read, rows).dots);
    emit picturesTaken(row);
    return true;
}
