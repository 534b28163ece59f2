/*
 * Copies glyphprobe into a fresh temporary tree as bin/glyphprobe, adds the glyph file under
 * share/vortigram/LIB only in the installed row, runs it on "L" and checks its exit code, stdout
 * and stderr.
 */
#include "support/testregistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// An executable laid out as `cmake --install` lays out the editor, in a
// tree with no LIB folder beside it, finds the installed glyph file; with
// none anywhere, its message names the place beside it.
class InstallTreeTest : public QObject
{
    Q_OBJECT

private slots:
    void executableFindsTheInstalledGlyphFile_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("dots");
        // Seven lines of five columns: the probe trims output to the lit columns of "L".
        QTest::newRow("glyph file in share/vortigram/LIB") << true << 0
                                                           << "#....\n#....\n#....\n#....\n"
                                                              "#....\n#....\n#####\n";
        // With no glyphs the row is dark, so first passes last and each of the seven lines is
        // empty.
        QTest::newRow("no glyph file") << false << 1 << "\n\n\n\n\n\n\n";
    }
    void executableFindsTheInstalledGlyphFile()
    {
        QFETCH(bool, installed);
        QFETCH(int, exitCode);
        QFETCH(QString, dots);

        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        const QDir root(tree.path());
        QVERIFY(root.mkpath(QStringLiteral("bin")));
        const QString probe = root.filePath(QStringLiteral("bin/glyphprobe"));
        // Only a copy in the tree makes the probe search bin/ and then ../share/vortigram/ of this
        // tree.
        QVERIFY(QFile::copy(QStringLiteral(VORTIGRAM_GLYPHPROBE), probe));
        if (installed) {
            QVERIFY(root.mkpath(QStringLiteral("share/vortigram/LIB")));
            QVERIFY(QFile::copy(QStringLiteral(VORTIGRAM_GLYPH_SOURCE),
                                root.filePath(QStringLiteral("share/vortigram/LIB/ASCII57.bin"))));
        }

        QProcess process;
        process.start(probe, {QStringLiteral("L")});
        // Thirty seconds, and a hung probe fails the row.
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        QCOMPARE(QString::fromLatin1(process.readAllStandardOutput()), dots);
        const QString message = QString::fromLocal8Bit(process.readAllStandardError());
        if (installed)
            QCOMPARE(message, QString());
        else
            QCOMPARE(message, "LED: Open File " + root.filePath(QStringLiteral("bin/LIB/ASCII57.bin")) + "Error!\n");
    }
};

// Registers under the name "InstallTreeTest", which argv[1] can select.
VORTIGRAM_TEST_CLASS(InstallTreeTest);

#include "tst_installtree.moc"
