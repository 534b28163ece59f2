#include "editorfixture.h"
#include "support/testfiles.h"
#include "support/testregistry.h"

#include "editor/editform.h"
#include "editor/pictureimportdialog.h"
#include "preview/fanlook.h"
#include "editor/polargrid.h"
#include "picture/picturereader.h"
#include "picture/textpicture.h"
#include "support/testpictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

// Pictures taken into the editor: from a file through the import dialog,
// and from text set in the 5 x 7 font.

namespace {

using Outcome = TEditForm::Outcome;

// A square logo, dark on its right half with a light hole, so that the band
// and the disc, the threshold and inverting all give different dots.
QImage Logo()
{
    QImage logo(64, 64, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter painter(&logo);
    painter.fillRect(32, 0, 32, 64, QColor(90, 90, 90));
    painter.fillRect(40, 24, 16, 16, Qt::white);
    return logo;
}

// Runs act on the import dialog once it is shown, then leaves it with
// OK (accept) or Cancel.
void WithImportDialog(QObject &scope, const std::function<void(PictureImportDialog &)> &act, bool accept, bool *seen)
{
    QTimer::singleShot(0, &scope, [=] {
        auto *dialog = qobject_cast<PictureImportDialog *>(QApplication::activeModalWidget());
        *seen = dialog != nullptr;
        if (!dialog)
            return;
        act(*dialog);
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("ButtonBox"));
        buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
}

template <typename T>
T *Child(QWidget &dialog, const char *name)
{
    T *child = dialog.findChild<T *>(QString::fromLatin1(name));
    if (!child)
        qFatal("no control named %s", name);
    return child;
}

struct ImportFixture : EditorFixture
{
    ImportFixture()
    {
        logoPath = dir.filePath(QStringLiteral("logo.png"));
        Logo().save(logoPath);
        row[119 - 60] = 0x40; // the row handed in: one dot at the top
        editor.LoadRow(row);
    }

    TEditForm::Result Edit(const std::function<void()> &inside)
    {
        WhileOpen(inside);
        return result;
    }

    QTemporaryDir dir;
    QString logoPath;
};

} // namespace

class EditorImportTest : public QObject
{
    Q_OBJECT

private slots:
    // Every choice in the dialog shows at once as the dots it gives, and
    // those are the dots the picture library lays for the same choices.
    void dialogLaysThePictureAsChosen()
    {
        const QImage logo = Logo();
        PictureImportDialog dialog(logo, QStringLiteral("logo.png"), 1, {});
        auto *preview = Child<QLabel>(dialog, "DotsPreview");
        const auto dotsNow = [&] { return dialog.row(); };
        const auto shownNow = [&] { return preview->pixmap().toImage(); };

        QCOMPARE(dialog.options().map, PictureMap::Band);
        QCOMPARE(dotsNow(), PictureToRow(logo, {}));
        QImage shown = shownNow();
        QVERIFY(!shown.isNull());

        Child<QRadioButton>(dialog, "DiscButton")->click();
        QCOMPARE(dialog.options().map, PictureMap::Disc);
        QCOMPARE(dotsNow(), PictureToRow(logo, dialog.options()));
        QVERIFY(dotsNow() != PictureToRow(logo, {}));
        QVERIFY(shownNow() != shown);

        // Mid-grey (90) is dark at 128 and light at 80.
        auto *slider = Child<QSlider>(dialog, "ThresholdSlider");
        slider->setValue(80);
        QCOMPARE(Child<QLabel>(dialog, "ThresholdValue")->text(), QStringLiteral("80"));
        QVERIFY(IsEmptyRow(dotsNow()));
        shown = shownNow();
        QTest::keyClick(slider, Qt::Key_PageUp); // by 16
        QCOMPARE(dialog.options().threshold, 96);
        QVERIFY(!IsEmptyRow(dotsNow()));
        QVERIFY(shownNow() != shown);

        Child<QCheckBox>(dialog, "InvertBox")->click();
        Child<QCheckBox>(dialog, "DitherBox")->click();
        const PictureOptions chosen = dialog.options();
        QVERIFY(chosen.invert && chosen.dither);
        QCOMPARE(dotsNow(), PictureToRow(logo, chosen));
    }

    // The dots are shown on the whole of the editor's grid, made smaller:
    // a picture dark all over lights the outer ring all round, at 12, 3, 6
    // and 9 o'clock alike, and nothing beyond it.
    void dotsShownOnTheWholeGrid()
    {
        QImage dark(64, 64, QImage::Format_RGB32);
        dark.fill(Qt::black);
        PictureImportDialog dialog(dark, QStringLiteral("dark.png"), 1, PictureOptions{PictureMap::Disc});
        const QImage shown = Child<QLabel>(dialog, "DotsPreview")->pixmap().toImage();
        const qreal ratio = shown.devicePixelRatio();
        QCOMPARE(shown.deviceIndependentSize(), QSizeF(340, 340));
        const double scale = 340.0 / 500;
        const double centre = 170;
        const double ring = (kEditorOuterRadius - kEditorRingWidth / 2.0) * scale;
        const double beyond = (kEditorOuterRadius + 8) * scale;
        for (const QPointF direction : {QPointF(0, -1), QPointF(1, 0), QPointF(0, 1), QPointF(-1, 0)}) {
            const QPointF lit = QPointF(centre, centre) + direction * ring;
            const QPointF outside = QPointF(centre, centre) + direction * beyond;
            // A little off the spoke through the cell's edge.
            const QPointF aside(direction.y() * 2, direction.x() * 2);
            QCOMPARE(shown.pixel(((lit + aside) * ratio).toPoint()), kLitRed);
            QCOMPARE(shown.pixel(((outside + aside) * ratio).toPoint()), qRgb(255, 255, 255));
        }
    }

    // The threshold starts as the one found in the picture, and says so;
    // moving the slider takes it over, and Auto gives it back.
    void thresholdStartsFoundInThePicture()
    {
        const QImage logo = Logo();
        PictureImportDialog dialog(logo, QStringLiteral("logo.png"), 1, PictureOptions{});
        auto *slider = Child<QSlider>(dialog, "ThresholdSlider");
        auto *value = Child<QLabel>(dialog, "ThresholdValue");
        auto *automatic = Child<QToolButton>(dialog, "AutoThresholdButton");
        const LaidPicture found = LayPicture(logo, {});
        QCOMPARE(value->text(), QStringLiteral("auto: %1").arg(found.threshold));
        QCOMPARE(slider->value(), found.threshold);
        QVERIFY(!dialog.options().threshold);
        QVERIFY(!automatic->isEnabled());

        slider->setValue(40);
        QCOMPARE(value->text(), QStringLiteral("40"));
        QCOMPARE(dialog.options().threshold, 40);
        QCOMPARE(dialog.row(), PictureToRow(logo, dialog.options()));
        QVERIFY(automatic->isEnabled());

        automatic->click();
        QCOMPARE(value->text(), QStringLiteral("auto: %1").arg(found.threshold));
        QVERIFY(!dialog.options().threshold);
        QCOMPARE(dialog.row(), found.row);
    }

    void dialogStartsFromTheChoicesItIsGiven()
    {
        PictureOptions given;
        given.map = PictureMap::Disc;
        given.threshold = 200;
        given.invert = true;
        PictureImportDialog dialog(Logo(), QStringLiteral("logo.png"), 1, given);
        QVERIFY(Child<QRadioButton>(dialog, "DiscButton")->isChecked());
        QCOMPARE(Child<QSlider>(dialog, "ThresholdSlider")->value(), 200);
        QVERIFY(Child<QCheckBox>(dialog, "InvertBox")->isChecked());
        QVERIFY(!Child<QCheckBox>(dialog, "DitherBox")->isChecked());
        QCOMPARE(dialog.row(), PictureToRow(Logo(), given));
    }

    // OK puts the dots into the editor's picture, which the editor's own Ok
    // then stores as a picture taken in.
    void importedDotsReplaceTheDrawing()
    {
        ImportFixture w;
        w.prompts.fileNames << w.logoPath;
        bool seen = false;
        const TEditForm::Result result = w.Edit([&] {
            WithImportDialog(
                w.editor, [](PictureImportDialog &d) { Child<QRadioButton>(d, "DiscButton")->click(); }, true, &seen);
            QTest::mouseClick(w.editor.ImportBtn, Qt::LeftButton);
            QVERIFY(w.editor.imported());
            w.editor.OkBtn->click();
        });
        QVERIFY(seen);
        PictureOptions disc;
        disc.map = PictureMap::Disc;
        QCOMPARE(result.outcome, Outcome::Stored);
        QCOMPARE(result.row, PictureToRow(Logo(), disc));
        QVERIFY(result.imported);
        QCOMPARE(w.prompts.shown.first().kind, ScriptedPrompts::Kind::OpenFile);
        QVERIFY(w.prompts.shown.first().text.contains(QStringLiteral("*.png")));
        QVERIFY(w.prompts.messages().isEmpty());

        // The next import offers the choices made last.
        w.prompts.fileNames << w.logoPath;
        bool disced = false;
        WithImportDialog(
            w.editor, [&](PictureImportDialog &d) { disced = d.options().map == PictureMap::Disc; }, false, &seen);
        w.editor.ImportBtn->click();
        QVERIFY(disced);
    }

    // An animation's first frame is laid, and the dialog says how many
    // frames it has and where the others go; a still picture, or an
    // animation of one frame, has nothing to say of frames.
    void animationSaysWhereItsFramesGo_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("said"); // empty: no note
        const QString where = QStringLiteral("The editor takes the first. Dropped on a row of the main window instead, "
                                             "it fills that row and the empty rows after it, a frame each, as "
                                             "vortigram-cli compose fills the rows it has left.");
        QTest::newRow("three frames") << 3 << QStringLiteral("An animation of 3 frames. ") + where;
        QTest::newRow("twenty frames") << 20 << QStringLiteral("An animation of 20 frames. ") + where;
        QTest::newRow("one frame") << 1 << QString();
        QTest::newRow("a still picture") << 0 << QString();
    }
    void animationSaysWhereItsFramesGo()
    {
        QFETCH(int, frames);
        QFETCH(QString, said);
        ImportFixture w;
        const QString path = w.dir.filePath(QStringLiteral("moving.gif"));
        if (frames > 0) {
            QList<QImage> pictures;
            for (int i = 0; i < frames; ++i) {
                QImage frame(40, 40, QImage::Format_RGB32);
                frame.fill(Qt::white);
                QPainter(&frame).fillRect(i, 0, 20, 40 - i, Qt::black);
                pictures.append(frame);
            }
            QVERIFY(WriteAll(path, TwoColourGif(pictures)));
        }
        w.prompts.fileNames << (frames > 0 ? path : w.logoPath);
        bool seen = false;
        QString note = QStringLiteral("(none)");
        RowBitmap laid{};
        WithImportDialog(
            w.editor,
            [&](PictureImportDialog &d) {
                const auto *label = d.findChild<QLabel *>(QStringLiteral("FramesNote"));
                note = label ? label->text() : QString();
                laid = d.row();
            },
            true, &seen);
        w.editor.ImportBtn->click();
        QVERIFY(seen);
        QCOMPARE(note, said);
        const PictureFrames first = ReadPictureFrames(frames > 0 ? path : w.logoPath, 1);
        QCOMPARE(laid, PictureToRow(first.frames.first()));
        QCOMPARE(StoredOrder(w.editor.editBuffer()), laid);
    }

    // An animation whose reader cannot count its frames says it has several.
    void uncountedFrames()
    {
        PictureImportDialog dialog(Logo(), QStringLiteral("moving.mng"), 0, {});
        const auto *label = dialog.findChild<QLabel *>(QStringLiteral("FramesNote"));
        QVERIFY(label);
        QVERIFY2(
            label->text().startsWith(QStringLiteral("An animation of several frames. The editor takes the first.")),
            qPrintable(label->text()));
    }

    // Nothing chosen, the dialog cancelled, or a file that is no picture:
    // the drawing stays as it was.
    void importThatComesToNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("dialogShown");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file chosen") << QString() << false << QString();
        QTest::newRow("dialog cancelled") << QStringLiteral("logo.png") << true << QString();
        QTest::newRow("not a picture") << QStringLiteral("notes.png") << false
                                       << QStringLiteral("notes.png: not a picture");
    }
    void importThatComesToNothing()
    {
        QFETCH(QString, file);
        QFETCH(bool, dialogShown);
        QFETCH(QString, message);
        ImportFixture w;
        QVERIFY(WriteAll(w.dir.filePath(QStringLiteral("notes.png")), "shopping: eggs, milk\n"));
        if (!file.isEmpty())
            w.prompts.fileNames << w.dir.filePath(file);
        bool seen = false;
        WithImportDialog(
            w.editor, [](PictureImportDialog &) {}, false, &seen);
        w.editor.ImportBtn->click();
        QCOMPARE(seen, dialogShown);
        if (!dialogShown)
            QApplication::processEvents(); // the unused answer goes
        QCOMPARE(w.editor.editBuffer(), DisplayOrder(w.row));
        QVERIFY(!w.editor.imported());
        const QStringList messages = w.prompts.messages();
        QCOMPARE(messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(messages.first().contains(message), qPrintable(messages.first()));
    }

    // A quarter turn after an import turns the import, not the row handed in.
    void turningTurnsTheImport()
    {
        ImportFixture w;
        w.editor.TakePicture(PictureToRow(Logo(), {}));
        w.editor.AngleRBs[2]->click();
        QCOMPARE(w.editor.editBuffer(), RotatePicture(PictureToRow(Logo(), {}), 2));
        w.editor.AngleRBs[0]->click();
    }

    void textIsLaidAcrossTheBand_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: taken in
        QTest::newRow("Cyrillic") << QStringLiteral("Привет") << QString();
        QTest::newRow("Greek and Latin") << QStringLiteral("Γειά Ωmega") << QString();
        QTest::newRow("a character the font lacks")
            << QStringLiteral("Hi 中") << QStringLiteral("\"Hi 中\": no dots for: 中");
        QTest::newRow("too wide for the row")
            << QString(25, QLatin1Char('W'))
            << QStringLiteral("\"WWWWWWWWWWWWWWWWWWWWWWWWW\" is 125 dots wide, and a row holds 120.");
        QTest::newRow("nothing typed") << QString() << QString();
    }
    void textIsLaidAcrossTheBand()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        ImportFixture w;
        w.prompts.typed << typed;
        w.editor.TextBtn->click();
        QCOMPARE(w.prompts.count(ScriptedPrompts::Kind::Text,
                                 QStringLiteral("Text to set as dots, in Latin, Greek or Cyrillic letters:")),
                 1);
        const bool taken = message.isEmpty() && !typed.isEmpty();
        QCOMPARE(w.editor.imported(), taken);
        if (taken)
            QCOMPARE(StoredOrder(w.editor.editBuffer()), PictureToRow(RenderTextPicture(typed).picture));
        else
            QCOMPARE(w.editor.editBuffer(), DisplayOrder(w.row));
        QCOMPARE(w.prompts.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // Cancel after an import asks, as after drawing; kept, the row is a
    // picture taken in; not kept, nothing was.
    void cancelAfterAnImport_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("kept") << true;
        QTest::newRow("thrown away") << false;
    }
    void cancelAfterAnImport()
    {
        QFETCH(bool, keep);
        ImportFixture w;
        w.prompts.typed << QStringLiteral("Ωmega");
        w.prompts.answers << keep;
        const TEditForm::Result result = w.Edit([&] {
            w.editor.TextBtn->click();
            w.editor.CancelBtn->click();
        });
        QCOMPARE(result.outcome, keep ? Outcome::KeptOnCancel : Outcome::Discarded);
        QCOMPARE(result.imported, keep);
        QCOMPARE(result.row, keep ? PictureToRow(RenderTextPicture(QStringLiteral("Ωmega")).picture) : w.row);
    }

    // The two buttons sit inside the dialog, clear of every other control.
    void buttonsOverlapNothing()
    {
        ImportFixture w;
        const QRect inside(QPoint(0, 0), w.editor.size());
        for (QPushButton *added : {w.editor.ImportBtn, w.editor.TextBtn}) {
            QVERIFY(inside.contains(added->geometry()));
            for (QWidget *other : w.editor.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                if (other != added)
                    QVERIFY2(!other->geometry().intersects(added->geometry()),
                             qPrintable(added->objectName() + QStringLiteral(" overlaps ") + other->objectName()));
            }
        }
        QCOMPARE(w.editor.ImportBtn->text(), QStringLiteral("Import\npicture…"));
        QCOMPARE(w.editor.TextBtn->text(), QStringLiteral("Text…"));
    }
};

VORTIGRAM_TEST_CLASS(EditorImportTest);
#include "tst_editorimport.moc"
