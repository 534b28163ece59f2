/*
 * Tests the glyph file reader in two classes. GlyphFileTest writes glyph files byte by byte into a
 * temporary folder and checks record offsets, the word-to-column conversion, reads of whole and
 * short files, the prompt for a missing file, and the check that judges which place a read would
 * take. GlyphLookupTest builds a fresh fake install tree for each test function, with a bin folder
 * and a share/vortigram tree, and checks that a reader built from DefaultPlaces reads from the
 * first place holding a readable file and looks again on every read. Prompts go to a
 * ScriptedPrompts, whose shown list tells how many messages a read raised.
 */
#include "glyphfixture.h"
#include "model/glyphfile.h"
#include "support/scriptedprompts.h"
#include "support/testregistry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class GlyphFileTest : public QObject
{
    Q_OBJECT

private:
    // Shared by every test function of the class; each one writes its own file name into it, and
    // full.bin is rewritten for each data row.
    QTemporaryDir m_dir;

    QString Path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Every field gets a value a read would not put there, so the checks after a read can tell
    // which fields it wrote: 0xAA in each data byte, 9 in kind and in width.
    static LEDData Sentinel()
    {
        LEDData led;
        led.kind = 9;
        led.width = 9;
        led.data.fill(0xAA);
        return led;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each record takes five little-endian words, ten bytes, after four leading bytes, so record r
    // starts at 4 + (r - 32) * 10: 'A' (65) gives 4 + 330 = 334, record 136 gives 1044, and a
    // whole file ends at 1054.
    void recordOffsets_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("offset");
        QTest::newRow("first record, after the four leading bytes") << 32 << 4;
        QTest::newRow("'A'") << 65 << 334;
        QTest::newRow("last pictogram") << 136 << 1044;
    }
    void recordOffsets()
    {
        QFETCH(int, record);
        QFETCH(int, offset);
        QCOMPARE(GlyphRecordOffset(record), offset);
    }

    // A word keeps dots 0..2 in bits 0..2 and dots 3..6 in bits 4..7, while bit 3 and the high
    // byte carry nothing. So 0x0010 gives 0x08, and 0x00F7 still gives all seven dots because only
    // bit 3 is missing.
    void wordConversion_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("column");
        QTest::newRow("all dots") << 0x00FF << 0x7F;
        QTest::newRow("unused bit 3 dropped") << 0x00F7 << 0x7F;
        QTest::newRow("bottom dot") << 0x0080 << 0x40;
        QTest::newRow("bit 3 alone") << 0x0008 << 0x00;
        QTest::newRow("high byte dropped") << 0xFF00 << 0x00;
        QTest::newRow("top three rows stay") << 0x0007 << 0x07;
        QTest::newRow("fourth row moves down") << 0x0010 << 0x08;
    }
    void wordConversion()
    {
        QFETCH(int, word);
        QFETCH(int, column);
        QCOMPARE(ConvertGlyphWord(static_cast<quint16>(word)), column);
    }

    // Codes 32 through 136 cover printable text and then the pictogram records after tilde, so the
    // rows sit at both ends and on either side of the 126/127 boundary.
    void readsTheRecordAtItsOffset_data()
    {
        QTest::addColumn<int>("record");
        QTest::newRow("space") << 32;
        QTest::newRow("'A'") << 65;
        QTest::newRow("tilde") << 126;
        QTest::newRow("first pictogram") << 127;
        QTest::newRow("last pictogram") << 136;
    }
    void readsTheRecordAtItsOffset()
    {
        QFETCH(int, record);
        const QString path = Path("full.bin");
        QVERIFY(WriteAll(path, FixtureGlyphFile()));
        ScriptedPrompts prompts;
        GlyphFile glyphs(prompts, path);
        LEDData led = Sentinel();
        QVERIFY(glyphs.ReadGlyph(static_cast<quint8>(record), led));
        for (int c = 0; c < kGlyphColumns; ++c)
            QCOMPARE(led.data[c], FixtureColumn(record, c));
        QCOMPARE(led.data[kGlyphColumns], 0xAA); // only the five columns are written
        QCOMPARE(led.kind, 9);                   // kind and width belong to the caller
        QCOMPARE(led.width, 9);
        QVERIFY(prompts.shown.isEmpty());
    }

    // The path lies under a folder that does not exist. The read fails and shows one prompt, whose
    // text joins "Open File ", the path and "Error!" with no spaces, under the caption LED, and
    // the record's data stays as it was.
    void missingFileIsReportedAndLeavesTheRecord()
    {
        ScriptedPrompts prompts;
        const QString path = Path("no-such-folder/ASCII57.bin");
        GlyphFile glyphs(prompts, path);
        LEDData led = Sentinel();
        QVERIFY(!glyphs.ReadGlyph(65, led));
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown[0].text, "Open File " + path + "Error!");
        QCOMPARE(prompts.shown[0].caption, QStringLiteral("LED"));
        QCOMPARE(led.data[0], 0xAA);
    }

    // A short file must give blank columns for what it lacks, never what
    // happened to be in memory.
    void wordsPastTheEndReadAsBlank_data()
    {
        // Every word of these files is 0x00FF, all seven dots, so a 0 column can only come from a
        // word the file lacks. Record 136 starts at 1044: a 1048-byte file holds its first two
        // words, and a 1049-byte file adds the low byte 0xFF of the third, which alone still
        // converts to 0x7F. Record 31 would start at -6, and the row expects all five columns
        // blank, even the two words that would lie at 0 and 2 inside the file.
        QTest::addColumn<int>("fileSize");
        QTest::addColumn<int>("record");
        QTest::addColumn<QList<int>>("columns");
        QTest::newRow("record cut after two words") << 1048 << 136 << QList<int>{0x7F, 0x7F, 0, 0, 0};
        QTest::newRow("record cut inside a word keeps its low byte")
            << 1049 << 136 << QList<int>{0x7F, 0x7F, 0x7F, 0, 0};
        QTest::newRow("record wholly past the end") << 600 << 136 << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("empty file") << 0 << 65 << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("record below 32 starts before the file") << 1054 << 31 << QList<int>{0, 0, 0, 0, 0};
    }
    void wordsPastTheEndReadAsBlank()
    {
        QFETCH(int, fileSize);
        QFETCH(int, record);
        QFETCH(QList<int>, columns);
        QByteArray bytes;
        for (int i = 0; i < fileSize; ++i)
            bytes.append(i % 2 == 0 ? '\xFF' : '\x00'); // every word 0x00FF: all seven dots
        const QString path = Path("short.bin");
        QVERIFY(WriteAll(path, bytes));
        ScriptedPrompts prompts;
        GlyphFile glyphs(prompts, path);
        LEDData led = Sentinel();
        QVERIFY(glyphs.ReadGlyph(static_cast<quint8>(record), led));
        for (int c = 0; c < kGlyphColumns; ++c)
            QCOMPARE(int(led.data[c]), columns[c]);
        QVERIFY(prompts.shown.isEmpty());
    }

    // The check judges the file a read takes, and names the place that
    // holds something else only when no place has a regular file.
    void checkJudgesTheFileAReadTakes_data()
    {
        QTest::addColumn<QString>("first");  // what stands in the first place
        QTest::addColumn<QString>("second"); // and in the second
        QTest::addColumn<int>("finding");
        QTest::addColumn<int>("place"); // the place the check names
        using F = GlyphFileCheck::Finding;
        // clang-format off
        QTest::newRow("whole file first") << "whole" << "short" << int(F::Usable) << 0;
        // A short file (ten bytes chopped) in the first place is judged WrongSize even though a
        // whole file follows, so the check stops at the first regular file instead of hunting for
        // a usable one.
        QTest::newRow("short file first") << "short" << "whole" << int(F::WrongSize) << 0;
        // A folder is passed over when a regular file comes after it.
        QTest::newRow("folder first, file second") << "folder" << "whole" << int(F::Usable) << 1;
        // With no regular file anywhere, the check names the place that holds the folder; with
        // nothing at all, it names the first place.
        QTest::newRow("folder, nothing else") << "none" << "folder" << int(F::NotRegularFile) << 1;
        QTest::newRow("nothing anywhere") << "none" << "none" << int(F::Missing) << 0;
        // clang-format on
    }
    void checkJudgesTheFileAReadTakes()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, finding);
        QFETCH(int, place);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Each row gets its own temporary folder, so files from other rows or tests cannot stand
        // in either place.
        const QStringList places{dir.filePath(QStringLiteral("a.bin")), dir.filePath(QStringLiteral("b.bin"))};
        const QStringList kinds{first, second};
        for (int i = 0; i < 2; ++i) {
            if (kinds[i] == QLatin1String("whole"))
                QVERIFY(WriteAll(places[i], FixtureGlyphFile()));
            else if (kinds[i] == QLatin1String("short"))
                QVERIFY(WriteAll(places[i], FixtureGlyphFile().chopped(10)));
            else if (kinds[i] == QLatin1String("folder"))
                QVERIFY(QDir().mkpath(places[i]));
        }
        ScriptedPrompts prompts;
        // Check runs on a temporary GlyphFile built from the list of two places.
        const GlyphFileCheck check = GlyphFile(prompts, places).Check();
        QCOMPARE(int(check.finding), finding);
        QCOMPARE(check.path, places[place]);
        // In every row, problem() is empty exactly when the file is usable.
        QCOMPARE(check.problem().isEmpty(), check.usable());
        QCOMPARE(check.usable(), finding == int(GlyphFileCheck::Finding::Usable));
        // Checking never prompts, even when it finds nothing.
        QVERIFY(prompts.shown.isEmpty());
    }

    // Nothing is cached: a file replaced between two reads is read afresh.
    void eachReadOpensTheFileAgain()
    {
        const QString path = Path("replaced.bin");
        QVERIFY(WriteAll(path, FixtureGlyphFile()));
        ScriptedPrompts prompts;
        GlyphFile glyphs(prompts, path);
        LEDData led;
        QVERIFY(glyphs.ReadGlyph(65, led));
        QVERIFY(QFile::remove(path));
        // The second read finds no file and prompts once; the first read raised no prompt.
        QVERIFY(!glyphs.ReadGlyph(65, led));
        QCOMPARE(prompts.shown.size(), 1);
    }
};

VORTIGRAM_TEST_CLASS(GlyphFileTest);
// Where an editor finds its glyph file: beside itself, as in the build tree
// or a copied folder, else in the tree it was installed into.
class GlyphLookupTest : public QObject
{
    Q_OBJECT

public:
    // Nowhere is the case where neither place holds the file; the reader's path then still names
    // the place beside the executable.
    enum Place { Nowhere, BesideExecutable, InstallTree };
    Q_ENUM(Place)

private:
    // init rebuilds it before every test function, so each test starts with an empty tree that
    // holds only bin.
    std::unique_ptr<QTemporaryDir> m_tree;

    QString ExecutableDir() const { return m_tree->filePath(QStringLiteral("bin")); }
    QString Beside() const { return m_tree->filePath(QStringLiteral("bin/LIB/ASCII57.bin")); }
    // The install place goes up from bin to its parent and then into share/vortigram, as
    // placesOfAnExecutable spells out.
    QString Installed() const { return m_tree->filePath(QStringLiteral("share/vortigram/LIB/ASCII57.bin")); }

    // The two places hold files that differ in every column, so a read
    // tells which one it came from.
    static QByteArray AllDotsFile() { return QByteArray(1054, '\x7F'); }
    // Creates the parent folders first; the result is false if either step fails.
    static bool Put(const QString &path, const QByteArray &bytes)
    {
        return QDir().mkpath(QFileInfo(path).path()) && WriteAll(path, bytes);
    }
    // A read of 'A' beside the executable gives the fixture's own column. The installed file holds
    // only 0x7F bytes, so it gives the conversion of word 0x7F7F: its low byte keeps bits 0..2 as
    // 0x07 and moves bits 4..6 down to 0x38, giving 0x3F. The fixture's 'A' columns are 72..76, so
    // no column matches.
    static quint8 ColumnFrom(Place place, int column)
    {
        return place == BesideExecutable ? FixtureColumn('A', column) : ConvertGlyphWord(0x7F7F);
    }

private slots:
    void init()
    {
        m_tree = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tree->isValid());
        QVERIFY(QDir().mkpath(ExecutableDir()));
    }

    void placesOfAnExecutable()
    {
        // The install place comes from the parent of the executable's folder, here /opt/fan.
        QCOMPARE(GlyphFile::DefaultPlaces(QStringLiteral("/opt/fan/bin")),
                 (QStringList{"/opt/fan/bin/LIB/ASCII57.bin", "/opt/fan/share/vortigram/LIB/ASCII57.bin"}));
    }

    void readsFromTheFirstPlaceThatHasTheFile_data()
    {
        QTest::addColumn<bool>("besideHasIt");
        QTest::addColumn<bool>("installTreeHasIt");
        QTest::addColumn<Place>("readFrom");
        QTest::newRow("beside the executable only") << true << false << BesideExecutable;
        QTest::newRow("install tree only") << false << true << InstallTree;
        QTest::newRow("both: beside the executable wins") << true << true << BesideExecutable;
        QTest::newRow("neither") << false << false << Nowhere;
    }
    void readsFromTheFirstPlaceThatHasTheFile()
    {
        QFETCH(bool, besideHasIt);
        QFETCH(bool, installTreeHasIt);
        QFETCH(Place, readFrom);
        if (besideHasIt)
            QVERIFY(Put(Beside(), FixtureGlyphFile()));
        if (installTreeHasIt)
            QVERIFY(Put(Installed(), AllDotsFile()));

        ScriptedPrompts prompts;
        GlyphFile glyphs(prompts, GlyphFile::DefaultPlaces(ExecutableDir()));
        // path() names the install tree only when that place alone holds the file; otherwise it
        // names the first place, even when neither place has the file.
        QCOMPARE(glyphs.path(), readFrom == InstallTree ? Installed() : Beside());
        LEDData led;
        QCOMPARE(glyphs.ReadGlyph('A', led), readFrom != Nowhere);
        if (readFrom == Nowhere) {
            // The message keeps its one form and names the first place.
            QCOMPARE(prompts.messages(), QStringList{"Open File " + Beside() + "Error!"});
            return;
        }
        QVERIFY(prompts.shown.isEmpty());
        // The two files differ in every column, so each column shows which place the read used.
        for (int c = 0; c < kGlyphColumns; ++c)
            QCOMPARE(led.data[c], ColumnFrom(readFrom, c));
    }

    // Each read looks again: a file removed beside the executable while the
    // editor runs gives way to the installed one, and one put there wins
    // from the next read on.
    void eachReadLooksInEveryPlaceAgain()
    {
        QVERIFY(Put(Beside(), FixtureGlyphFile()));
        QVERIFY(Put(Installed(), AllDotsFile()));
        ScriptedPrompts prompts;
        GlyphFile glyphs(prompts, GlyphFile::DefaultPlaces(ExecutableDir()));
        LEDData led;

        // After each read only column 0 is compared, since the two files already differ there.
        QVERIFY(QFile::remove(Beside()));
        QVERIFY(glyphs.ReadGlyph('A', led));
        QCOMPARE(led.data[0], ColumnFrom(InstallTree, 0));

        QVERIFY(Put(Beside(), FixtureGlyphFile()));
        QVERIFY(glyphs.ReadGlyph('A', led));
        QCOMPARE(led.data[0], ColumnFrom(BesideExecutable, 0));

        // With both files gone the read fails. The single message names the first place, so the
        // two earlier reads prompted nothing.
        QVERIFY(QFile::remove(Beside()));
        QVERIFY(QFile::remove(Installed()));
        QVERIFY(!glyphs.ReadGlyph('A', led));
        QCOMPARE(prompts.messages(), QStringList{"Open File " + Beside() + "Error!"});
    }

    // A file that is there but cannot be read counts as missing, so an
    // unreadable copy beside the executable does not hide the installed one.
    void anUnreadableFileGivesWayToTheNextPlace()
    {
        QVERIFY(Put(Beside(), FixtureGlyphFile()));
        QVERIFY(Put(Installed(), AllDotsFile()));
        // Empty permissions deny reading to the owner as well.
        QVERIFY(QFile::setPermissions(Beside(), QFileDevice::Permissions{}));
        // If the open succeeds, this user is not bound by file permissions, and the test cannot
        // make an unreadable file.
        if (QFile(Beside()).open(QIODevice::ReadOnly))
            QSKIP("this user reads files whatever their permissions (root)");
        ScriptedPrompts prompts;
        GlyphFile glyphs(prompts, GlyphFile::DefaultPlaces(ExecutableDir()));
        LEDData led;
        QVERIFY(glyphs.ReadGlyph('A', led));
        QCOMPARE(led.data[0], ColumnFrom(InstallTree, 0));
        // Passing over the unreadable file raises no prompt.
        QVERIFY(prompts.shown.isEmpty());
    }
};

VORTIGRAM_TEST_CLASS(GlyphLookupTest);
#include "tst_glyphfile.moc"
