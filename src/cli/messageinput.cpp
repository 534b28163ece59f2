/*
 * Reads a message file, or standard input for "-", and runs the bytes through ParseLedFile. Each
 * outcome becomes a MessageInput holding either ok with the content, or one error line that names
 * the source.
 */
#include "cli/messageinput.h"

#include <QFile>

namespace {

MessageInput Checked(const QString &name, const QByteArray &bytes)
{
    MessageInput input;
    const LedReadResult result = ParseLedFile(bytes);
    // An empty parse result gives only "<name> error!", with no reason from the parser.
    if (result.empty) {
        input.error = name + QStringLiteral(" error!");
    } else if (!result.ok) {
        input.error = QStringLiteral("%1 is not a message file this program can read: %2.").arg(name, result.error);
    } else {
        input.ok = true;
        input.content = result.content;
    }
    return input;
}

} // namespace

QString InputName(const QString &path)
{
    return path == QLatin1String("-") ? QStringLiteral("standard input") : path;
}

MessageInput ReadMessageInput(const QString &path, QIODevice &standardInput)
{
    if (path == QLatin1String("-"))
        return Checked(InputName(path), standardInput.readAll());
    QFile file(path);
    // An open failure names the path and Qt's reason; no parse is tried.
    if (!file.open(QIODevice::ReadOnly)) {
        MessageInput input;
        input.error = path + QStringLiteral(": ") + file.errorString();
        return input;
    }
    return Checked(path, file.readAll());
}
