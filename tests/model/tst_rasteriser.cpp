/*
 * Tests how a row of text becomes a row of LED columns. RasteriseText reads each character's
 * record through a GlyphFile and centres the text: each byte takes six columns, a blank and then
 * five glyph columns, starting at 60 minus three per byte. RasteriserTest writes its own glyph
 * file once, so every expected column follows from FixtureColumn and ReverseDots.
 * ShippedGlyphsTest reads the glyph file the editor finds by itself and checks how real glyphs
 * stand on the disc.
 */
#include "glyphfixture.h"
#include "model/rasteriser.h"
#include "support/scriptedprompts.h"
#include "support/testregistry.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The row a layout pattern describes: '.' a blank column, '#' a glyph
// column. Each run of five '#' takes the next record of records and shows
// its columns 4, 3, 2, 1, 0 from left to right.
RowBitmap ExpectedRow(int start, const QByteArray &pattern, const QList<int> &records)
{
    // Pattern position i lands at column start + i, and start may be 0 or any later column.
    RowBitmap row{};
    qsizetype nextRecord = 0;
    // Within a run of five the record's columns are taken from 4 down to 0, so word 4 shows
    // leftmost. After column 0 the next record begins, so the pattern needs exactly five '#' for
    // each record listed.
    int column = 4;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '#')
            continue;
        row[static_cast<size_t>(start + i)] = ReverseDots(FixtureColumn(records[nextRecord], column));
        if (--column < 0) {
            column = 4;
            ++nextRecord;
        }
    }
    return row;
}

// Joins one hex number per column with spaces, for the failure message of layout.
QString Describe(const RowBitmap &row)
{
    QStringList columns;
    for (quint8 b : row)
        columns << QString::number(b, 16);
    return columns.join(' ');
}

} // namespace

class RasteriserTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // initTestCase writes it once, and every later test reads it.
    QString m_glyphPath;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_glyphPath = m_dir.filePath(QStringLiteral("ASCII57.bin"));
        QVERIFY(WriteAll(m_glyphPath, FixtureGlyphFile()));
    }

    // ReverseDots mirrors the seven dot bits, bit i going to bit 6 - i, and drops bit 7: 0x0F,
    // bits 0..3, becomes bits 6..3, which is 0x78, while bit 3 stays where it is.
    void reverseDots_data()
    {
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("out");
        QTest::newRow("top dot becomes the outer LED") << 0x01 << 0x40;
        QTest::newRow("bottom dot becomes the inner LED") << 0x40 << 0x01;
        QTest::newRow("all seven") << 0x7F << 0x7F;
        QTest::newRow("bit 7 ignored") << 0x80 << 0x00;
        QTest::newRow("upper rows") << 0x0F << 0x78;
        QTest::newRow("middle") << 0x08 << 0x08;
    }
    void reverseDots()
    {
        QFETCH(int, in);
        QFETCH(int, out);
        QCOMPARE(ReverseDots(static_cast<quint8>(in)), out);
    }

    void layout_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QList<int>>("records");
        QTest::newRow("empty") << QByteArray() << 0 << QByteArray() << QList<int>{};
        // One byte starts at 60 - 3 = 57, with the blank at 57 and the glyph at 58..62; two bytes
        // start at 54.
        QTest::newRow("one character") << QByteArray("A") << 57 << QByteArray(".#####") << QList<int>{'A'};
        QTest::newRow("AB") << QByteArray("AB") << 54 << QByteArray(".#####.#####") << QList<int>{'A', 'B'};
        // Each byte without a record moves the glyphs before it five columns right, while glyphs
        // after it keep their places. With start 51, A lands at 57..61 instead of 52..56, and B
        // stays at 64..68.
        QTest::newRow("byte without a record shifts what precedes it")
            << QByteArray("A\xc8"
                          "B")
            << 51 << QByteArray("......#####..#####") << QList<int>{'A', 'B'};
        // Two trailing bytes without records move A ten columns right, from 52..56 to 62..66.
        QTest::newRow("trailing bytes without records")
            << QByteArray("A\x05\x05") << 51 << QByteArray("...........#####") << QList<int>{'A'};
        // Eng pictogram codes 18..27 read records 127..136, which is the code plus 109; a Cn
        // pictogram code such as 1 reads no record and leaves the row blank.
        QTest::newRow("first Eng pictogram") << QByteArray("\x12") << 57 << QByteArray(".#####") << QList<int>{127};
        QTest::newRow("last Eng pictogram") << QByteArray("\x1b") << 57 << QByteArray(".#####") << QList<int>{136};
        QTest::newRow("Cn pictogram has no record") << QByteArray("\x01") << 57 << QByteArray("......") << QList<int>{};

        QByteArray twenty;
        QByteArray full;
        QList<int> records;
        for (int j = 0; j < 20; ++j) {
            twenty.append(char('a' + j));
            full.append(".#####");
            records.append('a' + j);
        }
        // Twenty characters take exactly 120 columns, so start is 0.
        QTest::newRow("20 characters fill the row") << twenty << 0 << full << records;
    }
    void layout()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, start);
        QFETCH(QByteArray, pattern);
        QFETCH(QList<int>, records);
        ScriptedPrompts prompts;
        GlyphFile glyphs(prompts, m_glyphPath);
        const RowBitmap row = RasteriseText(text, glyphs);
        const RowBitmap expected = ExpectedRow(start, pattern, records);
        QVERIFY2(row == expected, qPrintable(Describe(row) + "\n  expected\n" + Describe(expected)));
        QVERIFY(prompts.shown.isEmpty());
    }

    // Only the columns that land inside 0..119 are kept; the centring stays.
    void longTextsAreClipped()
    {
        QByteArray text;
        for (int j = 0; j < 25; ++j)
            text.append(char('A' + j));
        ScriptedPrompts prompts;
        GlyphFile glyphs(prompts, m_glyphPath);
        const RowBitmap row = RasteriseText(text, glyphs);

        // Start is 60 - 75 = -15: character 2 begins at column -3, so columns
        // 0..2 are its record columns 2, 1, 0; character 22 begins at 117.
        QCOMPARE(row[0], ReverseDots(FixtureColumn('C', 2)));
        QCOMPARE(row[2], ReverseDots(FixtureColumn('C', 0)));
        // Column 3 is the blank before character 3, 'D', which begins at -15 + 18.
        QCOMPARE(row[3], 0);
        // Column 117 is the blank before 'W'.
        QCOMPARE(row[117], 0);
        QCOMPARE(row[118], ReverseDots(FixtureColumn('W', 4)));
        QCOMPARE(row[119], ReverseDots(FixtureColumn('W', 3)));
    }

    // However long the text, the row shows the middle 120 columns of its
    // block (an overrun of the work buffers shows in the sanitizer build).
    void overlongTextsShowTheMiddleOfTheirBlock_data()
    {
        // Twenty-one characters need 126 columns, so start is -3: column 0 is glyph column 2 of
        // the first character, column 3 the blank of the second, and column 119 glyph column 3 of
        // the last. A thousand characters start at 60 - 3000 = -2940, so column 0 falls on a
        // blank, and column 119, 3059 = 6 * 509 + 5 columns in, falls on glyph column 0.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("glyphColumn"); // -1 for a blank column
        QTest::newRow("30 double-byte bytes: no records") << QByteArray("\xd6\xd0").repeated(15) << 60 << -1;
        QTest::newRow("21 characters, first column") << QByteArray(21, 'x') << 0 << 2;
        QTest::newRow("21 characters, a blank") << QByteArray(21, 'x') << 3 << -1;
        QTest::newRow("21 characters, last column") << QByteArray(21, 'x') << 119 << 3;
        QTest::newRow("1000 characters, a blank") << QByteArray(1000, '~') << 0 << -1;
        QTest::newRow("1000 characters, last column") << QByteArray(1000, '~') << 119 << 0;
    }
    void overlongTextsShowTheMiddleOfTheirBlock()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, column);
        QFETCH(int, glyphColumn);
        ScriptedPrompts prompts;
        GlyphFile glyphs(prompts, m_glyphPath);
        const RowBitmap row = RasteriseText(text, glyphs);
        // Each character in a row repeats text[0], so that record gives the expected column.
        const quint8 expected =
            glyphColumn < 0 ? 0 : ReverseDots(FixtureColumn(static_cast<quint8>(text[0]), glyphColumn));
        QCOMPARE(row[static_cast<size_t>(column)], expected);
    }

    void missingGlyphFileIsReportedOncePerCharacter()
    {
        ScriptedPrompts prompts;
        GlyphFile glyphs(prompts, m_dir.filePath(QStringLiteral("missing.bin")));
        const RowBitmap row = RasteriseText(QByteArray("AB\x05"
                                                       "C"),
                                            glyphs);
        // A, B and C each try the missing file and prompt once; the 0x05 byte has no record and
        // asks for none.
        QCOMPARE(prompts.shown.size(), 3);
        QVERIFY(IsEmptyRow(row));
    }
};

VORTIGRAM_TEST_CLASS(RasteriserTest);

// The glyph file the editor ships with, found where the editor looks.
class ShippedGlyphsTest : public QObject
{
    Q_OBJECT

private slots:
    void glyphFileLiesBesideTheExecutable()
    {
        ScriptedPrompts prompts;
        GlyphFile glyphs(prompts);
        // Built without a path, the reader looks in its default places, and this test needs one of
        // them to hold the shipped file.
        QVERIFY(glyphs.path().endsWith(QStringLiteral("LIB/ASCII57.bin")));
        QVERIFY(QFile::exists(glyphs.path()));
        LEDData led;
        QVERIFY(glyphs.ReadGlyph('A', led));
        QVERIFY(prompts.shown.isEmpty());
    }

    // "L" is lopsided both ways: its bar stands at the left, its foot at
    // the bottom, and the top of a character is the outer LED (bit 6).
    void textStandsUprightAndReadsLeftToRight()
    {
        ScriptedPrompts prompts;
        GlyphFile glyphs(prompts);
        const RowBitmap row = RasteriseText(QByteArray("L"), glyphs);
        // The glyph sits at 58..62, after the blank at 57. The bar, 0x7F, fills the leftmost glyph
        // column, the foot lights only bit 0, the inner LED, in the next four, and column 63 lies
        // past the glyph.
        QCOMPARE(row[57], 0x00);
        QCOMPARE(row[58], 0x7F);
        for (int column = 59; column <= 62; ++column)
            QCOMPARE(row[column], 0x01);
        QCOMPARE(row[63], 0x00);
    }

    // With every glyph column lit somewhere, a full row leaves no column
    // blank but the one before each character.
    void twentyCharactersLeaveOnlyTheirOwnBlanks()
    {
        ScriptedPrompts prompts;
        GlyphFile glyphs(prompts);
        const RowBitmap row = RasteriseText(QByteArray(20, 'M'), glyphs);
        // With start 0, each character's blank falls on a multiple of six, and every other column
        // must be lit.
        for (int column = 0; column < kColumnCount; ++column)
            QCOMPARE(row[column] == 0, column % 6 == 0);
    }

    void everyEngPictogramHasDots()
    {
        ScriptedPrompts prompts;
        GlyphFile glyphs(prompts);
        // Codes 18 to 27 are the Eng pictograms, and each one alone must light at least one
        // column.
        for (char code = 18; code <= 27; ++code)
            QVERIFY2(!IsEmptyRow(RasteriseText(QByteArray(1, code), glyphs)), qPrintable(QString::number(code)));
    }
};

VORTIGRAM_TEST_CLASS(ShippedGlyphsTest);
#include "tst_rasteriser.moc"
