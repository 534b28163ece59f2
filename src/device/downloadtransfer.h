#pragma once

#include "device/fanprotocol.h"

#include <QByteArray>

// The download protocol, free of timers and devices: the image goes out 8
// bytes a report; the fan takes the download by answering the first report
// with kDownloadAccepted in data byte 1, and each later report is sent once
// an answer of the fan repeats at least one data byte of the report before
// it, at the same place. Whoever drives it (the window and the
// command line, as the fan's answers arrive) feeds it each answer in the
// order it came and does what it says.
//
// Before writing a report it hands out, the driver marks data byte 1 of its
// latest answer with kSentMark, as the fan's next answer would replace it.
// A report whose first data byte is kSentMark therefore counts as answered
// by the marked answer, without waiting for the fan (the window looks at it
// when a tick of its clock has passed without an answer): the fan's
// firmware has always been paced this way.
class DownloadTransfer
{
public:
    enum class Action {
        Wait,   // nothing to do until the fan answers
        Send,   // write report, then wait
        Done,   // every report is out; the last one's answer is not awaited
        Failed, // given up by the driver
    };

    struct Step
    {
        Action action = Action::Wait;
        Report report{}; // with Send: report ID 0 and the next 8 image bytes
    };

    enum class Phase { Idle, AwaitingAcceptance, Sending, Finished, Failed };

    // Starts over with image: the first report, or Done when the image
    // holds no whole report. Bytes after the last whole report are not sent.
    Step Start(QByteArray image);

    // One look at the fan's latest answer (data bytes 1..8).
    Step Advance(const Report &answer);

    // The driver gives up where the transfer stands: the fan went away, or
    // stopped answering for longer than the driver waits.
    void Fail();

    Phase phase() const { return m_phase; }
    const QByteArray &image() const { return m_image; }
    int sentBytes() const { return m_sent; }
    int reportsSent() const { return m_sent / kReportDataSize; }
    int reportCount() const { return static_cast<int>(m_image.size() / kReportDataSize); }
    // Every report of the image has gone out.
    bool allSent() const { return reportsSent() >= reportCount(); }
    const Report &lastSent() const { return m_last; }

private:
    Step SendNext();

    QByteArray m_image;
    Phase m_phase = Phase::Idle;
    int m_sent = 0;
    Report m_last{};
};
