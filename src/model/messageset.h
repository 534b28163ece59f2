#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

inline constexpr int kRowCount = 8;
inline constexpr int kColumnCount = 120;

// The title every notice of the program carries as its caption.
inline const QString kApplicationTitle = QStringLiteral("LED");

// One row's dots: byte k is the 3-degree column k, bit b is LED ring b
// (bit 0 innermost, bit 6 outermost); bit 7 shows nothing.
using RowBitmap = std::array<quint8, kColumnCount>;

bool IsEmptyRow(const RowBitmap &row);

enum class InputMode : quint8 { Cn = 0, Eng = 1 };

// The message set the main window owns. A row's text and effect choices are
// not kept here: they live in the row's controls, so there is only one copy.
struct MessageSet
{
    std::array<RowBitmap, kRowCount> RowBitmaps{};
    int CurrentRow = 0;
    bool EngMode = false;
    int RowsInUse = 0;
    bool Modified = false;
    int WorkRow = 0;
    bool SuppressRowChange = false;

    InputMode mode() const { return EngMode ? InputMode::Eng : InputMode::Cn; }
};
