/*
 * Tests FontInstallation, which installs a font for as long as the object lives. While it lives,
 * its files sit in the temporary folder and the kvd family is in the font database. Once it is
 * destroyed, both files are gone. TempFolder points TMPDIR at a folder each test controls, and
 * puts the old value back when it is destroyed. It is declared before the FontInstallation, so
 * locals being destroyed in reverse order keep the redirect in place for the installation's whole
 * life.
 */
#include "app/fontinstall.h"
#include "support/testregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Points the temporary folder elsewhere for as long as it lives.
class TempFolder
{
public:
    explicit TempFolder(const QString &path)
        : m_saved(qgetenv("TMPDIR"))
    {
        // QFile::encodeName turns the path into the local 8-bit file name encoding that an
        // environment variable holds.
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TempFolder() { qputenv("TMPDIR", m_saved); }

private:
    QByteArray m_saved;
};

} // namespace

class FontInstallTest : public QObject
{
    Q_OBJECT

private slots:
    void installsForTheRunAndLeavesNothingBehind()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const TempFolder temp(folder.path());
        QString tempFile;
        QString fontFile;
        {
            // The inner block ends the installation's life before the checks below that its files
            // were removed.
            const FontInstallation font;
            QVERIFY2(font.installed(), qPrintable(font.error()));
            tempFile = font.TempFileName();
            fontFile = font.FontFileName();
            QCOMPARE(QFileInfo(tempFile).dir(), QDir(folder.path()));
            QVERIFY(QFileInfo(tempFile).fileName().startsWith(QLatin1String("kvd")));
            QVERIFY(QFile::exists(tempFile));
            QVERIFY(QFile::exists(fontFile));
            QVERIFY(fontFile != tempFile);
            // The font file shares the temporary file's base name but carries its own suffix, TTF,
            // so the two are distinct files.
            QCOMPARE(QFileInfo(fontFile).completeBaseName(), QFileInfo(tempFile).completeBaseName());
            QCOMPARE(QFileInfo(fontFile).suffix(), QStringLiteral("TTF"));

            // Loading the file directly at pixel size 25 shows its family is kvd, apart from the
            // database registration checked next.
            const QRawFont raw(fontFile, 25);
            QCOMPARE(raw.familyName(), QStringLiteral("kvd"));
            QVERIFY(QFontDatabase::families().contains(QStringLiteral("kvd")));
        }
        QVERIFY(!QFile::exists(tempFile));
        QVERIFY(!QFile::exists(fontFile));
        // No other file may be left in the folder either.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
    }

    // The edits and buttons show pictograms through their display
    // characters, and the fan's pictograms through their own codes.
    void fontCoversTextAndPictograms()
    {
        const FontInstallation font;
        QVERIFY(font.installed());
        const QRawFont raw(font.FontFileName(), 25);
        // Every printable ASCII character, 0x20 through 0x7E, must have a glyph.
        for (uint c = 0x20; c <= 0x7E; ++c)
            QVERIFY2(raw.supportsCharacter(c), qPrintable(QString::number(c, 16)));
        // Each listed code must be covered both as itself and offset by 0xF000.
        for (uint code : {1, 8, 11, 12, 14, 17, 18, 27}) {
            QVERIFY2(raw.supportsCharacter(code), qPrintable(QString::number(code)));
            QVERIFY2(raw.supportsCharacter(0xF000 + code), qPrintable(QString::number(code)));
        }
        // 0xF009, whose code 9 is not in the list, must have no glyph.
        QVERIFY(!raw.supportsCharacter(0xF009u));
    }

    void noTemporaryFolderMeansNoFont_data()
    {
        QTest::addColumn<bool>("folderIsAFile");
        QTest::newRow("missing folder") << false;
        QTest::newRow("a file, not a folder") << true;
    }
    void noTemporaryFolderMeansNoFont()
    {
        QFETCH(bool, folderIsAFile);
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        // The path names something that is not a folder: nothing at all in the first row, a plain
        // file in the second.
        const QString path = scratch.filePath(QStringLiteral("tmp"));
        if (folderIsAFile) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const TempFolder temp(path);
        const FontInstallation font;
        QVERIFY(!font.installed());
        QVERIFY(!font.error().isEmpty());
        QVERIFY(font.FontFileName().isEmpty());
        // A failed install leaves no files behind; in the second row, only the file this test made
        // remains.
        QCOMPARE(QDir(scratch.path()).entryList(QDir::Files), folderIsAFile ? QStringList{"tmp"} : QStringList());
    }
};

VORTIGRAM_TEST_CLASS(FontInstallTest);
#include "tst_fontinstall.moc"
