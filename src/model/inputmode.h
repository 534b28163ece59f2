#pragma once

#include <QtGlobal>

enum class InputMode : quint8 { Cn = 0, Eng = 1 };

// What each input mode lets a row hold. A pictogram is a single byte below
// 32 that only the kvd font draws; in Cn mode a byte of 130 or more starts a
// double-byte character.

inline constexpr int kEngRowLimit = 20; // bytes
inline constexpr int kCnRowLimit = 30;  // width units

constexpr bool IsEngPictogram(quint8 b)
{
    return b >= 18 && b <= 27;
}

constexpr bool IsCnPictogram(quint8 b)
{
    return (b >= 1 && b <= 8) || b == 11 || b == 12 || (b >= 14 && b <= 17);
}

constexpr bool IsPrintableAscii(quint8 b)
{
    return b >= 32 && b <= 126;
}

constexpr bool IsDoubleByteLead(quint8 b)
{
    return b >= 130;
}

constexpr bool IsAcceptedByte(InputMode mode, quint8 b)
{
    if (mode == InputMode::Eng)
        return IsEngPictogram(b) || IsPrintableAscii(b);
    return IsCnPictogram(b) || IsPrintableAscii(b) || IsDoubleByteLead(b);
}

constexpr int RowLimit(InputMode mode)
{
    return mode == InputMode::Eng ? kEngRowLimit : kCnRowLimit;
}
