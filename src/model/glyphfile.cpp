/*
 * Finds the glyph file among a list of places, tried first to last, and reads glyph records from
 * it, opening the file anew on every call. Check looks before anything is read: the first regular
 * file wins, and only that file is opened, to compare its size with kGlyphFileSize. problem turns
 * that finding into one sentence. ReadGlyph opens the first place that opens, seeks to a record's
 * offset and turns its five little-endian words into column bytes.
 */
#include "model/glyphfile.h"

#include "model/fixedtexts.h"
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
    // path, Check and ReadGlyph's notice all fall back on m_places.first(), so the list must hold
    // at least one place.
    Q_ASSERT(!m_places.isEmpty());
}

GlyphFile::GlyphFile(UserPrompts &prompts, const QString &path)
    : GlyphFile(prompts, QStringList{path})
{
}

QStringList GlyphFile::DefaultPlaces(const QString &executableDir)
{
    // cleanPath folds the "..", so an executable in /opt/x/bin gives
    // /opt/x/share/vortigram/LIB/ASCII57.bin.
    return {QDir::toNativeSeparators(executableDir + QStringLiteral("/LIB/ASCII57.bin")),
            QDir::toNativeSeparators(
                QDir::cleanPath(executableDir + QStringLiteral("/../share/vortigram/LIB/ASCII57.bin")))};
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

QString GlyphFileCheck::problem() const
{
    switch (finding) {
    case Finding::Usable:
        break;
    case Finding::Missing:
        return QStringLiteral("The glyph file %1 is missing.").arg(path);
    case Finding::NotRegularFile:
        return folder ? QStringLiteral("The glyph file %1 is a folder, not a regular file.").arg(path)
                      : QStringLiteral("The glyph file %1 is not a regular file.").arg(path);
    case Finding::Unreadable:
        return QStringLiteral("The glyph file %1 cannot be read: %2.").arg(path, reason);
    case Finding::WrongSize:
        // kGlyphFileSize is 10 * 137 - 316 = 1054. A 1-byte file reads "1 byte"; any other size
        // takes the plural s.
        return QStringLiteral("The glyph file %1 is %2 byte%3; a whole glyph file is %4 bytes.")
            .arg(path, QString::number(size), size == 1 ? QString() : QStringLiteral("s"),
                 QString::number(kGlyphFileSize));
    }
    return {};
}

GlyphFileCheck GlyphFile::Check() const
{
    GlyphFileCheck check;
    const auto regular = std::find_if(m_places.cbegin(), m_places.cend(),
                                      [](const QString &place) { return QFileInfo(place).isFile(); });
    if (regular == m_places.cend()) {
        const auto other = std::find_if(m_places.cbegin(), m_places.cend(),
                                        [](const QString &place) { return QFileInfo::exists(place); });
        // With no regular file, the first place where anything stands is reported but never
        // opened, so a FIFO cannot block. With nothing anywhere, the first place is named as
        // missing and folder stays false.
        check.path = other == m_places.cend() ? m_places.first() : *other;
        check.finding =
            other == m_places.cend() ? GlyphFileCheck::Finding::Missing : GlyphFileCheck::Finding::NotRegularFile;
        check.folder = QFileInfo(check.path).isDir();
        return check;
    }
    check.path = *regular;
    QFile file(check.path);
    if (!file.open(QIODevice::ReadOnly)) {
        check.finding = GlyphFileCheck::Finding::Unreadable;
        check.reason = file.errorString();
        return check;
    }
    // Exactly what the generator writes: a shorter file would read its
    // missing records as blanks, and a longer one is some other file.
    check.size = file.size();
    check.finding = check.size == kGlyphFileSize ? GlyphFileCheck::Finding::Usable : GlyphFileCheck::Finding::WrongSize;
    return check;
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
        m_prompts.showMessage(GlyphFileErrorMessage(m_places.first()), kApplicationTitle);
        return false;
    }
    // Bytes the file does not have stay zero: a short or damaged file gives
    // blank columns, never stale memory.
    std::array<uchar, 2 * kGlyphColumns> words{};
    // Record 32 sits at 10 * 32 - 316 = 4, just past the leading bytes. A record below 32 gives a
    // negative offset, so nothing is read and its columns stay blank.
    const qint64 offset = GlyphRecordOffset(record);
    if (offset >= 0 && file.seek(offset))
        file.read(reinterpret_cast<char *>(words.data()), qint64(words.size()));
    for (int c = 0; c < kGlyphColumns; ++c) {
        // The low byte comes first: bytes 0x05, 0x00 make word 5, which converts to column 0x05.
        const auto word = static_cast<quint16>(words[2 * c] | (words[2 * c + 1] << 8));
        out.data[c] = ConvertGlyphWord(word);
    }
    return true;
}
