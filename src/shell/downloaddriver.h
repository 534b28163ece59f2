#pragma once

#include "device/downloadtransfer.h"

#include <QByteArray>
#include <QObject>

class FanLink;
class QTimer;
class UserPrompts;

// The window's download: the transfer stepped on a 5 ms clock, each step
// reading the fan's latest answer. What goes wrong on the way is told in
// message boxes as it happens; the transfer goes on or ends as the fan's
// answers decide.
class DownloadDriver : public QObject
{
    Q_OBJECT

public:
    DownloadDriver(FanLink &link, UserPrompts &prompts, QObject *parent);

    // Sends image to the fan; an earlier transfer is dropped first.
    void start(const QByteArray &image);
    // Ends the transfer as failed, without a word: the fan went away.
    void fail();
    // One tick of the clock.
    void tick();

    int sentBytes() const { return m_transfer.sentBytes(); }

private:
    bool sendNext(const Report &report);

    FanLink &m_link;
    UserPrompts &m_prompts;
    DownloadTransfer m_transfer;
    QTimer *m_clock;
};
