#pragma once

#include "model/rowbitmap.h"
#include "picture/picturerow.h"

#include <QDialog>
#include <QImage>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;
class QSlider;
class QToolButton;

// Lays one picture onto a row's dots: the user picks how (across the band
// or over the whole disc, how dark counts as lit, inverted, dithered) and
// sees the dots on the editor's grid as each choice is made. picture is the
// first of frameCount frames (0: of more than one, not counted); an
// animation's other frames are said to go elsewhere.
class PictureImportDialog : public QDialog
{
    Q_OBJECT

public:
    PictureImportDialog(const QImage &picture, const QString &name, int frameCount, const PictureOptions &options,
                        QWidget *parent = nullptr);

    PictureOptions options() const;
    // The dots the picture gives with the options shown, in stored order.
    const RowBitmap &row() const { return m_row; }

private:
    void ShowOptions(const PictureOptions &options);
    void LayDots();

    QImage m_picture;
    RowBitmap m_row{};

    QRadioButton *m_band = nullptr;
    QRadioButton *m_disc = nullptr;
    QSlider *m_threshold = nullptr;
    QLabel *m_thresholdValue = nullptr;
    QToolButton *m_autoThreshold = nullptr;
    bool m_automatic = true; // the threshold is the one found in the picture
    QCheckBox *m_invert = nullptr;
    QCheckBox *m_dither = nullptr;
    QLabel *m_dots = nullptr;
    QLabel *m_fan = nullptr;
};
