#pragma once

#include "device/fanprotocol.h"
#include "model/message.h"

#include <QByteArray>

// The byte image the fan stores and plays: one record per row in play, then
// an end record when fewer than seven rows are in play.

// A column byte as the fan's LED driver takes it: LEDs 0..3 on wire bits
// 7..4, LEDs 4..6 on bits 2..0, complemented so that 0 lights an LED.
constexpr quint8 MapColumnByte(quint8 b)
{
    quint8 wire = 0;
    if (b & 0x40)
        wire |= 0x01;
    if (b & 0x20)
        wire |= 0x02;
    if (b & 0x10)
        wire |= 0x04;
    if (b & 0x08)
        wire |= 0x10;
    if (b & 0x04)
        wire |= 0x20;
    if (b & 0x02)
        wire |= 0x40;
    if (b & 0x01)
        wire |= 0x80;
    return static_cast<quint8>(wire ^ 0xFF);
}

// The rows in play (rows 0 .. CountActiveRows - 1) with their effects; -1
// for a list without a selection enters the effect byte as 0xFF in its
// 8-bit arithmetic.
QByteArray BuildDownloadImage(const Message &message);
