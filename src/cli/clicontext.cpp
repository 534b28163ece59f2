#include "cli/clicontext.h"

void WriteLine(QIODevice &device, const QString &line)
{
    device.write((line + QLatin1Char('\n')).toUtf8());
}

void StreamPrompts::showMessage(const QString &text, const QString &caption)
{
    ++m_shown;
    WriteLine(m_err, caption.isEmpty() ? text : caption + QStringLiteral(": ") + text);
}
