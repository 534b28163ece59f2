#pragma once

#include <QObject>
#include <QVariant>

// The number a control carries for its shared handler: a row edit's row
// (1..8), a palette button's 100 + n.
inline void SetTag(QObject *control, int tag)
{
    control->setProperty("Tag", tag);
}

inline int Tag(const QObject *control)
{
    return control->property("Tag").toInt();
}
