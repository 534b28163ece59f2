#pragma once

#include "preview/previewanimation.h"

#include <QObject>

class MessageDocument;
class QTimer;

// The window's preview: the message played on its 40 ms clock. Each tick
// reads the document afresh, so edits made while it plays show when their
// row comes round.
class PreviewPlayback : public QObject
{
    Q_OBJECT

public:
    PreviewPlayback(const MessageDocument &document, QObject *parent);

    // Plays from row current, or from row 0 when current is not in play;
    // returns the row it starts at.
    int start(int current);
    // Stops the clock and darkens the fan.
    void stop();
    // One tick of the clock.
    void tick();

    const PreviewState &state() const { return m_player.state(); }

signals:
    // The fan shows something new.
    void shown();

private:
    const MessageDocument &m_document;
    PreviewPlayer m_player;
    QTimer *m_clock;
};
