#pragma once

#include <QString>

// Puts the kvd font, carried in the executable's resources, into a file of
// its own in the temporary folder and registers it for this run; takes it
// away again on destruction. Qt reads a registered font file lazily, so the
// file stays until the end of the run.
class FontInstallation
{
public:
    FontInstallation();
    ~FontInstallation();

    FontInstallation(const FontInstallation &) = delete;
    FontInstallation &operator=(const FontInstallation &) = delete;

    // Whether the font file is in place; its registration is not checked,
    // since without it the edits only fall back to a substitute font.
    bool installed() const { return m_error.isEmpty(); }
    // Why the font could not be installed.
    const QString &error() const { return m_error; }

    const QString &TempFileName() const { return m_tempFileName; }
    const QString &FontFileName() const { return m_fontFileName; }

private:
    bool InstallFont();
    void RemoveFont();

    QString m_tempFileName;
    QString m_fontFileName;
    QString m_error;
    int m_fontId = -1;
};

// The resource that holds the font.
inline const QString kFontResource = QStringLiteral(":/FONTDATA/X_FILES");
