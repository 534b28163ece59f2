#include "glyphfixture.h"
#include "model/glyphfile.h"
#include "support/scriptedprompts.h"
#include "support/testregistry.h"

#include <QTemporaryDir>
#include <QTest>

class GlyphFileTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString Path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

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
        QVERIFY(WriteFile(path, FixtureGlyphFile()));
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
        QTest::addColumn<int>("fileSize");
        QTest::addColumn<int>("record");
        QTest::addColumn<QList<int>>("columns");
        QTest::newRow("record cut after two words")
            << 1048 << 136 << QList<int>{0x7F, 0x7F, 0, 0, 0};
        QTest::newRow("record cut inside a word keeps its low byte")
            << 1049 << 136 << QList<int>{0x7F, 0x7F, 0x7F, 0, 0};
        QTest::newRow("record wholly past the end") << 600 << 136 << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("empty file") << 0 << 65 << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("record below 32 starts before the file")
            << 1054 << 31 << QList<int>{0, 0, 0, 0, 0};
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
        QVERIFY(WriteFile(path, bytes));
        ScriptedPrompts prompts;
        GlyphFile glyphs(prompts, path);
        LEDData led = Sentinel();
        QVERIFY(glyphs.ReadGlyph(static_cast<quint8>(record), led));
        for (int c = 0; c < kGlyphColumns; ++c)
            QCOMPARE(int(led.data[c]), columns[c]);
        QVERIFY(prompts.shown.isEmpty());
    }

    // Nothing is cached: a file replaced between two reads is read afresh.
    void eachReadOpensTheFileAgain()
    {
        const QString path = Path("replaced.bin");
        QVERIFY(WriteFile(path, FixtureGlyphFile()));
        ScriptedPrompts prompts;
        GlyphFile glyphs(prompts, path);
        LEDData led;
        QVERIFY(glyphs.ReadGlyph(65, led));
        QVERIFY(QFile::remove(path));
        QVERIFY(!glyphs.ReadGlyph(65, led));
        QCOMPARE(prompts.shown.size(), 1);
    }
};

VORTIGRAM_TEST_CLASS(GlyphFileTest);
#include "tst_glyphfile.moc"
