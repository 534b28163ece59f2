#pragma once

#include "device/fanprotocol.h"

#include <cstddef>

// hidapi wants the report ID in front of what it writes and hands back reads
// without it.

// The buffer hid_write takes for a report: its 9 bytes, report ID 0 first.
std::array<unsigned char, kReportLength> HidWriteBuffer(const Report &report);

// Puts the bytes of one read into report bytes 1..; bytes the read did not
// deliver keep what they held. Byte 0 becomes 0.
void StoreHidRead(Report &report, const unsigned char *data, std::size_t length);
