#pragma once

#include <QThread>

struct SharedLinkState;

// Reads the fan's input reports into the shared InputReport, one after
// another, until asked to stop. A read waits at most 1000 ms; it is done
// in short slices so that a stop request or a replaced channel is seen
// within one slice.
class CReadDataThread : public QThread
{
    Q_OBJECT

public:
    CReadDataThread(SharedLinkState &state, int reportLength, QObject *parent = nullptr);
    ~CReadDataThread() override;

    static constexpr int kReadLimitMs = 1000;
    static constexpr int kSliceMs = 10;
    static constexpr int kIdleMs = 10;

signals:
    // A report has just been stored, and no others were waiting to be
    // taken; emitted on the reader thread. One notice stands for all the
    // answers stored until they are taken, so a fan that floods the host
    // does not flood the user-interface thread with notices as well.
    void answersWaiting();

protected:
    void run() override;

private:
    SharedLinkState &m_state;
    int m_reportLength;
};
