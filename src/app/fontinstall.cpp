#include "app/fontinstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTemporaryFile>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// The files of the installation, for a program that ends without
// unwinding (a library calling exit(), as Qt does when the display goes
// away). Fixed buffers: they must outlive every static destructor.
char g_exitPaths[2][4096];

void RemoveAtExit()
{
    for (char *path : g_exitPaths) {
        if (path[0] != '\0')
            ::unlink(path);
        path[0] = '\0';
    }
}

void RememberForExit(const QString &tempFile, const QString &fontFile)
{
    static const bool registered = std::atexit(RemoveAtExit) == 0;
    if (!registered)
        return;
    const QByteArray names[2] = {QFile::encodeName(tempFile), QFile::encodeName(fontFile)};
    for (int i = 0; i < 2; ++i) {
        g_exitPaths[i][0] = '\0';
        if (static_cast<size_t>(names[i].size()) < sizeof g_exitPaths[i])
            std::memcpy(g_exitPaths[i], names[i].constData(), static_cast<size_t>(names[i].size()) + 1);
    }
}

} // namespace

FontInstallation::FontInstallation()
{
    if (!InstallFont())
        RemoveFont();
}

FontInstallation::~FontInstallation()
{
    RemoveFont();
}

bool FontInstallation::InstallFont()
{
    QFile resource(kFontResource);
    if (!resource.open(QIODevice::ReadOnly)) {
        m_error = resource.errorString();
        return false;
    }

    // Qt gives an empty path for a temporary folder that does not exist;
    // the files must not land in the root folder instead.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // The unique, empty placeholder reserves the name; the font goes beside
    // it under the same name with the extension .TTF.
    QTemporaryFile placeholder(folder + QStringLiteral("/kvdXXXXXX.tmp"));
    placeholder.setAutoRemove(false);
    if (!placeholder.open()) {
        m_error = placeholder.errorString();
        return false;
    }
    m_tempFileName = placeholder.fileName();
    placeholder.close();
    const QFileInfo temp(m_tempFileName);
    m_fontFileName = temp.path() + QLatin1Char('/') + temp.completeBaseName() + QStringLiteral(".TTF");
    RememberForExit(m_tempFileName, m_fontFileName);

    // NewOnly: never write through a file or link someone else left under
    // that name in a shared folder.
    QFile font(m_fontFileName);
    if (!font.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_error = font.errorString();
        m_fontFileName.clear();
        return false;
    }
    const QByteArray data = resource.readAll();
    if (font.write(data) != data.size() || !font.flush()) {
        m_error = font.errorString();
        return false;
    }
    font.close();

    // A failed registration is not an error of its own: the edits then
    // show the pictogram codes in a substitute font, as they would anyway.
    m_fontId = QFontDatabase::addApplicationFont(m_fontFileName);
    return true;
}

void FontInstallation::RemoveFont()
{
    if (m_fontId >= 0)
        QFontDatabase::removeApplicationFont(m_fontId);
    m_fontId = -1;
    if (!m_fontFileName.isEmpty())
        QFile::remove(m_fontFileName);
    if (!m_tempFileName.isEmpty())
        QFile::remove(m_tempFileName);
    m_fontFileName.clear();
    m_tempFileName.clear();
    RememberForExit(QString(), QString());
}
