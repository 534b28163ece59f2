#pragma once

#include <QFont>
#include <QRect>
#include <QScrollArea>
#include <QString>
#include <QWidget>

// How the window's parts place their controls: named as the code names
// them, at a fixed place, with fonts given by their height in pixels.

inline QFont PixelFont(const QString &family, int pixels, QFont::StyleHint hint = QFont::SansSerif)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setStyleHint(hint);
    return font;
}

template <typename Widget>
Widget *Place(Widget *widget, const char *name, QRect geometry)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// A box that scrolls its fixed contents up and down, never sideways.
inline QScrollArea *ScrollBox(QWidget *parent, const char *name, QRect geometry, QSize contents)
{
    auto *box = Place(new QScrollArea(parent), name, geometry);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget;
    inner->setFixedSize(contents);
    box->setWidget(inner);
    return box;
}
