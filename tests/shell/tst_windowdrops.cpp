#include "shell/windowdrops.h"
#include "support/scriptedprompts.h"
#include "support/testregistry.h"

#include "picture/picturerow.h"
#include "shell/messagedocument.h"
#include "shell/rowinputguard.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// The drops on a window and a row edit of their own: which drags are taken
// where, and what follows once the drop is over. The window's tests
// (tst_picturewindow.cpp) drop onto the real window.

namespace {

QImage Logo()
{
    QImage logo(48, 48, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter(&logo).fillRect(8, 8, 32, 20, Qt::black);
    return logo;
}

struct DropsFixture
{
    DropsFixture()
    {
        edit->setMaxLength(kEngRowLimit);
        Logo().save(dir.filePath(QStringLiteral("logo.png")));
    }

    QUrl file(const QString &name) const
    {
        return name.contains(QLatin1Char(':')) ? QUrl(name) : QUrl::fromLocalFile(dir.filePath(name));
    }

    // Drags urls (or text) over the window, or row 2's edit as the rows hand
    // it on, and lets go when the drag is taken. Whether it was taken.
    bool drop(bool onRow, const QList<QUrl> &urls, const QString &text = QString())
    {
        QMimeData data;
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (!text.isEmpty())
            data.setText(text);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        if (onRow) {
            if (!drops.rowEditEvent(edit, 2, &enter) && urls.isEmpty())
                return drops.rowEditEvent(edit, 2, &dropped); // text: the edit's own drag, then the drop
            if (!enter.isAccepted())
                return false;
            drops.rowEditEvent(edit, 2, &dropped);
        } else {
            QApplication::sendEvent(&window, &enter);
            if (!enter.isAccepted())
                return false;
            QApplication::sendEvent(&window, &dropped);
        }
        QApplication::processEvents();
        return dropped.isAccepted();
    }

    QWidget window;
    QLineEdit *edit = new QLineEdit(&window);
    MessageDocument document;
    ScriptedPrompts prompts;
    RowInputGuard guard{prompts};
    WindowDrops drops{document, guard, prompts, &window};
    QSignalSpy opened{&drops, &WindowDrops::messageFileDropped};
    QSignalSpy taken{&drops, &WindowDrops::picturesTaken};
    QSignalSpy said{&guard, &RowInputGuard::said};
    QTemporaryDir dir;
};

} // namespace

class WindowDropsTest : public QObject
{
    Q_OBJECT

private slots:
    void theWindowTakesDrops()
    {
        DropsFixture f;
        QVERIFY(f.window.acceptDrops());
    }

    // A message file is opened wherever it lands; a picture is taken only
    // by a row; a drag of several files or of a web address by nobody.
    void whatIsTakenWhere_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("onRow");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("picture");
        const QStringList led{QStringLiteral("greeting.led")};
        const QStringList png{QStringLiteral("logo.png")};
        QTest::newRow("a message file on the window") << led << false << true << true << false;
        QTest::newRow("a message file on a row") << led << true << true << true << false;
        QTest::newRow("its extension in capitals")
            << QStringList{QStringLiteral("GREETING.LED")} << false << true << true << false;
        QTest::newRow("a picture on the window") << png << false << false << false << false;
        QTest::newRow("a picture on a row") << png << true << true << false << true;
        QTest::newRow("two files on a row") << QStringList{png.first(), png.first()} << true << false << false << false;
        QTest::newRow("a web address on the window")
            << QStringList{QStringLiteral("https://example.org/a.led")} << false << false << false << false;
    }
    void whatIsTakenWhere()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, onRow);
        QFETCH(bool, accepted);
        QFETCH(bool, opens);
        QFETCH(bool, picture);
        DropsFixture f;
        QList<QUrl> urls;
        for (const QString &name : files)
            urls << f.file(name);
        QCOMPARE(f.drop(onRow, urls), accepted);
        QCOMPARE(f.opened.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(f.opened[0][0].toString(), urls.first().toLocalFile());
        QCOMPARE(f.taken.size(), picture ? 1 : 0);
        if (picture) {
            QCOMPARE(f.taken[0][0].toInt(), 2);
            QCOMPARE(f.document.message().Rows[2].dots, PictureToRow(Logo()));
        } else {
            QVERIFY(f.document.message() == Message{});
        }
        QVERIFY(f.prompts.shown.isEmpty());
    }

    // Text dropped on a row goes in as far as the row has room, the rest
    // named.
    void textDroppedOnARowIsWeighed()
    {
        DropsFixture f;
        f.edit->setText(QStringLiteral("ABCDEFGHIJKLMNOPQR"));
        f.edit->end(false);
        QVERIFY(f.drop(true, {}, QStringLiteral("XYZ")));
        QCOMPARE(f.said.size(), 1);
        QCOMPARE(f.said[0][0].toString(), QStringLiteral("Row 3 is full: \"Z\" was left out"));
        QVERIFY(f.opened.isEmpty());
        QVERIFY(f.taken.isEmpty());
    }

    // A file that is no picture is said once, naming it; the message stays.
    void aFileThatIsNoPictureIsSaid()
    {
        DropsFixture f;
        const QString path = f.dir.filePath(QStringLiteral("notes.png"));
        QFile notes(path);
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("eggs, milk\n") > 0);
        notes.close();
        QVERIFY(!f.drops.importPictureFile(0, path));
        QCOMPARE(f.prompts.messages().size(), 1);
        QVERIFY2(f.prompts.messages().first().contains(path), qPrintable(f.prompts.messages().first()));
        QCOMPARE(f.prompts.shown.first().caption, QStringLiteral("LED"));
        QVERIFY(f.taken.isEmpty());
        QVERIFY(!f.document.isModified());
    }
};

VORTIGRAM_TEST_CLASS(WindowDropsTest);
#include "tst_windowdrops.moc"
