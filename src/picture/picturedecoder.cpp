#include "picture/picturedecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#include <zlib.h>

namespace {

// One picture read at a time, for the whole process: while it runs, Qt's
// allocation limit is lowered, and what the readers say is kept to be the
// reason when the read fails, rather than going to standard error. Qt's
// readers say it as log messages; the C libraries under them (libpng,
// libtiff) write straight to standard error, which is caught in a scratch
// file meanwhile. The log messages of other threads pass as ever; their
// direct writes to standard error, if any, would be caught too.
class ReadingScope
{
public:
    ReadingScope()
        : m_lock(&s_mutex)
    {
        m_savedLimit = QImageReader::allocationLimit();
        if (m_savedLimit == 0 || m_savedLimit > kPictureMemoryLimitMb)
            QImageReader::setAllocationLimit(kPictureMemoryLimitMb);
        s_reader = QThread::currentThread();
        s_scope = this;
        s_previousHandler = qInstallMessageHandler(&Keep);
#ifdef Q_OS_UNIX
        std::fflush(stderr);
        m_scratch = Scratch();
        m_savedError = m_scratch ? ::dup(STDERR_FILENO) : -1;
        if (m_savedError >= 0 && ::dup2(::fileno(m_scratch), STDERR_FILENO) < 0) {
            ::close(m_savedError);
            m_savedError = -1;
        }
#endif
    }

    ~ReadingScope()
    {
#ifdef Q_OS_UNIX
        if (m_savedError >= 0) {
            std::fflush(stderr);
            ::dup2(m_savedError, STDERR_FILENO);
            ::close(m_savedError);
        }
        if (m_scratch)
            std::fclose(m_scratch);
#endif
        qInstallMessageHandler(s_previousHandler);
        s_scope = nullptr;
        s_reader = nullptr;
        QImageReader::setAllocationLimit(m_savedLimit);
    }

    ReadingScope(const ReadingScope &) = delete;
    ReadingScope &operator=(const ReadingScope &) = delete;

    // What was said since the last call, each line once, and forgets it.
    QStringList takeWarnings()
    {
#ifdef Q_OS_UNIX
        if (m_savedError >= 0) {
            std::fflush(stderr);
            QFile written;
            if (written.open(::fileno(m_scratch), QIODevice::ReadOnly) && written.seek(m_scratchRead)) {
                const QByteArray text = written.readAll();
                m_scratchRead += text.size();
                for (const QByteArray &line : text.split('\n'))
                    keep(QString::fromLocal8Bit(line));
            }
        }
#endif
        return std::exchange(m_warnings, {});
    }

private:
    // Where standard error goes meanwhile: on Linux a file in memory, which
    // needs no folder to be made in (the reader process may open none).
    static std::FILE *Scratch()
    {
#ifdef Q_OS_LINUX
        const int fd = ::memfd_create("picture-warnings", MFD_CLOEXEC);
        if (fd >= 0) {
            if (std::FILE *file = ::fdopen(fd, "w+"))
                return file;
            ::close(fd);
        }
#endif
        return std::tmpfile();
    }

    static void Keep(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type != QtCriticalMsg && type != QtFatalMsg && QThread::currentThread() == s_reader) {
            s_scope->keep(message);
            return;
        }
        s_previousHandler(type, context, message);
    }

    void keep(const QString &message)
    {
        const QString line = message.simplified();
        if (!line.isEmpty() && !m_warnings.contains(line))
            m_warnings.append(line);
    }

    QMutexLocker<QMutex> m_lock;
    int m_savedLimit = 0;
    QStringList m_warnings;
#ifdef Q_OS_UNIX
    std::FILE *m_scratch = nullptr;
    int m_savedError = -1;
    qint64 m_scratchRead = 0;
#endif

    static inline QMutex s_mutex;
    static inline QThread *s_reader = nullptr;
    static inline ReadingScope *s_scope = nullptr;
    static inline QtMessageHandler s_previousHandler = nullptr;
};

PictureFrames Failure(const QString &name, const QString &what)
{
    PictureFrames result;
    result.error = QStringLiteral("%1: %2").arg(name, what);
    return result;
}

// Qt's reason, then what its readers warned of on the way.
QString Reason(const QImageReader &reader, const QStringList &said)
{
    QStringList parts{reader.errorString()};
    for (const QString &warning : said) {
        if (!parts.contains(warning))
            parts.append(warning);
    }
    return parts.join(QStringLiteral("; "));
}

// Qt's "QImage: out of memory", libjpeg's "Insufficient memory", libpng's
// "Out of memory": the decoder asked for more than the process is given,
// and what it gave instead (a null frame, a picture with holes) is no
// picture.
bool RanOutOfMemory(const QStringList &said)
{
    return std::any_of(said.begin(), said.end(), [](const QString &line) {
        return line.contains(QLatin1String("out of memory"), Qt::CaseInsensitive)
               || line.contains(QLatin1String("insufficient memory"), Qt::CaseInsensitive)
               || line.contains(QLatin1String("bad_alloc"));
    });
}

QString OutOfMemory()
{
    return QStringLiteral("needs more than %1 MB to read").arg(kReaderAddressSpaceMb);
}

qint64 Pixels(QSize size)
{
    return qint64(size.width()) * size.height();
}

QString TooLarge(QSize size)
{
    return QStringLiteral("the picture is %1 x %2 pixels; at most %3 pixels (%4 MB) are read")
        .arg(size.width())
        .arg(size.height())
        .arg(kLargestPicturePixels)
        .arg(kPictureMemoryLimitMb);
}

// The size a frame of this size is handed on at: at most kLargestFrameSide
// on its longer side, aspect kept, but no fewer than 7 pixels (or as many
// as it had) on its shorter side.
QSize Reduced(QSize size)
{
    const int longer = std::max(size.width(), size.height());
    if (longer <= kLargestFrameSide)
        return size;
    const double factor = double(kLargestFrameSide) / longer;
    const auto side = [factor](int pixels) {
        const int scaled = static_cast<int>(std::lround(pixels * factor));
        return std::clamp(scaled, std::min(pixels, 7), kLargestFrameSide);
    };
    return {side(size.width()), side(size.height())};
}

// The size an SVG is drawn at: at least kSmallestDrawnSide on its longer
// side, its aspect kept, and otherwise as any frame is reduced.
QSize SvgDrawnSize(QSize size)
{
    const int longer = std::max(size.width(), size.height());
    if (longer >= kSmallestDrawnSide)
        return Reduced(size);
    const double factor = double(kSmallestDrawnSide) / longer;
    const auto side = [factor](int points) {
        return std::clamp(static_cast<int>(std::lround(points * factor)), 1, kSmallestDrawnSide);
    };
    return {side(size.width()), side(size.height())};
}

// The size a JPEG is decoded at: libjpeg scales by 1/2, 1/4 or 1/8 while
// it decodes, far cheaper than decoding it whole, and Qt's reader has it do
// so when asked for a size at a quality below 50. The smallest scale that
// keeps kSmallestUsefulSide on the longer side (and the shorter side's
// pixels up to 7) is taken; asked for exactly that size, Qt scales no
// further, and a result still over kLargestFrameSide is reduced smoothly
// afterwards.
QSize JpegDecodedSize(QSize size)
{
    const int longer = std::max(size.width(), size.height());
    const int shorter = std::min(size.width(), size.height());
    for (const int denominator : {8, 4, 2}) {
        const int scaledLonger = (longer + denominator - 1) / denominator;
        const int scaledShorter = (shorter + denominator - 1) / denominator;
        if (scaledLonger >= kSmallestUsefulSide && scaledShorter >= std::min(shorter, 7))
            return {(size.width() + denominator - 1) / denominator, (size.height() + denominator - 1) / denominator};
    }
    return size;
}

bool IsSvg(const QByteArray &format)
{
    return format == "svg" || format == "svgz";
}

bool IsGzip(const QByteArray &bytes)
{
    return bytes.startsWith("\x1f\x8b");
}

// A gzip stream inflated, up to limit bytes: nothing when it holds more,
// and empty when it is damaged.
std::optional<QByteArray> Inflated(const QByteArray &bytes, qint64 limit)
{
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return QByteArray();
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    constexpr int kChunk = 64 * 1024;
    int status = Z_OK;
    while (status == Z_OK) {
        if (out.size() > limit) {
            inflateEnd(&stream);
            return std::nullopt;
        }
        const qsizetype had = out.size();
        out.resize(had + kChunk);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + had);
        stream.avail_out = kChunk;
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(had + kChunk - stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break; // cut short
    }
    inflateEnd(&stream);
    if (out.size() > limit)
        return std::nullopt;
    return status == Z_STREAM_END ? out : QByteArray();
}

// Untrusted text in a message: one line, no control characters, not long.
QString Quoted(QStringView text)
{
    QString out;
    for (QChar c : text.left(60))
        out += c.isPrint() ? c : QChar(u'?');
    if (text.size() > 60)
        out += QChar(u'…');
    return out;
}

// A GIF ends in its trailer byte, ";"; one that does not was cut short.
// Some writers pad the file after it.
bool GifEnds(const QByteArray &bytes)
{
    qsizetype end = bytes.size();
    while (end > 0 && bytes.at(end - 1) == '\0')
        --end;
    return end > 0 && bytes.at(end - 1) == ';';
}

// What a JPEG's frame header says, read before Qt's reader is let at it.
struct JpegFrame
{
    qint64 width = 0;
    qint64 height = 0;
    bool progressive = false;
    bool arithmetic = false;     // coded so that a plain block may take less than a bit
    qint64 coefficientBytes = 0; // every component's blocks, 64 coefficients of two bytes
};

JpegFrame JpegFrameOf(const QByteArray &bytes)
{
    qsizetype at = 2;
    while (at + 9 < bytes.size()) {
        // libjpeg skips what lies between segments up to the next marker
        // (and warns); so does this, to find the header it will find.
        if (quint8(bytes.at(at)) != 0xFF) {
            ++at;
            continue;
        }
        const quint8 marker = quint8(bytes.at(at + 1));
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            JpegFrame header;
            header.height = (quint8(bytes.at(at + 5)) << 8) | quint8(bytes.at(at + 6));
            header.width = (quint8(bytes.at(at + 7)) << 8) | quint8(bytes.at(at + 8));
            header.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            header.arithmetic = marker >= 0xC9;
            // Each component's sampling factors say how many blocks it has.
            const int components = at + 9 < bytes.size() ? quint8(bytes.at(at + 9)) : 0;
            int widest = 1, tallest = 1;
            QList<std::pair<int, int>> factors;
            for (int c = 0; c < components && at + 12 + 3 * c < bytes.size(); ++c) {
                const quint8 sampling = quint8(bytes.at(at + 11 + 3 * c));
                factors.append({std::max(1, sampling >> 4), std::max(1, sampling & 0xF)});
                widest = std::max(widest, factors.last().first);
                tallest = std::max(tallest, factors.last().second);
            }
            for (const auto &[across, down] : factors) {
                const qint64 columns = (header.width * across / widest + 7) / 8;
                const qint64 rows = (header.height * down / tallest + 7) / 8;
                header.coefficientBytes += columns * rows * 128;
            }
            return header;
        }
        if (marker == 0xDA || marker == 0xD9)
            return {};
        at += 2 + ((quint8(bytes.at(at + 2)) << 8) | quint8(bytes.at(at + 3)));
    }
    return {};
}

// Why a JPEG is refused before it is decoded, or nothing. A progressive
// one's decoder asks at once for the coefficients of the whole picture,
// however little of the file follows; half the reader's address space is
// left for them (a 24-megapixel photograph needs 72 MB), scaled as the
// sizes are in a fuzzing build. And a JPEG coded the usual way takes a bit
// or more for every block of 8 x 8 pixels: one that claims more than 16 blocks a byte
// of its file would only be decoded into grey, at length.
QString JpegRefusal(const QByteArray &bytes)
{
    const JpegFrame frame = JpegFrameOf(bytes);
    if (frame.progressive
        && frame.coefficientBytes > qint64(kReaderAddressSpaceMb) * 1024 * 1024 / 2 / (kSizeDivisor * kSizeDivisor))
        return OutOfMemory();
    const qint64 blocks = ((frame.width + 7) / 8) * ((frame.height + 7) / 8);
    if (!frame.arithmetic && blocks > 16 * qint64(bytes.size()))
        return QStringLiteral("the picture is cut short (%1 bytes cannot hold %2 x %3 pixels)")
            .arg(bytes.size())
            .arg(frame.width)
            .arg(frame.height);
    return {};
}

} // namespace

bool MightBeSvg(const QByteArray &bytes)
{
    static const char *const kSignatures[] = {"\x89PNG", "\xff\xd8\xff", "GIF8", "BM", "RIFF", "II*", "MM"};
    return std::none_of(std::begin(kSignatures), std::end(kSignatures),
                        [&bytes](const char *signature) { return bytes.startsWith(signature); });
}

QString SvgRefusal(const QByteArray &document)
{
    QXmlStreamReader xml(document);
    int elements = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            for (const QXmlStreamEntityDeclaration &entity : xml.entityDeclarations()) {
                if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                    return QStringLiteral("refers to a file outside it (the entity \"%1\" is \"%2\")")
                        .arg(Quoted(entity.name()), Quoted(entity.systemId()));
            }
            break;
        case QXmlStreamReader::StartElement: {
            if (++elements > kLargestSvgElementCount)
                return QStringLiteral("has more than %1 elements; at most %1 are drawn").arg(kLargestSvgElementCount);
            // A link (<a>) is followed by nobody here; every other
            // reference would be loaded while the picture is drawn.
            if (xml.name() == QLatin1String("a"))
                break;
            for (const QXmlStreamAttribute &attribute : xml.attributes()) {
                if (attribute.name() != QLatin1String("href"))
                    continue;
                const QStringView target = attribute.value().trimmed();
                if (target.startsWith(u'#') || target.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
                    continue;
                return QStringLiteral("refers to a file outside it (<%1 href=\"%2\">)")
                    .arg(Quoted(xml.name()), Quoted(target));
            }
            break;
        }
        default:
            break;
        }
    }
    // A document Qt cannot parse is Qt's to refuse, in its words.
    return {};
}

PictureFrames DecodePicture(const QByteArray &bytes, const QString &name, int maxFrames)
{
    if (bytes.isEmpty())
        return Failure(name, QStringLiteral("empty file"));
    ReadingScope scope;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The extension only as a hint: the reader goes by the content when the
    // hinted format does not take it.
    QByteArray hint = QFileInfo(name).suffix().toLower().toLatin1();
    if (!QImageReader::supportedImageFormats().contains(hint))
        hint.clear();
    std::optional<QImageReader> reader(std::in_place, &buffer, hint);
    QByteArray format = reader->format();
    if (format.isEmpty())
        return Failure(name,
                       QStringLiteral("not a picture Qt can read (%1)").arg(Reason(*reader, scope.takeWarnings())));
    QBuffer inflated;
    if (IsSvg(format)) {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return Failure(name, QStringLiteral("an SVG picture needs Qt's fonts, and this program runs without them"));
        // Qt SVG would inflate the whole of a compressed one, however
        // large; it is given the document instead.
        QByteArray document = bytes;
        if (IsGzip(bytes)) {
            const std::optional<QByteArray> whole = Inflated(bytes, kLargestSvgDocument);
            if (!whole)
                return Failure(name, QStringLiteral("the compressed SVG inflates to more than %1 MB")
                                         .arg(kLargestSvgDocument / (1024 * 1024)));
            if (whole->isEmpty())
                return Failure(name, QStringLiteral("not a picture Qt can read (the compressed SVG is damaged)"));
            document = *whole;
        } else if (bytes.size() > kLargestSvgDocument) {
            return Failure(
                name, QStringLiteral("the SVG document is more than %1 MB").arg(kLargestSvgDocument / (1024 * 1024)));
        }
        const QString refusal = SvgRefusal(document);
        if (!refusal.isEmpty())
            return Failure(name, refusal);
        inflated.setData(document);
        inflated.open(QIODevice::ReadOnly);
        reader.emplace(&inflated, QByteArray("svg"));
        format = "svg";
    }
    reader->setAutoTransform(true);

    const QSize claimed = reader->size();
    bool scaledWhileDecoded = false;
    if (claimed.isValid()) {
        if (format == "svg") {
            const QSize wanted = SvgDrawnSize(claimed);
            scaledWhileDecoded = wanted != claimed;
            if (scaledWhileDecoded)
                reader->setScaledSize(wanted);
        } else if (format == "jpeg" || format == "jpg") {
            // Refused before a byte is decoded, whatever the address space
            // and time: a build with sanitizers gives the reader no limit on
            // the first, and the second would be spent on nothing.
            const QString refusal = JpegRefusal(bytes);
            if (!refusal.isEmpty())
                return Failure(name, refusal);
            const QSize decodedAt = JpegDecodedSize(claimed);
            if (Pixels(decodedAt) > kLargestPicturePixels)
                return Failure(name, TooLarge(claimed));
            scaledWhileDecoded = decodedAt != claimed;
            if (scaledWhileDecoded) {
                reader->setQuality(49);
                reader->setScaledSize(decodedAt);
            }
        } else if (Pixels(claimed) > kLargestPicturePixels) {
            return Failure(name, TooLarge(claimed));
        }
    }

    const int count = reader->imageCount();
    int wanted = reader->supportsAnimation() ? std::max(1, maxFrames) : 1;
    if (count > 0)
        wanted = std::min(wanted, count);
    // Frames of the size the picture claims, as many as are wanted, that
    // together hold too many are refused before one is decoded.
    if (claimed.isValid() && !scaledWhileDecoded && Pixels(claimed) > 0
        && Pixels(claimed) * wanted > kLargestAnimationPixels)
        return Failure(name, QStringLiteral("its first %1 frames hold more than %2 pixels together")
                                 .arg(kLargestAnimationPixels / Pixels(claimed) + 1)
                                 .arg(kLargestAnimationPixels));
    PictureFrames result;
    qint64 decodedPixels = 0;
    for (int i = 0; i < wanted; ++i) {
        if (i > 0 && !reader->canRead())
            break;
        QImage frame;
        const bool decoded = reader->read(&frame);
        const QStringList said = scope.takeWarnings();
        if (RanOutOfMemory(said))
            return Failure(name, OutOfMemory());
        if (!decoded || frame.isNull()) {
            // An SVG with neither a size nor a view box reads as no picture
            // at all, and no error.
            const QString why = decoded ? QStringLiteral("it has no pixels") : Reason(*reader, said);
            if (i == 0)
                return Failure(name, QStringLiteral("not a picture Qt can read (%1)").arg(why));
            return Failure(name, QStringLiteral("frame %1 cannot be read (%2)").arg(i + 1).arg(why));
        }
        // Qt SVG leaves out an image it cannot make (over Qt's allocation
        // limit, say) and draws the rest: a picture with a hole.
        if (format == "svg" && std::any_of(said.begin(), said.end(), [](const QString &line) {
                return line.startsWith(QLatin1String("Could not create image"));
            }))
            return Failure(name, QStringLiteral("an image inside it cannot be read (too large or damaged)"));
        // libjpeg takes a file cut short as far as it goes, grey below, and
        // only warns.
        const auto cut = std::find_if(said.begin(), said.end(), [](const QString &line) {
            return line.contains(QLatin1String("Premature end"), Qt::CaseInsensitive);
        });
        if (cut != said.end())
            return Failure(name, QStringLiteral("the picture is cut short (%1)").arg(*cut));
        // A reader that told no size beforehand is held to the limit after.
        if (!scaledWhileDecoded && Pixels(frame.size()) > kLargestPicturePixels)
            return Failure(name, TooLarge(frame.size()));
        decodedPixels += Pixels(frame.size());
        if (decodedPixels > kLargestAnimationPixels)
            return Failure(name, QStringLiteral("its first %1 frames hold more than %2 pixels together")
                                     .arg(i + 1)
                                     .arg(kLargestAnimationPixels));
        // What a reader warned of while it still gave a picture (a JPEG's
        // stray bytes, say) is no failure.
        const QSize reduced = Reduced(frame.size());
        if (reduced != frame.size())
            frame = frame.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        frame = frame.convertToFormat(frame.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (frame.isNull())
            return Failure(name, OutOfMemory());
        result.frames.append(frame);
    }
    // Qt's GIF reader takes a file cut short as far as it goes.
    if (format == "gif" && !GifEnds(bytes))
        return Failure(name, QStringLiteral("the picture is cut short (the GIF has no end mark)"));
    const auto read = static_cast<int>(result.frames.size());
    if (!reader->supportsAnimation())
        result.frameCount = 1;
    else if (read < wanted)
        result.frameCount = read; // the frames ran out before the count did
    else if (count > 0)
        result.frameCount = std::max(count, read);
    else
        result.frameCount = reader->canRead() ? 0 : read;
    result.ok = true;
    return result;
}
