#pragma once

#include <QList>
#include <QObject>

#include <initializer_list>

class QSocketNotifier;

// Turns Unix signals (Ctrl-C, SIGTERM) into a Qt signal on the event loop.
// The handler only writes the signal's number into a pipe, the one thing a
// handler may safely do; the event loop reads it and emits `received`, so
// whatever follows runs as ordinary code. One watcher per process.
class UnixSignalWatcher : public QObject
{
    Q_OBJECT

public:
    // Starts watching the given signals; false, with nothing watched, when
    // the pipe or a handler could not be set up (or a watcher exists).
    explicit UnixSignalWatcher(std::initializer_list<int> signalNumbers, QObject *parent = nullptr);
    ~UnixSignalWatcher() override;

    bool watching() const { return m_notifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
    QList<int> m_signals;
};
