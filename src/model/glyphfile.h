#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

class UserPrompts;

// One character's columns on their way from the glyph file into a row.
struct LEDData
{
    quint8 kind = 0;  // 2 Eng pictogram, 3 printable ASCII, 0 cleared
    quint8 width = 0; // columns taken from data: 5 with a glyph record, else 0
    std::array<quint8, 32> data{};
};

inline constexpr quint8 kLedKindPictogram = 2;
inline constexpr quint8 kLedKindAscii = 3;
inline constexpr int kGlyphColumns = 5;

// Record r (32..136) starts here: four leading bytes, then 10 bytes a record.
constexpr qint64 GlyphRecordOffset(int record)
{
    return 10 * qint64(record) - 316;
}

// The glyph file as tools/glyphgen writes it: the four leading bytes, then
// every record the rasteriser reads and nothing after the last one.
inline constexpr int kLastGlyphRecord = 136;
inline constexpr qint64 kGlyphFileSize = GlyphRecordOffset(kLastGlyphRecord + 1);

// A file word carries the dot rows in bits 0..2 and 4..7; the column byte
// has them in bits 0..6, top row in bit 0.
constexpr quint8 ConvertGlyphWord(quint16 word)
{
    return static_cast<quint8>((word & 0x07) | ((word >> 1) & 0x78));
}

// What a look at the glyph file before it is used finds. Only the size can
// tell a damaged file from a good one: any bytes at all read as some dots.
struct GlyphFileCheck
{
    enum class Finding { Usable, Missing, NotRegularFile, Unreadable, WrongSize };
    Finding finding = Finding::Missing;
    QString path;        // where the file is read from; when none is, the place named
    bool folder = false; // NotRegularFile: a folder stands there
    qint64 size = -1;    // the size found, once the file is open
    QString reason;      // Unreadable: why the file does not open

    bool usable() const { return finding == Finding::Usable; }
    // One sentence that names the file and what is wrong with it; empty when
    // the file is usable.
    QString problem() const;
};

// The glyph file LIB/ASCII57.bin, looked for in a list of places, first
// to last. Deliberately uncached: each read opens and closes the file, so a
// file replaced, added or removed while the program runs is picked up by
// the next rendering.
class GlyphFile
{
public:
    explicit GlyphFile(UserPrompts &prompts, QStringList places = DefaultPlaces());
    GlyphFile(UserPrompts &prompts, const QString &path);

    // Beside the executable, where a build tree and a copied folder keep
    // it; then ../share/vortigram/, where an installed editor finds it.
    static QStringList DefaultPlaces(const QString &executableDir);
    static QStringList DefaultPlaces();

    const QStringList &places() const { return m_places; }
    // The place the next read takes the file from: the first place that
    // has it, or the first place of all when none has.
    QString path() const;

    // Where the file would be taken from and whether it is whole: the first
    // place with a regular file; when none has one, the first place where
    // something else stands (a folder, a FIFO, a device), which is never
    // opened, so a FIFO cannot hold the caller up. The window reads what it
    // finds as it stands; a caller with no one to ask checks first.
    GlyphFileCheck Check() const;

    // Fills data[0..4] of out with the record's five columns. When no place
    // has a file that opens, says so to the user, naming the first place,
    // leaves out untouched and returns false. Words beyond the end of the
    // file read as empty columns.
    bool ReadGlyph(quint8 record, LEDData &out);

private:
    UserPrompts &m_prompts;
    QStringList m_places;
};
