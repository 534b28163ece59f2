/*
 * Plays the preview. A QTimer firing every kPreviewTickMs passes the document's current message to
 * a PreviewPlayer and emits shown() so the fan is redrawn. start sets the player's row before the
 * clock runs, and stop blanks the player before halting the clock.
 */
#include "shell/previewplayback.h"

#include "preview/fanlook.h"
#include "shell/messagedocument.h"

#include <QTimer>

PreviewPlayback::PreviewPlayback(const MessageDocument &document, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_clock(new QTimer(this))
{
    m_clock->setObjectName(QStringLiteral("DisplayTimer"));
    m_clock->setInterval(kPreviewTickMs);
    connect(m_clock, &QTimer::timeout, this, &PreviewPlayback::tick);
}

int PreviewPlayback::start(int current)
{
    const int row = m_player.start(m_document.message(), current);
    m_clock->start();
    return row;
}

void PreviewPlayback::stop()
{
    m_player.blank();
    m_clock->stop();
    emit shown();
}

void PreviewPlayback::tick()
{
    m_player.tick(m_document.message());
    emit shown();
}
