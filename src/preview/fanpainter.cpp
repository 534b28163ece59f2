#include "preview/fanpainter.h"

#include "preview/fangeometry.h"

#include <QPainter>

void DrawLitCells(QPainter &painter, int column, quint8 leds, int innerRadius, int ringWidth, QSize area)
{
    for (int led = 0; led < 7; ++led) {
        if (!(leds & (1u << led)))
            continue;
        const int inner = innerRadius + ringWidth * led;
        const auto corners = SectorCorners(column, inner, inner + ringWidth, area);
        painter.drawPolygon(corners.data(), static_cast<int>(corners.size()));
    }
}

void DrawFan(QPaintDevice &device, const RowBitmap &display)
{
    QPainter painter(&device);
    DrawFan(painter, QSize(device.width(), device.height()), display);
}

void DrawFan(QPainter &painter, QSize area, const RowBitmap &display)
{
    painter.fillRect(QRect(QPoint(0, 0), area), QColor(128, 128, 128));
    painter.setPen(QPen(Qt::red, 0)); // one pixel wide at any scale
    painter.setBrush(Qt::red);
    for (int k = 0; k < static_cast<int>(display.size()); ++k)
        DrawLitCells(painter, k, display[static_cast<size_t>(k)], kFanInnerRadius, kFanRingWidth, area);
}
