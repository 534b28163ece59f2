#pragma once

#include "model/messageset.h"

// What the picture editor needs of the window that owns the rows: the
// message set, whose WorkRow it edits, and the way to open a row for input.
class EditorHost
{
public:
    virtual ~EditorHost() = default;
    virtual MessageSet &messageSet() = 0;
    virtual void EnableRow(int row) = 0;
};
