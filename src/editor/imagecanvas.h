#pragma once

#include <QImage>
#include <QWidget>

// An image control: a widget showing a bitmap of its own size that the
// program draws on and then repaints. The bitmap has the screen's pixels,
// so that what is drawn on it is crisp on a high-density screen: its device
// pixel ratio is the widget's, and drawing on it with a QPainter works in
// the widget's own coordinates.
class ImageCanvas : public QWidget
{
    Q_OBJECT

public:
    ImageCanvas(QSize size, QWidget *parent = nullptr);

    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }

signals:
    // The bitmap was made anew, blank, for a screen of another density:
    // what it showed is to be drawn again.
    void redrawNeeded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void FitScreen();

    QSize m_size;
    QImage m_image;
};
