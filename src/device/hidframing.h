#pragma once

#include <array>
#include <cstddef>

// The fan's reports are 9 bytes in the program: byte 0 the report ID (0,
// the fan numbers none) and 8 data bytes. hidapi wants the report ID in
// front of what it writes and hands back reads without it.

using Report = std::array<unsigned char, 9>;

// The buffer hid_write takes for a report: its 9 bytes, report ID 0 first.
std::array<unsigned char, 9> HidWriteBuffer(const Report &report);

// Puts the bytes of one read into report bytes 1..; bytes the read did not
// deliver keep what they held. Byte 0 becomes 0.
void StoreHidRead(Report &report, const unsigned char *data, std::size_t length);
