/*
 * Tests writing and reading the LED file format. FormatLedFile writes a header line, then one line
 * per row in use (a two-digit byte length, the text bytes and three effect digits), then eight
 * lines of 120 comma-terminated column values. ParseLedFile reads that back into a Message with a
 * status of Whole, HeaderOnly or Empty, or else an error starting "line N:". The tests cover round
 * trips, any of the three line breaks, Unicode marks, out-of-range numbers and malformed files.
 * WithLedExtension picks the file name to save under.
 */
#include "files/ledfile.h"
#include "support/messagefixture.h"
#include "support/testregistry.h"

#include <QTest>

// Lets Message serve as a QTest data column in roundTrip.
Q_DECLARE_METATYPE(Message)

namespace {

// One column line with every value zero; each of the 120 fields, the last included, ends in a
// comma.
const QByteArray kZeroLine = QByteArray("0,").repeated(120) + "\r\n";

Message Content(bool eng, const QList<TextRow> &rows)
{
    return MessageOf(eng ? InputMode::Eng : InputMode::Cn, rows);
}

// A file holding rows and eight column lines, all columns zero but those given.
QByteArray FileWith(const QByteArray &header, const QList<QByteArray> &rowLines, const QByteArray &ending = "\r\n")
{
    // A header line, the given row lines and eight zero column lines, each followed by `ending`.
    QByteArray file = header + ending;
    for (const QByteArray &line : rowLines)
        file += line + ending;
    for (int r = 0; r < 8; ++r)
        file += QByteArray("0,").repeated(120) + ending;
    return file;
}

} // namespace

class LedFileTest : public QObject
{
    Q_OBJECT

private slots:
    void writesAnEmptyEngSet()
    {
        // No rows in use gives count 00, and Eng mode writes Eng:1.
        QCOMPARE(FormatLedFile(Content(true, {})), "Row:00Eng:1\r\n" + kZeroLine.repeated(8));
    }

    void writesRowsInUseWithTheirEffects()
    {
        const QByteArray file = FormatLedFile(
            Content(true, {{"HI", RowEffects::FromItems(0, 1, 2)}, {"", RowEffects::FromItems(0, 0, 0)}}));
        // Each row line is its two-digit length, its text and its open, close and turn digits. An
        // empty row is "00" then "000". The file has 2 row lines, 1 header and 8 column lines.
        QVERIFY(file.startsWith("Row:02Eng:1\r\n02HI012\r\n00000\r\n"));
        QCOMPARE(file.count("\r\n"), 2 + 1 + 8);
    }

    void lengthFields_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("line");
        // The length field is zero-padded to two digits; effects 3, 4, 2 are written as "342".
        QTest::newRow("9 characters") << QByteArray("123456789") << QByteArray("09123456789342");
        QTest::newRow("10 characters") << QByteArray("ABCDEFGHIJ") << QByteArray("10ABCDEFGHIJ342");
        QTest::newRow("pictograms are single bytes") << QByteArray("\x01\x12")
                                                     << QByteArray("02\x01\x12"
                                                                   "342");
        // The length counts bytes, so four bytes of double-byte text give 04.
        QTest::newRow("double-byte text counts its bytes") << QByteArray("\xd6\xd0\xce\xc4")
                                                           << QByteArray("04\xd6\xd0\xce\xc4"
                                                                         "342");
    }
    void lengthFields()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, line);
        const QByteArray file = FormatLedFile(Content(false, {{text, RowEffects::FromItems(3, 4, 2)}}));
        QCOMPARE(file.split('\n').at(1), line + '\r');
    }

    void listWithoutSelectionIsWrittenAsADigitNamingNoItem()
    {
        // An open or turn list with no selection (-1) is written as 9. It reads back as
        // NoSelection, and close digit 2 reads as EndsToMiddle.
        const QByteArray file = FormatLedFile(Content(true, {{"A", RowEffects::FromItems(-1, 2, -1)}}));
        QVERIFY(file.contains("\r\n01A929\r\n"));
        const LedReadResult read = ParseLedFile(file);
        QVERIFY(read.ok());
        QCOMPARE(read.content.Rows[0].effects.open, Transition::NoSelection);
        QCOMPARE(read.content.Rows[0].effects.close, Transition::EndsToMiddle);
        QCOMPARE(read.content.Rows[0].effects.turn, TurnMode::NoSelection);
    }

    void roundTrip_data()
    {
        QTest::addColumn<Message>("content");
        Message eng = Content(
            true, {{"HELLO", RowEffects::FromItems(1, 2, 1)}, {"\x12 fan \x1b", RowEffects::FromItems(5, 4, 2)}});
        eng.Rows[0].dots.fill(0x7F);
        eng.Rows[1].dots[60] = 0x41;
        QTest::newRow("Eng") << eng;

        Message cn = Content(false, {{"\xd6\xd0\xce\xc4 ok \x01\x11", RowEffects::FromItems(3, 0, 0)},
                                     {"", RowEffects::FromItems(0, 0, 2)}});
        // Setting bit 7 checks that all eight bits of a column survive, not only the seven LED
        // bits.
        cn.Rows[0].dots[0] = 0x80;
        QTest::newRow("Cn with double-byte text and pictograms") << cn;

        Message pictures = Content(true, {});
        for (int r = 0; r < kRowCount; ++r)
            for (int k = 0; k < kColumnCount; ++k)
                pictures.Rows[r].dots[k] = static_cast<quint8>(r * 31 + k * 7);
        QTest::newRow("pictures without text") << pictures;

        QList<TextRow> eight;
        for (int r = 0; r < kRowCount; ++r)
            eight.append({QByteArray(r + 1, char('a' + r)), RowEffects::FromItems(r % 6, (r + 1) % 6, r % 3)});
        Message all = Content(true, eight);
        all.Rows[7].dots.fill(0xFF);
        QTest::newRow("all eight rows") << all;
    }
    void roundTrip()
    {
        QFETCH(Message, content);
        const LedReadResult read = ParseLedFile(FormatLedFile(content));
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.content, content);
    }

    void lineBreaks_data()
    {
        QTest::addColumn<QByteArray>("ending");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR") << QByteArray("\r");
    }
    void lineBreaks()
    {
        QFETCH(QByteArray, ending);
        QByteArray file = FileWith("Row:01Eng:0", {"02ab123"}, ending);
        // Chopping the final ending leaves the last column line unterminated.
        file.chop(ending.size()); // no break after the last line either
        const LedReadResult read = ParseLedFile(file);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.content.RowsInUse, 1);
        QCOMPARE(read.content.Rows[0].text, QByteArray("ab"));
        // Eng:0 reads as Cn mode.
        QCOMPARE(read.content.Mode, InputMode::Cn);
    }

    void headerItemsAreFoundAnywhereInTheLine()
    {
        // The parser finds Row: and Eng: wherever they stand and skips the other text.
        const LedReadResult read = ParseLedFile(FileWith("xyz Row:01 -- Eng:1 tail", {"00000"}));
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.content.RowsInUse, 1);
        QCOMPARE(read.content.Mode, InputMode::Eng);
    }

    void headerCounts_data()
    {
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<int>("rows");
        QTest::newRow("0: the dots still load") << QByteArray("00") << 0;
        QTest::newRow("8") << QByteArray("08") << 8;
        // A count above 8 is read as 8, and only eight row lines are then expected before the
        // column lines.
        QTest::newRow("9 reads as 8") << QByteArray("09") << 8;
        QTest::newRow("99 reads as 8") << QByteArray("99") << 8;
    }
    void headerCounts()
    {
        QFETCH(QByteArray, count);
        QFETCH(int, rows);
        const QList<QByteArray> lines(rows, QByteArray("00000"));
        QByteArray file = FileWith("Row:" + count + "Eng:1", lines);
        // The last "0," is the final field of the last column line, so 77 must land in
        // Rows[7].dots[119] whatever the count.
        file.replace(file.lastIndexOf("0,"), 2, "77,");
        const LedReadResult read = ParseLedFile(file);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.content.RowsInUse, rows);
        QCOMPARE(read.content.Rows[7].dots[119], 77);
    }

    void columnValuesKeepTheirLowEightBits_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("value");
        QTest::newRow("255") << QByteArray("255") << 255;
        QTest::newRow("256") << QByteArray("256") << 0;
        // Values keep their low eight bits: 300 - 256 = 44, and -1 becomes 255.
        QTest::newRow("300") << QByteArray("300") << 44;
        QTest::newRow("-1") << QByteArray("-1") << 255;
        QTest::newRow("leading zeros") << QByteArray("007") << 7;
    }
    void columnValuesKeepTheirLowEightBits()
    {
        QFETCH(QByteArray, field);
        QFETCH(int, value);
        QByteArray file = FileWith("Row:00Eng:1", {});
        // "Row:00Eng:1" plus CR LF is 13 bytes, so offset 13 is the first field of the first
        // column line.
        file.replace(13, 2, field + ','); // the first column of row 1
        const LedReadResult read = ParseLedFile(file);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(int(read.content.Rows[0].dots[0]), value);
    }

    void effectDigitNamingNoItemLeavesNoSelection()
    {
        // Digits 6, 7 and 3 name no item in their lists, so each effect is NoSelection.
        const LedReadResult read = ParseLedFile(FileWith("Row:01Eng:1", {"01A673"}));
        QVERIFY(read.ok());
        QCOMPARE(read.content.Rows[0].effects.open, Transition::NoSelection);
        QCOMPARE(read.content.Rows[0].effects.close, Transition::NoSelection);
        QCOMPARE(read.content.Rows[0].effects.turn, TurnMode::NoSelection);
    }

    void unicodeFilesAreReadThroughTheirMark_data()
    {
        QTest::addColumn<QByteArray>("file");
        // The Unicode text is re-encoded after its mark, so the one character comes back as the
        // two bytes that the length field 02 counts.
        const QString text = FileWith("Row:01Eng:0", {"02XX000"}).replace("XX", "中");
        QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        // UTF-16 little-endian: the mark FF FE, then each code unit's low byte first.
        QByteArray utf16("\xFF\xFE");
        for (QChar c : text) {
            utf16.append(static_cast<char>(c.unicode() & 0xFF));
            utf16.append(static_cast<char>(c.unicode() >> 8));
        }
        QTest::newRow("UTF-16") << utf16;
    }
    void unicodeFilesAreReadThroughTheirMark()
    {
        QFETCH(QByteArray, file);
        const LedReadResult read = ParseLedFile(file);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.content.Rows[0].text, QByteArray("\xd6\xd0"));
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("where");
        const QByteArray good = FileWith("Row:01Eng:1", {"02AB012"});
        QTest::newRow("no Row:") << FileWith("Rows01Eng:1", {}) << "line 1:";
        QTest::newRow("count not a number") << FileWith("Row:x1Eng:1", {}) << "line 1:";
        QTest::newRow("one-digit count") << FileWith("Row:1Eng:1", {}) << "line 1:";
        QTest::newRow("negative count") << FileWith("Row:-1Eng:1", {}) << "line 1:";
        QTest::newRow("no Eng:") << FileWith("Row:00", {}) << "line 1:";
        QTest::newRow("mode not a digit") << FileWith("Row:00Eng:x", {}) << "line 1:";
        QTest::newRow("length not a number") << FileWith("Row:01Eng:1", {"x2AB012"}) << "line 2:";
        // Length 05 uses up "AB012" as text, leaving no effect digits.
        QTest::newRow("row shorter than its length") << FileWith("Row:01Eng:1", {"05AB012"}) << "line 2:";
        QTest::newRow("effect not a digit") << FileWith("Row:01Eng:1", {"02AB0x2"}) << "line 2:";
        QTest::newRow("row line missing") << QByteArray("Row:01Eng:1\r\n") << "line 2:";
        QTest::newRow("column not a number") << QByteArray(good).replace("0,0,0,", "0,z,0,") << "line 3:";
        QTest::newRow("empty column field") << QByteArray(good).replace("0,0,0,", "0,,0,") << "line 3:";
        QTest::newRow("column line too short") << QByteArray(good).replace("0,\r\n", "\r\n") << "line 3:";
        // Too large for an int, so an error rather than the low-eight-bits wrap that 300 gets.
        QTest::newRow("number too large") << QByteArray(good).replace("0,0,0,", "0,99999999999,0,") << "line 3:";
        QByteArray lastMissing = good;
        lastMissing.chop(kZeroLine.size());
        QTest::newRow("last column line missing") << lastMissing << "line 10:";
        QTest::newRow("no rows and only some column lines")
            << QByteArray("Row:00Eng:1\r\n") + kZeroLine.repeated(3) << "line 5:";
    }
    void badFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, where);
        const LedReadResult read = ParseLedFile(file);
        QVERIFY(!read.ok());
        // Malformed files are told apart from empty ones, and a failed read leaves no rows in use.
        QVERIFY(read.status != LedReadResult::Status::Empty);
        QVERIFY2(read.error.startsWith(where), qPrintable(read.error));
        QVERIFY(read.content.RowsInUse == 0);
    }

    void aHeaderAloneIsAFileWithoutDots()
    {
        // A header alone reads as HeaderOnly; the same header followed by the eight column lines
        // reads as Whole.
        const LedReadResult read = ParseLedFile("Row:00Eng:0\r\n");
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.content.Mode, InputMode::Cn);
        QCOMPARE(read.status, LedReadResult::Status::HeaderOnly);
        QCOMPARE(ParseLedFile(FileWith("Row:00Eng:1", {})).status, LedReadResult::Status::Whole);
    }

    // However long a bad field is, the message shows only its start.
    void aLongBadFieldIsQuotedByItsStart()
    {
        QByteArray file = FileWith("Row:01Eng:1", {"02AB012"});
        const qsizetype first = file.indexOf("0,0,0,");
        // The first "0,0,0," becomes a field of 10 * 1024 * 1024 = 10485760 'z' bytes, a size the
        // message must report instead of the field itself.
        file.replace(first, 6, "0," + QByteArray(10 * 1024 * 1024, 'z') + ",0,");
        const LedReadResult read = ParseLedFile(file);
        QVERIFY(!read.ok());
        QVERIFY2(read.error.size() < 120, qPrintable(read.error.left(200)));
        QVERIFY(read.error.contains(QStringLiteral("zzzz")));
        QVERIFY(read.error.contains(QStringLiteral("(10485760 bytes)")));
    }

    void fileWithoutLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty") << QByteArray();
        // A file holding only the UTF-8 mark has no lines, so it is Empty like a file of no bytes.
        QTest::newRow("byte-order mark only") << QByteArray("\xEF\xBB\xBF");
    }
    void fileWithoutLines()
    {
        QFETCH(QByteArray, file);
        const LedReadResult read = ParseLedFile(file);
        QVERIFY(!read.ok());
        QCOMPARE(read.status, LedReadResult::Status::Empty);
    }

    void ledExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("target");
        // clang-format off
        QTest::newRow("no extension") << "/home/u/message" << "/home/u/message.led";
        QTest::newRow("other extension") << "/home/u/message.txt" << "/home/u/message.led";
        QTest::newRow("already .led") << "/home/u/message.led" << "/home/u/message.led";
        // Only the last suffix of the file name is replaced, and a dot in a folder name is not a
        // suffix.
        QTest::newRow("last dot only") << "/home/u/a.b.c" << "/home/u/a.b.led";
        QTest::newRow("dot in a folder name") << "/home/u.v/message" << "/home/u.v/message.led";
        // clang-format on
    }
    void ledExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, target);
        QCOMPARE(WithLedExtension(chosen), target);
    }
};

VORTIGRAM_TEST_CLASS(LedFileTest);
#include "tst_ledfile.moc"
