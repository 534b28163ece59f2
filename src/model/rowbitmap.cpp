/*
 * Helpers over RowBitmap rows: emptiness, lit-dot counts, the reversal between stored and display
 * order, and rotation round the disc.
 */
#include "model/rowbitmap.h"

#include <algorithm>
#include <bit>

bool IsEmptyRow(const RowBitmap &row)
{
    return std::all_of(row.begin(), row.end(), [](quint8 column) { return column == 0; });
}

int CountLitDots(const RowBitmap &row)
{
    int count = 0;
    for (quint8 column : row)
        count += std::popcount(static_cast<unsigned>(column & 0x7F)); // bit 7 has no LED
    return count;
}

int CountActiveRows(const RowBitmapSet &rows)
{
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [](const RowBitmap &row) { return !IsEmptyRow(row); }));
}

RowBitmap DisplayOrder(const RowBitmap &stored)
{
    RowBitmap display;
    std::reverse_copy(stored.begin(), stored.end(), display.begin());
    return display;
}

RowBitmap StoredOrder(const RowBitmap &display)
{
    return DisplayOrder(display);
}

RowBitmap TurnColumns(const RowBitmap &row, int by)
{
    // Brings by into 0..119 so negative turns work: by = -1 gives (-1 + 120) % 120 = 119.
    const int shift = (by % kColumnCount + kColumnCount) % kColumnCount;
    RowBitmap turned;
    // Copying from end - shift puts the last shift columns first: with shift 1, column 119 lands
    // on 0.
    std::rotate_copy(row.begin(), row.end() - shift, row.end(), turned.begin());
    return turned;
}
