#pragma once

#include "device/fanaccess.h"
#include "model/userprompts.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class HidPlatform;

// What the command line tells its caller. Scripts depend on these numbers:
// they are part of the program's interface, listed in --help and the manual.
enum ExitStatus : int {
    kExitSuccess = 0,
    kExitFailure = 1,    // anything else: an output file that cannot be written, no whole glyph file
    kExitBadInput = 2,   // bad usage, a bad input file, compose --strict refusing a row too long or left dark
    kExitNoFan = 3,      // no fan attached
    kExitNoAccess = 4,   // a fan is attached, but this user may not open it
    kExitFanStopped = 5, // the fan stopped answering or went away during a download
    kExitInterrupted = 130,
};

// The world a command runs in: its standard streams and how to reach the
// real HID services. main() hands in the process's own; tests and the
// benchmark hand in buffers and a simulated platform.
struct CliContext
{
    QIODevice *in = nullptr;
    QIODevice *out = nullptr;
    QIODevice *err = nullptr;
    bool errIsTerminal = false;
    bool outIsTerminal = false; // doctor marks its steps with ✓ and ✗ only on a terminal
    // A render that ends sooner shows no progress, even on a terminal.
    int progressAfterMs = 1000;
    std::function<std::unique_ptr<HidPlatform>()> makePlatform;
    QStringList glyphPlaces; // where the glyph file is looked for, in order
    bool utf8Locale = true;  // show draws with blocks and middle dots, else # and .
    // The folders and the user doctor looks at; unset, this machine and
    // this process's user.
    std::function<DoctorEnvironment()> doctorEnvironment;
};

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) prints UTF-8. Asked
// before Qt starts, which puts a C locale's programs on C.UTF-8.
bool LocaleUsesUtf8();

// Lines for people on standard error, results on standard output; both
// UTF-8, each line ended here.
void WriteLine(QIODevice &device, const QString &line);

// The library's notices, which the window shows in message boxes, as
// lines on standard error. A command line has no one to ask: every
// question is answered no.
class StreamPrompts : public UserPrompts
{
public:
    explicit StreamPrompts(QIODevice &err)
        : m_err(err)
    {
    }

    void showMessage(const QString &text, const QString &caption) override;
    bool askYesNo(const QString &, const QString &) override { return false; }
    bool askOkCancel(const QString &, const QString &) override { return false; }
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &) override { return {}; }
    QString askText(const QString &, const QString &) override { return {}; }

    int shown() const { return m_shown; }

private:
    QIODevice &m_err;
    int m_shown = 0;
};
