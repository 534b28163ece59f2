#pragma once

#include <QImage>
#include <QWidget>

// An image control: a widget showing a bitmap of its own size that the
// program draws on and then repaints.
class ImageCanvas : public QWidget
{
    Q_OBJECT

public:
    ImageCanvas(QSize size, QWidget *parent = nullptr);

    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};
