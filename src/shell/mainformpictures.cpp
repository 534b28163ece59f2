// The main window's pictures: those the editor takes in, and files dropped
// on the window.

#include "shell/mainform.h"

#include "shell/windowtexts.h"
#include "model/textrules.h"
#include "model/userprompts.h"
#include "shell/controltag.h"
#include "picture/picturereader.h"
#include "picture/picturerow.h"
#include "shell/messagedocument.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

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

} // namespace

bool TMainForm::ImportPictureFile(int row, const QString &path)
{
    // An animation's further frames go into the rows after this one, as
    // long as they hold nothing: an import never writes over a row's work.
    int rows = 1;
    while (row + rows < kRowCount && m_document->rowHoldsNothing(row + rows))
        ++rows;
    const PictureFrames read = ReadPictureFrames(path, rows);
    if (!read.ok) {
        m_prompts.showMessage(read.error, kApplicationTitle);
        return false;
    }
    QList<RowBitmap> dots;
    for (const QImage &frame : read.frames)
        dots.append(PictureToRow(frame));
    m_document->importPictures(row, dots);
    FocusRow(row, 0);
    return true;
}

void TMainForm::OpenDroppedFile(const QString &path)
{
    // As Open does with the file chosen in its dialog.
    BtnStopClick();
    if (QFileInfo::exists(path) && SavedOrLetGo())
        OpenLedFile(path);
}

bool TMainForm::RowEditDragEvent(QLineEdit *edit, QEvent *event)
{
    // A file dropped on a row edit would otherwise go in as its path.
    auto *drop = static_cast<QDropEvent *>(event);
    const QString path = DraggedFile(drop->mimeData());
    if (path.isEmpty())
        return false;
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop) {
        // Taken in once the drop is over: the program it came from waits
        // for the answer, and a message box may come up.
        const int row = Tag(edit) - 1;
        QTimer::singleShot(0, this, [this, row, path] {
            if (IsLedFile(path))
                OpenDroppedFile(path);
            else
                ImportPictureFile(row, path);
        });
    }
    return true;
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (IsLedFile(DraggedFile(event->mimeData())))
        event->acceptProposedAction();
}

void TMainForm::dragMoveEvent(QDragMoveEvent *event)
{
    if (IsLedFile(DraggedFile(event->mimeData())))
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *event)
{
    const QString path = DraggedFile(event->mimeData());
    if (!IsLedFile(path))
        return;
    event->acceptProposedAction();
    QTimer::singleShot(0, this, [this, path] { OpenDroppedFile(path); });
}
