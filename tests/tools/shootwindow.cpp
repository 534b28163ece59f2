// Shows the main window in a chosen state on a real display and saves a
// picture of it, so people can look at what users see:
//
//   shootwindow OUT.png [eng|cn|typed|playing|editor|noaccess|fixaccess|import-band|import-disc|imported|
//                        picture-row|open-asks|palette-focus|downloading|silentfan] [PICTURE]
//
// tools/screenshot runs it under Xvfb. It is a development tool, not part
// of the editor: the editor itself offers no way into Cn mode but files.

#include "app/application.h"
#include "app/fontinstall.h"
#include "device/virtual/virtualfan.h"
#include "device/virtual/virtualhidplatform.h"
#include "editor/editform.h"
#include "editor/pictureimportdialog.h"
#include "model/rowtext.h"
#include "picture/picturereader.h"
#include "shell/mainform.h"
#include "shell/messagedocument.h"
#include "shell/qtuserprompts.h"
#include "shell/windowcontrols.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

// A logo drawn square, as users bring them: a thin ring around a
// five-pointed star whose points reach out across the rings of LEDs.
QImage Logo()
{
    QImage logo(400, 400, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 40, 120), 14));
    painter.drawEllipse(QRectF(10, 10, 380, 380));
    QPainterPath star;
    for (int k = 0; k < 10; ++k) {
        const double radius = k % 2 == 0 ? 182.0 : 72.0;
        const double angle = -M_PI / 2 + k * M_PI / 5;
        const QPointF at(200 + radius * std::cos(angle), 200 + radius * std::sin(angle));
        if (k == 0)
            star.moveTo(at);
        else
            star.lineTo(at);
    }
    star.closeSubpath();
    painter.fillPath(star, QColor(200, 30, 40));
    return logo;
}

} // namespace

int main(int argc, char **argv)
{
    VortigramApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        QTextStream(stderr)
            << "usage: shootwindow OUT.png [eng|cn|typed|playing|editor|noaccess|fixaccess|import-band|"
               "import-disc|imported|picture-row|open-asks|palette-focus|downloading|silentfan] [PICTURE]\n";
        return 2;
    }
    const QString out = args.at(1);
    const QString state = args.value(2, QStringLiteral("eng"));

    const FontInstallation font;
    QtUserPrompts prompts;
    VirtualHidPlatform platform;
    if (state == QLatin1String("noaccess") || state == QLatin1String("fixaccess")) {
        auto fan = std::make_shared<VirtualFan>();
        fan->setAccessDenied(true);
        platform.plug(fan, false);
    }
    // A download under way: a fan slow enough that it runs for more than a
    // second, or one that takes the first report and says nothing.
    const bool downloading = state == QLatin1String("downloading");
    const bool silentFan = state == QLatin1String("silentfan");
    if (downloading || silentFan) {
        auto fan = std::make_shared<VirtualFan>();
        fan->setAnswerDelay(std::chrono::milliseconds(40));
        fan->setSilent(silentFan);
        platform.plug(fan, false);
    }
    if (state == QLatin1String("fixaccess")) {
        // The rule missing, as a build run before it is installed.
        AccessFix fix;
        fix.needed = true;
        fix.command = QStringLiteral("sudo tools/install-udev-rule");
        platform.setAccessFix(fix);
    }
    TMainForm window(prompts, platform);
    if (state == QLatin1String("cn")) {
        window.SetCnMode();
        RowEdit(window, 0)->setText(QStringLiteral("中文 Cn ") + DisplayText(1) + DisplayText(17));
        RowEdit(window, 1)->setText(QStringLiteral("双字节字符"));
    } else if (state == QLatin1String("typed") || downloading || silentFan) {
        RowEdit(window, 0)->setText(QStringLiteral("Hello fan ") + DisplayText(18) + DisplayText(27));
        RowEdit(window, 1)->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    }
    if (state == QLatin1String("picture-row") || state == QLatin1String("palette-focus")) {
        // Row 2 holds the logo laid in the band and no text; row 1 text.
        RowEdit(window, 0)->setText(QStringLiteral("Welcome"));
        window.document().importPictures(1, {PictureToRow(Logo())});
    }
    if (state == QLatin1String("open-asks"))
        RowEdit(window, 0)->setText(QStringLiteral("Unsaved words"));
    if (state == QLatin1String("imported")) {
        // The logo over the whole disc in row 1, taken in through the editor
        // as its import dialog lays it; the row fully open, held still for
        // the picture.
        PictureOptions disc;
        disc.map = PictureMap::Disc;
        TEditForm &importing = *Control<TEditForm>(window, "EditForm");
        QTimer::singleShot(0, &importing, [&importing, disc] {
            importing.TakePicture(PictureToRow(Logo(), disc));
            importing.OkBtnClick();
        });
        window.BtnEditorClick();
        window.BtnStartClick();
        for (int tick = 0; tick < 119; ++tick)
            window.DisplayTimerTimer();
        DisplayTimer(window)->stop();
    }
    if (state == QLatin1String("playing")) {
        // Row 1 fully open, held still for the picture.
        RowEdit(window, 0)->setText(QStringLiteral("HELLO FAN ") + DisplayText(18));
        window.BtnStartClick();
        for (int tick = 0; tick < 119; ++tick)
            window.DisplayTimerTimer();
        DisplayTimer(window)->stop();
    }
    TEditForm &editor = *Control<TEditForm>(window, "EditForm");
    QWidget *shown = &window;
    if (state == QLatin1String("editor")) {
        // Row 1 as text, then a smile drawn by hand around 6 o'clock, as
        // clicks on the grid would draw it.
        RowEdit(window, 0)->setText(QStringLiteral("HI"));
        editor.LoadRow(window.message().Rows[0].dots, 1);
        for (const QPoint at : {QPoint(262, 402), QPoint(244, 478), QPoint(450, 242), QPoint(113, 254)})
            editor.MainImageMouseDown(at.x(), at.y());
        editor.MainImageMouseUp();
        shown = &editor;
    }
    std::unique_ptr<PictureImportDialog> import;
    if (state.startsWith(QLatin1String("import-"))) {
        // A picture file named after the state is shown in place of the
        // drawn logo: a real logo or icon, as users bring them, read as the
        // editor reads it.
        const QString file = args.value(3);
        PictureFrames read{true, {Logo()}, {}, 1};
        if (!file.isEmpty())
            read = ReadPictureFrames(file, 1);
        if (!read.ok) {
            QTextStream(stderr) << read.error << '\n';
            return 1;
        }
        import = std::make_unique<PictureImportDialog>(
            read.frames.first(), file.isEmpty() ? QStringLiteral("logo.png") : QFileInfo(file).fileName(),
            read.frameCount, PictureOptions{});
        if (state == QLatin1String("import-disc"))
            import->findChild<QRadioButton *>(QStringLiteral("DiscButton"))->click();
        shown = import.get();
    }
    if (downloading || silentFan) {
        // Pictures in the other rows, with no blank run in them: every
        // report waits for the fan's answer, so the download takes seconds.
        for (int r = 2; r < kRowCount; ++r) {
            RowBitmap dots{};
            for (int c = 0; c < kColumnCount; ++c)
                dots[c] = static_cast<quint8>(1 + (r * 13 + c * 7) % 127);
            window.document().setRowDots(r, dots);
        }
    }
    shown->show();
    if (state == QLatin1String("palette-focus")) {
        // Reached with Tab: the focused button shows its frame.
        QApplication::setActiveWindow(&window);
        EngButton(window, 12)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(EngButton(window, 12), &right);
    }
    if (state == QLatin1String("open-asks")) {
        // Open asks first; the picture is taken while the question waits.
        prompts.setParentWidget(&window);
        QTimer::singleShot(0, &window, [&window] { window.BtnOpenClick(); });
    }
    if (downloading || silentFan)
        window.BtnSendClick();

    int status = 1;
    // Progress shows after a second, the silence after two.
    const int shootAfterMs = downloading ? 1500 : silentFan ? 2600 : 800;
    QTimer::singleShot(shootAfterMs, &app, [&] {
        if (state == QLatin1String("typed") || downloading) {
            // One more letter typed into the full row 2: the status bar
            // names what it had no room for.
            QLineEdit *full = RowEdit(window, 1);
            full->setFocus();
            full->end(false);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_U, Qt::NoModifier, QStringLiteral("U"));
            QApplication::sendEvent(full, &press);
            QApplication::processEvents();
        }
        const bool whole = state == QLatin1String("open-asks");
        const QPixmap shot = shown->screen()->grabWindow(whole ? 0 : shown->winId());
        status = shot.save(out) ? 0 : 1;
        window.document().setModified(false); // leave without the save question
        QApplication::quit();
    });
    VortigramApplication::exec();
    return status;
}
