#include "cli/clicontext.h"

#ifdef Q_OS_UNIX
#include <clocale>
#include <cstring>
#include <langinfo.h>
#endif

void WriteLine(QIODevice &device, const QString &line)
{
    device.write((line + QLatin1Char('\n')).toUtf8());
}

void StreamPrompts::showMessage(const QString &text, const QString &caption)
{
    ++m_shown;
    WriteLine(m_err, caption.isEmpty() ? text : caption + QStringLiteral(": ") + text);
}

bool LocaleUsesUtf8()
{
#ifdef Q_OS_UNIX
    if (std::setlocale(LC_CTYPE, ""))
        return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    // A locale this machine does not have: its name tells, as a terminal
    // set up for it expects.
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QByteArray name = qgetenv(variable).toLower();
        if (!name.isEmpty())
            return name.contains("utf-8") || name.contains("utf8");
    }
    return false;
#else
    return true;
#endif
}
