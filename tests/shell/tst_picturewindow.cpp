#include "support/hostilepictures.h"
#include "support/messagefixture.h"
#include "support/testfiles.h"
#include "support/testpictures.h"
#include "support/testregistry.h"
#include "windowfixture.h"

#include "editor/editform.h"
#include "files/ledfile.h"
#include "shell/windowtexts.h"
#include "picture/picturerow.h"
#include "picture/textpicture.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

// Pictures in the window: taken in through the editor, and files dropped
// on the window, a picture on a row, a message file anywhere.

namespace {

QImage Bars(int frame)
{
    QImage picture(40, 7, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(frame * 10, 0, 6, 7, Qt::black);
    return picture;
}

QImage Logo()
{
    QImage logo(48, 48, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter(&logo).fillRect(8, 8, 32, 20, Qt::black);
    return logo;
}

struct DropFixture : WindowFixture
{
    DropFixture()
    {
        logoPath = dir.filePath(QStringLiteral("logo.png"));
        Logo().save(logoPath);
    }

    // Drags urls over `over` and lets go, as the desktop would: the
    // events go to the first widget from there up that takes drops. Whether
    // that widget took the drop; what it does comes once the drop is over.
    bool Drop(QWidget *over, const QList<QUrl> &urls)
    {
        QWidget *target = over;
        QPoint at = over->rect().center();
        while (!target->acceptDrops() && !target->isWindow()) {
            at = target->mapToParent(at);
            target = target->parentWidget();
        }
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QApplication::processEvents();
        return drop.isAccepted();
    }
    bool Drop(QWidget *over, const QString &path) { return Drop(over, {QUrl::fromLocalFile(path)}); }

    QTemporaryDir dir;
    QString logoPath;
};

} // namespace

class PictureWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // The picture takes the row whatever it held: the text goes, the dots
    // are the picture's, and the next row opens.
    void pictureDroppedOnARow_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("a text row") << 0;
        QTest::newRow("the open row after it") << 1;
    }
    void pictureDroppedOnARow()
    {
        QFETCH(int, row);
        DropFixture w;
        w.edit(0)->setText(QStringLiteral("HELLO"));
        w.document().setModified(false);
        QVERIFY(w.Drop(w.edit(row), w.logoPath));
        QVERIFY(w.message().Rows[row].text.isEmpty());
        QVERIFY(w.edit(row)->text().isEmpty());
        QCOMPARE(w.message().Rows[row].dots, PictureToRow(Logo()));
        QVERIFY(w.rowEnabled(row + 1));
        QCOMPARE(w.form.currentRow(), row);
        QVERIFY(w.message().RowsInUse >= row + 1);
        QVERIFY(w.modified());
        QVERIFY(w.prompts.shown.isEmpty());
        if (row == 1)
            QCOMPARE(w.message().Rows[0].text, RowText("HELLO"));
    }

    // An animation's frames go into the row dropped on and the rows after
    // it that hold nothing; a row holding a picture stops them.
    void animationFillsTheEmptyRowsAfter_data()
    {
        QTest::addColumn<int>("occupied"); // -1: none
        QTest::addColumn<int>("taken");
        QTest::newRow("room for every frame") << -1 << 3;
        QTest::newRow("a picture two rows on") << 2 << 2;
        QTest::newRow("a picture next to it") << 1 << 1;
    }
    void animationFillsTheEmptyRowsAfter()
    {
        QFETCH(int, occupied);
        QFETCH(int, taken);
        DropFixture w;
        const QString path = w.dir.filePath(QStringLiteral("bars.gif"));
        QVERIFY(WriteAll(path, TwoColourGif({Bars(0), Bars(1), Bars(2)})));
        RowBitmap kept{};
        kept[5] = 0x7f;
        if (occupied >= 0)
            w.document().setRowDots(occupied, kept);

        QVERIFY(w.Drop(w.edit(0), path));
        for (int r = 0; r < kRowCount; ++r) {
            if (r < taken)
                QCOMPARE(w.message().Rows[r].dots, PictureToRow(Bars(r)));
            else if (r == occupied)
                QCOMPARE(w.message().Rows[r].dots, kept);
            else
                QVERIFY2(IsEmptyRow(w.message().Rows[r].dots), qPrintable(QString::number(r)));
        }
        QVERIFY(w.rowEnabled(taken));
        QVERIFY(w.message().RowsInUse >= taken);
    }

    // A drop that cannot be taken: the file is no picture (one message,
    // naming it), or the drag is not one local file (not taken at all).
    void dropsThatChangeNothing_data()
    {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a picture") << QStringList{QStringLiteral("notes.png")} << true
                                       << QStringLiteral("notes.png: not a picture");
        QTest::newRow("a folder") << QStringList{QStringLiteral(".")} << true << QStringLiteral("notes");
        QTest::newRow("two files") << QStringList{QStringLiteral("logo.png"), QStringLiteral("logo.png")} << false
                                   << QString();
        QTest::newRow("a web address") << QStringList{QStringLiteral("https://example.org/logo.png")} << false
                                       << QString();
    }
    void dropsThatChangeNothing()
    {
        QFETCH(QStringList, urls);
        QFETCH(bool, taken);
        QFETCH(QString, message);
        DropFixture w;
        QVERIFY(WriteAll(w.dir.filePath(QStringLiteral("notes.png")), "eggs, milk\n"));
        w.edit(0)->setText(QStringLiteral("HELLO"));
        w.document().setModified(false);
        const Message before = w.message();
        QList<QUrl> dragged;
        for (const QString &url : urls)
            dragged << (url.contains(QLatin1Char(':')) ? QUrl(url) : QUrl::fromLocalFile(w.dir.filePath(url)));

        QCOMPARE(w.Drop(w.edit(0), dragged), taken);
        QCOMPARE(w.message(), before);
        QCOMPARE(w.edit(0)->text(), QStringLiteral("HELLO"));
        QVERIFY(!w.modified());
        const QStringList messages = w.prompts.messages();
        QCOMPARE(messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(messages.first().contains(w.dir.path()), qPrintable(messages.first()));
    }

    // A message file opens wherever it is dropped, as Open opens it; a
    // picture dropped off the rows is not taken.
    void messageFileDroppedAnywhere_data()
    {
        QTest::addColumn<QString>("over");
        QTest::newRow("a palette button") << QStringLiteral("EngBtn1");
        QTest::newRow("the fan") << QStringLiteral("ImageLed");
        QTest::newRow("a row") << QStringLiteral("ME1");
    }
    void messageFileDroppedAnywhere()
    {
        QFETCH(QString, over);
        DropFixture w;
        auto *widget = w.form.findChild<QWidget *>(over);
        QVERIFY(widget);
        const bool onRow = over.startsWith(QLatin1String("ME"));
        QCOMPARE(w.Drop(widget, w.logoPath), onRow);

        const Message saved = MessageOf(InputMode::Eng, {{"FROM A FILE", {}}, {"SECOND", {}}});
        const QString path = w.dir.filePath(QStringLiteral("dropped.LED"));
        QVERIFY(WriteAll(path, FormatLedFile(saved)));
        w.edit(0)->setText(QStringLiteral("UNSAVED"));
        QVERIFY(w.Drop(widget, path));
        // The unsaved text is asked about first, as closing would; on No the
        // file replaces it, and one undo brings it back.
        QCOMPARE(w.prompts.count(ScriptedPrompts::Kind::YesNo, QStringLiteral("You want to save the data?")), 1);
        QCOMPARE(w.prompts.shown.size(), 1);
        QCOMPARE(w.message().Rows[0].text, RowText("FROM A FILE"));
        QCOMPARE(w.edit(1)->text(), QStringLiteral("SECOND"));
        QVERIFY(!w.modified());
        w.form.UndoClick();
        QCOMPARE(w.edit(0)->text(), QStringLiteral("UNSAVED"));
        QVERIFY(w.modified());
    }

    // A picture taken in through the editor is a picture row: no text, its
    // dots the picture's. With no text left to ask about, the save
    // question still asks for it, until it is saved.
    void editorImportMakesAPictureRow()
    {
        DropFixture w;
        w.edit(0)->setText(QStringLiteral("HI"));
        w.document().setModified(false);
        w.prompts.typed << QStringLiteral("Ωmega");
        auto *editor = Control<TEditForm>(w.form, "EditForm");
        QTimer::singleShot(0, editor, [&] {
            editor->TextBtn->click();
            editor->OkBtn->click();
        });
        Button(w.form, "BtnEditor")->click();

        QVERIFY(w.message().Rows[0].text.isEmpty());
        QVERIFY(w.edit(0)->text().isEmpty());
        QCOMPARE(w.message().Rows[0].dots, PictureToRow(RenderTextPicture(QStringLiteral("Ωmega")).picture));
        QVERIFY(w.rowEnabled(1));
        QVERIFY(w.modified());

        w.form.AskToSave();
        QCOMPARE(w.prompts.count(ScriptedPrompts::Kind::YesNo, kSaveQuestion), 1);
        w.prompts.fileNames << w.dir.filePath(QStringLiteral("omega.led"));
        Button(w.form, "BtnSave")->click();
        QVERIFY(!w.modified());
        w.form.AskToSave();
        QCOMPARE(w.prompts.count(ScriptedPrompts::Kind::YesNo, kSaveQuestion), 1);
    }

    // A picture made to take the program down, through either way in: one
    // message naming the file and why, and the window, the editor and the
    // unsaved message go on as they were.
    void hostilePictureLeavesTheWindow_data()
    {
        QTest::addColumn<bool>("dropped"); // else Import picture... in the editor
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        for (const bool dropped : {false, true}) {
            const QString way = dropped ? QStringLiteral("dropped: ") : QStringLiteral("imported: ");
            QTest::newRow(qPrintable(way + QStringLiteral("SVG that includes itself")))
                << dropped << QStringLiteral("itself.svg") << QStringLiteral("refers to a file outside it");
            QTest::newRow(qPrintable(way + QStringLiteral("SVG that inflates to 256 MB")))
                << dropped << QStringLiteral("whitespace.svgz") << QStringLiteral("inflates to more than");
        }
    }
    void hostilePictureLeavesTheWindow()
    {
        QFETCH(bool, dropped);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        DropFixture w;
        QVERIFY(::mkfifo(QFile::encodeName(w.dir.filePath(QStringLiteral("pipe"))).constData(), 0600) == 0);
        QString path;
        for (const HostilePicture &picture : HostilePictures(QDir(w.dir.path()))) {
            if (picture.name == name) {
                path = w.dir.filePath(name);
                QVERIFY(WriteAll(path, picture.bytes));
            }
        }
        QVERIFY(!path.isEmpty());
        w.edit(0)->setText(QStringLiteral("UNSAVED"));
        w.fillDots(1, 0x41);
        const Message before = w.message();

        if (dropped) {
            QVERIFY(w.Drop(w.edit(1), path));
        } else {
            w.prompts.fileNames << path;
            auto *editor = Control<TEditForm>(w.form, "EditForm");
            bool editorLived = false;
            QTimer::singleShot(0, editor, [&] {
                editor->ImportBtn->click();
                // Still open and answering after the message.
                editorLived = editor->isVisible();
                editor->CancelBtn->click();
            });
            Button(w.form, "BtnEditor")->click();
            QVERIFY(editorLived);
        }
        const QStringList messages = w.prompts.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(path + QStringLiteral(": ")), qPrintable(messages.first()));
        QVERIFY2(messages.first().contains(QRegularExpression(reason)), qPrintable(messages.first()));
        QVERIFY(!messages.first().contains(QLatin1Char('\n')));
        QCOMPARE(w.message(), before);
        QCOMPARE(w.edit(0)->text(), QStringLiteral("UNSAVED"));
        QVERIFY(w.modified());
    }

    // Dots drawn by hand in a row without text are still not asked about.
    void drawnPictureIsNotAskedAbout()
    {
        DropFixture w;
        w.edit(0)->setText(QStringLiteral("HI"));
        w.edit(0)->clear();
        w.fillDots(0, 0x41);
        QVERIFY(w.modified());
        w.form.AskToSave();
        QCOMPARE(w.prompts.count(ScriptedPrompts::Kind::YesNo, kSaveQuestion), 0);
    }
};

VORTIGRAM_TEST_CLASS(PictureWindowTest);
#include "tst_picturewindow.moc"
