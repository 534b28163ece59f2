#include "model/glyphfile.h"

#include "model/messageset.h"
#include "model/userprompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

GlyphFile::GlyphFile(UserPrompts &prompts, QStringList places)
    : m_prompts(prompts)
    , m_places(std::move(places))
{
    Q_ASSERT(!m_places.isEmpty());
}

GlyphFile::GlyphFile(UserPrompts &prompts, const QString &path)
    : GlyphFile(prompts, QStringList{path})
{
}

QStringList GlyphFile::DefaultPlaces(const QString &executableDir)
{
    return {QDir::toNativeSeparators(executableDir + QStringLiteral("/LIB/ASCII57.bin")),
            QDir::toNativeSeparators(QDir::cleanPath(
                executableDir + QStringLiteral("/../share/vortigram/LIB/ASCII57.bin")))};
}

QStringList GlyphFile::DefaultPlaces()
{
    return DefaultPlaces(QCoreApplication::applicationDirPath());
}

QString GlyphFile::path() const
{
    for (const QString &place : m_places) {
        if (QFileInfo(place).isFile())
            return place;
    }
    return m_places.first();
}

bool GlyphFile::ReadGlyph(quint8 record, LEDData &out)
{
    QFile file;
    // A place whose file exists but cannot be read gives way to the next,
    // as a missing one does.
    const bool opened = std::any_of(m_places.cbegin(), m_places.cend(), [&file](const QString &place) {
        file.setFileName(place);
        return file.open(QIODevice::ReadOnly);
    });
    if (!opened) {
        m_prompts.showMessage(QStringLiteral("Open File ") + m_places.first() + QStringLiteral("Error!"),
                              kApplicationTitle);
        return false;
    }
    // Bytes the file does not have stay zero: a short or damaged file gives
    // blank columns, never stale memory.
    std::array<uchar, 2 * kGlyphColumns> words{};
    const qint64 offset = GlyphRecordOffset(record);
    if (offset >= 0 && file.seek(offset))
        file.read(reinterpret_cast<char *>(words.data()), qint64(words.size()));
    for (int c = 0; c < kGlyphColumns; ++c) {
        const auto word = static_cast<quint16>(words[2 * c] | (words[2 * c + 1] << 8));
        out.data[c] = ConvertGlyphWord(word);
    }
    return true;
}
