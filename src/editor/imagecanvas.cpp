/*
 * Keeps a white bitmap at the widget's current pixel density and paints it over the whole widget,
 * replacing it blank and asking for a redraw when the density changes.
 */
#include "editor/imagecanvas.h"

#include <QPainter>

ImageCanvas::ImageCanvas(QSize size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    setFixedSize(size);
    // The bitmap covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FitScreen();
}

void ImageCanvas::FitScreen()
{
    const qreal ratio = devicePixelRatioF();
    m_image = QImage(m_size * ratio, QImage::Format_RGB32);
    m_image.setDevicePixelRatio(ratio);
    m_image.fill(Qt::white);
}

void ImageCanvas::paintEvent(QPaintEvent *)
{
    // Moved to a screen of another density: drawn again at its pixels.
    if (!qFuzzyCompare(devicePixelRatioF(), m_image.devicePixelRatio())) {
        FitScreen();
        emit redrawNeeded();
    }
    QPainter painter(this);
    painter.drawImage(QRect(QPoint(0, 0), m_size), m_image);
}
