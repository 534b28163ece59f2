/*
 * Shows a picture read from a file beside the dots it would give a row, lets the user choose how
 * it is laid, and keeps the resulting row for the editor. The constructor builds the controls,
 * sets them from the options it is given and lays the dots once before connecting any control, so
 * the initial settings trigger no extra lay. From then on each toggle, slider move or Auto click
 * runs LayDots, which reads the controls back through options(), lays the picture and redraws both
 * previews. m_automatic decides whether the threshold comes from the picture or from the slider:
 * moving the slider clears it, and the Auto button sets it again.
 */
#include "editor/pictureimportdialog.h"

#include "editor/polargrid.h"
#include "preview/fanlook.h"
#include "preview/fanpainter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The grid is drawn at the editor's size, where its rings are placed, and
// shown smaller.
constexpr int kGridDrawn = 500;
// Sizes in points; the bitmaps behind them carry the screen's density.
constexpr int kGridShown = 340;
constexpr int kPictureShown = 160;

// A bitmap of size points at the screen's density, so that a painter on it
// works in points and what it draws is crisp.
QImage AtDensity(QSize size, qreal ratio)
{
    // At ratio 2, a 340-point square becomes a 680 × 680 pixel bitmap.
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

QPixmap Thumbnail(const QImage &picture, qreal ratio)
{
    // On white, as the dots are judged: a transparent pixel counts as light.
    QImage shown = AtDensity(QSize(kPictureShown, kPictureShown), ratio);
    shown.fill(Qt::white);
    if (!picture.isNull()) {
        // Scaled to the thumbnail's pixels, not its points: at ratio 1.5 the 160-point square is
        // 240 pixels, and a 400 × 200 picture becomes 240 × 120.
        const int pixels = qRound(kPictureShown * ratio);
        QImage scaled = picture.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        QPainter painter(&shown);
        // Back in points that is 160 × 80, drawn at (0, 40): centred on the white square, with the
        // spare room split evenly.
        const QSizeF points = scaled.deviceIndependentSize();
        painter.drawImage(QPointF((kPictureShown - points.width()) / 2, (kPictureShown - points.height()) / 2), scaled);
    }
    return QPixmap::fromImage(shown);
}

} // namespace

PictureImportDialog::PictureImportDialog(const QImage &picture, const QString &name, int frameCount,
                                         const PictureOptions &options, QWidget *parent)
    : QDialog(parent)
    , m_picture(picture)
{
    setObjectName(QStringLiteral("PictureImportDialog"));
    setWindowTitle(tr("Import picture"));

    auto *source = new QLabel(this);
    source->setObjectName(QStringLiteral("PictureThumbnail"));
    source->setPixmap(Thumbnail(picture, devicePixelRatioF()));
    source->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *sourceName = new QLabel(tr("%1\n%2 × %3 pixels").arg(name).arg(picture.width()).arg(picture.height()), this);
    sourceName->setWordWrap(true);
    // A row holds one picture: where an animation's other frames go, so
    // that nobody looks for them in the dots.
    QLabel *frames = nullptr;
    // A single frame needs no note; a count above one is named, and any other count, such as zero,
    // gets the unnumbered wording.
    if (frameCount != 1) {
        const QString animation =
            frameCount > 1 ? tr("An animation of %1 frames.").arg(frameCount) : tr("An animation of several frames.");
        const QString where = tr("The editor takes the first. Dropped on a row of the main window instead, it fills "
                                 "that row and the empty rows after it, a frame each, as vortigram-cli compose "
                                 "fills the rows it has left.");
        frames = new QLabel(animation + QLatin1Char(' ') + where, this);
        frames->setObjectName(QStringLiteral("FramesNote"));
        frames->setWordWrap(true);
    }

    auto *mapBox = new QGroupBox(tr("Lay the picture"), this);
    m_band = new QRadioButton(tr("&Band: across the row, as text"), mapBox);
    m_band->setObjectName(QStringLiteral("BandButton"));
    m_disc = new QRadioButton(tr("&Disc: over the whole fan"), mapBox);
    m_disc->setObjectName(QStringLiteral("DiscButton"));
    // The group keeps the two choices exclusive, so only one is checked once ShowOptions has run.
    auto *mapGroup = new QButtonGroup(this);
    mapGroup->addButton(m_band);
    mapGroup->addButton(m_disc);
    auto *mapLayout = new QVBoxLayout(mapBox);
    mapLayout->addWidget(m_band);
    mapLayout->addWidget(m_disc);

    m_threshold = new QSlider(Qt::Horizontal, this);
    m_threshold->setObjectName(QStringLiteral("ThresholdSlider"));
    m_threshold->setRange(0, 255);
    m_threshold->setPageStep(16);
    m_thresholdValue = new QLabel(this);
    m_thresholdValue->setObjectName(QStringLiteral("ThresholdValue"));
    // Wide enough for the longest text it shows, a found threshold of three digits, so the
    // fixed-size dialog keeps its width as the value changes.
    m_thresholdValue->setMinimumWidth(m_thresholdValue->fontMetrics().horizontalAdvance(tr("auto: %1").arg(888)));
    auto *thresholdLabel = new QLabel(tr("&Threshold:"), this);
    thresholdLabel->setBuddy(m_threshold);
    thresholdLabel->setToolTip(tr("Pixels darker than this light their dot; found in the picture until you move it"));
    m_autoThreshold = new QToolButton(this);
    m_autoThreshold->setObjectName(QStringLiteral("AutoThresholdButton"));
    m_autoThreshold->setText(tr("&Auto"));
    m_autoThreshold->setToolTip(tr("Find the threshold in the picture again"));
    m_invert = new QCheckBox(tr("&Invert: light pixels light the dots"), this);
    m_invert->setObjectName(QStringLiteral("InvertBox"));
    m_dither = new QCheckBox(tr("D&ither, for photographs"), this);
    m_dither->setObjectName(QStringLiteral("DitherBox"));

    // The disc is laid out for the fan as it is seen spinning, whose rings
    // are narrower than the editor's grid: both are shown.
    m_fan = new QLabel(this);
    m_fan->setObjectName(QStringLiteral("FanPreview"));
    m_fan->setFixedSize(kPreviewPixels, kPreviewPixels);
    m_fan->setToolTip(tr("The row as the spinning fan shows it"));
    auto *pictures = new QHBoxLayout;
    pictures->addWidget(source);
    pictures->addWidget(m_fan);
    pictures->addStretch();

    auto *controls = new QGridLayout;
    int line = 0;
    // Four columns: label, slider, value and Auto button; the wider rows span the first three, and
    // the frames note spans all four.
    controls->addLayout(pictures, line++, 0, 1, 3);
    controls->addWidget(sourceName, line++, 0, 1, 3);
    if (frames)
        controls->addWidget(frames, line++, 0, 1, 4);
    controls->addWidget(mapBox, line++, 0, 1, 3);
    controls->addWidget(thresholdLabel, line, 0);
    controls->addWidget(m_threshold, line, 1);
    controls->addWidget(m_thresholdValue, line, 2);
    controls->addWidget(m_autoThreshold, line++, 3);
    controls->addWidget(m_invert, line++, 0, 1, 3);
    controls->addWidget(m_dither, line++, 0, 1, 3);
    // The empty row below the last control takes any extra height, keeping the controls at the
    // top.
    controls->setRowStretch(line, 1);

    m_dots = new QLabel(this);
    m_dots->setObjectName(QStringLiteral("DotsPreview"));
    m_dots->setFixedSize(kGridShown, kGridShown);
    m_dots->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("ButtonBox"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addLayout(controls);
    top->addWidget(m_dots, 0, Qt::AlignTop);
    auto *whole = new QVBoxLayout(this);
    whole->addLayout(top);
    whole->addWidget(buttons);
    // The dialog takes the size its layout asks for and cannot be resized by hand.
    whole->setSizeConstraint(QLayout::SetFixedSize);

    // Set and laid before any control is connected, so filling in the options lays the picture
    // once, not once per control.
    ShowOptions(options);
    LayDots();
    for (QAbstractButton *choice : {static_cast<QAbstractButton *>(m_band), static_cast<QAbstractButton *>(m_disc),
                                    static_cast<QAbstractButton *>(m_invert), static_cast<QAbstractButton *>(m_dither)})
        connect(choice, &QAbstractButton::toggled, this, &PictureImportDialog::LayDots);
    // Moving the slider takes the threshold over from the picture.
    connect(m_threshold, &QSlider::valueChanged, this, [this] {
        // Any value the user gives by mouse or keys makes the threshold manual; values set by code
        // are written with the slider's signals blocked.
        m_automatic = false;
        LayDots();
    });
    connect(m_autoThreshold, &QToolButton::clicked, this, [this] {
        // Hands the threshold back to the picture; LayDots then shows what it found.
        m_automatic = true;
        LayDots();
    });
}

PictureOptions PictureImportDialog::options() const
{
    PictureOptions options;
    options.map = m_disc->isChecked() ? PictureMap::Disc : PictureMap::Band;
    // Left empty while automatic, so LayPicture finds the threshold, and the editor, which offers
    // these options again at the next import, keeps it automatic.
    if (!m_automatic)
        options.threshold = m_threshold->value();
    options.invert = m_invert->isChecked();
    options.dither = m_dither->isChecked();
    return options;
}

void PictureImportDialog::ShowOptions(const PictureOptions &options)
{
    (options.map == PictureMap::Disc ? m_disc : m_band)->setChecked(true);
    // No threshold given means one found in the picture.
    m_automatic = !options.threshold;
    {
        const QSignalBlocker quiet(m_threshold);
        // Until one is found, the slider shows the given threshold, or 128 when there is none,
        // clamped to its 0..255 range and blocked so that this does not count as a move by hand.
        m_threshold->setValue(std::clamp(options.threshold.value_or(128), 0, 255));
    }
    m_invert->setChecked(options.invert);
    m_dither->setChecked(options.dither);
}

void PictureImportDialog::LayDots()
{
    // options() reads the controls as they stand, so each lay follows the latest change.
    const LaidPicture laid = LayPicture(m_picture, options());
    m_row = laid.row;
    if (m_automatic) {
        // The slider shows what was found, and says so.
        const QSignalBlocker quiet(m_threshold);
        // Blocked, or the found value would come back through valueChanged as a move by hand and
        // end automatic mode.
        m_threshold->setValue(laid.threshold);
        m_thresholdValue->setText(tr("auto: %1").arg(laid.threshold));
        m_thresholdValue->setToolTip(laid.lightForeground
                                         ? tr("The picture is light on a dark ground: its light part lights the dots")
                                         : QString());
    } else {
        m_thresholdValue->setText(QString::number(m_threshold->value()));
        m_thresholdValue->setToolTip(QString());
    }
    // Auto has something to do only while the threshold is manual.
    m_autoThreshold->setEnabled(!m_automatic);

    // m_row stays in stored order for the editor; both previews draw the display order.
    const RowBitmap display = DisplayOrder(m_row);
    const qreal ratio = devicePixelRatioF();
    QImage fan = AtDensity(QSize(kPreviewPixels, kPreviewPixels), ratio);
    DrawFan(fan, display);
    m_fan->setPixmap(QPixmap::fromImage(fan));

    // Drawn at the editor's size in points, scaled to the size it is shown
    // at: the painter scales the rings, so they stay sharp. (A bitmap less
    // dense than a pixel a point would be painted on unscaled.)
    QImage grid = AtDensity(QSize(kGridShown, kGridShown), ratio);
    {
        QPainter painter(&grid);
        // 340 / 500 = 0.68: the grid is drawn in the 500-point coordinates its rings are placed
        // in, and the painter shrinks it.
        painter.scale(double(kGridShown) / kGridDrawn, double(kGridShown) / kGridDrawn);
        DrawEditor(painter, kGridDrawn, display);
    }
    m_dots->setPixmap(QPixmap::fromImage(grid));
}
