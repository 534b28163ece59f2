/*
 * Writes and reads the .led message format. FormatLedFile emits a header with a two-digit row
 * count, then one line per row in use (a two-digit byte length, the text, three effect digits),
 * then one line of comma-terminated column bytes per row. ParseLedFile reverses this: ToCodePage
 * brings Unicode-marked input back to the code page, SplitLines cuts it into lines, and a Reader
 * reads the header, row lines and column lines in that fixed order. The Reader stops at the first
 * fault and fills in content as it goes, so ParseLedFile clears the content on failure.
 */
#include "files/ledfile.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <optional>

namespace {

const QByteArray kLineEnd("\r\n");

template <typename Effect>
char EffectDigit(Effect value)
{
    const int item = ItemIndex(value);
    // Item 0 is written as '0'; a negative index, meaning no selection, is written as
    // kNoSelectionDigit.
    return item < 0 ? kNoSelectionDigit : static_cast<char>('0' + item);
}

// Files saved as Unicode are read through their byte-order mark and taken
// back to GBK, where the fixed positions of the row lines count.
QByteArray ToCodePage(const QByteArray &bytes)
{
    const auto encoding = QStringConverter::encodingForData(bytes);
    // Bytes without one of the three leading marks pass through untouched, so a file already in
    // the code page is never decoded.
    if (!encoding
        || (!bytes.startsWith("\xEF\xBB\xBF") && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF")))
        return bytes;
    QStringDecoder decoder(*encoding, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    return ToRowText(text);
}

QList<QByteArray> SplitLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    // Each CR, LF or CR LF ends one line, and an empty line between two ends is kept. The bytes a
    // CR LF b LF LF c give a, b, an empty line and c. A final line end adds no empty line, and a
    // last line without its end still counts.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append(bytes.mid(start));
    return lines;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal number with an optional sign that fits 32 bits.
std::optional<qint64> Decimal(QByteArrayView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // The check runs after each digit, so a long run of digits cannot overflow qint64. The
        // bound is one past the largest positive value so that -2147483648 still passes.
        if (value > 0x80000000LL)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > 0x7FFFFFFFLL)
        return std::nullopt;
    return value;
}

class Reader
{
public:
    explicit Reader(QList<QByteArray> lines)
        : m_lines(std::move(lines))
    {
    }

    LedReadResult::Status read(Message &out)
    {
        using Status = LedReadResult::Status;
        int count = 0;
        if (!header(out, count))
            return Status::Malformed;
        // HeaderOnly needs a zero count and no other line. A zero count followed by more lines
        // still needs the eight column lines.
        if (count == 0 && m_lines.size() == 1)
            return Status::HeaderOnly;
        for (int r = 0; r < count; ++r) {
            if (!rowLine(r + 1, out.Rows[r].text, out.Rows[r].effects))
                return Status::Malformed;
        }
        out.RowsInUse = count;
        for (int r = 0; r < kRowCount; ++r) {
            if (!columnLine(count + 1 + r, out.Rows[r].dots))
                return Status::Malformed;
        }
        return Status::Whole;
    }

    const QString &error() const { return m_error; }

private:
    bool fail(int line, const QString &what)
    {
        m_error = QStringLiteral("line %1: %2").arg(line + 1).arg(what);
        return false;
    }

    // The text as it stands, with bytes that are no printable ASCII
    // written as \xNN, so the message shows exactly what the file holds;
    // a long field only by its start, so the message stays readable.
    static QString Quoted(QByteArrayView text)
    {
        constexpr qsizetype kShown = 32;
        QString out = QStringLiteral("\"");
        for (char c : text.first(std::min(text.size(), kShown))) {
            const auto b = static_cast<quint8>(c);
            if (b >= 32 && b <= 126)
                out += QLatin1Char(c);
            else
                out += QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
        }
        if (text.size() > kShown)
            out += QStringLiteral("\u2026 (%1 bytes)").arg(text.size());
        return out + QLatin1Char('"');
    }

    bool header(Message &out, int &count)
    {
        const QByteArray &line = m_lines[0];
        const qsizetype row = line.indexOf("Row:");
        if (row < 0)
            return fail(0, QStringLiteral("no \"Row:\" in the header"));
        const QByteArrayView countText =
            QByteArrayView(line).sliced(row + 4).first(std::min<qsizetype>(2, line.size() - row - 4));
        const auto value = Decimal(countText);
        if (!value || countText.size() != 2)
            return fail(0, QStringLiteral("the row count %1 is not a number").arg(Quoted(countText)));
        if (*value < 0)
            return fail(0, QStringLiteral("the row count %1 is negative").arg(*value));
        // A count above kRowCount is cut to it, so Row:12 reads as 8 rows.
        count = static_cast<int>(std::min<qint64>(*value, kRowCount));

        // "Eng:" is looked for anywhere in the line, before or after "Row:". Any nonzero digit
        // after it means Eng, and 0 means Cn.
        const qsizetype eng = line.indexOf("Eng:");
        if (eng < 0)
            return fail(0, QStringLiteral("no \"Eng:\" in the header"));
        if (eng + 4 >= line.size() || !IsDigit(line[eng + 4]))
            return fail(0, QStringLiteral("the mode after \"Eng:\" is not a digit"));
        out.Mode = line[eng + 4] != '0' ? InputMode::Eng : InputMode::Cn;
        return true;
    }

    bool rowLine(int index, RowText &text, RowEffects &effects)
    {
        if (index >= m_lines.size())
            return fail(index, QStringLiteral("the line of row %1 is missing").arg(index));
        const QByteArray &line = m_lines[index];
        const QByteArrayView lengthText = QByteArrayView(line).first(std::min<qsizetype>(2, line.size()));
        const auto length = Decimal(lengthText);
        // Requiring a digit first rules out a sign, so the length is 00 to 99. For example,
        // "05HELLO012" gives the text HELLO and effect digits 0, 1, 2.
        if (!length || lengthText.size() != 2 || !IsDigit(lengthText[0]))
            return fail(
                index,
                QStringLiteral("the text length %1 of row %2 is not a number").arg(Quoted(lengthText)).arg(index));
        const qsizetype end = 2 + *length;
        // Bytes after the three effect digits are ignored.
        if (line.size() < end + 3)
            return fail(index, QStringLiteral("row %1 is shorter than its text and three effects").arg(index));
        // text is set before the effects are checked; a later failure is undone when ParseLedFile
        // clears the content.
        text = line.mid(2, *length);
        int items[3] = {};
        const char *names[] = {"opening", "closing", "turn"};
        for (int e = 0; e < 3; ++e) {
            const char digit = line[end + e];
            if (!IsDigit(digit))
                return fail(index, QStringLiteral("the %1 effect %2 of row %3 is not a digit")
                                       .arg(QLatin1String(names[e]), Quoted(QByteArrayView(&digit, 1)))
                                       .arg(index));
            items[e] = digit - '0';
        }
        effects = RowEffects::FromItems(items[0], items[1], items[2]);
        return true;
    }

    bool columnLine(int index, RowBitmap &bitmap)
    {
        if (index >= m_lines.size())
            return fail(index, QStringLiteral("a line of columns is missing"));
        QByteArrayView rest(m_lines[index]);
        for (int k = 0; k < kColumnCount; ++k) {
            const qsizetype comma = rest.indexOf(',');
            if (comma < 0)
                return fail(index, QStringLiteral("column %1 has no \",\" after it").arg(k));
            // Each column must end with a comma, the last one too, as FormatLedFile writes it.
            // Anything after the last comma is ignored.
            const QByteArrayView field = rest.first(comma);
            const auto value = Decimal(field);
            if (!value)
                return fail(index, QStringLiteral("column %1, %2, is not a number").arg(k).arg(Quoted(field)));
            // Only the low byte is kept: 300 reads as 44 and -1 as 255.
            bitmap[k] = static_cast<quint8>(*value & 0xFF);
            rest = rest.sliced(comma + 1);
        }
        return true;
    }

    QList<QByteArray> m_lines;
    QString m_error;
};

} // namespace

QByteArray FormatLedFile(const Message &message)
{
    const int rows = std::clamp(message.RowsInUse, 0, kRowCount);
    QByteArray out;
    // Room for every column at up to four bytes ("255,"), plus about 64 bytes for the header and
    // each text line.
    out.reserve(8 * 120 * 4 + 64 * (rows + 1));
    // "Row:0" plus one digit makes the two-digit count that header() reads, since rows is at most
    // kRowCount.
    out += "Row:0" + QByteArray::number(rows) + "Eng:" + (message.Mode == InputMode::Eng ? "1" : "0") + kLineEnd;
    for (int r = 0; r < rows; ++r) {
        // The length counts the bytes of the stored text, so that a
        // double-byte text reads back exactly; for single-byte text it is
        // the character count.
        const RowText &text = message.Rows[r].text;
        const RowEffects &effects = message.Rows[r].effects;
        const qsizetype length = text.size();
        if (length < 10)
            out += '0';
        out += QByteArray::number(length) + text + EffectDigit(effects.open) + EffectDigit(effects.close)
               + EffectDigit(effects.turn) + kLineEnd;
    }
    // Dots are written for every row in Rows, whether in use or not.
    for (const MessageRow &row : message.Rows) {
        for (quint8 column : row.dots)
            out += QByteArray::number(column) + ',';
        out += kLineEnd;
    }
    return out;
}

LedReadResult ParseLedFile(const QByteArray &bytes)
{
    LedReadResult result;
    const QList<QByteArray> lines = SplitLines(ToCodePage(bytes));
    if (lines.isEmpty()) {
        result.status = LedReadResult::Status::Empty;
        result.error = QStringLiteral("the file is empty");
        return result;
    }
    Reader reader(lines);
    result.status = reader.read(result.content);
    if (!result.ok()) {
        // Nothing of a failed parse survives: the content goes back to its default and only the
        // error is kept.
        result.content = {};
        result.error = reader.error();
    }
    return result;
}

QString WithLedExtension(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // Only the file name is searched, so a dot in a folder name is never taken. dir.v2/notes gives
    // dir.v2/notes.led, a.b.txt gives a.b.led, and .hidden gives .led.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString folder = path.left(path.size() - name.size());
    return folder + base + QStringLiteral(".led");
}
