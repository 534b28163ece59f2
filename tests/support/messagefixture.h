#pragma once

#include "model/message.h"

#include <QList>

// A row as a file line gives it: its text and its effects.
struct TextRow
{
    RowText text;
    RowEffects effects;
};

// A message whose rows in use are exactly these, in order; dots all dark.
inline Message MessageOf(InputMode mode, const QList<TextRow> &rows)
{
    Message message;
    message.Mode = mode;
    for (qsizetype r = 0; r < rows.size() && r < kRowCount; ++r) {
        message.Rows[r].text = rows[r].text;
        message.Rows[r].effects = rows[r].effects;
    }
    message.RowsInUse = static_cast<int>(std::min<qsizetype>(rows.size(), kRowCount));
    return message;
}
