#pragma once

#include "model/fixedtexts.h"
#include "model/inputmode.h"
#include "model/rowbitmap.h"

#include <QString>

// The message the main window owns: the rows' dots and what a saved file
// says of the whole. A row's text and effect choices are not kept here:
// they live in the row's controls, so there is only one copy.
struct MessageSet
{
    RowBitmapSet RowBitmaps{};
    InputMode Mode = InputMode::Cn;
    int RowsInUse = 0;
    bool Modified = false;
};
