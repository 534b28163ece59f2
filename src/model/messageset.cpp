/*
 * A row is empty when all its column bytes are zero.
 */
#include "model/messageset.h"

#include <algorithm>

bool IsEmptyRow(const RowBitmap &row)
{
    return std::all_of(row.begin(), row.end(), [](quint8 column) { return column == 0; });
}
