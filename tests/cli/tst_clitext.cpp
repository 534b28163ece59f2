/*
 * Drives the command-line program through the fixture's run helpers and checks its standard
 * output, standard error, exit status and the files it leaves in several cases: a row holds
 * characters the fan draws no dots for, a row runs past its mode's limit, a pictogram name is
 * unknown, or the glyph file beside the program is damaged. Most tests are data-driven, so each
 * _data slot fills a table that the slot of the same name fetches one row at a time. Every file
 * lives in one temporary folder made in initTestCase. Some tests build a message in memory, write
 * it with FormatLedFile and hand it to show. Others run compose and read back what it wrote with
 * ParseLedFile.
 */
#include "cli/rowargument.h"
#include "clifixture.h"
#include "model/glyphfile.h"
#include "model/pictogramnames.h"
#include "model/rasteriser.h"
#include "support/scriptedprompts.h"
#include "support/testregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

#include <sys/stat.h>

namespace {

// The lines of standard error that contain what.
QStringList LinesWith(const QByteArray &err, const QString &what)
{
    // SkipEmptyParts drops the empty piece after the final newline, so it can never be counted as
    // a line.
    QStringList lines = QString::fromUtf8(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Only the lines that contain the text are kept, in their order. Other warnings, such as the
    // missing-dots lines for Chinese in Cn mode, therefore don't disturb a comparison of cut
    // lines.
    lines.removeIf([&what](const QString &line) { return !line.contains(what); });
    return lines;
}

} // namespace

// What the fan cannot draw, what a row cannot hold, and a glyph file that
// cannot be trusted: each would leave the fan blank or wrong without a word.
class CliTextTest : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole test case. QTemporaryDir removes it when the object is
    // destroyed, so every file a test makes goes with it.
    QTemporaryDir m_dir;

    QString Path(const QString &name) const { return m_dir.filePath(name); }

    // The glyph file the build puts beside the program.
    static QString BuiltGlyphFile()
    {
        // VORTIGRAM_CLI_PATH is fixed when the test is built. The glyph file is looked for at
        // LIB/ASCII57.bin under the folder that holds the program.
        return QFileInfo(QStringLiteral(VORTIGRAM_CLI_PATH)).dir().filePath(QStringLiteral("LIB/ASCII57.bin"));
    }

    // A copy of the program in a folder of its own, so that the glyph file
    // beside it is the test's to spoil.
    QString CopiedProgram() const { return Path(QStringLiteral("bin/vortigram-cli")); }
    // This has the same LIB/ASCII57.bin layout that BuiltGlyphFile reads, but under the copy's
    // folder, so the copy reads this file and the build's own stays untouched.
    QString CopiedGlyphFile() const { return Path(QStringLiteral("bin/LIB/ASCII57.bin")); }

private slots:
    void initTestCase()
    {
        // Every later Path call relies on the folder existing, so an invalid one stops the test
        // case here.
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("bin")));
        // QFile::copy won't overwrite an existing file, and the fresh temporary folder guarantees
        // the target isn't there. No LIB folder sits beside the copy until damagedGlyphFile makes
        // one.
        QVERIFY(QFile::copy(QStringLiteral(VORTIGRAM_CLI_PATH), CopiedProgram()));
    }

    // Each row that has characters the fan shows no dots for, or shows as
    // other characters, gets one line naming them, each once; the file is
    // written all the same, unless --strict refuses it. A blank is dark by
    // design and never named.
    void composeNamesCharactersWithoutDots_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("Cn: Chinese only")
            << QStringList{"--cn", "-r", "中文"}
            << QStringList{"row 1: the fan shows no dots for \"中\" and \"文\", so the row is blank on the fan"};
        QTest::newRow("Cn: Chinese among letters and a blank")
            << QStringList{"--cn", "-r", "你好 LED"}
            << QStringList{"row 1: the fan shows no dots for \"你\" and \"好\""};
        // In Cn mode pictograms given by code are dark too, but "!" is drawn, so the row isn't
        // blank and the warning has no "so the row is blank" tail.
        QTest::newRow("Cn: pictograms") << QStringList{"--cn", "-r", "\\x01\\x0b\\x11!"}
                                        << QStringList{
                                               "row 1: the fan shows no dots for \"\\x01\", \"\\x0b\" and \"\\x11\""};
        // "中" appears three times and "文" once; the line names each once, in the order first seen.
        QTest::newRow("each character once, in order")
            << QStringList{"--cn", "-r", "中a中文中"}
            << QStringList{"row 1: the fan shows no dots for \"中\" and \"文\""};
        // Rows are numbered from 1, and rows 1 and 2 draw everything, so only row 3 gets a line.
        QTest::newRow("only the rows concerned")
            << QStringList{"--cn", "-r", "LED", "-r", "OK", "-r", "\\x0c"}
            << QStringList{"row 3: the fan shows no dots for \"\\x0c\", so the row is blank on the fan"};
        // The "so the row is blank on the fan" tail is added only when nothing in the row draws.
        // Row 1 holds just "一" and gets it. Row 2 has a drawn "2", so it doesn't.
        QTest::newRow("two rows") << QStringList{"--cn", "-r", "一", "-r", "二 2"}
                                  << QStringList{
                                         "row 1: the fan shows no dots for \"一\", so the row is blank on the fan",
                                         "row 2: the fan shows no dots for \"二\""};
        // A second byte of 0x40..0x7E is drawn as that ASCII character.
        QTest::newRow("Cn: characters drawn as letters")
            << QStringList{"--cn", "-r", "說中說誰", "-r", "OK"}
            << QStringList{"row 1: the fan shows no dots for \"中\"",
                           "row 1: the fan shows \"說\" as \"f\" and \"誰\" as \"l\""};
        // Blanks are dark by design and letters draw, so no warning is expected and standard error
        // must stay empty.
        QTest::newRow("Cn: letters and blanks") << QStringList{"--cn", "-r", "a b   c"} << QStringList{};
        QTest::newRow("blanks only") << QStringList{"-r", "   "} << QStringList{};
        // Eng mode draws its pictograms and "~", so nothing is named there.
        QTest::newRow("Eng: letters and pictograms") << QStringList{"-r", "Hi \\x12\\x1b ~"} << QStringList{};
    }
    void composeNamesCharactersWithoutDots()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, named);
        const QString path = Path(QStringLiteral("dark.led"));
        // The old output is removed so that a file left by an earlier data row can't satisfy the
        // non-empty check below.
        QFile::remove(path);
        const ProgramRun run = RunCliProgram(QStringList{"compose"} + arguments + QStringList{"-o", path});
        // The warnings don't change the status: compose still succeeds and writes the file.
        QCOMPARE(run.status, 0);
        QStringList warnings;
        for (const QString &line : named)
            warnings.append(QStringLiteral("warning: ") + line);
        // The whole of standard error is compared, so any extra line, even an unrelated one, fails
        // the row.
        QCOMPARE(run.errText().split(QLatin1Char('\n'), Qt::SkipEmptyParts), warnings);
        const QByteArray composed = ReadAll(path);
        QVERIFY(!composed.isEmpty());

        // --strict: such a row stops compose, an older file stays as it was.
        const QString older = Path(QStringLiteral("dark-older.led"));
        const QString fresh = Path(QStringLiteral("dark-fresh.led"));
        // This is a known good file whose bytes must survive a refused --strict run unchanged.
        const QByteArray before = FormatLedFile(PatternedMessage(true, 1, 1, {}));
        QVERIFY(WriteAll(older, before));
        QFile::remove(fresh);
        // The order matters. The first pass writes to a path that doesn't exist yet, the second to
        // a file that does, and the last to standard output.
        for (const QString &target : {fresh, older, QStringLiteral("-")}) {
            const ProgramRun strict =
                RunCliProgram(QStringList{"compose", "--strict"} + arguments + QStringList{"-o", target});
            // With nothing to name, --strict must behave exactly like plain compose: status 0,
            // silence, and the same bytes.
            if (named.isEmpty()) {
                QCOMPARE(strict.status, 0);
                QCOMPARE(strict.err, QByteArray());
                if (target == QLatin1String("-"))
                    QCOMPARE(strict.out, composed);
                continue;
            }
            // On refusal the status is 2 and nothing at all reaches standard output, not even a
            // partial file.
            QCOMPARE(strict.status, 2);
            QCOMPARE(strict.out, QByteArray());
            QStringList refusals;
            for (const QString &line : named)
                refusals.append(line + QLatin1Char('.'));
            QCOMPARE(strict.errText().split(QLatin1Char('\n'), Qt::SkipEmptyParts), refusals);
        }
        // Without a refusal, both targets now hold the composed bytes, and the older file was
        // overwritten by the second pass.
        if (named.isEmpty()) {
            QCOMPARE(ReadAll(fresh), composed);
            QCOMPARE(ReadAll(older), composed);
        } else {
            QVERIFY(!QFileInfo::exists(fresh));
            QCOMPARE(ReadAll(older), before);
        }
    }

    // A row over the mode's limit is cut as the window cuts it, and what was
    // left out is said as compose takes it; --strict refuses the row.
    void composeSaysWhatItCuts_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("cuts");
        QTest::addColumn<QStringList>("kept"); // each row's text as compose takes it
        // The Eng limit is 20 characters. Of 26 letters, the first 20 ("a" to "t") are kept and
        // the last 6, "uvwxyz", are named.
        QTest::newRow("Eng: 26 letters") << QStringList{"-r", "abcdefghijklmnopqrstuvwxyz"}
                                         << QStringList{"row 1: cut to 20 characters; left out: \"uvwxyz\""}
                                         << QStringList{"abcdefghijklmnopqrst"};
        // A pictogram counts as one character. The 19 letters plus "\x12" make 20, so "\x13" and
        // "t" are left out.
        QTest::newRow("Eng: the second row, a pictogram left out")
            << QStringList{"-r", "short", "-r", "abcdefghijklmnopqrs\\x12\\x13t"}
            << QStringList{"row 2: cut to 20 characters; left out: \"\\x13t\""}
            << QStringList{"short", "abcdefghijklmnopqrs\\x12"};
        // "Happy birthday Anna " is exactly 20 characters with its trailing blank. The two
        // pictograms given by name after it are reported by their codes.
        QTest::newRow("Eng: pictograms by name left out by code")
            << QStringList{"-r", "Happy birthday Anna {heart}{note}"}
            << QStringList{"row 1: cut to 20 characters; left out: \"\\x12\\x15\""}
            << QStringList{"Happy birthday Anna "};
        // What is left out is quoted as the user typed it: the escaped backslash and braces stay
        // escaped.
        QTest::newRow("Eng: a backslash and braces left out as written")
            << QStringList{"-r", "abcdefghijklmnopqrst\\\\{{}"}
            << QStringList{"row 1: cut to 20 characters; left out: \"\\\\{{}\""} << QStringList{"abcdefghijklmnopqrst"};
        // Exactly 20 characters is no cut, so no line is expected and --strict must accept the
        // row.
        QTest::newRow("Eng: at the limit")
            << QStringList{"-r", "abcdefghijklmnopqrst"} << QStringList{} << QStringList{"abcdefghijklmnopqrst"};
        // In Cn mode each double-byte character takes 2 units. Sixteen characters make 32 units,
        // 15 fit in 30, and the sixteenth is named.
        QTest::newRow("Cn: double-byte characters")
            << QStringList{"--cn", "-r", "一二三四五六七八九十一二三四五六"}
            << QStringList{"row 1: cut to 30 units; left out: \"六\""} << QStringList{"一二三四五六七八九十一二三四五"};
        // "a" takes 1 unit and 14 characters take 28, making 29. The fifteenth would need units 30
        // and 31, so it is left out whole and the row keeps 29 units.
        QTest::newRow("Cn: a character across the limit")
            << QStringList{"--cn", "-r", "a一二三四五六七八九十一二三四五"}
            << QStringList{"row 1: cut to 30 units; left out: \"五\""} << QStringList{"a一二三四五六七八九十一二三四"};
        // 29 single-byte units leave one unit free. The pictogram needs more than that, so it is
        // cut, the "b" after it goes too, and both are reported by code.
        QTest::newRow("Cn: a pictogram across the limit, by name")
            << QStringList{"--cn", "-r", "ok", "-r", QString(29, u'a') + "{moon}b"}
            << QStringList{"row 2: cut to 30 units; left out: \"\\x0bb\""} << QStringList{"ok", QString(29, u'a')};
        // Thirty single-byte units fill the row exactly, so nothing is cut.
        QTest::newRow("Cn: at the limit")
            << QStringList{"--cn", "-r", QString(30, u'x')} << QStringList{} << QStringList{QString(30, u'x')};
    }
    void composeSaysWhatItCuts()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, cuts);
        QFETCH(QStringList, kept);
        const QString path = Path(QStringLiteral("cut.led"));
        // The output is removed so the read-back below can only see this run's file.
        QFile::remove(path);
        const ProgramRun run = RunCliProgram(QStringList{"compose"} + arguments + QStringList{"-o", path});
        // A cut is only a warning, so compose still succeeds.
        QCOMPARE(run.status, 0);
        QStringList warnings;
        for (const QString &cut : cuts)
            warnings.append(QStringLiteral("warning: ") + cut);
        // Only the cut lines are compared, because Chinese rows in Cn mode also draw missing-dots
        // warnings.
        QCOMPARE(LinesWith(run.err, QStringLiteral(" cut to ")), warnings);
        // The written file is parsed back, so the test checks what was stored rather than what was
        // printed.
        const LedReadResult written = ParseLedFile(ReadAll(path));
        QVERIFY(written.ok());
        QCOMPARE(written.content.RowsInUse, kept.size());
        for (int r = 0; r < kept.size(); ++r)
            QCOMPARE(EncodeRowText(written.content.Rows[r].text), kept[r]);

        // --strict: the row is refused in the same words, and nothing is
        // written. (Chinese in Cn mode is refused for its missing dots too.)
        const QString strictPath = Path(QStringLiteral("cut-strict.led"));
        QFile::remove(strictPath);
        const ProgramRun strict =
            RunCliProgram(QStringList{"compose", "--strict"} + arguments + QStringList{"-o", strictPath});
        // The pattern rewrites each warning into the refusal's wording. For example, "row 1: cut
        // to 20 characters; left out: \"uvwxyz\"" becomes "row 1: would be cut to 20 characters,
        // leaving out \"uvwxyz\"." It is static, so it is compiled once for all data rows.
        static const QRegularExpression cutLine(QStringLiteral("^(row \\d+): cut to (.+); left out: (\".*\")$"));
        QStringList refusals;
        for (const QString &cut : cuts)
            refusals.append(
                QString(cut).replace(cutLine, QStringLiteral("\\1: would be cut to \\2, leaving out \\3.")));
        QCOMPARE(LinesWith(strict.err, QStringLiteral(" cut to ")), refusals);
        if (cuts.isEmpty()) {
            QCOMPARE(strict.status, 0);
            // With no cut, --strict must write the same bytes as plain compose.
            QCOMPARE(ReadAll(strictPath), ReadAll(path));
        } else {
            QCOMPARE(strict.status, 2);
            // A refused row leaves no file behind, not even an empty one.
            QVERIFY(!QFileInfo::exists(strictPath));
        }
    }

    // Each row's length against its mode's limit, or "picture" for dots that
    // are not its text's. Dots all dark still make a text row: the window
    // draws no Cn text, and a text that drew nothing is no picture.
    void showMeasuresEachRow_data()
    {
        QTest::addColumn<bool>("eng");
        QTest::addColumn<QByteArrayList>("texts"); // the rows in use
        QTest::addColumn<QByteArrayList>("dots");  // the text each row's dots are drawn from; * a picture
        QTest::addColumn<QStringList>("measures");
        // "\x12\x13 OK" is five bytes and counts as five characters. The empty third row still
        // gets a measure of 0.
        QTest::newRow("Eng text") << true << QByteArrayList{"Hello", "\x12\x13 OK", ""}
                                  << QByteArrayList{"Hello", "\x12\x13 OK", ""}
                                  << QStringList{"5/20 characters", "5/20 characters", "0/20 characters"};
        QTest::newRow("Eng at and over the limit")
            << true << QByteArrayList{"abcdefghijklmnopqrst", "abcdefghijklmnopqrstuvw"}
            << QByteArrayList{"abcdefghijklmnopqrst", "abcdefghijklmnopqrstuvw"}
            << QStringList{"20/20 characters", "23/20 characters"};
        // The dots come from an empty text, so they are all dark. This still counts as a text row
        // and is measured, not called a picture.
        QTest::newRow("Eng text without dots")
            << true << QByteArrayList{"A"} << QByteArrayList{""} << QStringList{"1/20 characters"};
        QTest::newRow("Eng pictures") << true << QByteArrayList{"Row 1", ""} << QByteArrayList{"*", "*"}
                                      << QStringList{"picture", "picture"};
        // The dots of "BA" don't match the text "AB", so the row is a picture.
        QTest::newRow("Eng: another text's dots")
            << true << QByteArrayList{"AB"} << QByteArrayList{"BA"} << QStringList{"picture"};
        // The dots list is longer than the texts list. Row 2 lies beyond RowsInUse, yet its
        // picture dots put it in play and it is still listed.
        QTest::newRow("a picture in play beyond the rows in use")
            << true << QByteArrayList{"Hi"} << QByteArrayList{"Hi", "*"} << QStringList{"2/20 characters", "picture"};
        // These rows are measured by their bytes as units: four bytes plus "ab" make 6, two
        // pictogram codes make 2, and "LED" makes 3.
        QTest::newRow("Cn text never drawn")
            << false
            << QByteArrayList{"\xd6\xd0\xce\xc4"
                              "ab",
                              "\x01\x0b", "LED"}
            << QByteArrayList{"", "", ""} << QStringList{"6/30 units", "4/30 units", "3/30 units"};
        QTest::newRow("Cn text drawn") << false << QByteArrayList{"LED"} << QByteArrayList{"LED"}
                                       << QStringList{"3/30 units"};
        QTest::newRow("Cn pictures") << false << QByteArrayList{"LED", ""} << QByteArrayList{"*", "*"}
                                     << QStringList{"picture", "picture"};
        QTest::newRow("Cn: another text's dots")
            << false << QByteArrayList{"LED"} << QByteArrayList{"DEL"} << QStringList{"picture"};
    }
    void showMeasuresEachRow()
    {
        QFETCH(bool, eng);
        QFETCH(QByteArrayList, texts);
        QFETCH(QByteArrayList, dots);
        QFETCH(QStringList, measures);
        ScriptedPrompts prompts;
        // The glyphs come from the build's own glyph file. Any question it raises goes to the
        // scripted prompts instead of a user.
        GlyphFile glyphs(prompts, BuiltGlyphFile());
        // countsInTheSingular shows that the second and third arguments are the rows in use and
        // the rows in play. This message has dots in all kRowCount rows and serves only as a
        // source of picture dots.
        const Message pictures = PatternedMessage(eng, 0, kRowCount, {});
        Message content;
        content.Mode = eng ? InputMode::Eng : InputMode::Cn;
        content.RowsInUse = static_cast<int>(texts.size());
        for (int r = 0; r < texts.size(); ++r)
            content.Rows[r].text = texts[r];
        for (int r = 0; r < dots.size(); ++r)
            content.Rows[r].dots = dots[r] == "*" ? pictures.Rows[r].dots : RasteriseText(dots[r], glyphs);
        // Loading and rasterising must not have shown any prompt.
        QVERIFY(prompts.shown.isEmpty());
        const QString path = Path(QStringLiteral("measured.led"));
        QVERIFY(WriteAll(path, FormatLedFile(content)));
        const ProgramRun run = RunCliProgram({"show", "--ascii", path});
        QCOMPARE(run.status, 0);
        // The lines are split without dropping empty ones. Only the row heading lines are
        // searched.
        const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
        for (int r = 0; r < measures.size(); ++r) {
            // A row's heading starts with its 1-based number and the opening quote of its text.
            const QString heading = QStringLiteral("Row %1 \"").arg(r + 1);
            const auto line = std::find_if(lines.cbegin(), lines.cend(),
                                           [&heading](const QString &l) { return l.startsWith(heading); });
            QVERIFY2(line != lines.cend(), qPrintable(heading));
            // The measure sits between the closing quote of the text and "open:", with two blanks
            // on each side.
            QVERIFY2(line->contains(QStringLiteral("\"  %1  open: ").arg(measures[r])), qPrintable(*line));
        }
    }

    // Every pictogram by name gives the file its code gives, in both
    // modes, and the list shows each with its name and dots.
    void pictogramsByName_data()
    {
        QTest::addColumn<bool>("eng");
        QTest::newRow("Eng") << true;
        QTest::newRow("Cn") << false;
    }
    void pictogramsByName()
    {
        QFETCH(bool, eng);
        // The mode's pictogram list drives both the input strings and the expected listing order.
        const QList<Pictogram> pictograms = Pictograms(eng ? InputMode::Eng : InputMode::Cn);
        // All of a mode's pictograms fit one row: 10 characters, 28 units.
        QString byName;
        QString byCode;
        for (const Pictogram &pictogram : pictograms) {
            // Every pictogram is written by name inside braces, one after another in one row.
            byName += QLatin1Char('{') + pictogram.name + QLatin1Char('}');
            // The same row is written with codes, as two lowercase hex digits padded with zero:
            // code 1 gives "\x01".
            byCode += QStringLiteral("\\x%1").arg(pictogram.code, 2, 16, QLatin1Char('0'));
        }
        const QStringList mode = eng ? QStringList{} : QStringList{"--cn"};
        // Both runs write to standard output, so the files can be compared byte for byte without
        // touching the disk.
        const ProgramRun named = RunCliProgram(QStringList{"compose"} + mode + QStringList{"-r", byName, "-o", "-"});
        const ProgramRun coded = RunCliProgram(QStringList{"compose"} + mode + QStringList{"-r", byCode, "-o", "-"});
        QCOMPARE(named.status, 0);
        QCOMPARE(coded.status, 0);
        QVERIFY(!coded.out.isEmpty());
        // Names must resolve to exactly the codes: same bytes, and the same warnings, if any, on
        // standard error.
        QCOMPARE(named.out, coded.out);
        QCOMPARE(named.err, coded.err);

        const ProgramRun list = RunCliProgram(QStringList{"pictograms"} + mode);
        QCOMPARE(list.status, 0);
        QCOMPARE(list.err, QByteArray());
        const QStringList lines = QString::fromUtf8(list.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One line per pictogram, in the same order as Pictograms returns them.
        QCOMPARE(lines.size(), pictograms.size());
        // Each line holds the code as \x and two hex digits, the name in lowercase letters and
        // hyphens padded with blanks, then seven groups of five "#" or "." for the dot rows.
        static const QRegularExpression listed(
            QStringLiteral("^\\\\x([0-9a-f]{2})  ([a-z-]+) +([#.]{5}(?: [#.]{5}){6})$"));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRegularExpressionMatch match = listed.match(lines[i]);
            QVERIFY2(match.hasMatch(), qPrintable(lines[i]));
            QCOMPARE(match.captured(1).toInt(nullptr, 16), pictograms[i].code);
            QCOMPARE(match.captured(2), pictograms[i].name);
            const QStringList rows = match.captured(3).split(QLatin1Char(' '));
            for (int y = 0; y < 7; ++y) {
                for (int x = 0; x < 5; ++x)
                    QCOMPARE(rows[y][x] == QLatin1Char('#'), bool(pictograms[i].rows[y] & (0x10 >> x)));
            }
        }
    }
    // The heart as a user sees it listed.
    void heartInTheList()
    {
        const ProgramRun list = RunCliProgram({"pictograms"});
        // This fixes the whole first line of the Eng list: the heart's code, its padded name and
        // its seven dot rows.
        QVERIFY(list.out.startsWith("\\x12  heart    ..... .#.#. ##### ##### .###. ..#.. .....\n"));
    }

    // A name that is no pictogram of the mode stops compose, naming it.
    void unknownPictogramNames_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        // The error quotes the whole row argument, then the bad name and the command that lists
        // the names for this mode.
        QTest::newRow("a misspelt name") << QStringList{"-r", "ok", "-r", "I {hart} NY"}
                                         << "\"I {hart} NY\": {hart} names no pictogram of Eng mode; "
                                            "\"vortigram-cli pictograms\" lists them";
        // In Cn mode the listing command it suggests carries --cn.
        QTest::newRow("a misspelt name in Cn mode") << QStringList{"--cn", "-r", "{hart}"}
                                                    << "\"{hart}\": {hart} names no pictogram of Cn mode; "
                                                       "\"vortigram-cli pictograms --cn\" lists them";
        QTest::newRow("an Eng name in Cn mode")
            << QStringList{"--cn", "-r", "{right}"} << "\"{right}\": {right} is a pictogram of Eng mode only";
        QTest::newRow("a Cn name in Eng mode")
            << QStringList{"-r", "{moon}"} << "\"{moon}\": {moon} is a pictogram of Cn mode only";
        // An opening brace with no closing brace is refused with an explanation of what a brace
        // starts.
        QTest::newRow("a brace never closed") << QStringList{"-r", "{heart"}
                                              << "\"{heart\": a { starts {name} (a pictogram) or {{ (a brace), "
                                                 "and this one is never closed";
    }
    void unknownPictogramNames()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        const QString path = Path(QStringLiteral("unnamed.led"));
        QFile::remove(path);
        // The run is tried once with a file target and once with standard output; both must fail
        // the same way.
        for (const QString &target : {path, QStringLiteral("-")}) {
            const ProgramRun run = RunCliProgram(QStringList{"compose"} + arguments + QStringList{"-o", target});
            QCOMPARE(run.status, 2);
            QCOMPARE(run.out, QByteArray());
            // Only the first line of standard error is compared, so any usage hint after it is
            // free to change.
            QCOMPARE(run.errText().section(QLatin1Char('\n'), 0, 0), said);
        }
        // No output file is created by either refused run.
        QVERIFY(!QFileInfo::exists(path));
    }

    // show points out the rows whose text the fan leaves dark or draws as
    // other characters, one line a row on standard error, and still shows
    // everything.
    void showNamesRowsWithTextButNoDots_data()
    {
        QTest::addColumn<bool>("eng");
        QTest::addColumn<QByteArrayList>("texts");
        QTest::addColumn<QList<bool>>("dots");
        QTest::addColumn<QStringList>("said");
        // A row in Cn mode whose bytes draw nothing is named with its text shown as characters.
        QTest::newRow("Cn text without dots")
            << false << QByteArrayList{"\xd6\xd0\xce\xc4"} << QList<bool>{false}
            << QStringList{"warning: row 1 \"中文\" holds text but no dots: the fan shows it blank"};
        // Row 2 holds only a pictogram code with dark dots. It is still named, unlike a plain
        // blank.
        QTest::newRow("a pictogram that counts as white space elsewhere")
            << false << QByteArrayList{"Hi", "\x0b"} << QList<bool>{true, false}
            << QStringList{"warning: row 2 \"\\x0b\" holds text but no dots: the fan shows it blank"};
        // Rows 1 and 3 have their dots cleared; row 2 keeps its patterned dots and is not named.
        QTest::newRow("several rows") << true << QByteArrayList{"A", "B", "C"} << QList<bool>{false, true, false}
                                      << QStringList{
                                             "warning: row 1 \"A\" holds text but no dots: the fan shows it blank",
                                             "warning: row 3 \"C\" holds text but no dots: the fan shows it blank"};
        // A row of blanks or an empty row with dark dots is expected to stay dark, so nothing is
        // said.
        QTest::newRow("blanks and empty rows are dark by design")
            << true << QByteArrayList{"   ", "", "Hi"} << QList<bool>{false, false, true} << QStringList{};
        QTest::newRow("text with dots") << true << QByteArrayList{"Hi"} << QList<bool>{true} << QStringList{};
        // This row has dots, but part of its text is drawn as an ASCII letter, so the warning
        // takes the "shows ... as" form instead of the blank form.
        QTest::newRow("Cn characters drawn as letters")
            << false << QByteArrayList{"\xd5\x66\xd6\xd0"} << QList<bool>{true}
            << QStringList{"warning: row 1 \"說中\": the fan shows \"說\" as \"f\""};
    }
    void showNamesRowsWithTextButNoDots()
    {
        QFETCH(bool, eng);
        QFETCH(QByteArrayList, texts);
        QFETCH(QList<bool>, dots);
        QFETCH(QStringList, said);
        // Every row starts with patterned dots. The table's texts then replace the text, and a
        // false entry clears that row's dots.
        Message content = PatternedMessage(eng, 0, kRowCount, {});
        for (int r = 0; r < texts.size(); ++r) {
            content.Rows[r].text = texts[r];
            if (!dots[r])
                content.Rows[r].dots.fill(0);
        }
        content.RowsInUse = static_cast<int>(texts.size());
        const QString path = Path(QStringLiteral("show-dark.led"));
        QVERIFY(WriteAll(path, FormatLedFile(content)));
        const ProgramRun run = RunCliProgram({"show", "--ascii", path});
        QCOMPARE(run.status, 0);
        // Standard error must hold exactly the expected warnings and nothing else.
        QCOMPARE(run.errText().split(QLatin1Char('\n'), Qt::SkipEmptyParts), said);
        for (int r = 1; r <= texts.size(); ++r)
            QVERIFY(run.out.contains("\nRow " + QByteArray::number(r) + " \""));
    }

    // The program checks its glyph file before it draws a row: only the
    // size can be judged, and it must be what the generator writes.
    void damagedGlyphFile_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said"); // %1: the glyph file
        // %1 is left for the glyph file's path and %2 for the size found.
        const QString wrongSize = QStringLiteral("The glyph file %1 is %2 bytes; a whole glyph file is 1054 bytes.");
        QTest::newRow("as built") << "none" << 0 << QString();
        QTest::newRow("random bytes of the right size") << "random" << 0 << QString();
        QTest::newRow("missing") << "missing" << 1 << "The glyph file %1 is missing.";
        // A single arg call with two values fills %1 and %2 in one pass, so the literal "%1" put
        // in for %1 is not replaced again. It stays for the path to fill later.
        QTest::newRow("empty") << "empty" << 1 << wrongSize.arg(QStringLiteral("%1"), QStringLiteral("0"));
        QTest::newRow("one byte short") << "short" << 1 << wrongSize.arg(QStringLiteral("%1"), QStringLiteral("1053"));
        QTest::newRow("one byte over") << "long" << 1 << wrongSize.arg(QStringLiteral("%1"), QStringLiteral("1055"));
        // 50 MB here is 50 × 1024 × 1024 = 52428800 bytes, the size the resize below gives.
        QTest::newRow("50 MB") << "huge" << 1 << wrongSize.arg(QStringLiteral("%1"), QStringLiteral("52428800"));
        QTest::newRow("folder") << "folder" << 1 << "The glyph file %1 is a folder, not a regular file.";
        QTest::newRow("FIFO") << "fifo" << 1 << "The glyph file %1 is not a regular file.";
        QTest::newRow("device") << "device" << 1 << "The glyph file %1 is not a regular file.";
    }
    void damagedGlyphFile()
    {
        QFETCH(QString, damage);
        QFETCH(int, status);
        QFETCH(QString, said);
        // Every data row starts from an empty LIB folder, which clears a folder, FIFO or link left
        // by an earlier row. removeRecursively also succeeds when the folder doesn't exist yet.
        QVERIFY(QDir(Path(QStringLiteral("bin/LIB"))).removeRecursively());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("bin/LIB")));
        const QString glyphs = CopiedGlyphFile();
        const QByteArray built = ReadAll(BuiltGlyphFile());
        // The damage cases are built from the build's file, so it must itself be the whole size.
        QCOMPARE(built.size(), 1054);
        if (damage == QLatin1String("none")) {
            QVERIFY(WriteAll(glyphs, built));
        } else if (damage == QLatin1String("random")) {
            QByteArray bytes(built.size(), '\0');
            // A fixed seed gives the same bytes on every run. They must pass because only the size
            // is judged.
            QRandomGenerator random(18);
            for (char &b : bytes)
                b = static_cast<char>(random.bounded(256));
            QVERIFY(WriteAll(glyphs, bytes));
        } else if (damage == QLatin1String("empty")) {
            QVERIFY(WriteAll(glyphs, {}));
        } else if (damage == QLatin1String("short")) {
            QVERIFY(WriteAll(glyphs, built.chopped(1)));
        } else if (damage == QLatin1String("long")) {
            QVERIFY(WriteAll(glyphs, built + '\0'));
        } else if (damage == QLatin1String("huge")) {
            QVERIFY(WriteAll(glyphs, built));
            // Resizing pads the copy with zero bytes up to the 50 MB size.
            QVERIFY(QFile(glyphs).resize(50 * 1024 * 1024));
        } else if (damage == QLatin1String("folder")) {
            // A folder now stands where the glyph file should be.
            QVERIFY(QDir().mkpath(glyphs));
        } else if (damage == QLatin1String("fifo")) {
            // A read-only open of a FIFO waits for a writer, and none comes. The run must still
            // end, which the exitedNormally check guards.
            QCOMPARE(::mkfifo(QFile::encodeName(glyphs).constData(), 0600), 0);
        } else if (damage == QLatin1String("device")) {
            // A symbolic link to /dev/null makes the path resolve to a character device, not a
            // regular file.
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), glyphs));
        }

        // The program names its glyph file as the system resolves its own
        // place.
        const QString named = QFileInfo(m_dir.path()).canonicalFilePath() + QStringLiteral("/bin/LIB/ASCII57.bin");
        // Each compose run targets this path, so a failed run must not create it.
        const QString path = Path(QStringLiteral("glyphs.led"));
        QFile::remove(path);
        const QString shown = Path(QStringLiteral("glyphs-shown.led"));
        // This is a valid file for show to read. Only the glyph file's state decides the outcome.
        QVERIFY(WriteAll(shown, FormatLedFile(PatternedMessage(true, 1, 1, {}))));
        // show draws a row's text to tell it from a picture.
        for (const QStringList &arguments :
             {QStringList{"compose", "-r", "Hi", "-o", path}, QStringList{"compose", "-r", "Hi", "-o", "-"},
              QStringList{"show", shown}}) {
            // The copy is run, not the build's program, so the glyph file it loads is the one
            // prepared above.
            const ProgramRun run = RunProgram(CopiedProgram(), arguments);
            QVERIFY2(run.exitedNormally, "the program did not end");
            QCOMPARE(run.status, status);
            if (status == 0) {
                // Composing to a file may leave standard output empty, but every other successful
                // command must print something.
                QVERIFY(arguments.last() == path || !run.out.isEmpty());
                continue;
            }
            // Standard error must be that one line, with the glyph file named by the canonical
            // path.
            QCOMPARE(run.errText(), said.arg(named) + QLatin1Char('\n'));
            QCOMPARE(run.out, QByteArray());
        }
        // The file exists only when the glyph file was accepted.
        QCOMPARE(QFileInfo::exists(path), status == 0);
    }
};

VORTIGRAM_TEST_CLASS(CliTextTest);
#include "tst_clitext.moc"
