/*
 * Tests RenderTextPicture, which turns a string into a greyscale picture seven pixels high with a
 * cell five pixels wide per shown character. Results are read back through Art as rows of '#', '.'
 * and '?' and compared with expected dot rows. The cases check exact glyphs, widths where
 * combining marks join or compose, bidirectional display order, the failure result for characters
 * without dots or for empty text, and full coverage of several code-point ranges. The layout
 * checks build their expectation from RenderTextPicture's own single-cell output, so they test
 * ordering and spacing rather than glyph shapes.
 */
#include "picture/textpicture.h"
#include "support/testregistry.h"

#include <QTest>

namespace {

// The picture one string a row: '#' black, '.' white, '?' any other grey.
QStringList Art(const QImage &picture)
{
    QStringList rows;
    for (int y = 0; y < picture.height(); ++y) {
        QString row;
        for (int x = 0; x < picture.width(); ++x) {
            // Only exact black and exact white count as dots, so any anti-aliased or mid-grey
            // pixel shows as '?' and makes a comparison fail.
            const int grey = qGray(picture.pixel(x, y));
            row += grey == 0 ? QLatin1Char('#') : grey == 255 ? QLatin1Char('.') : QLatin1Char('?');
        }
        rows << row;
    }
    return rows;
}

QByteArray Shown(const QStringList &rows)
{
    // The leading newline puts each block's first row at the start of a line, so in a failure
    // message the actual and expected rows line up column for column.
    return ("\n" + rows.join(QLatin1Char('\n'))).toUtf8();
}

} // namespace

// Each pair of slots is data-driven: the _data slot fills rows and the same-named slot runs once
// per row, fetching its columns with QFETCH.
class TextPictureTest : public QObject
{
    Q_OBJECT

private slots:
    // The dots are those tools/fontgen --show draws from the PCF itself.
    void glyphs_data()
    {
        // Each rows value holds seven strings of five characters, top row first.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        // A text, then its seven rows of dots, each case laid out alike.
        // clang-format off
        QTest::newRow("A: a capital's top is the top row")
            << QStringLiteral("A")
            << QStringList{".##..", "#..#.", "#..#.", "####.", "#..#.", "#..#.", "....."};
        QTest::newRow("g: the descender is the bottom row")
            << QStringLiteral("g")
            << QStringList{".....", ".....", ".###.", "#..#.", ".##..", "#....", ".###."};
        QTest::newRow("é, Latin-1")
            << QStringLiteral("é")
            << QStringList{"..#..", ".#...", ".##..", "#.##.", "##...", ".##..", "....."};
        QTest::newRow("ß, Latin-1")
            << QStringLiteral("ß")
            << QStringList{".##..", "#..#.", "#.#..", "#..#.", "#..#.", "#.#..", "....."};
        QTest::newRow("Ł, Latin Extended-A")
            << QStringLiteral("Ł")
            << QStringList{"#....", "#....", "##...", "#....", "#....", "####.", "....."};
        QTest::newRow("ő, Latin Extended-A, ink in the fifth column")
            << QStringLiteral("ő")
            << QStringList{".#..#", "#..#.", ".##..", "#..#.", "#..#.", ".##..", "....."};
        QTest::newRow("λ, Greek")
            << QStringLiteral("λ")
            << QStringList{"###..", "...#.", ".#.#.", "#.##.", "#..#.", "#..#.", "....."};
        QTest::newRow("Ω, Greek")
            << QStringLiteral("Ω")
            << QStringList{"..#..", ".#.#.", ".#.#.", ".#.#.", "..#..", ".#.#.", "....."};
        QTest::newRow("Ж, Cyrillic, all five columns")
            << QStringLiteral("Ж")
            << QStringList{"#.#.#", "#.#.#", ".###.", ".###.", "#.#.#", "#.#.#", "....."};
        QTest::newRow("ї, Cyrillic")
            << QStringLiteral("ї")
            << QStringList{".#.#.", ".....", ".##..", "..#..", "..#..", ".###.", "....."};
        QTest::newRow("A and a combining ring: the font's own Å, not the ring over A")
            << QStringLiteral("A\u030A")
            << QStringList{".##..", ".##..", "#..#.", "####.", "#..#.", "#..#.", "....."};
        // The horn alone has no dots, yet the pair renders, so the text must be composed before
        // glyph lookup; otherwise U+031B would be reported missing as U+0361 is in lacking_data.
        QTest::newRow("o and a combining horn: the font's ơ, though it lacks the horn alone")
            << QStringLiteral("o\u031B")
            << QStringList{".....", "....#", ".###.", "#..#.", "#..#.", ".##..", "....."};
        // The tilde lands in the q's own cell, sharing it with the descender, which shows that a
        // mark is drawn over its base rather than given a cell of its own.
        QTest::newRow("q and a combining tilde: the tilde drawn over the q")
            << QStringLiteral("q\u0303")
            << QStringList{".#.#.", "#.#..", ".###.", "#..#.", "#..#.", ".###.", "...#."};
        // clang-format on
    }
    void glyphs()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        const TextPicture result = RenderTextPicture(text);
        // A success must come with an empty error, and the picture must be 8-bit grey so that
        // qGray in Art reads the stored byte unchanged.
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(result.error.isEmpty());
        QCOMPARE(result.picture.format(), QImage::Format_Grayscale8);
        const QStringList art = Art(result.picture);
        QVERIFY2(art == rows, Shown(art) + "\n  expected" + Shown(rows));
    }

    void width_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        // Width is five pixels per cell: "Vortigram" has nine letters, giving 45.
        QTest::newRow("Latin") << QStringLiteral("Vortigram") << 9 * 5;
        QTest::newRow("Cyrillic") << QStringLiteral("Привет") << 6 * 5;
        QTest::newRow("Greek") << QStringLiteral("Καλημέρα") << 8 * 5;
        // Straße (6) + blank + Ελλάδα (6) + blank + Україна (7) gives 21 cells, so 105 pixels.
        QTest::newRow("three scripts and blanks") << QStringLiteral("Straße Ελλάδα Україна") << 21 * 5;
        QTest::newRow("blanks only") << QStringLiteral("   ") << 3 * 5;
        // e with U+0301 composes to é, so A and é make two cells and 10 pixels.
        QTest::newRow("a decomposed accent composes") << QStringLiteral("Ae\u0301") << 2 * 5;
        QTest::newRow("marks over a letter add nothing") << QStringLiteral("q\u0303\u0323z") << 2 * 5;
        // A leading mark has no base to attach to, so it takes a cell of its own before the a.
        QTest::newRow("a mark with nothing before it stands alone") << QStringLiteral("\u0303a") << 2 * 5;
        // Thirty cells give 150 pixels; the text is not clipped.
        QTest::newRow("wider than the fan's row, kept whole") << QString(30, QLatin1Char('x')) << 150;
    }
    void width()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        const TextPicture result = RenderTextPicture(text);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.picture.width(), width);
        // Height is seven whatever the text, descenders and marks included.
        QCOMPARE(result.picture.height(), 7);
    }

    // The characters of shown, each drawn on its own, side by side: no
    // space is added between cells, and right-to-left runs are in the
    // display order the fribidi command gives for a left-to-right paragraph.
    void layout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Latin, Cyrillic, Greek, Latin-1") << QStringLiteral("AЖλé") << QStringLiteral("AЖλé");
        QTest::newRow("a descender and full-width letters") << QStringLiteral("gЖő") << QStringLiteral("gЖő");
        QTest::newRow("a blank between") << QStringLiteral("Ω Я") << QStringLiteral("Ω Я");
        QTest::newRow("a Hebrew word") << QStringLiteral("שלום") << QStringLiteral("םולש");
        QTest::newRow("Latin, then Hebrew") << QStringLiteral("abc שלום") << QStringLiteral("abc םולש");
        QTest::newRow("Hebrew, then Latin") << QStringLiteral("שלום abc") << QStringLiteral("םולש abc");
        QTest::newRow("punctuation between Hebrew words and after them")
            << QStringLiteral("שלום, עולם!") << QStringLiteral("םלוע ,םולש!");
        QTest::newRow("a number among Hebrew reads left to right")
            << QStringLiteral("עם 123 אנשים") << QStringLiteral("םישנא 123 םע");
        QTest::newRow("two numbers among Hebrew") << QStringLiteral("א 1 2 ב") << QStringLiteral("ב 2 1 א");
        QTest::newRow("a number's point and sign stay with it")
            << QStringLiteral("א 1.5% ב") << QStringLiteral("ב 1.5% א");
        QTest::newRow("a number between Hebrew and Latin") << QStringLiteral("ב 12 a") << QStringLiteral("12 ב a");
        QTest::newRow("a number after Latin goes with it") << QStringLiteral("a 12 ב") << QStringLiteral("a 12 ב");
        QTest::newRow("Latin and a number as typed") << QStringLiteral("abc 12 def") << QStringLiteral("abc 12 def");
        QTest::newRow("brackets among Hebrew are mirrored") << QStringLiteral("א(ב)ג") << QStringLiteral("ג(ב)א");
        QTest::newRow("brackets between the directions") << QStringLiteral("א <ב> c") << QStringLiteral("ב> א> c");
        QTest::newRow("brackets round Hebrew at the start stay as typed")
            << QStringLiteral("(שלום)") << QStringLiteral("(םולש)");
        QTest::newRow("a mark stays over its Hebrew letter")
            << QStringLiteral("א\u0301ב") << QStringLiteral("בא\u0301");
        QTest::newRow("a soft hyphen within Hebrew") << QStringLiteral("א\u00ADב x") << QStringLiteral("ב\u00ADא x");
        QTest::newRow("a soft hyphen goes with the Hebrew before it")
            << QStringLiteral("א\u00ADb") << QStringLiteral("\u00ADאb");
    }
    void layout()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // A character with the marks after it makes one cell.
        QStringList cells;
        // Marks are grouped with the character before them, matching the renderer's cell rule; a
        // mark at the very start begins its own cell, as in width_data.
        for (QChar ch : shown) {
            if (ch.isMark() && !cells.isEmpty())
                cells.last() += ch;
            else
                cells << QString(ch);
        }
        // Seven empty rows; each cell's art is appended row by row, so the expected picture is the
        // cells abutted with no gap between them.
        QStringList expected(7);
        for (const QString &cell : cells) {
            // Rendering a single cell involves no reordering, and shown already holds the mirrored
            // bracket where one is expected, so each cell's dots are exactly those it should have
            // in the full picture.
            const TextPicture one = RenderTextPicture(cell);
            QVERIFY2(one.ok, qPrintable(one.error));
            const QStringList art = Art(one.picture);
            for (int y = 0; y < 7; ++y)
                expected[y] += art[y];
        }
        const TextPicture result = RenderTextPicture(text);
        QVERIFY2(result.ok, qPrintable(result.error));
        const QStringList art = Art(result.picture);
        // The whole text must come out as the cells of shown, in that order.
        QVERIFY2(art == expected, Shown(art) + "\n  expected" + Shown(expected));
    }

    // The error is "no dots for: " followed by each lacking character once, in the order first
    // met, joined by ", ". Printable characters appear as themselves, while surrogates, marks,
    // controls and blanks appear as U+ and four hex digits.
    void lacking_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("one") << QStringLiteral("中") << QStringLiteral("no dots for: 中");
        QTest::newRow("two among letters the font has")
            << QStringLiteral("A中b☃") << QStringLiteral("no dots for: 中, ☃");
        QTest::newRow("each named once, in the order first met")
            << QStringLiteral("☃a中b☃c中") << QStringLiteral("no dots for: ☃, 中");
        // A surrogate pair counts as one character and is named once, although it occurs twice.
        QTest::newRow("outside the BMP: one character")
            << QStringLiteral("x\U0001F600y\U0001F600") << QStringLiteral("no dots for: \U0001F600");
        QTest::newRow("an unpaired high surrogate")
            << QString(QChar(0xD83D)) + QStringLiteral("a") << QStringLiteral("no dots for: U+D83D");
        QTest::newRow("an unpaired low surrogate")
            << QStringLiteral("a") + QString(QChar(0xDE00)) << QStringLiteral("no dots for: U+DE00");
        QTest::newRow("a combining mark the font lacks")
            << QStringLiteral("a\u0361b") << QStringLiteral("no dots for: U+0361");
        QTest::newRow("a line break") << QStringLiteral("two\nlines") << QStringLiteral("no dots for: U+000A");
        QTest::newRow("an ideographic blank") << QStringLiteral("a\u3000b") << QStringLiteral("no dots for: U+3000");
        QTest::newRow("Ѐ, just before the font's Cyrillic") << QStringLiteral("Ѐ") << QStringLiteral("no dots for: Ѐ");
        // é is drawn, 中 is met first, then U+0361 after o; the later 中 and U+0361 are repeats and
        // are dropped.
        QTest::newRow("letters and a mark")
            << QStringLiteral("é中o\u0361中\u0361") << QStringLiteral("no dots for: 中, U+0361");
    }
    void lacking()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        const TextPicture result = RenderTextPicture(text);
        QVERIFY(!result.ok);
        QCOMPARE(result.error, error);
        // On failure no partial picture is returned.
        QVERIFY(result.picture.isNull());
    }

    void emptyText()
    {
        const TextPicture result = RenderTextPicture(QString());
        QVERIFY(!result.ok);
        // Empty text has its own error, apart from the lacking-character message.
        QCOMPARE(result.error, QStringLiteral("no text"));
        QVERIFY(result.picture.isNull());
    }

    // Every character of these ranges has dots of its own in a cell of five.
    void coverage_data()
    {
        // The ranges leave out the code points between them; Ѐ just before the first Cyrillic
        // range is shown to fail in lacking_data.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("Latin-1 ¡ to ÿ") << 0xA1 << 0xFF;
        QTest::newRow("Latin Extended-A") << 0x100 << 0x17F;
        QTest::newRow("Greek capitals Α to Ρ") << 0x391 << 0x3A1;
        QTest::newRow("Greek capitals Σ to Ϋ") << 0x3A3 << 0x3AB;
        QTest::newRow("Greek small ά to ώ") << 0x3AC << 0x3CE;
        QTest::newRow("Cyrillic Ё to Ќ") << 0x401 << 0x40C;
        QTest::newRow("Cyrillic Ў to я") << 0x40E << 0x44F;
        QTest::newRow("Cyrillic ё to ќ") << 0x451 << 0x45C;
        QTest::newRow("Cyrillic ў, џ") << 0x45E << 0x45F;
    }
    void coverage()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        // char32_t and fromUcs4 turn each code point into a one-character string.
        for (char32_t code = char32_t(first); code <= char32_t(last); ++code) {
            const QString text = QString::fromUcs4(&code, 1);
            const TextPicture result = RenderTextPicture(text);
            QVERIFY2(result.ok, qPrintable(text + ": " + result.error));
            // A width of five means the character took exactly one cell and was not split.
            QCOMPARE(result.picture.width(), 5);
            // At least one black pixel is required, so a blank cell would fail for a character
            // that is not a blank.
            QVERIFY2(Art(result.picture).join(QString()).contains(QLatin1Char('#')), qPrintable(text + " has no dots"));
        }
    }
};

VORTIGRAM_TEST_CLASS(TextPictureTest);
#include "tst_textpicture.moc"
