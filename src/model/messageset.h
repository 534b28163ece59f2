#pragma once

#include "model/rowbitmap.h"

#include <QString>

// The title every notice of the program carries as its caption.
inline const QString kApplicationTitle = QStringLiteral("LED");

enum class InputMode : quint8 { Cn = 0, Eng = 1 };

// The message set the main window owns. A row's text and effect choices are
// not kept here: they live in the row's controls, so there is only one copy.
struct MessageSet
{
    RowBitmapSet RowBitmaps{};
    int CurrentRow = 0;
    bool EngMode = false;
    int RowsInUse = 0;
    bool Modified = false;
    int WorkRow = 0;
    bool SuppressRowChange = false;

    InputMode mode() const { return EngMode ? InputMode::Eng : InputMode::Cn; }
};
