#include "model/glyphfile.h"

#include "model/messageset.h"
#include "model/userprompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

GlyphFile::GlyphFile(UserPrompts &prompts, QString path)
    : m_prompts(prompts)
    , m_path(std::move(path))
{
}

QString GlyphFile::DefaultPath()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()
                                    + QStringLiteral("/LIB/ASCII57.bin"));
}

bool GlyphFile::ReadGlyph(quint8 record, LEDData &out)
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_prompts.showMessage(QStringLiteral("Open File ") + m_path + QStringLiteral("Error!"),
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
