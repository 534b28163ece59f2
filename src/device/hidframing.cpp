/*
 * Frames single reports for hidapi: each write buffer starts with report ID 0, and the data bytes
 * of each read are stored after that ID byte.
 */
#include "device/hidframing.h"

#include <algorithm>

std::array<unsigned char, kReportLength> HidWriteBuffer(const Report &report)
{
    std::array<unsigned char, kReportLength> buffer = report;
    buffer[0] = 0;
    return buffer;
}

void StoreHidRead(Report &report, const unsigned char *data, std::size_t length)
{
    report[0] = 0;
    // At most 8 bytes are copied, so a longer read is cut short; a 5-byte read fills report bytes
    // 1 to 5 only.
    std::copy_n(data, std::min(length, report.size() - 1), report.begin() + 1);
}
