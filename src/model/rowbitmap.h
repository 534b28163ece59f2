#pragma once

#include <QtGlobal>

#include <array>

inline constexpr int kRowCount = 8;
inline constexpr int kColumnCount = 120;
inline constexpr int kLedCount = 7; // LED rings on the blade

// One row of the fan's dots: byte k is the 3-degree column k, bit b is LED
// ring b (bit 0 innermost, bit 6 outermost); bit 7 shows nothing. A row is
// kept in stored order (as the file holds it); the preview, the picture
// editor and the download read it in display order, column 119 first.
using RowBitmap = std::array<quint8, kColumnCount>;
using RowBitmapSet = std::array<RowBitmap, kRowCount>;

bool IsEmptyRow(const RowBitmap &row);

// The dots a row lights on the fan: bits 0..6 of every column.
int CountLitDots(const RowBitmap &row);

// The rows with at least one lit dot. The rows in play are rows
// 0 .. count - 1, wherever the non-empty rows lie.
int CountActiveRows(const RowBitmapSet &rows);

// Display column k is stored column 119 - k. The order is its own inverse,
// so one reversal serves both ways; the two names say which way is meant.
RowBitmap DisplayOrder(const RowBitmap &stored);
RowBitmap StoredOrder(const RowBitmap &display);

// The columns moved round the disc: column k of row lands on column
// k + by, wrapping past either end.
RowBitmap TurnColumns(const RowBitmap &row, int by);
