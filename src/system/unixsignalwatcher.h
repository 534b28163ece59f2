#pragma once

#include <QObject>

#include <initializer_list>

class QSocketNotifier;

// Turns the signals a session sends a program when it ends (SIGTERM,
// SIGINT, SIGHUP) into a Qt signal on the event loop. The handler only
// writes the signal's number into a pipe; everything else happens when the
// loop reads it, where any code may run. One watcher per program.
class UnixSignalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit UnixSignalWatcher(std::initializer_list<int> watched, QObject *parent = nullptr);
    ~UnixSignalWatcher() override;

    UnixSignalWatcher(const UnixSignalWatcher &) = delete;
    UnixSignalWatcher &operator=(const UnixSignalWatcher &) = delete;

    // False when the pipe or a handler could not be set up.
    bool watching() const { return m_notifier != nullptr; }

signals:
    void caught(int signalNumber);

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};
