#pragma once

#include "files/ledfile.h"
#include "support/testfiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>

#include <functional>
#include <utility>

// Runs the built programs as a script or a terminal would, with no display
// anywhere in reach.
// Standard input, output and error of a command run in this process.
struct Streams
{
    QBuffer in, out, err;
    Streams()
    {
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
    }
};

struct ProgramRun
{
    int status = -1;
    bool exitedNormally = false;
    QByteArray out;
    QByteArray err;

    QString errText() const { return QString::fromUtf8(err); }
};

inline QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// prepare, when given, sets the process up further before it starts: its
// environment, or where its standard output goes.
inline ProgramRun RunProgram(const QString &program, const QStringList &arguments, const QByteArray &input = {},
                             int timeoutMs = 60000, const std::function<void(QProcess &)> &prepare = {})
{
    QProcess process;
    process.setProcessEnvironment(WithoutDisplay());
    if (prepare)
        prepare(process);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForStarted(timeoutMs))
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitedNormally = process.exitStatus() == QProcess::NormalExit;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

inline ProgramRun RunCliProgram(const QStringList &arguments, const QByteArray &input = {})
{
    return RunProgram(QStringLiteral(VORTIGRAM_CLI_PATH), arguments, input);
}

// The bytes of a hex dump as image and send --simulate print it: an offset,
// then up to 16 bytes a line.
inline QByteArray FromHexDump(const QByteArray &dump)
{
    QByteArray bytes;
    for (const QByteArray &line : dump.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        for (qsizetype i = 1; i < fields.size(); ++i)
            bytes.append(QByteArray::fromHex(fields[i]));
    }
    return bytes;
}

// A message whose rows hold dots of their own: each row's columns run
// through values that differ from row to row.
inline Message PatternedMessage(bool eng, int rowsInUse, int rowsWithDots, QList<RowEffects> effects)
{
    Message content;
    content.Mode = eng ? InputMode::Eng : InputMode::Cn;
    for (int r = 0; r < rowsInUse; ++r) {
        content.Rows[r].text = QByteArray("Row ") + QByteArray::number(r + 1);
        content.Rows[r].effects = effects.value(r);
    }
    content.RowsInUse = rowsInUse;
    for (int r = 0; r < rowsWithDots; ++r) {
        for (int k = 0; k < kColumnCount; ++k)
            content.Rows[r].dots[k] = static_cast<quint8>((k * 7 + r * 13 + 1) & 0x7F);
    }
    return content;
}

// RunCliProgram with the process set up further before it starts.
inline ProgramRun RunPreparedCliProgram(const std::function<void(QProcess &)> &prepare, const QStringList &arguments,
                                        const QByteArray &input = {}, int timeoutMs = 60000)
{
    return RunProgram(QStringLiteral(VORTIGRAM_CLI_PATH), arguments, input, timeoutMs, prepare);
}

// The environment without a display, with the locale variables set as
// given (an empty value: the variable not set at all).
inline QProcessEnvironment WithLocale(const QString &lcAll, const QString &lcCtype = {}, const QString &lang = {})
{
    QProcessEnvironment environment = WithoutDisplay();
    const std::pair<const char *, QString> variables[] = {{"LC_ALL", lcAll}, {"LC_CTYPE", lcCtype}, {"LANG", lang}};
    for (const auto &[name, value] : variables) {
        if (value.isEmpty())
            environment.remove(QString::fromLatin1(name));
        else
            environment.insert(QString::fromLatin1(name), value);
    }
    return environment;
}
