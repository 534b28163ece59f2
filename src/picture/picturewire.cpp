/*
 * Encodes and decodes the messages between the program and its picture reader process. A request
 * carries a name, a frame limit and the file's bytes. An answer carries either an error text or
 * the decoded frames as raw 32-bit pixels. Every integer is big-endian. Cursor walks a received
 * message and refuses any read past its end, and each decoder accepts a message only when it
 * parses completely and leaves no byte over. PictureRequestSize tells from a request's first 20
 * bytes how long the whole request is, before the rest has arrived.
 */
#include "picture/picturewire.h"

#include <QtEndian>

#include <cstring>
#include <limits>

namespace {

constexpr char kRequestMagic[4] = {'V', 'G', 'R', '1'};
constexpr char kAnswerMagic[4] = {'V', 'G', 'A', '2'}; // 2: with the frames in all
// 20 bytes in all: PictureRequestSize reads the name length at offset 8 and the file length at
// offset 12, so this order must not change.
constexpr int kRequestHeader = 4 + 4 + 4 + 8;          // magic, frames, name length, file length
// A longer name is cut to this many UTF-8 bytes on encoding, and a request claiming more is
// refused on decoding.
constexpr int kLongestName = 64 * 1024;

void Put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void Put64(QByteArray &out, quint64 value)
{
    char bytes[8];
    qToBigEndian(value, bytes);
    out.append(bytes, 8);
}

// Reads through an answer or request, every read checked against its end.
class Cursor
{
public:
    explicit Cursor(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }

    bool take(qint64 count, QByteArrayView *out)
    {
        // Compares the count with what remains rather than adding it to m_at, so a huge count
        // cannot overflow past the check.
        if (count < 0 || count > m_bytes.size() - m_at)
            return false;
        *out = QByteArrayView(m_bytes).sliced(m_at, count);
        m_at += count;
        return true;
    }

    bool take32(quint32 *value)
    {
        QByteArrayView bytes;
        if (!take(4, &bytes))
            return false;
        *value = qFromBigEndian<quint32>(bytes.data());
        return true;
    }

    bool take64(quint64 *value)
    {
        QByteArrayView bytes;
        if (!take(8, &bytes))
            return false;
        *value = qFromBigEndian<quint64>(bytes.data());
        return true;
    }

    bool magic(const char (&expected)[4])
    {
        QByteArrayView bytes;
        return take(4, &bytes) && std::memcmp(bytes.data(), expected, 4) == 0;
    }

    // The decoders call this last, so trailing bytes make a whole message invalid.
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    // Held by reference: a Cursor must not outlive the array it reads, and the views it hands out
    // point into that array.
    const QByteArray &m_bytes;
    qint64 m_at = 0;
};

// Each is a single byte: the kind follows the answer magic, and the format starts every frame.
enum class AnswerKind : char { Frames = 'F', Error = 'E' };
enum class PixelFormat : char { Rgb = 'R', Argb = 'A' };

// Sets only the error text, naming the picture; callers return it for any malformed answer.
PictureFrames Broken(const QString &name)
{
    PictureFrames result;
    result.error = QStringLiteral("%1: the picture reader gave a broken answer").arg(name);
    return result;
}

} // namespace

QByteArray EncodePictureRequest(const PictureRequest &request)
{
    const QByteArray name = request.name.toUtf8().left(kLongestName);
    QByteArray out;
    out.reserve(kRequestHeader + name.size() + request.bytes.size());
    out.append(kRequestMagic, 4);
    // A limit below 1 is sent as 1; the decoder refuses any count outside 1 to 64.
    Put32(out, static_cast<quint32>(std::max(1, request.maxFrames)));
    Put32(out, static_cast<quint32>(name.size()));
    Put64(out, static_cast<quint64>(request.bytes.size()));
    out.append(name);
    out.append(request.bytes);
    return out;
}

qint64 PictureRequestSize(const QByteArray &start)
{
    // 0 means too few bytes yet to tell; -1 means a length beyond its limit. A name of 10 bytes
    // and a file of 1000 give 20 + 10 + 1000 = 1030.
    if (start.size() < kRequestHeader)
        return 0;
    const quint32 name = qFromBigEndian<quint32>(start.constData() + 8);
    const quint64 file = qFromBigEndian<quint64>(start.constData() + 12);
    if (name > kLongestName || file > quint64(kLargestPictureFile))
        return -1;
    return kRequestHeader + qint64(name) + qint64(file);
}

std::optional<PictureRequest> DecodePictureRequest(QByteArray bytes)
{
    Cursor in(bytes);
    quint32 frames = 0, nameSize = 0;
    quint64 fileSize = 0;
    QByteArrayView name, file;
    if (!in.magic(kRequestMagic) || !in.take32(&frames) || !in.take32(&nameSize) || !in.take64(&fileSize)
        || nameSize > kLongestName || fileSize > quint64(kLargestPictureFile) || !in.take(nameSize, &name)
        || !in.take(qint64(fileSize), &file) || !in.atEnd() || frames < 1 || frames > 64)
        return std::nullopt;
    PictureRequest request{QString::fromUtf8(name), static_cast<int>(frames), {}};
    // Qt drops bytes at the front of an unshared array by moving its start:
    // a photograph's megabytes stay where they were read, uncopied.
    bytes.remove(0, file.data() - bytes.constData());
    // After the removal the array holds exactly the file, since atEnd has confirmed that nothing
    // follows it.
    request.bytes = std::move(bytes);
    return request;
}

QByteArray EncodePictureAnswer(const PictureFrames &frames)
{
    QByteArray out(kAnswerMagic, 4);
    if (!frames.ok) {
        out.append(char(AnswerKind::Error));
        const QByteArray text = frames.error.toUtf8();
        Put32(out, static_cast<quint32>(text.size()));
        out.append(text);
        return out;
    }
    // Sized at once: a frame is up to 4 MB, and regrowing copies it again.
    qsizetype size = out.size() + 9;
    for (const QImage &frame : frames.frames)
        size += 9 + qsizetype(frame.width()) * frame.height() * 4;
    out.reserve(size);
    out.append(char(AnswerKind::Frames));
    Put32(out, static_cast<quint32>(frames.frames.size()));
    Put32(out, static_cast<quint32>(frames.frameCount));
    for (const QImage &frame : frames.frames) {
        const bool alpha = frame.hasAlphaChannel();
        // Both formats give 4 bytes a pixel; only width × 4 bytes of each scan line are copied, so
        // the message carries no line padding.
        const QImage pixels = frame.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        out.append(char(alpha ? PixelFormat::Argb : PixelFormat::Rgb));
        Put32(out, static_cast<quint32>(pixels.width()));
        Put32(out, static_cast<quint32>(pixels.height()));
        for (int y = 0; y < pixels.height(); ++y)
            out.append(reinterpret_cast<const char *>(pixels.constScanLine(y)), qsizetype(pixels.width()) * 4);
    }
    return out;
}

PictureFrames DecodePictureAnswer(const QByteArray &answer, const QString &name, int maxFrames)
{
    Cursor in(answer);
    QByteArrayView kind;
    if (!in.magic(kAnswerMagic) || !in.take(1, &kind))
        return Broken(name);
    if (kind.at(0) == char(AnswerKind::Error)) {
        quint32 size = 0;
        QByteArrayView text;
        if (!in.take32(&size) || !in.take(size, &text) || !in.atEnd())
            return Broken(name);
        // The reader was given the name and puts it first; what follows is
        // the readers' own words, or the words of a file that made them up.
        const QString error = QString::fromUtf8(text);
        const QString prefix = name + QStringLiteral(": ");
        if (!error.startsWith(prefix))
            return Broken(name);
        PictureFrames result;
        // Only the part after the checked prefix goes through Printable, with 300 as its limit, so
        // the name itself is kept as given.
        result.error = prefix + Printable(error.mid(prefix.size()), 300);
        return result;
    }
    quint32 count = 0, inAll = 0;
    const auto asked = quint32(std::max(1, maxFrames));
    // Between 1 and the number asked for; more frames than asked make the answer broken.
    if (kind.at(0) != char(AnswerKind::Frames) || !in.take32(&count) || count < 1 || count > asked
        || !in.take32(&inAll))
        return Broken(name);
    // A picture holds frames beyond those sent only when as many were sent
    // as were asked for; its count, 0 when its reader has none, is never
    // fewer than those sent.
    if (inAll > quint32(std::numeric_limits<int>::max()) || (inAll != 0 && inAll < count)
        || (count < asked && inAll != count))
        return Broken(name);
    // With 4 asked: 4 sent and 0 or 10 in all pass; 2 sent pass only with 2 in all; 4 sent with 3
    // in all is refused.
    PictureFrames result;
    result.frameCount = static_cast<int>(inAll);
    for (quint32 i = 0; i < count; ++i) {
        QByteArrayView format, pixels;
        quint32 width = 0, height = 0;
        // Both sides are bounded by kLargestFrameSide before the pixel count is computed as a
        // 64-bit product, and take refuses a count that runs past the end.
        if (!in.take(1, &format) || !in.take32(&width) || !in.take32(&height) || width < 1 || height < 1
            || width > quint32(kLargestFrameSide) || height > quint32(kLargestFrameSide)
            || (format.at(0) != char(PixelFormat::Argb) && format.at(0) != char(PixelFormat::Rgb))
            || !in.take(qint64(width) * height * 4, &pixels))
            return Broken(name);
        QImage frame(static_cast<int>(width), static_cast<int>(height),
                     format.at(0) == char(PixelFormat::Argb) ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        // A null image here means the frame could not be allocated, which is reported as a broken
        // answer.
        if (frame.isNull())
            return Broken(name);
        for (int y = 0; y < frame.height(); ++y)
            std::memcpy(frame.scanLine(y), pixels.data() + qsizetype(y) * width * 4, size_t(width) * 4);
        result.frames.append(frame);
    }
    if (!in.atEnd())
        return Broken(name);
    // Set only after every frame has been read and nothing is left; each earlier return carries an
    // error instead.
    result.ok = true;
    return result;
}
